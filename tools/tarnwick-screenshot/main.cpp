// tarnwick-screenshot: opens the plug-in's editor as a host does (the bundle's module entry and
// factory, the component, its controller, createView("editor"), an X11 window on a private
// Xvfb server) and writes what the window shows to a PNG file.
//
//   tarnwick-screenshot [--plugin <bundle.vst3>] [--preset <name>] --out <file.png>
#include "hostcontext.h"
#include "moduleloader.h"
#include "x11host.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/common/utfconversion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "tarnwick-screenshot: %s\n", message.c_str());
    return 1;
}

// Chooses a preset through the program-change parameter; false when there is none of that name.
bool choosePreset(IEditController* controller, const std::string& name)
{
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != kResultOk || !(info.flags & ParameterInfo::kIsProgramChange) ||
            info.stepCount <= 0)
            continue;
        for (int32 step = 0; step <= info.stepCount; ++step) {
            const ParamValue value = static_cast<double>(step) / info.stepCount;
            String128 text{};
            if (controller->getParamStringByValue(info.id, value, text) == kResultOk &&
                utf16ToUtf8(text, str16BufferSize(text)) == name) {
                controller->setParamNormalized(info.id, value);
                return true;
            }
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::string bundle;
#ifdef TARNWICK_BUILD_BUNDLE
    bundle = TARNWICK_BUILD_BUNDLE;
#endif
    std::string out;
    std::string preset;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--plugin" || arg == "--out" || arg == "--preset") && i + 1 < argc) {
            (arg == "--plugin" ? bundle : arg == "--out" ? out : preset) = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: tarnwick-screenshot [--plugin <bundle.vst3>] [--preset <name>] --out <file.png>\n");
            return 2;
        }
    }
    if (out.empty() || bundle.empty())
        return fail("need --out (and --plugin when no bundle was built with the tool)");

    // A private X server, so that nothing on a desktop covers or moves the window.
    TarnwickX11::CXvfb xvfb;
    if (!xvfb.start() && !std::getenv("DISPLAY"))
        return fail("no X server: install Xvfb (package xvfb)");

    int result = 0;
    {
        TestHost::CVst3Module module;
        if (!module.load(bundle))
            return fail("cannot load " + bundle + ": " + module.error());
        IPtr<IComponent> component = module.createAudioEffect();
        TestHost::CHostContext host("tarnwick-screenshot");
        FUnknownPtr<IEditController> controller(component);
        if (!component || component->initialize(&host) != kResultOk || !controller) {
            result = fail("no effect with an edit controller in " + bundle);
        } else {
            if (!preset.empty() && !choosePreset(controller, preset))
                result = fail("no preset \"" + preset + "\"");
            IPtr<IPlugView> view = result ? nullptr : owned(controller->createView(ViewType::kEditor));
            TarnwickX11::CHostFrame frame;
            TarnwickX11::CHostWindow window;
            ViewRect size;
            if (!result && (!view || view->getSize(&size) != kResultOk))
                result = fail("the plug-in has no editor");
            if (!result && !window.open(size.getWidth(), size.getHeight()))
                result = fail("cannot open a window on the X server");
            if (!result) {
                view->setFrame(&frame);
                if (view->attached(window.parent(), kPlatformTypeX11EmbedWindowID) != kResultTrue) {
                    result = fail("the editor did not open in the window");
                } else {
                    frame.run(700); // the editor paints; its timers run a few times
                    const auto pixels = window.grab(size.getWidth(), size.getHeight());
                    if (pixels.empty() || !TarnwickX11::writePNG(out, pixels, size.getWidth(), size.getHeight()))
                        result = fail("cannot read the window back or write " + out);
                    view->removed();
                }
                view->setFrame(nullptr);
            }
            view = nullptr;
            component->terminate();
        }
    }
    if (result == 0)
        std::printf("Screenshot of the editor: %s\n", out.c_str());
    return result;
}
