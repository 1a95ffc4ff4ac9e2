// A VST 2.4 host driven by fuzz input: it sends any effect record random dispatcher opcodes,
// indexes, values and floats, parameter calls and processing blocks, the way a careless but
// memory-correct host would. Every pointer it passes is null or a buffer of its own of the exact
// size the opcode needs (text buffers of the host limits plus the terminating zero), so a write
// past what the host gave shows up under the address sanitizer; texts and record labels coming
// back must end inside their buffers.
//
// Reusable for any effect: the caller creates it (with Host::callback as its host callback),
// points the record's user field at a Host, calls run() and then closes the effect itself; run()
// never sends effOpClose.

#ifndef TARNWICK_FUZZ_VST2DISPATCHFUZZ_H
#define TARNWICK_FUZZ_VST2DISPATCHFUZZ_H

#include "pluginterfaces/vst2.x/aeffect.h"

#include <bitset>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace vst2fuzz {

// Reads the fuzz input front to back; past its end every read gives zeros.
class Input {
public:
    // data moves forward and left counts down as bytes are taken.
    Input(const uint8_t* data, size_t size) : data(data), left(size) {}

    bool empty() const { return left == 0; }

    // At the end it gives 0 without moving, so reads past the end never fail.
    uint8_t u8()
    {
        if (left == 0)
            return 0;
        --left;
        return *data++;
    }
    uint32_t u32()
    {
        // Big-endian: bytes 01 02 03 04 give 0x01020304; with one byte 0xAB left the result is
        // 0xAB000000.
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | u8();
        return v;
    }
    uint64_t u64() { return (static_cast<uint64_t>(u32()) << 32) | u32(); }

    // Integers around the edges a host gets wrong more often than not.
    int64_t interesting(int64_t count)
    {
        // One byte picks the case; count is the bound the caller cares about, e.g. numParams. Byte
        // 14 gives case 4, count - 1; case 8 sign-extends 32 bits; the default case reads one more
        // byte and gives 0..31.
        switch (u8() % 10) {
        case 0: return 0;
        case 1: return 1;
        case 2: return -1;
        case 3: return count;
        case 4: return count - 1;
        case 5: return INT32_MIN;
        case 6: return INT32_MAX;
        case 7: return static_cast<int64_t>(u64());
        case 8: return static_cast<int32_t>(u32());
        default: return u8() % 32;
        }
    }

    float number()
    {
        // Fixed floats include NaN, both infinities and the smallest denormal; case 10 turns four
        // input bytes into a float's bits; the default maps a byte to 0..1, e.g. 51 gives 0.2.
        switch (u8() % 12) {
        case 0: return 0.f;
        case 1: return 1.f;
        case 2: return 0.5f;
        case 3: return -1.f;
        case 4: return 44100.f;
        case 5: return std::numeric_limits<float>::quiet_NaN();
        case 6: return std::numeric_limits<float>::infinity();
        case 7: return -std::numeric_limits<float>::infinity();
        case 8: return std::numeric_limits<float>::denorm_min();
        case 9: return 1e30f;
        case 10: {
            const uint32_t bits = u32();
            float f;
            std::memcpy(&f, &bits, sizeof(f));
            return f;
        }
        default: return static_cast<float>(u8()) / 255.f;
        }
    }

    std::vector<char> bytes(size_t maxSize)
    {
        // A length byte of 255 escapes to a two-byte length up to 65535; the length is then
        // clamped to maxSize and to what is left, e.g. 10 wanted with 4 left gives 4.
        size_t n = u8();
        if (n == 255)
            n = (static_cast<size_t>(u8()) << 8) | u8();
        if (n > maxSize)
            n = maxSize;
        if (n > left)
            n = left;
        std::vector<char> out(data, data + n);
        data += n;
        left -= n;
        return out;
    }

    // A zero-terminated text in a buffer of its own length plus one.
    std::vector<char> text(size_t maxChars)
    {
        std::vector<char> out = bytes(maxChars);
        // Zeros inside become spaces so the pushed terminator is the only zero; the result holds
        // at most maxChars + 1 bytes.
        for (char& c : out) {
            if (c == 0)
                c = ' ';
        }
        out.push_back(0);
        return out;
    }

private:
    const uint8_t* data;
    size_t left;
};

