// Value, dirty and edit-gesture semantics of the controls, and the XY pad's value packing.
#include "testutil.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace VSTGUI;
using TestUtil::RecordingListener;

namespace {

// A bare control starts at value 0 in the range 0..1 with a default of 0.5. Its old value starts
// at 1, so a new control counts as dirty until it is marked clean.
TEST(CControlValue, ConstructionDefaults)
{
    CControl c(CRect(0, 0, 10, 10));
    EXPECT_EQ(c.getValue(), 0.f);
    EXPECT_EQ(c.getMin(), 0.f);
    EXPECT_EQ(c.getMax(), 1.f);
    EXPECT_EQ(c.getDefaultValue(), 0.5f);
    EXPECT_EQ(c.getOldValue(), 1.f);
    EXPECT_TRUE(c.isDirty()); // old value 1 differs from the value 0
}

// Inputs below the minimum become the minimum, inputs above the maximum become the maximum, and
// inputs inside pass unchanged. For example, 5 in 10..20 becomes 10 and 25 becomes 20.
TEST(CControlValue, SetValueClampsToRangeButLetsNaNThrough)
{
    struct Case {
        float min, max, in, expected;
    } cases[] = {
        {0.f, 1.f, 0.25f, 0.25f},  {0.f, 1.f, -3.f, 0.f},   {0.f, 1.f, 7.f, 1.f},
        {-2.f, 2.f, -1.5f, -1.5f}, {10.f, 20.f, 5.f, 10.f}, {10.f, 20.f, 25.f, 20.f},
    };
    for (auto& k : cases) {
        CControl c(CRect(0, 0, 10, 10));
        c.setMin(k.min);
        c.setMax(k.max);
        c.setValue(k.in);
        EXPECT_EQ(c.getValue(), k.expected) << k.in << " in " << k.min << ".." << k.max;
    }
    CControl c(CRect{});
    // NaN comes back as NaN. It is checked with std::isnan because NaN never compares equal, even
    // to itself.
    c.setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(c.getValue()));
}

// The normalised value maps linearly onto min..max, so 0.25 over 100..300 gives 100 + 0.25 × 200 =
// 150.
TEST(CControlValue, NormalisedValueMapsOntoTheRange)
{
    CControl c(CRect{});
    c.setMin(100.f);
    c.setMax(300.f);
    c.setValueNormalized(0.25f);
    EXPECT_FLOAT_EQ(c.getValue(), 150.f);
    EXPECT_FLOAT_EQ(c.getValueNormalized(), 0.25f);
    c.setValueNormalized(1.5f); // clamped to 1 first
    EXPECT_FLOAT_EQ(c.getValue(), 300.f);
    c.setValueNormalized(-1.f);
    EXPECT_FLOAT_EQ(c.getValue(), 100.f);
    // An empty range does not divide by zero.
    c.setMax(100.f);
    // With min and max both at 100, the span is zero, and the normalised value is expected to read
    // 0.
    EXPECT_EQ(c.getValueNormalized(), 0.f);
}

// setDirty(false) copies the value into the old value, and a control counts as clean exactly when
// the two match. setDirty(true) stores a marker that must differ from the current value.
TEST(CControlDirty, OldValueTracksTheLastDrawnValue)
{
    CControl c(CRect{});
    c.setValue(0.3f);
    c.setDirty(false);
    EXPECT_EQ(c.getOldValue(), 0.3f);
    EXPECT_FALSE(c.isDirty());
    c.setValue(0.4f);
    EXPECT_TRUE(c.isDirty());

    c.setDirty(true);
    // The value is 0.4 here, so the usual marker -1 already differs from it.
    EXPECT_EQ(c.getOldValue(), -1.f);
    // With the value itself -1 the marker must still differ from it.
    c.setMin(-1.f);
    c.setValue(-1.f);
    c.setDirty(true);
    EXPECT_EQ(c.getOldValue(), 0.f);
    EXPECT_TRUE(c.isDirty());

    // invalid () marks the control clean: it resets the old value.
    c.setValue(0.7f);
    c.invalid();
    EXPECT_EQ(c.getOldValue(), 0.7f);
    EXPECT_FALSE(c.isDirty());
}

