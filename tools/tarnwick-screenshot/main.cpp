// tarnwick-screenshot: opens the plug-in's editor as a host does (the bundle's module entry and
// factory, the component, its controller, createView("editor"), an X11 window on a private
// Xvfb server) and writes what the window shows to a PNG file.
//
//   tarnwick-screenshot [--plugin <bundle.vst3>] [--preset <name>] --out <file.png>
#include "x11host.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

class CHost final : public IHostApplication {
public:
    tresult PLUGIN_API getName(String128 name) override
    {
        const char* text = "tarnwick-screenshot";
        int i = 0;
        for (; text[i]; ++i)
            name[i] = static_cast<char16>(text[i]);
        name[i] = 0;
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, IHostApplication)
        QUERY_INTERFACE(iid, obj, IHostApplication::iid, IHostApplication)
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

std::string toUtf8(const char16* text)
{
    std::string s;
    for (; text && *text; ++text)
        s += *text < 0x80 ? static_cast<char>(*text) : '?';
    return s;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "tarnwick-screenshot: %s\n", message.c_str());
    return 1;
}

// Chooses a preset through the program-change parameter; false when there is none of that name.
bool choosePreset(IEditController* controller, const std::string& name)
{
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
        ParameterInfo info {};
        if (controller->getParameterInfo(i, info) != kResultOk || !(info.flags & ParameterInfo::kIsProgramChange) ||
            info.stepCount <= 0)
            continue;
        for (int32 step = 0; step <= info.stepCount; ++step) {
            const ParamValue value = static_cast<double>(step) / info.stepCount;
            String128 text {};
            if (controller->getParamStringByValue(info.id, value, text) == kResultOk && toUtf8(text) == name) {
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
            std::fprintf(stderr, "usage: tarnwick-screenshot [--plugin <bundle.vst3>] [--preset <name>] --out <file.png>\n");
            return 2;
        }
    }
    if (out.empty() || bundle.empty())
        return fail("need --out (and --plugin when no bundle was built with the tool)");
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();

    // A private X server, so that nothing on a desktop covers or moves the window.
    TarnwickX11::CXvfb xvfb;
    if (!xvfb.start() && !std::getenv("DISPLAY"))
        return fail("no X server: install Xvfb (package xvfb)");

    const std::string name = bundle.substr(bundle.find_last_of('/') + 1);
    const std::string library =
        bundle + "/Contents/x86_64-linux/" + name.substr(0, name.size() > 5 ? name.size() - 5 : name.size()) + ".so";
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return fail("cannot load " + library + ": " + dlerror());
    using ModuleEntryFunc = bool (*)(void*);
    using ModuleExitFunc = bool (*)();
    auto entry = reinterpret_cast<ModuleEntryFunc>(dlsym(handle, "ModuleEntry"));
    auto exit = reinterpret_cast<ModuleExitFunc>(dlsym(handle, "ModuleExit"));
    auto getFactory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(handle, "GetPluginFactory"));
    if (!entry || !exit || !getFactory || !entry(handle)) {
        dlclose(handle);
        return fail(library + " is not a VST 3 module");
    }

    int result = 0;
    {
        IPtr<IPluginFactory> factory(getFactory(), false);
        IPtr<IComponent> component;
        for (int32 i = 0; factory && i < factory->countClasses() && !component; ++i) {
            PClassInfo info {};
            if (factory->getClassInfo(i, &info) != kResultOk || std::strcmp(info.category, kVstAudioEffectClass) != 0)
                continue;
            void* obj = nullptr;
            if (factory->createInstance(info.cid, IComponent::iid, &obj) == kResultOk)
                component = owned(static_cast<IComponent*>(obj));
        }
        CHost host;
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
    exit();
    dlclose(handle);
    if (result == 0)
        std::printf("Screenshot of the editor: %s\n", out.c_str());
    return result;
}
