// The exported entry of a VST 2.4 plug-in on Linux: VSTPluginMain, and the same function under
// the name main, which older Linux hosts look for. Before the first instance is made it records
// where the module lives, in the globals the plug-in reads: moduleHandle (the module's dlopen
// handle) and gPath, the folder whose Contents/Resources holds the plug-in's resources:
//   <folder>/Tarnwick.so with <folder>/Contents/Resources/, or
//   <bundle>.vst3/Contents/x86_64-linux/Tarnwick.so inside a VST 3 bundle (gPath = the bundle).
//
// This file has to be compiled into the plug-in's shared object itself (not taken from a static
// library), or its exported functions would not be linked in.
#include "public.sdk/source/main/linuxmodulepath.h"
#include "public.sdk/source/vst/vst2wrapper/vst2wrapper.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace {

void recordModule ()
{
	if (moduleHandle != nullptr)
		return;
	const std::string file = Steinberg::loadedModuleFile ();
	if (file.empty ())
		return;
	const std::string path = Steinberg::bundlePathOfModuleFile (file);
	// A path that does not fit is left out rather than cut into a wrong one.
	if (path.size () < kModulePathSize)
		std::memcpy (gPath, path.c_str (), path.size () + 1);

	// The host holds the module open; this handle is only for reading it, so the extra
	// reference dlopen takes is given back at once.
	if (void* handle = dlopen (file.c_str (), RTLD_LAZY | RTLD_NOLOAD))
	{
		moduleHandle = handle;
		dlclose (handle);
	}
}

AEffect* entry (HostCallback hostCallback)
{
	if (hostCallback == nullptr)
		return nullptr;
	// Nothing may reach the host but an effect or null: no memory for the path record is null.
	try
	{
		std::lock_guard<std::recursive_mutex> lock (Steinberg::Vst::Vst2Wrapper::moduleMutex ());
		recordModule ();
	}
	catch (...)
	{
		return nullptr;
	}
	return Steinberg::Vst::Vst2PluginMain (hostCallback);
}

} // namespace

extern "C" {

__attribute__ ((visibility ("default"))) AEffect* VSTPluginMain (HostCallback hostCallback)
{
	return entry (hostCallback);
}

// Exported as "main"; C++ reserves that name for the program's own entry.
__attribute__ ((visibility ("default"))) AEffect* vstPluginMainAlias (HostCallback hostCallback) __asm__("main");
AEffect* vstPluginMainAlias (HostCallback hostCallback) { return entry (hostCallback); }

} // extern "C"
