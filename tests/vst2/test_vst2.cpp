// The built Tarnwick.so driven as a VST 2.4 host drives it: dlopen, VSTPluginMain with a
// recording host callback, then the effect record, its dispatcher and its process functions.
// Audio is checked against the effect run directly, frame by frame, outside the plug-in.
#include "vst2testhost.h"

#include "directeffect.h"

#include "FlushDenormals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace vst2test;

namespace {

constexpr VstInt32 kNumParams = 25;
constexpr VstInt32 kNumPrograms = 11;
constexpr VstInt32 kDelay = 0;
constexpr VstInt32 kFeedback = 1;
constexpr VstInt32 kWetDry = 6;
constexpr VstInt32 kVolume = 7;
constexpr VstInt32 kDelayState = 8;
constexpr VstInt32 kBypass = 15;
constexpr VstInt32 kPresets = 24;

void fillSignal(float* p, int n, int seed) { TestHost::fillNoise(p, n, 777u + static_cast<unsigned int>(seed)); }

using TestHost::DirectEffect;

// Stereo buffers for one block.
struct Block {
    explicit Block(int frames) : n(frames), inL(frames), inR(frames), outL(frames, 9.0f), outR(frames, 9.0f) {}
    // Left and right get seeds 2*seed and 2*seed+1, so no two channels of any block share noise.
    // For example, seed 3 passes 6 and 7 to fillSignal, which seeds the noise with 783 and 784.
    void fill(int seed)
    {
        fillSignal(inL.data(), n, 2 * seed);
        fillSignal(inR.data(), n, 2 * seed + 1);
    }
    // In place, the outputs first receive a copy of the input, and both pointer arrays then point
    // at the output buffers, so the plug-in reads and writes the same memory. inL and inR keep the
    // original input for later comparison.
    void process(AEffect* e, bool inPlace = false)
    {
        float* ins[2] = {inL.data(), inR.data()};
        float* outs[2] = {outL.data(), outR.data()};
        if (inPlace) {
            outL = inL;
            outR = inR;
            ins[0] = outs[0];
            ins[1] = outs[1];
        }
        e->processReplacing(e, ins, outs, n);
    }
    int n;
    std::vector<float> inL, inR, outL, outR;
};

// Takes the bytes by value, so the caller's vector is never changed. Returns the dispatcher's
// answer, which these tests expect to be 1 for a chunk that was accepted and 0 for one that was
// refused.
VstIntPtr setChunk(AEffect* e, std::vector<uint8_t> bytes)
{
    if (bytes.empty())
        bytes.push_back(0); // something to point at; the size says 0
    return dispatch(e, effOpSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), bytes.data());
}

// Reads a little-endian 32-bit word: the byte at at+3 is shifted in first and ends up highest. For
// example, bytes 18 00 00 00 give 24.
uint32_t wordAt(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

// The inverse of wordAt, writing the lowest byte first. For example, 28 is written as 1C 00 00 00.
void putWordAt(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Each test loads the built plug-in file fresh, tracks every instance it creates, and closes them
// all before the file is released, so no instance outlives its module.
class Vst2Plugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = std::make_unique<PluginFile>(TARNWICK_VST2);
        // A null entry ends the test here, before its body runs. file->error carries the loader's
        // message.
        ASSERT_NE(file->entry, nullptr) << file->error;
    }

    void TearDown() override
    {
        // close() erases the instance from effects, so taking back() until the list is empty
        // closes each instance once, newest first.
        while (!effects.empty())
            close(effects.back());
        // The file is released only after every instance is closed.
        file.reset();
    }

    // The recording host is stored in user before effOpOpen, so it is already in place for any
    // host call made while the instance opens. A null result is returned as is and is not tracked.
    AEffect* create()
    {
        AEffect* e = file->entry(&RecordingHost::callback);
        if (e) {
            e->user = &host;
            dispatch(e, effOpOpen);
            effects.push_back(e);
        }
        return e;
    }

    // effOpClose is sent even for an effect that is not in the list. Only the first matching entry
    // is erased.
    void close(AEffect* e)
    {
        dispatch(e, effOpClose);
        for (auto it = effects.begin(); it != effects.end(); ++it)
            if (*it == e) {
                effects.erase(it);
                break;
            }
    }

    // Follows a host starting playback: sample rate and block size first, then resume, with value
    // 1.
    static void resume(AEffect* e, float rate = 44100.0f, VstIntPtr block = 512)
    {
        dispatch(e, effOpSetSampleRate, 0, 0, nullptr, rate);
        dispatch(e, effOpSetBlockSize, 0, block);
        dispatch(e, effOpSuspendResume, 0, 1);
    }

    RecordingHost host;
    std::unique_ptr<PluginFile> file;
    std::vector<AEffect*> effects;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Entry and record

TEST_F(Vst2Plugin, EntryAsksForTheHostVersionFirstAndRefusesBadHosts)
{
    // With a null host callback, neither exported name yields an effect.
    EXPECT_EQ(file->entry(nullptr), nullptr);
    EXPECT_EQ(file->alias(nullptr), nullptr);

    // A host that reports version 0 is refused. The entry's only host call is the version query,
    // made before any effect exists, and then it returns null.
    host.version = 0;
    EXPECT_EQ(file->entry(&RecordingHost::callback), nullptr);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].opcode, hostOpVersion);
    EXPECT_EQ(host.calls[0].effect, nullptr);

    // A VST 2.4 host's answer, 2400, is accepted, and the version query is still the first call
    // made.
    host.version = 2400;
    host.calls.clear();
    AEffect* e = create();
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls[0].opcode, hostOpVersion);

    // "main" is the same entry under the name older hosts look for.
    AEffect* viaMain = file->alias(&RecordingHost::callback);
    ASSERT_NE(viaMain, nullptr);
    EXPECT_EQ(viaMain->uniqueID, e->uniqueID);
    // Tracked in effects so TearDown closes this instance too.
    viaMain->user = &host;
    effects.push_back(viaMain);

    // Nothing else leaves the file.
    for (const char* name : {"GetPluginFactory", "ModuleEntry", "InitModule", "_Z10InitModulev", "_Z12DeinitModulev",
                             "_Z20createEffectInstancePFlP7AEffectiilPvfE", "gPath", "moduleHandle"})
        EXPECT_EQ(file->symbol(name), nullptr) << name;
}

