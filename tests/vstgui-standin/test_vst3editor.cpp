// The VST 3 editor against a small edit controller: building, parameter bindings, gestures,
// the timer, sub-controllers and closing.
#include "componenthandler.h"
#include "testutil.h"
#include "public.sdk/source/vst/vstparameters.h"
#include "vstgui/plugin-bindings/vst3editor.h"
#include "vstgui/plugin-bindings/vst3padcontroller.h"
#include "vstgui/vstgui_uidescription.h"
#include <fstream>
#include <gtest/gtest.h>

using namespace VSTGUI;
using namespace Steinberg;
using namespace Steinberg::Vst;
using TestHost::CHandlerCall;

namespace {

// Tags 0, 1 and 5 match controller parameters, while 77 matches none. The XY container and the
// HalfPad template name sub-controllers, and Small is a one-knob template used for view exchange.
const char* kEditorXML = R"(<vstgui-ui-description version="1">
  <bitmaps><bitmap name="strip" path="strip.png"/></bitmaps>
  <control-tags>
    <control-tag name="Gain" tag="0"/>
    <control-tag name="Mode" tag="1"/>
    <control-tag name="Meter" tag="5"/>
    <control-tag name="Unbound" tag="77"/>
  </control-tags>
  <template name="Editor" class="CViewContainer" size="300, 200" background-color="#000000ff">
    <view class="CAnimKnob" origin="10, 10" size="40, 40" control-tag="Gain" bitmap="strip" height-of-one-image="40"/>
    <view class="CTextEdit" origin="10, 60" size="60, 20" control-tag="Gain"/>
    <view class="COptionMenu" origin="10, 90" size="60, 20" control-tag="Mode"/>
    <view class="CVuMeter" origin="100, 10" size="10, 80" control-tag="Meter" bitmap="strip" num-led="8"/>
    <view class="COnOffButton" origin="120, 10" size="20, 20" control-tag="Unbound"/>
    <view class="CViewContainer" origin="150, 50" size="100, 100" sub-controller="XY">
      <view class="CXYPad" origin="0, 0" size="100, 100" round-rect-radius="0"/>
    </view>
  </template>
  <template name="HalfPad" class="CViewContainer" size="100, 100" sub-controller="XOnly">
    <view class="CXYPad" origin="0, 0" size="100, 100" round-rect-radius="0"/>
  </template>
  <template name="Small" class="CViewContainer" size="120, 80">
    <view class="CAnimKnob" origin="0, 0" size="40, 40" control-tag="Gain" bitmap="strip" height-of-one-image="40"/>
  </template>
</vstgui-ui-description>)";

// A parameter whose value can be changed without telling its dependents at once.
struct QuietParameter : Parameter {
    QuietParameter(const TChar* title, ParamID id) : Parameter(title, id) {}
    // Writes the stored value directly instead of going through the setter, so the knob keeps its
    // old value until deferUpdate is called.
    void setQuietly(ParamValue v) { valueNormalized = v; }
};

// An edit controller with five parameters that is also the editor's delegate: it builds pad
// sub-controllers and logs open and close.
struct Controller : EditController, VST3EditorDelegate {
    Controller()
    {
        gain = new QuietParameter(STR16("Gain"), 0);
        parameters.addParameter(gain);
        // Three strings give the normalised steps 0, 0.5 and 1 for Comb, Delay and Echo.
        auto* mode = new StringListParameter(STR16("Mode"), 1);
        mode->appendString(STR16("Comb"));
        mode->appendString(STR16("Delay"));
        mode->appendString(STR16("Echo"));
        parameters.addParameter(mode);
        parameters.addParameter(STR16("Meter"), nullptr, 0, 0, ParameterInfo::kIsReadOnly, 5);
        // X and Y, with ids 10 and 11, both start at 0.5.
        parameters.addParameter(STR16("X"), nullptr, 0, 0.5, ParameterInfo::kCanAutomate, 10);
        parameters.addParameter(STR16("Y"), nullptr, 0, 0.5, ParameterInfo::kCanAutomate, 11);
    }
    IController* createSubController(UTF8StringPtr name, const IUIDescription*, VST3Editor* editor) override
    {
        if (std::string(name) == "XY")
            return new PadController(editor, this, getParameterObject(10), getParameterObject(11));
        if (std::string(name) == "XOnly") // no parameter 99
            return new PadController(editor, this, getParameterObject(10), getParameterObject(99));
        return nullptr;
    }
    void didOpen(VST3Editor*) override { events += "open "; }
    void willClose(VST3Editor*) override { events += "close "; }

