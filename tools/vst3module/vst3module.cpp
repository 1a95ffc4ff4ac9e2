/*
 * Loads a VST 3 bundle's Linux shared object, enters the module and holds its plug-in factory.
 * From that factory, createAudioEffect makes the first audio-effect component that can be created.
 * CHostApplication is a minimal host context that gives a name and creates nothing. load must
 * succeed before createAudioEffect returns anything. The destructor drops the factory, calls
 * ModuleExit only after a successful ModuleEntry, then unloads the library.
 */
#include "vst3module.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <dlfcn.h>

#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace TarnwickTools {

namespace {

using GetFactoryProc = IPluginFactory*(PLUGIN_API*)();
using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();

} // namespace

// Drops trailing slashes, keeping a lone "/", and strips ".vst3" from the last part:
// "/x/Tarnwick.vst3/" gives "/x/Tarnwick.vst3/Contents/x86_64-linux/Tarnwick.so".
std::string sharedObjectOfBundle(const std::string& bundlePath)
{
    std::string bundle = bundlePath;
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    const size_t slash = bundle.find_last_of('/');
    std::string stem = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, ".vst3") == 0)
        stem.resize(stem.size() - 5);
    return bundle + "/Contents/x86_64-linux/" + stem + ".so";
}

CVst3Module::~CVst3Module()
{
    // The factory is released before ModuleExit and dlclose, because its code lives in the
    // library.
    m_Factory = nullptr;
    if (m_pHandle) {
        if (m_bEntered)
            if (auto exitProc = reinterpret_cast<ModuleExitProc>(dlsym(m_pHandle, "ModuleExit")))
                exitProc();
        dlclose(m_pHandle);
    }
}

bool CVst3Module::load(const std::string& bundlePath, std::string& sError)
{
    const std::string so = sharedObjectOfBundle(bundlePath);
    m_pHandle = dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_pHandle) {
        const char* pError = dlerror();
        sError = "cannot load " + so + ": " + (pError ? pError : "unknown error");
        return false;
    }
    auto entry = reinterpret_cast<ModuleEntryProc>(dlsym(m_pHandle, "ModuleEntry"));
    auto getFactory = reinterpret_cast<GetFactoryProc>(dlsym(m_pHandle, "GetPluginFactory"));
    // A failed entry closes the library here, so the destructor never calls ModuleExit for it.
    if (!entry || !getFactory || !entry(m_pHandle)) {
        sError = so + " is no VST 3 module (or its entry failed)";
        dlclose(m_pHandle);
        m_pHandle = nullptr;
        return false;
    }
    m_bEntered = true;
    // GetPluginFactory hands over a reference of its own.
    m_Factory = owned(getFactory());
    // Without a factory the library stays loaded and entered; the destructor exits and closes it.
    if (!m_Factory) {
        sError = so + " has no plug-in factory";
        return false;
    }
    return true;
}

IPtr<IComponent> CVst3Module::createAudioEffect(std::string* pName) const
{
    for (int32 i = 0; m_Factory && i < m_Factory->countClasses(); ++i) {
        PClassInfo info {};
        // Skips classes outside the audio effect category; the first class that creates an
        // instance wins.
        if (m_Factory->getClassInfo(i, &info) != kResultOk || std::strcmp(info.category, kVstAudioEffectClass) != 0)
            continue;
        void* obj = nullptr;
        if (m_Factory->createInstance(info.cid, IComponent::iid, &obj) == kResultOk && obj) {
            if (pName)
                *pName = info.name;
            return owned(static_cast<IComponent*>(obj));
        }
    }
    return nullptr;
}

tresult PLUGIN_API CHostApplication::getName(String128 name)
{
    int i = 0;
    // Copies at most 127 characters and leaves room for the terminator in the 128-unit buffer.
    // Each byte is widened on its own, so only ASCII names come through unchanged.
    for (; m_pName[i] && i < 127; ++i)
        name[i] = static_cast<char16>(m_pName[i]);
    name[i] = 0;
    return kResultOk;
}

// The host offers no objects to create.
tresult PLUGIN_API CHostApplication::createInstance(TUID, TUID, void** obj)
{
    *obj = nullptr;
    return kNotImplemented;
}

tresult PLUGIN_API CHostApplication::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IHostApplication)
    QUERY_INTERFACE(iid, obj, IHostApplication::iid, IHostApplication)
    *obj = nullptr;
    return kNoInterface;
}

} // namespace TarnwickTools
