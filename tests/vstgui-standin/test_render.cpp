// Rendering view trees with cairo (pixels, PNG) and what the controls draw (recorded).
#include "testutil.h"
#include <gtest/gtest.h>

using namespace VSTGUI;

namespace {

struct RenderTest : ::testing::Test {
    RenderTest()
    {
        TestUtil::writeBandsPng(dir.file("strip.png"), 20, 10, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
        setResourceFolder(dir.path.c_str());
    }
    // The member dir is destroyed only after this body runs, so the resource folder setting is
    // cleared before its directory goes away.
    ~RenderTest() override { setResourceFolder(""); }
    TestUtil::TempDir dir;
};

TEST_F(RenderTest, ViewTreeRendersToPixelsAndPNG)
{
    auto* frame = new CFrame(CRect(0, 0, 80, 40), nullptr);
    auto* panel = new CViewContainer(CRect(0, 0, 80, 40));
    panel->setBackgroundColor(CColor(0x10, 0x20, 0x30));
    frame->addView(panel);
    auto* strip = new CBitmap(CResourceDescription("strip.png"));
    // The arguments after the listener are tag 0, four sub-pixmaps and 10 pixels per image.
    auto* knob = new CAnimKnob(CRect(5, 5, 25, 15), nullptr, 0, 4, 10, strip);
    // The knob must hold its own reference to the strip, since the strip is still drawn after this
    // release.
    strip->forget();
    panel->addView(knob);
    auto* display = new CParamDisplay(CRect(40, 20, 60, 30));
    display->setBackColor(CColor(200, 100, 0));
    display->setStyle(kNoFrame | kNoTextStyle);
    panel->addView(display);

    CBitmapDrawContext ctx(80, 40);
    // Two thirds of the range 0..1 over images 0..3 gives index 2, the blue band at y 20..30.
    // Frame pixel (10, 10) falls inside the knob at (5, 5)..(25, 15), so it must be blue.
    knob->setValue(2.f / 3.f); // the third of four images
    frame->drawDirty(&ctx);
    // Point (1, 1) lies outside both controls, so it shows the panel's back colour.
    EXPECT_EQ(ctx.getPixel(1, 1), CColor(0x10, 0x20, 0x30));
    EXPECT_EQ(ctx.getPixel(10, 10), CColor(0, 0, 255));
    // With its frame and text turned off, the display draws only its back colour.
    EXPECT_EQ(ctx.getPixel(50, 25), CColor(200, 100, 0));

    // Only the knob is redrawn for its change, and its pixels follow the value.
    knob->setValue(1.f / 3.f);
    knob->invalid();
    // The panel sits at the frame origin, so the knob's own rectangle is also its dirty rectangle
    // in frame coordinates. The untouched display is left out of it.
    EXPECT_EQ(frame->getDirtyRegion(), CRect(5, 5, 25, 15));
    frame->drawDirty(&ctx);
    // A value of 1/3 gives index 1, the green band.
    EXPECT_EQ(ctx.getPixel(10, 10), CColor(0, 255, 0));

    ASSERT_TRUE(ctx.writePNG(dir.file("out.png")));
    // The file out.png was written into the resource folder, so it loads back by its bare name at
    // the full 80 x 40 frame size.
    auto* reread = new CBitmap(CResourceDescription("out.png"));
    EXPECT_EQ(reread->getWidth(), 80);
    EXPECT_EQ(reread->getHeight(), 40);
    reread->forget();
    frame->close();
}

TEST_F(RenderTest, FilmStripWithoutWholeImagesShowsTheFirst)
{
    auto* strip = new CBitmap(CResourceDescription("strip.png"));
    struct Case {
        int subPixmaps;
        CCoord height;
    } cases[] = {{0, 10}, {4, 0.5}, {4, 0}, {-3, 10}};
    for (auto& c : cases) {
        CAnimKnob knob(CRect(0, 0, 20, 10), nullptr, 0, c.subPixmaps, c.height, strip);
        // Value 1 would pick the last image of a valid strip; here the expected offset of (0, 0)
        // is the first image.
        knob.setValue(1.f);
        CRecordingDrawContext ctx;
        knob.draw(&ctx);
        // A single recorded primitive means the strip is still drawn once rather than skipped.
        ASSERT_EQ(ctx.getPrimitives().size(), 1u);
        EXPECT_EQ(ctx.getPrimitives()[0].offset, CPoint(0, 0)) << c.subPixmaps << " " << c.height;
    }
    // Each stack knob is destroyed at the end of its loop pass, so the strip is released last.
    strip->forget();
}

TEST_F(RenderTest, FilmStripImageFollowsTheNormalisedValue)
{
    auto* strip = new CBitmap(CResourceDescription("strip.png"));
    CAnimKnob knob(CRect(0, 0, 20, 10), nullptr, 0, 4, 10, strip);
    strip->forget();
    knob.setMin(-100.f);
    knob.setMax(100.f);
    struct {
        float value;
        CCoord offset;
    } cases[] = {{-100.f, 0}, {-1.f, 10}, {34.f, 20}, {100.f, 30}};
    for (auto& c : cases) {
        knob.setValue(c.value);
        CRecordingDrawContext ctx;
        knob.draw(&ctx);
        ASSERT_EQ(ctx.getPrimitives().size(), 1u);
        EXPECT_EQ(ctx.getPrimitives()[0].offset.y, c.offset) << c.value;
    }
}

TEST_F(RenderTest, MissingBitmapIsEmptyAndDrawsNothing)
{
    // No file by this name is written, so the bitmap stays 0 x 0 and drawing it records nothing.
    auto* missing = new CBitmap(CResourceDescription("nope.png"));
    EXPECT_EQ(missing->getWidth(), 0);
    EXPECT_EQ(missing->getHeight(), 0);
    CRecordingDrawContext ctx;
    missing->draw(&ctx, CRect(0, 0, 10, 10));
    EXPECT_TRUE(ctx.getPrimitives().empty());
    missing->forget();
}

TEST(RecordedDrawing, XYPadDrawsItsBackAndAPuckOfTheRadius)
{
    CXYPad pad(CRect(10, 10, 110, 60));
    pad.setRoundRectRadius(10);
    pad.setBackColor(CColor(1, 2, 3));
    pad.setFontColor(CColor(9, 8, 7));
    // calculateValue packs x 0.5 and y 0 into the pad's single float value.
    pad.setValue(CXYPad::calculateValue(0.5f, 0.f));
    CRecordingDrawContext ctx;
    pad.draw(&ctx);
    const auto& p = ctx.getPrimitives();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].kind, CDrawContext::Primitive::kRect);
    EXPECT_EQ(p[0].fillColor, CColor(1, 2, 3));
    // Inner area 90 x 40 from (15, 15); x 0.5 puts the centre at 15 + 45, y 0 at 15.
    EXPECT_EQ(p[1].kind, CDrawContext::Primitive::kEllipse);
    // The puck is as wide as the radius: the centre (60, 15), plus and minus 5 on each axis.
    EXPECT_EQ(p[1].rect, CRect(55, 10, 65, 20));
    EXPECT_EQ(p[1].fillColor, CColor(9, 8, 7));
    EXPECT_EQ(p[1].style, kDrawFilled);
}

