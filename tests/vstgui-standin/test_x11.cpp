// The editor in a real X11 window: a tiny host (parent window, run loop serving the plug-in's
// display connection and timers) on an Xvfb display that the test starts itself.
#include "componenthandler.h"
#include "testutil.h"
#include "x11host.h"
#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"
#include "vstgui/lib/platform/linux/x11errortrap.h"
#include "vstgui/plugin-bindings/vst3editor.h"
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
// After gtest: Xlib defines macros (None, Bool) that gtest uses as names.
#include <X11/Xlib.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using TestHost::CHandlerCall;

namespace {

const char* kXML = R"(<vstgui-ui-description version="1">
  <bitmaps><bitmap name="strip" path="strip.png"/></bitmaps>
  <control-tags><control-tag name="Gain" tag="0"/></control-tags>
  <template name="Editor" class="CViewContainer" size="200, 120" background-color="#204060ff">
    <view class="CAnimKnob" origin="20, 20" size="40, 40" control-tag="Gain" bitmap="strip"
          height-of-one-image="40" sub-pixmaps="3"/>
  </template>
</vstgui-ui-description>)";

// A VST 3 editor of the description above for a host with a window on its own X server.
class X11Frame : public ::testing::Test {
protected:
    struct Controller : EditController {
        Controller() { parameters.addParameter(STR16("Gain"), nullptr, 0, 0, ParameterInfo::kCanAutomate, 0); }
    };

    void SetUp() override
    {
        if (!xvfb.start(XVFB_EXECUTABLE))
            GTEST_SKIP() << xvfb.error();
        TestUtil::writeBandsPng(dir.file("strip.png"), 40, 40, {0xFF0000, 0x00FF00, 0x0000FF});
        std::ofstream(dir.file("editor.uidesc")) << kXML;
        VSTGUI::setResourceFolder(dir.path.c_str());
        ASSERT_TRUE(window.open(300, 200));
        controller = new Controller();
        controller->setComponentHandler(&handler);
        controller->setKnobMode(kLinearMode);
        editor = new VSTGUI::VST3Editor(controller, "Editor", "editor.uidesc");
        editor->setFrame(&host);
    }

    void TearDown() override
    {
        if (editor)
            editor->release();
        if (controller) {
            controller->setKnobMode(kCircularMode);
            controller->setComponentHandler(nullptr);
            controller->release();
        }
        EXPECT_EQ(host.refCount(), 1u);
        VSTGUI::setResourceFolder("");
    }

