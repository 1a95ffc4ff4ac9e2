// The custom view factory: which view each name builds from which attributes, the effect's
// request for the other names, and the bitmaps the factory makes, held by their views alone.
#include "editortest.h"

#include "KickButtonZk.h"
#include "TextLabelEditZk.h"
#include "VuMeterZk.h"
#include "XYPadZk.h"

#include "vstgui/uidescription/uidescription.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <unistd.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Vava2VOR3;
using namespace EditorTest;
using namespace VSTGUI;

namespace {

// The colour and control-tag tables that the tests' names resolve against. "Delay" gives tag 0,
// "Feedback" tag 1 and "Button" tag 32768, and these are the tags read back from the built views.
// "Far" (tag 10) is the tag the units test uses for one that no effect control carries.
const char* const kDescription = R"(<vstgui-ui-description version="1">
  <colors><color name="blue" rgba="#0000ffff"/><color name="red" rgba="#ff0000ff"/></colors>
  <control-tags>
    <control-tag name="Delay" tag="0"/>
    <control-tag name="Feedback" tag="1"/>
    <control-tag name="Far" tag="10"/>
    <control-tag name="Button" tag="32768"/>
  </control-tags>
</vstgui-ui-description>)";

// Sets each pair in list order, so attribute sets can be written inline in the tests. An empty
// list gives a set with no attributes, which the empty-name case relies on.
UIAttributes attributes(std::initializer_list<std::pair<const char*, const char*>> values)
{
    UIAttributes a;
    for (const auto& v : values)
        a.setAttribute(v.first, v.second);
    return a;
}

// Each test gets a freshly parsed description layered on the editor fixture, so colour and tag
// lookups in the factory see kDescription alone.
class FactoryTests : public CEditorFixture {
protected:
    void SetUp() override
    {
        CEditorFixture::SetUp();
        // The resource path is never read. The description is filled from kDescription by parse,
        // and the ASSERT ends the test if that XML fails to parse.
        m_pDescription = new UIDescription(CResourceDescription("unused.uidesc"));
        ASSERT_TRUE(m_pDescription->parse(kDescription, std::strlen(kDescription)));
    }
    void TearDown() override
    {
        // Drops the reference made by new in SetUp before the base fixture is torn down, so the
        // description goes before the processor does.
        m_pDescription->forget();
        CEditorFixture::TearDown();
    }
    // The factory's answer, owned by the test.
    SharedPointer<CView> build(const char* name, const UIAttributes& a)
    {
        // Wrapping with false adopts the reference the factory returned instead of adding one.
        // Because of this, a bitmap reference count of 1 later means only the view holds the
        // bitmap, and the view dies with the test's pointer. A null answer gives an empty pointer
        // that compares equal to nullptr.
        return SharedPointer<CView>(m_Proc->createCustomView(name, a, m_pDescription, nullptr), false);
    }
    // Created in SetUp and released in TearDown, so it is valid only inside a test body.
    UIDescription* m_pDescription = nullptr;
};

// The fractional origin checks that points are cut to whole numbers. Origin 10.7, 20.9 becomes 10,
// 20, and size 120, 40 then gives CRect(10, 20, 130, 60). "Button" resolves to tag 32768 through
// kDescription.
UIAttributes kickAttributes()
{
    return attributes({{"size", "120, 40"},
                       {"origin", "10.7, 20.9"},
                       {"bitmap", "kick"},
                       {"control-tag", "Button"},
                       {"background-offset", "0, 3"}});
}

// The roundRect argument lets the pad test vary only style-round-rect. "nocolour" is not in the
// colour table, so the frame colour shows the fallback for unknown names.
UIAttributes padAttributes(const char* roundRect = "true")
{
    return attributes({{"size", "100, 100"},
                       {"origin", "0, 0"},
                       {"back-color", "blue"},
                       {"frame-color", "nocolour"},
                       {"font-color", "red"},
                       {"frame-width", "2"},
                       {"round-rect-radius", "12"},
                       {"style-round-rect", roundRect},
                       {"style-no-frame", "false"}});
}

// The defaults are tag "Delay" (0) and 80 LEDs. The meter cases pass their own LED counts, and the
// incomplete case removes one attribute from this set.
UIAttributes meterAttributes(const char* tag = "Delay", const char* leds = "80")
{
    return attributes({{"size", "20, 100"},
                       {"origin", "0, 0"},
                       {"bitmap", "on"},
                       {"off-bitmap", "off"},
                       {"num-led", leds},
                       {"control-tag", tag}});
}

} // namespace

