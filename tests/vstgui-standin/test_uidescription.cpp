// Reading UI descriptions and building view trees from them.
#include "testutil.h"
#include "vstgui/vstgui_uidescription.h"
#include <gtest/gtest.h>

using namespace VSTGUI;

namespace {

// Valid entries are mixed with ones the loader must skip or refuse. These include a listed bitmap
// whose file is absent, a colour with five hex digits, a tag beyond 32 bits, an unknown attribute,
// an unknown class with a child, an unlisted bitmap name and a meter with zero LEDs.
const char* kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<vstgui-ui-description version="1">
  <bitmaps>
    <bitmap name="strip" path="strip.png"/>
    <bitmap name="absent" path="no-such-file.png"/>
  </bitmaps>
  <colors>
    <color name="panel" rgba="#102030ff"/>
    <color name="half" rgba="#ff000080"/>
    <color name="broken" rgba="#12345"/>
  </colors>
  <control-tags>
    <control-tag name="Gain" tag="3"/>
    <control-tag name="Preset" tag="1886548852"/>
    <control-tag name="TooBig" tag="99999999999"/>
  </control-tags>
  <template name="Editor" class="CViewContainer" size="300, 200" background-color="panel">
    <view class="CAnimKnob" origin="10, 20" size="40, 30" control-tag="Gain" bitmap="strip"
          height-of-one-image="30" sub-pixmaps="4" no-such-attribute="x"/>
    <view class="CTextLabel" origin="0, 100" size="80, 20" title="Hello" font-color="#00ff00"
          bitmap="nowhere"/>
    <view class="CNoSuchClass" origin="0, 0" size="10, 10">
      <view class="CTextLabel" title="lost with its parent"/>
    </view>
    <view class="CViewContainer" origin="100, 100" size="100, 100" sub-controller="Pad">
      <view class="CXYPad" origin="0, 0" size="100, 100" custom-view-name="MyPad"/>
      <view class="COnOffButton" origin="0, 0" size="20, 20" control-tag="Gain"/>
    </view>
    <view class="CVuMeter" origin="200, 0" size="10, 100" num-led="0" off-bitmap="strip"/>
  </template>
</vstgui-ui-description>)";

// A controller that makes custom views and sub-controllers and records what it sees.
struct Controller : IController {
    void valueChanged(CControl*) override {}
    // Returns a view only for nodes whose custom-view-name is MyPad; the test expects the other
    // nodes to be built by the description as usual.
    CView* createView(const UIAttributes& attributes, const IUIDescription*) override
    {
        auto* name = attributes.getAttributeValue(IUIDescription::kCustomViewName);
        if (name && *name == "MyPad") {
            // Made 5 x 5 on purpose, because the test expects the node's own size to replace it.
            createdPad = new CXYPad(CRect(0, 0, 5, 5));
            return createdPad;
        }
        return nullptr;
    }
    // Records the class attribute of every view it is shown. The test reads this list to check the
    // build order, which puts children before their parent.
    CView* verifyView(CView* view, const UIAttributes& attributes, const IUIDescription*) override
    {
        verified.push_back(*attributes.getAttributeValue("class"));
        return view;
    }
    IController* createSubController(UTF8StringPtr name, const IUIDescription*) override;

    // The pad returned by createView, kept so the test can find it in the built tree.
    CXYPad* createdPad{nullptr};
    std::vector<std::string> verified;
    // Counts live SubController objects; their constructor raises it and their destructor lowers
    // it.
    int subControllersAlive{0};
};

// Records each verified class and then hands the call on to DelegationController, which the test
// expects to forward it to the parent Controller.
struct SubController : DelegationController {
    SubController(Controller* parent) : DelegationController(parent), parent(parent) { ++parent->subControllersAlive; }
    ~SubController() override { --parent->subControllersAlive; }
    CView* verifyView(CView* view, const UIAttributes& a, const IUIDescription* d) override
    {
        seen.push_back(*a.getAttributeValue("class"));
        return DelegationController::verifyView(view, a, d);
    }
    // Not owned. The Controller must outlive every SubController, because the destructor writes to
    // it.
    Controller* parent;
    std::vector<std::string> seen;
};

IController* Controller::createSubController(UTF8StringPtr name, const IUIDescription*)
{
    // Only the name "Pad" gets a sub-controller; every other name gets nullptr.
    return std::string(name) == "Pad" ? new SubController(this) : nullptr;
}

