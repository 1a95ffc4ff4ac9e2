// The editor path end to end in a real X11 window: a VSTGUI editor (the VST 3 editor binding on
// an X11 frame) in the test plug-in, opened through the VST 2 wrapper in a host's window on an
// Xvfb display, painted, dragged, resized and closed while the host only sends editor idle.
#include "fontcaches.h"
#include "testplugin.h"
#include "vst2testhost.h"
#include "x11host.h"

#include "public.sdk/source/vst/vst2wrapper/vst2wrapper.h"
#include "vstgui/plugin-bindings/vst3editor.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines macros (None, Bool) that gtest uses as names.
#include <X11/Xlib.h>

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

[[maybe_unused]] const bool kFontCachesCleaned = TestHost::registerFontCacheCleanUp();

std::string gUiDescription;
VSTGUI::VST3Editor* gEditor = nullptr; // the last editor made

// The test plug-in with a VSTGUI editor as its view.
class EditorEffect : public TestPlugin::Effect {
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

// The host's side of the editor: idle every 10 ms for a while.
void idleFor(AEffect* e, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        dispatch(e, effOpEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Idles until done() holds (a loaded machine paints late); false when it still does not after
// half a minute, which only a hung editor reaches.
template <class Done> bool idleUntil(AEffect* e, Done done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        idleFor(e, 20);
    }
    return true;
}

// Starts the X server and opens Tarnwick's VST 2.4 plug-in for the host, resumed. Null, with the
// test skipped or failed, when there is no Xvfb, the plug-in does not load or has no editor.
AEffect* openTarnwick(TarnwickX11::CXvfb& xvfb, PluginFile& file, RecordingHost& host)
{
    AEffect* e = nullptr;
    [&] {
        if (!xvfb.start(XVFB_EXECUTABLE))
            GTEST_SKIP() << xvfb.error();
        ASSERT_NE(file.entry, nullptr) << file.error;
        e = file.entry(&RecordingHost::callback);
        ASSERT_NE(e, nullptr);
        e->user = &host;
        if (!(e->flags & flagHasEditor)) {
            dispatch(e, effOpClose);
            e = nullptr;
            GTEST_SKIP() << "built without the editor";
        }
        dispatch(e, effOpOpen);
        dispatch(e, effOpSuspendResume, 0, 1);
    }();
    return e;
}

} // namespace

AudioEffect* createEffectInstance(HostCallback hostCallback)
{
    return Vst2Wrapper::create(TestPlugin::makeFactory(&EditorEffect::createInstance), TestPlugin::kEffectCid.toTUID(),
                               VstFourCC('F', 'a', 'k', 'e'), hostCallback);
}

TEST(Vst2EditorInX11, OpensPaintsEditsResizesAndClosesOnIdleAlone)
{
    TarnwickX11::CXvfb xvfb;
    if (!xvfb.start(XVFB_EXECUTABLE))
        GTEST_SKIP() << xvfb.error();
    gUiDescription = ::testing::TempDir() + "vst2-x11-" + std::to_string(getpid()) + ".uidesc";
    std::ofstream(gUiDescription) << kXML;

    TarnwickX11::CHostWindow window;
    ASSERT_TRUE(window.open(300, 200));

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
    ASSERT_EQ(dispatch(e, effOpEditOpen, 0, 0, window.parent()), 1);

    ASSERT_EQ(window.childCount(), 1u);
    const Window child = window.child();
    // Painted, though the host only idles (events Xlib has queued already wait for the editor's
    // own 300 ms timer, which idle serves too).
    EXPECT_TRUE(idleUntil(e, [&] { return window.pixel(5, 5) == 0x204060u; }));

    // A drag on the knob, in the linear knob mode the host asks for: the edit reaches the host as
    // begin edit, automation and end edit.
    ASSERT_EQ(dispatch(e, effOpSetEditKnobMode, 0, 2), 1);
    host.calls.clear();
    window.press(40, 55);
    window.drag(40, 5);
    window.release(40, 5);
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
    TestPlugin::world().processed.clear();
    e->processReplacing(e, io, io, 16);
    ASSERT_EQ(TestPlugin::world().processed.size(), 1u);
    ASSERT_FALSE(TestPlugin::world().processed[0].points.empty());
    EXPECT_EQ(TestPlugin::world().processed[0].points.back().value, static_cast<double>(edited));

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
        XGetWindowAttributes(window.display(), child, &attributes);
        return attributes.width == 250 && attributes.height == 150;
    }));
    ASSERT_EQ(dispatch(e, effOpEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, 250);

    dispatch(e, effOpEditClose);
    EXPECT_EQ(window.childCount(), 0u);
    idleFor(e, 30); // nothing left to serve
    dispatch(e, effOpClose);

    std::remove(gUiDescription.c_str());
}

