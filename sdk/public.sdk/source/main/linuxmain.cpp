// Entry and exit of a VST 3 module on Linux. Hosts call ModuleEntry right after dlopen and
// ModuleExit right before dlclose, possibly nested when they open the module more than once;
// only the first entry and the matching last exit reach the plug-in's InitModule and
// DeinitModule. The entry also records where the module lives: the bundle folder in gPath and
// the host's module handle in moduleHandle.
//
// This file has to be compiled into the plug-in's shared object itself (not taken from a static
// library), or its exported functions would not be linked in.
#include "pluginterfaces/base/fplatform.h"
#include "public.sdk/source/main/linuxmodulepath.h"

#include <cstring>
#include <mutex>
#include <string>

// Defined by the plug-in.
extern bool InitModule ();
extern bool DeinitModule ();

namespace {

std::mutex gEntryMutex;
int gEntryCount = 0;

void setModuleGlobals (void* handle)
{
	moduleHandle = handle;
	const std::string path = Steinberg::bundlePathOfModuleFile (Steinberg::loadedModuleFile ());
	// A path that does not fit is left out rather than cut into a wrong one.
	if (path.size () < kModulePathSize)
		std::memcpy (gPath, path.c_str (), path.size () + 1);
	else
		gPath[0] = 0;
}

void clearModuleGlobals ()
{
	moduleHandle = nullptr;
	gPath[0] = 0;
}

} // namespace

extern "C" {

SMTG_EXPORT_SYMBOL bool ModuleEntry (void* sharedLibraryHandle)
{
	std::lock_guard<std::mutex> lock (gEntryMutex);
	if (gEntryCount > 0)
	{
		++gEntryCount;
		return true;
	}

	bool entered = false;
	try
	{
		setModuleGlobals (sharedLibraryHandle);
		entered = InitModule ();
	}
	catch (...)
	{
		// Out of memory: not entered, like a failed InitModule.
	}
	if (!entered)
	{
		// Not entered: the next ModuleEntry tries again, and no ModuleExit is owed.
		clearModuleGlobals ();
		return false;
	}
	gEntryCount = 1;
	return true;
}

SMTG_EXPORT_SYMBOL bool ModuleExit (void)
{
	std::lock_guard<std::mutex> lock (gEntryMutex);
	if (gEntryCount == 0)
		return false; // an exit without an entry changes nothing
	if (--gEntryCount > 0)
		return true;

	bool result = false;
	try
	{
		result = DeinitModule ();
	}
	catch (...)
	{}
	clearModuleGlobals ();
	return result;
}

} // extern "C"
