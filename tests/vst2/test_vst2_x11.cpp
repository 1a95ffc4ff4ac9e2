// The editor path end to end in a real X11 window: a VSTGUI editor (the VST 3 editor binding on
// an X11 frame) in the fake plug-in, opened through the VST 2 wrapper in a host's window on an
// Xvfb display, painted, dragged, resized and closed while the host only sends editor idle.
#include "fakeplugin.h"
#include "vst2testhost.h"

#include "public.sdk/source/vst/vst2wrapper/vst2wrapper.h"
#include "vstgui/plugin-bindings/vst3editor.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
// After gtest: Xlib defines macros (None, Bool) that gtest uses as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

using namespace vst2test;
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

const char* kXML = R"(<vstgui-ui-description version="1">
  <control-tags><control-tag name="Gain" tag="100"/></control-tags>
  <template name="Editor" class="CViewContainer" size="200, 120" background-color="#204060ff">
    <view class="CAnimKnob" origin="20, 20" size="40, 40" control-tag="Gain"/>
  </template>
</vstgui-ui-description>)";

// Text drawn through cairo fills cairo's and fontconfig's caches, which live until the process
// ends: they are emptied when the tests are done, so that the leak checker reports only what the
// code under test leaves behind.
class FontCaches : public ::testing::Environment {
public:
    void TearDown() override
    {
        cairo_debug_reset_static_data();
        FcFini();
    }
};
const bool gFontCachesEmptied = (::testing::AddGlobalTestEnvironment(new FontCaches), true);

std::string gUiDescription;
VSTGUI::VST3Editor* gEditor = nullptr; // the last editor made

// The fake plug-in with a VSTGUI editor as its view.
class EditorEffect : public fake::Effect {
public:
    static FUnknown* createInstance(void*) { return static_cast<IAudioProcessor*>(new EditorEffect); }
    IPlugView* PLUGIN_API createView(FIDString name) override
    {
        if (std::strcmp(name, ViewType::kEditor) != 0)
            return nullptr;
        gEditor = new VSTGUI::VST3Editor(this, "Editor", gUiDescription.c_str());
        return gEditor;
    }
};

// An Xvfb server on a display it chooses itself (-displayfd), for the life of the test: tests
// running at the same time never share one.
struct Xvfb {
    Xvfb()
    {
        const std::string exe = XVFB_EXECUTABLE;
        int fds[2];
        if (exe.empty() || access(exe.c_str(), X_OK) != 0 || pipe(fds) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM); // never outlive the test
            close(fds[0]);
            const int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 1);
            dup2(devnull, 2);
            const std::string fd = std::to_string(fds[1]);
            execl(exe.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (pid < 0 || number.empty()) {
            stop();
            return;
        }
        display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~Xvfb() { stop(); }
    void stop()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    pid_t pid = -1;
    std::string display;
};

unsigned long pixel(Display* d, Window w, int x, int y)
{
    XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0xFFFFFFFF;
    const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
}

void sendButton(Display* d, Window w, int type, int x, int y, unsigned int state)
{
    XEvent e {};
    e.type = type;
    long mask = 0;
    if (type == MotionNotify) {
        e.xmotion.window = w;
        e.xmotion.x = x;
        e.xmotion.y = y;
        e.xmotion.state = state;
        e.xmotion.same_screen = True;
        mask = PointerMotionMask;
    } else {
        e.xbutton.window = w;
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.state = state;
        e.xbutton.button = Button1;
        e.xbutton.same_screen = True;
        mask = type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
    }
    XSendEvent(d, w, True, mask, &e);
    XFlush(d);
}

// The host's side of the editor: idle every 10 ms for a while.
void idleFor(AEffect* e, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        dispatch(e, effOpEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Idles until done() holds, for at most ten seconds (a loaded machine paints late); done()'s
// last answer.
template <class Done>
bool idleUntil(AEffect* e, Done done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        idleFor(e, 20);
    }
    return true;
}

} // namespace

bool InitModule()
{
    return true;
}

bool DeinitModule()
{
    return true;
}

AudioEffect* createEffectInstance(HostCallback hostCallback)
{
    return Vst2Wrapper::create(fake::makeFactory(&EditorEffect::createInstance), fake::kClassId,
                               VstFourCC('F', 'a', 'k', 'e'), hostCallback);
}

TEST(Vst2EditorInX11, OpensPaintsEditsResizesAndClosesOnIdleAlone)
{
    Xvfb xvfb;
    if (xvfb.pid <= 0)
        GTEST_SKIP() << "Xvfb is not available";
    gUiDescription = ::testing::TempDir() + "vst2-x11-" + std::to_string(getpid()) + ".uidesc";
    std::ofstream(gUiDescription) << kXML;

    Display* display = XOpenDisplay(xvfb.display.c_str());
    ASSERT_NE(display, nullptr);
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 200, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);

    RecordingHost host;
    AEffect* e = Vst2PluginMain(&RecordingHost::callback);
    ASSERT_NE(e, nullptr);
    e->user = &host;
    ASSERT_NE(e->flags & flagHasEditor, 0);
    dispatch(e, effOpSuspendResume, 0, 1);

    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(e, effOpEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, 200);
    EXPECT_EQ(rect->bottom - rect->top, 120);
    ASSERT_EQ(dispatch(e, effOpEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);

    Window root, parentOut, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, parent, &root, &parentOut, &children, &count);
    ASSERT_EQ(count, 1u);
    const Window child = children[0];
    XFree(children);
    // Painted, though the host only idles (events Xlib has queued already wait for the editor's
    // own 300 ms timer, which idle serves too).
    EXPECT_TRUE(idleUntil(e, [&] { return pixel(display, child, 5, 5) == 0x204060u; }));