// Begins and ends nest through a counter. Only the outermost pair reaches the listener and the
// editor, and the editor log holds a letter plus the tag, 42.
TEST(CControlEdit, BeginAndEndAreCountedAndReachListenerAndEditorOnce)
{
    TestUtil::RecordingEditor editor;
    auto* frame = new CFrame(CRect(0, 0, 100, 100), &editor);
    RecordingListener listener;
    auto* c = new CControl(CRect(0, 0, 10, 10), &listener, 42);
    frame->addView(c);

    c->endEdit(); // without a begin: ignored
    EXPECT_TRUE(listener.calls.empty());
    c->beginEdit();
    c->beginEdit();
    EXPECT_TRUE(c->isEditing());
    // After two begins, the first end only lowers the count, so the control keeps editing until
    // the second end.
    c->endEdit();
    EXPECT_TRUE(c->isEditing());
    c->endEdit();
    EXPECT_FALSE(c->isEditing());
    EXPECT_EQ(listener.kinds(), "be");
    EXPECT_EQ(editor.log, "B42 E42 ");
    frame->close();
}

// On each change the listener given to the constructor is called first, then the registered
// sub-listeners in registration order. Registering sub1 a second time adds no second call.
TEST(CControlEdit, ValueChangedReachesListenerThenSubListeners)
{
    std::string order;
    struct L : IControlListener {
        L(std::string& o, char n) : o(o), n(n) {}
        void valueChanged(CControl*) override { o += n; }
        std::string& o;
        char n;
    } main(order, 'm'), sub1(order, '1'), sub2(order, '2');
    CControl c(CRect{}, &main, 1);
    c.registerControlListener(&sub1);
    c.registerControlListener(&sub2);
    c.registerControlListener(&sub1); // once only
    c.valueChanged();
    EXPECT_EQ(order, "m12");
    // With sub1 unregistered, only the main listener and sub2 run, which appends "m2".
    c.unregisterControlListener(&sub1);
    c.valueChanged();
    EXPECT_EQ(order, "m12m2");
}

// The listener is told twice: first "w" while the old tag 1 is still set, then "d" once the new
// tag 7 is in place.
TEST(CControlEdit, SetTagTellsTheListenerBeforeAndAfter)
{
    RecordingListener listener;
    CControl c(CRect{}, &listener, 1);
    c.setTag(7);
    ASSERT_EQ(listener.kinds(), "wd");
    EXPECT_EQ(listener.calls[0].tag, 1);
    EXPECT_EQ(listener.calls[1].tag, 7);
}

// Only left button plus Control, with nothing else, resets the value. Shift instead of Control,
// the right button, or an extra Alt all leave 0.9 untouched and return false.
TEST(CControlEdit, DefaultValueModifierResetsOnlyWithExactlyLeftAndControl)
{
    RecordingListener listener;
    CControl c(CRect{}, &listener, 3);
    c.setValue(0.9f);
    EXPECT_FALSE(c.checkDefaultValue(CButtonState(kLButton | kShift)));
    EXPECT_FALSE(c.checkDefaultValue(CButtonState(kRButton | kControl)));
    EXPECT_FALSE(c.checkDefaultValue(CButtonState(kLButton | kControl | kAlt)));
    EXPECT_EQ(c.getValue(), 0.9f);
    EXPECT_TRUE(c.checkDefaultValue(CButtonState(kLButton | kControl)));
    // 0.5 is the constructor default seen in ConstructionDefaults. The reset is reported as one
    // full edit.
    EXPECT_EQ(c.getValue(), 0.5f);
    EXPECT_EQ(listener.kinds(), "bve");
}

