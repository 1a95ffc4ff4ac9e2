// Mouse, key and wheel dispatch through the frame, and redrawing through its dirty region.
#include "testutil.h"
#include <gtest/gtest.h>

using namespace VSTGUI;

namespace {

// A view that logs the events it gets (with the point in its parent's coordinates) and answers
// them as told.
struct Probe : CView {
    // name is the probe's own copy. log is a reference shared by every probe, so one string shows
    // the order of events across views.
    Probe(const CRect& r, std::string name, std::string& log) : CView(r), name(std::move(name)), log(log) {}
    // The destructor logs "gone", which shows when the frame actually destroys a removed view.
    ~Probe() noexcept override { log += name + ":gone "; }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState&) override
    {
        log += name + ":down(" + pt(where) + ") ";
        return downResult;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState&) override
    {
        log += name + ":move(" + pt(where) + ") ";
        return moveResult;
    }
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState&) override
    {
        log += name + ":up(" + pt(where) + ") ";
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseCancel() override
    {
        log += name + ":cancel ";
        return kMouseEventHandled;
    }
    bool onWheel(const CPoint& where, const float& d, const CButtonState&) override
    {
        log += name + ":wheel(" + pt(where) + "," + std::to_string(static_cast<int>(d)) + ") ";
        return wheelResult;
    }
    int32_t onKeyDown(VstKeyCode& k) override
    {
        log += name + ":key(" + std::to_string(k.character) + ") ";
        return 1;
    }
    void draw(CDrawContext*) override
    {
        ++draws;
        // Drawing marks the probe clean, so a later drawDirty draws it again only after something
        // invalidates it.
        setDirty(false);
    }
    static std::string pt(const CPoint& p)
    {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    std::string name;
    std::string& log;
    CMouseEventResult downResult{kMouseEventHandled};
    CMouseEventResult moveResult{kMouseEventHandled};
    bool wheelResult{true};
    int draws{0};
};

// under is added to the frame first and inner after it, so inner lies on top; inside inner, b is
// added after a and lies above it. Frame point (75,75) is inner (25,25), which falls inside a
// (10..40) and b (20..60).
struct FrameTest : ::testing::Test {
    FrameTest()
    {
        frame = new CFrame(CRect(0, 0, 200, 200), &editor);
        // An inner container at (50, 50) holding "a" (its own 10..40) and, above "a", "b".
        inner = new CViewContainer(CRect(50, 50, 150, 150));
        a = new Probe(CRect(10, 10, 40, 40), "a", log);
        b = new Probe(CRect(20, 20, 60, 60), "b", log);
        under = new Probe(CRect(0, 0, 200, 200), "under", log);
        frame->addView(under);
        frame->addView(inner);
        inner->addView(a);
        inner->addView(b);
    }
    ~FrameTest() override { frame->close(); }

    CMouseEventResult down(int x, int y, int32_t buttons = kLButton)
    {
        CPoint p(x, y);
        return frame->onMouseDown(p, CButtonState(buttons));
    }
    CMouseEventResult move(int x, int y, int32_t buttons = kLButton)
    {
        CPoint p(x, y);
        return frame->onMouseMoved(p, CButtonState(buttons));
    }
    CMouseEventResult up(int x, int y, int32_t buttons = kLButton)
    {
        CPoint p(x, y);
        return frame->onMouseUp(p, CButtonState(buttons));
    }

    TestUtil::RecordingEditor editor;
    std::string log;
    CFrame* frame;
    CViewContainer* inner;
    Probe* a;
    Probe* b;
    Probe* under;
};

TEST_F(FrameTest, PressGoesToTheTopmostDeepestViewAndMovesAndReleaseFollowIt)
{
    // Once b takes the press it gets the move and the release even far outside it, in inner's
    // coordinates: 190 − 50 = 140 and 5 − 50 = −45.
    EXPECT_EQ(down(75, 75), kMouseEventHandled); // inner (25, 25): inside a and b, b on top
    move(190, 5);
    up(190, 5);
    // With no button held, the move goes to whatever view is under the point, which here is b
    // again.
    move(75, 75, 0); // no button: to the view under the mouse
    EXPECT_EQ(log, "b:down(25,25) b:move(140,-45) b:up(140,-45) b:move(25,25) ");
}

TEST_F(FrameTest, ViewThatDoesNotHandleThePressLetsTheOneBelowTry)
{
    b->downResult = kMouseEventNotHandled;
    down(75, 75);
    up(75, 75);
    // b refuses the press, so a, the next view under the point, gets it along with the release.
    EXPECT_EQ(log, "b:down(25,25) a:down(25,25) a:up(25,25) ");
    log.clear();
    a->downResult = kMouseEventNotImplemented;
    down(75, 75);
    up(75, 75);
    // When a also answers not implemented, the press falls through to under, which gets frame
    // coordinates because its parent is the frame.
    EXPECT_EQ(log, "b:down(25,25) a:down(25,25) under:down(75,75) under:up(75,75) ");
}

TEST_F(FrameTest, ResultThreeEndsTrackingAtOnce)
{
    b->downResult = kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    EXPECT_EQ(down(75, 75), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    // This result ends tracking at once, so the later move and release reach no view.
    EXPECT_FALSE(frame->isTracking());
    move(80, 80);
    up(80, 80);
    EXPECT_EQ(log, "b:down(25,25) ");
}

TEST_F(FrameTest, ResultFourEndsTrackingAfterThatMove)
{
    b->moveResult = kMouseMoveEventHandledButDontNeedMoreEvents;
    down(75, 75);
    EXPECT_EQ(move(80, 80), kMouseMoveEventHandledButDontNeedMoreEvents);
    move(90, 90);
    up(90, 90);
    // The second move and the release are dropped after b asked for no more events.
    EXPECT_EQ(log, "b:down(25,25) b:move(30,30) ");
}

TEST_F(FrameTest, RemovingTheTrackedViewCancelsItsGestureAndDropsIt)
{
    down(75, 75);
    inner->removeView(b);
    move(80, 80);
    up(80, 80);
    // Removing the tracked view sends it a cancel, then destroys it. The later move and release
    // reach no one.
    EXPECT_EQ(log, "b:down(25,25) b:cancel b:gone ");
}

TEST_F(FrameTest, MouseDisabledAndInvisibleViewsAreSkipped)
{
    b->setMouseEnabled(false);
    down(75, 75);
    up(75, 75);
    b->setMouseEnabled(true);
    b->setVisible(false);
    down(75, 75);
    up(75, 75);
    // Both a mouse-disabled b and an invisible b are passed over, so a takes both presses.
    EXPECT_EQ(log, "a:down(25,25) a:up(25,25) a:down(25,25) a:up(25,25) ");
}

TEST_F(FrameTest, WheelGoesToTheViewUnderThePointerThatTakesIt)
{
    b->wheelResult = false;
    CPoint p(75, 75);
    EXPECT_TRUE(frame->onWheel(p, -1.f, CButtonState()));
    // b declines the wheel, so a, the next view under the point, is tried; the frame returns true
    // because a took it.
    EXPECT_EQ(log, "b:wheel(25,25,-1) a:wheel(25,25,-1) ");
}

TEST_F(FrameTest, KeysGoToTheFocusView)
{
    VstKeyCode k;
    k.character = 'x';
    // With no focus view the frame takes no key and answers -1.
    EXPECT_EQ(frame->onKeyDown(k), -1);
    frame->setFocusView(a);
    EXPECT_EQ(frame->onKeyDown(k), 1);
    EXPECT_EQ(log, "a:key(120) ");
    inner->removeView(a); // the focus goes with the view
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

TEST_F(FrameTest, EachViewDrawsAtMostOncePerPaintAndOnlyWhereDirty)
{
    CRecordingDrawContext ctx(CRect(0, 0, 200, 200));
    frame->drawDirty(&ctx); // the initial full paint
    // The first drawDirty paints everything, so the counters are reset to measure only the later
    // paints.
    a->draws = b->draws = under->draws = 0;

    a->invalid();
    b->invalid();
    a->invalid();
    // a spans 60..90 and b spans 70..110 in frame coordinates, so the region is their union.
    // Invalidating a twice adds nothing.
    EXPECT_EQ(frame->getDirtyRegion(), CRect(60, 60, 110, 110)); // both, in frame coordinates
    frame->drawDirty(&ctx);
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(b->draws, 1);
    // under lies beneath the whole dirty region, so it is drawn once as well.
    EXPECT_EQ(under->draws, 1);
    EXPECT_FALSE(frame->hasDirtyRegion());
    frame->drawDirty(&ctx);
    EXPECT_EQ(a->draws, 1);

    // Outside a view's rectangle it is not drawn.
    frame->invalidRect(CRect(150, 150, 160, 160));
    frame->drawDirty(&ctx);
    EXPECT_EQ(a->draws, 1);
    // The rectangle 150..160 misses a but lies inside under, so only under draws again.
    EXPECT_EQ(under->draws, 2);
}

TEST_F(FrameTest, SetSizeAsksTheEditorFirst)
{
    editor.allowResize = false;
    // The editor refuses the resize, so the frame keeps its width of 200. The request is still
    // recorded.
    EXPECT_FALSE(frame->setSize(300, 100));
    EXPECT_EQ(frame->getWidth(), 200);
    editor.allowResize = true;
    EXPECT_TRUE(frame->setSize(300, 100));
    EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 300, 100));
    ASSERT_EQ(editor.sizeRequests.size(), 2u);
}

TEST(FrameKnobMode, EditorsModeWithMinusOneMeaningCircular)
{
    TestUtil::RecordingEditor editor;
    auto* frame = new CFrame(CRect(0, 0, 10, 10), &editor);
    // With the editor's initial mode the frame reports circular. Once the editor reports linear,
    // the frame passes that through.
    EXPECT_EQ(frame->getKnobMode(), kCircularMode);
    editor.knobMode = kLinearMode;
    EXPECT_EQ(frame->getKnobMode(), kLinearMode);
    frame->close();
}

TEST(FrameKnobMode, LinearDragOfTwoHundredPixelsCoversTheRange)
{
    TestUtil::RecordingEditor editor;
    editor.knobMode = kLinearMode;
    auto* frame = new CFrame(CRect(0, 0, 400, 400), &editor);
    TestUtil::RecordingListener listener;
    auto* knob = new CKnob(CRect(100, 100, 150, 150), &listener, 9, nullptr, nullptr);
    frame->addView(knob);
    CPoint p(120, 120);
    frame->onMouseDown(p, CButtonState(kLButton));
    // In linear mode 200 pixels of drag cover the whole range, so moving 100 pixels up from the
    // press gives 0.5.
    CPoint q(120, 20); // 100 pixels up: half the range
    frame->onMouseMoved(q, CButtonState(kLButton));
    EXPECT_NEAR(knob->getValue(), 0.5f, 1e-6);
    // Horizontal movement counts too: another 100 pixels to the right adds the other half,
    // reaching 1.
    CPoint r(220, 20); // and 100 to the right: all of it
    frame->onMouseMoved(r, CButtonState(kLButton));
    EXPECT_NEAR(knob->getValue(), 1.f, 1e-6);
    frame->onMouseUp(r, CButtonState(kLButton));
    // The whole drag reaches the editor as one begin and one end, with tag 9.
    EXPECT_EQ(editor.log, "B9 E9 ");
    frame->close();
}

} // namespace
