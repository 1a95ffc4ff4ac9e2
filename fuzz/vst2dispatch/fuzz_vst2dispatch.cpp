// Drives the dispatcher and the other record functions of a small AudioEffectX effect, with or
// without an editor, through the reusable fuzzing host in vst2dispatchfuzz.h.

#include "vst2dispatchfuzz.h"
#include "vst2testeffect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    vst2fuzz::Host host;
    vst2test::TestEffect* effect = new vst2test::TestEffect(vst2fuzz::Host::callback);
    if ((data[0] & 1) != 0)
        effect->attachEditor();
    if ((data[0] & 2) != 0)
        effect->isSynth(true);
    effect->canDoMidiAnswer = (data[0] >> 2) % 3 - 1;
    AEffect* record = effect->getAeffect();
    record->user = &host;

    vst2fuzz::run(record, data + 1, size - 1);

    // Closing deletes the effect and its editor; the leak checker sees anything left behind.
    if (record->dispatcher(record, effOpClose, 0, 0, nullptr, 0.f) != 1)
        __builtin_trap();
    return 0;
}
