// Processor: the editor side.
//
// The GUI update loop lets an effect tie parameters together: after a preset or a state is
// loaded it is asked, control by control, which others must follow, and those reach the
// controller and the host.
//
// The editor: createView makes the UI-description editor (VST3EditorZk on "Tessiva.uidesc",
// template "Editor") or the view for an effect's own GUI; as the editor's delegate the
// processor builds the framework's custom views (createCustomView), binds pads to pairs of
// parameters (createSubController) and tells the effect of the editor's life through
// showGUI (didOpen, willClose, receiveText). All of it runs on the host's UI thread; what it
// reads of the effect (names, units, meter settings, flags) does not change after initUI.
#include "VSTProcessor.h"

#if TARNWICK_WITH_EDITOR
#include "KickButtonZk.h"
#include "PadControllerZk.h"
#include "TextLabelEditZk.h"
#include "VST3EditorZk.h"
#include "VexoCustomView.h"
#include "VuMeterZk.h"
#include "XYPadZk.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/uidescription/iuidescription.h"
#include "vstgui/plugin-bindings/vst3padcontroller.h"
#endif

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

void Processor::checkSendUpdateGUI(int nControlID, float fPlainValue, bool bLoadingPreset)
{
    if (!m_pVEXOPlugIn)
        return;
    CLinkedList<GUI_PARAMETER> followUps;
    if (!m_pVEXOPlugIn->checkUpdateGUI(nControlID, fPlainValue, followUps, bLoadingPreset))
        return;
    for (int i = 0; i < followUps.count(); ++i) {
        const GUI_PARAMETER* pEntry = followUps.getAt(i);
        if (!pEntry)
            continue;
        const int nIndex = getGUI_UICtrlIndexByControlID(pEntry->uControlId);
        if (nIndex < 0)
            continue;
        const ParamID id = static_cast<ParamID>(nIndex);
        const ParamValue dNormalized = plainParamToNormalized(id, static_cast<double>(pEntry->fActualValue));
        setParamNormalized(id, dNormalized);
        performEdit(id, dNormalized);
    }
    m_pVEXOPlugIn->clearUpdateGUIParameters(followUps);
}

int Processor::getGUI_UICtrlIndexByControlID(unsigned int uControlID) const
{
    if (!m_pVEXOPlugIn)
        return -1;
    const int nCount = m_pVEXOPlugIn->getControlCount();
    for (int i = 0; i < nCount; ++i) {
        const CUICtrl* pCtrl = m_pVEXOPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(i));
        if (pCtrl && pCtrl->uControlId == uControlID)
            return i;
    }
    return -1;
}

void Processor::doBulkCheckUpdateGUI()
{
    if (!m_pVEXOPlugIn)
        return;
    const int nCount = m_pVEXOPlugIn->getControlCount();
    for (int i = 0; i < nCount; ++i) {
        const ParamID id = static_cast<ParamID>(i);
        const ParamValue dNormalized = getParamNormalized(id);
        const ParamValue dPlain = normalizedParamToPlain(id, dNormalized);
        if (const CUICtrl* pCtrl = m_pVEXOPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(i)))
            checkSendUpdateGUI(static_cast<int>(pCtrl->uControlId), static_cast<float>(dPlain), true);
    }
}

void Processor::setPureCustomGUIParamNormalized(unsigned int uParameterID, double dNormalizedValue)
{
    if (!m_pVEXOPlugIn)
        return;
    VSTGUI_VIEW_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.uMessage = GUI_PARAMETER_CHANGED;
    info.uParameterIndex = uParameterID;
    info.dParameterValue = dNormalizedValue;
    m_pVEXOPlugIn->showGUI(&info);
}


// ---------------------------------------------------------------------------------------------
// The editor

#if TARNWICK_WITH_EDITOR
namespace {

const char* const kEmptyText = "";

// A whole number as strtol reads it (base 10), saturated to the 32-bit range.
int readInt(const std::string& text)
{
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
    if (!(d == d))
        return 0;
    if (d >= 2147483647.0)
        return INT_MAX;
    if (d <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(d);
}

// Position of sub in text, or -1.
int findText(const std::string& text, const char* sub)
{
    const std::size_t pos = text.find(sub);
    return pos == std::string::npos || pos > static_cast<std::size_t>(INT_MAX) ? -1 : static_cast<int>(pos);
}

// A parameter ID written in a sub-controller name, read as atoi reads a number (leading white
// space, an optional sign, the digits up to the first other character; no digits is 0), but
// refused when it is negative or does not fit 32 bits.
bool readParameterID(const std::string& text, ParamID& id)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        bNegative = text[i++] == '-';
    unsigned long long n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + static_cast<unsigned long long>(text[i] - '0');
        if (n > 0xFFFFFFFFull)
            return false;
    }
    if (bNegative && n != 0)
        return false;
    id = static_cast<ParamID>(n);
    return true;
}

