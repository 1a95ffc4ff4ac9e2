// The editor from the built bundle in a real X11 window: a tiny host (a window on a private
// Xvfb, a run loop that serves the editor's connection and timers) attaches it, reads the
// painted pixels back from the X server, and uses it with the mouse and the keyboard as a user
// does: drags a knob, chooses a preset from the list, types values, clicks the switches. What
// reaches the host's component handler is checked, and where the keyboard goes.
#include "componenthandler.h"
#include "fontcaches.h"
#include "hostcontext.h"
#include "moduleloader.h"
#include "x11host.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using TestHost::CHandlerCall;

// cairo's X11 back end keeps a few bytes it allocates on its first clipped paint to a window;
// they stay allocated, referenced by nothing, once the display is closed. Not ours to free:
// the leak checker of the address sanitizer build is told to pass over allocations made inside
// cairo in this test (the headless tests, which draw through cairo too, keep the full check).
extern "C" const char* __lsan_default_suppressions() { return "leak:libcairo.so\n"; }

namespace {

[[maybe_unused]] const bool kFontCachesCleaned = TestHost::registerFontCacheCleanUp();

// Channels within a step or two of the colour (the panel's accent is #e8a33d).
bool near(uint32_t pixel, uint32_t colour)
{
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((colour >> shift) & 0xFF);
        if (std::abs(a - b) > 2)
            return false;
    }
    return true;
}

constexpr uint32_t kAccent = 0xE8A33D;
constexpr uint32_t kTrack = 0x3A414D;
constexpr uint32_t kSection = 0x252931;
constexpr uint32_t kWell = 0x15181D;

constexpr ParamID kPresets = 0x70727374;

// Where things are in the window (Tessiva.uidesc's layout): the preset menu's box, the list that
// opens under it (entry k at row k), a point of the list clear of any text, the Delay field and
// knob, and the two switches.
constexpr int kMenuX = 630;
constexpr int kMenuY = 30;
int entryY(int k) { return 60 + 22 * k; }
constexpr int kInListX = 735;
constexpr int kInListY = 148;
constexpr int kDelayFieldX = 79;
constexpr int kDelayFieldY = 186;
constexpr int kDelayKnobX = 79;
constexpr int kDelayKnobY = 138;
constexpr int kSwitchY = 313;

// A value field: its top left corner (each is 100 by 20 pixels).
struct Field {
    int x;
    int y;
};
constexpr Field kDelayField{29, 176};
constexpr Field kCutoffField{281, 176};
constexpr Field kVolumeField{407, 320};
constexpr int kFieldWidth = 100;
constexpr int kFieldHeight = 20;