    QuietParameter* gain;
    // didOpen and willClose append to this to show their order.
    std::string events;
};

struct EditorTest : ::testing::Test {
    EditorTest()
    {
        // Three 40 x 40 bands match the template's height-of-one-image of 40.
        TestUtil::writeBandsPng(dir.file("strip.png"), 40, 40, {0xFF0000, 0x00FF00, 0x0000FF});
        // VST3Editor loads its description from a file, so the XML is written into the resource
        // folder.
        std::ofstream(dir.file("editor.uidesc")) << kEditorXML;
        setResourceFolder(dir.path.c_str());
        controller = new Controller();
        // The recording handler receives every begin, perform and end edit sent to the host.
        controller->setComponentHandler(&handler);
    }
    ~EditorTest() override
    {
        // An editor left by a test is closed and released here, before the controller goes.
        if (editor) {
            editor->removed();
            editor->release();
        }
        // The knob mode is reset so that a mode set by one test does not carry into the next.
        controller->setKnobMode(Vst::kCircularMode);
        controller->setComponentHandler(nullptr);
        controller->release();
        setResourceFolder("");
    }

    void open(const char* templateName = "Editor", const char* file = "editor.uidesc")
    {
        editor = new VST3Editor(controller, templateName, file);
        // A failed ASSERT here returns only from this helper, and the calling test goes on with
        // frame or root unset.
        ASSERT_EQ(editor->attached(nullptr, kPlatformTypeOffscreen), kResultTrue);
        frame = editor->getFrame();
        root = dynamic_cast<CViewContainer*>(frame->getView(0));
        ASSERT_NE(root, nullptr);
    }
    // Gives nullptr if the view at that index is of another type.
    template <class T> T* view(uint32_t index) { return dynamic_cast<T*>(root->getView(index)); }
    void press(CPoint p, int32_t buttons = kLButton) { frame->onMouseDown(p, CButtonState(buttons)); }
    void drag(CPoint p, int32_t buttons = kLButton) { frame->onMouseMoved(p, CButtonState(buttons)); }
    void release(CPoint p, int32_t buttons = kLButton) { frame->onMouseUp(p, CButtonState(buttons)); }
    // Handler calls for one parameter id, in the order they were sent.
    std::vector<CHandlerCall> callsFor(int64 id) const
    {
        std::vector<CHandlerCall> out;
        for (auto& c : handler.calls())
            if (c.id == id)
                out.push_back(c);
        return out;
    }

    TestUtil::TempDir dir;
    TestHost::CRecordingComponentHandler handler;
    Controller* controller{nullptr};
    VST3Editor* editor{nullptr};
    CFrame* frame{nullptr};
    CViewContainer* root{nullptr};
};

