// The audio side of one IAudioProcessor::process call as a host builds it: 32-bit channel
// buffers per bus, the AudioBusBuffers that point at them, and the ProcessData that ties them
// to the block's parameter changes, events and process context.
#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <vector>

namespace TestHost {

class CProcessBuffers {
public:
    /** One entry per bus: its channel count. Every channel holds maxSamples zeroed samples.
	    data() is ready for a block of maxSamples, in realtime mode, 32-bit. */
    CProcessBuffers(std::vector<Steinberg::int32> inputChannels, std::vector<Steinberg::int32> outputChannels,
                    Steinberg::int32 maxSamples);

    CProcessBuffers(const CProcessBuffers&) = delete;
    CProcessBuffers& operator=(const CProcessBuffers&) = delete;

    Steinberg::Vst::ProcessData& data() { return m_Data; }
    Steinberg::Vst::AudioBusBuffers& inputBus(Steinberg::int32 bus);
    Steinberg::Vst::AudioBusBuffers& outputBus(Steinberg::int32 bus);

    /** The samples of a channel (its own storage, whatever the bus pointers were set to). */
    float* input(Steinberg::int32 bus, Steinberg::int32 channel);
    float* output(Steinberg::int32 bus, Steinberg::int32 channel);

    Steinberg::int32 maxSamples() const { return m_nMaxSamples; }
    /** Sets the block length (0..maxSamples). */
    void setNumSamples(Steinberg::int32 numSamples);

    /** Points the output channels of bus at the input channels of the same bus (processing in
	    place, as some hosts do); as many channels as both have. */
    void makeInPlace(Steinberg::int32 bus = 0);

    /** Sets every sample of every output channel (in its own storage) to value. */
    void fillOutputs(float value);
    /** Sets every input channel to value, and input silence flags to 0. */
    void fillInputs(float value);

    /** Attaches (or, with null, detaches) the block's context; the context lives here. */
    Steinberg::Vst::ProcessContext& context() { return m_Context; }
    void useContext(bool on) { m_Data.processContext = on ? &m_Context : nullptr; }

private:
    using Channels = std::vector<std::vector<float>>;

    void build(std::vector<Channels>& storage, std::vector<std::vector<float*>>& pointers,
               std::vector<Steinberg::Vst::AudioBusBuffers>& buses, const std::vector<Steinberg::int32>& channels);

    Steinberg::int32 m_nMaxSamples;
    std::vector<Channels> m_InputStorage;
    std::vector<Channels> m_OutputStorage;
    std::vector<std::vector<float*>> m_InputPointers;
    std::vector<std::vector<float*>> m_OutputPointers;
    std::vector<Steinberg::Vst::AudioBusBuffers> m_Inputs;
    std::vector<Steinberg::Vst::AudioBusBuffers> m_Outputs;
    Steinberg::Vst::ProcessContext m_Context{};
    Steinberg::Vst::ProcessData m_Data;
};

} // namespace TestHost