    // Attaches the editor to the window and waits until it has painted.
    void attachAndPaint(TarnwickX11::CHostWindow& in)
    {
        ASSERT_EQ(editor->attached(in.parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
        EXPECT_TRUE(host.runUntil([&] { return in.pixel(40, 40) == 0xFF0000u; }));
    }

    TarnwickX11::CXvfb xvfb;
    TestUtil::TempDir dir;
    TarnwickX11::CHostWindow window;
    TestHost::CRecordingComponentHandler handler;
    TarnwickX11::CHostFrame host;
    Controller* controller{nullptr};
    VSTGUI::VST3Editor* editor{nullptr};
};

TEST_F(X11Frame, AttachPaintDragResizeAndDetach)
{
    ASSERT_EQ(editor->attached(window.parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(host.eventHandlerCount(), 1u); // the display connection
    EXPECT_EQ(host.timerCount(), 1u);        // the editor's idle timer
    ASSERT_EQ(window.childCount(), 1u);
    const Window child = window.child();
    // Painted (on a loaded machine that takes a while).
    EXPECT_TRUE(host.runUntil([&] { return window.pixel(40, 40) == 0xFF0000u; }));
    EXPECT_EQ(window.pixel(5, 5), 0x204060u);
    EXPECT_EQ(window.pixel(40, 40), 0xFF0000u); // value 0: the first image

    // Drag the knob 100 pixels up (half its range in linear mode).
    window.press(40, 55);
    host.run(50);
    window.drag(40, -45);
    host.run(50);
    window.release(40, -45);
    EXPECT_TRUE(host.runUntil([&] {
        return !handler.calls().empty() && handler.calls().back() == (CHandlerCall{CHandlerCall::kEndEdit, 0}) &&
            window.pixel(40, 40) == 0x00FF00u;
    }));
    ASSERT_GE(handler.calls().size(), 3u);
    EXPECT_EQ(handler.calls().front(), (CHandlerCall{CHandlerCall::kBeginEdit, 0}));
    EXPECT_EQ(handler.calls().back(), (CHandlerCall{CHandlerCall::kEndEdit, 0}));
    EXPECT_NEAR(controller->getParamNormalized(0), 0.5, 1e-6);
    EXPECT_EQ(window.pixel(40, 40), 0x00FF00u); // repainted: the middle image

    // A size change goes through the host.
    ASSERT_TRUE(editor->getFrame()->setSize(250, 150));
    ASSERT_EQ(host.resizes().size(), 1u);
    EXPECT_EQ(host.resizes()[0].getWidth(), 250);
    XWindowAttributes wa{};
    EXPECT_TRUE(host.runUntil([&] {
        XGetWindowAttributes(window.display(), child, &wa);
        return wa.width == 250 && wa.height == 150;
    }));
    EXPECT_EQ(wa.width, 250);
    EXPECT_EQ(wa.height, 150);

    editor->removed();
    EXPECT_EQ(host.eventHandlerCount(), 0u);
    EXPECT_EQ(host.timerCount(), 0u);
    EXPECT_EQ(window.childCount(), 0u);
}

// What a host may do once it has destroyed the window that holds the editor: go on serving its
// run loop (the editor's idle timer paints, the destruction comes in as an event), or call the
// editor at once (its requests fail before it hears of the destruction).
TEST_F(X11Frame, OutlivesTheHostsWindowAndClosesCleanly)
{
    const struct {
        const char* name;
        std::function<void()> afterDestroy;
    } cases[] = {
        {"serve the run loop", [this] { host.run(200); }},
        {"call the editor at once",
         [this] {
             auto* frame = editor->getFrame();
             frame->invalid();
             frame->setSize(250, 150);
             VSTGUI::CPoint where;
             frame->getCurrentMouseLocation(where);
             frame->idle();
             host.run(200);
         }},
    };
    TarnwickX11::CHostErrorHandler hostErrors;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TarnwickX11::CHostWindow parent;
        ASSERT_TRUE(parent.open(300, 200));
        attachAndPaint(parent);
        parent.destroy();
        c.afterDestroy();
        editor->removed();
        EXPECT_EQ(host.eventHandlerCount(), 0u);
        EXPECT_EQ(host.timerCount(), 0u);
        EXPECT_EQ(editor->getFrame(), nullptr);
    }
    // The host's handler is still the process's and heard nothing of the editor's errors.
    EXPECT_TRUE(hostErrors.installed());
    EXPECT_TRUE(hostErrors.errors().empty());
    // The editor opens again in a window that exists.
    attachAndPaint(window);
    editor->removed();
}

TEST_F(X11Frame, RefusesAWindowThatDoesNotExist)
{
    TarnwickX11::CHostErrorHandler hostErrors;
    TarnwickX11::CHostWindow destroyed;
    ASSERT_TRUE(destroyed.open(300, 200));
    void* const destroyedId = destroyed.parent();
    destroyed.destroy();
    for (void* parent : {destroyedId, reinterpret_cast<void*>(0x1FFFFFFF)}) {
        SCOPED_TRACE(parent);
        EXPECT_EQ(editor->attached(parent, kPlatformTypeX11EmbedWindowID), kResultFalse);
        EXPECT_EQ(editor->getFrame(), nullptr);
        EXPECT_EQ(host.eventHandlerCount(), 0u);
        EXPECT_EQ(host.timerCount(), 0u);
        EXPECT_EQ(host.refCount(), 1u); // the run loop was let go
    }
    EXPECT_TRUE(hostErrors.installed());
    EXPECT_TRUE(hostErrors.errors().empty());
    attachAndPaint(window);
    editor->removed();
}

// The X server goes away while the editor is open: Xlib cannot use the connection any more, but
// the process goes on (the host decides what to do about its own connection), the editor stops
// serving its connection, and closing it frees everything.
TEST_F(X11Frame, OutlivesTheXServer)
{
    attachAndPaint(window);
    // The test host keeps its own program alive too when its connection breaks.
    XSetIOErrorExitHandler(
        window.display(), [](Display*, void*) {}, nullptr);
    const XIOErrorHandler hostIOHandler = [](Display*) { return 0; };
    const XIOErrorHandler before = XSetIOErrorHandler(hostIOHandler);
    xvfb.stop();
    EXPECT_TRUE(host.runUntil([&] { return host.eventHandlerCount() == 0u; }));
    editor->getFrame()->invalid();
    host.run(100);
    editor->removed();
    EXPECT_EQ(host.timerCount(), 0u);
    XSync(window.display(), False); // the host's connection breaks, in the host's handler
    EXPECT_EQ(XSetIOErrorHandler(before), hostIOHandler);
}

// Errors on a trapped display stay with the trap; those on any other display reach the host's
// handler, during the trap as before it; and when the trap ends the host's handlers are back.
TEST(X11ErrorTrap, TrapsItsOwnDisplayOnly)
{
    TarnwickX11::CXvfb xvfb;
    if (!xvfb.start(XVFB_EXECUTABLE))
        GTEST_SKIP() << xvfb.error();
    Display* hostDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(hostDisplay, nullptr);
    bool broken = false;
    Display* own = VSTGUI::openX11Connection(broken);
    ASSERT_NE(own, nullptr);
    // A request on a window that does not exist, answered before this returns.
    auto causeError = [](Display* d) {
        Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(d, w);
        XMapWindow(d, w);
        XSync(d, False);
    };
    const XIOErrorHandler ioBefore = XSetIOErrorHandler(nullptr);
    XSetIOErrorHandler(ioBefore);
    {
        TarnwickX11::CHostErrorHandler hostErrors;
        {
            VSTGUI::X11ErrorTrap trap(own);
            causeError(own);
            EXPECT_EQ(trap.errors(), 1u);
            causeError(hostDisplay);
            EXPECT_EQ(hostErrors.errors(), std::vector<Display*>{hostDisplay});
            {
                VSTGUI::X11ErrorTrap inner(own);
                causeError(own);
                EXPECT_EQ(inner.errors(), 1u);
            }
            EXPECT_EQ(trap.errors(), 1u);
            EXPECT_FALSE(hostErrors.installed());
        }
        EXPECT_TRUE(hostErrors.installed());
        EXPECT_EQ(hostErrors.errors().size(), 1u);

        // A handler that the host installs while a trap is in place (from a call the editor made
        // to it) stays installed; when the host later puts back the one it replaced there, the
        // errors of its own displays still reach its first handler.
        const XErrorHandler recording = XSetErrorHandler(nullptr);
        XSetErrorHandler(recording);
        const XErrorHandler hostsLater = [](Display*, XErrorEvent*) { return 0; };
        XErrorHandler replaced = nullptr;
        {
            VSTGUI::X11ErrorTrap trap(own);
            replaced = XSetErrorHandler(hostsLater);
        }
        EXPECT_EQ(XSetErrorHandler(replaced), hostsLater);
        {
            VSTGUI::X11ErrorTrap trap(own);
            causeError(hostDisplay);
        }
        EXPECT_EQ(hostErrors.errors().size(), 2u);
        EXPECT_TRUE(hostErrors.installed());
    }
    EXPECT_EQ(XSetIOErrorHandler(ioBefore), ioBefore);
    EXPECT_FALSE(broken);
    XCloseDisplay(own);
    XCloseDisplay(hostDisplay);
}

} // namespace
