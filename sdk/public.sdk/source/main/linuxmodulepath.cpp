/*
 * Finds the file this module was loaded from by asking dladdr about an object that lives inside
 * it, resolves links, and then walks three folders up from that file. When the file sits in
 * <name>.vst3/Contents/<arch>, the answer is the bundle folder; otherwise it is the folder that
 * holds the file.
 */
#include "public.sdk/source/main/linuxmodulepath.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace Steinberg {

namespace {

// Any object of this module: dladdr on its address names the module's file.
const char kModuleAnchor = 0;

std::string parentOf (const std::string& path)
{
	const auto slash = path.find_last_of ('/');
	if (slash == std::string::npos)
		return {};
	// A file directly under the root has "/" as its parent, not an empty string.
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
	// The comparison is strict, so a name that is exactly ".vst3" does not count as a bundle.
	return text.size () > n && text.compare (text.size () - n, n, suffix) == 0;
}

} // namespace

std::string loadedModuleFile ()
{
	Dl_info info {};
	if (dladdr (&kModuleAnchor, &info) == 0 || info.dli_fname == nullptr)
		return {};
	return info.dli_fname;
}

std::string bundlePathOfModuleFile (const std::string& name)
{
	if (name.empty ())
		return {};
	std::string file = name;
	// If realpath fails, the name is kept as the loader gave it.
	if (char* resolved = realpath (name.c_str (), nullptr))
	{
		file = resolved;
		std::free (resolved);
	}
	const std::string folder = parentOf (file);
	const std::string contents = parentOf (folder);
	const std::string bundle = parentOf (contents);
	if (nameOf (contents) == "Contents" && endsWith (nameOf (bundle), ".vst3"))
		return bundle;
	return folder;
}

} // namespace Steinberg
