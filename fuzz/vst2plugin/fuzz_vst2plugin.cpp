// The VST 2.4 face of the real plug-in (the VST 2 wrapper around the Tarnwick processor) under the
// reusable fuzzing host of fuzz/vst2dispatch: random opcodes, indexes, values, texts, events,
// chunk bytes, parameter calls and processing blocks, each input on a fresh instance made the way
// VSTPluginMain makes it.
//
// The first input byte chooses the start: bit 0 resumes at 44.1 kHz before the run, so that more
// inputs reach processing. The editor is never opened: there is no window to open it in.

#include "vst2dispatchfuzz.h"

#include "public.sdk/source/vst/vst2wrapper/vst2wrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    vst2fuzz::Host host;
    AEffect* effect = Steinberg::Vst::Vst2PluginMain(vst2fuzz::Host::callback);
    if (effect == nullptr)
        __builtin_trap();
    effect->user = &host;
    if ((data[0] & 1) != 0) {
        effect->dispatcher(effect, effOpSetSampleRate, 0, 0, nullptr, 44100.f);
        effect->dispatcher(effect, effOpSetBlockSize, 0, 512, nullptr, 0.f);
        effect->dispatcher(effect, effOpSuspendResume, 0, 1, nullptr, 0.f);
    }

    vst2fuzz::Options options;
    options.skipOpcodes.set(effOpEditOpen);
    vst2fuzz::run(effect, data + 1, size - 1, options);

    // Closing deletes the wrapper, the processor and the module's factory; the leak checker sees
    // anything left behind.
    if (effect->dispatcher(effect, effOpClose, 0, 0, nullptr, 0.f) != 1)
        __builtin_trap();
    return 0;
}