// The knob and the slider go through the same cases. From 0.5, a wheel step of +1 or Up/Right adds
// the wheel increment of 0.1, giving 0.6. With the fine modifier the step is 0.01, giving 0.51.
// Down/Left subtract the same amounts.
TEST(KnobAndSliderKeys, WheelAndArrowsStepByTheWheelIncrementAsOneEdit)
{
    RecordingListener listener;
    CKnob knob(CRect(0, 0, 40, 40), &listener, 1, nullptr, nullptr);
    CSlider slider(CRect(0, 0, 100, 20), &listener, 2, 0, 80, nullptr, nullptr);
    for (CControl* c : {static_cast<CControl*>(&knob), static_cast<CControl*>(&slider)}) {
        SCOPED_TRACE(c->getTag());
        struct Case {
            int32_t wheelOrKey; // 0: wheel by +1; else the virtual key
            bool fine;          // zoom modifier (wheel) or Shift (keys)
            float expected;     // from 0.5, wheel increment 0.1
        } cases[] = {
            {0, false, 0.6f},          {0, true, 0.51f},         {VKEY_UP, false, 0.6f},
            {VKEY_RIGHT, true, 0.51f}, {VKEY_DOWN, false, 0.4f}, {VKEY_LEFT, true, 0.49f},
        };
        for (const Case& k : cases) {
            // Every case restarts from 0.5 with a clean control and an empty log, so each result
            // and each "bve" belongs to that case alone.
            c->setValueNormalized(0.5f);
            c->setDirty(false);
            listener.calls.clear();
            if (k.wheelOrKey == 0) {
                EXPECT_TRUE(c->onWheel(CPoint(), 1.f, k.fine ? CButtonState(CControl::kZoomModifier) : CButtonState()));
            } else {
                VstKeyCode key{};
                key.virt = static_cast<unsigned char>(k.wheelOrKey);
                key.modifier = k.fine ? MODIFIER_SHIFT : 0;
                EXPECT_EQ(c->onKeyDown(key), 1);
            }
            EXPECT_NEAR(c->getValueNormalized(), k.expected, 1e-6) << k.wheelOrKey << " " << k.fine;
            EXPECT_EQ(listener.kinds(), "bve");
        }
        // Other keys are not taken; a control without the mouse takes no wheel.
        listener.calls.clear();
        VstKeyCode other{};
        other.virt = VKEY_RETURN;
        // Return is not a stepping key, so the control answers -1 and the key can go elsewhere.
        EXPECT_EQ(c->onKeyDown(other), -1);
        c->setMouseEnabled(false);
        EXPECT_FALSE(c->onWheel(CPoint(), 1.f, CButtonState()));
        EXPECT_TRUE(listener.calls.empty());
        // The value is still what the last case left, 0.5 − 0.01 for fine Left: neither the
        // refused key nor the refused wheel changed it.
        EXPECT_NEAR(c->getValueNormalized(), 0.49f, 1e-6);
    }
}

// getButtonState keeps only the button bits, dropping Shift and the double-click flag, and
// getModifierState keeps only the modifiers. isLeftButton needs the left button alone, so left
// plus right fails.
TEST(CButtonStateBits, MasksAndLeftButtonTest)
{
    CButtonState s(kLButton | kShift | kDoubleClick);
    EXPECT_EQ(s.getButtonState(), kLButton);
    EXPECT_EQ(s.getModifierState(), kShift);
    EXPECT_TRUE(s.isLeftButton());
    EXPECT_TRUE(s.isDoubleClick());
    EXPECT_FALSE(CButtonState(kLButton | kRButton).isLeftButton());
    EXPECT_EQ(kLButton, 2);
    EXPECT_EQ(kShift, 16);
    EXPECT_EQ(kControl, 32);
    EXPECT_EQ(kAlt, 64);
    EXPECT_EQ(CControl::kZoomModifier, kShift);
    EXPECT_EQ(CControl::kDefaultValueModifier, kControl);
}

TEST(CRectGeometry, PointInsideIncludesLeftAndTopEdgesOnly)
{
    CRect r(CPoint(10, 20), CPoint(30, 40));
    EXPECT_EQ(r, CRect(10, 20, 40, 60));
    EXPECT_TRUE(r.pointInside(CPoint(10, 20)));
    EXPECT_FALSE(r.pointInside(CPoint(40, 30)));
    EXPECT_FALSE(r.pointInside(CPoint(20, 60)));
    CRect n(5, 5, 1, 2);
    // normalize swaps the reversed corners so that left ≤ right and top ≤ bottom.
    EXPECT_EQ(n.normalize(), CRect(1, 2, 5, 5));
    CRect i(0, 0, 10, 10);
    // inset moves each side inward by the given amount: −2 widens 0..10 to −2..12, and 3 narrows
    // it to 3..7 vertically.
    EXPECT_EQ(i.inset(-2, 3), CRect(-2, 3, 12, 7));
}