const std::string* attribute(const VSTGUI::UIAttributes& attributes, const char* name)
{
    return attributes.getAttributeValue(name);
}

bool hasAll(const VSTGUI::UIAttributes& attributes, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (!attribute(attributes, name))
            return false;
    }
    return true;
}

bool hasText(const std::string* text)
{
    return text && !text->empty();
}

bool isTrue(const std::string* text)
{
    return text && *text == "true";
}

// The rectangle of a node: top-left at "origin", width and height from "size".
VSTGUI::CRect viewRect(const VSTGUI::UIAttributes& attributes)
{
    VSTGUI::CPoint origin;
    VSTGUI::CPoint size;
    if (const std::string* text = attribute(attributes, "origin"))
        Processor::parseSize(*text, origin);
    if (const std::string* text = attribute(attributes, "size"))
        Processor::parseSize(*text, size);
    return VSTGUI::CRect(origin, size);
}

// A bitmap of the bundle's resources, named without its ".png". The caller hands it to a view
// and then drops its own reference, so that the view's is the only one.
VSTGUI::CBitmap* newBitmap(const std::string& name)
{
    const std::string file = name + ".png";
    return new VSTGUI::CBitmap(VSTGUI::CResourceDescription(file.c_str()));
}

void forget(VSTGUI::CBitmap* pBitmap)
{
    if (pBitmap)
        pBitmap->forget();
}

// A colour of the UI description; opaque white when the name is unknown.
VSTGUI::CColor lookUpColor(const VSTGUI::IUIDescription* description, const std::string* name)
{
    VSTGUI::CColor color(255, 255, 255, 255);
    if (description && name)
        description->getColor(name->c_str(), color);
    return color;
}

int32_t tagOf(const VSTGUI::IUIDescription* description, const std::string& name)
{
    return description ? description->getTagForName(name.c_str()) : -1;
}

VSTGUI::IControlListener* listenerOf(const VSTGUI::IUIDescription* description, const std::string& name)
{
    return description ? description->getControlListener(name.c_str()) : nullptr;
}

VSTGUI::CView* requestEffectView(Processor& processor, const std::string& name, const VSTGUI::UIAttributes& attributes,
                                 const VSTGUI::IUIDescription* description);

} // namespace
#endif

bool Processor::parseSize(const std::string& text, VSTGUI::CPoint& point)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    point.x = static_cast<double>(std::strtol(text.c_str(), nullptr, 10));
    point.y = static_cast<double>(std::strtol(text.c_str() + comma + 1, nullptr, 10));
    return true;
}

#if TARNWICK_WITH_EDITOR

IPlugView* PLUGIN_API Processor::createView(FIDString name)
try {
    if (!m_pVEXOPlugIn || !name || std::strcmp(name, ViewType::kEditor) != 0 || !m_pVEXOPlugIn->m_bHasEditor)
        return nullptr;

    VSTGUI_VIEW_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.uMessage = GUI_HAS_USER_CUSTOM;
    info.bHasUserCustomView = false;
    m_pVEXOPlugIn->showGUI(&info);

    // The UI description and its bitmaps live in the bundle's resources.
    if (gPath[0] != 0)
        VSTGUI::setResourceFolderFromBundle(gPath);

    if (info.bHasUserCustomView) {
        ViewRect rect(0, 0, 100, 100);
        auto* pView = new CVexoCustomView(this, &rect);
        pView->setPlugIn(m_pVEXOPlugIn);
        return pView;
    }
    auto* pEditor = new VST3EditorZk(this, "Editor", "Tessiva.uidesc");
    pEditor->setKnobMode(static_cast<int>(m_pVEXOPlugIn->m_uOptionWords[OPTION_WORD_KNOB_MODE]));
    pEditor->setPlugIn(m_pVEXOPlugIn);
    return pEditor;
} catch (...) {
    return nullptr; // no memory for the editor
}