// A window test: the bundle loaded as a host loads it, its component initialised with a
// recording component handler, and its editor attached to a window on a private Xvfb.
class EditorInX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_Xvfb.start(XVFB_EXECUTABLE))
            GTEST_SKIP() << m_Xvfb.error();
        ASSERT_TRUE(m_Module.load(TARNWICK_BUNDLE)) << m_Module.error();
        m_Component = m_Module.createAudioEffect();
        ASSERT_TRUE(m_Component);
        ASSERT_EQ(m_Component->initialize(&m_Host), kResultOk);
        m_Controller = FUnknownPtr<IEditController>(m_Component);
        ASSERT_TRUE(m_Controller);
        m_Controller->setComponentHandler(&m_Handler);
        m_View = owned(m_Controller->createView(ViewType::kEditor));
        ASSERT_TRUE(m_View);
        ASSERT_EQ(m_View->getSize(&m_Size), kResultOk);
        ASSERT_TRUE(m_Window.open(m_Size.getWidth(), m_Size.getHeight()));
    }

    void TearDown() override
    {
        if (m_View) {
            if (m_bAttached)
                m_View->removed();
            m_View->setFrame(nullptr);
            m_View = nullptr;
        }
        if (m_Controller)
            m_Controller->setComponentHandler(nullptr);
        m_Controller = nullptr;
        if (m_Component)
            m_Component->terminate();
        m_Component = nullptr;
        EXPECT_EQ(m_Frame.refCount(), 1u);
        if (m_Module.isLoaded()) {
            EXPECT_TRUE(m_Module.unload());
        }
    }

    // Attaches the editor and waits until it has painted.
    void attach()
    {
        m_View->setFrame(&m_Frame);
        ASSERT_EQ(m_View->attached(m_Window.parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
        m_bAttached = true;
        ASSERT_NE(m_Window.child(), 0u);
        ASSERT_TRUE(m_Frame.runUntil([&] { return near(m_Window.pixel(331, 111), kAccent); }));
    }

    void detach()
    {
        m_View->removed();
        m_bAttached = false;
    }

    bool waitFor(const std::function<bool()>& done) { return m_Frame.runUntil(done); }
    bool listOpen() const { return near(m_Window.pixel(kInListX, kInListY), kWell); }
    bool listClosed() const { return near(m_Window.pixel(kInListX, kInListY), kSection); }
    bool keyboardWithHost() const
    {
        return m_Window.focusWindow() == reinterpret_cast<unsigned long>(m_Window.parent());
    }
    bool keyboardWithEditor() const { return m_Window.focusWindow() == m_Window.child(); }

    // The pixels of a field once the editor has painted what it has to show: two reads a few
    // timer ticks apart that agree. Empty when the window cannot be read.
    std::vector<uint32_t> settledField(Field f)
    {
        std::vector<uint32_t> before = fieldPixels(f);
        for (int i = 0; i < 100; ++i) {
            m_Frame.run(150);
            std::vector<uint32_t> now = fieldPixels(f);
            if (now == before)
                return now;
            before = std::move(now);
        }
        return {};
    }

    std::vector<uint32_t> fieldPixels(Field f) const
    {
        const std::vector<uint32_t> window = m_Window.grab(m_Size.getWidth(), m_Size.getHeight());
        if (window.empty())
            return {};
        std::vector<uint32_t> out;
        for (int y = f.y; y < f.y + kFieldHeight; ++y) {
            const auto row = window.begin() + y * m_Size.getWidth();
            out.insert(out.end(), row + f.x, row + f.x + kFieldWidth);
        }
        return out;
    }

    // The host calls for one parameter, restarts left out.
    std::vector<CHandlerCall> edits(ParamID id) const
    {
        std::vector<CHandlerCall> out;
        for (const auto& c : m_Handler.calls())
            if (c.kind != CHandlerCall::kRestartComponent && c.id == id)
                out.push_back(c);
        return out;
    }

    // One gesture of a parameter to a value, and nothing else of it.
    void expectOneGesture(ParamID id, double value) const
    {
        const auto calls = edits(id);
        ASSERT_EQ(calls.size(), 3u) << ::testing::PrintToString(m_Handler.calls());
        EXPECT_EQ(calls[0].kind, CHandlerCall::kBeginEdit);
        EXPECT_EQ(calls[1].kind, CHandlerCall::kPerformEdit);
        EXPECT_NEAR(calls[1].value, value, 1e-7);
        EXPECT_EQ(calls[2].kind, CHandlerCall::kEndEdit);
    }

    TarnwickX11::CXvfb m_Xvfb;
    TestHost::CVst3Module m_Module;
    TestHost::CHostContext m_Host;
    TestHost::CRecordingComponentHandler m_Handler;
    TarnwickX11::CHostFrame m_Frame;
    TarnwickX11::CHostWindow m_Window;
    IPtr<IComponent> m_Component;
    IPtr<IEditController> m_Controller;
    IPtr<IPlugView> m_View;
    ViewRect m_Size;
    bool m_bAttached = false;
};

} // namespace