TEST(Vst2EditorInX11, TarnwickOpensItsEditorInTheHostsWindow)
{
    TarnwickX11::CXvfb xvfb;
    PluginFile file(TARNWICK_VST2);
    RecordingHost host;
    AEffect* e = openTarnwick(xvfb, file, host);
    if (!e)
        return; // skipped, or failed

    TarnwickX11::CHostWindow window;
    ASSERT_TRUE(window.open(800, 400));

    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(e, effOpEditGetRect, 0, 0, &rect), 1);
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(dispatch(e, effOpEditOpen, 0, 0, window.parent()), 1);
        ASSERT_EQ(window.childCount(), 1u);
        XWindowAttributes attributes;
        XGetWindowAttributes(window.display(), window.child(), &attributes);
        EXPECT_EQ(attributes.width, width);
        EXPECT_EQ(attributes.height, height);
        // Painted from its resources beside the plug-in file, on idle alone, while audio runs.
        std::vector<float> l(64, 0.25f), r(64, -0.25f);
        float* io[2] = {l.data(), r.data()};
        EXPECT_TRUE(idleUntil(e, [&] {
            e->processReplacing(e, io, io, 64);
            for (int y = 8; y < height; y += height / 8)
                for (int x = 8; x < width; x += width / 8)
                    if (const uint32_t p = window.pixel(x, y); p != 0 && p != 0xFFFFFFFFu)
                        return true;
            return false;
        }));
        dispatch(e, effOpEditClose);
        EXPECT_EQ(window.childCount(), 0u);
        idleFor(e, 20);
    }
    // Closing the instance with the editor open takes the editor down first.
    ASSERT_EQ(dispatch(e, effOpEditOpen, 0, 0, window.parent()), 1);
    idleFor(e, 50);
    dispatch(e, effOpClose);
    EXPECT_EQ(window.childCount(), 0u);
}

// A host that destroys its window before it closes the editor, and one that offers a window that
// does not exist: the editor survives the first on idle alone, refuses the second, and leaves the
// instance able to open it again. The host's own X error handler stays in place and hears nothing
// from the editor.
TEST(Vst2EditorInX11, TarnwickOutlivesTheHostsWindowAndRefusesOneThatDoesNotExist)
{
    TarnwickX11::CXvfb xvfb;
    PluginFile file(TARNWICK_VST2);
    RecordingHost host;
    AEffect* e = openTarnwick(xvfb, file, host);
    if (!e)
        return; // skipped, or failed
    TarnwickX11::CHostErrorHandler hostErrors;

    TarnwickX11::CHostWindow window;
    ASSERT_TRUE(window.open(800, 400));
    void* const destroyed = window.parent();
    ASSERT_EQ(dispatch(e, effOpEditOpen, 0, 0, destroyed), 1);
    // On screen; its timer repaints it on every idle until the window goes.
    EXPECT_TRUE(idleUntil(e, [&] { return window.pixel(8, 8) != 0xFFFFFFFFu; }));
    window.destroy();
    idleFor(e, 200);
    dispatch(e, effOpEditClose);
    idleFor(e, 20);

    EXPECT_EQ(dispatch(e, effOpEditOpen, 0, 0, destroyed), 0);
    idleFor(e, 20);
    dispatch(e, effOpEditClose);

    EXPECT_TRUE(hostErrors.installed());
    EXPECT_TRUE(hostErrors.errors().empty());
    TarnwickX11::CHostWindow another;
    ASSERT_TRUE(another.open(800, 400));
    ASSERT_EQ(dispatch(e, effOpEditOpen, 0, 0, another.parent()), 1);
    EXPECT_EQ(another.childCount(), 1u);
    dispatch(e, effOpClose);
    EXPECT_EQ(another.childCount(), 0u);
}
