// The editor through the processor, as a host opens it: createView and the effect's messages,
// knob modes, gestures that reach the host, what the editor shows after automation, a preset
// and a state, the vector joystick pad, the sub-controller names, rendering, and opening and
// closing many times.
#include "editortest.h"

#include "PadControllerZk.h"
#include "TextLabelEditZk.h"
#include "VexoCustomView.h"
#include "XYPadZk.h"

#include "public.sdk/source/common/memorystream.h"
#include "vstgui/plugin-bindings/vst3padcontroller.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <unistd.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Vava2VOR3;
using namespace EditorTest;
using TestHost::CHandlerCall;
using VSTGUI::CPoint;

namespace {

constexpr ParamID kPresets = 0x70727374;

std::string textOf(VSTGUI::CTextLabel* pLabel)
{
    return pLabel ? pLabel->getText().getString() : std::string("(no label)");
}

// A version 1 state: eight plain values, the two switches, bypass, the joystick (bipolar).
IPtr<MemoryStream> stateStream(const float (&controls)[8], uint32 uDelayState, uint32 uActive, float fX, float fY)
{
    IPtr<MemoryStream> stream(new MemoryStream(), false);
    auto put = [&](const void* p, int32 n) { stream->write(const_cast<void*>(p), n, nullptr); };
    const uint64 version = 1;
    put(&version, 8);
    for (float f : controls)
        put(&f, 4);
    put(&uDelayState, 4);
    put(&uActive, 4);
    const int16 bypass = 0;
    put(&bypass, 2);
    put(&fX, 4);
    put(&fY, 4);
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

// Where the pad's puck is drawn: the centre of its disc, in frame coordinates.
CPoint drawnPuck(VSTGUI::CXYPad* pPad)
{
    VSTGUI::CRecordingDrawContext context;
    pPad->draw(&context);
    for (const auto& p : context.getPrimitives())
        if (p.kind == VSTGUI::CDrawContext::Primitive::kEllipse) {
            CPoint c = p.rect.getCenter();
            pPad->localToFrame(c);
            return c;
        }
    return CPoint(-1, -1);
}

// A host window that counts the editor's requests to resize it, and refuses them.
class CCountingPlugFrame : public IPlugFrame {
public:
    tresult PLUGIN_API resizeView(IPlugView*, ViewRect*) override
    {
        ++m_nResizeRequests;
        return kResultFalse;
    }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int m_nResizeRequests = 0;
};

} // namespace

using EditorTests = CEditorFixture;

TEST_F(EditorTests, CreateViewAnswersTheEditorNameOnlyAndAsksTheEffectAboutItsOwnGUI)
{
    for (const char* name : {"Editor", "editor2", "", "edito"})
        EXPECT_EQ(m_Proc->createView(name), nullptr) << name;
    EXPECT_EQ(m_Proc->createView(nullptr), nullptr);
    EXPECT_EQ(m_pProbe->count(GUI_HAS_USER_CUSTOM), 0);

    IPlugView* pView = m_Proc->createView("editor");
    auto* pEditor = dynamic_cast<VST3EditorZk*>(pView);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(m_pProbe->count(GUI_HAS_USER_CUSTOM), 1);
    EXPECT_EQ(pEditor->m_nKnobMode, 2); // the effect's option word 2
    EXPECT_EQ(pEditor->m_pPlugIn, m_pProbe);
    EXPECT_EQ(pEditor->m_UIControlList.count(), 10);
    pView->release();

    // A result without the answer set still gets the UI-description editor.
    m_pProbe->m_pAnswerTo5 = m_pProbe;
    pView = m_Proc->createView("editor");
    EXPECT_NE(dynamic_cast<VST3EditorZk*>(pView), nullptr);
    pView->release();

    // Without an editor the effect is not even asked.
    m_pProbe->m_bHasEditor = false;
    EXPECT_EQ(m_Proc->createView("editor"), nullptr);
    EXPECT_EQ(m_pProbe->count(GUI_HAS_USER_CUSTOM), 2);
}

TEST_F(EditorTests, KnobModeComesFromTheEffectOrTheHost)
{
    IPlugView* pView = m_Proc->createView("editor");
    auto* pEditor = dynamic_cast<VST3EditorZk*>(pView);
    ASSERT_NE(pEditor, nullptr);
    struct Case {
        int nStored;
        KnobMode host;
        int32_t nExpected;
    };
    const Case cases[] = {{0, kLinearMode, 0}, {1, kLinearMode, 1}, {2, kCircularMode, 2},
                          {3, 1, 1},           {3, 0, 0},           {3, 7, 2},
                          {3, -1, 2},          {9, 0, 2},           {-1, 0, 2}};
    for (const Case& c : cases) {
        pEditor->setKnobMode(c.nStored);
        m_Proc->setKnobMode(c.host);
        EXPECT_EQ(pEditor->getKnobMode(), c.nExpected) << c.nStored << " " << c.host;
    }
    pView->release();
}

TEST_F(EditorTests, TheEffectHearsTheEditorOpenTickRebuildAndClose)
{
    openEditor();
    ASSERT_EQ(m_pProbe->count(GUI_DID_OPEN), 1);
    EXPECT_EQ(m_pProbe->m_Messages.back().customViewName, "");
    EXPECT_EQ(m_pProbe->m_Messages.back().info.listener, nullptr);

    // Every 50 ms: a ping, and the whole frame is drawn again.
    VSTGUI::CRecordingDrawContext context;
    frame()->drawDirty(&context);
    ASSERT_FALSE(frame()->hasDirtyRegion());
    tick(3);
    EXPECT_EQ(m_pProbe->count(GUI_TIMER_PING), 3);
    EXPECT_EQ(frame()->getDirtyRegion(), VSTGUI::CRect(0, 0, frame()->getWidth(), frame()->getHeight()));

    // A ping sets the message code alone.
    m_Proc->m_GUIViewInfo.nControlTag = 1234;
    m_Proc->m_GUIViewInfo.nLeft = 7;
    EXPECT_EQ(m_Proc->receiveText("VSTGUITimerPing"), kResultOk);
    EXPECT_EQ(m_pProbe->m_Messages.back().info.uMessage, GUI_TIMER_PING);
    EXPECT_EQ(m_pProbe->m_Messages.back().info.nControlTag, 1234);
    EXPECT_EQ(m_pProbe->m_Messages.back().info.nLeft, 7);
    const size_t nBefore = m_pProbe->m_Messages.size();
    EXPECT_EQ(m_Proc->receiveText("Hello"), kResultOk);
    EXPECT_EQ(m_Proc->receiveText(nullptr), kResultOk);
    EXPECT_EQ(m_pProbe->m_Messages.size(), nBefore);
    m_Proc->didOpen(nullptr);
    EXPECT_EQ(m_pProbe->m_Messages.size(), nBefore);

    // A rebuilt view is announced as an opening, after the rebuild.
    ASSERT_TRUE(m_pEditor->exchangeView("Editor"));
    tick();
    ASSERT_GE(m_pProbe->m_Messages.size(), nBefore + 2);
    EXPECT_EQ(m_pProbe->m_Messages[m_pProbe->m_Messages.size() - 2].info.uMessage, GUI_TIMER_PING);
    EXPECT_EQ(m_pProbe->m_Messages.back().info.uMessage, GUI_DID_OPEN);
    EXPECT_NE(find<VSTGUI::CAnimKnob>(0), nullptr);

    closeEditor();
    EXPECT_EQ(m_pProbe->count(GUI_WILL_CLOSE), 1);
    m_Proc->willClose(nullptr);
    EXPECT_EQ(m_pProbe->count(GUI_WILL_CLOSE), 2);
    tick();
    EXPECT_EQ(m_pProbe->count(GUI_TIMER_PING), 5); // no ping once closed
}

TEST_F(EditorTests, TheEditorTakesAnySizeWithoutAskingTheHost)
{
    CCountingPlugFrame hostWindow;
    int parentWindow = 0;
    m_pView = m_Proc->createView(ViewType::kEditor);
    m_pEditor = dynamic_cast<VST3EditorZk*>(m_pView);
    ASSERT_NE(m_pEditor, nullptr);
    ASSERT_EQ(m_pView->setFrame(&hostWindow), kResultOk);
    ASSERT_EQ(m_pView->attached(&parentWindow, kPlatformTypeOffscreen), kResultTrue);
    ASSERT_NE(frame(), nullptr);

    EXPECT_TRUE(frame()->setSize(500, 200));
    EXPECT_EQ(frame()->getWidth(), 500);
    EXPECT_EQ(frame()->getHeight(), 200);
    EXPECT_EQ(hostWindow.m_nResizeRequests, 0);
    closeEditor();
}

TEST_F(EditorTests, AKnobDragReachesTheHostAsOneGesture)
{
    openEditor();
    auto* pKnob = find<VSTGUI::CAnimKnob>(0);
    ASSERT_NE(pKnob, nullptr);
    const CPoint p = framePoint(pKnob);
    press(p);
    move(CPoint(p.x, p.y - 50));
    move(CPoint(p.x, p.y - 100)); // linear knobs: 200 pixels for the whole range
    release(CPoint(p.x, p.y - 100));

    const auto& all = m_Handler.calls();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all.front(), (CHandlerCall{CHandlerCall::kBeginEdit, 0}));
    EXPECT_EQ(all.back(), (CHandlerCall{CHandlerCall::kEndEdit, 0}));
    const auto edits = calls(CHandlerCall::kPerformEdit);
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0], (CHandlerCall{CHandlerCall::kPerformEdit, 0, 0.25}));
    EXPECT_EQ(edits[1], (CHandlerCall{CHandlerCall::kPerformEdit, 0, 0.5}));
    EXPECT_DOUBLE_EQ(m_Proc->getParamNormalized(0), 0.5);
    EXPECT_EQ(textOf(find<CTextEditZk>(0)), "1000.00");
    // The effect was asked for follow-ups with the plain value of each step.
    ASSERT_EQ(m_pProbe->m_Checks.size(), 2u);
    EXPECT_EQ(m_pProbe->m_Checks[1].nControlId, 0);
    EXPECT_FLOAT_EQ(m_pProbe->m_Checks[1].fValue, 1000.0f);
    EXPECT_FALSE(m_pProbe->m_Checks[1].bLoading);
}