//------------------------------------------------------------------------
// XY pad packing
//------------------------------------------------------------------------
TEST(CXYPadPacking, HandWorkedValues)
{
    // x to three decimals, y to three decimals scaled by 1e-4 behind it.
    EXPECT_NEAR(CXYPad::calculateValue(0.25f, 0.75f), 0.250075, 1e-7);
    // x becomes 0.123 and y becomes 0.988. The y part is scaled by 1e-4 to 0.0000988 and added
    // behind x, giving 0.1230988.
    EXPECT_NEAR(CXYPad::calculateValue(0.1234f, 0.9876f), 0.1230988, 1e-7);
    // At (1, 1) the packed value is 1.0001, above 1. This fits the pad's fixed 0..2 range checked
    // below.
    EXPECT_NEAR(CXYPad::calculateValue(1.f, 1.f), 1.0001, 1e-7);
    float x, y;
    // Unpacking reverses the sum: the leading thousandths give x = 0.25, and the remainder × 1e4
    // gives y = 0.75.
    CXYPad::calculateXY(0.250075f, x, y);
    EXPECT_NEAR(x, 0.25f, 1e-6);
    EXPECT_NEAR(y, 0.75f, 1e-6);
}

// The grid samples x in steps of 0.037 and y in steps of 0.041. x holds to half a thousandth. y
// gets a wider bound because float spacing near 1 is about 1.2e-7, which the 1e4 scale-up turns
// into roughly 0.0012 of error in y.
TEST(CXYPadPacking, RoundTripKeepsBothAxesToAThousandth)
{
    for (int i = 0; i <= 1000; i += 37)
        for (int j = 0; j <= 1000; j += 41) {
            float x0 = i / 1000.f, y0 = j / 1000.f;
            float x, y;
            CXYPad::calculateXY(CXYPad::calculateValue(x0, y0), x, y);
            ASSERT_NEAR(x, x0, 0.0005f) << x0 << "," << y0;
            ASSERT_NEAR(y, y0, 0.0015f) << x0 << "," << y0;
        }
}

// setMax and setMin leave the pad's range at 0..2. boundValues clamps each axis into 0..1 in
// place.
TEST(CXYPadPacking, RangeIsFixedAndBoundValuesClamps)
{
    CXYPad pad(CRect(0, 0, 100, 100));
    EXPECT_EQ(pad.getMax(), 2.f);
    pad.setMax(1.f);
    pad.setMin(0.5f);
    EXPECT_EQ(pad.getMax(), 2.f);
    EXPECT_EQ(pad.getMin(), 0.f);
    float x = -0.5f, y = 1.5f;
    CXYPad::boundValues(x, y);
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(y, 1.f);
}

TEST(CXYPadMouse, DragMapsTheInnerAreaAndEndsOnRelease)
{
    // 100x100 pad with radius 20: the inner area is 80x80, starting 10 pixels in.
    TestUtil::RecordingEditor editor;
    auto* frame = new CFrame(CRect(0, 0, 200, 200), &editor);
    RecordingListener listener;
    auto* pad = new CXYPad(CRect(50, 50, 150, 150));
    // With radius 20 the pad's 50..150 box gives an inner area of 60..140 in frame coordinates.
    // That is why the press below is written as 60 plus an inner offset.
    pad->setRoundRectRadius(20);
    pad->setListener(&listener);
    frame->addView(pad);

    CPoint p(60 + 40, 60 + 20); // inner (40, 20) -> (0.5, 0.25)
    EXPECT_EQ(frame->onMouseDown(p, CButtonState(kLButton)), kMouseEventHandled);
    float x, y;
    CXYPad::calculateXY(pad->getValue(), x, y);
    EXPECT_NEAR(x, 0.5f, 1e-3);
    EXPECT_NEAR(y, 0.25f, 1e-3);
    CPoint far(500, -20); // clamped to (1, 0)
    frame->onMouseMoved(far, CButtonState(kLButton));
    CXYPad::calculateXY(pad->getValue(), x, y);
    EXPECT_NEAR(x, 1.f, 1e-3);
    EXPECT_NEAR(y, 0.f, 1e-3);
    frame->onMouseUp(far, CButtonState(kLButton));
    EXPECT_FALSE(pad->isEditing());
    // One begin at the press, one value each for the press and the move, and one end at the
    // release.
    EXPECT_EQ(listener.kinds(), "bvve");
    // A right-button press starts nothing.
    EXPECT_EQ(frame->onMouseDown(p, CButtonState(kRButton)), kMouseEventNotHandled);
    EXPECT_FALSE(pad->isEditing());
    frame->close();
}

