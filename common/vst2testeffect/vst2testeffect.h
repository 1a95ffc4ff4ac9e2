// A small VST 2.4 effect on AudioEffectX and an editor on AEffEditor, shaped like the wrapper that
// will use these classes (parameters, named programs, chunks, texts, an editor), plus a host
// callback that records every request. Shared by the tests and the dispatcher fuzz target.
//
// The effect misbehaves on purpose where the base classes must protect the host: its texts are
// longer than any host buffer, and it fills record labels without a terminating zero.

#ifndef TARNWICK_COMMON_VST2TESTEFFECT_H
#define TARNWICK_COMMON_VST2TESTEFFECT_H

#include "public.sdk/source/vst2.x/aeffeditor.h"
#include "public.sdk/source/vst2.x/audioeffectx.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace vst2test {

// Every request the effect sends, answered from a table (0 for opcodes not in it). The host finds
// itself through the record's user field, as hosts do.
struct RecordingHost {
    // One request as the effect sent it. ptr is stored as given, so what it points to may be gone
    // by the time a test reads it.
    struct Call {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        void* ptr;
        float opt;
    };

    std::vector<Call> calls;
    // Tests fill this in before the effect asks; changing an entry affects only later calls.
    std::map<VstInt32, VstIntPtr> answers;
    int callsWithoutHost = 0;

    // A request with no effect record, or with a null user field, has no host to record it. It is
    // only counted in a function-local static, and it answers hostOpVersion with 2400 and anything
    // else with 0. Otherwise the call is appended to the host's list before its answer is looked
    // up.
    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        static int orphanCalls = 0;
        RecordingHost* host = effect != nullptr ? static_cast<RecordingHost*>(effect->user) : nullptr;
        if (host == nullptr) {
            ++orphanCalls;
            return opcode == hostOpVersion ? 2400 : 0;
        }
        host->calls.push_back({opcode, index, value, ptr, opt});
        auto it = host->answers.find(opcode);
        return it != host->answers.end() ? it->second : 0;
    }

    // Counts recorded calls with this opcode, whatever their other arguments: calls with opcodes
    // 5, 7, 5 give 2 for opcode 5.
    size_t count(VstInt32 opcode) const
    {
        size_t n = 0;
        for (const Call& c : calls)
            n += c.opcode == opcode ? 1 : 0;
        return n;
    }
};

// The frame is 400 wide by 300 high: right minus left, and bottom minus top.
class TestEditor : public AEffEditor {
public:
    explicit TestEditor(AudioEffect* effect) : AEffEditor(effect)
    {
        rect.top = 0;
        rect.left = 0;
        rect.bottom = 300;
        rect.right = 400;
        // liveEditors goes up here and down in the destructor, and is shared by every instance, so
        // it stays nonzero while any editor exists.
        ++liveEditors();
    }
    ~TestEditor() override { --liveEditors(); }

    bool getRect(ERect** r) override
    {
        *r = &rect;
        return true;
    }
    bool open(void* ptr) override
    {
        // The base call runs first with the window pointer, but success is reported only for a
        // non-null one.
        AEffEditor::open(ptr);
        return ptr != nullptr;
    }
    void idle() override { ++idleCalls; }
    bool onKeyDown(VstKeyCode& key) override
    {
        lastKey = key;
        ++keyDownCalls;
        // Only the 'a' key counts as handled; onKeyUp never claims a key.
        return key.character == 'a';
    }
    bool onKeyUp(VstKeyCode& key) override
    {
        lastKey = key;
        ++keyUpCalls;
        return false;
    }
    bool setKnobMode(VstInt32 mode) override
    {
        knobMode = mode;
        return true;
    }

    static int& liveEditors()
    {
        static int n = 0;
        return n;
    }

    ERect rect;
    VstKeyCode lastKey = {};
    int idleCalls = 0;
    int keyDownCalls = 0;
    int keyUpCalls = 0;
    // -1 means setKnobMode was never called.
    VstInt32 knobMode = -1;
};

class TestEffect : public AudioEffectX {
public:
    static constexpr VstInt32 kNumPrograms = 3;
    static constexpr VstInt32 kNumParams = 4;
    static constexpr uint32_t kChunkMagic = 0x54455354; // "TEST"

    // The whole state that getChunk hands out and setChunk accepts. Its size is fixed, so setChunk
    // refuses any other byte count.
    struct Chunk {
        uint32_t magic;
        VstInt32 program;
        float values[kNumParams];
    };

