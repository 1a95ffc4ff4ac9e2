// The framework's custom views: a table from custom view name to builder, the builders, and
// the request that asks the effect for a view of its own.
#include "CustomViews.h"

#include "KickButtonZk.h"
#include "TextLabelEditZk.h"
#include "VuMeterZk.h"
#include "XYPadZk.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/uidescription/iuidescription.h"
#include "vstgui/uidescription/uiattributes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <initializer_list>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

using namespace VSTGUI;

namespace {

// Fields that must point at some text but have nothing to show point here. A static string
// outlives every view request.
const char* const kEmptyText = "";

// A whole number as strtol reads it (base 10), saturated to the 32-bit range.
int readInt(const std::string& text)
{
    // strtol stops at the first character that is not a digit. "12px" gives 12, and "x" gives 0.
    // The checks below clamp a wider long to the int range.
    errno = 0;
    const long n = std::strtol(text.c_str(), nullptr, 10);
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return static_cast<int>(n);
}

// A coordinate as a 32-bit integer, truncated toward zero and saturated.
int toInt(double d)
{
    // d == d is false only for NaN, which maps to 0.
    if (!(d == d))
        return 0;
    if (d >= 2147483647.0)
        return INT_MAX;
    if (d <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(d);
}

const std::string* attribute(const UIAttributes& attributes, const char* name)
{
    // Null when the node lacks the attribute.
    return attributes.getAttributeValue(name);
}

bool hasAll(const UIAttributes& attributes, std::initializer_list<const char*> names)
{
    // Stops at the first missing name. An empty list gives true.
    for (const char* name : names) {
        if (!attribute(attributes, name))
            return false;
    }
    return true;
}

bool hasText(const std::string* text) { return text && !text->empty(); }

bool isTrue(const std::string* text) { return text && *text == "true"; }

// The rectangle of a node: top-left at "origin", width and height from "size".
CRect viewRect(const UIAttributes& attributes)
{
    // A missing attribute, or one without a comma, leaves that point at 0,0.
    CPoint origin;
    CPoint size;
    if (const std::string* text = attribute(attributes, "origin"))
        parsePoint(*text, origin);
    if (const std::string* text = attribute(attributes, "size"))
        parsePoint(*text, size);
    return CRect(origin, size);
}

// A bitmap of the bundle's resources, named without its ".png". The caller hands it to a view
// and then drops its own reference, so that the view's is the only one.
CBitmap* newBitmap(const std::string& name)
{
    // For example, "knob" loads "knob.png".
    const std::string file = name + ".png";
    return new CBitmap(CResourceDescription(file.c_str()));
}

void forget(CBitmap* pBitmap)
{
    if (pBitmap)
        pBitmap->forget();
}

// A colour of the UI description; opaque white when the name is unknown.
CColor lookUpColor(const IUIDescription* description, const std::string* name)
{
    CColor color(255, 255, 255, 255);
    if (description && name)
        description->getColor(name->c_str(), color);
    return color;
}

int32_t tagOf(const IUIDescription* description, const std::string& name)
{
    // -1 when there is no description.
    return description ? description->getTagForName(name.c_str()) : -1;
}

IControlListener* listenerOf(const IUIDescription* description, const std::string& name)
{
    return description ? description->getControlListener(name.c_str()) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The builders

CView* buildKickButton(const CCustomViewNode& node, unsigned int uMouseMode)
{
    const UIAttributes& attributes = node.attributes;
    // All five attributes are checked first, so the dereferences below never meet null.
    if (!hasAll(attributes, {"size", "origin", "bitmap", "control-tag", "background-offset"}))
        return nullptr;
    const std::string& tagName = *attribute(attributes, "control-tag");
    CPoint offset;
    // A background-offset without a comma leaves the offset at 0,0.
    parsePoint(*attribute(attributes, "background-offset"), offset);
    CBitmap* pBitmap = newBitmap(*attribute(attributes, "bitmap"));
    auto* pButton = new CKickButtonZk(viewRect(attributes), listenerOf(node.description, tagName),
                                      tagOf(node.description, tagName), pBitmap, offset);
    // The builder's reference is released after the button has taken its own.
    forget(pBitmap);
    pButton->setMouseMode(uMouseMode);
    return pButton;
}

// An XY pad gets no tag: a pad sub-controller drives its two parameters.
CView* buildPad(const CCustomViewNode& node, bool bJoystick)
{
    const UIAttributes& attributes = node.attributes;
    // These attributes are only checked for presence here. The values are parsed below: a
    // frame-width of "2.5" reads as 2.
    if (!hasAll(attributes,
                {"size", "origin", "back-color", "frame-color", "font-color", "frame-width", "round-rect-radius",
                 "style-round-rect", "style-no-frame"}))
        return nullptr;
    auto* pPad = new CXYPadZk(viewRect(attributes));
    pPad->m_bIsJoystickPad = bJoystick;
    pPad->setBackColor(lookUpColor(node.description, attribute(attributes, "back-color")));
    pPad->setFrameColor(lookUpColor(node.description, attribute(attributes, "frame-color")));
    pPad->setFontColor(lookUpColor(node.description, attribute(attributes, "font-color")));
    pPad->setFrameWidth(static_cast<double>(readInt(*attribute(attributes, "frame-width"))));
    pPad->setRoundRectRadius(static_cast<double>(readInt(*attribute(attributes, "round-rect-radius"))));
    // Each style flag is set or cleared explicitly. Only the exact text "true" sets it, so "TRUE"
    // or "1" clears it.
    if (isTrue(attribute(attributes, "style-round-rect")))
        pPad->setStyle(pPad->getStyle() | kRoundRectStyle);
    else
        pPad->setStyle(pPad->getStyle() & ~kRoundRectStyle);
    if (isTrue(attribute(attributes, "style-no-frame")))
        pPad->setStyle(pPad->getStyle() | kNoFrame);
    else
        pPad->setStyle(pPad->getStyle() & ~kNoFrame);
    return pPad;
}

// A value field or a label that shows the units of the effect control at its tag.
CView* buildUnitsView(const CCustomViewNode& node, bool bEdit)
{
    const UIAttributes& attributes = node.attributes;
    if (!hasAll(attributes, {"origin", "size", "title", "control-tag"}))
        return nullptr;
    const std::string& tagName = *attribute(attributes, "control-tag");
    // The description's tag also serves as the effect's control list index. A tag of -1 becomes
    // the largest unsigned index, and a null control means no view.
    const int32_t nTag = tagOf(node.description, tagName);
    CUICtrl* pCtrl = node.plugIn.getUICtrlByListIndex(static_cast<unsigned int>(nTag));
    if (!pCtrl)
        return nullptr;
    const std::string* pBitmapName = attribute(attributes, "bitmap");
    // The bitmap is optional. A missing or empty name passes null.
    CBitmap* pBitmap = hasText(pBitmapName) ? newBitmap(*pBitmapName) : nullptr;
    const std::string& title = *attribute(attributes, "title");
    CView* pView;
    // Edit fields get the tag's listener; labels get only the tag.
    if (bEdit) {
        auto* pEdit = new CTextEditZk(viewRect(attributes), listenerOf(node.description, tagName), nTag, title.c_str(),
                                      pBitmap, 0);
        pEdit->setUnitsString(pCtrl->cControlUnits);
        pView = pEdit;
    } else {
        auto* pLabel = new CTextLabelZk(viewRect(attributes), title.c_str(), pBitmap, 0);
        pLabel->setTag(nTag);
        pLabel->setUnitsString(pCtrl->cControlUnits);
        pView = pLabel;
    }
    forget(pBitmap);
    return pView;
}

bool hasMeterAttributes(const CCustomViewNode& node)
{
    return hasAll(node.attributes, {"size", "origin", "bitmap", "off-bitmap", "num-led"});
}

// A meter; its ballistics come from the effect's control whose name is the control tag.
CView* buildMeter(const CCustomViewNode& node, bool bAnalog, bool bInverted)
{
    const UIAttributes& attributes = node.attributes;
    const std::string& name = node.name;
    // These dereferences rely on the table row having checked hasMeterAttributes first.
    const std::string& ledText = *attribute(attributes, "num-led");
    CBitmap* pOn = newBitmap(*attribute(attributes, "bitmap"));
    CBitmap* pOff = newBitmap(*attribute(attributes, "off-bitmap"));
    auto* pMeter = new CVuMeterZk(viewRect(attributes), pOn, pOff, readInt(ledText), bInverted, bAnalog, kVertical);
    forget(pOn);
    forget(pOff);
    if (bAnalog) {
        // The film strip's metrics are in the name: ..._H<image height>_Z<zero-dB frame>.
        const int h = findText(name, "_H");
        const int z = findText(name, "_Z");
        const int n = static_cast<int>(name.size());
        // part gives empty text when the start is negative or past the end. A negative length
        // means "to the end". For "AnalogMeterView_H40_Z12": h = 15, z = 19, n = 23, so part(17,
        // 2) is "40" and part(21, 2) is "12".
        auto part = [&](int nStart, int nLength) {
            if (nStart < 0 || nStart > n)
                return std::string();
            return nLength < 0 ? name.substr(static_cast<std::size_t>(nStart))
                               : name.substr(static_cast<std::size_t>(nStart), static_cast<std::size_t>(nLength));
        };
        // atof reads empty text as 0.
        pMeter->setHtOneImage(std::atof(part(h + 2, z - h - 2).c_str()));
        pMeter->setImageCount(std::atof(ledText.c_str()));
        pMeter->setZero_dB_Frame(std::atof(part(z + 2, n - z - 2).c_str()));
    }
    const std::string* pTagName = attribute(attributes, "control-tag");
    const int nCount = node.plugIn.getControlCount();
    // Every control whose name equals the tag re-initialises the detector, so with duplicate names
    // the last one wins. With no tag, no detector is set up.
    for (int i = 0; pTagName && i < nCount; ++i) {
        const CUICtrl* pCtrl = node.plugIn.getUICtrlByListIndex(static_cast<unsigned int>(i));
        if (!pCtrl || !pCtrl->cControlName || *pTagName != pCtrl->cControlName)
            continue;
        // Analog meters take only controls that have a meter variable.
        if (bAnalog && !pCtrl->pMeterVariable)
            continue;
        pMeter->initDetector(20.0f, pCtrl->fMeterAttack_ms, pCtrl->fMeterRelease_ms, true, pCtrl->uDetectorMode,
                             pCtrl->bLogMeter);
    }
    return pMeter;
}

bool unitsViewsEnabled(const CCustomViewNode& node) { return node.bEnableUnitsViews; }

using Node = CCustomViewNode;

// One name the framework builds. Names are tried in table order.
struct CViewBuilder {
    const char* name;
    bool bAnywhereInName;        // the custom view name contains it, else is it
    bool (*when)(const Node& n); // null: always; false: the effect is asked instead
    // A null result from build is returned as it is; the effect is not asked in that case.
    CView* (*build)(const Node& n);
};

// Each row: the name, how it is matched, when it is built, and what is built.
const CViewBuilder kViewBuilders[] = {
    {"VexoKickButton", false, nullptr, [](const Node& n) { return buildKickButton(n, CKickButtonZk::kNotifyRelease); }},
    {"VexoKickButtonDU", false, nullptr,
     [](const Node& n) { return buildKickButton(n, CKickButtonZk::kNotifyPressAndRelease); }},
    {"VexoKickButtonU", false, nullptr,
     [](const Node& n) { return buildKickButton(n, CKickButtonZk::kNotifyRelease); }},
    {"VexoKickButtonD", false, nullptr, [](const Node& n) { return buildKickButton(n, CKickButtonZk::kNotifyPress); }},
    {"TrackPad", false, nullptr, [](const Node& n) { return buildPad(n, false); }},
    {"Joystick", false, nullptr, [](const Node& n) { return buildPad(n, true); }},
    {"UnitsEdit", false, unitsViewsEnabled, [](const Node& n) { return buildUnitsView(n, true); }},
    {"UnitsLabel", false, unitsViewsEnabled, [](const Node& n) { return buildUnitsView(n, false); }},
    {"AnalogMeterView", true, hasMeterAttributes,
     [](const Node& n) { return buildMeter(n, true, findText(n.name, "InvertedAnalogMeterView") >= 0); }},
    {"InvertedMeterView", false, hasMeterAttributes, [](const Node& n) { return buildMeter(n, false, true); }},
    {"MeterView", false, hasMeterAttributes, [](const Node& n) { return buildMeter(n, false, false); }},
};

// ---------------------------------------------------------------------------------------------
// Message 3: a view the framework does not build, asked of the effect.

CView* requestEffectView(const CCustomViewNode& node, VSTGUI_VIEW_INFO& info)
{
    // All the request's fields are reset below, so nothing left over from an earlier request
    // carries into this one.
    const UIAttributes& attributes = node.attributes;
    const IUIDescription* description = node.description;
    info.uMessage = GUI_CUSTOMVIEW;
    info.customViewName = node.name.c_str();
    info.secondText = kEmptyText;
    info.editor = nullptr;
    info.window = nullptr;
    info.pSpare = nullptr;
    info.pModuleHandle = nullptr;
    info.listener = nullptr;
    info.bHasUserCustomView = false;
    info.nGUIWidth = 0;
    info.nGUIHeight = 0;

    const std::string* pTagName = attribute(attributes, "control-tag");
    if (hasText(pTagName)) {
        info.nControlTag = tagOf(description, *pTagName);
        info.listener = listenerOf(description, *pTagName);
    } else {
        info.nControlTag = -1; // no tag; the listener is null too
    }

    const CRect rect = viewRect(attributes);
    // Each edge is truncated toward zero and saturated by toInt.
    info.nLeft = toInt(rect.left);
    info.nTop = toInt(rect.top);
    info.nBottom = toInt(rect.bottom);
    info.nRight = toInt(rect.right);
    CPoint offset;
    if (const std::string* pText = attribute(attributes, "background-offset"))
        parsePoint(*pText, offset);
    info.nBackgroundOffsetX = toInt(offset.x);
    info.nBackgroundOffsetY = toInt(offset.y);

    // The texts and colours live until showGUI returns.
    const std::string* pBitmap = attribute(attributes, "bitmap");
    const std::string* pHandle = attribute(attributes, "handle-bitmap");
    const std::string* pOff = attribute(attributes, "off-bitmap");
    // A missing or empty name gives an empty file name; otherwise ".png" is appended.
    const std::string bitmapFile = hasText(pBitmap) ? *pBitmap + ".png" : std::string();
    const std::string handleFile = hasText(pHandle) ? *pHandle + ".png" : std::string();
    // The off bitmap is passed only when there is no handle bitmap; with both, its file name is
    // empty.
    const std::string offFile = !hasText(pHandle) && hasText(pOff) ? *pOff + ".png" : std::string();
    const std::string* pOrientation = attribute(attributes, "orientation");
    info.bitmapFileName = bitmapFile.c_str();
    info.handleBitmapFileName = handleFile.c_str();
    info.offBitmapFileName = offFile.c_str();
    info.orientation = pOrientation ? pOrientation->c_str() : kEmptyText;

    // The colours are local. The record's colour fields point into this array only until showGUI
    // returns, and stay null for absent or empty colour names.
    CColor colors[3];
    CColor** fields[3] = {&info.backColor, &info.frameColor, &info.fontColor};
    const char* colorNames[3] = {"back-color", "frame-color", "font-color"};
    for (int i = 0; i < 3; ++i) {
        const std::string* pColorName = attribute(attributes, colorNames[i]);
        *fields[i] = nullptr;
        if (hasText(pColorName)) {
            colors[i] = lookUpColor(description, pColorName);
            *fields[i] = &colors[i];
        }
    }

    auto wholeNumber = [&](const char* attributeName) {
        const std::string* pText = attribute(attributes, attributeName);
        // A missing or empty attribute gives 0.
        return hasText(pText) ? readInt(*pText) : 0;
    };
    info.nFrameWidth = wholeNumber("frame-width");
    info.nRoundRectRadius = wholeNumber("round-rect-radius");
    info.nHtOneImage = wholeNumber("height-of-one-image");
    info.nSubPixmaps = wholeNumber("sub-pixmaps");
    info.bRoundRect = isTrue(attribute(attributes, "style-round-rect"));
    info.bNoFrame = isTrue(attribute(attributes, "style-no-frame"));

    // The effect gets the filled record. The pointer it returns becomes the view, and null means
    // no view.
    void* pView = node.plugIn.showGUI(&info);

    // The record outlives this call: nothing in it may point at what goes with the call.
    info.customViewName = kEmptyText;
    info.bitmapFileName = kEmptyText;
    info.handleBitmapFileName = kEmptyText;
    info.offBitmapFileName = kEmptyText;
    info.orientation = kEmptyText;
    info.backColor = nullptr;
    info.frameColor = nullptr;
    info.fontColor = nullptr;
    info.listener = nullptr;
    return static_cast<CView*>(pView);
}

} // namespace

CView* buildCustomView(const CCustomViewNode& node, VSTGUI_VIEW_INFO& viewInfo)
{
    // The first row whose name matches and whose condition holds wins. A matching name with a
    // false condition moves on to later rows and then to the effect. For example, "UnitsEdit" with
    // units views disabled reaches requestEffectView. "InvertedAnalogMeterView" matches the
    // substring row, so it builds an inverted analog meter.
    for (const CViewBuilder& builder : kViewBuilders) {
        const bool bNamed =
            builder.bAnywhereInName ? findText(node.name, builder.name) >= 0 : node.name == builder.name;
        if (bNamed && (!builder.when || builder.when(node)))
            return builder.build(node);
    }
    // Nodes without a name are never passed to the effect.
    if (node.name.empty())
        return nullptr;
    return requestEffectView(node, viewInfo);
}

bool parsePoint(const std::string& text, CPoint& point)
{
    // Text without a comma leaves the point unchanged. strtol skips leading spaces, so "10, 20"
    // gives (10, 20).
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    point.x = static_cast<double>(std::strtol(text.c_str(), nullptr, 10));
    point.y = static_cast<double>(std::strtol(text.c_str() + comma + 1, nullptr, 10));
    return true;
}

int findText(const std::string& text, const char* sub)
{
    const std::size_t pos = text.find(sub);
    // -1 also covers positions past INT_MAX, so callers can use int arithmetic on the result.
    return pos == std::string::npos || pos > static_cast<std::size_t>(INT_MAX) ? -1 : static_cast<int>(pos);
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
