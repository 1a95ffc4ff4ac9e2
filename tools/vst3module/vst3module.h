// What the command-line tools need to open a VST 3 bundle as a host does: the bundle's shared
// object, loaded through its module entry and factory, and a host-application object to hand to
// the plug-in.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <string>

namespace TarnwickTools {

// The shared object of a bundle: <bundle>/Contents/x86_64-linux/<bundle name without .vst3>.so.
std::string sharedObjectOfBundle(const std::string& bundlePath);

// A loaded module: dlopen, ModuleEntry and GetPluginFactory; undone in the reverse order when the
// object goes. Objects made through the factory live in the module's code: release them first.
class CVst3Module {
public:
    CVst3Module() = default;
    ~CVst3Module();
    CVst3Module(const CVst3Module&) = delete;
    CVst3Module& operator=(const CVst3Module&) = delete;

    // False with sError when the bundle's shared object does not load, is no VST 3 module, its
    // entry fails or it has no factory.
    bool load(const std::string& bundlePath, std::string& sError);

    Steinberg::IPluginFactory* factory() const { return m_Factory; }
    // The first class of the audio-effect category, as a component (and its name); null when
    // there is none or it cannot be made.
    Steinberg::IPtr<Steinberg::Vst::IComponent> createAudioEffect(std::string* pName = nullptr) const;

private:
    void* m_pHandle = nullptr;
    bool m_bEntered = false;
    Steinberg::IPtr<Steinberg::IPluginFactory> m_Factory;
};

// The host application a tool hands to the plug-in: a name, and no objects of its own.
class CHostApplication final : public Steinberg::Vst::IHostApplication {
public:
    explicit CHostApplication(const char* pName)
    : m_pName(pName)
    {
    }

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID, void** obj) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    const char* m_pName;
};

} // namespace TarnwickTools