namespace {
// Messages 0 and 1: the editor opened (or rebuilt its view), the editor closes.
void fillEditorMessage(VSTGUI_VIEW_INFO& info, unsigned int uMessage)
{
    info.uMessage = uMessage;
    info.customViewName = kEmptyText;
    info.secondText = kEmptyText;
    info.editor = nullptr;
    info.listener = nullptr;
    info.bHasUserCustomView = false;
}
} // namespace

void Processor::didOpen(VSTGUI::VST3Editor* editor)
{
    if (!m_pVEXOPlugIn || !editor)
        return;
    fillEditorMessage(m_GUIViewInfo, GUI_DID_OPEN);
    m_pVEXOPlugIn->showGUI(&m_GUIViewInfo);
}

void Processor::willClose(VSTGUI::VST3Editor* /*editor*/)
{
    if (!m_pVEXOPlugIn)
        return;
    fillEditorMessage(m_GUIViewInfo, GUI_WILL_CLOSE);
    m_pVEXOPlugIn->showGUI(&m_GUIViewInfo);
}

tresult Processor::receiveText(const char8* text)
{
    if (!m_pVEXOPlugIn || !text)
        return kResultOk;
    if (std::strcmp(text, "VSTGUITimerPing") == 0) {
        m_GUIViewInfo.uMessage = GUI_TIMER_PING;
        m_pVEXOPlugIn->showGUI(&m_GUIViewInfo);
    } else if (std::strcmp(text, "RecreateView") == 0) {
        fillEditorMessage(m_GUIViewInfo, GUI_DID_OPEN);
        m_pVEXOPlugIn->showGUI(&m_GUIViewInfo);
    }
    return kResultOk;
}

VSTGUI::IController* Processor::createSubController(VSTGUI::UTF8StringPtr name,
                                                     const VSTGUI::IUIDescription* /*description*/,
                                                     VSTGUI::VST3Editor* editor)
{
    if (!m_pVEXOPlugIn || !name)
        return nullptr;
    VSTGUI::IController* pParent = editor ? static_cast<VSTGUI::IController*>(editor) : nullptr;
    const std::string sName(name);

    // A pad needs both of its parameters: it registers with them.
    if (sName == "VectorJoystick") {
        Parameter* pX = getParameterObject(kVectorJoystickXParam);
        Parameter* pY = getParameterObject(kVectorJoystickYParam);
        if (!pX || !pY)
            return nullptr;
        return new VSTGUI::PadController(pParent, this, pX, pY);
    }

    // "..._X<id>_Y<id>": a pad on two parameters named by their IDs.
    auto padOnIDs = [&](int nX, int nY) -> VSTGUI::IController* {
        const std::size_t uX = static_cast<std::size_t>(nX);
        const std::size_t uY = static_cast<std::size_t>(nY);
        ParamID xID = 0;
        ParamID yID = 0;
        if (!readParameterID(sName.substr(uX + 2, uY - uX - 2), xID) || !readParameterID(sName.substr(uY + 2), yID))
            return nullptr;
        Parameter* pX = getParameterObject(xID);
        Parameter* pY = getParameterObject(yID);
        if (!pX || !pY)
            return nullptr;
        return new VSTGUI::CPadControllerZk(pParent, this, pX, pY);
    };

    const int nX = findText(sName, "_X");
    const int nY = findText(sName, "_Y");
    if (findText(sName, "Joystick_") >= 0) {
        if (nX < 0 || nY < 0)
            return nullptr;
        if (nX < nY)
            return padOnIDs(nX, nY);
    }
    if (findText(sName, "TrackPad_") < 0 || nX < 0 || nY < 0 || nX > nY)
        return nullptr;
    return padOnIDs(nX, nY);
}

