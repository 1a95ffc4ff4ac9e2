// The exported entry of a VST 2.4 plug-in on Linux: VSTPluginMain, and the same function under
// the name main, which older Linux hosts look for. Before the first instance is made it records
// where the module lives, in the globals the plug-in reads: moduleHandle (the module's dlopen
// handle) and gPath, the folder whose Contents/Resources holds the plug-in's resources:
//   <folder>/Tarnwick.so with <folder>/Contents/Resources/, or
//   <bundle>.vst3/Contents/x86_64-linux/Tarnwick.so inside a VST 3 bundle (gPath = the bundle).
//
// This file has to be compiled into the plug-in's shared object itself (not taken from a static
// library), or its exported functions would not be linked in.
#include "public.sdk/source/vst/vst2wrapper/vst2wrapper.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>

extern char gPath[2048];
extern void* moduleHandle;

namespace {

// Any object of this module: dladdr on its address names the module's file.
const char kModuleAnchor = 0;

std::string parentOf (const std::string& path)
{
	const auto slash = path.find_last_of ('/');
	if (slash == std::string::npos)
		return {};
	return slash == 0 ? std::string ("/") : path.substr (0, slash);
}

std::string nameOf (const std::string& path)
{
	const auto slash = path.find_last_of ('/');
	return slash == std::string::npos ? path : path.substr (slash + 1);
}

bool endsWith (const std::string& text, const char* suffix)
{
	const size_t n = std::strlen (suffix);
	return text.size () > n && text.compare (text.size () - n, n, suffix) == 0;
}

void recordModule ()
{
	if (moduleHandle != nullptr)
		return;
	Dl_info info {};
	if (dladdr (&kModuleAnchor, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == 0)
		return;
	std::string file = info.dli_fname;
	if (char* resolved = realpath (info.dli_fname, nullptr))
	{
		file = resolved;
		std::free (resolved);
	}
	const std::string folder = parentOf (file);
	const std::string contents = parentOf (folder);
	const std::string bundle = parentOf (contents);
	const std::string path = (nameOf (contents) == "Contents" && endsWith (nameOf (bundle), ".vst3")) ? bundle : folder;
	// A path that does not fit is left out rather than cut into a wrong one.
	if (path.size () < sizeof (gPath))
		std::memcpy (gPath, path.c_str (), path.size () + 1);

	// The host holds the module open; this handle is only for reading it, so the extra
	// reference dlopen takes is given back at once.
	if (void* handle = dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD))
	{
		moduleHandle = handle;
		dlclose (handle);
	}
}

AEffect* entry (HostCallback hostCallback)
{
	if (hostCallback == nullptr)
		return nullptr;
	{
		std::lock_guard<std::recursive_mutex> lock (Steinberg::Vst::Vst2Wrapper::moduleMutex ());
		recordModule ();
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
__attribute__ ((visibility ("default"))) AEffect* vstPluginMainAlias (HostCallback hostCallback) __asm__ ("main");
AEffect* vstPluginMainAlias (HostCallback hostCallback)
{
	return entry (hostCallback);
}

} // extern "C"
