// scan: the audio effect classes of a bundle as JUCE describes them.
#include "commands.h"
#include "failure.h"
#include "output.h"
#include "plugin.h"

#include <cstdio>

namespace jucehost {

// Lists the classes without creating an instance. scanBundle fails when there are none, so the
// count is at least 1. Each class is printed as a blank line followed by key lines, and index 0 is
// the class the other commands instantiate.
int runScan(const COptions& options)
{
    juce::VST3PluginFormat format;
    CPlugInTypes types;
    scanBundle(format, options.m_sBundle, types);
    std::printf("plugins: %d\n", types.m_Types.size());
    for (int i = 0; i < types.m_Types.size(); ++i) {
        const juce::PluginDescription& d = *types.m_Types[i];
        std::printf("\n");
        printKey("index", std::to_string(i));
        printKey("name", escaped(d.name));
        printKey("descriptive_name", escaped(d.descriptiveName));
        printKey("manufacturer", escaped(d.manufacturerName));
        printKey("version", escaped(d.version));
        printKey("category", escaped(d.category));
        printKey("format", escaped(d.pluginFormatName));
        printKey("file", escaped(d.fileOrIdentifier));
        printKey("unique_id", hex32(d.uniqueId));
        printKey("deprecated_uid", hex32(d.deprecatedUid));
        printKey("identifier", escaped(d.createIdentifierString()));
        printKey("is_instrument", yesNo(d.isInstrument));
        printKey("num_input_channels", std::to_string(d.numInputChannels));
        printKey("num_output_channels", std::to_string(d.numOutputChannels));
    }
    return kExitOk;
}

} // namespace jucehost