TEST_F(Vst2Plugin, EffectRecordBytesAndFlags)
{
    AEffect* e = create();
    ASSERT_NE(e, nullptr);
    // The record is read as raw bytes. The offsets below assume a 64-bit AEffect with 8-byte
    // pointers, so zero(4, 8) is the padding after magic.
    const auto* bytes = reinterpret_cast<const unsigned char*>(e);
    auto zero = [bytes](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (bytes[i] != 0)
                return false;
        return true;
    };
    EXPECT_EQ(e->magic, 0x56737450);
    EXPECT_TRUE(zero(4, 8));
    EXPECT_NE(e->dispatcher, nullptr);
    EXPECT_NE(e->setParameter, nullptr);
    EXPECT_NE(e->getParameter, nullptr);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_EQ(e->numPrograms, kNumPrograms);
    EXPECT_EQ(e->numParams, kNumParams);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    // Replacing processing and chunks; not an instrument, never "no tail", no double precision.
    EXPECT_EQ(e->flags & ~flagHasEditor, flagCanReplacing | flagProgramChunks);
    EXPECT_TRUE(zero(60, 80)); // padding, reserved1, reserved2
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_TRUE(zero(84, 92)); // the deprecated qualities
    EXPECT_EQ(e->ioRatio, 1.0f);
    EXPECT_NE(e->object, nullptr);
    EXPECT_EQ(e->uniqueID, ('K' << 24) | ('T' << 16) | ('W' << 8) | '1');
    EXPECT_EQ(e->version, 1000); // 1.0.0.0
    // Every byte from offset 136 up to 192 must be zero.
    EXPECT_TRUE(zero(136, 192));
}

TEST_F(Vst2Plugin, EditorSizeIsTheUiDescriptionsTemplate)
{
    AEffect* e = create();
    ASSERT_NE(e, nullptr);
    // The editor's template size, read from the UI description beside the plug-in.
    std::string folder = TARNWICK_VST2;
    // Cuts the path at its last slash to get the plug-in's folder. The UI description is looked up
    // under Contents/Resources there.
    folder.resize(folder.find_last_of('/'));
    std::ifstream file(folder + "/Contents/Resources/Tessiva.uidesc");
    ERect* rect = reinterpret_cast<ERect*>(0x1);
    if (!file) {
        // Built without the editor: no editor flag, and the editor opcodes answer 0.
        EXPECT_EQ(e->flags & flagHasEditor, 0);
        EXPECT_EQ(dispatch(e, effOpEditGetRect, 0, 0, &rect), 0);
        EXPECT_EQ(dispatch(e, effOpEditOpen, 0, 0, reinterpret_cast<void*>(0x1234)), 0);
        return;
    }
    const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Finds the Editor template's opening tag, then the first size attribute after it, and parses
    // its "width, height" pair. For example, size="400, 300" gives a width of 400 and a height of
    // 300.
    const size_t editor = xml.find("<template name=\"Editor\"");
    ASSERT_NE(editor, std::string::npos);
    const size_t size = xml.find("size=\"", editor);
    ASSERT_NE(size, std::string::npos);
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(xml.c_str() + size, "size=\"%d, %d\"", &width, &height), 2);

    EXPECT_NE(e->flags & flagHasEditor, 0);
    // The plug-in must answer 1 and point rect at a rectangle at the origin that is exactly the
    // template's size.
    ASSERT_EQ(dispatch(e, effOpEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->right, width);
    EXPECT_EQ(rect->bottom, height);
    // Closing an editor that never opened, and idling it, is harmless.
    dispatch(e, effOpEditIdle);
    dispatch(e, effOpEditClose);
}

TEST_F(Vst2Plugin, FixedAnswers)
{
    AEffect* e = create();
    ASSERT_NE(e, nullptr);
    struct Case {
        VstInt32 opcode;
        VstIntPtr value;
        VstIntPtr expected;
    };
    const Case cases[] = {
        {effOpIdentify, 0, 0x4E764566},        {effOpGetVstVersion, 0, 2400},
        {effOpGetPlugCategory, 0, 0},          {effOpGetVendorVersion, 0, 1000},
        {effOpGetTailSize, 0, 0x7FFFFFFF}, // a feedback delay may ring for ever
        {effOpGetNumMidiInputChannels, 0, 16}, {effOpGetNumMidiOutputChannels, 0, 0},
        {effOpSetProcessPrecision, 0, 1}, // 32-bit
        {effOpSetProcessPrecision, 1, 0}, // 64-bit
        {effOpGetCurrentMidiProgram, 0, -1},
    };
    for (const Case& c : cases) {
        // Each opcode is sent with a zeroed MidiProgramName as ptr, so any opcode that writes
        // through ptr has somewhere harmless to write.
        MidiProgramName midi = {};
        EXPECT_EQ(dispatch(e, c.opcode, 0, c.value, &midi), c.expected) << "opcode " << c.opcode;
    }

    struct CanDo {
        const char* text;
        VstIntPtr expected;
    };
    for (const CanDo& c :
         {CanDo{"receiveVstEvents", 1}, CanDo{"receiveVstMidiEvent", 1}, CanDo{"receiveVstTimeInfo", 1},
          CanDo{"bypass", 1}, CanDo{"sendVstEvents", 0}, CanDo{"offline", 0}, CanDo{"noSuchThing", 0}}) {
        // Copied into a writable 64-byte buffer because the opcode takes a plain char pointer. The
        // limit leaves room for the terminator.
        char text[64];
        vst_strncpy(text, c.text, sizeof(text) - 1);
        EXPECT_EQ(dispatch(e, effOpCanDo, 0, 0, text), c.expected) << c.text;
    }

    struct Name {
        VstInt32 opcode;
        size_t limit;
        const char* expected;
    };
    for (const Name& n : {Name{effOpGetEffectName, kVstEffectNameLen, "TarnwickFree"},
                          Name{effOpGetVendorString, kVstVendorTextLen, "Brindlemoor"},
                          Name{effOpGetProductString, kVstProductTextLen, "TarnwickFree"}}) {
        // Each string must come back whole, answered with 1, and fit its VST 2 length limit
        // without writing past the buffer.
        const TextAnswer a = readText(e, n.opcode, 0, n.limit);
        EXPECT_EQ(a.result, 1);
        EXPECT_EQ(a.text, n.expected);
        EXPECT_TRUE(a.guardIntact);
    }

    // Pins: a stereo pair each way.
    for (VstInt32 op : {effOpGetInputProperties, effOpGetOutputProperties}) {
        const std::string prefix = op == effOpGetInputProperties ? "In" : "Out";
        for (VstInt32 pin = 0; pin < 3; ++pin) {
            VstPinProperties p;
            // Filled with 'X' first, so a field the plug-in leaves unwritten cannot pass by
            // accident, and an unterminated label would not compare equal.
            std::memset(&p, 'X', sizeof(p));
            const VstIntPtr result = dispatch(e, op, pin, 0, &p);
            // Pin 2 does not exist on a stereo effect and must be refused.
            if (pin == 2) {
                EXPECT_EQ(result, 0);
                continue;
            }
            ASSERT_EQ(result, 1);
            EXPECT_EQ(std::string(p.label), prefix + (pin == 0 ? " L" : " R"));
            // Only the left pin carries the stereo flag, marking it as the first of the pair.
            EXPECT_EQ(p.flags, kVstPinIsActive | kVstPinUseSpeaker | (pin == 0 ? kVstPinIsStereo : 0));
            EXPECT_EQ(p.arrangementType, speakerArrStereo);
        }
    }

    // The arrangement is stereo both ways and stays so.
    VstSpeakerArrangement* in = nullptr;
    VstSpeakerArrangement* out = nullptr;
    // value carries the address of the input pointer and ptr the address of the output pointer,
    // and the plug-in fills both.
    ASSERT_EQ(dispatch(e, effOpGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 1);
    ASSERT_TRUE(in && out);
    EXPECT_EQ(in->numChannels, 2);
    EXPECT_EQ(out->type, speakerArrStereo);
    VstSpeakerArrangement stereo = {};
    stereo.type = speakerArrStereo;
    stereo.numChannels = 2;
    VstSpeakerArrangement mono = {};
    mono.numChannels = 1;
    EXPECT_EQ(dispatch(e, effOpSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&stereo), &stereo), 1);
    // A mono arrangement (type 0, one channel) is refused, so the effect stays stereo.
    EXPECT_EQ(dispatch(e, effOpSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&mono), &mono), 0);
    // Counts no arrangement can have are refused before anything reads speakers.
    for (VstInt32 bad : {-1, -100000, 65, 1 << 30, std::numeric_limits<VstInt32>::min()}) {
        VstSpeakerArrangement head = {};
        head.numChannels = bad;
        EXPECT_EQ(dispatch(e, effOpSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&head), &stereo), 0) << bad;
        EXPECT_EQ(dispatch(e, effOpSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&stereo), &head), 0) << bad;
    }
}

