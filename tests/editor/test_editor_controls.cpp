// The framework's controls on their own, in a frame without a window: text with units, the
// kick button, the XY and joystick pads, the VU meter and its detector, the knob and the
// sliders. Mouse events go through the frame as a platform window sends them.
#include "KickButtonZk.h"
#include "KnobZk.h"
#include "SliderZk.h"
#include "TessivaMeterDetector.h"
#include "TextLabelEditZk.h"
#include "VuMeterZk.h"
#include "XYPadZk.h"
#include "fontcaches.h"

#include "vstgui/vstgui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace VSTGUI;

namespace {

// The registration runs during static initialisation, before any test. The flag only binds its
// result, and [[maybe_unused]] keeps the otherwise unread variable quiet.
[[maybe_unused]] const bool kFontCachesCleaned = TestHost::registerFontCacheCleanUp();

// This is the frame's editor, so a test can choose the knob mode through getKnobMode. The circular
// knob test writes m_nMode before each of its cases.
struct CModeEditor : VSTGUIEditorInterface {
    int32_t getKnobMode() const override { return m_nMode; }
    int32_t m_nMode = kLinearMode;
};

// What a control tells its listener: 'b' begin, 'v' value, 'e' end.
struct CListener : IControlListener {
    void valueChanged(CControl* c) override { add('v', c); }
    void controlBeginEdit(CControl* c) override { add('b', c); }
    void controlEndEdit(CControl* c) override { add('e', c); }
    // Each callback appends its letter in arrival order. Only 'v' also records the control's value
    // at that moment, so values holds one entry per 'v' in kinds.
    void add(char k, CControl* c)
    {
        kinds += k;
        if (k == 'v')
            values.push_back(c->getValue());
    }
    // Both records are reset together, so a case sees only what its own mouse events caused.
    void clear()
    {
        kinds.clear();
        values.clear();
    }
    // One letter per callback, e.g. "bvve" for begin, two value changes and end.
    std::string kinds;
    std::vector<float> values;
};

// Each test gets a fresh 400 x 400 frame with no platform window. Controls are added to it and
// driven only through the frame's mouse entry points, as a window would call them.
class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame keeps a pointer to m_Editor, a fixture member that outlives the frame until
        // TearDown closes it.
        m_pFrame = new CFrame(CRect(0, 0, 400, 400), &m_Editor);
        // A null parent with kOffscreen opens the frame without any platform window.
        m_pFrame->open(nullptr, kOffscreen);
    }
    // Closing the frame takes down the views added to it, so tests never free controls they passed
    // to add.
    void TearDown() override { m_pFrame->close(); }

    // This returns the same pointer with its own type, so a test keeps calling control methods
    // after the frame has taken the view.
    template <class T> T* add(T* pView)
    {
        m_pFrame->addView(pView);
        return pView;
    }
    // The frame's result is returned so a test can check whether the control took the press.
    // Modifier keys are ORed into buttons, e.g. kLButton | kShift.
    CMouseEventResult press(CPoint p, int32_t buttons = kLButton)
    {
        return m_pFrame->onMouseDown(p, CButtonState(buttons));
    }
    void move(CPoint p, int32_t buttons = kLButton) { m_pFrame->onMouseMoved(p, CButtonState(buttons)); }
    void release(CPoint p, int32_t buttons = kLButton) { m_pFrame->onMouseUp(p, CButtonState(buttons)); }

    CModeEditor m_Editor;
    CFrame* m_pFrame = nullptr;
    CListener m_Listener;
};

// The drawing primitives of one view.
std::vector<CDrawContext::Primitive> drawn(CView* pView)
{
    // The recording context keeps the primitives instead of painting them, so rectangles, bitmaps
    // and offsets can be checked afterwards.
    CRecordingDrawContext context;
    pView->draw(&context);
    return context.getPrimitives();
}