TEST_F(EditorTests, TheEditorFollowsAutomationAPresetAndAState)
{
    openEditor();
    // Automation, as the host sets it on the controller.
    m_Proc->setParamNormalized(2, 0.25);
    EXPECT_FLOAT_EQ(find<VSTGUI::CAnimKnob>(2)->getValue(), 0.25f);
    EXPECT_EQ(textOf(find<CTextEditZk>(2)), "4075.00"); // 100 + 0.25 * 15900

    // A preset chosen in the editor: a click on the menu opens the list, one on "Heavy" chooses it.
    auto* pMenu = find<VSTGUI::COptionMenu>(static_cast<int32_t>(kPresets));
    ASSERT_NE(pMenu, nullptr);
    ASSERT_NE(pMenu->getCurrent(), nullptr);
    EXPECT_EQ(std::string(pMenu->getCurrent()->getTitle()), "Factory Preset");
    m_Handler.clear();
    click(framePoint(pMenu));
    auto* pList = dynamic_cast<VSTGUI::COptionMenuList*>(frame()->getFocusView());
    ASSERT_NE(pList, nullptr);
    EXPECT_TRUE(m_Handler.calls().empty());
    click(pList->getEntryRect(1).getCenter());
    EXPECT_EQ(std::string(pMenu->getCurrent()->getTitle()), "Heavy");
    EXPECT_EQ(calls(CHandlerCall::kBeginEdit, kPresets).size(), 1u);
    EXPECT_EQ(calls(CHandlerCall::kEndEdit, kPresets).size(), 1u);
    const auto presetEdits = calls(CHandlerCall::kPerformEdit, kPresets);
    ASSERT_EQ(presetEdits.size(), 1u);
    EXPECT_NEAR(presetEdits[0].value, 0.1, 1e-7); // entry 1 of 11 (the menu's value is a float)
    EXPECT_EQ(calls(CHandlerCall::kRestartComponent).size(), 1u);
    EXPECT_EQ(textOf(find<CTextEditZk>(0)), "140.00");
    EXPECT_NEAR(find<VSTGUI::CAnimKnob>(0)->getValue(), 0.07f, 1e-6f);
    EXPECT_EQ(textOf(find<CTextEditZk>(6)), "100.00");
    EXPECT_EQ(textOf(find<CTextEditZk>(4)), "15.44");

    // A state given to the controller.
    const float values[8] = {500.0f, 25.0f, 16000.0f, 0.5f, 1.0f, 0.0f, 50.0f, 0.5f};
    ASSERT_EQ(m_Proc->setComponentState(stateStream(values, 1, 1, 0.2f, 0.4f)), kResultOk);
    EXPECT_EQ(textOf(find<CTextEditZk>(0)), "500.00");
    EXPECT_FLOAT_EQ(find<VSTGUI::CAnimKnob>(0)->getValue(), 0.25f);
    EXPECT_EQ(textOf(find<CTextEditZk>(1)), "25.00");
    EXPECT_EQ(find<VSTGUI::CHorizontalSwitch>(8)->getValue(), 1.0f);
    EXPECT_EQ(find<VSTGUI::CHorizontalSwitch>(9)->getValue(), 1.0f);
    float x;
    float y;
    VSTGUI::CXYPad::calculateXY(find<VSTGUI::CXYPadZk>(-2)->getValue(), x, y);
    EXPECT_NEAR(x, 0.6f, 1e-6f); // bipolar 0.2
    EXPECT_NEAR(y, 0.7f, 1e-6f); // bipolar 0.4
}