// ---------------------------------------------------------------------------------------------
// Parameters

TEST_F(Vst2Plugin, ParameterNamesLabelsAndDisplaysFitTheHostBuffers)
{
    AEffect* e = create();
    ASSERT_NE(e, nullptr);
    struct Expected {
        const char* name;     // as the host's 8-character buffer holds it
        const char* fullName; // the parameter properties' label
        const char* label;
        const char* display; // at the default value
    };
    // The short name is the full name cut to 8 characters, for example "Resonance" to "Resonanc"
    // and "Delay Ratio" to "Delay Ra". The full name comes back through the parameter properties.
    const Expected expected[kNumParams] = {
        {"Delay", "Delay", "mSec", "0.00"},
        {"Feedback", "Feedback", "%", "0.00"},
        {"Cutoff", "Cutoff", "Hz", "16000.00"},
        {"Resonanc", "Resonance", "", "0.50"},
        {"Delay Ra", "Delay Ratio", "Divide", "1.00"},
        {"Offset", "Offset", "", "0.00"},
        {"Wet/Dry", "Wet/Dry", "%", "50.00"},
        {"Volume", "Volume", "", "0.70"},
        {"Delay St", "Delay State", "", "Comb"},
        {"Active", "Active", "", "On"},
        {"VectorJo", "VectorJoystick X", "", "0.50"},
        {"VectorJo", "VectorJoystick Y", "", "0.50"},
        {"B1", "B1", "", "0"},
        {"B2", "B2", "", "0"},
        {"B3", "B3", "", "0"},
        {"Bypass", "Bypass", "", "0.0000"},
        {"PitchBen", "PitchBend", "", "0.0"},
        {"MIDI Vol", "MIDI Vol", "", "0.0"},
        {"MIDI Pan", "MIDI Pan", "", "0.0"},
        {"MIDI Mod", "MIDI Mod Wheel", "", "0.0"},
        {"MIDI Exp", "MIDI Expression", "", "0.0"},
        {"MIDI Cha", "MIDI Channel Pressure", "", "0.0"},
        {"MIDI Sus", "MIDI Sustain Pedal", "", "0.0"},
        {"All Note", "All Notes Off", "", "0.0"},
        {"Factory ", "Factory Presets", "", "Factory "},
    };
    for (VstInt32 i = 0; i < kNumParams; ++i) {
        SCOPED_TRACE(i);
        const TextAnswer name = readText(e, effOpGetParamName, i, kVstParamNameLen);
        const TextAnswer label = readText(e, effOpGetParamLabel, i, kVstParamTextLen);
        const TextAnswer display = readText(e, effOpGetParamDisplay, i, kVstParamTextLen);
        EXPECT_EQ(name.text, expected[i].name);
        EXPECT_EQ(label.text, expected[i].label);
        EXPECT_EQ(display.text, expected[i].display);
        EXPECT_TRUE(name.guardIntact && label.guardIntact && display.guardIntact);

        VstParameterProperties p;
        std::memset(&p, 'X', sizeof(p));
        ASSERT_EQ(dispatch(e, effOpGetParameterProperties, i, 0, &p), 1);
        EXPECT_STREQ(p.label, expected[i].fullName);
    }

    // Switches are switches; the preset list is not automatable, the effect's controls are.
    VstParameterProperties p = {};
    ASSERT_EQ(dispatch(e, effOpGetParameterProperties, kDelayState, 0, &p), 1);
    // Delay State is a two-position switch with an integer range whose maximum is 1.
    EXPECT_EQ(p.flags, kVstParameterIsSwitch | kVstParameterUsesIntegerMinMax);
    EXPECT_EQ(p.maxInteger, 1);
    // Delay can be automated, but the preset list cannot.
    EXPECT_EQ(dispatch(e, effOpCanBeAutomated, kDelay), 1);
    EXPECT_EQ(dispatch(e, effOpCanBeAutomated, kPresets), 0);
}