TEST(RecordedDrawing, ParamDisplayFramesUnlessNoFrameAndRoundsWhenAsked)
{
    CParamDisplay d(CRect(0, 0, 20, 10));
    // These are the expected defaults of a freshly made display.
    EXPECT_EQ(d.getTag(), -1);
    EXPECT_EQ(d.getRoundRectRadius(), 6);
    EXPECT_EQ(d.getFrameWidth(), 1);
    EXPECT_EQ(d.getFontColor(), kWhiteCColor);
    // kNoTextStyle alone keeps the frame, so the first draw fills and strokes a plain rectangle.
    d.setStyle(kNoTextStyle);
    CRecordingDrawContext ctx;
    d.draw(&ctx);
    // Both draws record into one context and neither adds text, so exactly two primitives follow.
    // The second is filled only and takes the default radius of 6.
    d.setStyle(kNoTextStyle | kNoFrame | kRoundRectStyle);
    d.draw(&ctx);
    const auto& p = ctx.getPrimitives();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].kind, CDrawContext::Primitive::kRect);
    EXPECT_EQ(p[0].style, kDrawFilledAndStroked);
    EXPECT_EQ(p[1].kind, CDrawContext::Primitive::kRoundRect);
    EXPECT_EQ(p[1].style, kDrawFilled);
    EXPECT_EQ(p[1].radius, 6);
}

TEST(RecordedDrawing, NestedContainersOffsetAndClipTheirChildren)
{
    auto* frame = new CFrame(CRect(0, 0, 100, 100), nullptr);
    auto* outer = new CViewContainer(CRect(10, 10, 90, 90));
    // Both containers are made transparent, and the test expects the display's fill to be the last
    // primitive recorded.
    outer->setTransparency(true);
    auto* inner = new CViewContainer(CRect(20, 20, 40, 40));
    inner->setTransparency(true);
    auto* d = new CParamDisplay(CRect(5, 5, 50, 50)); // wider than its container
    d->setStyle(kNoTextStyle | kNoFrame);
    frame->addView(outer);
    outer->addView(inner);
    inner->addView(d);
    // The display's absolute origin is 10 + 20 + 5 = 35, and the inner container spans 30..50 in
    // frame coordinates. So the clip ends at (50, 50) even though the display reaches 80.
    CRecordingDrawContext ctx(CRect(0, 0, 100, 100));
    frame->drawDirty(&ctx);
    const auto& p = ctx.getPrimitives();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back().rect, CRect(35, 35, 80, 80)); // offset by 10 + 20
    EXPECT_EQ(p.back().clip, CRect(35, 35, 50, 50)); // clipped to the inner container
    frame->close();
}

} // namespace