// The host side. Its answers come from the fuzz input (read once, before the first request);
// requests that answer pointers get null or the host's own records.
struct Host {
    // Reads in a fixed order from the front of the input, so the same input always gives the same
    // answers; version is 0 for one byte value in four, else 2400.
    void chooseAnswers(Input& in)
    {
        version = in.u8() % 4 == 0 ? 0 : 2400;
        sampleRate = in.interesting(192000);
        blockSize = in.interesting(4096);
        otherAnswer = in.interesting(2);
        // Time info is withheld for one byte value in four.
        giveTimeInfo = in.u8() % 4 != 0;
        timeInfo.samplePos = in.number();
        timeInfo.sampleRateHz = in.number();
        timeInfo.ppqPos = in.number();
        timeInfo.tempoBpm = in.number();
        timeInfo.barStartPos = in.number();
        timeInfo.cycleStartPos = in.number();
        timeInfo.cycleEndPos = in.number();
        timeInfo.timeSigNumerator = static_cast<VstInt32>(in.interesting(4));
        timeInfo.timeSigDenominator = static_cast<VstInt32>(in.interesting(4));
        timeInfo.smpteFrameRate = static_cast<VstInt32>(in.interesting(13));
        timeInfo.samplesToNextClock = static_cast<VstInt32>(in.interesting(1));
        timeInfo.timeFlags = static_cast<VstInt32>(in.u32());
        // text returns at most kVstVendorTextLen + 1 bytes, which is exactly hostName's size.
        const std::vector<char> name = in.text(kVstVendorTextLen);
        std::memcpy(hostName, name.data(), name.size());
    }

    // Static so it fits the host callback type; it finds its Host through the record's user field.
    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 /*index*/, VstIntPtr /*value*/, void* ptr,
                              float /*opt*/)
    {
        Host* host = effect != nullptr ? static_cast<Host*>(effect->user) : nullptr;
        if (host == nullptr) // while the effect is being made, before the host knows it
            return opcode == hostOpVersion ? 2400 : 0;
        // Counts every request that reached a Host.
        ++host->requests;
        switch (opcode) {
        case hostOpVersion: return host->version;
        case hostOpGetSampleRate: return host->sampleRate;
        case hostOpGetBlockSize: return host->blockSize;
        // A pointer to the host's own record, valid for as long as the Host.
        case hostOpGetTimeInfo: return host->giveTimeInfo ? reinterpret_cast<VstIntPtr>(&host->timeInfo) : 0;
        case hostOpGetVendorString:
        case hostOpGetProductString:
            // A host writes its string, of at most the host limit, into the effect's buffer.
            if (ptr != nullptr)
                vst_strncpy(static_cast<char*>(ptr), host->hostName, kVstVendorTextLen);
            return 1;
        // Requests answered with pointers: null, the only safe invented answer.
        case hostOpGetDirectory:
        case hostOpGetPreviousPlug:
        case hostOpGetNextPlug:
        case hostOpGetOutputSpeakerArrangement:
        case hostOpGetInputSpeakerArrangement:
        case hostOpOpenWindow: return 0;
        // Any other opcode gets otherAnswer, chosen from interesting(2).
        default: return host->otherAnswer;
        }
    }

    // Defaults that hold until chooseAnswers overwrites them.
    VstIntPtr version = 2400;
    VstIntPtr sampleRate = 44100;
    VstIntPtr blockSize = 512;
    VstIntPtr otherAnswer = 0;
    bool giveTimeInfo = true;
    VstTimeInfo timeInfo = {};
    char hostName[kVstVendorTextLen + 1] = {};
    size_t requests = 0;
};

struct Options {
    // Indexed by opcode 0..255; opcodes outside that range are never skipped.
    std::bitset<256> skipOpcodes; // never sent (effOpClose never is)
    void* editorParent = nullptr; // the window handed to effOpEditOpen; null: a dummy
    VstInt32 maxChannels = 8;     // records claiming more are not processed
    VstInt32 maxFrames = 1024;
    bool processOnlyWhenResumed = true; // as hosts do
};