TEST_F(FactoryTests, KickButtonsTakeTheirMouseModeFromTheName)
{
    // Each accepted name with the mouse mode it must give. The same letters in another order
    // ("UD", tried below) are not accepted.
    const std::pair<const char*, unsigned int> cases[] = {
        {"VexoKickButton", 1}, {"VexoKickButtonDU", 0}, {"VexoKickButtonU", 1}, {"VexoKickButtonD", 2}};
    for (const auto& c : cases) {
        SharedPointer<CView> view = build(c.first, kickAttributes());
        auto* pButton = dynamic_cast<CKickButtonZk*>(view.get());
        ASSERT_NE(pButton, nullptr) << c.first;
        EXPECT_EQ(pButton->getMouseMode(), c.second) << c.first;
        EXPECT_EQ(pButton->getTag(), 32768);
        EXPECT_EQ(pButton->getViewSize(), CRect(10, 20, 130, 60));
        // The bitmap the factory made is the button's alone.
        ASSERT_NE(pButton->getBackground(), nullptr);
        EXPECT_EQ(pButton->getBackground()->getNbReference(), 1);
    }
    // None of the four accepted names reached the effect. Only the unaccepted name below does,
    // which returns null and leaves exactly one GUI_CUSTOMVIEW message carrying that name.
    EXPECT_EQ(m_pProbe->count(GUI_CUSTOMVIEW), 0);
    EXPECT_EQ(build("VexoKickButtonUD", kickAttributes()), nullptr);
    ASSERT_EQ(m_pProbe->count(GUI_CUSTOMVIEW), 1);
    EXPECT_EQ(m_pProbe->m_Messages.back().customViewName, "VexoKickButtonUD");
}

TEST_F(FactoryTests, PadsGetTheirModeColoursAndStyles)
{
    // With no control-tag attribute, the joystick pad gets tag -1 and no listener.
    SharedPointer<CView> joystick = build("Joystick", padAttributes());
    auto* pJoystick = dynamic_cast<CXYPadZk*>(joystick.get());
    ASSERT_NE(pJoystick, nullptr);
    EXPECT_TRUE(pJoystick->m_bIsJoystickPad);
    EXPECT_EQ(pJoystick->getBackColor(), CColor(0, 0, 255, 255));
    EXPECT_EQ(pJoystick->getFrameColor(), CColor(255, 255, 255, 255)); // unknown name: white
    EXPECT_EQ(pJoystick->getFontColor(), CColor(255, 0, 0, 255));
    EXPECT_EQ(pJoystick->getFrameWidth(), 2.0);
    EXPECT_EQ(pJoystick->getRoundRectRadius(), 12.0);
    EXPECT_EQ(pJoystick->getStyle() & (kRoundRectStyle | kNoFrame), kRoundRectStyle);
    EXPECT_EQ(pJoystick->getTag(), -1);
    EXPECT_EQ(pJoystick->getListener(), nullptr);

    // Only the exact lowercase "true" sets kRoundRectStyle. These three spellings, and an empty
    // value, leave it off.
    for (const char* flag : {"True", "1", ""}) {
        SharedPointer<CView> pad = build("TrackPad", padAttributes(flag));
        auto* pPad = dynamic_cast<CXYPadZk*>(pad.get());
        ASSERT_NE(pPad, nullptr);
        EXPECT_FALSE(pPad->m_bIsJoystickPad);
        EXPECT_EQ(pPad->getStyle() & kRoundRectStyle, 0) << flag;
    }
    EXPECT_EQ(m_pProbe->count(GUI_CUSTOMVIEW), 0);
    // Pad names are matched case-sensitively, so "trackpad" falls through to the effect as an
    // unknown name.
    EXPECT_EQ(build("trackpad", padAttributes()), nullptr);
    EXPECT_EQ(m_pProbe->count(GUI_CUSTOMVIEW), 1);
    // Without all of its attributes no pad is built.
    EXPECT_EQ(build("Joystick", attributes({{"size", "100, 100"}, {"origin", "0, 0"}})), nullptr);
}

