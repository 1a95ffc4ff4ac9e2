/*
 * Implements the editor tests' probe effect, logging handler and fixture. The probe records each
 * showGUI message and checkUpdateGUI call, answers some messages from its settable fields, and
 * passes the rest to CStDelayFil. The handler and the probe both append lines to the fixture's
 * m_Log, so tests can check the order of host and effect calls. SetUp initialises a Processor and
 * puts the probe in place of its effect; openEditor attaches an offscreen editor, which the mouse,
 * key and timer helpers drive through its frame. TearDown closes any open editor before
 * terminating the processor.
 */
#include "editortest.h"
#include "fontcaches.h"

#include <cstring>
#include <sstream>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Vava2VOR3;

namespace EditorTest {

namespace {
// The registration runs once, during static initialisation of this constant; the value itself is
// unused.
[[maybe_unused]] const bool kFontCachesCleaned = TestHost::registerFontCacheCleanUp();
// Turns null into "(null)" so tests can tell a missing text from an empty one.
std::string text(const char* p) { return p ? std::string(p) : std::string("(null)"); }
} // namespace

void* CEditorProbe::showGUI(void* pInfo)
{
    auto* pView = static_cast<VSTGUI_VIEW_INFO*>(pInfo);
    // Null info is passed on unrecorded, so pView is non-null from here on.
    if (!pView)
        return CStDelayFil::showGUI(pInfo);
    CViewMessage m;
    m.info = *pView;
    // For other messages, customViewName stays empty.
    if (pView->uMessage == GUI_CUSTOMVIEW || pView->uMessage == GUI_DID_OPEN || pView->uMessage == GUI_WILL_CLOSE)
        m.customViewName = text(pView->customViewName);
    if (pView->uMessage == GUI_CUSTOMVIEW) {
        m.bitmapFileName = text(pView->bitmapFileName);
        m.handleBitmapFileName = text(pView->handleBitmapFileName);
        m.offBitmapFileName = text(pView->offBitmapFileName);
        m.orientation = text(pView->orientation);
        // The colour is copied only when present; bHasBackColor tells an absent colour apart from
        // black.
        if (pView->backColor) {
            m.bHasBackColor = true;
            m.backColor = *pView->backColor;
        }
    }
    // The message is recorded before it is answered, so count() includes messages the base class
    // handles.
    m_Messages.push_back(m);
    if (m_pLog) {
        std::ostringstream s;
        s << "showGUI " << pView->uMessage;
        if (pView->uMessage == GUI_PARAMETER_CHANGED)
            s << " " << pView->uParameterIndex << " " << pView->dParameterValue;
        m_pLog->push_back(s.str());
    }
    switch (pView->uMessage) {
    // The flag is set only when m_bOwnGUI is true, but m_pAnswerTo5 is returned either way.
    case GUI_HAS_USER_CUSTOM:
        if (m_bOwnGUI)
            pView->bHasUserCustomView = true;
        return m_pAnswerTo5;
    case GUI_USER_CUSTOM_OPEN:
        // Returning null reports that no custom GUI was built; otherwise the size is written back
        // and the probe itself is returned.
        if (!m_bOwnGUI || !m_bAnswer6)
            return nullptr;
        pView->nGUIWidth = m_nGUIWidth;
        pView->nGUIHeight = m_nGUIHeight;
        return this;
    case GUI_CUSTOMVIEW: return m_pAnswerTo3;
    default: return CStDelayFil::showGUI(pInfo);
    }
}

bool CEditorProbe::checkUpdateGUI(int nControlId, float fValue, CLinkedList<GUI_PARAMETER>& list, bool bLoading)
{
    m_Checks.push_back({nControlId, fValue, bLoading});
    // The call is already recorded; only control 2 with m_bReportFollowUps set gets made-up
    // follow-ups instead of the base behaviour.
    if (!m_bReportFollowUps || nControlId != 2)
        return CStDelayFil::checkUpdateGUI(nControlId, fValue, list, bLoading);
    // Appends ID 3 at 5.25, then ID 99 with the same value, and returns without calling the base
    // class.
    GUI_PARAMETER entry{};
    entry.uControlId = 3;
    entry.fActualValue = 5.25f;
    list.append(entry);
    entry.uControlId = 99;
    list.append(entry);
    return true;
}

int CEditorProbe::count(unsigned int uMessage) const
{
    int n = 0;
    for (const CViewMessage& m : m_Messages)
        n += m.info.uMessage == uMessage ? 1 : 0;
    return n;
}

tresult PLUGIN_API CLoggingHandler::beginEdit(ParamID id)
{
    m_pLog->push_back("beginEdit " + std::to_string(id));
    return CRecordingComponentHandler::beginEdit(id);
}

tresult PLUGIN_API CLoggingHandler::performEdit(ParamID id, ParamValue value)
{
    std::ostringstream s;
    s << "performEdit " << id << " " << value;
    m_pLog->push_back(s.str());
    return CRecordingComponentHandler::performEdit(id, value);
}

tresult PLUGIN_API CLoggingHandler::endEdit(ParamID id)
{
    m_pLog->push_back("endEdit " + std::to_string(id));
    return CRecordingComponentHandler::endEdit(id);
}

const char* resourceFolder() { return TARNWICK_RESOURCES; }

VSTGUI::CPoint framePoint(VSTGUI::CView* pView, double fx, double fy)
{
    const VSTGUI::CRect& r = pView->getViewSize();
    // fx and fy are fractions of the view: for a view at left 20 and 100 wide, fx 0.5 gives x 70,
    // which is then converted to frame coordinates.
    VSTGUI::CPoint p(r.left + fx * r.getWidth(), r.top + fy * r.getHeight());
    pView->localToFrame(p);
    return p;
}

void CEditorFixture::SetUp()
{
    VSTGUI::setResourceFolder(resourceFolder());
    m_Proc = IPtr<Processor>(new Processor(), false);
    m_Proc->setKnobMode(kCircularMode);
    // If this fails, the ASSERT returns from SetUp before the effect is swapped.
    ASSERT_EQ(m_Proc->initialize(&m_Host), kResultOk);
    // The probe takes the real effect's place.
    delete m_Proc->m_pVEXOPlugIn;
    m_pProbe = new CEditorProbe(&m_Log);
    m_Proc->m_pVEXOPlugIn = m_pProbe;
    // The MIDI event list is rebuilt with the probe, so it uses the same effect as the processor.
    delete m_Proc->m_pMidiEventList;
    m_Proc->m_pMidiEventList = new CVSTMidiEventList(m_pProbe);
    m_Proc->setComponentHandler(&m_Handler);
}

void CEditorFixture::TearDown()
{
    // The view is released while the processor is still initialised.
    closeEditor();
    m_Proc->setComponentHandler(nullptr);
    // Tests change the knob mode, so it is put back to what SetUp set.
    m_Proc->setKnobMode(kCircularMode);
    m_Proc->terminate();
    m_Proc = nullptr;
    // Clears the global resource folder so it does not carry over into other tests.
    VSTGUI::setResourceFolder("");
}

void CEditorFixture::openEditor()
{
    m_pView = m_Proc->createView(ViewType::kEditor);
    ASSERT_NE(m_pView, nullptr);
    m_pEditor = dynamic_cast<VST3EditorZk*>(m_pView);
    ASSERT_NE(m_pEditor, nullptr);
    ASSERT_EQ(m_pView->attached(nullptr, kPlatformTypeOffscreen), kResultTrue);
    ASSERT_NE(frame(), nullptr);
}

void CEditorFixture::closeEditor()
{
    // Returns early when no view is open, so TearDown after an explicit close does nothing.
    if (!m_pView)
        return;
    m_pView->removed();
    m_pView->release();
    m_pView = nullptr;
    m_pEditor = nullptr;
}

void CEditorFixture::press(VSTGUI::CPoint p, int32_t buttons)
{
    frame()->onMouseDown(p, VSTGUI::CButtonState(buttons));
}

void CEditorFixture::move(VSTGUI::CPoint p, int32_t buttons)
{
    frame()->onMouseMoved(p, VSTGUI::CButtonState(buttons));
}

void CEditorFixture::release(VSTGUI::CPoint p, int32_t buttons)
{
    frame()->onMouseUp(p, VSTGUI::CButtonState(buttons));
}

void CEditorFixture::click(VSTGUI::CPoint p, int32_t buttons)
{
    press(p, buttons);
    release(p, buttons);
}

void CEditorFixture::retype(const std::string& text)
{
    // Up to 40 Backspaces clear the field, then each character is typed and Return commits the
    // text.
    for (int i = 0; i < 40; ++i) {
        VSTGUI::VstKeyCode back;
        back.virt = VSTGUI::VKEY_BACK;
        frame()->onKeyDown(back);
    }
    for (char c : text) {
        VSTGUI::VstKeyCode key;
        // Casting through unsigned char keeps high-byte characters from becoming negative codes.
        key.character = static_cast<unsigned char>(c);
        frame()->onKeyDown(key);
    }
    VSTGUI::VstKeyCode enter;
    enter.virt = VSTGUI::VKEY_RETURN;
    frame()->onKeyDown(enter);
}

void CEditorFixture::tick(int nTimes)
{
    // Each step advances the manual timer by 50 ms, so tick(3) covers 150 ms.
    for (int i = 0; i < nTimes; ++i)
        VSTGUI::ManualTimerService::standard().advance(50);
}

std::vector<TestHost::CHandlerCall> CEditorFixture::calls(TestHost::CHandlerCall::EKind kind, int64_t id) const
{
    std::vector<TestHost::CHandlerCall> out;
    for (const auto& c : m_Handler.calls())
        if (c.kind == kind && (id < 0 || c.id == id))
            out.push_back(c);
    return out;
}

} // namespace EditorTest
