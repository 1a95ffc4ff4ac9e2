// The class factory a VST 3 module hands to its host through GetPluginFactory: it keeps the
// factory information and the registered classes, describes them to the host and creates
// instances by class ID.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"

#include <vector>

namespace Steinberg {

class CPluginFactory : public IPluginFactory3
{
public:
	/** Creates a factory with one reference, owned by the caller. */
	CPluginFactory (const PFactoryInfo& info);
	virtual ~CPluginFactory ();

	using CreateFunction = FUnknown* (*)(void* context);

	/** Adds a class. The texts of info are copied (cut to their fields, always terminated) and
	    offered to the host as given and converted from UTF-8 to UTF-16. createFunc returns a new
	    object carrying one reference. Refused (false): null info or createFunc, or a class ID
	    that is registered already. */
	bool registerClass (const PClassInfo2* info, CreateFunction createFunc, void* context = nullptr);

	DECLARE_FUNKNOWN_METHODS

	//--- IPluginFactory
	tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) SMTG_OVERRIDE;
	int32 PLUGIN_API countClasses () SMTG_OVERRIDE;
	tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) SMTG_OVERRIDE;
	tresult PLUGIN_API createInstance (FIDString cid, FIDString iid, void** obj) SMTG_OVERRIDE;

	//--- IPluginFactory2
	tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) SMTG_OVERRIDE;

	//--- IPluginFactory3
	tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) SMTG_OVERRIDE;
	tresult PLUGIN_API setHostContext (FUnknown* context) SMTG_OVERRIDE;

protected:
	struct ClassEntry
	{
		PClassInfo2 info8;
		PClassInfoW info16;
		CreateFunction createFunc;
		void* context;
	};

	const ClassEntry* entryAt (int32 index) const;

	PFactoryInfo factoryInfo;
	std::vector<ClassEntry> classes;
};

/** The module's factory: set by GetPluginFactory when it creates one, cleared when that factory
    is destroyed. */
extern CPluginFactory* gPluginFactory;

} // namespace Steinberg
