// The host application object a test passes to IPluginBase::initialize. It creates the messages
// and attribute lists a plug-in asks for (the SDK's HostMessage and HostAttributeList).
#pragma once

#include "pluginterfaces/vst/ivsthostapplication.h"

#include <atomic>

namespace TestHost {

class CHostContext : public Steinberg::Vst::IHostApplication
{
public:
	CHostContext () = default;
	virtual ~CHostContext () = default;

	/** "Tarnwick Test Host". */
	Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
	Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID cid, Steinberg::TUID iid,
	                                              void** obj) override;

	/** References the plug-in holds, plus the test's own; release never deletes. */
	Steinberg::uint32 refCount () const { return m_nRefs.load (); }

	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return ++m_nRefs; }
	Steinberg::uint32 PLUGIN_API release () override { return --m_nRefs; }

private:
	std::atomic<Steinberg::uint32> m_nRefs {1};
};

} // namespace TestHost
