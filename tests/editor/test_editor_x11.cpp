// The editor from the built bundle in a real X11 window: a tiny host (a window on a private
// Xvfb, a run loop that serves the editor's connection and timers) attaches it, reads the
// painted pixels back from the X server, drags a knob and sees the edit arrive.
#include "componenthandler.h"
#include "fontcaches.h"
#include "hostcontext.h"
#include "moduleloader.h"
#include "x11host.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Steinberg;
using namespace Steinberg::Vst;
using TestHost::CHandlerCall;

// cairo's X11 back end keeps a few bytes it allocates on its first clipped paint to a window;
// they stay allocated, referenced by nothing, once the display is closed. Not ours to free:
// the leak checker of the address sanitizer build is told to pass over allocations made inside
// cairo in this test (the headless tests, which draw through cairo too, keep the full check).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcairo.so\n";
}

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

} // namespace

// The editor of the bundle, loaded as a host loads it, for a host with its own X server.
class EditorInX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!xvfb.start(XVFB_EXECUTABLE))
            GTEST_SKIP() << xvfb.error();
        ASSERT_TRUE(module.load(TARNWICK_BUNDLE)) << module.error();
        component = module.createAudioEffect();
        ASSERT_TRUE(component);
        ASSERT_EQ(component->initialize(&host), kResultOk);
        controller = FUnknownPtr<IEditController>(component);
        ASSERT_TRUE(controller);
        controller->setComponentHandler(&handler);
        view = owned(controller->createView(ViewType::kEditor));
        ASSERT_TRUE(view);
        ASSERT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
        view->setFrame(&frame);
    }

    void TearDown() override
    {
        if (view)
            view->setFrame(nullptr);
        view = nullptr;
        if (controller)
            controller->setComponentHandler(nullptr);
        controller = nullptr;
        if (component)
            component->terminate();
        component = nullptr;
        EXPECT_EQ(frame.refCount(), 1u);
        if (module.isLoaded()) {
            EXPECT_TRUE(module.unload());
        }
    }

    // Attaches the editor to the window and waits until it has painted its knobs.
    void attachAndPaint(TarnwickX11::CHostWindow& window)
    {
        ASSERT_EQ(view->attached(window.parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
        EXPECT_TRUE(frame.runUntil(
            [&] { return near(window.pixel(331, 111), kAccent) && near(window.pixel(79, 111), kTrack); }));
    }

    TarnwickX11::CXvfb xvfb;
    TestHost::CVst3Module module;
    TestHost::CHostContext host;
    TestHost::CRecordingComponentHandler handler;
    TarnwickX11::CHostFrame frame;
    IPtr<IComponent> component;
    IPtr<IEditController> controller;
    IPtr<IPlugView> view;
};

TEST_F(EditorInX11, AttachesPaintsTakesADragAndDetaches)
{
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 760);
    EXPECT_EQ(size.getHeight(), 372);
    TarnwickX11::CHostWindow window;
    ASSERT_TRUE(window.open(size.getWidth(), size.getHeight()));
    ASSERT_EQ(view->attached(window.parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(frame.eventHandlerCount(), 1u); // the editor's display connection
    EXPECT_GE(frame.timerCount(), 1u);        // its 50 ms timer
    ASSERT_NE(window.child(), 0u);
    // Painted (on a loaded machine that takes a while).
    EXPECT_TRUE(frame.runUntil(
        [&] { return near(window.pixel(331, 111), kAccent) && near(window.pixel(79, 111), kTrack); }));

    // Painted: the Cutoff knob (default: the whole range) shows its value arc at the top
    // of the dial; the Delay knob (0) its bare track. The layout is Tessiva.uidesc's.
    EXPECT_TRUE(near(window.pixel(331, 111), kAccent)) << std::hex << window.pixel(331, 111);
    EXPECT_TRUE(near(window.pixel(79, 111), kTrack)) << std::hex << window.pixel(79, 111);

    // Drag the Delay knob 100 pixels up: half its range (linear knobs).
    window.press(79, 138);
    frame.run(50);
    window.drag(79, 88);
    frame.run(50);
    window.drag(79, 38);
    frame.run(50);
    window.release(79, 38);
    EXPECT_TRUE(frame.runUntil([&] {
        return handler.count(CHandlerCall::kEndEdit, 0) > 0 && near(window.pixel(79, 111), kAccent);
    }));
    ASSERT_GE(handler.calls().size(), 3u);
    EXPECT_EQ(handler.calls().front(), (CHandlerCall {CHandlerCall::kBeginEdit, 0}));
    EXPECT_EQ(handler.calls().back(), (CHandlerCall {CHandlerCall::kEndEdit, 0}));
    EXPECT_EQ(handler.count(CHandlerCall::kPerformEdit, 0), handler.calls().size() - 2);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(0), 0.5);
    EXPECT_TRUE(near(window.pixel(79, 111), kAccent)) << std::hex << window.pixel(79, 111);

    view->removed();
    EXPECT_EQ(frame.eventHandlerCount(), 0u);
    EXPECT_EQ(frame.timerCount(), 0u);
    EXPECT_EQ(window.child(), 0u);
}

// A host that destroys its window before it removes the editor, and one that offers a window
// that does not exist: the editor survives the first (its timer goes on painting until it hears
// of the destruction), refuses the second, and leaves nothing behind either way. The host's own
// X error handler stays in place and hears nothing from the editor.
TEST_F(EditorInX11, OutlivesTheHostsWindowAndRefusesOneThatDoesNotExist)
{
    TarnwickX11::CHostErrorHandler hostErrors;
    TarnwickX11::CHostWindow window;
    ASSERT_TRUE(window.open(760, 372));
    void* const destroyed = window.parent();
    attachAndPaint(window);
    window.destroy();
    frame.run(200);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(frame.eventHandlerCount(), 0u);
    EXPECT_EQ(frame.timerCount(), 0u);

    EXPECT_EQ(view->attached(destroyed, kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(frame.eventHandlerCount(), 0u);
    EXPECT_EQ(frame.timerCount(), 0u);
    EXPECT_EQ(frame.refCount(), 1u);

    EXPECT_TRUE(hostErrors.installed());
    EXPECT_TRUE(hostErrors.errors().empty());
    // Still an editor a window can hold.
    TarnwickX11::CHostWindow another;
    ASSERT_TRUE(another.open(760, 372));
    attachAndPaint(another);
    view->removed();
}
