// The state stream on arbitrary bytes. First the reader and the writer alone, over a bare
// effect: a stream the reader accepts is written back in a form that reads to the same values.
// Then the faces that use them: setState on the component face and setComponentState on the
// controller face, while inactive and while processing. Whatever the bytes, nothing may crash,
// and a stream the plug-in accepted must come back from getState in a form it accepts again
// unchanged.
#include "StDelayFil.h"
#include "StateStream.h"
#include "VSTProcessor.h"

#include "public.sdk/source/common/memorystream.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Vava2VOR3;

namespace {

IPtr<MemoryStream> streamOf(const uint8_t* data, size_t size)
{
    IPtr<MemoryStream> stream(new MemoryStream(), false);
    int32 written = 0;
    stream->write(const_cast<uint8_t*>(data), static_cast<int32>(size), &written);
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

std::vector<char> bytesOf(MemoryStream& stream)
{
    return std::vector<char>(stream.getData(), stream.getData() + stream.getSize());
}

std::vector<char> written(const CPlugIn& effect, const CStateValues& values)
{
    IPtr<MemoryStream> stream(new MemoryStream(), false);
    if (!writeStateStream(stream, effect, values))
        std::abort();
    return bytesOf(*stream);
}

void readAndWriteAlone(const uint8_t* data, size_t size)
{
    static CStDelayFil effect;
    CStateValues values;
    if (!readStateStream(streamOf(data, size), effect, values))
        return;
    const std::vector<char> first = written(effect, values);
    CStateValues again;
    if (!readStateStream(streamOf(reinterpret_cast<const uint8_t*>(first.data()), first.size()), effect, again))
        std::abort(); // what the writer wrote must read
    if (again.fControl != values.fControl || again.bBypass != values.bBypass || written(effect, again) != first)
        std::abort();
}

std::vector<char> stateOf(Processor& proc)
{
    IPtr<MemoryStream> stream(new MemoryStream(), false);
    if (proc.getState(stream) != kResultOk)
        std::abort();
    return bytesOf(*stream);
}

struct Plugin {
    Plugin() : proc(new Processor(), false)
    {
        proc->initialize(nullptr);
        ProcessSetup setup{kRealtime, kSample32, 64, 44100.0};
        proc->setupProcessing(setup);
        for (int c = 0; c < 2; ++c) {
            inPointers[c] = in[c];
            outPointers[c] = out[c];
        }
        inBus.numChannels = 2;
        inBus.channelBuffers32 = inPointers;
        outBus.numChannels = 2;
        outBus.channelBuffers32 = outPointers;
        data.numSamples = 64;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        in[0][0] = 1.0f;
    }
    IPtr<Processor> proc;
    float in[2][64] = {};
    float out[2][64] = {};
    float* inPointers[2];
    float* outPointers[2];
    AudioBusBuffers inBus;
    AudioBusBuffers outBus;
    ProcessData data;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Plugin plugin;
    Processor& proc = *plugin.proc;
    if (size > 4096)
        return 0;
    // The first byte chooses inactive or processing; the rest is the stream.
    const bool bActive = size > 0 && (data[0] & 1);
    const uint8_t* stream = size > 0 ? data + 1 : data;
    const size_t length = size > 0 ? size - 1 : 0;
    readAndWriteAlone(stream, length);
    if (bActive)
        proc.setActive(true);

    const std::vector<char> before = stateOf(proc);
    const tresult result = proc.setState(streamOf(stream, length));
    proc.setComponentState(streamOf(stream, length));
    if (result != kResultOk && stateOf(proc) != before)
        std::abort(); // a refused stream changed something
    if (bActive)
        proc.process(plugin.data);

    const std::vector<char> after = stateOf(proc);
    if (proc.setState(streamOf(reinterpret_cast<const uint8_t*>(after.data()), after.size())) != kResultOk)
        std::abort(); // our own state must load
    if (stateOf(proc) != after)
        std::abort();
    if (bActive)
        proc.setActive(false);
    return 0;
}