namespace detail {

// A trap makes the fuzzer report the input as a crash.
[[noreturn]] inline void fail() { __builtin_trap(); }

// A text the effect wrote must end inside the host's buffer.
inline void expectTerminated(const char* text, size_t capacity)
{
    // No zero within capacity bytes means the text runs to or past the end of the buffer.
    if (std::memchr(text, 0, capacity) == nullptr)
        fail();
}

// Host limits for opcodes that return text; 0 for all others, which picks other buffer handling in
// run().
inline size_t textLimitOf(VstInt32 opcode)
{
    switch (opcode) {
    case effOpGetParamLabel:
    case effOpGetParamDisplay: return kVstParamTextLen;
    case effOpGetParamName: return kVstParamNameLen;
    case effOpGetProgramName:
    case effOpGetProgramNameIndexed: return kVstProgramNameLen;
    case effOpGetEffectName: return kVstEffectNameLen;
    case effOpGetVendorString: return kVstVendorTextLen;
    case effOpGetProductString:
    case effOpShellGetNextPlugin: return kVstProductTextLen;
    default: return 0;
    }
}

inline VstInt32 pickOpcode(Input& in)
{
    // Byte values 0..199 give opcodes 0..83; 200..249 alternate between getChunk (even) and
    // setChunk (odd), e.g. 201 gives setChunk; 250..255 read four more bytes as any opcode.
    const uint8_t b = in.u8();
    if (b < 200)
        return b % 84; // every defined opcode and a few past the last
    if (b < 250)
        return b % 2 == 0 ? effOpGetChunk : effOpSetChunk;
    return static_cast<VstInt32>(in.u32());
}

inline std::vector<char> makeEvents(Input& in, std::vector<std::vector<char>>& storage)
{
    // A block sized by vstEventsSize for n slots, n 0..8; each event's bytes live in storage,
    // which must outlive the dispatcher call.
    const VstInt32 n = in.u8() % 9;
    std::vector<char> list(vstEventsSize(n), 0);
    VstEvents* events = reinterpret_cast<VstEvents*>(list.data());
    events->numEvents = n;
    // Slots start at the events member's offset; vstEventsSize gives the block room beyond the
    // declared array.
    VstEvent** slots = reinterpret_cast<VstEvent**>(list.data() + offsetof(VstEvents, events));
    for (VstInt32 i = 0; i < n; ++i) {
        if (in.u8() % 4 == 0) {
            std::vector<char> dump = in.bytes(256);
            // Earlier entries keep their addresses when storage grows, since moving a vector keeps
            // its heap buffer.
            storage.emplace_back(sizeof(VstMidiSysexEvent), 0);
            VstMidiSysexEvent* sysex = reinterpret_cast<VstMidiSysexEvent*>(storage.back().data());
            sysex->type = kVstSysExType;
            sysex->byteSize = sizeof(VstMidiSysexEvent);
            sysex->deltaFrames = static_cast<VstInt32>(in.interesting(512));
            sysex->dumpBytes = static_cast<VstInt32>(dump.size());
            storage.push_back(std::move(dump));
            // An empty dump is passed as null with a size of 0.
            sysex->sysexDump = storage.back().empty() ? nullptr : storage.back().data();
            // The dump was pushed after the record, so the record is second to last.
            slots[i] = reinterpret_cast<VstEvent*>(storage[storage.size() - 2].data());
        } else {
            storage.emplace_back(sizeof(VstMidiEvent), 0);
            VstMidiEvent* midi = reinterpret_cast<VstMidiEvent*>(storage.back().data());
            midi->type = kVstMidiType;
            midi->byteSize = sizeof(VstMidiEvent);
            midi->deltaFrames = static_cast<VstInt32>(in.interesting(512));
            midi->noteLength = static_cast<VstInt32>(in.interesting(0));
            for (char& c : midi->midiData)
                c = static_cast<char>(in.u8());
            // The fourth MIDI byte is cleared whatever the input gave.
            midi->midiData[3] = 0;
            midi->detune = static_cast<signed char>(in.u8());
            midi->noteOffVelocity = in.u8();
            slots[i] = reinterpret_cast<VstEvent*>(midi);
        }
    }
    return list;
}

// An arrangement whose claimed count may be anything; it only has room for the speakers when
// the count is one an arrangement can have.
inline std::vector<char> makeArrangement(Input& in)
{
    // The count comes from interesting(2): 2, 1, -1, INT32_MIN and so on. Only counts
    // 0..kVstMaxArrangementChannels get room for their speakers; the rest get the header alone.
    const VstInt32 channels = static_cast<VstInt32>(in.interesting(2));
    const bool sane = channels >= 0 && channels <= kVstMaxArrangementChannels;
    std::vector<char> block(sane ? vstSpeakerArrangementSize(channels) : offsetof(VstSpeakerArrangement, speakers), 0);
    VstSpeakerArrangement* arrangement = reinterpret_cast<VstSpeakerArrangement*>(block.data());
    arrangement->type = static_cast<VstInt32>(in.interesting(1));
    arrangement->numChannels = channels;
    return block;
}

inline void process(AEffect* effect, Input& in, const Options& options, bool doublePrecision)
{
    const VstInt32 numIn = effect->numInputs;
    const VstInt32 numOut = effect->numOutputs;
    // Effects with negative channel counts or more than maxChannels are not processed.
    if (numIn < 0 || numOut < 0 || numIn > options.maxChannels || numOut > options.maxChannels)
        return;
    // A 12-bit count: first byte shifted by 4 plus the low nibble of the second, e.g. 0x12 and
    // 0x0A give 0x12A = 298; then clamped to maxFrames.
    VstInt32 frames = static_cast<VstInt32>((static_cast<uint32_t>(in.u8()) << 4) | (in.u8() & 0xF));
    if (frames > options.maxFrames)
        frames = options.maxFrames;
    // In place for one byte value in four.
    const bool inPlace = in.u8() % 4 == 0;
    const float level = in.number();

    auto run = [&](auto sample) {
        using T = decltype(sample);
        // Each channel has one sample more than frames.
        std::vector<std::vector<T>> inputs(static_cast<size_t>(numIn), std::vector<T>(static_cast<size_t>(frames) + 1));
        std::vector<std::vector<T>> outputs(static_cast<size_t>(numOut),
                                            std::vector<T>(static_cast<size_t>(frames) + 1));
        std::vector<T*> inPtrs;
        std::vector<T*> outPtrs;
        for (auto& channel : inputs) {
            for (VstInt32 i = 0; i < frames; ++i)
                channel[static_cast<size_t>(i)] = static_cast<T>(level) * static_cast<T>((i % 7) - 3);
            inPtrs.push_back(channel.data());
        }
        for (size_t c = 0; c < outputs.size(); ++c)
            outPtrs.push_back(inPlace && c < inputs.size() ? inputs[c].data() : outputs[c].data());
        // Hosts pass valid arrays even for zero channels.
        T* none = nullptr;
        T** inArg = inPtrs.empty() ? &none : inPtrs.data();
        T** outArg = outPtrs.empty() ? &none : outPtrs.data();
        // The sample type picks the double or float entry point.
        if constexpr (sizeof(T) == sizeof(double))
            effect->processDoubleReplacing(effect, inArg, outArg, frames);
        else
            effect->processReplacing(effect, inArg, outArg, frames);
    };
    if (doublePrecision)
        run(0.0);
    else
        run(0.f);
}

} // namespace detail

