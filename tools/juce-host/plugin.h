// Loading a bundle's plug-in through JUCE's VST 3 hosting and giving it the command line's
// settings; what every command that talks to the plug-in shares.
#pragma once

#include "options.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

namespace jucehost {

// A bundle folder and the module inside it for this machine.
struct CBundle {
    juce::File m_Bundle;
    juce::File m_Module;
};

// The audio effect classes JUCE found in a bundle.
struct CPlugInTypes {
    CBundle m_Bundle;
    juce::OwnedArray<juce::PluginDescription> m_Types;
};

// Finds the audio effect classes of the bundle at path; fails with kExitPlugIn, saying why, when
// there are none.
void scanBundle(juce::VST3PluginFormat& format, const std::string& path, CPlugInTypes& types);

// An instance of the bundle's first audio effect class.
std::unique_ptr<juce::AudioPluginInstance> instantiate(juce::VST3PluginFormat& format, const CPlugInTypes& types,
                                                       double dRate, int nBlock);

// Chooses the program, hands it to the processor in a block of zero frames (so that it lands
// before the parameter values and cannot overwrite them), then sets the parameters, which reach
// the processor with the next block.
void applySettings(juce::AudioPluginInstance& instance, const COptions& options, juce::AudioBuffer<float>& buffer);

void processSilentBlock(juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer);

// Channels a buffer for processBlock needs: the larger of input and output.
int processingChannels(const juce::AudioPluginInstance& instance);

} // namespace jucehost