VSTGUI::CView* Processor::createCustomView(VSTGUI::UTF8StringPtr name, const VSTGUI::UIAttributes& attributes,
                                           const VSTGUI::IUIDescription* description,
                                           VSTGUI::VST3Editor* /*editor*/)
{
    using namespace VSTGUI;
    if (!m_pVEXOPlugIn || !name)
        return nullptr;
    const std::string sName(name);

    // Kick buttons; the mouse mode comes from the name.
    if (sName == "VexoKickButton" || sName == "VexoKickButtonDU" || sName == "VexoKickButtonU" ||
        sName == "VexoKickButtonD") {
        if (!hasAll(attributes, {"size", "origin", "bitmap", "control-tag", "background-offset"}))
            return nullptr;
        const std::string& tagName = *attribute(attributes, "control-tag");
        CPoint offset;
        parseSize(*attribute(attributes, "background-offset"), offset);
        CBitmap* pBitmap = newBitmap(*attribute(attributes, "bitmap"));
        auto* pButton = new CKickButtonZk(viewRect(attributes), listenerOf(description, tagName),
                                          tagOf(description, tagName), pBitmap, offset);
        forget(pBitmap);
        if (sName == "VexoKickButtonDU")
            pButton->setMouseMode(CKickButtonZk::kNotifyPressAndRelease);
        else if (sName == "VexoKickButtonD")
            pButton->setMouseMode(CKickButtonZk::kNotifyPress);
        else
            pButton->setMouseMode(CKickButtonZk::kNotifyRelease);
        return pButton;
    }

    // XY pads; they get no tag: a pad sub-controller drives the two parameters.
    if (sName == "TrackPad" || sName == "Joystick") {
        if (!hasAll(attributes, {"size", "origin", "back-color", "frame-color", "font-color", "frame-width",
                                 "round-rect-radius", "style-round-rect", "style-no-frame"}))
            return nullptr;
        auto* pPad = new CXYPadZk(viewRect(attributes));
        pPad->m_bIsJoystickPad = sName == "Joystick";
        pPad->setBackColor(lookUpColor(description, attribute(attributes, "back-color")));
        pPad->setFrameColor(lookUpColor(description, attribute(attributes, "frame-color")));
        pPad->setFontColor(lookUpColor(description, attribute(attributes, "font-color")));
        pPad->setFrameWidth(static_cast<double>(readInt(*attribute(attributes, "frame-width"))));
        pPad->setRoundRectRadius(static_cast<double>(readInt(*attribute(attributes, "round-rect-radius"))));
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

    // Value fields and labels that show the units of the effect control at their tag.
    const bool bUnitsEdit = sName == "UnitsEdit" && m_bEnableUnitsViews;
    const bool bUnitsLabel = sName == "UnitsLabel" && m_bEnableUnitsViews;
    if (bUnitsEdit || bUnitsLabel) {
        if (!hasAll(attributes, {"origin", "size", "title", "control-tag"}))
            return nullptr;
        const std::string& tagName = *attribute(attributes, "control-tag");
        const int32_t nTag = tagOf(description, tagName);
        CUICtrl* pCtrl = m_pVEXOPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(nTag));
        if (!pCtrl)
            return nullptr;
        const std::string* pBitmapName = attribute(attributes, "bitmap");
        CBitmap* pBitmap = hasText(pBitmapName) ? newBitmap(*pBitmapName) : nullptr;
        const std::string& title = *attribute(attributes, "title");
        CView* pView;
        if (bUnitsEdit) {
            auto* pEdit = new CTextEditZk(viewRect(attributes), listenerOf(description, tagName), nTag, title.c_str(),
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

    // Meters: the ballistics come from the effect's control whose name is the control tag.
    auto makeMeter = [&](bool bAnalog, bool bInverted) -> CVuMeterZk* {
        const std::string& ledText = *attribute(attributes, "num-led");
        CBitmap* pOn = newBitmap(*attribute(attributes, "bitmap"));
        CBitmap* pOff = newBitmap(*attribute(attributes, "off-bitmap"));
        auto* pMeter = new CVuMeterZk(viewRect(attributes), pOn, pOff, readInt(ledText), bInverted, bAnalog, kVertical);
        forget(pOn);
        forget(pOff);
        if (bAnalog) {
            // The film strip's metrics are in the name: ..._H<image height>_Z<zero-dB frame>.
            const int h = findText(sName, "_H");
            const int z = findText(sName, "_Z");
            const int n = static_cast<int>(sName.size());
            auto part = [&](int nStart, int nLength) {
                if (nStart < 0 || nStart > n)
                    return std::string();
                return nLength < 0 ? sName.substr(static_cast<std::size_t>(nStart))
                                   : sName.substr(static_cast<std::size_t>(nStart), static_cast<std::size_t>(nLength));
            };
            pMeter->setHtOneImage(std::atof(part(h + 2, z - h - 2).c_str()));
            pMeter->setImageCount(std::atof(ledText.c_str()));
            pMeter->setZero_dB_Frame(std::atof(part(z + 2, n - z - 2).c_str()));
        }
        const std::string* pTagName = attribute(attributes, "control-tag");
        const int nCount = m_pVEXOPlugIn->getControlCount();
        for (int i = 0; pTagName && i < nCount; ++i) {
            const CUICtrl* pCtrl = m_pVEXOPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(i));
            if (!pCtrl || !pCtrl->cControlName || *pTagName != pCtrl->cControlName)
                continue;
            if (bAnalog && !pCtrl->pMeterVariable)
                continue;
            pMeter->initDetector(20.0f, pCtrl->fMeterAttack_ms, pCtrl->fMeterRelease_ms, true, pCtrl->uDetectorMode,
                                 pCtrl->bLogMeter);
        }
        return pMeter;
    };
    const bool bMeterAttributes = hasAll(attributes, {"size", "origin", "bitmap", "off-bitmap", "num-led"});
    if (findText(sName, "AnalogMeterView") >= 0 && bMeterAttributes)
        return makeMeter(true, findText(sName, "InvertedAnalogMeterView") >= 0);
    if ((sName == "InvertedMeterView" || sName == "MeterView") && bMeterAttributes)
        return makeMeter(false, sName == "InvertedMeterView");

    if (sName.empty())
        return nullptr;
    return requestEffectView(*this, sName, attributes, description);
}

namespace {
// Message 3: a view the framework does not build, asked of the effect on m_GUIViewInfo.
VSTGUI::CView* requestEffectView(Processor& processor, const std::string& name, const VSTGUI::UIAttributes& attributes,
                                 const VSTGUI::IUIDescription* description)
{
    using namespace VSTGUI;
    VSTGUI_VIEW_INFO& info = processor.m_GUIViewInfo;
    info.uMessage = GUI_CUSTOMVIEW;
    info.customViewName = name.c_str();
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
    info.nLeft = toInt(rect.left);
    info.nTop = toInt(rect.top);
    info.nBottom = toInt(rect.bottom);
    info.nRight = toInt(rect.right);
    CPoint offset;
    if (const std::string* pText = attribute(attributes, "background-offset"))
        Processor::parseSize(*pText, offset);
    info.nBackgroundOffsetX = toInt(offset.x);
    info.nBackgroundOffsetY = toInt(offset.y);

    // The texts and colours live until showGUI returns.
    const std::string* pBitmap = attribute(attributes, "bitmap");
    const std::string* pHandle = attribute(attributes, "handle-bitmap");
    const std::string* pOff = attribute(attributes, "off-bitmap");
    const std::string bitmapFile = hasText(pBitmap) ? *pBitmap + ".png" : std::string();
    const std::string handleFile = hasText(pHandle) ? *pHandle + ".png" : std::string();
    const std::string offFile = !hasText(pHandle) && hasText(pOff) ? *pOff + ".png" : std::string();
    const std::string* pOrientation = attribute(attributes, "orientation");
    info.bitmapFileName = bitmapFile.c_str();
    info.handleBitmapFileName = handleFile.c_str();
    info.offBitmapFileName = offFile.c_str();
    info.orientation = pOrientation ? pOrientation->c_str() : kEmptyText;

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
        return hasText(pText) ? readInt(*pText) : 0;
    };
    info.nFrameWidth = wholeNumber("frame-width");
    info.nRoundRectRadius = wholeNumber("round-rect-radius");
    info.nHtOneImage = wholeNumber("height-of-one-image");
    info.nSubPixmaps = wholeNumber("sub-pixmaps");
    info.bRoundRect = isTrue(attribute(attributes, "style-round-rect"));
    info.bNoFrame = isTrue(attribute(attributes, "style-no-frame"));

    void* pView = processor.m_pVEXOPlugIn->showGUI(&info);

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

#else // built without the editor

IPlugView* PLUGIN_API Processor::createView(FIDString /*name*/)
{
    return nullptr;
}

tresult Processor::receiveText(const char8* /*text*/)
{
    return kResultOk;
}

VSTGUI::CView* Processor::createCustomView(VSTGUI::UTF8StringPtr, const VSTGUI::UIAttributes&,
                                           const VSTGUI::IUIDescription*, VSTGUI::VST3Editor*)
{
    return nullptr;
}

VSTGUI::IController* Processor::createSubController(VSTGUI::UTF8StringPtr, const VSTGUI::IUIDescription*,
                                                     VSTGUI::VST3Editor*)
{
    return nullptr;
}

void Processor::didOpen(VSTGUI::VST3Editor*) {}
void Processor::willClose(VSTGUI::VST3Editor*) {}

#endif

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
