// Where a plug-in module on Linux lives: the file it was loaded from, and the folder its
// resources hang from. Shared by the VST 3 module entry and the VST 2.4 entry; both are
// compiled into the plug-in's shared object, and so is this, so "this module" is the plug-in.
#pragma once

#include <string>

namespace Steinberg {

/** The file this module was loaded from, as the loader names it; empty when unknown. */
std::string loadedModuleFile ();

/** The folder whose Contents/Resources holds a module's resources, links resolved:
    <bundle>.vst3 for <bundle>.vst3/Contents/<arch>/<file>, else the folder that holds the file.
    Empty for an empty name. */
std::string bundlePathOfModuleFile (const std::string& file);

} // namespace Steinberg