    explicit TestEffect(HostCallback host) : AudioEffectX(host, kNumPrograms, kNumParams)
    {
        setUniqueID(VstFourCC('T', 's', 't', '1'));
        setNumInputs(2);
        setNumOutputs(2);
        // Tells the host to save and restore state through getChunk and setChunk.
        programsAreChunks(true);
        // Every parameter starts at 0.5, so processReplacing halves the signal until parameter 0
        // changes.
        for (VstInt32 i = 0; i < kNumParams; ++i)
            values[i] = 0.5f;
        for (VstInt32 p = 0; p < kNumPrograms; ++p) {
            char digits[8];
            // Gives Program 1 to Program 3, each cut to the slot size minus its terminating zero.
            int2string(p + 1, digits, 7);
            vst_strncpy(programNames[p], "Program ", sizeof(programNames[p]) - 1);
            vst_strncat(programNames[p], digits, sizeof(programNames[p]) - 1);
        }
        ++liveEffects();
    }
    ~TestEffect() override { --liveEffects(); }

    static int& liveEffects()
    {
        static int n = 0;
        return n;
    }

    // Lets tests give the effect an editor without reaching into protected members.
    void attachEditor() { setEditor(new TestEditor(this)); }
    using AudioEffect::setEditor;

    void open() override { ++openCalls; }
    void close() override { ++closeCalls; }
    void suspend() override { ++suspendCalls; }
    void resume() override
    {
        ++resumeCalls;
        AudioEffectX::resume();
    }

    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override
    {
        // Processes as many channels as the smaller of the record's input and output counts, which
        // is 2 as constructed.
        const VstInt32 channels =
            effectRecord.numOutputs < effectRecord.numInputs ? effectRecord.numOutputs : effectRecord.numInputs;
        // Null arrays or null channel pointers are skipped, and those outputs keep what they held.
        if (inputs == nullptr || outputs == nullptr)
            return;
        for (VstInt32 c = 0; c < channels; ++c) {
            if (inputs[c] == nullptr || outputs[c] == nullptr)
                continue;
            // Each sample is scaled by parameter 0: with the default 0.5, an input of 0.8 becomes
            // 0.4.
            for (VstInt32 i = 0; i < frames; ++i)
                outputs[c][i] = inputs[c][i] * values[0];
        }
    }

    // The index is used as given, so callers must keep it within 0 to kNumParams - 1.
    void setParameter(VstInt32 index, float value) override { values[index] = value; }
    float getParameter(VstInt32 index) override { return values[index]; }