TEST_F(EditorTests, SwitchesAndValueFieldsEditTheirParameters)
{
    openEditor();
    click(framePoint(find<VSTGUI::CHorizontalSwitch>(9), 0.75)); // "OFF"
    EXPECT_EQ(calls(CHandlerCall::kPerformEdit), (std::vector<CHandlerCall>{{CHandlerCall::kPerformEdit, 9, 1.0}}));
    EXPECT_EQ(calls(CHandlerCall::kBeginEdit, 9).size(), 1u);
    EXPECT_EQ(calls(CHandlerCall::kEndEdit, 9).size(), 1u);
    ASSERT_FALSE(m_pProbe->m_Checks.empty());
    EXPECT_EQ(m_pProbe->m_Checks.back().nControlId, 42);
    EXPECT_EQ(m_pProbe->m_Checks.back().fValue, 1.0f);

    // Typing into the Delay field: the value reaches the host, the knob and the effect's
    // follow-up check, which gets the typed value (the field itself holds no number).
    m_Handler.clear();
    m_pProbe->m_Checks.clear();
    auto* pField = find<CTextEditZk>(0);
    click(framePoint(pField));
    retype("250");
    EXPECT_EQ(m_Handler.calls(),
              (std::vector<CHandlerCall>{
                  {CHandlerCall::kBeginEdit, 0}, {CHandlerCall::kPerformEdit, 0, 0.125}, {CHandlerCall::kEndEdit, 0}}));
    EXPECT_EQ(textOf(pField), "250.00");
    EXPECT_FLOAT_EQ(find<VSTGUI::CAnimKnob>(0)->getValue(), 0.125f);
    ASSERT_EQ(m_pProbe->m_Checks.size(), 1u);
    EXPECT_EQ(m_pProbe->m_Checks[0].nControlId, 0);
    EXPECT_FLOAT_EQ(m_pProbe->m_Checks[0].fValue, 250.0f);

    // Text that is no value: nothing is edited, the field shows the value again.
    m_Handler.clear();
    m_pProbe->m_Checks.clear();
    click(framePoint(pField));
    retype("abc");
    EXPECT_TRUE(m_Handler.calls().empty()); // not even a gesture
    EXPECT_TRUE(m_pProbe->m_Checks.empty());
    EXPECT_EQ(textOf(pField), "250.00");
    EXPECT_DOUBLE_EQ(m_Proc->getParamNormalized(0), 0.125);
}