TEST_F(EditorTest, SizeComesFromTheTemplateAndOpenTellsTheDelegate)
{
    // The size is available before attaching and comes from the Editor template.
    editor = new VST3Editor(controller, "Editor", "editor.uidesc");
    ViewRect r;
    editor->getSize(&r);
    EXPECT_EQ(r.getWidth(), 300);
    EXPECT_EQ(r.getHeight(), 200);
    // X11 embedding is reported as supported but is refused for a null parent. HWND is
    // unsupported, and only offscreen attaches here.
    EXPECT_EQ(editor->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(editor->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(editor->attached(nullptr, kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(editor->attached(nullptr, kPlatformTypeX11EmbedWindowID), kInvalidArgument);
    ASSERT_EQ(editor->attached(nullptr, kPlatformTypeOffscreen), kResultTrue);
    EXPECT_EQ(editor->getFrame()->getViewSize(), CRect(0, 0, 300, 200));
    editor->removed();
    // removed drops the frame, and by then the delegate has seen open followed by close.
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_EQ(controller->events, "open close ");
}

TEST_F(EditorTest, BindingPushesParameterValuesToControls)
{
    controller->setParamNormalized(0, 0.25);
    controller->setParamNormalized(1, 1.0);
    // Values set before opening must show once the editor binds its controls.
    open();
    auto* knob = view<CAnimKnob>(0);
    auto* text = view<CTextEdit>(1);
    auto* menu = view<COptionMenu>(2);
    auto* meter = view<CVuMeter>(3);
    ASSERT_TRUE(knob && text && menu && meter);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
    // The text edit shows the normalised value with four decimals.
    EXPECT_EQ(text->getText(), "0.2500");
    ASSERT_EQ(menu->getNbEntries(), 3);
    EXPECT_EQ(menu->getEntry(1)->getTitle(), "Delay");
    // A normalised 1.0 over three entries selects index 2, Echo.
    EXPECT_EQ(menu->getCurrentIndex(), 2);
    EXPECT_FALSE(meter->getMouseEnabled()); // read-only parameter

    // Automation from the host moves the controls at once.
    controller->setParamNormalized(0, 0.75);
    controller->setParamNormalized(1, 0.0);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.75f);
    EXPECT_EQ(text->getText(), "0.7500");
    EXPECT_EQ(menu->getCurrentIndex(), 0);
    // Changes that come from the host are not user edits, so nothing is sent back to the handler.
    EXPECT_TRUE(handler.calls().empty());
}

TEST_F(EditorTest, DeferredParameterUpdatesArriveOnTheEditorTimer)
{
    open();
    auto* knob = view<CAnimKnob>(0);
    controller->gain->setQuietly(0.6);
    controller->gain->deferUpdate();
    // The knob keeps its default of 0 until the editor's timer delivers the deferred update.
    EXPECT_FLOAT_EQ(knob->getValue(), 0.f);
    ManualTimerService::standard().advance(300);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.6f);
}

TEST_F(EditorTest, KnobDragReachesTheHostAsOneGesture)
{
    controller->setKnobMode(Vst::kLinearMode);
    // The knob spans (10, 10)..(50, 50), so the press at (30, 30) lands inside it.
    open();
    press(CPoint(30, 30));
    drag(CPoint(30, -20)); // 50 of 200 pixels up
    drag(CPoint(30, -70));
    release(CPoint(30, -70));
    auto calls = callsFor(0);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, CHandlerCall::kBeginEdit);
    EXPECT_EQ(calls[1].kind, CHandlerCall::kPerformEdit);
    // Dragging 50 pixels up gives 0.25 and 100 pixels in all gives 0.5, each sent as a perform
    // inside one begin-end pair.
    EXPECT_NEAR(calls[1].value, 0.25, 1e-6);
    EXPECT_NEAR(calls[2].value, 0.5, 1e-6);
    EXPECT_EQ(calls[3].kind, CHandlerCall::kEndEdit);
    EXPECT_NEAR(controller->getParamNormalized(0), 0.5, 1e-6);
    // No other parameter is touched.
    EXPECT_EQ(handler.calls().size(), 4u);
}

TEST_F(EditorTest, KnobModeFollowsTheHost)
{
    open();
    struct {
        int32 host;
        int32_t editor;
    } cases[] = {{Vst::kCircularMode, 0}, {Vst::kRelativCircularMode, 1}, {Vst::kLinearMode, 2}, {7, 0}};
    for (auto& c : cases) {
        controller->setKnobMode(c.host);
        EXPECT_EQ(frame->getKnobMode(), c.editor) << c.host;
    }
}

TEST_F(EditorTest, OptionMenuChoosesFromItsListAndTheWheelSteps)
{
    open();
    press(CPoint(20, 95)); // opens the list
    auto* list = dynamic_cast<COptionMenuList*>(frame->getFocusView());
    ASSERT_NE(list, nullptr);
    // Opening the list does not change the parameter yet.
    EXPECT_TRUE(callsFor(1).empty());
    // Clicking entry 1 chooses Delay.
    press(list->getEntryRect(1).getCenter());
    CPoint box(20, 95);
    EXPECT_TRUE(frame->onWheel(box, 1.f, CButtonState())); // up: the entry before
    auto calls = callsFor(1);
    // Two gestures of begin, perform and end: the click gives 0.5 and the wheel step up gives 0.0.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[1].kind, CHandlerCall::kPerformEdit);
    EXPECT_NEAR(calls[1].value, 0.5, 1e-9); // "Delay"
    EXPECT_NEAR(calls[4].value, 0.0, 1e-9); // back to "Comb"
}

TEST_F(EditorTest, TextEditIsParsedByTheControllerOrSnapsBack)
{
    controller->setParamNormalized(0, 0.1);
    open();
    auto* text = view<CTextEdit>(1);
    // Clicks into the text edit and clears it with ten backspaces, more than the six characters of
    // 0.1000. It then types s and commits with return.
    auto type = [&](const std::string& s) {
        press(CPoint(20, 65));
        VstKeyCode back;
        back.virt = VKEY_BACK;
        for (int i = 0; i < 10; ++i)
            frame->onKeyDown(back);
        for (char ch : s) {
            VstKeyCode k;
            k.character = ch;
            frame->onKeyDown(k);
        }
        VstKeyCode enter;
        enter.virt = VKEY_RETURN;
        frame->onKeyDown(enter);
    };
    type("0.5");
    auto calls = callsFor(0);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, CHandlerCall::kBeginEdit);
    EXPECT_NEAR(calls[1].value, 0.5, 1e-9);
    EXPECT_EQ(calls[2].kind, CHandlerCall::kEndEdit);
    // The accepted value is shown again in the four-decimal format.
    EXPECT_EQ(text->getText(), "0.5000");

    handler.clear();
    type("loud");
    EXPECT_TRUE(handler.calls().empty()); // not even a gesture
    // The text returns to the last value and the parameter keeps 0.5.
    EXPECT_EQ(text->getText(), "0.5000");
    EXPECT_NEAR(controller->getParamNormalized(0), 0.5, 1e-9);
}

