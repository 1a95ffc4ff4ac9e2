// render: a WAV file through the plug-in, block by block.
#include "commands.h"
#include "failure.h"
#include "output.h"
#include "plugin.h"
#include "wavio.h"

#include <algorithm>
#include <cmath>

namespace jucehost {

namespace {

// Makes the main output, and the main input if there is one, stereo.
void requireStereo(juce::AudioPluginInstance& instance)
{
    // Changes only the main buses and calls setBusesLayout only when something differs, so a
    // plug-in that is already stereo is left alone.
    auto layout = instance.getBusesLayout();
    const auto stereo = juce::AudioChannelSet::stereo();
    // Checked first, so getReference(0) below always has an output bus.
    if (layout.outputBuses.isEmpty())
        fail(kExitPlugIn, "the plug-in has no audio output");
    bool bChange = false;
    if (layout.getMainOutputChannelSet() != stereo) {
        layout.outputBuses.getReference(0) = stereo;
        bChange = true;
    }
    if (!layout.inputBuses.isEmpty() && layout.getMainInputChannelSet() != stereo) {
        layout.inputBuses.getReference(0) = stereo;
        bChange = true;
    }
    if (bChange && !instance.setBusesLayout(layout))
        fail(kExitPlugIn, "the plug-in takes no stereo input and output");
}

} // namespace

// Validates the input, rate and length, and opens the output before loading the plug-in. It then
// prepares the plug-in, applies the settings and processes blocks until uFrames frames are
// written. After that it finalises the file and prints a summary.
int runRender(const COptions& options)
{
    // Files first: a bad input or an unwritable output fails before the plug-in is touched.
    DecodedAudio input;
    const bool bHaveInput = !options.m_sIn.empty();
    if (bHaveInput) {
        std::string error;
        if (!readAudioFile(options.m_sIn, input, error))
            fail(kExitFile, error);
        // At most two channels are accepted; a mono file feeds every input channel below.
        if (input.channels.size() > 2)
            fail(kExitFile,
                 options.m_sIn + " has " + std::to_string(input.channels.size()) +
                     " channels; give a mono or stereo file");
        if (options.m_uRate.has_value() && *options.m_uRate != static_cast<uint32_t>(input.sampleRate))
            fail(kExitUsage,
                 options.m_sIn + " is at " + std::to_string(input.sampleRate) + " Hz but --rate asks for " +
                     std::to_string(*options.m_uRate) + " Hz");
    }
    // The rate comes from --rate, else the input file, else 48000.
    const uint32_t uRate =
        options.m_uRate.value_or(bHaveInput ? static_cast<uint32_t>(input.sampleRate) : kDefaultRate);
    // With neither --seconds nor an input, the length is one second: uFrames equals uRate.
    // --seconds overrides the input's length; a longer render pads with silence and a shorter one
    // truncates.
    uint64_t uFrames = uRate;
    if (options.m_dSeconds.has_value()) {
        // For example, 0.5 s at 48000 Hz rounds to 24000 frames. The limit is checked on the
        // double before the cast to uint64_t.
        const double dFrames = std::round(*options.m_dSeconds * uRate);
        if (dFrames > static_cast<double>(FloatWavWriter::maxFrames(2)))
            fail(kExitUsage, "--seconds: too long for a WAV file");
        uFrames = static_cast<uint64_t>(dFrames);
    } else if (bHaveInput)
        uFrames = input.frames();

    FloatWavWriter writer;
    {
        std::string error;
        if (!writer.open(options.m_sOut, static_cast<int>(uRate), 2, error))
            fail(kExitFile, error);
    }

    juce::VST3PluginFormat format;
    CPlugInTypes types;
    scanBundle(format, options.m_sBundle, types);
    auto instance = instantiate(format, types, uRate, options.m_nBlock);
    requireStereo(*instance);

    const int nBlock = options.m_nBlock;
    // The buffer has enough channels for both directions, but at most the first two main input
    // channels are filled.
    const int nChannels = processingChannels(*instance);
    const int nInputChannels = std::min(instance->getMainBusNumInputChannels(), 2);
    juce::AudioBuffer<float> buffer(nChannels, nBlock);
    juce::MidiBuffer midi;
    // prepareToPlay must come first, because applySettings may run processBlock to deliver a
    // program change.
    instance->prepareToPlay(uRate, nBlock);
    applySettings(*instance, options, buffer);

    uint64_t uNonFinite = 0;
    for (uint64_t uDone = 0; uDone < uFrames;) {
        // The last block may be shorter; 1000 frames with a block of 256 run as 256, 256, 256 and
        // 232.
        const int n = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(nBlock), uFrames - uDone));
        // Clearing every block keeps the previous output from becoming the next input, and leaves
        // unfed channels silent.
        buffer.clear();
        for (int nChannel = 0; nChannel < nInputChannels; ++nChannel) {
            float* pInput = buffer.getWritePointer(nChannel);
            if (bHaveInput && uDone < input.frames()) {
                const auto& source = input.channels[input.channels.size() == 1 ? 0 : static_cast<size_t>(nChannel)];
                // When the input ends mid-block, only its remaining frames are copied and the rest
                // of the block stays zero.
                const auto uCount = std::min<uint64_t>(static_cast<uint64_t>(n), input.frames() - uDone);
                std::copy_n(source.data() + uDone, uCount, pInput);
            } else if (options.m_bImpulse && uDone == 0)
                pInput[0] = 1.0f;
        }
        // This wraps the same channel pointers with n frames, so the plug-in sees exactly n frames
        // and its output lands in buffer.
        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), nChannels, n);
        instance->processBlock(block, midi);
        // The MIDI buffer is emptied so anything the plug-in placed in it does not reach the next
        // block.
        midi.clear();

        // Channels 0 and 1 are written as the stereo output; requireStereo made the main output
        // stereo.
        const float* pOutputs[2] = {buffer.getReadPointer(0), buffer.getReadPointer(1)};
        for (const float* pOutput : pOutputs)
            for (int i = 0; i < n; ++i)
                uNonFinite += std::isfinite(pOutput[i]) ? 0 : 1;
        std::string error;
        if (!writer.write(pOutputs, static_cast<size_t>(n), error))
            fail(kExitFile, error);
        uDone += static_cast<uint64_t>(n);
    }
    // Latency and tail are read after processing, while the plug-in is still prepared.
    const int nLatency = instance->getLatencySamples();
    const double dTail = instance->getTailLengthSeconds();
    instance->releaseResources();
    {
        std::string error;
        if (!writer.finish(error))
            fail(kExitFile, error);
    }

    // The printed path is resolved against the working directory, so a relative --out shows in
    // full.
    printKey("out",
             juce::File::getCurrentWorkingDirectory()
                 .getChildFile(juce::String::fromUTF8(options.m_sOut.c_str()))
                 .getFullPathName()
                 .toStdString());
    printKey("sample_rate", std::to_string(uRate));
    printKey("block", std::to_string(nBlock));
    printKey("frames", std::to_string(uFrames));
    printKey("latency_samples", std::to_string(nLatency));
    printKey("tail_seconds", number(dTail));
    printKey("non_finite_samples", std::to_string(uNonFinite));
    return kExitOk;
}

} // namespace jucehost