TEST_F(Vst2Plugin, SetAndGetGoThroughNormalisedValues)
{
    AEffect* e = create();
    ASSERT_NE(e, nullptr);
    struct Case {
        VstInt32 index;
        float value;
        float readBack;
        const char* display;
    };
    // The cases show that Delay maps normalised 0..1 linearly onto 0..2000 ms, so 0.25 shows
    // 500.00. Cutoff at 0 shows 100 Hz. Values outside 0..1 read back clamped to the nearest end.
    const Case cases[] = {
        {kDelay, 0.25f, 0.25f, "500.00"}, {2, 0.0f, 0.0f, "100.00"},       {kDelayState, 1.0f, 1.0f, "Delay"},
        {9, 1.0f, 1.0f, "Off"},           {kWetDry, 1.5f, 1.0f, "100.00"}, // clamped
        {kFeedback, -3.0f, 0.0f, "0.00"},                                  // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        e->setParameter(e, c.index, c.value);
        EXPECT_EQ(e->getParameter(e, c.index), c.readBack);
        EXPECT_EQ(readText(e, effOpGetParamDisplay, c.index, kVstParamTextLen).text, c.display);
    }
    // Not a number changes nothing.
    e->setParameter(e, kDelay, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(e->getParameter(e, kDelay), 0.25f);

    // Text in the parameter's units.
    char text[] = "1000";
    // The text is read in milliseconds: "1000" becomes 1000 / 2000 = 0.5 normalised.
    EXPECT_EQ(dispatch(e, effOpString2Parameter, kDelay, 0, text), 1);
    EXPECT_EQ(e->getParameter(e, kDelay), 0.5f);
    char nonsense[] = "loud";
    // Text that cannot be parsed is refused and leaves the value as it was.
    EXPECT_EQ(dispatch(e, effOpString2Parameter, kDelay, 0, nonsense), 0);
    EXPECT_EQ(e->getParameter(e, kDelay), 0.5f);
}

TEST_F(Vst2Plugin, IndexesOutOfRangeAndNullPointersChangeNothing)
{
    AEffect* e = create();
    ASSERT_NE(e, nullptr);
    // A non-default parameter value and program 3 are set first, so the final chunk comparison
    // catches a stray reset as well as a stray write.
    e->setParameter(e, kDelay, 0.5f);
    dispatch(e, effOpSetProgram, 0, 3);
    const std::vector<uint8_t> before = chunkOf(e);

    // Indices just past either end, plus the VstInt32 extremes.
    for (VstInt32 bad : {-1, kNumParams, std::numeric_limits<VstInt32>::min(), std::numeric_limits<VstInt32>::max()}) {
        SCOPED_TRACE(bad);
        for (VstInt32 op : {effOpGetParamName, effOpGetParamLabel, effOpGetParamDisplay}) {
            const TextAnswer a = readText(e, op, bad, kVstParamTextLen);
            EXPECT_EQ(a.result, 0);
            // The buffer must still hold its initial text, which shows that nothing was written.
            EXPECT_EQ(a.text, "<untouched>");
        }
        e->setParameter(e, bad, 1.0f);
        // An out-of-range index reads 0, and the write before it is dropped.
        EXPECT_EQ(e->getParameter(e, bad), 0.0f);
        VstParameterProperties p = {};
        EXPECT_EQ(dispatch(e, effOpGetParameterProperties, bad, 0, &p), 0);
        char text[] = "1";
        EXPECT_EQ(dispatch(e, effOpString2Parameter, bad, 0, text), 0);
        EXPECT_EQ(dispatch(e, effOpCanBeAutomated, bad), 0);
    }
    // Program numbers out of range, including one that needs more than 32 bits in value, leave
    // program 3 selected.
    for (VstIntPtr bad : {VstIntPtr(-1), VstIntPtr(kNumPrograms), VstIntPtr(1) << 40}) {
        dispatch(e, effOpSetProgram, 0, bad);
        EXPECT_EQ(dispatch(e, effOpGetProgram), 3);
    }
    for (VstInt32 bad : {-1, kNumPrograms, std::numeric_limits<VstInt32>::min()}) {
        const TextAnswer a = readText(e, effOpGetProgramNameIndexed, bad, kVstProgramNameLen);
        EXPECT_EQ(a.result, 0);
        EXPECT_EQ(a.text, "<untouched>");
    }

    // Every opcode that writes through the host's pointer answers 0 when it is null.
    for (VstInt32 op : {effOpGetProgramName,
                        effOpGetParamLabel,
                        effOpGetParamDisplay,
                        effOpGetParamName,
                        effOpEditGetRect,
                        effOpGetChunk,
                        effOpSetChunk,
                        effOpProcessEvents,
                        effOpString2Parameter,
                        effOpGetProgramNameIndexed,
                        effOpGetInputProperties,
                        effOpGetOutputProperties,
                        effOpGetEffectName,
                        effOpGetVendorString,
                        effOpGetProductString,
                        effOpCanDo,
                        effOpGetParameterProperties,
                        effOpGetMidiProgramName,
                        effOpGetMidiProgramCategory,
                        effOpGetMidiKeyName,
                        effOpGetSpeakerArrangement,
                        effOpSetSpeakerArrangement,
                        effOpShellGetNextPlugin,
                        effOpBeginLoadBank,
                        effOpBeginLoadProgram,
                        effOpProcessVarIo}) {
        // value and index are 0 too, so index-based opcodes address a valid item and only the null
        // pointer can cause an answer of 0.
        EXPECT_EQ(dispatch(e, op, 0, 0, nullptr), 0) << "opcode " << op;
    }
    // effOpSetProgramName has no answer to check. The chunk comparison below shows that it changed
    // nothing.
    dispatch(e, effOpSetProgramName, 0, 0, nullptr);
    EXPECT_EQ(chunkOf(e), before);
}

// ---------------------------------------------------------------------------------------------
// Programs

TEST_F(Vst2Plugin, ProgramsAreTheFactoryPresets)
{
    AEffect* e = create();
    ASSERT_NE(e, nullptr);
    const char* names[kNumPrograms] = {"Factory Preset", "Heavy",      "Hollow Ring", "Banking",
                                       "Beats as Bass",  "Crude Verb", "Some Space",  "Padding for Pads",
                                       "Good on Atmos",  "Pipes",      "Automate Me"};
    for (VstInt32 i = 0; i < kNumPrograms; ++i) {
        const TextAnswer a = readText(e, effOpGetProgramNameIndexed, i, kVstProgramNameLen, -1);
        EXPECT_EQ(a.result, 1);
        EXPECT_EQ(a.text, names[i]);
        EXPECT_TRUE(a.guardIntact);
    }
    // A new instance starts on program 0.
    EXPECT_EQ(dispatch(e, effOpGetProgram), 0);
    EXPECT_EQ(readText(e, effOpGetProgramName, 0, kVstProgramNameLen).text, "Factory Preset");

    // Choosing one goes through the program-change parameter: the effect's controls follow and
    // the host is asked to read them again.
    CStDelayFil reference;
    for (VstInt32 program : {3, 10, 0}) {
        SCOPED_TRACE(program);
        host.calls.clear();
        dispatch(e, effOpSetProgram, 0, program);
        EXPECT_EQ(dispatch(e, effOpGetProgram), program);
        EXPECT_EQ(readText(e, effOpGetProgramName, 0, kVstProgramNameLen).text, names[program]);
        EXPECT_GE(host.count(hostOpUpdateDisplay), 1u);
        // Each of the first eight controls must equal its preset value normalised over its range:
        // (preset - low) / (high - low). For example, a preset of 500 on a 0..2000 range gives
        // 0.25.
        for (unsigned int c = 0; c < 8; ++c) {
            const CUICtrl* ctrl = reference.getUICtrlByListIndex(c);
            const double expected =
                (ctrl->dPresetData[program] - ctrl->fLowLimit) / (ctrl->fHighLimit - ctrl->fLowLimit);
            EXPECT_NEAR(e->getParameter(e, static_cast<VstInt32>(c)), expected, 1e-6) << "control " << c;
        }
    }
    // The preset list's own parameter moves the program too.
    e->setParameter(e, kPresets, 0.5f);
    EXPECT_EQ(dispatch(e, effOpGetProgram), 5);
    // Program names are the presets' and cannot be changed.
    char rename[] = "Mine";
    // The rename is ignored, and the name stays that of program 5.
    dispatch(e, effOpSetProgramName, 0, 0, rename);
    EXPECT_EQ(readText(e, effOpGetProgramName, 0, kVstProgramNameLen).text, "Crude Verb");
}

// ---------------------------------------------------------------------------------------------
// Processing

TEST_F(Vst2Plugin, ParameterChangesReachTheAudioOfTheNextBlock)
{
    AEffect* e = create();
    ASSERT_NE(e, nullptr);
    resume(e, 44100.0f, 256);
    DirectEffect direct(44100);
    Block block(256);
    std::vector<float> refL(256), refR(256);
    // Each block's settings go to both the plug-in and the directly run effect before that block
    // runs, and every frame must match exactly, so each change must take effect at the same sample
    // in the very next block. Empty entries are blocks with no new changes.
    const std::vector<std::vector<std::pair<VstInt32, float>>> settings = {
        {{kDelay, 0.01f}, {kFeedback, 0.6f}, {kWetDry, 0.8f}},
        {},
        {{kDelayState, 1.0f}, {kDelay, 0.005f}, {2, 0.3f}, {3, 0.5f}},
        {{4, 0.2f}, {5, 0.7f}, {7, 1.0f}},
        {{9, 1.0f}},
        {{9, 0.0f}, {kFeedback, 0.95f}},
        {},
    };
    for (size_t b = 0; b < settings.size(); ++b) {
        for (const auto& s : settings[b]) {
            e->setParameter(e, s.first, s.second);
            direct.set(static_cast<unsigned int>(s.first), s.second);
        }
        block.fill(static_cast<int>(b));
        block.process(e);
        direct.run(block.inL.data(), block.inR.data(), refL.data(), refR.data(), block.n);
        for (int n = 0; n < block.n; ++n) {
            // ASSERT stops at the first frame that differs instead of reporting every later frame
            // too.
            ASSERT_EQ(block.outL[static_cast<size_t>(n)], refL[static_cast<size_t>(n)])
                << "block " << b << " frame " << n;
            ASSERT_EQ(block.outR[static_cast<size_t>(n)], refR[static_cast<size_t>(n)])
                << "block " << b << " frame " << n;
        }
    }
}

TEST_F(Vst2Plugin, InPlaceAndLongBlocksGiveTheSameAudio)
{
    // Three instances: separate buffers, in place, and blocks far longer than announced (which
    // the plug-in then takes in slices).
    AEffect* separate = create();
    AEffect* inPlace = create();
    AEffect* longBlocks = create();
    ASSERT_TRUE(separate && inPlace && longBlocks);
    resume(separate, 48000.0f, 512);
    resume(inPlace, 48000.0f, 512);
    // This instance announces a block size of 100 but receives 1500 frames per call.
    resume(longBlocks, 48000.0f, 100);
    for (AEffect* e : {separate, inPlace, longBlocks}) {
        e->setParameter(e, kDelay, 0.003f);
        e->setParameter(e, kFeedback, 0.5f);
    }
    // All three blocks are filled with the same round number, so they carry matching input, and
    // their outputs must agree bit for bit.
    Block a(1500), b(1500), c(1500);
    for (int round = 0; round < 3; ++round) {
        a.fill(round);
        b.fill(round);
        c.fill(round);
        a.process(separate);
        b.process(inPlace, true);
        c.process(longBlocks);
        ASSERT_EQ(a.outL, b.outL);
        ASSERT_EQ(a.outR, b.outR);
        ASSERT_EQ(a.outL, c.outL);
        ASSERT_EQ(a.outR, c.outR);
    }
    // The record's two inputs are both read: the channels differ.
    EXPECT_NE(a.outL, a.outR);
}

TEST_F(Vst2Plugin, SuspendedOrDoublePrecisionProcessingIsSilence)
{
    AEffect* e = create();
    ASSERT_NE(e, nullptr);
    Block block(64);
    block.fill(1);
    block.process(e); // never resumed
    EXPECT_EQ(block.outL, std::vector<float>(64, 0.0f));

    resume(e);
    // Even after resuming, double-precision processing must write silence over both outputs.
    std::vector<double> inD(64, 0.5), outL(64, 9.0), outR(64, 9.0);
    double* ins[2] = {inD.data(), inD.data()};
    double* outs[2] = {outL.data(), outR.data()};
    e->processDoubleReplacing(e, ins, outs, 64);
    EXPECT_EQ(outL, std::vector<double>(64, 0.0));
    EXPECT_EQ(outR, std::vector<double>(64, 0.0));

    // Suspended again with value 0. The outputs are reset to 9 first, so the next float block must
    // actually write silence, not just leave earlier zeros in place.
    dispatch(e, effOpSuspendResume, 0, 0);
    std::fill(block.outL.begin(), block.outL.end(), 9.0f);
    block.process(e);
    EXPECT_EQ(block.outL, std::vector<float>(64, 0.0f));
}

// While processReplacing runs, subnormal numbers are flushed to zero; the host's
// floating-point mode comes back unchanged.
TEST_F(Vst2Plugin, ProcessingFlushesSubnormalsAndGivesTheHostsModeBack)
{
    // A kFlushBits of zero means the processor has no flush-to-zero mode, so the test is skipped.
    const unsigned int kFlush = CFlushDenormalsScope::kFlushBits;
    if (kFlush == 0u)
        GTEST_SKIP() << "no flush-to-zero mode on this processor";
    AEffect* e = create();
    ASSERT_NE(e, nullptr);
    resume(e);
    e->setParameter(e, 9, 1.0f); // "Active" Off: the output is the input times Volume
    Block block(64);
    const unsigned int uHostMode = CFlushDenormalsScope::controlWord();
    // Runs once with the host's flush bits cleared and once with them set. In both cases the
    // plug-in must flush while it processes and hand back exactly the mode it was given.
    for (unsigned int uMode : {uHostMode & ~kFlush, uHostMode | kFlush}) {
        // FLT_MIN / 4 is subnormal, and scaled by a nonzero Volume it would stay nonzero unless
        // flushed, so all-zero output shows that flushing happened.
        std::fill(block.inL.begin(), block.inL.end(), FLT_MIN / 4.0f);
        std::fill(block.inR.begin(), block.inR.end(), -FLT_MIN / 4.0f);
        CFlushDenormalsScope::setControlWord(uMode);
        block.process(e);
        const unsigned int uModeAfter = CFlushDenormalsScope::controlWord();
        // The host mode is restored before the expectations run, so a failure does not leave the
        // test process in the wrong mode.
        CFlushDenormalsScope::setControlWord(uHostMode);
        EXPECT_EQ(uModeAfter, uMode);
        EXPECT_EQ(block.outL, std::vector<float>(64, 0.0f)) << std::hex << uMode;
        EXPECT_EQ(block.outR, std::vector<float>(64, 0.0f)) << std::hex << uMode;
    }
}

TEST_F(Vst2Plugin, SampleRatesThatAreNoRatesAreIgnored)
{
    AEffect* e = create();
    ASSERT_NE(e, nullptr);
    // 48000 is set first, and each bad rate that follows must be ignored so 48000 stays in force.
    dispatch(e, effOpSetSampleRate, 0, 0, nullptr, 48000.0f);
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.5f, 0.0f, -44100.0f})
        dispatch(e, effOpSetSampleRate, 0, 0, nullptr, bad);
    dispatch(e, effOpSetBlockSize, 0, std::numeric_limits<VstInt32>::max()); // a size nothing allocates
    dispatch(e, effOpSuspendResume, 0, 1);

    // 48 kHz: 1 ms of delay is 48 samples.
    DirectEffect direct(48000);
    // 0.0005 of the 2000 ms range is 1 ms. The reference runs at 48000, so a bad rate the plug-in
    // had taken would shift the delay and break the match.
    e->setParameter(e, kDelay, 0.0005f);
    direct.set(kDelay, 0.0005f);
    Block block(2000);
    std::vector<float> refL(2000), refR(2000);
    block.fill(3);
    block.process(e);
    direct.run(block.inL.data(), block.inR.data(), refL.data(), refR.data(), block.n);
    EXPECT_EQ(block.outL, refL);
    EXPECT_EQ(block.outR, refR);
}

