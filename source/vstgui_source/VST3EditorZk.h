// The plug-in's editor: VSTGUI's VST 3 editor on the UI description, with the effect's knob
// mode, a 50 ms idle timer that pings the effect, and after every control change the
// effect's follow-up changes (CPlugIn::checkUpdateGUI) sent on to the controller and the host.
// A text field's committed text is parsed by the controller; the field then shows the
// controller's text for the value the parameter holds.
#pragma once

#include "plugin.h"

#include "vstgui/plugin-bindings/vst3editor.h"

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

class VST3EditorZk : public VSTGUI::VST3Editor {
public:
    // Knob mode 3: the host's knob mode (EditController::setKnobMode).
    enum : int { kHostKnobMode = 3 };

    VST3EditorZk(EditController* controller, const char* templateName, const char* xmlFile);
    ~VST3EditorZk() override;

    // 0 circular, 1 relative circular, 2 linear, 3 the host's; anything else reads as linear.
    void setKnobMode(int nMode) { m_nKnobMode = nMode; }
    int32_t getKnobMode() const override;

    // Takes the effect and a copy of its controls (once per editor).
    void setPlugIn(CPlugIn* pPlugIn);

    void valueChanged(VSTGUI::CControl* pControl) override;
    VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender, VSTGUI::IdStringPtr message) override;
    bool beforeSizeChange(const VSTGUI::CRect& newSize, const VSTGUI::CRect& oldSize) override;

    VSTGUI::CBitmap* getBitmap(const char* name);
    const char* lookupBitmapName(const VSTGUI::CBitmap* pBitmap);

    // The GUI update loop on the editor's side: the effect's follow-ups of one change.
    void checkSendUpdateGUI(int nControlID, float fPlainValue, bool bLoadingPreset);
    // List index of the control with that ID in the editor's copy, or -1.
    int getGUI_UICtrlIndexByControlID(unsigned int uControlID) const;

    CUIControlList m_UIControlList;
    int m_nKnobMode = kHostKnobMode;
    CPlugIn* m_pPlugIn = nullptr;
};

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
