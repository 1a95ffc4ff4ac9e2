// The controls a user chooses and types with, in a frame without a window: the option menu's
// list, the text field's editing, the horizontal switch's positions. What each tells its
// listener is checked: an edit is begin, value, end ("bve"), and nothing at all when nothing
// changes.
#include "testutil.h"
#include <gtest/gtest.h>

using namespace VSTGUI;
using TestUtil::RecordingListener;

namespace {

VstKeyCode key(unsigned char virt, int32_t character = 0, unsigned char modifier = 0)
{
    VstKeyCode k;
    k.virt = virt;
    k.character = character;
    k.modifier = modifier;
    return k;
}

// A frame of 300 x 300 with a container at (20, 20) that holds a menu of three entries (box at
// 30..130 x 30..50 in the frame), a text field and a two-position switch.
struct Choices : ::testing::Test {
    Choices()
    {
        frame = new CFrame(CRect(0, 0, 300, 300), nullptr);
        auto* inner = new CViewContainer(CRect(20, 20, 280, 280));
        frame->addView(inner);
        menu = new COptionMenu(CRect(10, 10, 110, 30), &menuListener, 1);
        for (const char* title : {"A", "B", "C"})
            menu->addEntry(title);
        menu->setStyle(kCheckStyle);
        inner->addView(menu);
        edit = new CTextEdit(CRect(10, 200, 110, 220), &editListener, 2, "0.00");
        inner->addView(edit);
        // Partly under where the menu's list opens (30..230 x 80..100 in the frame).
        switcher = new CHorizontalSwitch(CRect(10, 60, 210, 80), &switchListener, 3, nullptr);
        inner->addView(switcher);
    }
    ~Choices() override { frame->close(); }

    void click(CPoint p, int32_t buttons = kLButton)
    {
        frame->onMouseDown(p, CButtonState(buttons));
        frame->onMouseUp(p, CButtonState(buttons));
    }
    int32_t press(VstKeyCode k) { return frame->onKeyDown(k); }
    void type(const std::string& text)
    {
        for (char c : text)
            press(key(0, static_cast<unsigned char>(c)));
    }
    COptionMenuList* list() const { return dynamic_cast<COptionMenuList*>(frame->getFocusView()); }
    COptionMenuList* openList()
    {
        click(CPoint(80, 40));
        return list();
    }