    // A drag on the knob, in the linear knob mode the host asks for: the edit reaches the host as
    // begin edit, automation and end edit.
    ASSERT_EQ(dispatch(e, effOpSetEditKnobMode, 0, 2), 1);
    host.calls.clear();
    sendButton(display, child, ButtonPress, 40, 55, 0);
    sendButton(display, child, MotionNotify, 40, 5, Button1Mask);
    sendButton(display, child, ButtonRelease, 40, 5, Button1Mask);
    EXPECT_TRUE(idleUntil(e, [&] { return host.last(hostOpEndEdit) != nullptr; }));
    ASSERT_NE(host.last(hostOpBeginEdit), nullptr);
    EXPECT_EQ(host.last(hostOpBeginEdit)->index, 0);
    ASSERT_NE(host.last(hostOpAutomate), nullptr);
    const float edited = host.last(hostOpAutomate)->opt;
    EXPECT_GT(edited, 0.0f);
    ASSERT_NE(host.last(hostOpEndEdit), nullptr);
    EXPECT_EQ(e->getParameter(e, 0), edited);
    // ... and the processor with the next block.
    std::vector<float> l(16, 1.0f), r(16, 1.0f);
    float* io[2] = {l.data(), r.data()};
    fake::world().processed.clear();
    e->processReplacing(e, io, io, 16);
    ASSERT_EQ(fake::world().processed.size(), 1u);
    ASSERT_FALSE(fake::world().processed[0].points.empty());
    EXPECT_EQ(fake::world().processed[0].points.back().value, static_cast<double>(edited));

    // The editor asks for a new size: the host is asked, then the window follows.
    host.calls.clear();
    ASSERT_NE(gEditor, nullptr);
    EXPECT_TRUE(gEditor->requestResize(VSTGUI::CPoint(250, 150)));
    const HostCall* size = host.last(hostOpSizeWindow);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->index, 250);
    EXPECT_EQ(size->value, 150);
    XWindowAttributes attributes;
    EXPECT_TRUE(idleUntil(e, [&] {
        XGetWindowAttributes(display, child, &attributes);
        return attributes.width == 250 && attributes.height == 150;
    }));
    ASSERT_EQ(dispatch(e, effOpEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, 250);

    dispatch(e, effOpEditClose);
    XSync(display, False);
    children = nullptr;
    XQueryTree(display, parent, &root, &parentOut, &children, &count);
    EXPECT_EQ(count, 0u);
    if (children)
        XFree(children);
    idleFor(e, 30); // nothing left to serve
    dispatch(e, effOpClose);

    std::remove(gUiDescription.c_str());
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

TEST(Vst2EditorInX11, TarnwickOpensItsEditorInTheHostsWindow)
{
    Xvfb xvfb;
    if (xvfb.pid <= 0)
        GTEST_SKIP() << "Xvfb is not available";
    PluginFile file(TARNWICK_VST2);
    ASSERT_NE(file.entry, nullptr) << file.error;
    RecordingHost host;
    AEffect* e = file.entry(&RecordingHost::callback);
    ASSERT_NE(e, nullptr);
    e->user = &host;
    if (!(e->flags & flagHasEditor)) {
        dispatch(e, effOpClose);
        GTEST_SKIP() << "built without the editor";
    }
    dispatch(e, effOpOpen);
    dispatch(e, effOpSuspendResume, 0, 1);

    Display* display = XOpenDisplay(xvfb.display.c_str());
    ASSERT_NE(display, nullptr);
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 800, 400, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);

    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(e, effOpEditGetRect, 0, 0, &rect), 1);
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(dispatch(e, effOpEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
        Window root, parentOut, *children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, parent, &root, &parentOut, &children, &count);
        ASSERT_EQ(count, 1u);
        const Window child = children[0];
        XFree(children);
        XWindowAttributes attributes;
        XGetWindowAttributes(display, child, &attributes);
        EXPECT_EQ(attributes.width, width);
        EXPECT_EQ(attributes.height, height);
        // Painted from its resources beside the plug-in file, on idle alone, while audio runs.
        std::vector<float> l(64, 0.25f), r(64, -0.25f);
        float* io[2] = {l.data(), r.data()};
        EXPECT_TRUE(idleUntil(e, [&] {
            e->processReplacing(e, io, io, 64);
            for (int y = 8; y < height; y += height / 8)
                for (int x = 8; x < width; x += width / 8)
                    if (pixel(display, child, x, y) != 0)
                        return true;
            return false;
        }));
        dispatch(e, effOpEditClose);
        XSync(display, False);
        children = nullptr;
        XQueryTree(display, parent, &root, &parentOut, &children, &count);
        EXPECT_EQ(count, 0u);
        if (children)
            XFree(children);
        idleFor(e, 20);
    }
    // Closing the instance with the editor open takes the editor down first.
    ASSERT_EQ(dispatch(e, effOpEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
    idleFor(e, 50);
    dispatch(e, effOpClose);
    XSync(display, False);
    Window root, parentOut, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, parent, &root, &parentOut, &children, &count);
    EXPECT_EQ(count, 0u);
    if (children)
        XFree(children);
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}
