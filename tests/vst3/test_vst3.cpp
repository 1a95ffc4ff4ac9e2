// The built Tarnwick.vst3 driven as a host drives it: dlopen, module entry, factory,
// queryInterface, then the component, audio processor, controller, unit and MIDI-mapping faces.
// Audio is checked against the effect run directly, frame by frame, outside the plug-in.
#include "vst3testhost.h"

#include "directeffect.h"

#include "FlushDenormals.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/common/utfconversion.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Class identifier that the factory must report and that create() passes to the module; it is
// compared with memcmp, so its sixteen bytes must match exactly.
const char kClassId[16] = {'\xFF', '\xFF', '\xFF', '\xA8', '\xFF', '\xFF', '\xFF', '\xFA',
                           '\xFF', '\xFF', '\xFF', '\xB3', '\xFF', '\xFF', '\xFF', '\xF0'};
// Parameter ID of the factory-preset list. The tests also expect it as the program list ID and as
// the presets unit's programListId, so all three must stay equal.
const ParamID kPresetsID = 0x70727374;
// ID of the bypass parameter, listed below with flags 0x10001: the SDK's automatable bit plus its
// bypass bit.
const ParamID kBypassID = 0x808;
// Number of the effect's own controls, IDs 0 through 9: eight continuous ones plus the two lists
// "Delay State" and "Active".
const int kNumControls = 10;

// The state stream as it should be: version, eight floats, two indexes, bypass, joystick.
std::vector<char> makeStream(uint64 version, const std::vector<float>& floats, uint32 dstate, uint32 active,
                             int16 bypass, bool withJoystick = true, float x = 0.0f, float y = 0.0f)
{
    std::vector<char> bytes;
    // Appends raw bytes in the machine's own byte order, so the expected stream matches what the
    // plug-in writes on the same machine without any swapping.
    auto put = [&bytes](const void* p, size_t n) {
        bytes.insert(bytes.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n);
    };
    // The version takes eight bytes. With the joystick the stream is 8 + 8×4 + 4 + 4 + 2 + 8 = 58
    // bytes; without it, it is 50 bytes, the length of a version-0 stream.
    put(&version, 8);
    for (float f : floats)
        put(&f, 4);
    put(&dstate, 4);
    put(&active, 4);
    // Bypass is two bytes wide, so the joystick floats after it start at offsets 50 and 54, which
    // are not four-byte aligned.
    put(&bypass, 2);
    // Passing withJoystick false builds either the version-0 layout or a version-1 stream cut
    // short, depending on the version passed.
    if (withJoystick) {
        put(&x, 4);
        put(&y, 4);
    }
    return bytes;
}

// Plain defaults of the eight controls in stream order. The default display texts in
// ParameterListInItsFixedOrder (16000.00, 0.50, 1.00, 50.00, 0.70 and so on) print these same
// numbers.
const std::vector<float> kDefaults = {0.0f, 0.0f, 16000.0f, 0.5f, 1.0f, 0.0f, 50.0f, 0.7f};

// Holds five views of one plug-in object, each obtained by queryInterface on the component; any
// face the object does not offer stays null.
struct Instance {
    IPtr<IComponent> component;
    IPtr<IAudioProcessor> processor;
    IPtr<IEditController> controller;
    IPtr<IUnitInfo> units;
    IPtr<IMidiMapping> mapping;
};

class Vst3Plugin : public ::testing::Test {
protected:
    // Loads the bundle afresh for each test. A failed load stops the test and prints the module's
    // own error text.
    void SetUp() override { ASSERT_TRUE(m_Module.load(TARNWICK_BUNDLE)) << m_Module.error(); }

    Instance create(bool bInitialize = true)
    {
        Instance inst;
        // A failed create returns early with every member null, so a caller must check the face it
        // needs before using it.
        inst.component = m_Module.create<IComponent>(kClassId);
        if (!inst.component)
            return inst;
        // FUnknownPtr queries the interface, and the IPtr keeps a reference of its own that is
        // released when the Instance goes out of scope.
        inst.processor = FUnknownPtr<IAudioProcessor>(inst.component);
        inst.controller = FUnknownPtr<IEditController>(inst.component);
        inst.units = FUnknownPtr<IUnitInfo>(inst.component);
        inst.mapping = FUnknownPtr<IMidiMapping>(inst.component);
        if (bInitialize) {
            // Uses EXPECT rather than ASSERT, so a refused initialize is recorded while the test
            // still gets the instance back.
            EXPECT_EQ(inst.component->initialize(&m_Host), kResultOk);
        }
        return inst;
    }

    static tresult setup(Instance& inst, double rate, int32 block = 256, int32 sampleSize = kSample32)
    {
        // Fields follow ProcessSetup's order: process mode, symbolic sample size, maximum block
        // size, sample rate. Rate and size are passed on unchecked so tests can feed invalid ones.
        ProcessSetup s{kRealtime, sampleSize, block, rate};
        return inst.processor->setupProcessing(s);
    }

    static void activate(Instance& inst, double rate = 44100.0, int32 block = 256)
    {
        // Setup, activation and start of processing must come in this order. These are gtest fatal
        // assertions inside a void helper, so a failure returns only from activate and the calling
        // test goes on.
        ASSERT_EQ(setup(inst, rate, block), kResultOk);
        ASSERT_EQ(inst.component->setActive(true), kResultOk);
        ASSERT_EQ(inst.processor->setProcessing(true), kResultOk);
    }

    static std::vector<char> state(Instance& inst)
    {
        // owned() adopts the new stream's first reference, so the IPtr alone releases the stream.
        IPtr<MemoryStream> stream = owned(new MemoryStream());
        EXPECT_EQ(inst.component->getState(stream), kResultOk);
        // Copies out exactly the bytes getState wrote, using the stream's size; any extra trailing
        // byte therefore shows up as a mismatch against makeStream.
        return std::vector<char>(stream->getData(), stream->getData() + stream->getSize());
    }

    static tresult setState(Instance& inst, const std::vector<char>& bytes)
    {
        IPtr<MemoryStream> stream = owned(new MemoryStream());
        int32 written = 0;
        stream->write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
        // Rewinds after writing. Without this the plug-in would start reading at the end and see
        // an empty stream.
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        return inst.component->setState(stream);
    }

    static tresult setComponentState(Instance& inst, const std::vector<char>& bytes)
    {
        IPtr<MemoryStream> stream = owned(new MemoryStream());
        int32 written = 0;
        stream->write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        // Feeds the same bytes to the controller's setComponentState instead of the component's
        // setState, so one byte vector can test both readers.
        return inst.controller->setComponentState(stream);
    }

    TestHost::CVst3Module m_Module;
    // Host context passed to every initialize call in these tests.
    TestHost::CHostContext m_Host;
};

using TestHost::DirectEffect;

// Each seed gives its own repeatable noise sequence, so the plug-in and the direct reference see
// identical input.
void fillSignal(float* p, int n, int seed) { TestHost::fillNoise(p, n, 12345u + static_cast<unsigned int>(seed)); }

// Returns the index of the first sample that is not zero, or -1 if all n are zero. -0.0f compares
// equal to 0.0f and counts as zero; a NaN counts as non-zero.
int firstNonZero(const float* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] != 0.0f)
            return i;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Module and factory