TEST_F(EditorTest, ControlWithoutParameterIsBoundButOnlyEdits)
{
    open();
    press(CPoint(125, 15)); // the on/off button on tag 77
    auto calls = callsFor(77);
    ASSERT_EQ(calls.size(), 2u); // begin and end; the controller refuses the value
    EXPECT_EQ(calls[0].kind, CHandlerCall::kBeginEdit);
    EXPECT_EQ(calls[1].kind, CHandlerCall::kEndEdit);
}

TEST_F(EditorTest, PadControllerEditsBothParametersInOneGroup)
{
    open();
    // The pad container, the sixth view, sits at (150, 50) in the frame.
    auto* padContainer = view<CViewContainer>(5);
    ASSERT_NE(padContainer, nullptr);
    auto* pad = dynamic_cast<CXYPad*>(padContainer->getView(0));
    ASSERT_NE(pad, nullptr);
    float x, y;
    CXYPad::calculateXY(pad->getValue(), x, y);
    // Both parameters default to 0.5, so the pad starts centred.
    EXPECT_NEAR(x, 0.5f, 1e-3);
    EXPECT_NEAR(y, 0.5f, 1e-3);

    // The local point (25, 75) in the 100 x 100 pad with radius 0 gives x 0.25 and y 0.75.
    press(CPoint(150 + 25, 50 + 75));
    release(CPoint(150 + 25, 50 + 75));
    const auto& calls = handler.calls();
    ASSERT_EQ(calls.size(), 6u);
    // Both gestures begin before any perform and end together, so the host sees one grouped edit.
    EXPECT_EQ(calls[0], (CHandlerCall{CHandlerCall::kBeginEdit, 10}));
    EXPECT_EQ(calls[1], (CHandlerCall{CHandlerCall::kBeginEdit, 11}));
    EXPECT_EQ(calls[2].id, 10);
    EXPECT_NEAR(calls[2].value, 0.25, 1e-3);
    EXPECT_EQ(calls[3].id, 11);
    EXPECT_NEAR(calls[3].value, 0.75, 1e-3);
    EXPECT_EQ(calls[4], (CHandlerCall{CHandlerCall::kEndEdit, 10}));
    EXPECT_EQ(calls[5], (CHandlerCall{CHandlerCall::kEndEdit, 11}));

    // A host change to X moves the pad's x, while y keeps the 0.75 set by the click.
    controller->setParamNormalized(10, 0.9);
    CXYPad::calculateXY(pad->getValue(), x, y);
    EXPECT_NEAR(x, 0.9f, 1e-3);
    EXPECT_NEAR(y, 0.75f, 1e-3);
}