TEST_F(EditorTests, FollowUpsOfAnEditReachTheHostWithoutAGesture)
{
    m_pProbe->m_bReportFollowUps = true; // Cutoff (ID 2) pulls Resonance (ID 3) to 5.25; 99 is unknown
    openEditor();
    auto* pKnob = find<VSTGUI::CAnimKnob>(2);
    const CPoint p = framePoint(pKnob);
    press(p);
    move(CPoint(p.x, p.y + 20));
    release(CPoint(p.x, p.y + 20));
    const auto followUps = calls(CHandlerCall::kPerformEdit, 3);
    ASSERT_EQ(followUps.size(), 1u);
    EXPECT_DOUBLE_EQ(followUps[0].value, 0.5); // (5.25 - 0.5) / 9.5
    EXPECT_TRUE(calls(CHandlerCall::kBeginEdit, 3).empty());
    EXPECT_DOUBLE_EQ(m_Proc->getParamNormalized(3), 0.5);
    EXPECT_FLOAT_EQ(find<VSTGUI::CAnimKnob>(3)->getValue(), 0.5f);
    EXPECT_EQ(calls(CHandlerCall::kPerformEdit).size(), 2u); // the drag, and the one follow-up

    // The editor translates control IDs through its own copy of the controls.
    EXPECT_EQ(m_pEditor->getGUI_UICtrlIndexByControlID(41), 8);
    EXPECT_EQ(m_pEditor->getGUI_UICtrlIndexByControlID(42), 9);
    EXPECT_EQ(m_pEditor->getGUI_UICtrlIndexByControlID(99), -1);
}