TEST_F(Vst2Plugin, HostCallsDuringPlay)
{
    AEffect* e = create();
    ASSERT_NE(e, nullptr);
    host.calls.clear();
    resume(e);
    // The plug-in receives MIDI, so it asks for events.
    const HostCall* want = host.last(hostOpWantEvents);
    ASSERT_NE(want, nullptr);
    EXPECT_EQ(want->value, 1);
    EXPECT_EQ(want->effect, e);

    // Every block asks for the time information with every field wanted; a host's time record
    // full of numbers that are not numbers changes nothing in the audio.
    host.giveTimeInfo = true;
    // Every field is invalid: a NaN position, negative infinite tempo, an enormous PPQ position, a
    // zero numerator, a negative denominator, an unknown frame rate and every flag bit set.
    host.timeInfo.samplePos = std::numeric_limits<double>::quiet_NaN();
    host.timeInfo.tempoBpm = -std::numeric_limits<double>::infinity();
    host.timeInfo.ppqPos = 1e300;
    host.timeInfo.nanoSeconds = std::numeric_limits<double>::infinity();
    host.timeInfo.timeSigNumerator = 0;
    host.timeInfo.timeSigDenominator = -4;
    host.timeInfo.smpteFrameRate = 99;
    host.timeInfo.timeFlags = -1;
    host.calls.clear();
    DirectEffect direct(44100);
    Block block(128);
    std::vector<float> refL(128), refR(128);
    for (int round = 0; round < 3; ++round) {
        block.fill(round);
        block.process(e);
        direct.run(block.inL.data(), block.inR.data(), refL.data(), refR.data(), block.n);
        ASSERT_EQ(block.outL, refL);
    }
    // One time query per block over three blocks, and the last one asks for every field with value
    // -1.
    EXPECT_EQ(host.count(hostOpGetTimeInfo), 3u);
    EXPECT_EQ(host.last(hostOpGetTimeInfo)->value, -1);
    // Nothing else is asked of the host while playing.
    EXPECT_EQ(host.calls.size(), 3u);
}

