/*
 * Builds the host-owned audio of one process call. For each bus there are zeroed float channels, a
 * vector of float* pointing at them, and an AudioBusBuffers whose channelBuffers32 points at that
 * pointer vector. ProcessData points at the bus arrays. All of this is built once in the
 * constructor, and nothing resizes these vectors afterwards, which keeps every stored pointer
 * valid. makeInPlace rewrites only the pointer arrays, while input(), output() and the fill
 * methods work on the storage itself.
 */
#include "processbuffers.h"

#include <algorithm>
#include <stdexcept>

namespace TestHost {

using namespace Steinberg;
using namespace Steinberg::Vst;

CProcessBuffers::CProcessBuffers(std::vector<int32> inputChannels, std::vector<int32> outputChannels, int32 maxSamples)
    : m_nMaxSamples(std::max<int32>(maxSamples, 0))
{
    build(m_InputStorage, m_InputPointers, m_Inputs, inputChannels);
    build(m_OutputStorage, m_OutputPointers, m_Outputs, outputChannels);

    m_Data.processMode = kRealtime;
    m_Data.symbolicSampleSize = kSample32;
    m_Data.numSamples = m_nMaxSamples;
    m_Data.numInputs = static_cast<int32>(m_Inputs.size());
    m_Data.numOutputs = static_cast<int32>(m_Outputs.size());
    // With no buses of a kind, the plug-in sees null rather than a pointer into an empty vector.
    m_Data.inputs = m_Inputs.empty() ? nullptr : m_Inputs.data();
    m_Data.outputs = m_Outputs.empty() ? nullptr : m_Outputs.data();

    // These context values reach the plug-in only after useContext(true).
    m_Context.sampleRate = 44100.0;
    m_Context.tempo = 120.0;
    m_Context.timeSigNumerator = 4;
    m_Context.timeSigDenominator = 4;
    m_Context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
}

void CProcessBuffers::build(std::vector<Channels>& storage, std::vector<std::vector<float*>>& pointers,
                            std::vector<AudioBusBuffers>& buses, const std::vector<int32>& channels)
{
    storage.resize(channels.size());
    pointers.resize(channels.size());
    buses.resize(channels.size());
    for (size_t bus = 0; bus < channels.size(); ++bus) {
        // A negative channel count gives a bus with no channels and a null channelBuffers32. For
        // example, {2, 1} with maxSamples 64 gives two 64-float channels on bus 0 and one on bus
        // 1.
        const auto count = static_cast<size_t>(std::max<int32>(channels[bus], 0));
        storage[bus].assign(count, std::vector<float>(static_cast<size_t>(m_nMaxSamples), 0.f));
        pointers[bus].resize(count);
        for (size_t ch = 0; ch < count; ++ch)
            pointers[bus][ch] = storage[bus][ch].data();
        buses[bus].numChannels = static_cast<int32>(count);
        buses[bus].silenceFlags = 0;
        buses[bus].channelBuffers32 = count ? pointers[bus].data() : nullptr;
    }
}

AudioBusBuffers& CProcessBuffers::inputBus(int32 bus) { return m_Inputs.at(static_cast<size_t>(bus)); }

AudioBusBuffers& CProcessBuffers::outputBus(int32 bus) { return m_Outputs.at(static_cast<size_t>(bus)); }

float* CProcessBuffers::input(int32 bus, int32 channel)
{
    return m_InputStorage.at(static_cast<size_t>(bus)).at(static_cast<size_t>(channel)).data();
}

float* CProcessBuffers::output(int32 bus, int32 channel)
{
    return m_OutputStorage.at(static_cast<size_t>(bus)).at(static_cast<size_t>(channel)).data();
}

void CProcessBuffers::setNumSamples(int32 numSamples)
{
    // 0 is accepted. Anything above maxSamples throws, since the plug-in would read past the
    // channel storage.
    if (numSamples < 0 || numSamples > m_nMaxSamples)
        throw std::out_of_range("block longer than the buffers");
    m_Data.numSamples = numSamples;
}

void CProcessBuffers::makeInPlace(int32 bus)
{
    auto& in = m_InputPointers.at(static_cast<size_t>(bus));
    auto& out = m_OutputPointers.at(static_cast<size_t>(bus));
    // With 2 input and 1 output channels, only output channel 0 is redirected. output() still
    // answers its own, now unused, storage.
    for (size_t ch = 0; ch < std::min(in.size(), out.size()); ++ch)
        out[ch] = in[ch];
}

void CProcessBuffers::fillOutputs(float value)
{
    // After makeInPlace, this fill does not reach the buffers the plug-in writes to.
    for (auto& bus : m_OutputStorage)
        for (auto& channel : bus)
            std::fill(channel.begin(), channel.end(), value);
}

void CProcessBuffers::fillInputs(float value)
{
    for (auto& bus : m_InputStorage)
        for (auto& channel : bus)
            std::fill(channel.begin(), channel.end(), value);
    // The flags are reset because the inputs now hold value, which need not be silence.
    for (auto& bus : m_Inputs)
        bus.silenceFlags = 0;
}

} // namespace TestHost