TEST_F(Vst3Plugin, FactoryRegistersOneProcessorClass)
{
    IPluginFactory* factory = m_Module.factory();
    PFactoryInfo info;
    // Fixed strings from the factory; url and email must be empty strings, not missing.
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Brindlemoor");
    EXPECT_STREQ(info.url, "");
    EXPECT_STREQ(info.email, "");
    // The flags must equal kUnicode exactly, with no other bit set.
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
    // Only one class: the audio processor, which also carries the controller, unit and MIDI faces
    // that create() queries from it.
    ASSERT_EQ(factory->countClasses(), 1);

    FUnknownPtr<IPluginFactory2> factory2(factory);
    ASSERT_TRUE(factory2);
    PClassInfo2 ci;
    ASSERT_EQ(factory2->getClassInfo2(0, &ci), kResultOk);
    EXPECT_EQ(std::memcmp(ci.cid, kClassId, 16), 0);
    // 0x7FFFFFFF is the SDK's kManyInstances cardinality.
    EXPECT_EQ(ci.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(ci.category, "Audio Module Class");
    EXPECT_STREQ(ci.name, "TarnwickFree");
    EXPECT_STREQ(ci.subCategories, "Fx");
    EXPECT_STREQ(ci.version, "1.0.0.0");
    EXPECT_STREQ(ci.sdkVersion, "VST 3.6.8");

    // A second GetPluginFactory hands out the same factory with one more reference.
    using GetFactory = IPluginFactory* (*)();
    // Looks the entry point up again by name; a null result fails the test before any call is
    // made.
    auto get = reinterpret_cast<GetFactory>(m_Module.symbol("GetPluginFactory"));
    ASSERT_NE(get, nullptr);
    // Reference trace, with c the count before this call: get() makes c+1, addRef returns c+2
    // (refs), two releases bring it to c, and the next addRef returns c+1, which is refs − 1.
    IPluginFactory* again = get();
    EXPECT_EQ(again, factory);
    EXPECT_EQ(factory->countClasses(), 1);
    const uint32 refs = again->addRef();
    again->release();
    again->release();
    EXPECT_EQ(factory->addRef(), refs - 1);
    // Gives back the last addRef, so the count ends at c.
    factory->release();
}

TEST_F(Vst3Plugin, InstancesAreIndependentAndOfferEveryFace)
{
    Instance a = create();
    Instance b = create();
    ASSERT_TRUE(a.processor && a.controller && a.units && a.mapping);
    // Compares raw component pointers, so two creates handing back one shared object would fail
    // here.
    EXPECT_NE(a.component.get(), b.component.get());
    void* obj = nullptr;
    // queryInterface on the component must also reach the MIDI-mapping face. The reference it adds
    // is released at once.
    ASSERT_EQ(a.component->queryInterface(IMidiMapping::iid, &obj), kResultOk);
    static_cast<IMidiMapping*>(obj)->release();

    // A change to one leaves the other alone.
    a.controller->setParamNormalized(0, 0.25);
    EXPECT_EQ(a.controller->getParamNormalized(0), 0.25);
    EXPECT_EQ(b.controller->getParamNormalized(0), 0.0);
    // Each instance is terminated by hand; the IPtrs release the objects when the scope ends.
    a.component->terminate();
    b.component->terminate();
}

// ---------------------------------------------------------------------------------------------
// Buses, arrangements and processing setup

TEST_F(Vst3Plugin, BusesAndArrangements)
{
    Instance inst = create();
    struct BusCase {
        MediaType type;
        BusDirection dir;
        const char* name;
        int32 channels;
        BusType busType;
    };
    // Expected layout: one stereo main audio bus in each direction and one main event input with
    // 16 channels. Names are compared after UTF-16 to UTF-8 conversion.
    const BusCase buses[] = {{kAudio, kOutput, "Audio Output", 2, kMain},
                             {kAudio, kInput, "AudioInput", 2, kMain},
                             {kEvent, kInput, "Event Input", 16, kMain}};
    for (const BusCase& c : buses) {
        ASSERT_EQ(inst.component->getBusCount(c.type, c.dir), 1) << c.name;
        BusInfo info;
        // kResultTrue has the same value as kResultOk in the SDK, so either spelling checks
        // success.
        ASSERT_EQ(inst.component->getBusInfo(c.type, c.dir, 0, info), kResultTrue);
        EXPECT_EQ(utf16ToUtf8(info.name), c.name);
        EXPECT_EQ(info.channelCount, c.channels);
        EXPECT_EQ(info.busType, c.busType);
        // Checks only the default-active bit; other flag bits may be set.
        EXPECT_EQ(info.flags & BusInfo::kDefaultActive, BusInfo::kDefaultActive);
    }
    EXPECT_EQ(inst.component->getBusCount(kEvent, kOutput), 0);

    struct ArrCase {
        std::vector<SpeakerArrangement> in;
        std::vector<SpeakerArrangement> out;
        tresult expected;
    };
    // Only matching mono/mono or stereo/stereo pairs are accepted. Mismatched channel counts, 5.1,
    // two input buses and an empty input list are refused.
    const ArrCase cases[] = {
        {{SpeakerArr::kMono}, {SpeakerArr::kMono}, kResultTrue},
        {{SpeakerArr::kStereo}, {SpeakerArr::kStereo}, kResultTrue},
        {{SpeakerArr::kMono}, {SpeakerArr::kStereo}, kResultFalse},
        {{SpeakerArr::k51}, {SpeakerArr::k51}, kResultFalse},
        {{SpeakerArr::kStereo, SpeakerArr::kStereo}, {SpeakerArr::kStereo}, kResultFalse},
        {{}, {SpeakerArr::kStereo}, kResultFalse},
    };
    for (const ArrCase& c : cases) {
        // Copied into mutable vectors because setBusArrangements takes non-const pointers. For the
        // empty case data() may be null and is passed with a count of 0.
        std::vector<SpeakerArrangement> in = c.in;
        std::vector<SpeakerArrangement> out = c.out;
        EXPECT_EQ(inst.processor->setBusArrangements(in.data(), static_cast<int32>(in.size()), out.data(),
                                                     static_cast<int32>(out.size())),
                  c.expected);
    }
    // The last accepted one (stereo) holds after the refusals.
    SpeakerArrangement arr = 0;
    // Trace: mono is accepted, then stereo is accepted, then four calls are refused; the refusals
    // must not disturb what the stereo call set.
    ASSERT_EQ(inst.processor->getBusArrangement(kOutput, 0, arr), kResultTrue);
    EXPECT_EQ(arr, SpeakerArr::kStereo);

    // Only 32-bit float processing is offered; SetupProcessingRefusesWhatTheEffectCannotRun checks
    // that kSample64 is also refused at setup.
    EXPECT_EQ(inst.processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(inst.processor->canProcessSampleSize(kSample64), kResultFalse);
    // Zero latency puts output sample n against input sample n, which the frame-exact comparisons
    // further down rely on.
    EXPECT_EQ(inst.processor->getLatencySamples(), 0u);
    // A feedback delay's echoes ring on: hosts must keep calling process.
    EXPECT_EQ(inst.processor->getTailSamples(), kInfiniteTail);
    inst.component->terminate();
}

TEST_F(Vst3Plugin, SetupProcessingRefusesWhatTheEffectCannotRun)
{
    Instance inst = create();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Refused rates: NaN, both infinities, zero, negative, and 0.5, which lies below the lowest
    // accepted rate of 1.0.
    for (double rate : {nan, inf, -inf, 0.0, 0.5, -44100.0})
        EXPECT_EQ(setup(inst, rate), kResultFalse) << rate;
    EXPECT_EQ(setup(inst, 48000.0, 256, kSample64), kResultFalse);
    // The accepted range spans at least 1 Hz to 1.25 MHz.
    for (double rate : {1.0, 22050.0, 1250000.0, 48000.0})
        EXPECT_EQ(setup(inst, rate), kResultOk) << rate;
    inst.component->terminate();
}

// ---------------------------------------------------------------------------------------------
// Parameters and units

TEST_F(Vst3Plugin, ParameterListInItsFixedOrder)
{
    Instance inst = create();
    struct Row {
        ParamID id;
        const char* title;
        const char* units;
        int32 steps;
        int32 flags;
        double def;
        const char* text; // display string of the default
    };
    // The Volume default is the float 0.7f widened to double, so the 1e-12 tolerance demands the
    // float's value, not the double 0.7.
    const float fVolume = 0.7f;
    // Rows in getParameterInfo index order. Flags use SDK bits: 1 automatable, 9 automatable list,
    // 0x10001 automatable bypass, 0x8008 program-change list. Step counts of lists are entries
    // minus one: 1 for two entries, 10 for eleven presets.
    const Row rows[] = {
        {0, "Delay", "mSec", 0, 1, 0.0, "0.00"},
        {1, "Feedback", "%", 0, 1, 0.0, "0.00"},
        {2, "Cutoff", "Hz", 0, 1, 1.0, "16000.00"},
        {3, "Resonance", "", 0, 1, 0.0, "0.50"},
        {4, "Delay Ratio", "Divide", 0, 1, 0.0, "1.00"},
        {5, "Offset", "", 0, 1, 0.0, "0.00"},
        {6, "Wet/Dry", "%", 0, 1, 0.5, "50.00"},
        {7, "Volume", "", 0, 1, fVolume, "0.70"},
        {8, "Delay State", "", 1, 9, 0.0, "Comb"},
        {9, "Active", "", 1, 9, 0.0, "On"},
        {0x8005, "VectorJoystick X", "", 0, 1, 0.5, "0.50"},
        {0x8006, "VectorJoystick Y", "", 0, 1, 0.5, "0.50"},
        {0x8000, "B1", "", 0, 1, 0.0, "0"},
        {0x8001, "B2", "", 0, 1, 0.0, "0"},
        {0x8002, "B3", "", 0, 1, 0.0, "0"},
        {0x808, "Bypass", "", 0, 0x10001, 0.0, "0.0000"},
        {0x800, "PitchBend", "", 0, 1, 0.0, "0.0"},
        {0x802, "MIDI Vol", "", 0, 1, 0.0, "0.0"},
        {0x803, "MIDI Pan", "", 0, 1, 0.0, "0.0"},
        {0x801, "MIDI Mod Wheel", "", 0, 1, 0.0, "0.0"},
        {0x804, "MIDI Expression", "", 0, 1, 0.0, "0.0"},
        {0x806, "MIDI Channel Pressure", "", 0, 1, 0.0, "0.0"},
        {0x805, "MIDI Sustain Pedal", "", 0, 1, 0.0, "0.0"},
        {0x807, "All Notes Off", "", 0, 1, 0.0, "0.0"},
        {kPresetsID, "Factory Presets", "", 10, 0x8008, 0.0, "Factory Preset"},
    };
    // 25 parameters = 10 effect controls + 2 joystick axes + B1..B3 + bypass + 8 MIDI parameters +
    // the preset list.
    ASSERT_EQ(inst.controller->getParameterCount(), 25);
    for (int32 i = 0; i < 25; ++i) {
        const Row& r = rows[i];
        ParameterInfo info;
        ASSERT_EQ(inst.controller->getParameterInfo(i, info), kResultTrue);
        EXPECT_EQ(info.id, r.id) << i;
        EXPECT_EQ(utf16ToUtf8(info.title), r.title) << i;
        EXPECT_EQ(utf16ToUtf8(info.units), r.units) << i;
        EXPECT_EQ(info.stepCount, r.steps) << r.title;
        EXPECT_EQ(info.flags, r.flags) << r.title;
        // Every parameter belongs to unit 0, which UnitsFormATreeWithThePresetList shows is the
        // presets unit.
        EXPECT_EQ(info.unitId, 0) << r.title;
        EXPECT_NEAR(info.defaultNormalizedValue, r.def, 1e-12) << r.title;
        String128 text{};
        // Formats the default the plug-in itself reported, so title, default value and text all
        // come from the plug-in.
        ASSERT_EQ(inst.controller->getParamStringByValue(r.id, info.defaultNormalizedValue, text), kResultTrue);
        EXPECT_EQ(utf16ToUtf8(text), r.text) << r.title;
    }
    // List texts follow the value; a value outside 0..1 does not leave the list.
    String128 text{};
    // Active at 1.0 reads "Off", the second of its two entries; at its default 0.0 it reads "On".
    ASSERT_EQ(inst.controller->getParamStringByValue(9, 1.0, text), kResultTrue);
    EXPECT_EQ(utf16ToUtf8(text), "Off");
    // Values far outside 0..1 still give a preset name, so the list index is clamped; NaN, on the
    // next line, is refused.
    for (double v : {-3.0, 7.5, 1e300})
        EXPECT_EQ(inst.controller->getParamStringByValue(kPresetsID, v, text), kResultTrue) << v;
    EXPECT_EQ(inst.controller->getParamStringByValue(kPresetsID, std::nan(""), text), kResultFalse);
    // Cutoff spans 100..16000 Hz: 100 + 0.5 × 15900 = 8050.
    EXPECT_DOUBLE_EQ(inst.controller->normalizedParamToPlain(2, 0.5), 8050.0);
    // An unknown ID gets the normalized value passed back unchanged.
    EXPECT_DOUBLE_EQ(inst.controller->normalizedParamToPlain(0x1234, 0.3), 0.3);
    // Delay spans 0..2000 ms: 500 / 2000 = 0.25.
    EXPECT_DOUBLE_EQ(inst.controller->plainParamToNormalized(0, 500.0), 0.25);
    inst.component->terminate();
}

TEST_F(Vst3Plugin, UnitsFormATreeWithThePresetList)
{
    Instance inst = create();
    // Root has ID 1 and names unit 0 as its parent; the presets unit has ID 0 and no parent, so
    // following parents ends after one step.
    ASSERT_EQ(inst.units->getUnitCount(), 2);
    UnitInfo root;
    UnitInfo presets;
    ASSERT_EQ(inst.units->getUnitInfo(0, root), kResultTrue);
    ASSERT_EQ(inst.units->getUnitInfo(1, presets), kResultTrue);
    EXPECT_EQ(utf16ToUtf8(root.name), "RootUnit");
    EXPECT_EQ(root.id, 1);
    EXPECT_EQ(root.parentUnitId, 0);
    EXPECT_EQ(root.programListId, kNoProgramListId);
    EXPECT_EQ(utf16ToUtf8(presets.name), "PresetsUnit");
    EXPECT_EQ(presets.id, 0);
    EXPECT_EQ(presets.parentUnitId, kNoParentUnitId); // no cycle between the two
    EXPECT_EQ(presets.programListId, static_cast<ProgramListID>(kPresetsID));
    EXPECT_EQ(inst.units->getUnitInfo(2, root), kResultFalse);
    EXPECT_EQ(inst.units->getUnitInfo(-1, root), kResultFalse);

    ASSERT_EQ(inst.units->getProgramListCount(), 1);
    ProgramListInfo list;
    ASSERT_EQ(inst.units->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(list.id, static_cast<ProgramListID>(kPresetsID));
    EXPECT_EQ(utf16ToUtf8(list.name), "Presets");
    // Eleven programs, matching the preset parameter's step count of 10.
    EXPECT_EQ(list.programCount, 11);
    EXPECT_EQ(inst.units->getProgramListInfo(1, list), kResultFalse);

    String128 name{};
    ASSERT_EQ(inst.units->getProgramName(kPresetsID, 10, name), kResultOk);
    EXPECT_EQ(utf16ToUtf8(name), "Automate Me");
    ASSERT_EQ(inst.units->getProgramName(kPresetsID, 5, name), kResultOk);
    EXPECT_EQ(utf16ToUtf8(name), "Crude Verb");
    // Refused indexes: negative, one past the end, far past the end, and INT32_MIN.
    for (int32 index : {-1, 11, 1000, std::numeric_limits<int32>::min()})
        EXPECT_EQ(inst.units->getProgramName(kPresetsID, index, name), kResultFalse) << index;
    // A list ID other than kPresetsID is refused even with a valid index.
    EXPECT_EQ(inst.units->getProgramName(1, 0, name), kResultFalse);
    String128 value{};
    // No program attributes are offered, so the "name" lookup fails.
    EXPECT_EQ(inst.units->getProgramInfo(kPresetsID, 0, "name", value), kResultFalse);
    inst.component->terminate();
}

TEST_F(Vst3Plugin, MidiControllerMapping)
{
    Instance inst = create();
    // Pairs SDK controller numbers with the MIDI parameter IDs from the parameter table;
    // kAfterTouch and kPitchBend are the SDK's pseudo-controller numbers.
    const std::pair<CtrlNumber, ParamID> table[] = {
        {kCtrlModWheel, 0x801},     {kCtrlVolume, 0x802},      {kCtrlPan, 0x803},    {kCtrlExpression, 0x804},
        {kCtrlSustainOnOff, 0x805}, {kCtrlAllNotesOff, 0x807}, {kAfterTouch, 0x806}, {kPitchBend, 0x800},
    };
    for (const auto& entry : table) {
        // Channels 0 and 9 give the same answer, so the channel plays no part in the lookup.
        for (int16 channel : {0, 9}) {
            // 77 is a marker value that a successful call must overwrite.
            ParamID id = 77;
            EXPECT_EQ(inst.mapping->getMidiControllerAssignment(0, channel, entry.first, id), kResultOk);
            EXPECT_EQ(id, entry.second) << entry.first;
        }
    }
    ParamID id = 77;
    // Bus index 1 is refused, and the marker is left untouched.
    EXPECT_EQ(inst.mapping->getMidiControllerAssignment(1, 0, kCtrlVolume, id), kResultFalse);
    EXPECT_EQ(id, 77u);
    // An unmapped controller is refused, yet the ID is set to 0, unlike the bus refusal above.
    EXPECT_EQ(inst.mapping->getMidiControllerAssignment(0, 0, 20, id), kResultFalse);
    EXPECT_EQ(id, 0u);
    inst.component->terminate();
}

TEST_F(Vst3Plugin, HostileCallsGetNeutralAnswers)
{
    Instance inst = create();
    ParameterInfo info{};
    // Refused indexes: the count itself (25), one far beyond it, a negative one, and both int32
    // extremes.
    for (int32 index : {25, -1, 1000, std::numeric_limits<int32>::max(), std::numeric_limits<int32>::min()})
        EXPECT_EQ(inst.controller->getParameterInfo(index, info), kResultFalse) << index;
    // A null text buffer is refused for a continuous parameter (0) and for a list parameter (8).
    EXPECT_EQ(inst.controller->getParamStringByValue(0, 0.5, nullptr), kResultFalse);
    EXPECT_EQ(inst.controller->getParamStringByValue(8, 0.5, nullptr), kResultFalse);
    ParamValue value = 0.0;
    EXPECT_EQ(inst.controller->getParamValueByString(0, nullptr, value), kResultFalse);
    EXPECT_EQ(inst.controller->getParamValueByString(8, nullptr, value), kResultFalse);
    // No editor view is created, even when asked with a null name.
    EXPECT_EQ(inst.controller->createView(nullptr), nullptr);
    EXPECT_EQ(inst.component->getState(nullptr), kResultFalse);
    EXPECT_EQ(inst.component->setState(nullptr), kResultFalse);
    EXPECT_EQ(inst.controller->setComponentState(nullptr), kResultFalse);
    BusInfo bus{};
    // Each audio bus exists only at index 0, so -1, 1 and 64 must not return kResultOk.
    for (int32 index : {-1, 1, 64})
        EXPECT_NE(inst.component->getBusInfo(kAudio, kInput, index, bus), kResultOk) << index;
    EXPECT_NE(inst.component->activateBus(kAudio, kOutput, 3, true), kResultOk);
    SpeakerArrangement arr = 0;
    EXPECT_NE(inst.processor->getBusArrangement(kInput, 7, arr), kResultOk);
    // Null arrangement arrays with counts of 1 are refused rather than read.
    EXPECT_EQ(inst.processor->setBusArrangements(nullptr, 1, nullptr, 1), kResultFalse);
    void* obj = nullptr;
    // A null IID, or a null pointer for the result, must not return kResultOk.
    EXPECT_NE(inst.component->queryInterface(nullptr, &obj), kResultOk);
    EXPECT_NE(inst.component->queryInterface(IComponent::iid, nullptr), kResultOk);
    FUnknownPtr<IConnectionPoint> connection(inst.component);
    // notify(nullptr) must answer kInvalidArgument specifically.
    EXPECT_EQ(connection->notify(nullptr), kInvalidArgument);

    // The instance answers as before.
    EXPECT_EQ(inst.controller->getParameterInfo(24, info), kResultTrue);
    EXPECT_EQ(info.id, kPresetsID);
    inst.component->terminate();
}

// ---------------------------------------------------------------------------------------------
// Processing

TEST_F(Vst3Plugin, AudioEqualsTheEffectRunDirectly)
{
    Instance inst = create();
    activate(inst, 44100.0, 256);
    // One stereo bus in and one out, 256 frames each. The change list is attached once and
    // refilled for every block.
    TestHost::CProcessBuffers buffers({2}, {2}, 256);
    TestHost::CParameterChanges changes;
    buffers.data().inputParameterChanges = &changes;
    // Turns on the process context, whose projectTimeSamples is advanced block by block below.
    buffers.useContext(true);
    // Reference effect at the same 44100 Hz, given the same settings and input but run outside the
    // plug-in.
    DirectEffect direct(44100);

    std::vector<float> refL(256);
    std::vector<float> refR(256);
    // Block by block: new settings at the start of some blocks, glides across blocks.
    const std::vector<std::vector<std::pair<ParamID, double>>> settings = {
        {{0, 0.01}, {1, 0.6}, {6, 0.8}}, {}, {{8, 1.0}, {0, 0.005}, {2, 0.3}, {3, 0.5}},
        {{4, 0.2}, {5, 0.7}, {7, 1.0}},  {}, {{9, 1.0}},
        {{9, 0.0}, {1, 0.95}},           {},
    };
    // Eight blocks. Empty entries let glides started earlier run on; block 5 sets Active to 1.0
    // (Off), and block 6 turns it back on with feedback at 0.95.
    for (size_t block = 0; block < settings.size(); ++block) {
        changes.clear();
        for (const auto& s : settings[block]) {
            // Every change sits at sample offset 0, and direct.set applies it before run, so both
            // sides switch at the block's first frame.
            changes.addChange(s.first, 0, s.second);
            direct.set(s.first, s.second);
        }
        // Seeds 2b and 2b+1 give each channel of each block its own noise.
        fillSignal(buffers.input(0, 0), 256, static_cast<int>(2 * block));
        fillSignal(buffers.input(0, 1), 256, static_cast<int>(2 * block + 1));
        buffers.context().projectTimeSamples = static_cast<int64>(block * 256);
        ASSERT_EQ(inst.processor->process(buffers.data()), kResultOk);
        // The reference reads the input buffers after process has run, so any change the plug-in
        // made to its inputs would show up as a mismatch.
        direct.run(buffers.input(0, 0), buffers.input(0, 1), refL.data(), refR.data(), 256);
        for (int n = 0; n < 256; ++n) {
            // Exact float equality: the plug-in must do the same arithmetic, in the same order, as
            // the direct run.
            ASSERT_EQ(buffers.output(0, 0)[n], refL[static_cast<size_t>(n)]) << "block " << block << " frame " << n;
            ASSERT_EQ(buffers.output(0, 1)[n], refR[static_cast<size_t>(n)]) << "block " << block << " frame " << n;
        }
        // With noise coming in, no output channel may be flagged silent.
        EXPECT_EQ(buffers.outputBus(0).silenceFlags, 0u);
    }
    inst.processor->setProcessing(false);
    inst.component->setActive(false);
    inst.component->terminate();
}

TEST_F(Vst3Plugin, AnyAnnouncedBlockSizeAndLongerBlocksThanAnnounced)
{
    // A host may announce blocks of any size, and send longer ones still: the plug-in keeps
    // buffers of its own size and processes long blocks exactly as the effect would.
    const int32 n = 20000;
    // Announced maxima from INT32_MAX down to 0 and -1 must all be accepted, since activate
    // asserts kResultOk. Each one gets a fresh instance.
    for (int32 announced : {std::numeric_limits<int32>::max(), 100000000, 0, -1, 256}) {
        Instance inst = create();
        activate(inst, 44100.0, announced);
        // 20000 frames in one call: longer than 256, and longer than the 0 and -1 announcements.
        TestHost::CProcessBuffers buffers({2}, {2}, n);
        TestHost::CParameterChanges changes;
        changes.addChange(0, 0, 0.01);
        changes.addChange(1, 0, 0.7);
        buffers.data().inputParameterChanges = &changes;
        fillSignal(buffers.input(0, 0), n, 1);
        fillSignal(buffers.input(0, 1), n, 2);
        ASSERT_EQ(inst.processor->process(buffers.data()), kResultOk) << announced;

        // A fresh reference with the same two settings as the offset-0 changes sent to the
        // plug-in.
        DirectEffect direct(44100);
        direct.set(0, 0.01);
        direct.set(1, 0.7);
        std::vector<float> refL(n);
        std::vector<float> refR(n);
        direct.run(buffers.input(0, 0), buffers.input(0, 1), refL.data(), refR.data(), n);
        for (int32 i = 0; i < n; ++i) {
            ASSERT_EQ(buffers.output(0, 0)[i], refL[static_cast<size_t>(i)]) << announced << " frame " << i;
            ASSERT_EQ(buffers.output(0, 1)[i], refR[static_cast<size_t>(i)]) << announced << " frame " << i;
        }
        inst.processor->setProcessing(false);
        inst.component->setActive(false);
        inst.component->terminate();
    }
}

TEST_F(Vst3Plugin, BypassCopiesInputAndParameterFlushesApply)
{
    Instance inst = create();
    activate(inst);
    TestHost::CParameterChanges changes;

    // A flush: no buffers at all, then no samples; both changes still land.
    ProcessData flush;
    flush.inputParameterChanges = &changes;
    changes.addChange(kBypassID, 0, 1.0);
    ASSERT_EQ(inst.processor->process(flush), kResultOk);

    TestHost::CProcessBuffers buffers({2}, {2}, 64);
    fillSignal(buffers.input(0, 0), 64, 1);
    fillSignal(buffers.input(0, 1), 64, 2);
    // 9.0 marks output samples the plug-in has not written.
    buffers.fillOutputs(9.0f);
    ASSERT_EQ(inst.processor->process(buffers.data()), kResultOk);
    // While bypassed, each output sample equals its input sample exactly.
    for (int n = 0; n < 64; ++n) {
        ASSERT_EQ(buffers.output(0, 0)[n], buffers.input(0, 0)[n]);
        ASSERT_EQ(buffers.output(0, 1)[n], buffers.input(0, 1)[n]);
    }

    changes.clear();
    changes.addChange(kBypassID, 0, 0.0);
    // A second kind of flush: real buffers but numSamples 0, carrying bypass off.
    buffers.setNumSamples(0);
    buffers.data().inputParameterChanges = &changes;
    ASSERT_EQ(inst.processor->process(buffers.data()), kResultOk);
    buffers.setNumSamples(64);
    // No changes on this audio block, so the bypass-off from the flush alone decides the output.
    buffers.data().inputParameterChanges = nullptr;
    buffers.fillOutputs(9.0f);
    ASSERT_EQ(inst.processor->process(buffers.data()), kResultOk);
    // Not bypassed: Wet/Dry 50 % and Volume 0.7 scale the dry signal.
    EXPECT_NE(buffers.output(0, 0)[10], buffers.input(0, 0)[10]);
    inst.component->setActive(false);
    inst.component->terminate();
}

TEST_F(Vst3Plugin, SilentInputKeepsTheEchoesAndFlagsOnlyTrueSilence)
{
    Instance inst = create();
    activate(inst);
    // Delay state "Delay", 10 ms, fully wet, some feedback: echoes every 441 samples.
    std::vector<float> values = kDefaults;
    // 10 ms at 44100 Hz is 441 samples. Feedback 50 % and Wet/Dry 100 % are plain values in the
    // stream.
    values[0] = 10.0f;
    values[1] = 50.0f;
    values[6] = 100.0f;
    // Delay State 1 picks the list's second entry; Active 0 keeps the effect on.
    ASSERT_EQ(setState(inst, makeStream(1, values, 1, 0, 0)), kResultOk);

    TestHost::CProcessBuffers buffers({2}, {2}, 256);
    // A single impulse of 1.0 at frame 0 on both channels.
    buffers.input(0, 0)[0] = 1.0f;
    buffers.input(0, 1)[0] = 1.0f;
    ASSERT_EQ(inst.processor->process(buffers.data()), kResultOk);
    EXPECT_EQ(buffers.outputBus(0).silenceFlags, 0u);

    // From now on the host says the input is silence; the echoes must still come out.
    buffers.fillInputs(0.0f);
    // Bits 0 and 1 flag the left and right inputs as silent.
    buffers.inputBus(0).silenceFlags = 3;
    ASSERT_EQ(inst.processor->process(buffers.data()), kResultOk);
    const int echo = firstNonZero(buffers.output(0, 0), 256);
    // The first echo, due at sample 441, falls in this second block at 441 − 256 = 185.
    EXPECT_EQ(echo, 441 - 256);
    EXPECT_EQ(buffers.outputBus(0).silenceFlags, 0u);

    // Only the left channel flagged: the right one is still heard.
    buffers.fillInputs(0.0f);
    fillSignal(buffers.input(0, 1), 256, 9);
    // Only bit 0 is set: the left input is silent while the right carries noise.
    buffers.inputBus(0).silenceFlags = 1;
    ASSERT_EQ(inst.processor->process(buffers.data()), kResultOk);
    EXPECT_NE(firstNonZero(buffers.output(0, 1), 256), -1);
    EXPECT_EQ(buffers.outputBus(0).silenceFlags, 0u);

    // A fresh instance fed silence from the start is silent, and says so.
    Instance quiet = create();
    activate(quiet);
    TestHost::CProcessBuffers silent({2}, {2}, 128);
    // Silent input to a fresh instance: both output bits must be set (3), and the 5.0 marks must
    // be replaced by zeros.
    silent.inputBus(0).silenceFlags = 3;
    silent.fillOutputs(5.0f);
    ASSERT_EQ(quiet.processor->process(silent.data()), kResultOk);
    EXPECT_EQ(silent.outputBus(0).silenceFlags, 3u);
    EXPECT_EQ(firstNonZero(silent.output(0, 0), 128), -1);
    EXPECT_EQ(firstNonZero(silent.output(0, 1), 128), -1);
    inst.component->setActive(false);
    quiet.component->setActive(false);
    inst.component->terminate();
    quiet.component->terminate();
}

// "Crude Verb" rings for half a minute after the input stops; then the output is exact zeros
// and says so with its silence flags.
TEST_F(Vst3Plugin, RungOutTailEndsInZerosFlaggedAsSilence)
{
    Instance inst = create();
    const int32 nBlock = 512;
    activate(inst, 48000.0, nBlock);
    // Plain values of the "Crude Verb" preset in stream order, loaded with Delay State 1.
    const std::vector<float> crudeVerb = {1550.0f, 79.0f, 4949.500488f, 2.352499f, 14.68f, 0.0f, 27.000002f, 0.635f};
    ASSERT_EQ(setState(inst, makeStream(1, crudeVerb, 1, 0, 0)), kResultOk);

    TestHost::CProcessBuffers buffers({2}, {2}, nBlock);
    // 48 × 512 = 24576 samples, about half a second.
    for (int b = 0; b < 48; ++b) { // half a second of signal
        fillSignal(buffers.input(0, 0), nBlock, 2 * b);
        fillSignal(buffers.input(0, 1), nBlock, 2 * b + 1);
        ASSERT_EQ(inst.processor->process(buffers.data()), kResultOk);
    }

    buffers.fillInputs(0.0f);
    buffers.inputBus(0).silenceFlags = 3;
    // Integer division: 48000 / 512 = 93 blocks per second, so nBlocks is 5580, about 59.5 s.
    const int nBlocksPerSecond = 48000 / nBlock;
    const int nBlocks = 60 * nBlocksPerSecond;
    int nLastSounding = -1;
    for (int b = 0; b < nBlocks; ++b) {
        // The 9.0 marks are reset every block, so any zeros must have been written by the plug-in
        // in this block.
        buffers.fillOutputs(9.0f);
        ASSERT_EQ(inst.processor->process(buffers.data()), kResultOk);
        const uint64 uFlags = buffers.outputBus(0).silenceFlags;
        for (int32 c = 0; c < 2; ++c) {
            const bool bSilent = firstNonZero(buffers.output(0, c), nBlock) == -1;
            // For each channel, the silence bit must be set exactly when all 512 samples are zero:
            // no unflagged zeros, and no flag over sound.
            ASSERT_EQ((uFlags >> c) & 1u, bSilent ? 1u : 0u) << "block " << b << " channel " << c;
        }
        // One unflagged channel is enough to count the block as still sounding.
        if (uFlags != 3u)
            nLastSounding = b;
    }
    // The tail must sound past block 465 (5 s) and end before block 4650, leaving the last 930
    // blocks, about 10 s, fully silent.
    EXPECT_GT(nLastSounding, 5 * nBlocksPerSecond) << "the tail rang for a while";
    EXPECT_LT(nLastSounding, nBlocks - 10 * nBlocksPerSecond) << "and then ended for good";
    inst.component->setActive(false);
    inst.component->terminate();
}

// While process runs, subnormal numbers are flushed to zero; the caller's floating-point mode
// is its own and comes back unchanged.
TEST_F(Vst3Plugin, ProcessFlushesSubnormalsAndGivesTheHostsModeBack)
{
    // Zero flush bits means the processor offers no flush-to-zero mode, and the test is skipped.
    const unsigned int kFlush = CFlushDenormalsScope::kFlushBits;
    if (kFlush == 0u)
        GTEST_SKIP() << "no flush-to-zero mode on this processor";
    Instance inst = create();
    activate(inst);
    // "Active" Off: the output is the input times Volume, one multiplication.
    ASSERT_EQ(setState(inst, makeStream(1, kDefaults, 0, 1, 0)), kResultOk);
    TestHost::CProcessBuffers buffers({2}, {2}, 64);
    // The host's mode, put back after each call so the gtest checks run under it.
    const unsigned int uHostMode = CFlushDenormalsScope::controlWord();
    // Runs once with the flush bits cleared and once with them set, so the flushing must come from
    // process itself.
    for (unsigned int uMode : {uHostMode & ~kFlush, uHostMode | kFlush}) {
        // FLT_MIN / 4 is subnormal, and times 0.7 it stays subnormal, so only flushing inside
        // process yields exact zeros.
        buffers.fillInputs(FLT_MIN / 4.0f);
        buffers.fillOutputs(9.0f);
        CFlushDenormalsScope::setControlWord(uMode);
        const tresult result = inst.processor->process(buffers.data());
        // Read before the restore below, so it shows the mode that process left behind.
        const unsigned int uModeAfter = CFlushDenormalsScope::controlWord();
        CFlushDenormalsScope::setControlWord(uHostMode);
        ASSERT_EQ(result, kResultOk);
        EXPECT_EQ(uModeAfter, uMode);
        EXPECT_EQ(firstNonZero(buffers.output(0, 0), 64), -1) << std::hex << uMode;
        EXPECT_EQ(firstNonZero(buffers.output(0, 1), 64), -1) << std::hex << uMode;
    }
    inst.component->setActive(false);
    inst.component->terminate();
}

TEST_F(Vst3Plugin, HostBuffersAreTakenAsTheyCome)
{
    Instance inst = create();
    activate(inst);
    // Three output channels on a stereo bus: the third is cleared, not left as it was.
    TestHost::CProcessBuffers wide({2}, {3}, 32);
    // 7.0 marks samples the plug-in has not written.
    wide.fillOutputs(7.0f);
    fillSignal(wide.input(0, 0), 32, 3);
    ASSERT_EQ(inst.processor->process(wide.data()), kResultOk);
    // The third output channel holds zeros, not the 7.0 mark.
    EXPECT_EQ(firstNonZero(wide.output(0, 2), 32), -1);

    // Null channel pointers are skipped, missing input channels read as silence.
    TestHost::CProcessBuffers holes({2}, {2}, 32);
    fillSignal(holes.input(0, 0), 32, 4);
    // Right input pointer is null and must read as silence; left output pointer is null and must
    // be skipped.
    float* inPointers[2] = {holes.input(0, 0), nullptr};
    float* outPointers[2] = {nullptr, holes.output(0, 1)};
    holes.inputBus(0).channelBuffers32 = inPointers;
    holes.outputBus(0).channelBuffers32 = outPointers;
    holes.fillOutputs(7.0f);
    ASSERT_EQ(inst.processor->process(holes.data()), kResultOk);
    EXPECT_EQ(holes.output(0, 0)[0], 7.0f); // nobody wrote through the null pointer
    // The right output is written even though the left output pointer is null.
    EXPECT_NE(holes.output(0, 1)[0], 7.0f);

    // Buses that claim fewer than no channels have none.
    TestHost::CProcessBuffers negative({2}, {2}, 32);
    // Negative channel counts are treated as no channels, so the output keeps its 7.0 mark.
    negative.inputBus(0).numChannels = -5;
    negative.outputBus(0).numChannels = -1;
    negative.fillOutputs(7.0f);
    ASSERT_EQ(inst.processor->process(negative.data()), kResultOk);
    EXPECT_EQ(negative.output(0, 0)[0], 7.0f);

    // One input channel only on a stereo bus, and an empty input bus list.
    TestHost::CProcessBuffers mono({1}, {2}, 32);
    // A one-channel input on a stereo bus and an empty input bus list must both succeed; with no
    // input bus the output is cleared to zeros.
    ASSERT_EQ(inst.processor->process(mono.data()), kResultOk);
    TestHost::CProcessBuffers noInput({}, {2}, 32);
    noInput.fillOutputs(7.0f);
    ASSERT_EQ(inst.processor->process(noInput.data()), kResultOk);
    EXPECT_EQ(firstNonZero(noInput.output(0, 0), 32), -1);
    inst.component->setActive(false);
    inst.component->terminate();
}

TEST_F(Vst3Plugin, MonoArrangementProcessesOneChannel)
{
    Instance inst = create();
    SpeakerArrangement mono = SpeakerArr::kMono;
    // Mono on both sides, set before activation.
    ASSERT_EQ(inst.processor->setBusArrangements(&mono, 1, &mono, 1), kResultTrue);
    activate(inst);
    TestHost::CProcessBuffers buffers({1}, {1}, 64);
    fillSignal(buffers.input(0, 0), 64, 5);
    ASSERT_EQ(inst.processor->process(buffers.data()), kResultOk);

    // Reference: the effect class itself, at its defaults and 44100 Hz. prepareForPlay comes after
    // the rate is set and before the first frame.
    CStDelayFil fx;
    fx.m_nSampleRate = 44100;
    fx.prepareForPlay();
    for (int n = 0; n < 64; ++n) {
        // Two-slot arrays whose second slot stays zero.
        float in[2] = {buffers.input(0, 0)[n], 0.0f};
        float out[2] = {0.0f, 0.0f};
        fx.processAudioFrame(in, out, 1, 1);
        ASSERT_EQ(buffers.output(0, 0)[n], out[0]) << n;
    }
    inst.component->setActive(false);
    inst.component->terminate();
}

// ---------------------------------------------------------------------------------------------
// State

TEST_F(Vst3Plugin, DefaultStateBytes)
{
    Instance inst = create();
    // A fresh instance saves version 1, the plain defaults, both list indexes at 0, bypass 0 and
    // joystick 0, 0: 58 bytes.
    EXPECT_EQ(state(inst), makeStream(1, kDefaults, 0, 0, 0));
    inst.component->terminate();
}

TEST_F(Vst3Plugin, StateRoundTripsByteForByte)
{
    Instance a = create();
    // Non-default values everywhere; the joystick values 0.5 and -0.25 are checked against the
    // controller mapping further down.
    std::vector<float> values = {125.5f, 33.25f, 900.0f, 2.5f, 3.0f, 0.25f, 75.0f, 0.5f};
    const std::vector<char> saved = makeStream(1, values, 1, 1, 1, true, 0.5f, -0.25f);
    ASSERT_EQ(setState(a, saved), kResultOk);
    // Byte-for-byte equality, so the plug-in writes its floats in the same native layout as
    // makeStream.
    EXPECT_EQ(state(a), saved);

    // While processing too, right after setState and after the audio thread has taken it.
    Instance b = create();
    activate(b);
    // setState while the instance is active and processing.
    ASSERT_EQ(setState(b, saved), kResultOk);
    EXPECT_EQ(state(b), saved);
    TestHost::CProcessBuffers buffers({2}, {2}, 256);
    // Forty 256-frame blocks give the audio thread time to take over the restored values.
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(b.processor->process(buffers.data()), kResultOk);
    EXPECT_EQ(state(b), saved); // the restored values hold while audio runs

    // The controller face follows the same stream.
    ASSERT_EQ(setComponentState(b, saved), kResultOk);
    // Delay 0..2000 ms: 125.5 / 2000 = 0.06275. Cutoff 100..16000: 800 / 15900.
    EXPECT_DOUBLE_EQ(b.controller->getParamNormalized(0), 125.5 / 2000.0);
    EXPECT_DOUBLE_EQ(b.controller->getParamNormalized(2), (900.0 - 100.0) / 15900.0);
    // Index 1 of a two-entry list normalizes to 1.0, as does bypass 1.
    EXPECT_DOUBLE_EQ(b.controller->getParamNormalized(8), 1.0);
    EXPECT_DOUBLE_EQ(b.controller->getParamNormalized(kBypassID), 1.0);
    // The joystick's plain range -1..1 maps to (x + 1) / 2: 0.5 → 0.75 and -0.25 → 0.375.
    EXPECT_DOUBLE_EQ(b.controller->getParamNormalized(0x8005), 0.75);
    EXPECT_DOUBLE_EQ(b.controller->getParamNormalized(0x8006), 0.375);
    b.component->setActive(false);
    a.component->terminate();
    b.component->terminate();
}

TEST_F(Vst3Plugin, GetStateDuringAGlideSavesTheTargets)
{
    Instance inst = create();
    activate(inst);
    TestHost::CParameterChanges changes;
    TestHost::CProcessBuffers buffers({2}, {2}, 64);
    buffers.data().inputParameterChanges = &changes;
    changes.addChange(0, 0, 0.5);  // Delay 1000 ms, gliding there over 100 ms
    changes.addChange(7, 0, 0.25); // Volume 0.25
    // One 64-sample block is far shorter than the 100 ms glide, so the delay is still near its
    // start.
    ASSERT_EQ(inst.processor->process(buffers.data()), kResultOk);
    std::vector<float> expected = kDefaults;
    expected[0] = 1000.0f;
    expected[7] = 0.25f;
    // The saved state holds the targets, 1000 ms and 0.25, not the values reached so far.
    EXPECT_EQ(state(inst), makeStream(1, expected, 0, 0, 0));
    inst.component->setActive(false);
    inst.component->terminate();
}

TEST_F(Vst3Plugin, BadStreamsChangeNothing)
{
    Instance inst = create();
    // Starts from a non-default state, so any partial load of a bad stream would show in the saved
    // bytes.
    const std::vector<char> before =
        makeStream(1, {100.0f, 10.0f, 5000.0f, 1.0f, 2.0f, 0.5f, 20.0f, 0.3f}, 1, 0, 1, true, 0.5f, 0.5f);
    ASSERT_EQ(setState(inst, before), kResultOk);
    ASSERT_EQ(state(inst), before);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<std::vector<char>> bad;
    const std::vector<char> good = makeStream(1, kDefaults, 0, 0, 0);
    // Cuts of 0 through 57 bytes of the 58-byte version-1 stream. The 50-byte cut has the
    // version-0 length but lacks the joystick that version 1 needs.
    for (size_t n = 0; n < good.size(); ++n)
        bad.emplace_back(good.begin(), good.begin() + static_cast<long>(n)); // every cut, 50 included
    std::vector<float> v = kDefaults;
    // NaN and -inf Resonance are refused, not clamped the way finite out-of-range values are in
    // OlderAndOddStreamsLoad.
    v[3] = nan;
    bad.push_back(makeStream(1, v, 0, 0, 0));
    v[3] = -inf;
    bad.push_back(makeStream(1, v, 0, 0, 0));
    bad.push_back(makeStream(1, kDefaults, 2, 0, 0));           // "Delay State" has two entries
    bad.push_back(makeStream(1, kDefaults, 0, 0xFFFFFFFFu, 0)); // "Active" likewise
    bad.push_back(makeStream(1, kDefaults, 0, 0, 0, true, nan, 0.0f));
    // A 50-byte version-0 stream with one byte removed: 49 bytes.
    std::vector<char> shortOld = makeStream(0, kDefaults, 0, 0, 0, false);
    shortOld.pop_back(); // a version-0 stream cut in its bypass word
    bad.push_back(shortOld);
    for (size_t i = 0; i < bad.size(); ++i) {
        // Both readers must refuse every bad stream, and the saved state must match the starting
        // point after each one.
        EXPECT_EQ(setState(inst, bad[i]), kResultFalse) << "case " << i << ", " << bad[i].size() << " bytes";
        EXPECT_EQ(setComponentState(inst, bad[i]), kResultFalse) << "case " << i;
        ASSERT_EQ(state(inst), before) << "case " << i;
    }
    EXPECT_EQ(inst.component->setState(nullptr), kResultFalse);
    EXPECT_EQ(inst.controller->setComponentState(nullptr), kResultFalse);
    EXPECT_EQ(inst.component->getState(nullptr), kResultFalse);
    inst.component->terminate();
}

TEST_F(Vst3Plugin, OlderAndOddStreamsLoad)
{
    Instance inst = create();
    // Puts the joystick at 0.25, -0.5 before loading the old stream.
    ASSERT_EQ(setState(inst, makeStream(1, kDefaults, 0, 0, 0, true, 0.25f, -0.5f)), kResultOk);
    // Version 0: 50 bytes, no joystick; the joystick stays where it was.
    std::vector<float> v = kDefaults;
    v[0] = 300.0f;
    // Delay 300, Delay State 1, bypass 1, no joystick.
    const std::vector<char> old = makeStream(0, v, 1, 0, 1, false);
    ASSERT_EQ(old.size(), 50u);
    EXPECT_EQ(setState(inst, old), kResultOk);
    EXPECT_EQ(setComponentState(inst, old), kResultOk);
    // The loaded version-0 stream is saved back as version 1, with the joystick still at 0.25,
    // -0.5.
    EXPECT_EQ(state(inst), makeStream(1, v, 1, 0, 1, true, 0.25f, -0.5f));

    // Values beyond a control's limits are clamped to them; a later version reads like 1.
    std::vector<float> wild = {-5.0f, 250.0f, 1.0f, 99.0f, 0.0f, 2.0f, 100.0f, 3.0f};
    // Version 7 loads with each value clamped: Delay -5 → 0, Feedback 250 → 100, Cutoff 1 → 100,
    // Resonance 99 → 10, Delay Ratio 0 → 1, Offset 2 → 1, Volume 3 → 1; bypass 2 → 1; joystick 4 →
    // 1 and -9 → -1.
    EXPECT_EQ(setState(inst, makeStream(7, wild, 0, 1, 2, true, 4.0f, -9.0f)), kResultOk);
    EXPECT_EQ(state(inst),
              makeStream(1, {0.0f, 100.0f, 100.0f, 10.0f, 1.0f, 1.0f, 100.0f, 1.0f}, 0, 1, 1, true, 1.0f, -1.0f));
    inst.component->terminate();
}

// ---------------------------------------------------------------------------------------------
// Presets

TEST_F(Vst3Plugin, PresetThroughProgramChangeParameter)
{
    Instance inst = create();
    TestHost::CRecordingComponentHandler handler;
    // The recording handler lets the test count the restart a preset triggers.
    ASSERT_EQ(inst.controller->setComponentHandler(&handler), kResultTrue);

    // Entry 1 ("Heavy") while inactive: it must survive the activation that follows.
    ASSERT_EQ(inst.controller->setParamNormalized(kPresetsID, 0.1), kResultTrue);
    // Exactly one restartComponent, with kParamValuesChanged as its only flag.
    EXPECT_EQ(handler.count(TestHost::CHandlerCall::kRestartComponent), 1u);
    EXPECT_EQ(handler.restartFlags(), kParamValuesChanged);
    // Heavy's plain values for controls 0..9. lo and hi hold each control's range, with both lists
    // spanning 0..1.
    const double heavy[] = {139.999985, 58.499996, 16000, 0.69, 15.44, 0, 100, 0.635, 0, 0};
    const double lo[] = {0, 0, 100, 0.5, 1, 0, 0, 0, 0, 0};
    const double hi[] = {2000, 100, 16000, 10, 20, 1, 100, 1, 1, 1};
    std::vector<float> plain(8);
    for (int i = 0; i < kNumControls; ++i) {
        // The expected normalized value is computed in float and compared within EXPECT_FLOAT_EQ's
        // few-ULP tolerance; e.g. Feedback 58.499996 / 100 ≈ 0.585.
        const float linear = (static_cast<float>(heavy[i]) - static_cast<float>(lo[i])) /
            (static_cast<float>(hi[i]) - static_cast<float>(lo[i]));
        EXPECT_FLOAT_EQ(static_cast<float>(inst.controller->getParamNormalized(static_cast<ParamID>(i))), linear) << i;
        if (i < 8)
            plain[static_cast<size_t>(i)] = static_cast<float>(lo[i]) + linear * static_cast<float>(hi[i] - lo[i]);
    }
    // The preset leaves the joystick at its 0.5 default.
    EXPECT_DOUBLE_EQ(inst.controller->getParamNormalized(0x8005), 0.5);
    EXPECT_DOUBLE_EQ(inst.controller->getParamNormalized(0x8006), 0.5);
    const std::vector<char> chosen = state(inst);

    // Activation and four blocks of processing must not replace the preset chosen while inactive.
    activate(inst);
    TestHost::CProcessBuffers buffers({2}, {2}, 256);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(inst.processor->process(buffers.data()), kResultOk);
    EXPECT_EQ(state(inst), chosen);
    for (int i = 0; i < 8; ++i) {
        float f;
        // Float i sits at byte offset 8 + 4i, after the eight-byte version.
        std::memcpy(&f, chosen.data() + 8 + 4 * i, 4);
        EXPECT_NEAR(f, plain[static_cast<size_t>(i)], std::fabs(plain[static_cast<size_t>(i)]) * 1e-6 + 1e-6) << i;
    }

    // While playing: "Crude Verb" (entry 5) glides, and getState shows where it is heading.
    ASSERT_EQ(inst.controller->setParamNormalized(kPresetsID, 0.5), kResultTrue);
    const std::vector<char> crude = state(inst);
    float delay;
    // Delay is the first float in the stream, at byte offset 8.
    std::memcpy(&delay, crude.data() + 8, 4);
    EXPECT_NEAR(delay, 1550.0f, 1e-3f);
    // After one more block the state still holds the same targets.
    ASSERT_EQ(inst.processor->process(buffers.data()), kResultOk);
    EXPECT_EQ(state(inst), crude);

    // Values that name no entry are ignored.
    handler.clear();
    // NaN and infinity name no entry: both are refused, trigger no restart and leave the state as
    // it was.
    EXPECT_EQ(inst.controller->setParamNormalized(kPresetsID, std::nan("")), kResultFalse);
    EXPECT_EQ(inst.controller->setParamNormalized(kPresetsID, std::numeric_limits<double>::infinity()), kResultFalse);
    EXPECT_EQ(handler.count(TestHost::CHandlerCall::kRestartComponent), 0u);
    EXPECT_EQ(state(inst), crude);
    inst.component->setActive(false);
    // The handler is a local, so it is detached before the instance is terminated.
    inst.controller->setComponentHandler(nullptr);
    inst.component->terminate();
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

TEST_F(Vst3Plugin, InitializeTwiceAndAfterTerminate)
{
    Instance inst = create();
    EXPECT_EQ(inst.controller->getParameterCount(), 25);
    // A second initialize is refused, and the instance keeps its 25 parameters and two units.
    EXPECT_NE(inst.component->initialize(&m_Host), kResultOk);
    EXPECT_EQ(inst.controller->getParameterCount(), 25);
    EXPECT_EQ(inst.units->getUnitCount(), 2);

    EXPECT_EQ(inst.component->terminate(), kResultOk);
    // After terminate there are no parameters and no buses; a second terminate still returns
    // kResultOk.
    EXPECT_EQ(inst.controller->getParameterCount(), 0);
    EXPECT_EQ(inst.component->getBusCount(kAudio, kOutput), 0);
    EXPECT_EQ(inst.component->terminate(), kResultOk);

    // Initializing again restores the parameter list, the units and the buses.
    EXPECT_EQ(inst.component->initialize(&m_Host), kResultOk);
    EXPECT_EQ(inst.controller->getParameterCount(), 25);
    EXPECT_EQ(inst.units->getUnitCount(), 2);
    EXPECT_EQ(inst.component->getBusCount(kAudio, kInput), 1);
    inst.component->terminate();
}

TEST_F(Vst3Plugin, SampleRateChangeMovesTheEcho)
{
    Instance inst = create();
    std::vector<float> values = kDefaults;
    // Delay 10 ms, fully wet, feedback at its default 0, set with Delay State 1.
    values[0] = 10.0f;
    values[6] = 100.0f;
    ASSERT_EQ(setState(inst, makeStream(1, values, 1, 0, 0)), kResultOk);
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        // Each pass sets a new rate after the previous pass deactivated; the state restored before
        // the first activation carries through.
        activate(inst, rate, 1024);
        TestHost::CProcessBuffers buffers({2}, {2}, 1024);
        buffers.input(0, 0)[0] = 1.0f;
        ASSERT_EQ(inst.processor->process(buffers.data()), kResultOk);
        // The first echo lands at rate × 10 ms: 441, 480 and 960 samples, all inside the
        // 1024-frame block.
        EXPECT_EQ(firstNonZero(buffers.output(0, 0), 1024), static_cast<int>(rate / 100.0)) << rate;
        // Processing stops, then the component goes inactive, so the next setupProcessing finds it
        // inactive.
        inst.processor->setProcessing(false);
        inst.component->setActive(false);
    }
    inst.component->terminate();
}