TEST_F(EditorTests, TheJoystickPadGesturesAndComesBackWhereItWasLeft)
{
    openEditor();
    auto* pPad = find<VSTGUI::CXYPadZk>(-2);
    ASSERT_NE(pPad, nullptr);
    ASSERT_TRUE(pPad->m_bIsJoystickPad);
    const CPoint centre = framePoint(pPad, 0.5, 0.5);
    EXPECT_NEAR(drawnPuck(pPad).y, centre.y, 0.5);

    // Both parameters open their gesture before the first point is reported.
    m_Log.clear();
    press(centre);
    ASSERT_GE(m_Log.size(), 2u);
    EXPECT_EQ(m_Log[0], "beginEdit 32773");
    EXPECT_EQ(m_Log[1], "beginEdit 32774");
    const CPoint up = framePoint(pPad, 0.5, 0.25);
    move(up);
    release(up);
    EXPECT_EQ(calls(CHandlerCall::kEndEdit).size(), 2u);
    // Up on the screen is up for the host.
    const double dHostY = m_Proc->getParamNormalized(kVectorJoystickYParam);
    EXPECT_GT(dHostY, 0.7);
    EXPECT_DOUBLE_EQ(calls(CHandlerCall::kPerformEdit, kVectorJoystickYParam).back().value, dHostY);
    EXPECT_NEAR(drawnPuck(pPad).y, up.y, 0.5);

    // Opened again, the puck is where the drag left it.
    closeEditor();
    openEditor();
    pPad = find<VSTGUI::CXYPadZk>(-2);
    EXPECT_NEAR(drawnPuck(pPad).y, up.y, 0.5);

    // Automation moves it the same way round.
    m_Proc->setParamNormalized(kVectorJoystickYParam, 0.9);
    EXPECT_NEAR(drawnPuck(pPad).y, framePoint(pPad, 0.5, 0.0).y + 7 + 0.1 * 146, 0.5);

    // A drag that is cancelled (here by closing the editor) ends its gesture.
    m_Handler.clear();
    press(centre);
    move(framePoint(pPad, 0.45, 0.5));
    EXPECT_TRUE(pPad->isDragging());
    pPad->remember();
    closeEditor();
    EXPECT_EQ(calls(CHandlerCall::kBeginEdit).size(), 2u);
    EXPECT_EQ(calls(CHandlerCall::kEndEdit).size(), 2u);
    EXPECT_FALSE(pPad->isDragging());
    EXPECT_FALSE(pPad->isEditing());
    pPad->forget();
}