    RecordingListener menuListener;
    RecordingListener editListener;
    RecordingListener switchListener;
    CFrame* frame;
    COptionMenu* menu;
    CTextEdit* edit;
    CHorizontalSwitch* switcher;
};

//------------------------------------------------------------------------
// COptionMenu
//------------------------------------------------------------------------
TEST_F(Choices, AClickOpensTheListUnderTheBoxAndAnEntryIsChosenAsOneEdit)
{
    auto* l = openList();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(menuListener.calls.empty());
    EXPECT_EQ(frame->getNbViews(), 2u);
    EXPECT_EQ(l->getListRect(), CRect(30, 52, 130, 52 + 3 * 22 + 6));
    EXPECT_EQ(l->getEntryRect(1), CRect(30, 77, 130, 99));
    EXPECT_EQ(l->getHighlighted(), 0); // the current entry

    // Drawn: the titles, and one check mark, at the current entry.
    CRecordingDrawContext context;
    frame->drawDirty(&context);
    std::string titles;
    int marks = 0;
    for (auto& p : context.getPrimitives()) {
        if (p.kind == CDrawContext::Primitive::kString && l->getListRect().pointInside(p.rect.getTopLeft()))
            titles += p.text;
        if (p.kind == CDrawContext::Primitive::kLines) {
            ++marks;
            EXPECT_TRUE(l->getEntryRect(0).pointInside(p.points[0]));
        }
    }
    EXPECT_EQ(titles, "ABC");
    EXPECT_EQ(marks, 1);

    // The mouse over an entry highlights it; a click chooses it.
    CPoint over(60, 110);
    frame->onMouseMoved(over, CButtonState());
    EXPECT_EQ(l->getHighlighted(), 2);
    click(l->getEntryRect(1).getCenter());
    EXPECT_EQ(menuListener.kinds(), "bve");
    EXPECT_EQ(menuListener.calls[1].value, 1.f);
    EXPECT_EQ(menu->getCurrentIndex(), 1);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(frame->getNbViews(), 1u);

    // The current entry chosen again is an edit too.
    menuListener.calls.clear();
    l = openList();
    ASSERT_NE(l, nullptr);
    click(l->getEntryRect(1).getCenter());
    EXPECT_EQ(menuListener.kinds(), "bve");
}

TEST_F(Choices, KeysMoveTheHighlightWithinTheListAndReturnChoosesIt)
{
    struct Case {
        std::vector<unsigned char> keys;
        int32_t chosen; // -1: nothing
    } cases[] = {
        {{VKEY_DOWN, VKEY_RETURN}, 1},
        {{VKEY_DOWN, VKEY_DOWN, VKEY_DOWN, VKEY_ENTER}, 2}, // stops at the last
        {{VKEY_UP, VKEY_RETURN}, 0},                        // and at the first
        {{VKEY_DOWN, VKEY_ESCAPE}, -1},
    };
    for (auto& c : cases) {
        menu->setValue(0.f);
        menuListener.calls.clear();
        ASSERT_NE(openList(), nullptr);
        for (auto k : c.keys)
            EXPECT_EQ(press(key(k)), 1);
        EXPECT_EQ(frame->getFocusView(), nullptr);
        EXPECT_EQ(frame->getNbViews(), 1u);
        EXPECT_EQ(menuListener.kinds(), c.chosen < 0 ? "" : "bve");
        EXPECT_EQ(menu->getCurrentIndex(), c.chosen < 0 ? 0 : c.chosen);
    }
}

TEST_F(Choices, AClickOutsideOrAnotherFocusClosesTheListAndNothingElseHappens)
{
    // Outside the list, on the switch's unselected half: the switch does not get the click,
    // nor the wheel over the list.
    auto* l = openList();
    ASSERT_NE(l, nullptr);
    CPoint outside(200, 90);
    ASSERT_FALSE(l->getListRect().pointInside(outside));
    EXPECT_TRUE(frame->onWheel(outside, 1.f, CButtonState()));
    click(outside);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(frame->getNbViews(), 1u);
    EXPECT_TRUE(menuListener.calls.empty());
    EXPECT_TRUE(switchListener.calls.empty());
    click(outside); // with the list closed the switch takes it
    EXPECT_EQ(switchListener.kinds(), "bve");
    menuListener.calls.clear();

    // The focus going elsewhere (here the text field) closes it.
    ASSERT_NE(openList(), nullptr);
    frame->setFocusView(edit);
    EXPECT_EQ(frame->getNbViews(), 1u);
    EXPECT_TRUE(menuListener.calls.empty());

    // Views removed with the list open (a closing editor): nothing of the list stays.
    frame->setFocusView(nullptr);
    menu->remember();
    ASSERT_NE(openList(), nullptr);
    frame->removeAll();
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(menu->getNbReference(), 1);
    menu->forget();
}

TEST(COptionMenuList, GoesAboveTheBoxWhenItDoesNotFitBelow)
{
    auto* frame = new CFrame(CRect(0, 0, 200, 200), nullptr);
    RecordingListener listener;
    auto* menu = new COptionMenu(CRect(10, 150, 110, 170), &listener, 1);
    for (int i = 0; i < 4; ++i)
        menu->addEntry("x");
    frame->addView(menu);
    ASSERT_TRUE(menu->popup());
    auto* l = dynamic_cast<COptionMenuList*>(frame->getFocusView());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getListRect(), CRect(10, 54, 110, 148));
    // Without entries there is nothing to open.
    menu->removeAllEntry();
    frame->setFocusView(nullptr);
    EXPECT_FALSE(menu->popup());
    frame->close();
}

//------------------------------------------------------------------------
// CTextEdit
//------------------------------------------------------------------------
TEST_F(Choices, FocusSelectsTheTextSoTypingReplacesItAndReturnCommitsOnce)
{
    click(CPoint(60, 230));
    ASSERT_EQ(frame->getFocusView(), edit);
    EXPECT_TRUE(edit->isTextSelected());
    type("500");
    EXPECT_EQ(edit->getEditText(), "500");
    EXPECT_EQ(edit->getText(), "0.00"); // nothing committed yet
    EXPECT_TRUE(editListener.calls.empty());
    EXPECT_EQ(press(key(VKEY_RETURN)), 1);
    EXPECT_EQ(edit->getText(), "500");
    // The field reports the text; the gesture is its listener's to make.
    EXPECT_EQ(editListener.kinds(), "v");
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_FALSE(edit->isEditingText());
    EXPECT_EQ(press(key(0, '1')), -1); // keys are no longer the field's
}

TEST_F(Choices, CursorKeysMoveAndBackspaceAndDeleteErase)
{
    const unsigned char kChar = 0;
    struct Case {
        const char* start;
        std::vector<std::pair<unsigned char, int32_t>> keys; // virtual key, or kChar and a character
        const char* result;
    } cases[] = {
        {"1234", {{VKEY_LEFT, 0}, {kChar, 'x'}}, "x1234"},
        {"1234", {{VKEY_RIGHT, 0}, {VKEY_BACK, 0}}, "123"},
        {"1234", {{VKEY_END, 0}, {VKEY_LEFT, 0}, {VKEY_BACK, 0}}, "124"},
        {"1234", {{VKEY_HOME, 0}, {VKEY_DELETE, 0}}, "234"},
        {"1234", {{VKEY_BACK, 0}}, ""},
        {"1234", {{VKEY_DELETE, 0}, {kChar, '7'}}, "7"},
        {"a\xC3\xA9", {{VKEY_RIGHT, 0}, {VKEY_BACK, 0}}, "a"}, // a whole character
        {"ab",
         {{VKEY_HOME, 0}, {VKEY_RIGHT, 0}, {kChar, 0xE9}},
         "a\xC3\xA9"
         "b"}, // typed as UTF-8
        {"12", {{VKEY_END, 0}, {kChar, 'a'}}, "12a"},
    };
    for (auto& c : cases) {
        edit->setText(c.start);
        click(CPoint(60, 230));
        for (auto& k : c.keys)
            press(key(k.first, k.second));
        EXPECT_EQ(edit->getEditText(), c.result) << c.start;
        press(key(VKEY_ESCAPE));
    }
    // Shortcuts are not typed.
    click(CPoint(60, 230));
    EXPECT_EQ(press(key(0, 'a', MODIFIER_CONTROL)), -1);
    EXPECT_TRUE(edit->isTextSelected());
}

