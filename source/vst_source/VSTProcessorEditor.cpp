// Processor: the editor side.
//
// createView makes the UI-description editor (VST3EditorZk on "Tessiva.uidesc", template
// "Editor") or the view for an effect's own GUI; as the editor's delegate the processor builds
// the framework's custom views (CustomViews.h), binds pads to pairs of parameters
// (createSubController) and tells the effect of the editor's life through showGUI (didOpen,
// willClose, receiveText) on the record it keeps for the editor's messages. All of it runs on
// the host's UI thread. A build without the editor compiles VSTProcessorNoEditor.cpp instead.
#include "VSTProcessor.h"

#include "CustomViews.h"
#include "PadControllerZk.h"
#include "VST3EditorZk.h"
#include "VexoCustomView.h"

#include "vstgui/lib/cresourcedescription.h"
#include "vstgui/plugin-bindings/vst3padcontroller.h"

#include <cstring>
#include <string>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

namespace {

const char* const kEmptyText = "";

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

} // namespace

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
                                           const VSTGUI::IUIDescription* description, VSTGUI::VST3Editor* /*editor*/)
{
    if (!m_pVEXOPlugIn || !name)
        return nullptr;
    const std::string sName(name);
    return buildCustomView({sName, attributes, description, *m_pVEXOPlugIn, m_bEnableUnitsViews}, m_GUIViewInfo);
}

bool Processor::parseSize(const std::string& text, VSTGUI::CPoint& point) { return parsePoint(text, point); }

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