TEST_F(EditorTests, SubControllerNamesBindPadsToParametersThatExist)
{
    struct Case {
        const char* name;
        int nKind; // 0 none, 1 VSTGUI's pad controller, 2 ours
        ParamID x;
        ParamID y;
    };
    const Case cases[] = {
        {"VectorJoystick", 1, 0x8005, 0x8006},
        {"Joystick_X5_Y6", 2, 5, 6},
        {"TrackPad_X0_Y1", 2, 0, 1},
        {"Joystick_X32773_Y32774", 2, 0x8005, 0x8006},
        {"MyJoystick_X1_Y2", 2, 1, 2},
        {"VectorJoystick_X1_Y2", 2, 1, 2},
        {"Joystick_X_Y", 2, 0, 0},
        {"Joystick_Xa_Yb", 2, 0, 0},
        {"Joystick_X1_Y2_X3", 2, 1, 2},
        {"Joystick_X 7_Y+8", 2, 7, 8},
        {"Joystick_X1", 0, 0, 0},
        {"Joystick_Y2", 0, 0, 0},
        {"Joystick_Y1_X2", 0, 0, 0},
        {"Joystick_TrackPad_Y1_X2", 0, 0, 0},
        {"Pad_X1_Y2", 0, 0, 0},
        {"joystick_X1_Y2", 0, 0, 0},
        {"vectorjoystick", 0, 0, 0},
        // IDs must name parameters, and fit.
        {"Joystick_X5_Y999", 0, 0, 0},
        {"TrackPad_X4294967295_Y1", 0, 0, 0},
        {"Joystick_X99999999999_Y1", 0, 0, 0},
        {"Joystick_X-1_Y2", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VSTGUI::IController* pController = m_Proc->createSubController(c.name, nullptr, nullptr);
        if (c.nKind == 0) {
            EXPECT_EQ(pController, nullptr);
            delete pController;
            continue;
        }
        ASSERT_NE(pController, nullptr);
        const bool bOurs = dynamic_cast<VSTGUI::CPadControllerZk*>(pController) != nullptr;
        EXPECT_EQ(bOurs, c.nKind == 2);
        // A pad under it reports x to the first parameter and y to the second.
        auto* pPad = new VSTGUI::CXYPad(VSTGUI::CRect(0, 0, 100, 100));
        pController->verifyView(pPad, VSTGUI::UIAttributes(), nullptr);
        pPad->setValue(VSTGUI::CXYPad::calculateValue(0.25f, 0.75f));
        m_Handler.clear();
        m_Log.clear();
        pController->valueChanged(pPad);
        const auto edits = calls(CHandlerCall::kPerformEdit);
        ASSERT_EQ(edits.size(), 2u);
        EXPECT_EQ(edits[0].id, c.x);
        EXPECT_EQ(edits[1].id, c.y);
        if (c.x != c.y) {
            EXPECT_NEAR(edits[0].value, 0.25, 1e-6);
            EXPECT_NEAR(edits[1].value, 0.75, 1e-6);
        }
        // Ours reports to the host before setting the controller; VSTGUI's the other way.
        ASSERT_EQ(m_Log.size(), 4u);
        EXPECT_EQ(m_Log[0].rfind(bOurs ? "performEdit" : "showGUI 13", 0), 0u) << m_Log[0];
        EXPECT_EQ(m_Log[1].rfind(bOurs ? "showGUI 13" : "performEdit", 0), 0u) << m_Log[1];
        delete pController;
        pPad->forget();
    }
    CPlugIn* pEffect = m_Proc->m_pVEXOPlugIn;
    m_Proc->m_pVEXOPlugIn = nullptr;
    EXPECT_EQ(m_Proc->createSubController("VectorJoystick", nullptr, nullptr), nullptr);
    m_Proc->m_pVEXOPlugIn = pEffect;
}

TEST_F(EditorTests, AnEffectWithItsOwnGUIGetsItsViewConnectorAndValues)
{
    m_pProbe->m_bOwnGUI = true;
    IPlugView* pView = m_Proc->createView("editor");
    auto* pCustom = dynamic_cast<CVexoCustomView*>(pView);
    ASSERT_NE(pCustom, nullptr);
    m_Log.clear();
    ASSERT_EQ(pView->attached(nullptr, kPlatformTypeOffscreen), kResultTrue);
    // Message 6, then every parameter's value, then the frame takes the GUI's size.
    const CViewMessage& open = m_pProbe->m_Messages[m_pProbe->m_Messages.size() - 1 - m_Proc->getParameterCount()];
    EXPECT_EQ(open.info.uMessage, GUI_USER_CUSTOM_OPEN);
    EXPECT_EQ(open.info.editor, static_cast<VSTGUIEditor*>(pCustom));
    EXPECT_EQ(open.info.pParameterConnector, static_cast<Steinberg::Vst::Vava2VOR3::CVSTParameterConnector*>(pCustom));
    EXPECT_EQ(open.info.uPlatformType, static_cast<unsigned int>(VSTGUI::kOffscreen));
    ASSERT_GE(m_Log.size(), 11u);
    EXPECT_EQ(m_Log[0], "showGUI 6");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m_Log[1 + i].rfind("showGUI 13 " + std::to_string(i) + " ", 0), 0u) << m_Log[1 + i];
    EXPECT_EQ(m_Log[3], "showGUI 13 2 1"); // Cutoff at its default, the top of its range
    ASSERT_NE(pCustom->getFrame(), nullptr);
    EXPECT_EQ(pCustom->getFrame()->getWidth(), 400);
    EXPECT_EQ(pCustom->getFrame()->getHeight(), 300);

    // The GUI's edits: the controller takes the value, then the host hears it.
    m_Log.clear();
    pCustom->beginValueChange(3);
    pCustom->guiControlValueChanged(3, 0.25f);
    pCustom->endValueChange(3);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"beginEdit 3", "showGUI 13 3 0.25", "performEdit 3 0.25", "endEdit 3"}));

    // Closing twice tells the effect twice and lets go of the frame once.
    pView->removed();
    EXPECT_EQ(m_pProbe->count(GUI_USER_CUSTOM_CLOSE), 1);
    EXPECT_EQ(pCustom->getFrame(), nullptr);
    pCustom->close();
    EXPECT_EQ(m_pProbe->count(GUI_USER_CUSTOM_CLOSE), 2);
    EXPECT_EQ(m_pProbe->m_Messages.back().info.window, nullptr);
    pView->release();

    // A GUI the effect does not build: no view for the host, and nothing left behind.
    m_pProbe->m_bAnswer6 = false;
    pView = m_Proc->createView("editor");
    ASSERT_NE(pView, nullptr);
    EXPECT_NE(pView->attached(nullptr, kPlatformTypeOffscreen), kResultTrue);
    pView->release();
}