TEST_F(FactoryTests, UnitsViewsShowTheUnitsOfTheEffectControlAtTheirTag)
{
    // The effect's units text is trimmed where it is.
    CUICtrl* pFeedback = m_pProbe->getUICtrlByListIndex(1);
    // The control at list index 1 is the one tag 1 ("Feedback") names. After the edit below is
    // built, its buffer itself reads "%", not only the view's copy.
    std::strcpy(pFeedback->cControlUnits, "%\n");

    SharedPointer<CView> label = build(
        "UnitsLabel", attributes({{"origin", "0, 0"}, {"size", "80, 20"}, {"title", "x"}, {"control-tag", "Delay"}}));
    auto* pLabel = dynamic_cast<CTextLabelZk*>(label.get());
    ASSERT_NE(pLabel, nullptr);
    EXPECT_EQ(pLabel->getUnitsString(), "mSec");
    EXPECT_EQ(pLabel->getTag(), 0);
    // No bitmap attribute is given, so the label has no background. The edit below names one and
    // gets a bitmap that only it references.
    EXPECT_EQ(pLabel->getBackground(), nullptr);

    SharedPointer<CView> edit = build("UnitsEdit",
                                      attributes({{"origin", "0, 0"},
                                                  {"size", "80, 20"},
                                                  {"title", "7"},
                                                  {"control-tag", "Feedback"},
                                                  {"bitmap", "field"}}));
    auto* pEdit = dynamic_cast<CTextEditZk*>(edit.get());
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->getUnitsString(), "%");
    EXPECT_STREQ(pFeedback->cControlUnits, "%");
    EXPECT_EQ(pEdit->getTag(), 1);
    ASSERT_NE(pEdit->getBackground(), nullptr);
    EXPECT_EQ(pEdit->getBackground()->getNbReference(), 1);

    // A tag that names no effect control builds nothing, and asks nobody.
    EXPECT_EQ(
        build("UnitsEdit", attributes({{"origin", "0, 0"}, {"size", "80, 20"}, {"title", ""}, {"control-tag", "Far"}})),
        nullptr);
    // The failed "Far" lookup returned null without sending any message, so the count is still
    // zero.
    EXPECT_EQ(m_pProbe->count(GUI_CUSTOMVIEW), 0);
    // With units views turned off the name goes to the effect.
    m_Proc->m_bEnableUnitsViews = false;
    EXPECT_EQ(build("UnitsLabel",
                    attributes({{"origin", "0, 0"}, {"size", "80, 20"}, {"title", ""}, {"control-tag", "Feedback"}})),
              nullptr);
    EXPECT_EQ(m_pProbe->count(GUI_CUSTOMVIEW), 1);
}