struct UIDescriptionTest : ::testing::Test {
    UIDescriptionTest()
    {
        // The bands are 40 x 30, so the four-image strip loads as 40 x 120.
        TestUtil::writeBandsPng(dir.file("strip.png"), 40, 30, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
        setResourceFolder(dir.path.c_str());
        desc = new UIDescription(CResourceDescription("fixture.uidesc"));
        // getError supplies the message printed when parsing fails.
        EXPECT_TRUE(desc->parse(kFixture, strlen(kFixture))) << desc->getError();
    }
    ~UIDescriptionTest() override
    {
        // The description is released before the resource folder is cleared.
        desc->forget();
        setResourceFolder("");
    }
    TestUtil::TempDir dir;
    UIDescription* desc;
};

TEST_F(UIDescriptionTest, ResourcesTagsAndColours)
{
    EXPECT_EQ(desc->getTagForName("Gain"), 3);
    // 1886548852 still fits in a signed 32-bit tag, so it is kept as is.
    EXPECT_EQ(desc->getTagForName("Preset"), 1886548852);
    EXPECT_EQ(desc->getTagForName("TooBig"), -1); // out of range: not taken
    EXPECT_EQ(desc->getTagForName("Unknown"), -1);

    // c starts with a marker value, so a failed lookup can be seen to leave it untouched.
    CColor c(1, 2, 3, 4);
    EXPECT_TRUE(desc->getColor("panel", c));
    EXPECT_EQ(c, CColor(0x10, 0x20, 0x30, 0xFF));
    EXPECT_TRUE(desc->getColor("half", c));
    EXPECT_EQ(c, CColor(255, 0, 0, 0x80));
    // A literal colour in #rrggbb form is read directly and gets alpha 255.
    EXPECT_TRUE(desc->getColor("#0a0B0c", c));
    EXPECT_EQ(c, CColor(10, 11, 12, 255));
    c = CColor(1, 2, 3, 4);
    // Each input must fail and leave the colour unchanged. The inputs are a named colour with a
    // malformed value, an unknown name, five hex digits, non-hex digits and seven hex digits.
    for (const char* bad : {"broken", "nothing", "#12345", "#gg0000", "#1234567"}) {
        EXPECT_FALSE(desc->getColor(bad, c)) << bad;
        EXPECT_EQ(c, CColor(1, 2, 3, 4)) << bad;
    }

    CBitmap* strip = desc->getBitmap("strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getWidth(), 40);
    EXPECT_EQ(strip->getHeight(), 120);
    // lookupBitmapName maps a bitmap back to the name it was listed under.
    EXPECT_STREQ(desc->lookupBitmapName(strip), "strip");
    CBitmap* absent = desc->getBitmap("absent"); // listed, file missing: an empty bitmap
    ASSERT_NE(absent, nullptr);
    EXPECT_EQ(absent->getWidth(), 0);
    // A name missing from <bitmaps> gives no bitmap at all, unlike a listed name whose file is
    // absent.
    EXPECT_EQ(desc->getBitmap("unlisted"), nullptr);
}

TEST_F(UIDescriptionTest, BuildsTheTemplateInOrderWithSubControllersAndCustomViews)
{
    Controller controller;
    CView* root = desc->createView("Editor", &controller);
    ASSERT_NE(root, nullptr);
    auto* container = dynamic_cast<CViewContainer*>(root);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(root->getViewSize(), CRect(0, 0, 300, 200));
    EXPECT_EQ(container->getBackgroundColor(), CColor(0x10, 0x20, 0x30, 0xFF));
    // The unknown class is skipped with its children.
    ASSERT_EQ(container->getNbViews(), 4u);

    // Views come in document order: knob, label, pad container, meter.
    auto* knob = dynamic_cast<CAnimKnob*>(container->getView(0));
    ASSERT_NE(knob, nullptr);
    // Origin 10, 20 plus size 40, 30 gives (10, 20, 50, 50), and the unknown attribute does not
    // stop the build.
    EXPECT_EQ(knob->getViewSize(), CRect(10, 20, 50, 50));
    EXPECT_EQ(knob->getTag(), 3);
    // Controls take the controller passed to createView as their listener.
    EXPECT_EQ(knob->getListener(), &controller);
    EXPECT_EQ(knob->getHeightOfOneImage(), 30);
    EXPECT_EQ(knob->getNumSubPixmaps(), 4);
    EXPECT_EQ(knob->getBackground(), desc->getBitmap("strip"));

    auto* label = dynamic_cast<CTextLabel*>(container->getView(1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "Hello");
    EXPECT_EQ(label->getFontColor(), CColor(0, 255, 0, 255));
    EXPECT_EQ(label->getBackground(), nullptr); // a bitmap name not in <bitmaps>

    // The custom view came from the controller and got the node's attributes.
    auto* padContainer = dynamic_cast<CViewContainer*>(container->getView(2));
    ASSERT_NE(padContainer, nullptr);
    EXPECT_EQ(padContainer->getView(0), controller.createdPad);
    // Although it was created 5 x 5, the pad ends up at the node's 100 x 100.
    EXPECT_EQ(controller.createdPad->getViewSize(), CRect(0, 0, 100, 100));
    // Controls under the sub-controller take their listener from its parent.
    auto* button = dynamic_cast<COnOffButton*>(padContainer->getView(1));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getListener(), &controller);

    // The container that named a sub-controller carries that controller.
    auto* sub = dynamic_cast<SubController*>(padContainer->getAttachedController());
    ASSERT_NE(sub, nullptr);
    // The sub-controller verified its node and its children, which it passed to the parent.
    EXPECT_EQ(sub->seen, (std::vector<std::string>{"CXYPad", "COnOffButton", "CViewContainer"}));
    // The parent sees every view in post-order, including those passed on by the sub-controller.
    // CNoSuchClass and its child never reach it.
    EXPECT_EQ(controller.verified,
              (std::vector<std::string>{"CAnimKnob", "CTextLabel", "CXYPad", "COnOffButton", "CViewContainer",
                                        "CVuMeter", "CViewContainer"}));

    auto* meter = dynamic_cast<CVuMeter*>(container->getView(3));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getNbLed(), 1); // 0 LEDs are not taken
    EXPECT_EQ(meter->getOffBitmap(), desc->getBitmap("strip"));

    // The one sub-controller stays alive as long as its view tree exists.
    EXPECT_EQ(controller.subControllersAlive, 1);
    root->forget(); // the sub-controller goes with its view
    EXPECT_EQ(controller.subControllersAlive, 0);
}

TEST_F(UIDescriptionTest, UnknownTemplateGivesNoView)
{
    Controller controller;
    // Both an unknown name and a null name yield no view.
    EXPECT_EQ(desc->createView("Nope", &controller), nullptr);
    EXPECT_EQ(desc->createView(nullptr, &controller), nullptr);
}

TEST(UIDescriptionInput, MalformedOrForeignInputIsRefused)
{
    // Each input is incomplete or foreign: an empty string, an unclosed root, an unclosed
    // template, another root element, plain text, and a second top-level element after the root.
    const char* inputs[] = {
        "",
        "<vstgui-ui-description>",
        "<vstgui-ui-description><template name='E' class='CView'></vstgui-ui-description>",
        "<other-root><template name='E' class='CView'/></other-root>",
        "not xml at all",
        "<vstgui-ui-description></vstgui-ui-description><second/>",
    };
    for (const char* input : inputs) {
        auto* desc = new UIDescription(CResourceDescription("x.uidesc"));
        EXPECT_FALSE(desc->parse(input, strlen(input))) << input;
        EXPECT_FALSE(desc->isParsed());
        // After a failed parse, building any template gives nothing.
        EXPECT_EQ(desc->createView("E", nullptr), nullptr);
        desc->forget();
    }
    // Nesting beyond the limit is refused rather than recursed into.
    std::string deep = "<vstgui-ui-description><template name='E' class='CViewContainer'>";
    for (int i = 0; i < 200; ++i)
        deep += "<view class='CViewContainer'>";
    for (int i = 0; i < 200; ++i)
        deep += "</view>";
    deep += "</template></vstgui-ui-description>";
    auto* desc = new UIDescription(CResourceDescription("x.uidesc"));
    // Two hundred nested containers inside the template exceed the nesting limit, so the whole
    // parse fails.
    EXPECT_FALSE(desc->parse(deep.data(), deep.size()));
    desc->forget();
    // A missing file.
    desc = new UIDescription(CResourceDescription("/nonexistent/x.uidesc"));
    // parse without a buffer reads the named file, and this file does not exist.
    EXPECT_FALSE(desc->parse());
    desc->forget();
}

TEST(UIDescriptionInput, ValuesThatDoNotParseLeaveDefaults)
{
    // Every attribute of interest here is unparsable, negative or unknown, yet the views must
    // still be created with their defaults.
    const char* xml = R"(<vstgui-ui-description><template name="E" class="CViewContainer" size="50, 50">
	  <view class="CKnob" origin="a, b" size="-5, 7" min-value="x" opacity="nan"/>
	  <view class="CSlider" origin="0, 0" size="100, 20" mode="free click" handle-bitmap="none"/>
	</template></vstgui-ui-description>)";
    auto* desc = new UIDescription(CResourceDescription("x.uidesc"));
    ASSERT_TRUE(desc->parse(xml, strlen(xml)));
    // A null controller still yields the tree.
    CView* root = desc->createView("E", nullptr);
    ASSERT_NE(root, nullptr);
    auto* container = static_cast<CViewContainer*>(root);
    ASSERT_EQ(container->getNbViews(), 2u);
    auto* knob = dynamic_cast<CKnob*>(container->getView(0));
    ASSERT_NE(knob, nullptr);
    // The unparsable origin and the negative size leave the default empty rectangle.
    EXPECT_EQ(knob->getViewSize(), CRect());
    EXPECT_EQ(knob->getMin(), 0.f);
    // The value "x" leaves the minimum at 0, and "nan" leaves full opacity.
    EXPECT_EQ(knob->getAlphaValue(), 1.f);
    auto* slider = dynamic_cast<CSlider*>(container->getView(1));
    ASSERT_NE(slider, nullptr);
    // The slider must come out horizontal and in free-click mode even though its handle bitmap
    // name is unlisted.
    EXPECT_EQ(slider->getStyle() & kHorizontal, kHorizontal);
    EXPECT_EQ(slider->getMode(), CSlider::kFreeClickMode);
    root->forget();
    desc->forget();
}

} // namespace
