// Where a plug-in module on Linux lives: the file it was loaded from, and the folder its
// resources hang from. Shared by the VST 3 module entry and the VST 2.4 entry; both are
// compiled into the plug-in's shared object, and so is this, so "this module" is the plug-in.
//
// The entries record what they find in two globals that the plug-in defines and reads. This is
// their one declaration: every user names kModulePathSize, so the buffer the entries write and
// the one the plug-in defines cannot differ in size. It needs nothing but the standard library,
// so the plug-in's framework includes it without the SDK.
#pragma once

#include <cstddef>
#include <string>

/** Size of gPath in characters, its terminator included. */
constexpr std::size_t kModulePathSize = 2048;

/** The folder whose Contents/Resources holds the plug-in's resources (see
    bundlePathOfModuleFile), terminated; empty until a module entry has recorded it, and when it
    does not fit. */
extern char gPath[kModulePathSize];

/** The module's handle; null until a module entry has recorded it. */
extern void* moduleHandle;

namespace Steinberg {

/** The file this module was loaded from, as the loader names it; empty when unknown. */
std::string loadedModuleFile ();

/** The folder whose Contents/Resources holds a module's resources, links resolved:
    <bundle>.vst3 for <bundle>.vst3/Contents/<arch>/<file>, else the folder that holds the file.
    Empty for an empty name. */
std::string bundlePathOfModuleFile (const std::string& file);

} // namespace Steinberg