TEST_F(EditorTest, PadControllerWithAMissingParameterEditsTheOtherOnly)
{
    open("HalfPad");
    // In HalfPad the pad sits at the frame origin, so (25, 75) gives x 0.25 again, and only
    // parameter 10 receives a gesture.
    press(CPoint(25, 75));
    release(CPoint(25, 75));
    EXPECT_EQ(handler.count(CHandlerCall::kBeginEdit), 1u);
    ASSERT_EQ(handler.count(CHandlerCall::kPerformEdit, 10), 1u);
    EXPECT_EQ(handler.count(CHandlerCall::kPerformEdit), 1u);
    EXPECT_NEAR(controller->getParamNormalized(10), 0.25, 1e-3);
}

TEST_F(EditorTest, ExchangeViewRebuildsOnTheNextTick)
{
    open();
    // A known template is accepted and a missing one refused; the swap itself happens on the
    // editor timer.
    ASSERT_TRUE(editor->exchangeView("Small"));
    EXPECT_FALSE(editor->exchangeView("Missing"));
    ManualTimerService::standard().advance(300);
    EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 120, 80));
    // The old root is gone after the swap, so it is fetched again before use.
    root = dynamic_cast<CViewContainer*>(frame->getView(0));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getNbViews(), 1u);
    controller->setParamNormalized(0, 0.4);
    // The new knob is bound to Gain just like the old one.
    EXPECT_FLOAT_EQ(view<CAnimKnob>(0)->getValue(), 0.4f);
}

TEST_F(EditorTest, ClosingInTheMiddleOfADragEndsTheGesture)
{
    controller->setKnobMode(Vst::kLinearMode);
    open();
    press(CPoint(30, 30));
    drag(CPoint(30, 10));
    // Closing mid-drag must still end the gesture, so the host sees one begin and one matching
    // end.
    editor->removed();
    EXPECT_EQ(handler.count(CHandlerCall::kBeginEdit, 0), 1u);
    EXPECT_EQ(handler.count(CHandlerCall::kEndEdit, 0), 1u);
}

TEST_F(EditorTest, RepeatedOpenAndCloseReleasesViewsAndBitmaps)
{
    editor = new VST3Editor(controller, "Editor", "editor.uidesc");
    // After 200 open and close cycles, the strip may be held only by the description.
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(editor->attached(nullptr, kPlatformTypeOffscreen), kResultTrue);
        ASSERT_EQ(editor->removed(), kResultOk);
    }
    CBitmap* strip = editor->getUIDescription()->getBitmap("strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getNbReference(), 1); // only the description's own
}

TEST_F(EditorTest, BrokenDescriptionGivesNoEditor)
{
    // A truncated file that never closes its template.
    std::ofstream(dir.file("broken.uidesc")) << "<vstgui-ui-description><template name='Editor'";
    editor = new VST3Editor(controller, "Editor", "broken.uidesc");
    EXPECT_EQ(editor->attached(nullptr, kPlatformTypeOffscreen), kResultFalse);
    EXPECT_EQ(editor->getFrame(), nullptr);
    // A valid file that lacks the named template also fails to attach.
    auto* other = new VST3Editor(controller, "NoSuchTemplate", "editor.uidesc");
    EXPECT_EQ(other->attached(nullptr, kPlatformTypeOffscreen), kResultFalse);
    // This second editor is not the fixture's, so it is released here.
    other->release();
}

} // namespace
