// Loads a VST 3 module as a Linux host does: dlopen of the bundle's shared object, ModuleEntry,
// GetPluginFactory; and undoes it in the reverse order: the factory reference, ModuleExit,
// dlclose.
//
// Every object created through the module lives in the module's code: drop all smart pointers
// to them before unload() or the destructor runs. Declaring the CVst3Module before the pointers
// (so it is destroyed after them) does that.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <string>

namespace TestHost {

class CVst3Module {
public:
    CVst3Module() = default;
    ~CVst3Module();
    CVst3Module(const CVst3Module&) = delete;
    CVst3Module& operator=(const CVst3Module&) = delete;

    /** The shared object of a bundle: <bundle>/Contents/x86_64-linux/<bundle name>.so. */
    static std::string sharedObjectOfBundle(const std::string& bundlePath);

    /** Loads a bundle folder (…/Name.vst3) or a shared object file. False with error() set when
	    the file does not load, lacks an entry point, ModuleEntry answers false or there is no
	    factory; nothing stays loaded then. */
    bool load(const std::string& path);
    /** Releases the factory, calls ModuleExit and closes the module. Answers what ModuleExit
	    answered (true when nothing was loaded). */
    bool unload();

    bool isLoaded() const { return m_pHandle != nullptr; }
    const std::string& error() const { return m_Error; }
    const std::string& sharedObjectPath() const { return m_SharedObject; }
    /** The dlopen handle, which ModuleEntry received. */
    void* handle() const { return m_pHandle; }
    Steinberg::IPluginFactory* factory() const { return m_Factory; }

    /** Creates a class of the factory and asks it for interface I; null on any failure. */
    template <class I> Steinberg::IPtr<I> create(const Steinberg::TUID cid) const
    {
        void* obj = nullptr;
        if (m_Factory == nullptr || m_Factory->createInstance(cid, I::iid, &obj) != Steinberg::kResultOk)
            return nullptr;
        return Steinberg::owned(static_cast<I*>(obj));
    }

    /** The first class of the audio-effect category that can be made, as a component (and its
	    name); null when there is none. */
    Steinberg::IPtr<Steinberg::Vst::IComponent> createAudioEffect(std::string* name = nullptr) const;

    /** An exported symbol of the loaded module, or null. */
    void* symbol(const char* name) const;
    /** The module's own entry points, for tests of nesting (load() has entered once already). */
    bool callModuleEntry() const;
    bool callModuleExit() const;

private:
    bool fail(const std::string& message);

    std::string m_SharedObject;
    std::string m_Error;
    void* m_pHandle = nullptr;
    bool m_bEntered = false;
    Steinberg::IPtr<Steinberg::IPluginFactory> m_Factory;
};

} // namespace TestHost
