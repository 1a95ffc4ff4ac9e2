// The framework's custom views, built for the editor's delegate from a node of the UI
// description that carries a custom view name: kick buttons, XY pads, text fields and labels
// with the units of an effect control, and LED and analog meters with the ballistics of one.
// Any other name goes to the effect (view message 3), which may answer with a view of its own.
// All of it runs on the host's UI thread while VSTGUI builds the editor's view tree; what it
// reads of the effect (names, units, meter settings) does not change after initUI.
#pragma once

#include "plugin.h"

#include "vstgui/lib/cpoint.h"
#include "vstgui/lib/vstguifwd.h"

#include <string>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

// One custom view node and what its view is built from.
struct CCustomViewNode {
    const std::string& name;                   // the node's custom view name
    const VSTGUI::UIAttributes& attributes;    // the node's attribute texts
    const VSTGUI::IUIDescription* description; // tags, listeners and colours; may be null
    CPlugIn& plugIn;                           // the effect
    bool bEnableUnitsViews;                    // "UnitsEdit" and "UnitsLabel" are built
};

// The view for the node, owned by the caller, or null for none. A name the framework does not
// build is asked of the effect on viewInfo, the record the editor's messages share; afterwards
// nothing in the record points at what went with the request.
VSTGUI::CView* buildCustomView(const CCustomViewNode& node, VSTGUI_VIEW_INFO& viewInfo);

// A point written "x, y" (whole numbers read as strtol does); false and the point left alone
// without a comma.
bool parsePoint(const std::string& text, VSTGUI::CPoint& point);

// Position of sub in text, or -1.
int findText(const std::string& text, const char* sub);

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