//------------------------------------------------------------------------
// Kick button, meter
//------------------------------------------------------------------------
TEST(CKickButtonMouse, PressDragOutAndRelease)
{
    auto* frame = new CFrame(CRect(0, 0, 100, 100), nullptr);
    RecordingListener listener;
    auto* b = new CKickButton(CRect(10, 10, 30, 20), &listener, 5, nullptr);
    frame->addView(b);
    CPoint in(10, 10);
    EXPECT_EQ(frame->onMouseDown(in, CButtonState(kLButton)), kMouseEventHandled);
    EXPECT_EQ(b->getValue(), 1.f);
    CPoint edge(30, 20); // the right and bottom edges still count as inside
    frame->onMouseMoved(edge, CButtonState(kLButton));
    EXPECT_EQ(b->getValue(), 1.f);
    // One pixel past the right edge is outside, so the button drops back to its minimum while
    // still tracked.
    CPoint out(31, 20);
    frame->onMouseMoved(out, CButtonState(kLButton));
    EXPECT_EQ(b->getValue(), 0.f);
    frame->onMouseUp(out, CButtonState(kLButton));
    EXPECT_FALSE(b->isEditing());
    // Released outside: only the minimum is reported.
    EXPECT_EQ(listener.kinds(), "bve");
    EXPECT_EQ(listener.calls[1].value, 0.f);

    listener.calls.clear();
    EXPECT_EQ(frame->onMouseDown(in, CButtonState(kLButton)), kMouseEventHandled);
    // A cancel in the middle of a press returns the button to 0 and ends the edit without
    // reporting a value, hence "be".
    EXPECT_EQ(b->onMouseCancel(), kMouseEventHandled);
    EXPECT_EQ(b->getValue(), 0.f);
    EXPECT_FALSE(b->isEditing());
    EXPECT_EQ(listener.kinds(), "be");
    frame->close();
}

// Drawing stores the reading it showed in the old value, and the meter's invalid keeps it there,
// unlike the plain control's invalid. The displayed reading then falls from 1 toward the new value
// 0 by one step per draw.
TEST(CVuMeterDecay, ReadingKeptInOldValueSurvivesInvalid)
{
    TestUtil::TempDir dir;
    TestUtil::writeBandsPng(dir.file("on.png"), 10, 100, {0xFF0000});
    auto* on = new CBitmap(CResourceDescription(dir.file("on.png").c_str()));
    CVuMeter meter(CRect(0, 0, 10, 100), on, nullptr, 10, kVertical);
    on->forget();
    meter.setValue(1.f);
    CRecordingDrawContext ctx;
    meter.draw(&ctx);
    EXPECT_EQ(meter.getOldValue(), 1.f);
    meter.setValue(0.f);
    meter.invalid();
    EXPECT_EQ(meter.getOldValue(), 1.f);
    meter.draw(&ctx);
    EXPECT_FLOAT_EQ(meter.getOldValue(), 0.9f); // one decrease step per drawing
    // Ten LEDs, reading 0.9: nine lit from the bottom, so the on image starts 10 pixels down.
    ASSERT_EQ(ctx.getPrimitives().size(), 2u);
    // Ten LEDs over 100 pixels are 10 pixels each. Nine lit from the bottom cover 10..100, so the
    // on image is both clipped to that rectangle and offset 10 pixels down.
    EXPECT_EQ(ctx.getPrimitives()[1].rect, CRect(0, 10, 10, 100));
    EXPECT_EQ(ctx.getPrimitives()[1].offset, CPoint(0, 10));
    // A meter never has fewer than one LED.
    CVuMeter none(CRect(0, 0, 10, 10), nullptr, nullptr, 0);
    EXPECT_EQ(none.getNbLed(), 1);
}

} // namespace