TEST_F(EditorInX11, AttachesPaintsTakesADragAndDetaches)
{
    EXPECT_EQ(m_Size.getWidth(), 760);
    EXPECT_EQ(m_Size.getHeight(), 372);
    ASSERT_EQ(m_View->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    m_View->setFrame(&m_Frame);
    ASSERT_EQ(m_View->attached(m_Window.parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
    m_bAttached = true;
    EXPECT_EQ(m_Frame.eventHandlerCount(), 1u); // the editor's display connection
    EXPECT_GE(m_Frame.timerCount(), 1u);        // its 50 ms timer
    ASSERT_NE(m_Window.child(), 0u);
    // Painted (on a loaded machine that takes a while).
    EXPECT_TRUE(m_Frame.runUntil(
        [&] { return near(m_Window.pixel(331, 111), kAccent) && near(m_Window.pixel(79, 111), kTrack); }));

    // Painted: the Cutoff knob (default: the whole range) shows its value arc at the top
    // of the dial; the Delay knob (0) its bare track. The layout is Tessiva.uidesc's.
    EXPECT_TRUE(near(m_Window.pixel(331, 111), kAccent)) << std::hex << m_Window.pixel(331, 111);
    EXPECT_TRUE(near(m_Window.pixel(79, 111), kTrack)) << std::hex << m_Window.pixel(79, 111);

    // Drag the Delay knob 100 pixels up: half its range (linear knobs).
    m_Window.press(79, 138);
    m_Frame.run(50);
    m_Window.drag(79, 88);
    m_Frame.run(50);
    m_Window.drag(79, 38);
    m_Frame.run(50);
    m_Window.release(79, 38);
    EXPECT_TRUE(m_Frame.runUntil(
        [&] { return m_Handler.count(CHandlerCall::kEndEdit, 0) > 0 && near(m_Window.pixel(79, 111), kAccent); }));
    ASSERT_GE(m_Handler.calls().size(), 3u);
    EXPECT_EQ(m_Handler.calls().front(), (CHandlerCall{CHandlerCall::kBeginEdit, 0}));
    EXPECT_EQ(m_Handler.calls().back(), (CHandlerCall{CHandlerCall::kEndEdit, 0}));
    EXPECT_EQ(m_Handler.count(CHandlerCall::kPerformEdit, 0), m_Handler.calls().size() - 2);
    EXPECT_DOUBLE_EQ(m_Controller->getParamNormalized(0), 0.5);
    EXPECT_TRUE(near(m_Window.pixel(79, 111), kAccent)) << std::hex << m_Window.pixel(79, 111);

    detach();
    EXPECT_EQ(m_Frame.eventHandlerCount(), 0u);
    EXPECT_EQ(m_Frame.timerCount(), 0u);
    EXPECT_EQ(m_Window.child(), 0u);
}

// A host that destroys its window before it removes the editor, and one that offers a window
// that does not exist: the editor survives the first (its timer goes on painting until it hears
// of the destruction), refuses the second, and leaves nothing behind either way. The host's own
// X error handler stays in place and hears nothing from the editor.
TEST_F(EditorInX11, OutlivesTheHostsWindowAndRefusesOneThatDoesNotExist)
{
    TarnwickX11::CHostErrorHandler hostErrors;
    void* const destroyed = m_Window.parent();
    attach();
    m_Window.destroy();
    m_Frame.run(200);
    EXPECT_EQ(m_View->removed(), kResultOk);
    m_bAttached = false;
    EXPECT_EQ(m_Frame.eventHandlerCount(), 0u);
    EXPECT_EQ(m_Frame.timerCount(), 0u);

    EXPECT_EQ(m_View->attached(destroyed, kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(m_Frame.eventHandlerCount(), 0u);
    EXPECT_EQ(m_Frame.timerCount(), 0u);
    EXPECT_EQ(m_Frame.refCount(), 1u);

    EXPECT_TRUE(hostErrors.installed());
    EXPECT_TRUE(hostErrors.errors().empty());
    // Still an editor a window can hold.
    TarnwickX11::CHostWindow another;
    ASSERT_TRUE(another.open(760, 372));
    ASSERT_EQ(m_View->attached(another.parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_TRUE(m_Frame.runUntil([&] { return near(another.pixel(331, 111), kAccent); }));
    m_View->removed();
}

TEST_F(EditorInX11, APresetIsChosenFromTheListWithOneGesture)
{
    attach();
    m_Window.focus();
    m_Window.click(kMenuX, kMenuY);
    ASSERT_TRUE(waitFor([&] { return listOpen() && keyboardWithEditor(); }));
    EXPECT_TRUE(m_Handler.calls().empty());
    // The open list, as the user sees it.
    const auto pixels = m_Window.grab(m_Size.getWidth(), m_Size.getHeight());
    EXPECT_TRUE(TarnwickX11::writePNG(TARNWICK_TEST_OUTPUT "/editor-preset-list.png", pixels, m_Size.getWidth(),
                                      m_Size.getHeight()));

    m_Window.click(kMenuX, entryY(5)); // "Crude Verb"
    ASSERT_TRUE(waitFor([&] { return m_Handler.count(CHandlerCall::kEndEdit, kPresets) > 0; }));
    expectOneGesture(kPresets, 0.5);
    EXPECT_EQ(m_Handler.count(CHandlerCall::kRestartComponent), 1u);
    EXPECT_TRUE(waitFor([&] { return listClosed() && keyboardWithHost(); }));

    // Up, Down and Return in the open list: two entries down from "Crude Verb", one up.
    m_Handler.clear();
    m_Window.click(kMenuX, kMenuY);
    ASSERT_TRUE(waitFor([&] { return listOpen() && keyboardWithEditor(); }));
    for (unsigned long key : {XK_Down, XK_Down, XK_Up, XK_Return})
        m_Window.key(key);
    ASSERT_TRUE(waitFor([&] { return m_Handler.count(CHandlerCall::kEndEdit, kPresets) > 0; }));
    expectOneGesture(kPresets, 0.6); // "Some Space"
    EXPECT_TRUE(waitFor([&] { return listClosed() && keyboardWithHost(); }));
}

TEST_F(EditorInX11, EscapeOrAClickOutsideClosesTheListWithoutAnEdit)
{
    attach();
    m_Window.focus();
    m_Window.click(kMenuX, kMenuY);
    ASSERT_TRUE(waitFor([&] { return listOpen() && keyboardWithEditor(); }));
    m_Window.key(XK_Down);
    m_Window.key(XK_Escape);
    ASSERT_TRUE(waitFor([&] { return listClosed() && keyboardWithHost(); }));

    // A click outside the list, here on the Delay knob: the knob does not take it either.
    m_Window.click(kMenuX, kMenuY);
    ASSERT_TRUE(waitFor([&] { return listOpen() && keyboardWithEditor(); }));
    m_Window.click(kDelayKnobX, kDelayKnobY);
    ASSERT_TRUE(waitFor([&] { return listClosed() && keyboardWithHost(); }));

    EXPECT_TRUE(m_Handler.calls().empty()) << ::testing::PrintToString(m_Handler.calls());
    EXPECT_DOUBLE_EQ(m_Controller->getParamNormalized(kPresets), 0.0);
}

TEST_F(EditorInX11, ATypedValueIsOneEditAndTheKeyboardGoesBackToTheHost)
{
    attach();
    m_Window.focus();
    // With units or without, as the controller reads them.
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"500", 0.25}, {"1000 ms", 0.5}, {"250.0 msec", 0.125}};
    for (const Case& c : cases) {
        m_Handler.clear();
        m_Window.click(kDelayFieldX, kDelayFieldY);
        ASSERT_TRUE(waitFor([&] { return keyboardWithEditor(); })) << c.text;
        m_Window.type(c.text); // replaces the whole text, which focus selected
        m_Window.key(XK_Return);
        ASSERT_TRUE(waitFor([&] { return keyboardWithHost() && m_Handler.count(CHandlerCall::kEndEdit, 0) > 0; }))
            << c.text;
        expectOneGesture(0, c.value);
        EXPECT_DOUBLE_EQ(m_Controller->getParamNormalized(0), c.value) << c.text;
    }

    // Text that is no value, and Escape: no edit at all; the keyboard goes back all the same.
    m_Handler.clear();
    m_Window.click(kDelayFieldX, kDelayFieldY);
    ASSERT_TRUE(waitFor([&] { return keyboardWithEditor(); }));
    m_Window.type("abc");
    m_Window.key(XK_Return);
    ASSERT_TRUE(waitFor([&] { return keyboardWithHost(); }));
    m_Window.click(kDelayFieldX, kDelayFieldY);
    ASSERT_TRUE(waitFor([&] { return keyboardWithEditor(); }));
    m_Window.type("7");
    m_Window.key(XK_Escape);
    ASSERT_TRUE(waitFor([&] { return keyboardWithHost(); }));
    // Keys typed now are the host's: the field does not get them.
    m_Window.type("9");
    m_Window.key(XK_Return);
    m_Frame.run(100);
    EXPECT_TRUE(m_Handler.calls().empty()) << ::testing::PrintToString(m_Handler.calls());
    EXPECT_DOUBLE_EQ(m_Controller->getParamNormalized(0), 0.125);
}

TEST_F(EditorInX11, AClickOnAHalfOfASwitchSelectsThatHalf)
{
    attach();
    // Delay State ("COMB | DELAY", ID 8) and Active ("ON | OFF", ID 9), both on their left half.
    struct Switch {
        ParamID id;
        int nLeftX;
        int nRightX;
    };
    for (const Switch& s : {Switch{8, 567, 609}, Switch{9, 671, 713}}) {
        // The lit half: nothing. Shown by the next click's gesture being the only calls.
        m_Handler.clear();
        m_Window.click(s.nLeftX, kSwitchY);
        m_Window.click(s.nRightX, kSwitchY);
        ASSERT_TRUE(waitFor([&] { return m_Handler.count(CHandlerCall::kEndEdit, s.id) > 0; })) << s.id;
        expectOneGesture(s.id, 1.0);
        EXPECT_EQ(m_Handler.calls().size(), 3u) << s.id;

        m_Handler.clear();
        m_Window.click(s.nRightX, kSwitchY);
        m_Window.click(s.nLeftX, kSwitchY);
        ASSERT_TRUE(waitFor([&] { return m_Handler.count(CHandlerCall::kEndEdit, s.id) > 0; })) << s.id;
        expectOneGesture(s.id, 0.0);
        EXPECT_EQ(m_Handler.calls().size(), 3u) << s.id;
    }
}

// A typed value that the parameter takes only clamped, or that reads as the value it already
// holds: the field then shows the parameter's value exactly as it does when the host sets that
// value, not the typed text, whether the value changed or not.
TEST_F(EditorInX11, AfterATypedValueTheFieldShowsTheValueTheParameterHolds)
{
    attach();
    m_Window.focus();
    struct Case {
        ParamID id;
        Field field;
        double start;
        const char* text;
        double result;
    };
    const Case cases[] = {
        {0, kDelayField, 1.0, "99999", 1.0}, // 2000 ms stays
        {0, kDelayField, 0.0, "-5", 0.0},    // 0 stays
        {0, kDelayField, 0.25, "-5", 0.0},   // 500 ms becomes 0
        {0, kDelayField, 0.25, "600", 0.3},  // a value in range, for contrast
        {2, kCutoffField, 0.0, "2k", 0.0},   // 100 Hz: "2" clamps to it
        {7, kVolumeField, 0.0, "0,5", 0.0},  // reads as 0
    };
    // The field for each result as the host's value shows it, before anything is typed.
    std::vector<std::vector<uint32_t>> shown;
    for (const Case& c : cases) {
        m_Controller->setParamNormalized(c.id, c.result);
        shown.push_back(settledField(c.field));
        ASSERT_FALSE(shown.back().empty());
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        m_Controller->setParamNormalized(c.id, c.start);
        if (c.start != c.result) {
            EXPECT_TRUE(settledField(c.field) != shown[i]); // the field's pixels show its text
        }

        m_Handler.clear();
        m_Window.click(c.field.x + kFieldWidth / 2, c.field.y + kFieldHeight / 2);
        ASSERT_TRUE(waitFor([&] { return keyboardWithEditor(); }));
        m_Window.type(c.text);
        m_Window.key(XK_Return);
        ASSERT_TRUE(waitFor([&] { return keyboardWithHost() && m_Handler.count(CHandlerCall::kEndEdit, c.id) > 0; }));
        expectOneGesture(c.id, c.result);
        EXPECT_NEAR(m_Controller->getParamNormalized(c.id), c.result, 1e-7);
        EXPECT_TRUE(settledField(c.field) == shown[i]);
    }
}