// Runs one fuzz input against the effect. The effect stays open; the caller closes it.
inline void run(AEffect* effect, const uint8_t* data, size_t size, const Options& options = Options())
{
    // Nothing is done without a record or a dispatcher.
    if (effect == nullptr || effect->dispatcher == nullptr)
        return;
    Input in(data, size);
    // Host answers take the first input bytes, before any action.
    if (Host* host = static_cast<Host*>(effect->user))
        host->chooseAnswers(in);

    // Lives for the whole run, so the window address handed to effOpEditOpen stays valid.
    int dummyWindow = 0;
    void* parent = options.editorParent != nullptr ? options.editorParent : &dummyWindow;
    bool resumed = false;
    // The last chunk the effect returned, kept so setChunk can feed it back.
    std::vector<char> lastChunk;

    // At most 256 actions; the loop also ends when the input runs out.
    for (int step = 0; step < 256 && !in.empty(); ++step) {
        // 0 sets a parameter, 1 reads one, 2 and 3 process, 4..15 call the dispatcher.
        const uint8_t action = in.u8() % 16;
        if (action == 0) {
            // Indexes around numParams, among them -1 and numParams itself.
            const VstInt32 index = static_cast<VstInt32>(in.interesting(effect->numParams));
            effect->setParameter(effect, index, in.number());
            continue;
        }
        if (action == 1) {
            const float v = effect->getParameter(effect, static_cast<VstInt32>(in.interesting(effect->numParams)));
            (void)v;
            continue;
        }
        if (action == 2 || action == 3) {
            if (resumed || !options.processOnlyWhenResumed) {
                // Action 3 processes in double only when the effect sets flagCanDoubleReplacing;
                // otherwise it does nothing.
                const bool wantDouble = action == 3 && (effect->flags & flagCanDoubleReplacing) != 0;
                if (action == 2 || wantDouble)
                    detail::process(effect, in, options, wantDouble);
            }
            continue;
        }

        const VstInt32 opcode = detail::pickOpcode(in);
        // effOpClose is never sent; skipOpcodes is consulted only for opcodes 0..255.
        if (opcode == effOpClose ||
            (opcode >= 0 && opcode < 256 && options.skipOpcodes.test(static_cast<size_t>(opcode))))
            continue;
        // Program opcodes draw index and value around numPrograms, all others around numParams.
        const int64_t count =
            opcode == effOpSetProgram || opcode == effOpGetProgramNameIndexed ? effect->numPrograms : effect->numParams;
        VstInt32 index = static_cast<VstInt32>(in.interesting(count));
        VstIntPtr value = static_cast<VstIntPtr>(in.interesting(count));
        const float opt = in.number();
        // One call in eight gets a null ptr, whatever buffer was built.
        const bool giveNull = in.u8() % 8 == 0;

        std::vector<char> buffer;               // what ptr points at
        std::vector<char> valueBuffer;          // what value points at, for 42 and 69
        std::vector<std::vector<char>> storage; // events and their data
        void* slot = nullptr;                   // for getChunk, getRect
        void* slot2 = nullptr;
        void* ptr = nullptr;
        const size_t textLimit = detail::textLimitOf(opcode);

        switch (opcode) {
        case effOpSetProgramName:
        // Up to 120 characters plus the terminator.
        case effOpString2Parameter: buffer = in.text(120); break;
        case effOpCanDo: {
            static const char* const known[] = {
                PlugCanDos::canDoSendVstEvents,      PlugCanDos::canDoSendVstMidiEvent,
                PlugCanDos::canDoReceiveVstEvents,   PlugCanDos::canDoReceiveVstMidiEvent,
                PlugCanDos::canDoReceiveVstTimeInfo, PlugCanDos::canDoOffline,
                PlugCanDos::canDoMidiProgramNames,   PlugCanDos::canDoBypass};
            // Values 0..7 send a known canDo string with its terminator, 8 a random text.
            const uint8_t which = in.u8() % 9;
            if (which < 8)
                buffer.assign(known[which], known[which] + std::strlen(known[which]) + 1);
            else
                buffer = in.text(64);
            break;
        }
        case effOpEditGetRect:
        // The effect writes a pointer into slot, which is checked after the call.
        case effOpGetChunk: ptr = &slot; break;
        case effOpEditOpen: ptr = parent; break;
        case effOpSetChunk: {
            // Half the time the last returned chunk is fed back, when there is one.
            if (!lastChunk.empty() && in.u8() % 2 == 0)
                buffer = lastChunk;
            else
                buffer = in.bytes(4096);
            switch (in.u8() % 4) {
            case 0: value = static_cast<VstIntPtr>(buffer.size()); break;
            // Value is the exact size, a smaller count, a negative one, or the size plus 2^32; for
            // size 10 these are 10, u32 % 10, minus a byte, and 4294967306.
            case 1: value = buffer.empty() ? 0 : static_cast<VstIntPtr>(in.u32() % buffer.size()); break;
            case 2: value = -static_cast<VstIntPtr>(in.u8()); break;
            default: value = (VstIntPtr{1} << 32) + static_cast<VstIntPtr>(buffer.size()); break;
            }
            if (buffer.empty())
                buffer.push_back(0); // something to point at; value says how much counts
            break;
        }
        case effOpProcessEvents: buffer = detail::makeEvents(in, storage); break;
        case effOpGetInputProperties:
        case effOpGetOutputProperties:
            buffer.assign(sizeof(VstPinProperties), 0);
            // Pin indexes are drawn around numInputs or numOutputs instead.
            index = static_cast<VstInt32>(
                in.interesting(opcode == effOpGetInputProperties ? effect->numInputs : effect->numOutputs));
            break;
        case effOpGetParameterProperties: buffer.assign(sizeof(VstParameterProperties), 0); break;
        case effOpGetMidiProgramName:
        case effOpGetCurrentMidiProgram:
            buffer.assign(sizeof(MidiProgramName), 0);
            reinterpret_cast<MidiProgramName*>(buffer.data())->thisProgramIndex =
                static_cast<VstInt32>(in.interesting(128));
            // The records carry their own indexes; the call's index is drawn around 16.
            index = static_cast<VstInt32>(in.interesting(16));
            break;
        case effOpGetMidiProgramCategory:
            buffer.assign(sizeof(MidiProgramCategory), 0);
            reinterpret_cast<MidiProgramCategory*>(buffer.data())->thisCategoryIndex =
                static_cast<VstInt32>(in.interesting(16));
            index = static_cast<VstInt32>(in.interesting(16));
            break;
        case effOpGetMidiKeyName:
            buffer.assign(sizeof(MidiKeyName), 0);
            reinterpret_cast<MidiKeyName*>(buffer.data())->thisProgramIndex =
                static_cast<VstInt32>(in.interesting(128));
            reinterpret_cast<MidiKeyName*>(buffer.data())->thisKeyNumber = static_cast<VstInt32>(in.interesting(128));
            index = static_cast<VstInt32>(in.interesting(16));
            break;
        case effOpBeginLoadBank:
        case effOpBeginLoadProgram: {
            buffer.assign(sizeof(VstPatchChunkInfo), 0);
            VstPatchChunkInfo* info = reinterpret_cast<VstPatchChunkInfo*>(buffer.data());
            info->version = static_cast<VstInt32>(in.interesting(1));
            info->pluginUniqueID = static_cast<VstInt32>(in.u32());
            info->pluginVersion = static_cast<VstInt32>(in.interesting(1));
            // numElements is drawn around numParams.
            info->numElements = static_cast<VstInt32>(in.interesting(effect->numParams));
            break;
        }
        case effOpProcessVarIo: buffer.assign(sizeof(VstVariableIo), 0); break;
        case effOpOfflineNotify:
        case effOpOfflinePrepare:
        case effOpOfflineRun:
        // Offline and vendor opcodes get 1024 zeroed bytes.
        case effOpVendorSpecific: buffer.assign(1024, 0); break;
        case effOpSetSpeakerArrangement:
            // value and ptr point at two arrangements, each sized on its own.
            valueBuffer = detail::makeArrangement(in);
            // Half of the calls with a null ptr also get a null value.
            value = giveNull && in.u8() % 2 == 0 ? 0 : reinterpret_cast<VstIntPtr>(valueBuffer.data());
            buffer = detail::makeArrangement(in);
            break;
        case effOpGetSpeakerArrangement:
            // The effect writes pointers into slot2 through value and into slot through ptr.
            value = giveNull && in.u8() % 2 == 0 ? 0 : reinterpret_cast<VstIntPtr>(&slot2);
            ptr = &slot;
            break;
        default:
            if (textLimit > 0)
                buffer.assign(textLimit + 1, 'X');
            else if (opcode < 0 || opcode > effOpGetNumMidiOutputChannels)
                buffer.assign(64, 0); // an opcode nobody knows, with some memory behind it
            break;
        }
        // ptr already set to a slot or the parent window is kept.
        if (ptr == nullptr && !buffer.empty())
            ptr = buffer.data();
        if (giveNull)
            ptr = nullptr;

        const VstIntPtr answer = effect->dispatcher(effect, opcode, index, value, ptr, opt);

        // Tracked from value even on calls with a null ptr.
        if (opcode == effOpSuspendResume)
            resumed = value != 0;
        // Calls with a null ptr have nothing to check.
        if (ptr == nullptr)
            continue;
        if (textLimit > 0) {
            // Untouched buffers ('X' throughout) are allowed; written ones end inside.
            bool written = false;
            // Any byte other than 'X' counts as written.
            for (char c : buffer)
                written = written || c != 'X';
            if (written)
                detail::expectTerminated(buffer.data(), buffer.size());
        } else if (opcode == effOpGetChunk && answer > 0) {
            // The chunk must be readable for the size the effect claimed.
            if (slot == nullptr)
                detail::fail();
            // Copies answer bytes; a block shorter than claimed shows up under the address
            // sanitizer.
            lastChunk.assign(static_cast<const char*>(slot), static_cast<const char*>(slot) + answer);
        } else if (opcode == effOpEditGetRect && answer != 0) {
            if (slot == nullptr)
                detail::fail();
            ERect rect;
            // Reading the rectangle makes the sanitizer check that it is readable.
            std::memcpy(&rect, slot, sizeof(rect));
            (void)rect;
        } else if ((opcode == effOpGetInputProperties || opcode == effOpGetOutputProperties) && answer != 0) {
            // Labels are checked only when the effect answered nonzero.
            detail::expectTerminated(reinterpret_cast<VstPinProperties*>(buffer.data())->label, kVstRecordNameSize);
        } else if (opcode == effOpGetParameterProperties && answer != 0) {
            const VstParameterProperties* p = reinterpret_cast<VstParameterProperties*>(buffer.data());
            detail::expectTerminated(p->label, kVstRecordNameSize);
            detail::expectTerminated(p->shortLabel, kVstShortLabelSize);
        }
    }
}

} // namespace vst2fuzz

#endif // TARNWICK_FUZZ_VST2DISPATCHFUZZ_H