TEST_F(Vst2Plugin, MidiEventsOfAnyShapeAreTaken)
{
    AEffect* e = create();
    ASSERT_NE(e, nullptr);
    resume(e);
    // Notes, controllers, pitch bend, out-of-block and negative offsets, a system exclusive
    // event, and a null entry: the effect ignores MIDI, so the audio is what it would be anyway.
    std::vector<VstMidiEvent> midi(6);
    const unsigned char messages[6][3] = {{0x90, 60, 100}, {0x80, 60, 0}, {0xB0, 1, 64},
                                          {0xE0, 0, 64},   {0xD3, 99, 0}, {0x90, 61, 0}};
    // The offsets fall inside the block, before it (negative), and past the 128-frame block.
    const VstInt32 offsets[6] = {10, -5, 5000, 3, 127, 0};
    for (size_t i = 0; i < midi.size(); ++i) {
        midi[i] = {};
        midi[i].type = kVstMidiType;
        midi[i].byteSize = sizeof(VstMidiEvent);
        midi[i].deltaFrames = offsets[i];
        std::memcpy(midi[i].midiData, messages[i], 3);
    }
    char dump[4] = {'\xF0', 1, 2, '\xF7'};
    VstMidiSysexEvent sysex = {};
    sysex.type = kVstSysExType;
    sysex.byteSize = sizeof(sysex);
    sysex.dumpBytes = 4;
    sysex.sysexDump = dump;
    // Room for eight slot pointers after the header. The slots are reached through the byte offset
    // of the events member rather than by indexing the struct's own array.
    std::vector<char> list(vstEventsSize(8), 0);
    auto* events = reinterpret_cast<VstEvents*>(list.data());
    events->numEvents = 8;
    auto** slots = reinterpret_cast<VstEvent**>(list.data() + offsetof(VstEvents, events));
    for (size_t i = 0; i < midi.size(); ++i)
        slots[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    slots[6] = reinterpret_cast<VstEvent*>(&sysex);
    // A null slot inside the counted range must be skipped.
    slots[7] = nullptr;
    // The whole list is taken, and the effect answers 1.
    EXPECT_EQ(dispatch(e, effOpProcessEvents, 0, 0, events), 1);

    DirectEffect direct(44100);
    Block block(128);
    std::vector<float> refL(128), refR(128);
    block.fill(2);
    block.process(e);
    direct.run(block.inL.data(), block.inR.data(), refL.data(), refR.data(), block.n);
    EXPECT_EQ(block.outL, refL);
    EXPECT_EQ(block.outR, refR);
}

TEST_F(Vst2Plugin, SoftBypassCopiesTheInput)
{
    AEffect* e = create();
    ASSERT_NE(e, nullptr);
    resume(e);
    // effOpSetBypass works through the Bypass parameter, which reads back as 1.
    EXPECT_EQ(dispatch(e, effOpSetBypass, 0, 1), 1);
    EXPECT_EQ(e->getParameter(e, kBypass), 1.0f);
    Block block(64);
    block.fill(4);
    block.process(e);
    // Soft bypass copies the input to the output sample for sample.
    EXPECT_EQ(block.outL, block.inL);
    EXPECT_EQ(block.outR, block.inR);
    EXPECT_EQ(dispatch(e, effOpSetBypass, 0, 0), 1);
    block.process(e);
    // With bypass off again, the effect changes the signal.
    EXPECT_NE(block.outL, block.inL);
}

// ---------------------------------------------------------------------------------------------
// Chunks

TEST_F(Vst2Plugin, ChunkRoundTripBetweenTwoInstances)
{
    AEffect* a = create();
    AEffect* b = create();
    ASSERT_TRUE(a && b);
    resume(a);
    const std::vector<std::pair<VstInt32, float>> settings = {{kDelay, 0.125f},    {kFeedback, 0.4f}, {2, 0.75f},
                                                              {kDelayState, 1.0f}, {kBypass, 1.0f},   {10, 0.25f}};
    for (const auto& s : settings)
        a->setParameter(a, s.first, s.second);
    Block block(256);
    block.fill(1);
    block.process(a); // the changes are now the effect's own

    const std::vector<uint8_t> chunk = chunkOf(a);
    // A chunk holds at least the 24-byte header: magic, version, header size, state size, change
    // count and change size, each a 32-bit word.
    ASSERT_GE(chunk.size(), 24u);
    EXPECT_EQ(chunk, chunkOf(a, true)); // a program chunk is the same whole state
    // Own format around the plug-in's state stream: magic "VstW", version 1, sizes; no change
    // waiting, since a block ran after them.
    EXPECT_EQ(std::string(chunk.begin(), chunk.begin() + 4), "VstW");
    EXPECT_EQ(wordAt(chunk, 4), 1u);
    EXPECT_EQ(wordAt(chunk, 8), 24u);
    // The state size counts everything after the header, so a chunk with no waiting changes is
    // exactly header plus state.
    EXPECT_EQ(wordAt(chunk, 12), chunk.size() - 24u);
    EXPECT_EQ(wordAt(chunk, 16), 0u);

    host.calls.clear();
    ASSERT_EQ(setChunk(b, chunk), 1);
    // Loading a chunk asks the host to refresh its display.
    EXPECT_GE(host.count(hostOpUpdateDisplay), 1u);
    for (VstInt32 i = 0; i < kNumParams; ++i) {
        if (i == kPresets)
            continue;
        EXPECT_EQ(b->getParameter(b, i), a->getParameter(a, i)) << i;
    }
    EXPECT_EQ(chunkOf(b), chunk);
    // 0.125 of the 2000 ms range shows as 250.00.
    EXPECT_EQ(readText(b, effOpGetParamDisplay, kDelay, kVstParamTextLen).text, "250.00");

    // B plays what it was given: bypassed, the input comes through.
    resume(b);
    block.fill(2);
    block.process(b);
    // b was given Bypass on, so its output is its input.
    EXPECT_EQ(block.outL, block.inL);
}

TEST_F(Vst2Plugin, ChunkTakenRightAfterAChangeHoldsIt)
{
    AEffect* a = create();
    AEffect* b = create();
    ASSERT_TRUE(a && b);
    resume(a);
    resume(b);
    a->setParameter(a, kDelay, 0.3f); // no block in between
    const std::vector<uint8_t> chunk = chunkOf(a);
    ASSERT_FALSE(chunk.empty());
    ASSERT_EQ(setChunk(b, chunk), 1);
    // b takes the waiting change as its value at once.
    EXPECT_EQ(b->getParameter(b, kDelay), 0.3f);

    // Once B has processed, the change is in its effect: its state stream holds 600 ms.
    Block block(64);
    block.fill(0);
    block.process(b);
    const std::vector<uint8_t> after = chunkOf(b);
    ASSERT_GE(after.size(), 24u + 12u);
    // A processed block leaves no changes waiting.
    EXPECT_EQ(wordAt(after, 16), 0u);
    float delay = 0.0f;
    // Delay is read as a float from offset 24 + 8: 0.3 of 2000 ms gives 600.
    std::memcpy(&delay, after.data() + 24 + 8, sizeof(delay)); // after the stream's version
    EXPECT_EQ(delay, 600.0f);

    // A program, then a change, both unprocessed: the copy has the program's values with the
    // change on top, as the original has.
    dispatch(a, effOpSetProgram, 0, 3);
    a->setParameter(a, kDelay, 0.375f);
    // The chunk carries program 3's values with Delay 0.375 on top, and the first ten parameters
    // must agree.
    ASSERT_EQ(setChunk(b, chunkOf(a)), 1);
    for (VstInt32 i = 0; i < 10; ++i)
        EXPECT_EQ(b->getParameter(b, i), a->getParameter(a, i)) << i;
    EXPECT_EQ(b->getParameter(b, kDelay), 0.375f);
}

TEST_F(Vst2Plugin, ChangesAChunkCarriesAreRestoredAtOnce)
{
    // Values set on a playing instance, its chunk taken before any block: a fresh instance given
    // the chunk plays them from its first sample, without gliding from its own values.
    AEffect* a = create();
    AEffect* b = create();
    ASSERT_TRUE(a && b);
    resume(a);
    const std::vector<std::pair<VstInt32, float>> settings = {{kVolume, 0.25f}, {kDelay, 0.25f}, {kFeedback, 0.5f}};
    for (const auto& s : settings)
        a->setParameter(a, s.first, s.second);
    const std::vector<uint8_t> chunk = chunkOf(a);
    // Three settings, none processed, so the change count at offset 16 is 3.
    ASSERT_EQ(wordAt(chunk, 16), settings.size()); // they wait as changes

    ASSERT_EQ(setChunk(b, chunk), 1);
    resume(b);
    Block block(512);
    block.fill(6);
    block.process(b);

    DirectEffect direct(44100);
    // The reference receives the same values with the final flag set to true, and b's first block
    // must match it sample for sample.
    for (const auto& s : settings)
        direct.fx.setNormalizedParameter(static_cast<unsigned int>(s.first), s.second, true);
    std::vector<float> refL(512), refR(512);
    direct.run(block.inL.data(), block.inR.data(), refL.data(), refR.data(), block.n);
    EXPECT_EQ(block.outL, refL);
    EXPECT_EQ(block.outR, refR);
    for (const auto& s : settings)
        EXPECT_EQ(b->getParameter(b, s.first), s.second) << s.first;
}

TEST_F(Vst2Plugin, BadChunksAreRefusedAndChangeNothing)
{
    AEffect* e = create();
    AEffect* source = create();
    ASSERT_TRUE(e && source);
    source->setParameter(source, kDelay, 0.75f);
    source->setParameter(source, kFeedback, 0.2f);
    const std::vector<uint8_t> good = chunkOf(source); // carries two waiting changes
    ASSERT_EQ(wordAt(good, 16), 2u);
    // The change list starts at 24 + stateSize. Each entry is a 32-bit parameter index followed by
    // an 8-byte double, 12 bytes in all, which is why a change size of 16 is refused.
    const size_t stateSize = wordAt(good, 12);

    // e holds values of its own and two waiting changes, and every refused chunk must leave both
    // exactly as they are.
    e->setParameter(e, kDelay, 0.1f);
    e->setParameter(e, kWetDry, 0.9f);
    const std::vector<uint8_t> before = chunkOf(e);

    using Mutation = std::function<void(std::vector<uint8_t>&)>;
    struct Case {
        const char* name;
        Mutation mutate;
    };
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& c) { c.clear(); }},
        {"header cut", [](std::vector<uint8_t>& c) { c.resize(23); }},
        {"one byte short", [](std::vector<uint8_t>& c) { c.pop_back(); }},
        {"one byte over", [](std::vector<uint8_t>& c) { c.push_back(0); }},
        {"magic", [](std::vector<uint8_t>& c) { c[0] ^= 1; }},
        {"version", [](std::vector<uint8_t>& c) { putWordAt(c, 4, 2); }},
        {"header size", [](std::vector<uint8_t>& c) { putWordAt(c, 8, 28); }},
        {"state size past the end", [](std::vector<uint8_t>& c) { putWordAt(c, 12, wordAt(c, 12) + 12); }},
        {"huge state size", [](std::vector<uint8_t>& c) { putWordAt(c, 12, 0xFFFFFFF0u); }},
        {"change count past the end", [](std::vector<uint8_t>& c) { putWordAt(c, 16, 3); }},
        {"huge change count", [](std::vector<uint8_t>& c) { putWordAt(c, 16, 0x80000000u); }},
        {"change size", [](std::vector<uint8_t>& c) { putWordAt(c, 20, 16); }},
        {"unknown parameter", [stateSize](std::vector<uint8_t>& c) { putWordAt(c, 24 + stateSize, 0x12345); }},
        {"value not a number",
         [stateSize](std::vector<uint8_t>& c) {
             const double nan = std::numeric_limits<double>::quiet_NaN();
             std::memcpy(c.data() + 24 + stateSize + 4, &nan, 8);
         }},
        {"value above 1",
         [stateSize](std::vector<uint8_t>& c) {
             const double v = 1.5;
             std::memcpy(c.data() + 24 + stateSize + 4, &v, 8);
         }},
        {"state refused by the plug-in (Delay State 7)",
         [stateSize](std::vector<uint8_t>& c) { putWordAt(c, 24 + stateSize - 2 - 8 - 8, 7); }},
        {"state stream cut",
         [stateSize](std::vector<uint8_t>& c) {
             c.erase(c.begin() + 24 + static_cast<long>(stateSize) - 4, c.begin() + 24 + static_cast<long>(stateSize));
             putWordAt(c, 12, static_cast<uint32_t>(stateSize - 4));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy of the good chunk, so only one fault is present at a
        // time.
        std::vector<uint8_t> bad = good;
        c.mutate(bad);
        EXPECT_EQ(setChunk(e, bad), 0);
        EXPECT_EQ(chunkOf(e), before); // its own values and its waiting changes, all kept
    }
    // A size larger than 32 bits and a negative size never reach the plug-in.
    std::vector<uint8_t> copy = good;
    // One size has bit 32 set on top of the true size, and the other is the true size negated.
    // Both fit in VstIntPtr on a 64-bit host and must be refused.
    EXPECT_EQ(dispatch(e, effOpSetChunk, 0, (VstIntPtr(1) << 32) + static_cast<VstIntPtr>(copy.size()), copy.data()),
              0);
    EXPECT_EQ(dispatch(e, effOpSetChunk, 0, -static_cast<VstIntPtr>(copy.size()), copy.data()), 0);
    EXPECT_EQ(chunkOf(e), before);

    // And the good one still loads.
    ASSERT_EQ(setChunk(e, good), 1);
    EXPECT_EQ(e->getParameter(e, kDelay), 0.75f);
    EXPECT_EQ(e->getParameter(e, kFeedback), 0.2f);
    EXPECT_EQ(e->getParameter(e, kWetDry), 0.5f); // from the state, no longer the waiting 0.9
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

TEST_F(Vst2Plugin, ClosingOneInstanceLeavesTheOthersAndLaterEntriesWorking)
{
    AEffect* a = create();
    AEffect* b = create();
    ASSERT_TRUE(a && b);
    resume(a);
    resume(b);
    b->setParameter(b, kDelay, 0.002f);
    // b must play on unaffected after a's close.
    close(a); // resumed, with its editor if it has one

    Block block(256);
    block.fill(5);
    block.process(b);
    DirectEffect direct(44100);
    direct.set(kDelay, 0.002f);
    std::vector<float> refL(256), refR(256);
    direct.run(block.inL.data(), block.inR.data(), refL.data(), refR.data(), block.n);
    EXPECT_EQ(block.outL, refL);
    close(b);

    // With every instance gone, the module starts again from nothing.
    AEffect* c = create();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->numParams, kNumParams);
    resume(c);
    block.process(c);
    close(c);
    // Clears the log so only the calls made while the last instance is created remain.
    host.calls.clear();
    AEffect* d = create();
    ASSERT_NE(d, nullptr);
    // An instance created after all earlier ones were closed answers its name exactly as the first
    // one did.
    EXPECT_EQ(readText(d, effOpGetEffectName, 0, kVstEffectNameLen).text, "TarnwickFree");
}