// The nSkip+1-th primitive of that kind, kept (a copy), or none.
std::optional<CDrawContext::Primitive> firstOf(const std::vector<CDrawContext::Primitive>& primitives,
                                               CDrawContext::Primitive::Kind kind, size_t nSkip = 0)
{
    // nSkip counts down only on primitives of the wanted kind. With nSkip 1 the first bitmap is
    // passed over and the second is returned. The copy matters because callers often pass the
    // temporary vector from drawn.
    for (const auto& p : primitives)
        if (p.kind == kind && nSkip-- == 0)
            return p;
    // No primitive of that kind, or fewer than nSkip+1 of them.
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Text with units

TEST(TextWithUnits, TrimmingCutsTrailingBlanksOnly)
{
    struct Case {
        const char* text;
        bool bResult;
        const char* after;
    };
    // Trailing spaces, tabs and newlines go, but '\r' and leading blanks stay. The result is true
    // only when non-blank text is left. Empty or all-blank input returns false and is left as it
    // was.
    const Case cases[] = {{"", false, ""},        {"a", true, "a"},      {" mSec \t", true, " mSec"},
                          {"Hz    ", true, "Hz"}, {"   ", false, "   "}, {"\t", false, "\t"},
                          {"%\n", true, "%"},     {"a\r", true, "a\r"},  {"\n\tx\n\n", true, "\n\tx"}};
    for (const Case& c : cases) {
        // trimString edits in place, so each literal is copied into a writable buffer large enough
        // for the longest case.
        char buffer[32];
        std::strcpy(buffer, c.text);
        // The quoted input is streamed so a failing case shows which text it was.
        EXPECT_EQ(CTextLabelZk::trimString(buffer), c.bResult) << '"' << c.text << '"';
        EXPECT_STREQ(buffer, c.after);
    }
    // A null pointer is answered with false.
    EXPECT_FALSE(CTextLabelZk::trimString(nullptr));
}

TEST(TextWithUnits, TheTextIsFollowedByItsUnits)
{
    // The label starts with the text "start" and no units string.
    CTextLabelZk label(CRect(0, 0, 80, 20), "start", nullptr, 0);
    label.setText("440.00");
    EXPECT_EQ(label.getText(), "440.00"); // no units: the text alone

    // The units are passed as a writable array because setUnitsString trims them in place, which
    // the next line checks.
    char units[] = "Hz  ";
    label.setUnitsString(units);
    EXPECT_STREQ(units, "Hz");
    // With units set, this setter joins text and units with one space.
    label.setText("440.00");
    EXPECT_EQ(label.getText(), "440.00 Hz");
    // VSTGUI's own setter (the parameter binding's, the title's) sets the bare text, also
    // when called on the class itself.
    static_cast<CTextLabel&>(label).setText(UTF8String("220.00"));
    EXPECT_EQ(label.getText(), "220.00");
    label.setText(UTF8String("110.00"));
    EXPECT_EQ(label.getText(), "110.00");
    // A copy keeps them.
    SharedPointer<CView> copy(label.newCopy(), false);
    auto* pCopy = dynamic_cast<CTextLabelZk*>(copy.get());
    ASSERT_NE(pCopy, nullptr);
    // The copy appends the same units, so they were carried over by newCopy.
    pCopy->setText("1");
    EXPECT_EQ(pCopy->getText(), "1 Hz");

    CTextEditZk edit(CRect(0, 0, 80, 20), nullptr, 3, "", nullptr, 0);
    char tab[] = "\t";
    // An all-blank units string is not trimmed (trimString returns false and leaves it), yet it is
    // still appended after a space.
    edit.setUnitsString(tab);
    EXPECT_STREQ(tab, "\t");
    edit.setText("1");
    EXPECT_EQ(edit.getText(), "1 \t");
    static_cast<CTextEdit&>(edit).setText(UTF8String("2"));
    EXPECT_EQ(edit.getText(), "2");
    edit.setText(UTF8String("3"));
    EXPECT_EQ(edit.getText(), "3");
    SharedPointer<CView> editCopy(edit.newCopy(), false);
    auto* pEditCopy = dynamic_cast<CTextEditZk*>(editCopy.get());
    ASSERT_TRUE(pEditCopy);
    // The edit's copy keeps both the units string and the tag 3 given to the constructor.
    EXPECT_EQ(pEditCopy->getUnitsString(), "\t");
    EXPECT_EQ(pEditCopy->getTag(), 3);
}

// ---------------------------------------------------------------------------------------------
// Kick button

TEST_F(Controls, AKickButtonTellsItsListenerWhatItsMouseModeSays)
{
    struct Case {
        unsigned int uMode;
        const char* kinds;
        std::vector<float> values;
    };
    // Mode 0 reports the press value 1 and the release value 0; mode 1 only the release, and mode
    // 2 only the press. Mode 7, outside 0 to 2, reports begin and end with no value.
    const Case cases[] = {{0, "bvve", {1.0f, 0.0f}}, {1, "bve", {0.0f}}, {2, "bve", {1.0f}}, {7, "be", {}}};
    // The point (20,20) used below lies inside this rectangle (x 10..50, y 10..30).
    auto* pButton = add(new CKickButtonZk(CRect(10, 10, 50, 30), &m_Listener, 5, nullptr, CPoint()));
    for (const Case& c : cases) {
        pButton->setMouseMode(c.uMode);
        m_Listener.clear();
        EXPECT_EQ(press(CPoint(20, 20)), kMouseEventHandled);
        // Whatever the mode reports, the button's value is 1 while held and back at 0 after
        // release.
        EXPECT_EQ(pButton->getValue(), 1.0f);
        release(CPoint(20, 20));
        EXPECT_EQ(m_Listener.kinds, c.kinds) << c.uMode;
        EXPECT_EQ(m_Listener.values, c.values) << c.uMode;
        EXPECT_EQ(pButton->getValue(), 0.0f);
        // Begin and end stay paired in every mode, so no gesture is left open.
        EXPECT_FALSE(pButton->isEditing());
    }

    // Other buttons do nothing.
    m_Listener.clear();
    // Right and middle presses are refused and tell the listener nothing.
    for (int32_t buttons : {kRButton, kMButton})
        EXPECT_EQ(press(CPoint(20, 20), buttons), kMouseEventNotHandled);
    EXPECT_EQ(m_Listener.kinds, "");

    // Dragged off while held, it shows released; the press was told already.
    pButton->setMouseMode(2);
    press(CPoint(20, 20));
    // (80,80) lies outside the button, so the value drops to 0 while the button is still held.
    // Mode 2 then reports nothing more on release.
    move(CPoint(80, 80));
    EXPECT_EQ(pButton->getValue(), 0.0f);
    release(CPoint(80, 80));
    EXPECT_EQ(m_Listener.kinds, "bve");
    EXPECT_EQ(m_Listener.values, std::vector<float>{1.0f});
}

// ---------------------------------------------------------------------------------------------
// XY pad and joystick pad

TEST(XYPad, TheDiamondHoldsItsLeftCornerAndLeftEdges)
{
    // The four corners in order: left (0,0.5), top (0.5,0), right (1,0.5), bottom (0.5,1). Inside
    // means |x-0.5| + |y-0.5| below 0.5.
    const float xs[4] = {0.0f, 0.5f, 1.0f, 0.5f};
    const float ys[4] = {0.5f, 0.0f, 0.5f, 1.0f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Points exactly on the outline count only on its left side. The left corner and the edges
    // through (0.25,0.25) and (0.25,0.75) give 1, while the other corners and the right edges give
    // 0. A NaN coordinate gives 0.
    const std::tuple<float, float, int> cases[] = {
        {0.0f, 0.5f, 1},   {0.5f, 0.0f, 0},   {1.0f, 0.5f, 0},   {0.5f, 1.0f, 0}, {0.5f, 0.5f, 1}, {0.25f, 0.25f, 1},
        {0.25f, 0.75f, 1}, {0.75f, 0.25f, 0}, {0.75f, 0.75f, 0}, {0.9f, 0.9f, 0}, {nan, 0.5f, 0},  {0.5f, nan, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CXYPadZk::pointInPolygon(4, xs, ys, std::get<0>(c), std::get<1>(c)), std::get<2>(c))
            << std::get<0>(c) << ", " << std::get<1>(c);
    // Zero corners, or a null coordinate array, give 0 rather than reading the arrays.
    EXPECT_EQ(CXYPadZk::pointInPolygon(0, xs, ys, 0.5f, 0.5f), 0);
    EXPECT_EQ(CXYPadZk::pointInPolygon(4, nullptr, ys, 0.5f, 0.5f), 0);
}

// The pad's value holds y upwards (the host's way); the screen's y runs down. Pads of
// 110 x 110 with a puck of 10: the puck's centre travels over 100 pixels.
TEST_F(Controls, APadsValueAndItsPuckAreMirrorImagesInY)
{
    auto* pPad = add(new CXYPadZk(CRect(0, 0, 110, 110)));
    pPad->setRoundRectRadius(10);
    // calculateValue packs both coordinates into the single float value, and calculateXY unpacks
    // it again.
    pPad->setValue(CXYPad::calculateValue(0.3f, 0.2f));
    float x;
    float y;
    CXYPad::calculateXY(pPad->getValue(), x, y);
    EXPECT_NEAR(y, 0.2f, 1e-6f);
    // The puck is the first ellipse drawn.
    const auto pPuck = firstOf(drawn(pPad), CDrawContext::Primitive::kEllipse);
    ASSERT_TRUE(pPuck);
    // x 0.3 over 100 pixels of travel, plus half the puck: 5 + 30 = 35.
    EXPECT_NEAR(pPuck->rect.getCenter().x, 5 + 30, 1e-3);
    // y 0.2 measured upwards sits at 1 - 0.2 = 0.8 of the travel from the top: 5 + 80 = 85.
    EXPECT_NEAR(pPuck->rect.getCenter().y, 5 + 80, 1e-3);

    // The joystick pad takes values inside its diamond only.
    pPad->m_bIsJoystickPad = true;
    pPad->setValue(CXYPad::calculateValue(0.5f, 0.5f));
    const float fCentre = pPad->getValue();
    // |0.9-0.5| + |0.1-0.5| = 0.8, well outside the diamond, so setValue keeps the centre value.
    pPad->setValue(CXYPad::calculateValue(0.9f, 0.1f)); // outside: dropped
    EXPECT_EQ(pPad->getValue(), fCentre);
    // 0.1 + 0.2 = 0.3 is inside, so the value is kept as given.
    pPad->setValue(CXYPad::calculateValue(0.6f, 0.7f));
    CXYPad::calculateXY(pPad->getValue(), x, y);
    EXPECT_NEAR(x, 0.6f, 1e-6f);
    EXPECT_NEAR(y, 0.7f, 1e-6f);
    const auto pPuck2 = firstOf(drawn(pPad), CDrawContext::Primitive::kEllipse);
    ASSERT_TRUE(pPuck2);
    // y 0.7 upwards is 0.3 of the travel from the top: 5 + 30 = 35.
    EXPECT_NEAR(pPuck2->rect.getCenter().y, 5 + 30, 1e-3);
}

TEST_F(Controls, AJoystickDragOpensItsGestureFirstAndWaitsOutsideTheDiamond)
{
    auto* pPad = add(new CXYPadZk(CRect(0, 0, 110, 110)));
    pPad->setRoundRectRadius(10);
    pPad->m_bIsJoystickPad = true;
    pPad->setListener(&m_Listener);
    float x;
    float y;

    // A first press outside the diamond finds no earlier point inside: nothing moves.
    const float fBefore = pPad->getValue();
    // (8,8) is (0.03,0.03) on the screen: 0.47 + 0.47 = 0.94 from the centre, outside. The press
    // is still taken and opens the gesture ('b') without a value.
    EXPECT_EQ(press(CPoint(8, 8)), kMouseEventHandled);
    EXPECT_EQ(pPad->getValue(), fBefore);
    EXPECT_EQ(m_Listener.kinds, "b");
    release(CPoint(8, 8));

    m_Listener.clear();
    press(CPoint(60, 60)); // (0.55, 0.55) on the screen
    EXPECT_EQ(m_Listener.kinds.substr(0, 2), "bv");
    CXYPad::calculateXY(pPad->getValue(), x, y);
    EXPECT_NEAR(x, 0.55f, 1e-6f);
    EXPECT_NEAR(y, 0.45f, 1e-6f);
    // (105,105) is the screen corner (1,1), outside the diamond, so the value stays at the last
    // point inside.
    move(CPoint(105, 105)); // outside: the puck waits
    CXYPad::calculateXY(pPad->getValue(), x, y);
    EXPECT_NEAR(x, 0.55f, 1e-6f);
    EXPECT_NEAR(y, 0.45f, 1e-6f);
    // (30,60) is x 0.25 and screen y 0.55, i.e. value y 0.45. That is 0.25 + 0.05 = 0.3 from the
    // centre, inside, so the puck follows.
    move(CPoint(30, 60)); // back inside
    CXYPad::calculateXY(pPad->getValue(), x, y);
    EXPECT_NEAR(x, 0.25f, 1e-6f);
    EXPECT_NEAR(y, 0.45f, 1e-6f);
    release(CPoint(30, 60));
    // Release closes the gesture, so the listener's last event is the end.
    EXPECT_EQ(m_Listener.kinds.back(), 'e');
    EXPECT_FALSE(pPad->isDragging());

    // A cancelled drag ends its gesture and the drag.
    m_Listener.clear();
    press(CPoint(55, 55));
    move(CPoint(50, 50));
    // Cancelling mid-drag must close the gesture opened by the press ('e' last) and clear both the
    // edit and the drag state.
    m_pFrame->onMouseCancel();
    EXPECT_EQ(m_Listener.kinds.front(), 'b');
    EXPECT_EQ(m_Listener.kinds.back(), 'e');
    EXPECT_FALSE(pPad->isEditing());
    EXPECT_FALSE(pPad->isDragging());

    // The pad takes left presses only.
    EXPECT_EQ(press(CPoint(55, 55), kRButton), kMouseEventNotHandled);
}

// ---------------------------------------------------------------------------------------------
// VU meter and detector

TEST(MeterDetector, CoefficientsFollowTheTimeConstantAndRate)
{
    struct Case {
        bool bAnalog;
        float fTime_ms;
        float fExpected;
    };
    // All cases use a rate of 20. The analog and digital settings give different coefficients for
    // the same time, and a time of 0 gives a coefficient of 0.
    const Case cases[] = {{true, 10.0f, 0.0066577918f},
                          {true, 500.0f, 0.90462089f},
                          {false, 10.0f, 9.9999967e-11f},
                          {false, 500.0f, 0.63095737f},
                          {true, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        CTessivaMeterDetector d;
        // Attack and release get the same time here, so both coefficients must match the one
        // expected value.
        d.init(20.0f, c.fTime_ms, c.fTime_ms, c.bAnalog, 0, false);
        EXPECT_FLOAT_EQ(d.m_fAttackCoeff, c.fExpected) << c.bAnalog << " " << c.fTime_ms;
        EXPECT_FLOAT_EQ(d.m_fReleaseCoeff, c.fExpected);
    }
    CTessivaMeterDetector d;
    d.init(20.0f, 10.0f, 500.0f, false, 0, false);
    // Switching to analog recomputes both coefficients from the times given to init (10 and 500).
    // They equal the analog 10 and 500 cases above.
    d.setTCModeAnalog(true);
    EXPECT_FLOAT_EQ(d.m_fAttackCoeff, 0.0066577918f);
    EXPECT_FLOAT_EQ(d.m_fReleaseCoeff, 0.90462089f);
}

TEST(MeterDetector, ReadingsInDecibelsAndRms)
{
    CTessivaMeterDetector db;
    // Zero times give zero coefficients, so each reading follows its input at once. With the last
    // argument true, the readings run from 0 to 1 as the cases show.
    db.init(20.0f, 0.0f, 0.0f, true, 0, true);
    // Only magnitude counts (-1 reads like 1), inputs above 1 read 1, and 0.001 already reads 0.
    const std::pair<float, float> cases[] = {{0.0f, 0.0f},     {0.001f, 0.0f}, {1.0f, 1.0f},
                                             {0.5f, 0.89965f}, {-1.0f, 1.0f},  {4.0f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(db.detect(c.first), c.second, 2e-5f) << c.first;
    // A NaN input reads as the top of the scale, 1.
    EXPECT_EQ(db.detect(std::numeric_limits<float>::quiet_NaN()), 1.0f);

    CTessivaMeterDetector rms;
    rms.init(20.0f, 10.0f, 500.0f, true, 2, false);
    float fReading = 0.0f;
    // 400 samples let the envelope settle under the 10 and 500 ms coefficients.
    for (int i = 0; i < 400; ++i)
        fReading = rms.detect(0.5f);
    // In mode 2 the envelope follows the square of the input (0.5 squared is 0.25), and the
    // reading is its square root, 0.5: an RMS reading.
    EXPECT_NEAR(rms.m_fEnvelope, 0.25f, 1e-6f);
    EXPECT_NEAR(fReading, 0.5f, 1e-6f);
}

TEST(VuMeter, LedsLightInWholeStepsFromTheRightEdge)
{
    // Both bitmaps match the 10 x 100 view, so each drawn rect and offset are in the same pixels.
    auto* pOn = new CBitmap(10, 100);
    auto* pOff = new CBitmap(10, 100);
    struct Case {
        int nLeds;
        bool bInverted;
        float fValue;
        CRect onRect;
        CPoint onOffset;
    };
    // With 2 LEDs, 0.49 lights nothing and 0.5 the whole view. With 10 LEDs of 10 pixels, 0.33
    // lights three, at the bottom or at the top when inverted.
    const Case cases[] = {
        {2, false, 0.49f, CRect(0, 100, 10, 100), CPoint(0, 100)}, {2, false, 0.5f, CRect(0, 0, 10, 100), CPoint(0, 0)},
        {10, false, 0.33f, CRect(0, 70, 10, 100), CPoint(0, 70)},  // three LEDs from the bottom
        {10, true, 0.33f, CRect(0, 0, 10, 30), CPoint(0, 0)},      // three LEDs from the top
        {0, false, 0.33f, CRect(0, 100, 10, 100), CPoint(0, 100)}, // no LEDs count as one
    };
    for (const Case& c : cases) {
        SharedPointer<CVuMeterZk> meter =
            makeOwned<CVuMeterZk>(CRect(0, 0, 10, 100), pOn, pOff, c.nLeds, c.bInverted, false, kVertical);
        meter->setValue(c.fValue);
        // The old value is set no higher than the new one, so no held-back fall changes the drawn
        // level.
        meter->setOldValue(0.0f);
        const auto primitives = drawn(meter);
        // The off image is drawn first; the second bitmap is the lit part. Its offset equals its
        // rect's top, so the lit image lines up with the view.
        const auto pOnDrawn = firstOf(primitives, CDrawContext::Primitive::kBitmap, 1);
        ASSERT_TRUE(pOnDrawn);
        EXPECT_EQ(pOnDrawn->bitmap, pOn);
        EXPECT_EQ(pOnDrawn->rect, c.onRect) << c.nLeds << " " << c.fValue;
        EXPECT_EQ(pOnDrawn->offset, c.onOffset);
    }
    // The meters hold their own references to both bitmaps; this drops the test's.
    pOn->forget();
    pOff->forget();
}

TEST(VuMeter, TheNeedleIsAWholeFilmStripImage)
{
    auto* pStrip = new CBitmap(65, 5200); // 80 images of 65 pixels
    auto* pOff = new CBitmap(1, 1);
    struct Case {
        bool bInverted;
        float fValue;
        double dOffset;
    };
    // The offset is image index times 65. Value 1 shows the last image, 79 x 65 = 5135. Inverted,
    // 0 shows image 51 (3315) and 1 the first.
    const Case cases[] = {{false, 0.0f, 0}, {false, 1.0f, 5135}, {true, 0.0f, 3315}, {true, 1.0f, 0}};
    for (const Case& c : cases) {
        SharedPointer<CVuMeterZk> meter =
            makeOwned<CVuMeterZk>(CRect(0, 0, 65, 65), pStrip, pOff, 80, c.bInverted, true, kVertical);
        meter->setValue(c.fValue);
        // Old and new values are equal, so the image shown is the value's own, not a step of a
        // fall.
        meter->setOldValue(c.fValue);
        const auto pDrawn = firstOf(drawn(meter), CDrawContext::Primitive::kBitmap);
        ASSERT_TRUE(pDrawn);
        EXPECT_EQ(pDrawn->offset.y, c.dOffset) << c.bInverted << " " << c.fValue;
    }

    // A fall is held back by the decrease step.
    SharedPointer<CVuMeterZk> meter =
        makeOwned<CVuMeterZk>(CRect(0, 0, 65, 65), pStrip, pOff, 80, false, true, kVertical);
    // Each draw lets the shown value fall by at most 0.1. From 1 toward 0, one draw leaves the old
    // value at 0.9.
    meter->setValue(1.0f);
    drawn(meter);
    meter->setValue(0.0f);
    drawn(meter);
    EXPECT_FLOAT_EQ(meter->getOldValue(), 0.9f);

    // Strip metrics that would divide by nothing are refused: the first image shows.
    for (bool bInverted : {false, true}) {
        SharedPointer<CVuMeterZk> bad =
            makeOwned<CVuMeterZk>(CRect(0, 0, 65, 65), pStrip, pOff, 0, bInverted, true, kVertical);
        // Half a pixel per image, zero images and a NaN zero-dB frame are each refused. Drawing
        // falls back to offset 0 rather than dividing by them.
        bad->setHtOneImage(0.5);
        bad->setImageCount(0.0);
        bad->setZero_dB_Frame(std::numeric_limits<double>::quiet_NaN());
        bad->setValue(0.5f);
        const auto pDrawn = firstOf(drawn(bad), CDrawContext::Primitive::kBitmap);
        ASSERT_TRUE(pDrawn);
        EXPECT_EQ(pDrawn->offset.y, 0.0);
    }
    pStrip->forget();
    pOff->forget();
}

// ---------------------------------------------------------------------------------------------
// Knob

TEST_F(Controls, LinearKnobDragsCoverTheRangeIn200PixelsAndFineTuneWithoutJumps)
{
    // The knob is 64 pixels square and centred on (132,132), with no bitmap, so only the value is
    // checked.
    auto* pKnob = add(new CKnobZk(CRect(100, 100, 164, 164), &m_Listener, 1, 0, 0, nullptr, CPoint(), false));
    const CPoint c(132, 132);
    // A drag adds rightward and upward pixels over a 200-pixel range and clamps to 0..1. 200 up or
    // 200 right reaches 1, and 50 right plus 50 up gives 100/200 = 0.5. With Shift the same 100
    // pixels count over 300, and moving down from 0 stays at 0.
    const std::tuple<CPoint, int32_t, float> cases[] = {{CPoint(132, -68), kLButton, 1.0f},
                                                        {CPoint(332, 132), kLButton, 1.0f},
                                                        {CPoint(182, 82), kLButton, 0.5f},
                                                        {CPoint(132, 32), kLButton | kShift, 100.0f / 300.0f},
                                                        {CPoint(132, 232), kLButton, 0.0f}};
    for (const auto& k : cases) {
        pKnob->setValue(0.0f);
        press(c, std::get<1>(k));
        move(std::get<0>(k), std::get<1>(k));
        release(std::get<0>(k), std::get<1>(k));
        EXPECT_FLOAT_EQ(pKnob->getValue(), std::get<2>(k)) << std::get<0>(k).x << ", " << std::get<0>(k).y;
    }

    // Shift pressed and released mid-drag: the value goes on from where it is.
    pKnob->setValue(0.0f);
    press(c);
    move(CPoint(132, 32));
    // 100 pixels up at the normal rate is 100/200.
    EXPECT_FLOAT_EQ(pKnob->getValue(), 0.5f);
    // The step on which the key changes still counts at the old rate.
    move(CPoint(132, 31), kLButton | kShift);
    // The one-pixel step on which Shift appears still counts at 1/200, adding 0.005.
    EXPECT_NEAR(pKnob->getValue(), 0.505f, 1e-5f);
    move(CPoint(132, 21), kLButton | kShift);
    EXPECT_NEAR(pKnob->getValue(), 0.505f + 10.0f / 300.0f, 1e-5f);
    move(CPoint(132, 11));
    // Shift is released here, yet this step still counts at the fine rate 10/300, since the rate
    // follows the previous step's keys.
    EXPECT_NEAR(pKnob->getValue(), 0.505f + 20.0f / 300.0f, 1e-5f);
    move(CPoint(132, 1));
    EXPECT_NEAR(pKnob->getValue(), 0.505f + 20.0f / 300.0f + 10.0f / 200.0f, 1e-5f);
    release(CPoint(132, 1));
}

TEST_F(Controls, CircularKnobDragsHoldTheEndTheyComeFrom)
{
    // The dial is centred on (50,50). at() places the pointer 40 pixels out at an angle clockwise
    // from three o'clock, since screen y runs down.
    auto* pKnob = add(new CKnobZk(CRect(0, 0, 100, 100), &m_Listener, 1, 0, 0, nullptr, CPoint(), false));
    const double kPi = 3.14159265358979323846;
    auto at = [&](double degrees) {
        return CPoint(50 + 40 * std::cos(degrees * kPi / 180), 50 + 40 * std::sin(degrees * kPi / 180));
    };
    // Modes 0 and 1 drag around the dial; Alt turns linear mode circular and the others linear.
    const std::tuple<int32_t, int32_t, bool> modes[] = {{kCircularMode, kLButton, true},
                                                        {kRelativCircularMode, kLButton, true},
                                                        {kLinearMode, kLButton | kAlt, true},
                                                        {kCircularMode, kLButton | kAlt, false}};
    for (const auto& m : modes) {
        m_Editor.m_nMode = std::get<0>(m);
        const int32_t buttons = std::get<1>(m);
        pKnob->setValue(0.0f);
        press(at(40), buttons); // just short of the maximum
        move(at(35), buttons);
        if (!std::get<2>(m)) {
            // Alt turns circular mode linear, so the few pixels between the two angles barely move
            // the value.
            EXPECT_LT(pKnob->getValue(), 0.1f); // a linear drag of a few pixels
            release(at(35), buttons);
            continue;
        }
        // The value follows the angle over a 270-degree sweep. At 35 degrees that is 0.5 +
        // 125/270, about 0.963, in both circular modes.
        EXPECT_NEAR(pKnob->getValue(), 0.5f + 125.0f / 270.0f, 1e-4f);
        move(at(140), buttons); // across the gap to the minimum's side
        // 140 degrees lies across the gap, on the minimum's side. Because the drag came from the
        // maximum, the value holds at 1 instead of jumping to the low end.
        EXPECT_EQ(pKnob->getValue(), 1.0f);
        release(at(140), buttons);

        press(at(140), buttons);
        move(at(40), buttons); // and back across from the minimum
        // Coming from the minimum's side, the drag holds 0 across the gap the other way.
        EXPECT_EQ(pKnob->getValue(), 0.0f);
        release(at(40), buttons);
    }
}

TEST_F(Controls, AKnobResetsToItsDefaultWithItsResetKey)
{
    auto* pKnob = add(new CKnobZk(CRect(0, 0, 64, 64), &m_Listener, 1, 0, 0, nullptr, CPoint(), false));
    pKnob->setDefaultValue(0.25f);
    struct Case {
        bool bAAX;
        int32_t buttons;
        bool bResets;
    };
    // A non-AAX knob resets with Control and an AAX knob with Alt. Alt with Shift on an AAX knob
    // does not reset.
    const Case cases[] = {{false, kLButton | kControl, true},
                          {false, kLButton | kAlt, false},
                          {true, kLButton | kAlt, true},
                          {true, kLButton | kControl, false},
                          {true, kLButton | kAlt | kShift, false}};
    for (const Case& c : cases) {
        pKnob->m_bAAXKnob = c.bAAX;
        pKnob->setValue(0.75f);
        m_Listener.clear();
        const CMouseEventResult result = press(CPoint(32, 32), c.buttons);
        // A resetting press reports the whole gesture ("bve") itself and asks for no further move
        // or up events.
        EXPECT_EQ(result, c.bResets ? kMouseDownEventHandledButDontNeedMovedOrUpEvents : kMouseEventHandled);
        EXPECT_EQ(pKnob->getValue(), c.bResets ? 0.25f : 0.75f);
        if (c.bResets) {
            EXPECT_EQ(m_Listener.kinds, "bve");
        }
        // The release is sent in both cases; either way no edit may be left open.
        release(CPoint(32, 32), c.buttons);
        EXPECT_FALSE(pKnob->isEditing());
    }
    m_Listener.clear();
    EXPECT_EQ(press(CPoint(32, 32), kRButton), kMouseEventNotHandled);
    EXPECT_EQ(m_Listener.kinds, "");
}

TEST(Knob, TheFilmStripImageAndTheSwitchStepsFollowTheNormalisedValue)
{
    // Three images of 10 pixels, so the offset is image index times 10.
    auto* pStrip = new CBitmap(10, 30); // three images of 10 pixels
    CKnobZk knob(CRect(0, 0, 10, 10), nullptr, 1, 3, 10.0, pStrip, CPoint(), false);
    knob.setMin(0.0f);
    knob.setMax(10.0f);
    // The value is normalised over 0..10 and spread over images 0 to 2: 5 gives image 1, 10 gives
    // image 2, and 7.4 (0.74 x 2 = 1.48) still gives image 1.
    const std::pair<float, double> cases[] = {{0.0f, 0}, {5.0f, 10}, {10.0f, 20}, {7.4f, 10}};
    for (const auto& c : cases) {
        knob.setValue(c.first);
        const auto pDrawn = firstOf(drawn(&knob), CDrawContext::Primitive::kBitmap);
        ASSERT_TRUE(pDrawn);
        EXPECT_EQ(pDrawn->offset.y, c.second) << c.first;
    }

    knob.m_bSwitchKnob = true;
    // The normalised value times m_fMaxValue is cut to a whole step and mapped back. With 4 steps,
    // 0.74 x 4 = 2.96 gives 2, i.e. 2/4 of 10 = 5. With 1 step, 0.999 gives 0.
    const std::tuple<float, float, float> steps[] = {{4.0f, 7.4f, 5.0f}, {1.0f, 9.99f, 0.0f}, {2.0f, 7.4f, 5.0f}};
    for (const auto& s : steps) {
        knob.m_fMaxValue = std::get<0>(s);
        knob.setValue(std::get<1>(s));
        // The snapped value is read back after a draw.
        drawn(&knob);
        EXPECT_FLOAT_EQ(knob.getValue(), std::get<2>(s)) << std::get<0>(s) << " " << std::get<1>(s);
    }

    // Strips without a whole image of a pixel show the first image.
    for (const std::pair<double, int>& metrics : {std::make_pair(0.5, 3), std::make_pair(10.0, 0)}) {
        CKnobZk bad(CRect(0, 0, 10, 10), nullptr, 1, metrics.second, metrics.first, pStrip, CPoint(), false);
        bad.setValue(0.7f);
        const auto pDrawn = firstOf(drawn(&bad), CDrawContext::Primitive::kBitmap);
        ASSERT_TRUE(pDrawn);
        EXPECT_EQ(pDrawn->offset.y, 0.0);
    }
    pStrip->forget();
}

// ---------------------------------------------------------------------------------------------
// Sliders: a vertical one of 20 x 120 with a 20 x 20 handle, 100 pixels of travel.

class Sliders : public Controls {
protected:
    // The slider takes its own reference to the handle, so the test's is dropped right after.
    // nStyle defaults to kBottom, where value 0 puts the handle at the bottom.
    CVerticalSliderZk* addSlider(int32_t nMode, int nStyle = kBottom)
    {
        auto* pHandle = new CBitmap(20, 20);
        auto* pSlider = add(
            new CVerticalSliderZk(CRect(0, 0, 20, 120), &m_Listener, 1, 0, 100, pHandle, nullptr, CPoint(), nStyle));
        pHandle->forget();
        pSlider->setMode(nMode);
        return pSlider;
    }
};

TEST_F(Sliders, ModesDecideWhereAPressTakesHold)
{
    // Touch: only on the handle (at the bottom for 0), which keeps its grip.
    auto* pSlider = addSlider(CSlider::kTouchMode);
    // In touch mode the handle at value 0 covers y 100..120. A press at y 30 misses it, so it is
    // refused and tells the listener nothing.
    EXPECT_EQ(press(CPoint(10, 30)), kMouseEventNotHandled);
    EXPECT_EQ(m_Listener.kinds, "");
    EXPECT_EQ(press(CPoint(10, 105)), kMouseEventHandled);
    EXPECT_EQ(pSlider->getValue(), 0.0f);
    // 50 pixels up over 100 of travel is 0.5. The press did not make the handle jump, so the drag
    // keeps its grip.
    move(CPoint(10, 55));
    EXPECT_FLOAT_EQ(pSlider->getValue(), 0.5f);
    release(CPoint(10, 55));
    m_pFrame->removeView(pSlider);

    // Free click: the handle jumps to the pointer; the maximum is at the top.
    pSlider = addSlider(CSlider::kFreeClickMode);
    // In free-click mode the press moves the handle to the pointer; y 29 near the top gives 0.8.
    press(CPoint(10, 29));
    EXPECT_FLOAT_EQ(pSlider->getValue(), 0.8f);
    release(CPoint(10, 29));
    // Fine-tuning: the press holds the value, moves count a tenth.
    press(CPoint(10, 29), kLButton | kShift);
    EXPECT_FLOAT_EQ(pSlider->getValue(), 0.8f);
    // 10 pixels at a tenth of the rate is 10/100 x 0.1 = 0.01 added.
    move(CPoint(10, 19), kLButton | kShift);
    EXPECT_FLOAT_EQ(pSlider->getValue(), 0.81f);
    // Released mid-drag, the handle follows the pointer again.
    move(CPoint(10, 59));
    EXPECT_FLOAT_EQ(pSlider->getValue(), 0.5f);
    release(CPoint(10, 59));
    m_pFrame->removeView(pSlider);

    // Relative touch: the reset key works on the handle only.
    pSlider = addSlider(CSlider::kRelativeTouchMode);
    pSlider->setDefaultValue(0.5f);
    pSlider->setValue(0.0f);
    // Control on the track, away from the handle, is handled as an ordinary press and leaves the
    // value alone.
    EXPECT_EQ(press(CPoint(10, 30), kLButton | kControl), kMouseEventHandled);
    EXPECT_EQ(pSlider->getValue(), 0.0f);
    release(CPoint(10, 30), kLButton | kControl);
    // Control on the handle resets to the default, reporting in one press and asking for no more
    // events.
    EXPECT_EQ(press(CPoint(10, 105), kLButton | kControl), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_EQ(pSlider->getValue(), 0.5f);
    // With the AAX flag Alt becomes the reset key. At value 0.5 the handle covers y 50..70, which
    // (10,55) hits.
    pSlider->m_bAAXSlider = true;
    EXPECT_EQ(press(CPoint(10, 55), kLButton | kAlt), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
}

TEST_F(Sliders, DrawingPlacesTheHandleAndTheValueBar)
{
    auto* pSlider = addSlider(CSlider::kFreeClickMode);
    pSlider->setValue(0.25f);
    const auto pHandle = firstOf(drawn(pSlider), CDrawContext::Primitive::kBitmap);
    ASSERT_TRUE(pHandle);
    // The handle top is (1 - 0.25) x 100 = 75, so it covers y 75..95.
    EXPECT_EQ(pHandle->rect, CRect(0, 75, 20, 95));

    // Switch mode draws (and keeps) whole steps of the normalised value.
    pSlider->m_bSwitchSlider = true;
    // Two steps over a maximum of 4: 2.96 normalises to 0.74, 0.74 x 2 = 1.48 cuts to 1, which is
    // 1/2 of 4 = 2.
    pSlider->m_fMaxValue = 2.0f;
    pSlider->setMax(4.0f);
    pSlider->setValue(0.74f * 4.0f);
    drawn(pSlider);
    EXPECT_FLOAT_EQ(pSlider->getValue(), 2.0f);
    // Switch mode and the maximum go back to normal so the bar checks use 0..1.
    pSlider->m_bSwitchSlider = false;
    pSlider->setMax(1.0f);

    // The value bar: without a frame the whole view, from the centre half of it.
    pSlider->setValue(0.25f);
    pSlider->setDrawStyle(CSlider::kDrawValue);
    const auto pBar = firstOf(drawn(pSlider), CDrawContext::Primitive::kRect);
    ASSERT_TRUE(pBar);
    // Without a frame the bar uses the whole 120-pixel height: 0.25 of it, 30 pixels, fills from
    // the bottom at 90 to 120.
    EXPECT_EQ(pBar->rect, CRect(0, 90, 20, 120));
    pSlider->setDrawStyle(CSlider::kDrawValue | CSlider::kDrawValueFromCenter);
    const auto pBar2 = firstOf(drawn(pSlider), CDrawContext::Primitive::kRect);
    ASSERT_TRUE(pBar2);
    // Drawn from the centre, the bar starts at the view's middle, y 60, and spans y 30..60 for
    // 0.25.
    EXPECT_EQ(pBar2->rect, CRect(0, 30, 20, 60));
}