TEST_F(EditorTests, TheOpenEditorRendersAndAKnobShowsItsValue)
{
    openEditor();
    const int w = static_cast<int>(frame()->getWidth());
    const int h = static_cast<int>(frame()->getHeight());
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 100);
    auto render = [&](VSTGUI::CBitmapDrawContext& context) {
        frame()->drawRect(&context, VSTGUI::CRect(0, 0, w, h));
        context.flush();
    };
    VSTGUI::CBitmapDrawContext before(w, h);
    render(before);
    const std::string png =
        (std::filesystem::temp_directory_path() / ("tarnwick-editor-test-" + std::to_string(getpid()) + ".png"))
            .string();
    EXPECT_TRUE(before.writePNG(png));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    std::filesystem::remove(png);

    // Not blank: many colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 3) {
            const VSTGUI::CColor c = before.getPixel(x, y);
            colours.insert(static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue);
        }
    EXPECT_GT(colours.size(), 50u);

    // The Delay knob, turned up by the host, draws other pixels; the Feedback knob does not.
    auto* pDelay = find<VSTGUI::CAnimKnob>(0);
    auto* pFeedback = find<VSTGUI::CAnimKnob>(1);
    m_Proc->setParamNormalized(0, 1.0);
    VSTGUI::CBitmapDrawContext after(w, h);
    render(after);
    auto changedPixels = [&](VSTGUI::CView* pView) {
        VSTGUI::CRect r = pView->getViewSize();
        int n = 0;
        for (int y = static_cast<int>(r.top); y < static_cast<int>(r.bottom); ++y)
            for (int x = static_cast<int>(r.left); x < static_cast<int>(r.right); ++x)
                n += before.getPixel(x, y) != after.getPixel(x, y) ? 1 : 0;
        return n;
    };
    EXPECT_GT(changedPixels(pDelay), 200);
    EXPECT_EQ(changedPixels(pFeedback), 0);
}

TEST_F(EditorTests, OpeningAndClosingAThousandTimesLeavesNothingBehind)
{
    const int32 nProcessorRefs = m_Proc->getRefCount();
    for (int i = 0; i < 1000; ++i) {
        openEditor();
        if (i % 100 == 0) {
            tick();
            click(framePoint(find<VSTGUI::CHorizontalSwitch>(8), 0.75));
        }
        if (i % 100 == 50) // closed with the preset list open
            click(framePoint(find<VSTGUI::COptionMenu>(static_cast<int32_t>(kPresets))));
        closeEditor();
    }
    EXPECT_EQ(m_Proc->getRefCount(), nProcessorRefs);
    EXPECT_EQ(m_pProbe->count(GUI_DID_OPEN), 1000);
    EXPECT_EQ(m_pProbe->count(GUI_WILL_CLOSE), 1000);
}