TEST_F(Choices, EscapeOrAnUnchangedTextTellsNoOneAndAClickElsewhereCommits)
{
    click(CPoint(60, 230));
    type("7");
    EXPECT_EQ(press(key(VKEY_ESCAPE)), 1);
    EXPECT_EQ(edit->getText(), "0.00");
    EXPECT_EQ(frame->getFocusView(), nullptr);

    click(CPoint(60, 230));
    press(key(VKEY_RETURN));
    EXPECT_TRUE(editListener.calls.empty());

    // A text set while the field is edited (automation) leaves what is typed alone.
    click(CPoint(60, 230));
    type("8");
    edit->setText("1.00");
    EXPECT_EQ(edit->getEditText(), "8");
    click(CPoint(250, 250)); // elsewhere in the frame
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(editListener.kinds(), "v");
    EXPECT_EQ(edit->getText(), "8");
}

//------------------------------------------------------------------------
// CHorizontalSwitch
//------------------------------------------------------------------------
TEST(CHorizontalSwitchMouse, AClickSelectsThePositionUnderItAndTheSelectedOneSendsNothing)
{
    auto* frame = new CFrame(CRect(0, 0, 200, 100), nullptr);
    RecordingListener listener;
    // Three positions over 90 pixels, values 0, 1, 2.
    auto* s = new CHorizontalSwitch(CRect(10, 10, 100, 30), &listener, 4, nullptr);
    s->setNumSubPixmaps(3);
    s->setMax(2.f);
    frame->addView(s);
    struct Case {
        int x;
        const char* kinds;
        float value;
    } cases[] = {
        {15, "", 0.f},    // the selected one
        {45, "bve", 1.f}, // the middle third starts at 40
        {39, "bve", 0.f}, // the first ends before it
        {99, "bve", 2.f}, {70, "", 2.f},
    };
    for (auto& c : cases) {
        listener.calls.clear();
        CPoint p(c.x, 20);
        frame->onMouseDown(p, CButtonState(kLButton));
        frame->onMouseUp(p, CButtonState(kLButton));
        EXPECT_EQ(listener.kinds(), c.kinds) << c.x;
        EXPECT_EQ(s->getValue(), c.value) << c.x;
        EXPECT_FALSE(s->isEditing());
    }

    // A drag across moves the selection within one edit.
    listener.calls.clear();
    CPoint p(80, 20);
    frame->onMouseDown(p, CButtonState(kLButton));
    p = CPoint(50, 25);
    frame->onMouseMoved(p, CButtonState(kLButton));
    p = CPoint(-20, 25); // beyond the left end: the first position
    frame->onMouseMoved(p, CButtonState(kLButton));
    frame->onMouseUp(p, CButtonState(kLButton));
    EXPECT_EQ(listener.kinds(), "bvve");
    EXPECT_EQ(s->getValue(), 0.f);

    // Control-click: the default value (1 here), as one edit.
    listener.calls.clear();
    s->setDefaultValue(1.f);
    p = CPoint(15, 20);
    frame->onMouseDown(p, CButtonState(kLButton | kControl));
    EXPECT_EQ(listener.kinds(), "bve");
    EXPECT_EQ(s->getValue(), 1.f);
    frame->close();
}

TEST(CHorizontalSwitchDraw, ShowsTheImageOfTheSelectedPosition)
{
    TestUtil::TempDir dir;
    TestUtil::writeBandsPng(dir.file("switch.png"), 40, 10, {0xFF0000, 0x00FF00});
    auto* strip = new CBitmap(CResourceDescription(dir.file("switch.png").c_str()));
    CHorizontalSwitch s(CRect(0, 0, 40, 10), nullptr, 1, strip);
    strip->forget();
    s.autoComputeHeightOfOneImage();
    EXPECT_EQ(s.getNumPositions(), 2);
    for (float v : {0.f, 1.f}) {
        s.setValue(v);
        CRecordingDrawContext context;
        s.draw(&context);
        ASSERT_EQ(context.getPrimitives().size(), 1u);
        EXPECT_EQ(context.getPrimitives()[0].offset, CPoint(0, v * 10)) << v;
    }
}

} // namespace