TEST_F(FactoryTests, MetersReadTheirKindAndFilmStripFromTheName)
{
    // The expected kind, film strip image height, zero-dB frame and image count, read back from
    // each built meter.
    struct Case {
        const char* name;
        const char* leds;
        bool bAnalog;
        bool bInverted;
        double dHeight;
        double dZero;
        double dImages;
    };
    // Any prefix before AnalogMeterView still gives an analog meter. The _H and _Z suffixes set
    // height and zero frame, and without them both are 0. An analog image count follows num-led
    // (80, 40). The LED cases expect 65, 52 and 80 even though num-led is 10.
    const Case cases[] = {
        {"AnalogMeterView_H65_Z52", "80", true, false, 65, 52, 80},
        {"InvertedAnalogMeterView_H65_Z52", "80", true, true, 65, 52, 80},
        {"MyAnalogMeterView_H65_Z52", "40", true, false, 65, 52, 40},
        {"AnalogMeterView", "80", true, false, 0, 0, 80},
        // No film strip from an image below one pixel or no images: the first image shows.
        {"AnalogMeterView_H0.5_Z3", "0", true, false, 0, 3, 1},
        {"MeterView", "10", false, false, 65, 52, 80},
        {"InvertedMeterView", "10", false, true, 65, 52, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<CView> view = build(c.name, meterAttributes("Delay", c.leds));
        auto* pMeter = dynamic_cast<CVuMeterZk*>(view.get());
        ASSERT_NE(pMeter, nullptr);
        EXPECT_EQ(pMeter->isAnalogVU(), c.bAnalog);
        EXPECT_EQ(pMeter->isInverted(), c.bInverted);
        EXPECT_EQ(pMeter->getHtOneImage(), c.dHeight);
        EXPECT_EQ(pMeter->getZero_dB_Frame(), c.dZero);
        EXPECT_EQ(pMeter->getImageCount(), c.dImages);
        EXPECT_EQ(pMeter->getOnBitmap()->getNbReference(), 1);
        EXPECT_EQ(pMeter->getOffBitmap()->getNbReference(), 1);
        // The ballistics are checked only after the meter has taken a value of 0.7 and drawn once
        // into a recording context.
        CRecordingDrawContext context;
        pMeter->setValue(0.7f);
        pMeter->draw(&context);
        // An LED meter takes the ballistics of the effect control named by its tag (the
        // analog one only from a control with a meter variable, which "Delay" has not).
        EXPECT_EQ(pMeter->getDetector().m_uDetectMode, c.bAnalog ? 0u : 2u);
        EXPECT_EQ(pMeter->getDetector().m_fAttackCoeff, c.bAnalog ? 0.0f : 0.0066577918f);
    }
    // None of the seven meter names messaged the effect. "MeterView2" is not a meter name, and the
    // set without off-bitmap is incomplete. Both return null, and together they leave two
    // messages.
    EXPECT_EQ(m_pProbe->count(GUI_CUSTOMVIEW), 0);
    EXPECT_EQ(build("MeterView2", meterAttributes()), nullptr);
    UIAttributes incomplete = meterAttributes();
    incomplete.removeAttribute("off-bitmap");
    EXPECT_EQ(build("MeterView", incomplete), nullptr);
    EXPECT_EQ(m_pProbe->count(GUI_CUSTOMVIEW), 2);

    // Of two controls with the tag's name, the later one sets the ballistics.
    CUICtrl* pFeedback = m_pProbe->getUICtrlByListIndex(1);
    // Renaming the Feedback control makes two controls named "Delay". Its zero attack and detector
    // mode 1 are what the meter must then show.
    std::strcpy(pFeedback->cControlName, "Delay");
    pFeedback->fMeterAttack_ms = 0.0f;
    pFeedback->uDetectorMode = 1;
    SharedPointer<CView> view = build("MeterView", meterAttributes());
    auto* pMeter = dynamic_cast<CVuMeterZk*>(view.get());
    ASSERT_NE(pMeter, nullptr);
    EXPECT_EQ(pMeter->getDetector().m_uDetectMode, 1u);
    EXPECT_EQ(pMeter->getDetector().m_fAttackCoeff, 0.0f);
}

TEST_F(FactoryTests, OtherNamesAskTheEffectWithARecordThatPointsAtNothingAfterwards)
{
    // The probe hands back this view, and the factory returns it unchanged. The SharedPointer in
    // build then owns it, so the test never releases pAnswer itself.
    auto* pAnswer = new CView(CRect(0, 0, 10, 10));
    m_pProbe->m_pAnswerTo3 = pAnswer;
    // Each attribute here is checked below for where it lands in the message record.
    SharedPointer<CView> view = build("MyDisplay",
                                      attributes({{"control-tag", "Delay"},
                                                  {"origin", "10, 20"},
                                                  {"size", "100, 30"},
                                                  {"background-offset", "3, 4"},
                                                  {"bitmap", "bg"},
                                                  {"handle-bitmap", "knob"},
                                                  {"off-bitmap", "led"},
                                                  {"orientation", "vertical"},
                                                  {"back-color", "blue"},
                                                  {"frame-width", "2.5"},
                                                  {"round-rect-radius", "7"},
                                                  {"height-of-one-image", "65"},
                                                  {"sub-pixmaps", "80"},
                                                  {"style-no-frame", "true"}}));
    EXPECT_EQ(view.get(), pAnswer);
    ASSERT_EQ(m_pProbe->count(GUI_CUSTOMVIEW), 1);
    const CViewMessage& m = m_pProbe->m_Messages.back();
    EXPECT_EQ(m.customViewName, "MyDisplay");
    // "Delay" gives tag 0. Right is 10 + 100 = 110 and bottom is 20 + 30 = 50, taken from origin
    // plus size.
    EXPECT_EQ(m.info.nControlTag, 0);
    EXPECT_EQ(m.info.nLeft, 10);
    EXPECT_EQ(m.info.nTop, 20);
    EXPECT_EQ(m.info.nBottom, 50);
    EXPECT_EQ(m.info.nRight, 110);
    EXPECT_EQ(m.info.nBackgroundOffsetX, 3);
    EXPECT_EQ(m.info.nBackgroundOffsetY, 4);
    // Bitmap names are passed on with ".png" appended.
    EXPECT_EQ(m.bitmapFileName, "bg.png");
    EXPECT_EQ(m.handleBitmapFileName, "knob.png");
    EXPECT_EQ(m.offBitmapFileName, ""); // a handle bitmap wins
    EXPECT_EQ(m.orientation, "vertical");
    ASSERT_TRUE(m.bHasBackColor);
    EXPECT_EQ(m.backColor, CColor(0, 0, 255, 255));
    // Colours that are not given arrive as null pointers. The given back colour sets bHasBackColor
    // and is carried by value as blue.
    EXPECT_EQ(m.info.frameColor, nullptr);
    EXPECT_EQ(m.info.fontColor, nullptr);
    // "2.5" arrives as the whole number 2.
    EXPECT_EQ(m.info.nFrameWidth, 2);
    EXPECT_EQ(m.info.nRoundRectRadius, 7);
    EXPECT_EQ(m.info.nHtOneImage, 65);
    EXPECT_EQ(m.info.nSubPixmaps, 80);
    EXPECT_TRUE(m.info.bNoFrame);
    // style-round-rect is absent, so bRoundRect stays false.
    EXPECT_FALSE(m.info.bRoundRect);
    EXPECT_EQ(m.info.editor, nullptr);
    EXPECT_EQ(m.info.window, nullptr);
    EXPECT_EQ(m.info.pModuleHandle, nullptr);
    EXPECT_STREQ(m.info.secondText, "");

    // The processor keeps the record: nothing in it may point at what the call held.
    const VSTGUI_VIEW_INFO& kept = m_Proc->m_GUIViewInfo;
    EXPECT_STREQ(kept.customViewName, "");
    EXPECT_STREQ(kept.bitmapFileName, "");
    EXPECT_STREQ(kept.handleBitmapFileName, "");
    EXPECT_STREQ(kept.offBitmapFileName, "");
    EXPECT_STREQ(kept.orientation, "");
    EXPECT_EQ(kept.backColor, nullptr);
    EXPECT_EQ(kept.listener, nullptr);
    // ...so a timer ping after it shows the effect nothing stale.
    m_Proc->receiveText("VSTGUITimerPing");
    EXPECT_EQ(m_pProbe->m_Messages.back().customViewName, "");

    // Without a control tag there is no tag, and no off bitmap unless one is named.
    m_pProbe->m_pAnswerTo3 = nullptr;
    EXPECT_EQ(build("Other", attributes({{"off-bitmap", "led"}})), nullptr);
    EXPECT_EQ(m_pProbe->m_Messages.back().info.nControlTag, -1);
    EXPECT_EQ(m_pProbe->m_Messages.back().info.listener, nullptr);
    EXPECT_EQ(m_pProbe->m_Messages.back().offBitmapFileName, "led.png");
    EXPECT_EQ(m_pProbe->m_Messages.back().info.nRight, 0);

    // An empty name asks nobody; without an effect nothing is built.
    EXPECT_EQ(build("", attributes({})), nullptr);
    // The two messages are those for "MyDisplay" and "Other", so the empty name added none.
    EXPECT_EQ(m_pProbe->count(GUI_CUSTOMVIEW), 2);
    CPlugIn* pEffect = m_Proc->m_pVEXOPlugIn;
    // The effect is put back after the check, so the rest of the test and the fixture see it
    // again.
    m_Proc->m_pVEXOPlugIn = nullptr;
    // A pad name, which the factory otherwise builds itself, still gives null without the effect.
    EXPECT_EQ(build("Joystick", padAttributes()), nullptr);
    m_Proc->m_pVEXOPlugIn = pEffect;
}

TEST_F(FactoryTests, PointsAreReadAsWholeNumbersBeforeAndAfterTheComma)
{
    // Cases of (text, result, x, y). A comma is required, and each side is read as a whole number:
    // "10.5" gives 10 and "x" gives 0. With no comma, or empty text, the call returns false and
    // the point is (0, 0).
    const std::tuple<const char*, bool, double, double> cases[] = {
        {"120, 40", true, 120, 40}, {"120,40", true, 120, 40}, {"10.5, 3", true, 10, 3},
        {"120 40", false, 0, 0},    {"-5, x", true, -5, 0},    {"", false, 0, 0}};
    for (const auto& c : cases) {
        CPoint p;
        EXPECT_EQ(Processor::parseSize(std::get<0>(c), p), std::get<1>(c)) << std::get<0>(c);
        EXPECT_EQ(p, CPoint(std::get<2>(c), std::get<3>(c))) << std::get<0>(c);
    }
}

// Every kind of custom view the factory builds, with their bitmaps, opened and closed many
// times: under the address sanitizer any bitmap, view or controller left behind is reported.
TEST_F(FactoryTests, EditorsFullOfCustomViewsOpenAndCloseWithoutLeaks)
{
    namespace fs = std::filesystem;
    // The process id in the name keeps concurrent test runs from sharing files.
    const fs::path dir = fs::temp_directory_path() / ("tarnwick-factory-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Writes the two 64 by 128 PNGs that the description's bitmaps name, each with a filled
    // rectangle.
    for (const char* name : {"knob.png", "switch_active.png"}) {
        CBitmapDrawContext image(64, 128);
        image.setFillColor(CColor(200, 120, 40, 255));
        image.drawRect(CRect(8, 8, 56, 120), kDrawFilled);
        ASSERT_TRUE(image.writePNG((dir / name).string()));
    }
    // Uses every custom view name the factory builds itself. The pads sit inside containers that
    // carry sub-controllers.
    std::ofstream(dir / "views.uidesc") << R"(<vstgui-ui-description version="1">
  <bitmaps><bitmap name="knob" path="knob.png"/><bitmap name="switch_active" path="switch_active.png"/></bitmaps>
  <control-tags><control-tag name="Delay" tag="0"/><control-tag name="B1" tag="32768"/></control-tags>
  <template name="Editor" class="CViewContainer" size="400, 300">
    <view class="CKickButton" custom-view-name="VexoKickButtonDU" origin="0, 0" size="84, 26" bitmap="switch_active"
          control-tag="B1" background-offset="0, 0"/>
    <view class="CTextEdit" custom-view-name="UnitsEdit" origin="0, 30" size="80, 20" title="" control-tag="Delay"
          bitmap="switch_active"/>
    <view class="CTextLabel" custom-view-name="UnitsLabel" origin="0, 60" size="80, 20" title="" control-tag="Delay"/>
    <view class="CVuMeter" custom-view-name="MeterView" origin="100, 0" size="20, 100" bitmap="knob"
          off-bitmap="switch_active" num-led="10" control-tag="Delay"/>
    <view class="CVuMeter" custom-view-name="InvertedAnalogMeterView_H64_Z50" origin="130, 0" size="64, 64"
          bitmap="knob" off-bitmap="knob" num-led="2" control-tag="Delay"/>
    <view class="CViewContainer" origin="200, 0" size="100, 100" sub-controller="Joystick_X0_Y1">
      <view class="CXYPad" custom-view-name="TrackPad" origin="0, 0" size="100, 100" back-color="~ BlackCColor"
            frame-color="~ WhiteCColor" font-color="~ RedCColor" frame-width="1" round-rect-radius="10"
            style-round-rect="true" style-no-frame="false"/>
    </view>
    <view class="CViewContainer" origin="200, 150" size="100, 100" sub-controller="VectorJoystick">
      <view class="CXYPad" custom-view-name="Joystick" origin="0, 0" size="100, 100" back-color="~ BlackCColor"
            frame-color="~ WhiteCColor" font-color="~ RedCColor" frame-width="1" round-rect-radius="10"
            style-round-rect="false" style-no-frame="false"/>
    </view>
  </template>
</vstgui-ui-description>)";
    // Points the editor at the temporary folder so that views.uidesc and the PNGs are found there.
    setResourceFolder(dir.string().c_str());
    // The thousand open/close cycles make any per-open leak add up to something the sanitizer
    // reports.
    for (int i = 0; i < 1000; ++i) {
        auto* pEditor = new VST3EditorZk(m_Proc, "Editor", "views.uidesc");
        ASSERT_EQ(pEditor->attached(nullptr, kPlatformTypeOffscreen), kResultTrue);
        // On the first pass only, checks that the custom classes were built in place of the stock
        // ones. Then it draws the whole 400 by 300 frame once offscreen.
        if (i == 0) {
            ASSERT_NE(findView<CKickButtonZk>(pEditor->getFrame(), 32768), nullptr);
            ASSERT_NE(findView<CXYPadZk>(pEditor->getFrame(), -2), nullptr);
            ASSERT_NE(findView<CVuMeterZk>(pEditor->getFrame(), -2), nullptr);
            ASSERT_NE(findView<CTextLabelZk>(pEditor->getFrame(), 0), nullptr);
            CBitmapDrawContext context(400, 300);
            pEditor->getFrame()->drawRect(&context, CRect(0, 0, 400, 300));
        }
        // removed() detaches the frame before release() drops the test's reference to the editor.
        pEditor->removed();
        pEditor->release();
    }
    // Removes the PNGs and the description once all cycles are done.
    fs::remove_all(dir);
}
