/*
 * Loads a VST 3 module on Linux with dlopen, either from a bundle directory or straight from a .so
 * path, and keeps it loaded together with its plug-in factory. load resolves ModuleEntry,
 * ModuleExit and GetPluginFactory, calls ModuleEntry, then takes the factory. unload undoes these
 * steps in reverse: it drops the factory before calling ModuleExit and calls dlclose last. Any
 * failure in load records a message and unloads whatever was already done, leaving the object
 * empty.
 */
#include "moduleloader.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <dlfcn.h>

#include <cstring>

namespace TestHost {

using namespace Steinberg;

namespace {

using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();
using GetFactoryProc = IPluginFactory*(PLUGIN_API*)();

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

CVst3Module::~CVst3Module() { unload(); }

// Strips trailing slashes, takes the last path part as the name and drops a .vst3 suffix, so
// /x/Gain.vst3/ gives /x/Gain.vst3/Contents/x86_64-linux/Gain.so.
std::string CVst3Module::sharedObjectOfBundle(const std::string& bundlePath)
{
    std::string bundle = bundlePath;
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    const auto slash = bundle.find_last_of('/');
    std::string name = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    if (endsWith(name, ".vst3"))
        name.resize(name.size() - 5);
    return bundle + "/Contents/x86_64-linux/" + name + ".so";
}

bool CVst3Module::fail(const std::string& message)
{
    m_Error = message;
    unload();
    return false;
}

bool CVst3Module::load(const std::string& path)
{
    // A module already held is unloaded first, so a second load replaces the first.
    unload();
    m_Error.clear();
    m_SharedObject = endsWith(path, ".so") ? path : sharedObjectOfBundle(path);

    // RTLD_NOW resolves every symbol at once, so a missing dependency fails here and not during a
    // later call.
    m_pHandle = dlopen(m_SharedObject.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_pHandle == nullptr) {
        const char* why = dlerror();
        m_Error = std::string("dlopen failed: ") + (why ? why : m_SharedObject);
        return false;
    }

    auto entry = reinterpret_cast<ModuleEntryProc>(symbol("ModuleEntry"));
    auto getFactory = reinterpret_cast<GetFactoryProc>(symbol("GetPluginFactory"));
    // ModuleExit is checked here although it is called only at unload, so a module that could not
    // be exited is never entered.
    if (entry == nullptr || symbol("ModuleExit") == nullptr || getFactory == nullptr)
        return fail("the module lacks ModuleEntry, ModuleExit or GetPluginFactory");
    if (!entry(m_pHandle))
        return fail("ModuleEntry answered false");
    m_bEntered = true;

    // GetPluginFactory hands over a reference of its own.
    m_Factory = owned(getFactory());
    if (!m_Factory)
        return fail("GetPluginFactory answered null");
    return true;
}

bool CVst3Module::unload()
{
    bool result = true;
    // The factory reference is dropped before ModuleExit and dlclose, because the factory's code
    // lives inside the module.
    m_Factory = nullptr;
    if (m_bEntered) {
        result = callModuleExit();
        m_bEntered = false;
    }
    if (m_pHandle) {
        dlclose(m_pHandle);
        m_pHandle = nullptr;
    }
    return result;
}

// Walks the factory's classes in order and returns the first of category kVstAudioEffectClass that
// create turns into an IComponent. Classes that fail to create are skipped, and with no factory
// the result is null.
IPtr<Vst::IComponent> CVst3Module::createAudioEffect(std::string* name) const
{
    for (int32 i = 0; m_Factory && i < m_Factory->countClasses(); ++i) {
        PClassInfo info{};
        if (m_Factory->getClassInfo(i, &info) != kResultOk || std::strcmp(info.category, kVstAudioEffectClass) != 0)
            continue;
        if (auto component = create<Vst::IComponent>(info.cid)) {
            if (name)
                *name = info.name;
            return component;
        }
    }
    return nullptr;
}

void* CVst3Module::symbol(const char* name) const { return m_pHandle ? dlsym(m_pHandle, name) : nullptr; }

bool CVst3Module::callModuleEntry() const
{
    auto entry = reinterpret_cast<ModuleEntryProc>(symbol("ModuleEntry"));
    return entry != nullptr && entry(m_pHandle);
}

bool CVst3Module::callModuleExit() const
{
    auto exit = reinterpret_cast<ModuleExitProc>(symbol("ModuleExit"));
    return exit != nullptr && exit();
}

} // namespace TestHost