    void setProgram(VstInt32 program) override
    {
        ++setProgramCalls;
        AudioEffectX::setProgram(program);
    }
    void setProgramName(char* name) override
    {
        // Writes into the slot of the current program, cut to kVstProgramNameLen characters.
        vst_strncpy(programNames[currentProgram], name, sizeof(programNames[0]) - 1);
    }
    void getProgramName(char* name) override { vst_strncpy(name, programNames[currentProgram], kTextBufferSize - 1); }
    bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) override
    {
        // The index picks a slot directly and the category is ignored, so the index must be below
        // kNumPrograms.
        vst_strncpy(text, programNames[index], kTextBufferSize - 1);
        return true;
    }

    // Texts longer than the host's buffers: the dispatcher must cut them.
    void getParameterName(VstInt32 index, char* text) override
    {
        vst_strncpy(text, "Parameter number ", kTextBufferSize - 1);
        // A single character counted from '0': index 3 gives Parameter number 3, 18 characters in
        // all.
        char digits[4] = {static_cast<char>('0' + index), 0, 0, 0};
        vst_strncat(text, digits, kTextBufferSize - 1);
    }
    void getParameterLabel(VstInt32 /*index*/, char* label) override
    {
        vst_strncpy(label, "percent of full scale", kTextBufferSize - 1);
    }
    void getParameterDisplay(VstInt32 index, char* text) override
    {
        // Shown as a percentage: a stored 0.5 displays as 50.
        float2string(values[index] * 100.f, text, kTextBufferSize - 1);
    }
    bool string2parameter(VstInt32 index, char* text) override
    {
        // Parses the text as a plain 0 to 1 value, not the percentage getParameterDisplay shows:
        // 0.25 is stored, but 50 is refused. Text that atof cannot read gives 0, which is
        // accepted.
        const float v = static_cast<float>(std::atof(text));
        // The negated form also refuses NaN, for which both comparisons are false.
        if (!(v >= 0.f && v <= 1.f))
            return false;
        values[index] = v;
        return true;
    }
    bool getParameterProperties(VstInt32 /*index*/, VstParameterProperties* p) override
    {
        std::memset(p->label, 'L', sizeof(p->label));           // no terminating zero
        std::memset(p->shortLabel, 'S', sizeof(p->shortLabel)); // no terminating zero
        // Replaces the flags outright, so kVstParameterCanRamp is the only flag set.
        p->flags = kVstParameterCanRamp;
        return true;
    }
    bool getInputProperties(VstInt32 index, VstPinProperties* p) override
    {
        std::memset(p->label, 'I', sizeof(p->label));
        // Every pin is active with a stereo arrangement, but only pin 0 carries the stereo flag;
        // the label is filled with 'I' and has no terminating zero.
        p->flags = kVstPinIsActive | (index == 0 ? kVstPinIsStereo : 0);
        p->arrangementType = speakerArrStereo;
        return true;
    }
    // Outputs reuse the input answers, so their labels are filled with 'I' too.
    bool getOutputProperties(VstInt32 index, VstPinProperties* p) override { return getInputProperties(index, p); }

    bool getEffectName(char* name) override
    {
        vst_strncpy(name, "A test effect whose name is far longer than thirty-two characters", kTextBufferSize - 1);
        return true;
    }
    bool getVendorString(char* text) override
    {
        // Writes 100 letters cycling from a to z (i = 27 gives b), plus the zero at index 100: 101
        // bytes into the caller's buffer.
        for (int i = 0; i < 100; ++i)
            text[i] = static_cast<char>('a' + i % 26);
        text[100] = 0;
        return true;
    }
    bool getProductString(char* text) override
    {
        vst_strncpy(text, "Test Product", kTextBufferSize - 1);
        return true;
    }
    VstInt32 getVendorVersion() override { return 1000; }
    VstInt32 canDo(char* text) override
    {
        // Answers 1 for bypass, canDoMidiAnswer (0 until a test sets it) for MIDI input, and -1
        // for any other request.
        if (std::strcmp(text, PlugCanDos::canDoReceiveVstMidiEvent) == 0)
            return canDoMidiAnswer;
        if (std::strcmp(text, PlugCanDos::canDoBypass) == 0)
            return 1;
        return -1;
    }
    bool setBypass(bool onOff) override
    {
        // bypass stays -1 until the first call, then holds 1 or 0.
        bypass = onOff ? 1 : 0;
        return true;
    }
    VstInt32 processEvents(VstEvents* events) override
    {
        // Lists longer than the declared two entries are read through a plain pointer.
        VstEvent* const* list = events->events;
        // Counts only non-null entries of kVstMidiType; a count of zero or less reads nothing.
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            const VstEvent* event = list[i];
            if (event != nullptr && event->type == kVstMidiType)
                ++midiEvents;
        }
        return 1;
    }
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override
    {
        ++setArrangementCalls;
        // Reads every speaker the arrangements claim, as a wrapper mapping them would.
        for (VstSpeakerArrangement* arrangement : {input, output}) {
            const VstSpeakerProperties* speakers = arrangement->speakers;
            for (VstInt32 i = 0; i < arrangement->numChannels; ++i)
                speakerTypes += speakers[i].type;
        }
        // Accepts only 2 in and 2 out, and checks this after speakerTypes has grown, so a refused
        // call still changes it.
        return input->numChannels == 2 && output->numChannels == 2;
    }

    VstInt32 getChunk(void** data, bool /*isPreset*/) override
    {
        // Refills the member chunk and hands out a pointer to it, so the data holds only until the
        // next getChunk.
        chunk.magic = kChunkMagic;
        chunk.program = currentProgram;
        std::memcpy(chunk.values, values, sizeof(values));
        *data = &chunk;
        return sizeof(chunk);
    }
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool /*isPreset*/) override
    {
        // Counted before any check, so refused chunks are counted too.
        ++setChunkCalls;
        if (byteSize != static_cast<VstInt32>(sizeof(Chunk)))
            return 0;
        Chunk in;
        // Copied into a local first, so the input needs no particular alignment and no state
        // changes until every check passes.
        std::memcpy(&in, data, sizeof(in));
        // The magic, a program from 0 to 2, and every value within 0 to 1 (NaN refused) must all
        // hold. Otherwise the result is 0 and the old state stays.
        if (in.magic != kChunkMagic || in.program < 0 || in.program >= kNumPrograms)
            return 0;
        for (float v : in.values) {
            if (!(v >= 0.f && v <= 1.f))
                return 0;
        }
        currentProgram = in.program;
        std::memcpy(values, in.values, sizeof(values));
        return 1;
    }

    // What the base classes keep, for the tests to read.
    float storedSampleRate() const { return sampleRate; }
    VstInt32 storedBlockSize() const { return blockSize; }
    VstInt32 storedProgram() const { return currentProgram; }

    float values[kNumParams];
    char programNames[kNumPrograms][kVstProgramNameLen + 1];
    Chunk chunk = {};
    VstInt32 canDoMidiAnswer = 0;
    int openCalls = 0;
    int closeCalls = 0;
    int suspendCalls = 0;
    int resumeCalls = 0;
    int setProgramCalls = 0;
    int setChunkCalls = 0;
    int setArrangementCalls = 0;
    // The sum of every speaker type setSpeakerArrangement has read, whether the call was accepted
    // or not.
    VstInt32 speakerTypes = 0;
    int midiEvents = 0;
    int bypass = -1;
};

} // namespace vst2test

#endif // TARNWICK_COMMON_VST2TESTEFFECT_H
