// The processor's pieces in-process: value curves and parameter classes, enumeration lists, the
// event and automation adapters, MIDI and transport delivery to the effect, and the GUI update
// loop. An effect that records what reaches it stands in where the effect's own answers cannot
// show the binding's work.
#include "LogParameter.h"
#include "ParameterCurves.h"
#include "PeakParameter.h"
#include "VSTProcessor.h"
#include "VoltOctaveParameter.h"
#include "vst3testhost.h"

#include "StDelayFil.h"
#include "directeffect.h"

#include "pluginterfaces/base/ustring.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/common/utfconversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Vava2VOR3;

namespace {

// One call the binding made into the effect: its name, up to three integer arguments, and how many
// frames had been processed when it came. Equality compares all five fields, so whole vectors of
// calls can be checked with a single EXPECT_EQ.
struct Call {
    std::string what;
    int a;
    int b;
    int c;
    int frame; // frames processed before the call
    bool operator==(const Call& o) const
    {
        return what == o.what && a == o.a && b == o.b && c == o.c && frame == o.frame;
    }
};

// Lets gtest print a Call as name(a,b,c)@frame when an expectation on calls fails.
std::ostream& operator<<(std::ostream& os, const Call& c)
{
    return os << c.what << "(" << c.a << "," << c.b << "," << c.c << ")@" << c.frame;
}

// The real effect, with every call from the binding written down.
class CRecordingEffect : public CStDelayFil {
public:
    // Stores the channel pair as nIn * 10 + nOut, so stereo in and out reads 22. It also stores
    // the effect's transport position before the base class runs, so each entry is the copy the
    // frame starts with. Bumping frames here stamps every later call with the number of frames
    // already done.
    bool processAudioFrame(float* in, float* out, unsigned int nIn, unsigned int nOut) override
    {
        channels.push_back(nIn * 10 + nOut);
        framePositions.push_back(m_HostTransportInfo.uSamplePosition);
        ++frames;
        return CStDelayFil::processAudioFrame(in, out, nIn, nOut);
    }
    // Records the note and answers true without calling the base class. With bNoteOnSetsDelayState
    // set, the effect changes control 8 from inside a block, which lets
    // ControlsTheEffectSetsItselfReachGetState check whether getState sees a change the effect
    // made itself.
    bool midiNoteOn(unsigned int ch, unsigned int note, unsigned int vel) override
    {
        calls.push_back({"on", int(ch), int(note), int(vel), frames});
        if (bNoteOnSetsDelayState)
            setParameterValue(8, 1.0f); // "Delay State": "Delay"
        return true;
    }
    // Both kinds of note-off arrive here, and the all flag decides whether the call is recorded as
    // "alloff" or "off".
    bool midiNoteOff(unsigned int ch, unsigned int note, unsigned int vel, bool all) override
    {
        calls.push_back({all ? "alloff" : "off", int(ch), int(note), int(vel), frames});
        return true;
    }
    bool midiModWheel(unsigned int ch, unsigned int value) override
    {
        calls.push_back({"wheel", int(ch), int(value), 0, frames});
        return true;
    }
    // The normalized bend is scaled by 1000 and rounded so it fits an integer field. For example,
    // -0.5 becomes -500 and 1.0 becomes 1000.
    bool midiPitchBend(unsigned int ch, int bend, float normalized) override
    {
        calls.push_back({"bend", int(ch), bend, int(std::lround(normalized * 1000.0f)), frames});
        return true;
    }
    // The name carries the MIDI status byte in decimal: 176 is control change, 208 is channel
    // pressure and 160 is polyphonic pressure. This keeps different message kinds apart in a
    // single vector.
    bool midiMessage(unsigned char ch, unsigned char status, unsigned char d1, unsigned char d2) override
    {
        calls.push_back({"msg" + std::to_string(status), ch, d1, d2, frames});
        return true;
    }
    // Only IDs 50 to 52 are recorded, which are the ones the tests reach through parameters 0x8000
    // to 0x8002. Every ID is still passed to the base class, so the effect's own handling stays in
    // place.
    bool userInterfaceChange(int id) override
    {
        if (id >= 50 && id <= 52)
            calls.push_back({"button", id, 0, 0, frames});
        return CStDelayFil::userInterfaceChange(id);
    }
    // Every transport message is counted, even one without host info, but position and time are
    // stored only when pHostInfo is set. The test without a process context uses this split to
    // show that messages keep coming while carrying nothing.
    void processTessivaMessage(unsigned int message, PROCESS_INFO& info) override
    {
        if (message == PROCESS_MESSAGE_HOST_TRANSPORT)
            ++transportMessages;
        if (message == PROCESS_MESSAGE_HOST_TRANSPORT && info.pHostInfo) {
            positions.push_back(info.pHostInfo->uSamplePosition);
            times.push_back(info.pHostInfo->dTimeInSeconds);
        }
        CStDelayFil::processTessivaMessage(message, info);
    }
    // Records each check with its value truncated to an integer and the loading flag as 0 or 1.
    // For ID 2 only, it adds two follow-ups and returns true: control 3 at 5.25, and ID 99, which
    // no control has. Every other ID returns false with the list left untouched.
    bool checkUpdateGUI(int id, float value, CLinkedList<GUI_PARAMETER>& list, bool loading) override
    {
        checks.push_back({"check", id, int(value), loading ? 1 : 0, 0});
        if (id == 2) { // "Cutoff" (ID 2) pulls control ID 3 along, and names an unknown 99
            GUI_PARAMETER entry{};
            entry.uControlId = 3;
            entry.fActualValue = 5.25f;
            list.append(entry);
            entry.uControlId = 99;
            list.append(entry);
            return true;
        }
        return false;
    }
    // Counts the clears and empties the list. FollowUpsReachControllerAndHost expects exactly one
    // clear after one check that produced follow-ups.
    void clearUpdateGUIParameters(CLinkedList<GUI_PARAMETER>& list) override
    {
        ++clears;
        list.deleteAll();
    }
    // Records the side chain's leading sample as an integer, along with its channel count. The
    // side-chain test fills bus 1, channel 1 with 100 + i in frame mode and expects 100, 101 and
    // so on. The block test fills channel 0 with the frame index and expects each slice's first
    // index.
    bool processAuxInputBus(audioProcessData* pSide) override
    {
        // Frame mode: the frame's samples; block mode: the first sample of channel 0.
        const float f = pSide->pFrameInputBuffer ? pSide->pFrameInputBuffer[1] : pSide->ppBufferInputs[0][0];
        calls.push_back({"side", int(f), int(pSide->uNumInputChannels), 0, frames});
        return true;
    }
    // Records each GUI_PARAMETER_CHANGED notice by index and value, then forwards the call to the
    // base class so the effect's own handling still runs.
    void* showGUI(void* info) override
    {
        auto* view = static_cast<VSTGUI_VIEW_INFO*>(info);
        if (view && view->uMessage == GUI_PARAMETER_CHANGED)
            guiMessages.push_back({view->uParameterIndex, view->dParameterValue});
        return CStDelayFil::showGUI(info);
    }

    // Reset by the tests before each block or case, because they compare frame numbers relative to
    // their own start.
    int frames = 0;
    int clears = 0;
    std::vector<Call> calls;
    std::vector<Call> checks;
    std::vector<unsigned int> channels;
    std::vector<uint64_t> positions;
    std::vector<double> times;
    std::vector<uint64_t> framePositions; // the effect's transport copy as each frame starts
    int transportMessages = 0;
    bool bNoteOnSetsDelayState = false;
    std::vector<std::pair<unsigned int, double>> guiMessages;
};

// Each test gets a real Processor initialized against the test host, whose effect and event
// adapter are then replaced by the probe. The Processor is not activated here; tests call activate
// themselves when they need processing.
class ProcessorWithProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        proc = IPtr<Processor>(new Processor(), false);
        ASSERT_EQ(proc->initialize(&host), kResultOk);
        // The probe takes the real effect's place, with an event adapter aimed at it.
        delete proc->m_pVEXOPlugIn;
        probe = new CRecordingEffect();
        proc->m_pVEXOPlugIn = probe;
        delete proc->m_pMidiEventList;
        proc->m_pMidiEventList = new CVSTMidiEventList(probe);
    }
    // Deactivation comes before terminate. Assigning nullptr drops the only reference, because the
    // IPtr was built with false and did not add one of its own.
    void TearDown() override
    {
        proc->setActive(false);
        proc->terminate();
        proc = nullptr;
    }
    // setupProcessing has to come before setActive. The setup announces blocks of up to 256 frames
    // at the given rate, and tests that depend on the tail or on time pass their own rate.
    void activate(double rate = 44100.0)
    {
        ProcessSetup setup{kRealtime, kSample32, 256, rate};
        ASSERT_EQ(proc->setupProcessing(setup), kResultOk);
        ASSERT_EQ(proc->setActive(true), kResultOk);
    }

    TestHost::CHostContext host;
    IPtr<Processor> proc;
    CRecordingEffect* probe = nullptr;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Curves and parameter classes

TEST(Curves, LogParameter)
{
    // A plain range of 0 to 100 that is not mapped linearly: 50 sits at only 0.063 normalized, and
    // the plain minimum 0 maps to 0.003981 rather than 0. toPlain is not clamped, so 0.001 gives
    // -25, below the range. fromString gives the same value as toNormalized, and on text that does
    // not parse it returns false and leaves the value alone.
    LogParameter p(STR16("L"), 1, STR16("u"), 0.0, 100.0, 0.0, 0, 1, 0);
    EXPECT_NEAR(p.getInfo().defaultNormalizedValue, 0.003981, 1e-6); // the minimum is not 0
    const std::pair<double, double> plain[] = {{0.0, 0.0}, {0.5, 87.457085}, {1.0, 100.0}, {0.001, -25.0}};
    for (const auto& c : plain)
        EXPECT_NEAR(p.toPlain(c.first), c.second, 1e-4) << c.first;
    const std::pair<double, double> norm[] = {{0.0, 0.003981}, {50.0, 0.063096}, {100.0, 1.0}};
    for (const auto& c : norm)
        EXPECT_NEAR(p.toNormalized(c.first), c.second, 1e-6) << c.first;
    ParamValue v = 0.42;
    EXPECT_TRUE(p.fromString(STR16("50"), v));
    EXPECT_NEAR(v, 0.063096, 1e-6);
    v = 0.42;
    EXPECT_FALSE(p.fromString(STR16("abc"), v));
    EXPECT_EQ(v, 0.42);
}

TEST(Curves, VoltOctaveParameter)
{
    // 20 to 20480 Hz spans ten octaves, so the midpoint 0.5 lands five octaves up: 20 * 2^5 = 640.
    // The expected values are close rather than exact: 640.01 instead of 640, 20480.31 at the top,
    // and a tiny negative value for the minimum. No unit text is given.
    VoltOctaveParameter p(STR16("V"), 1, nullptr, 20.0, 20480.0, 20.0, 0, 1, 0);
    EXPECT_NEAR(p.toPlain(0.0), 20.0, 1e-3);
    EXPECT_NEAR(p.toPlain(0.5), 640.01, 0.01);
    EXPECT_NEAR(p.toPlain(1.0), 20480.31, 0.02);
    EXPECT_NEAR(p.toNormalized(640.0), 0.4999998, 1e-6);
    EXPECT_NEAR(p.toNormalized(20.0), -2.4e-07, 1e-7);
    ParamValue v = 0.0;
    EXPECT_FALSE(p.fromString(STR16("x"), v));
}

TEST(Curves, FastLogAndPowerAndTheProcessorsCopies)
{
    // fastpow2 is exact at 0 and 1, but fastlog2(2) is not exactly 1 and fastlog2(1) is slightly
    // below 0. Inputs below -126 give the same result as -126, which is the smallest normal float,
    // 1.1755e-38. A NaN input gives NaN back.
    EXPECT_FLOAT_EQ(fastlog2(2.0f), 0.999997615814209f);
    EXPECT_FLOAT_EQ(fastlog2(1.0f), -2.384185791015625e-06f);
    EXPECT_EQ(fastpow2(0.0f), 1.0f);
    EXPECT_EQ(fastpow2(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(fastpow2(0.5f), 1.4142227172851562f);
    EXPECT_FLOAT_EQ(fastpow2(-1.0f), 0.5000114440917969f);
    EXPECT_EQ(fastpow2(-500.0f), fastpow2(-126.0f));
    EXPECT_FLOAT_EQ(fastpow2(-126.0f), 1.1755177525066417e-38f);
    EXPECT_TRUE(std::isnan(fastpow2(std::nanf(""))));

    // These two curves are static and pin 0 to 0, while at 0.5 they give 0.740363 and 0.240253.
    EXPECT_NEAR(Processor::calcLogPluginValue(0.5f), 0.740363f, 1e-6f);
    EXPECT_NEAR(Processor::calcLogParameter(0.5f), 0.240253f, 1e-6f);
    EXPECT_EQ(Processor::calcLogPluginValue(0.0f), 0.0f);
    EXPECT_EQ(Processor::calcLogParameter(0.0f), 0.0f);
}

TEST(Curves, PeakParameterText)
{
    // A read-only meter whose current value starts at 1.0 while its reported default is 0.5. The
    // text is 20 * log10(value) with three decimals: 0.5 gives -6.021 and 0.00011 gives -79.172.
    // At 0.0001, which is -80 dB, and below it, including 0 and NaN, the text is minus followed by
    // the infinity sign.
    PeakParameter p(ParameterInfo::kIsReadOnly, 4, STR16("Meter"));
    EXPECT_EQ(p.getNormalized(), 1.0);
    EXPECT_EQ(p.getInfo().defaultNormalizedValue, 0.5);
    const std::pair<double, const char*> cases[] = {{1.0, "0.000"},       {0.5, "-6.021"},
                                                    {0.00011, "-79.172"}, {0.0001, u8"-\u221E"},
                                                    {0.0, u8"-\u221E"},   {std::nan(""), u8"-\u221E"}};
    for (const auto& c : cases) {
        String128 text{};
        p.toString(c.first, text);
        EXPECT_EQ(utf16ToUtf8(text), c.second) << c.first;
    }
    String128 text{};
    p.toString(0.0, text);
    // In UTF-16 the infinity sign is the single unit U+221E, directly after the minus.
    EXPECT_EQ(text[1], 0x221E);
    ParamValue v = 0.3;
    // Meter text cannot be parsed back: fromString fails and leaves v untouched.
    EXPECT_FALSE(p.fromString(STR16("0"), v));
    EXPECT_EQ(v, 0.3);
}

// getEnumString splits on commas and returns a new[]-allocated copy of one item, which the caller
// frees with delete[]. An index past the end, or a negative one, gives null. Empty items and
// leading spaces are kept, and an empty list has one empty item. An uppercase SWITCH_ prefix is
// removed only before exactly ON or OFF.
TEST(EnumLists, ItemsAsTheyStand)
{
    struct Case {
        const char* list;
        int index;
        const char* expected; // null: no such item
    };
    const Case cases[] = {
        {"On,Off", 0, "On"},
        {"On,Off", 1, "Off"},
        {"On,Off", 2, nullptr},
        {"On,Off", -1, nullptr},
        {"SWITCH_OFF,SWITCH_ON", 0, "OFF"},
        {"SWITCH_OFF,SWITCH_ON", 1, "ON"},
        {"switch_off,x", 0, "switch_off"},
        {"a,,c", 1, ""},
        {"a,,c", 2, "c"},
        {"", 0, ""},
        {"", 1, nullptr},
        {"a, b", 1, " b"},
        {",a,", 2, ""},
        {"SWITCH_ONX", 0, "SWITCH_ONX"},
    };
    for (const Case& c : cases) {
        char* item = Processor::getEnumString(c.list, c.index);
        if (!c.expected) {
            EXPECT_EQ(item, nullptr) << c.list << " " << c.index;
        } else {
            ASSERT_NE(item, nullptr) << c.list << " " << c.index;
            EXPECT_STREQ(item, c.expected) << c.list << " " << c.index;
        }
        delete[] item;
    }
    // With a limit of 8, all nine bytes come out as "ON" followed by zeros, so byte 8 is written
    // too. The destination therefore needs room for limit + 1 bytes.
    char d[9];
    std::memset(d, 'x', sizeof(d));
    Processor::vst_strncpy(d, "ON", 8);
    EXPECT_EQ(std::memcmp(d, "ON\0\0\0\0\0\0\0", 9), 0);
}

// ---------------------------------------------------------------------------------------------
// Adapters

TEST(Adapters, MidiEventListDeliversByOffset)
{
    // The adapter hands the effect every event at a given sample offset and returns whether there
    // were any. Offset 0 delivers both of its events in list order, while offset 3 has none.
    // Velocities are scaled to 0 to 127 and truncated: 0.5 gives 63 and 0.25 gives 31. Polyphonic
    // pressure arrives as a raw message with status 160.
    CRecordingEffect fx;
    CVSTMidiEventList list(&fx);
    EXPECT_EQ(list.getEventCount(), 0); // no list yet
    TestHost::CEventList events;
    events.addNoteOn(0, 1, 60, 1.0f);
    events.addNoteOff(0, 1, 61, 0.5f);
    events.addPolyPressure(7, 2, 62, 0.25f);
    list.setEventList(&events);
    EXPECT_EQ(list.getEventCount(), 3);
    EXPECT_TRUE(list.fireMidiEvent(0));
    EXPECT_FALSE(list.fireMidiEvent(3));
    EXPECT_TRUE(list.fireMidiEvent(7));
    const std::vector<Call> expected = {{"on", 1, 60, 127, 0}, {"off", 1, 61, 63, 0}, {"msg160", 2, 62, 31, 0}};
    EXPECT_EQ(fx.calls, expected);
    list.setEventList(nullptr);
    EXPECT_EQ(list.getEventCount(), 0);
}

// Each case ramps or holds a value over a 64-sample block and records the offsets where
// getNextValue reports something new. With granularity 1 every offset from 1 to 63 reports; with
// granularity 8 only multiples of 8 plus the final point report. A queue with a single point at
// offset 0 reports nothing at all.
TEST(Adapters, AutomationQueueInterpolates)
{
    struct Case {
        int granularity;
        std::vector<std::pair<int32, double>> points;
        std::vector<int> updates; // offsets that report a new value
    };
    std::vector<int> every;
    for (int k = 1; k <= 63; ++k)
        every.push_back(k);
    const Case cases[] = {
        {1, {{0, 0.0}, {63, 1.0}}, every},
        {8, {{0, 0.0}, {63, 1.0}}, {8, 16, 24, 32, 40, 48, 56, 63}},
        {1, {{0, 0.7}}, {}},
    };
    for (const Case& c : cases) {
        int granularity = c.granularity;
        CVSTParamUpdateQueue queue;
        // The granularity is handed over by address rather than by value.
        queue.initialize(0.0, 0.0, 1.0, &granularity);
        TestHost::CParamValueQueue host(3);
        for (const auto& p : c.points)
            host.appendRaw(p.first, p.second);
        queue.setParamValueQueue(&host, 64);
        EXPECT_EQ(queue.getParameterIndex(), 3u);
        std::vector<int> updates;
        for (int k = 0; k < 64; ++k) {
            double v = -1.0;
            if (queue.getNextValue(v)) {
                updates.push_back(k);
                // A ramp from 0 at offset 0 to 1 at offset 63 gives k / 63 at offset k. For
                // example, offset 8 gives 0.127.
                const double expected = c.points.size() > 1 ? k / 63.0 : 0.7;
                EXPECT_NEAR(v, expected, 1e-12) << k;
            }
        }
        EXPECT_EQ(updates, c.updates) << "granularity " << c.granularity;
    }

    // Two points on one sample do not turn into an infinite slope.
    int granularity = 1;
    // The points at offsets 0 and 0 share one sample, and the ramp toward offset 20 starts after
    // them. Each value read from offset 0 to 31 has to stay finite.
    CVSTParamUpdateQueue queue;
    queue.initialize(0.0, 0.0, 1.0, &granularity);
    TestHost::CParamValueQueue host(1);
    host.appendRaw(0, 0.0);
    host.appendRaw(0, 1.0);
    host.appendRaw(20, 0.5);
    queue.setParamValueQueue(&host, 32);
    for (int k = 0; k < 32; ++k) {
        double w = 0.0;
        queue.getNextValue(w);
        ASSERT_TRUE(std::isfinite(w)) << k;
    }

    // Evaluating one offset twice reports the value once.
    double v = 0.0;
    CVSTParamUpdateQueue again;
    TestHost::CParamValueQueue ramp(1);
    ramp.appendRaw(0, 0.0);
    ramp.appendRaw(31, 1.0);
    again.initialize(0.0, 0.0, 1.0, &granularity);
    again.setParamValueQueue(&ramp, 32);
    ASSERT_FALSE(again.getNextValue(v)); // offset 0: the start value, unchanged
    // getValueAtOffset can look ahead: on the 0 to 1 ramp over 31 samples, offset 10 gives 10 /
    // 31, about 0.3226.
    ASSERT_TRUE(again.getValueAtOffset(10, 0.0, v));
    EXPECT_NEAR(v, 10.0 / 31.0, 1e-12);
    EXPECT_FALSE(again.getNextValue(v)); // offset 10 again: nothing new
}

// ---------------------------------------------------------------------------------------------
// What one block delivers to the effect

TEST_F(ProcessorWithProbe, MidiEventsArriveBeforeTheirFrame)
{
    // Events at offset 5 arrive after five frames and before the sixth, and both in their list
    // order. Delivery stops at the first event past the block's 16 frames, so the event at offset
    // 12 that follows it is lost. The host's list therefore has to be sorted by offset.
    activate();
    TestHost::CProcessBuffers buffers({2}, {2}, 16);
    TestHost::CEventList events;
    events.addNoteOn(5, 0, 60, 0.5f);
    events.addNoteOn(5, 0, 64, 1.0f);
    events.addNoteOff(9, 3, 60, 0.0f);
    events.addNoteOn(40, 0, 70, 1.0f); // beyond the block: never delivered,
    events.addNoteOn(12, 0, 71, 1.0f); // and neither is anything after it
    buffers.data().inputEvents = &events;
    ASSERT_EQ(proc->process(buffers.data()), kResultOk);
    const std::vector<Call> expected = {{"on", 0, 60, 63, 5}, {"on", 0, 64, 127, 5}, {"off", 3, 60, 0, 9}};
    EXPECT_EQ(probe->calls, expected);
    EXPECT_EQ(probe->frames, 16);
    for (unsigned int c : probe->channels)
        ASSERT_EQ(c, 22u);
}

TEST_F(ProcessorWithProbe, SilentAndBypassedBlocksDeliverNoEvents)
{
    // With parameter 0x808 at 1.0 and silent input, the block reaches the effect neither as frames
    // nor as the note-on at offset 1.
    activate();
    TestHost::CProcessBuffers buffers({2}, {2}, 16);
    TestHost::CParameterChanges changes;
    TestHost::CEventList events;
    events.addNoteOn(1, 0, 60, 1.0f);
    buffers.data().inputEvents = &events;
    buffers.data().inputParameterChanges = &changes;
    changes.addChange(0x808, 0, 1.0);
    ASSERT_EQ(proc->process(buffers.data()), kResultOk);
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(probe->frames, 0);
}

// The tail the host is told and the run of silent input after which the effect is no longer
// called are one length: the effect hears silent blocks until that many silent samples passed.
TEST_F(ProcessorWithProbe, TailReportedIsTheTailProcessed)
{
    // Each case reactivates with its own tail. At 10 ms and 48 kHz the tail is 480 samples, so the
    // first block leaves 224 still to go and a second block is heard: 512 frames. 5.33 ms gives
    // 255.84, truncated to 255, which is one block. Zero, negative and NaN times give no tail and
    // nothing heard. 1e9 ms stops one sample short of kInfiniteTail. Option word 2 uses the time,
    // while 1 gives an infinite tail.
    const float fNaN = std::nanf("");
    struct Case {
        unsigned int uInfiniteWord;
        float fTail_ms;
        double dRate;
        uint32 uTailSamples;
        int nFramesHeard; // of four silent blocks of 256
    } cases[] = {
        {1, 500.0f, 48000.0, kInfiniteTail, 1024},
        {2, 500.0f, 48000.0, 24000, 1024},
        {0, 10.0f, 48000.0, 480, 512},
        {0, 5.33f, 48000.0, 255, 256},
        {0, 0.0f, 44100.0, 0, 0},
        {0, -5.0f, 44100.0, 0, 0},
        {0, fNaN, 44100.0, 0, 0},
        {0, 1e9f, 48000.0, kInfiniteTail - 1, 1024},
    };
    TestHost::CProcessBuffers buffers({2}, {2}, 256);
    for (const Case& c : cases) {
        // Options are changed only while the processor is inactive, and then reactivated so the
        // case's rate applies.
        proc->setActive(false);
        probe->m_uOptionWords[OPTION_WORD_INFINITE_TAIL] = c.uInfiniteWord;
        probe->m_fOptionValues[OPTION_VALUE_TAIL_TIME_MS] = c.fTail_ms;
        activate(c.dRate);
        EXPECT_EQ(proc->getTailSamples(), c.uTailSamples) << c.fTail_ms << " ms";
        probe->frames = 0;
        for (int b = 0; b < 4; ++b) {
            buffers.fillInputs(0.0f);
            // Setting bits 0 and 1 marks both input channels as silent.
            buffers.inputBus(0).silenceFlags = 3;
            ASSERT_EQ(proc->process(buffers.data()), kResultOk);
        }
        EXPECT_EQ(probe->frames, c.nFramesHeard) << c.fTail_ms << " ms";
    }
}

TEST_F(ProcessorWithProbe, SpecialParametersReachTheEffect)
{
    // Parameters from 0x800 up become MIDI for the effect. 0x800 is pitch bend, from -8192 at 0
    // through 0 at 0.5 to 8191 at 1, with 0.25 giving -4095. 0x801 is the mod wheel. 0x802 to
    // 0x805 are controllers 7, 10, 11 and 64, truncated (0.999 gives 126), with controller 64
    // switching on only above 0.5. 0x806 is channel pressure and 0x807 is all notes off. 0x8000 to
    // 0x8002 press buttons 50 to 52 whatever their value.
    activate();
    TestHost::CProcessBuffers buffers({2}, {2}, 4);
    TestHost::CParameterChanges changes;
    buffers.data().inputParameterChanges = &changes;
    struct Case {
        ParamID id;
        double value;
        Call expected;
    };
    const Case cases[] = {
        {0x800, 0.0, {"bend", 0, -8192, -1000, 0}}, {0x800, 0.5, {"bend", 0, 0, 0, 0}},
        {0x800, 1.0, {"bend", 0, 8191, 1000, 0}},   {0x800, 0.25, {"bend", 0, -4095, -500, 0}},
        {0x801, 1.0, {"wheel", 0, 127, 0, 0}},      {0x802, 1.0, {"msg176", 0, 7, 127, 0}},
        {0x802, 0.5, {"msg176", 0, 7, 63, 0}},      {0x803, 0.999, {"msg176", 0, 10, 126, 0}},
        {0x804, 0.0, {"msg176", 0, 11, 0, 0}},      {0x805, 0.5, {"msg176", 0, 64, 0, 0}},
        {0x805, 0.51, {"msg176", 0, 64, 127, 0}},   {0x806, 1.0, {"msg208", 0, 127, 0, 0}},
        {0x807, 0.0, {"alloff", 0, 0, 0, 0}},       {0x8000, 0.0, {"button", 50, 0, 0, 0}},
        {0x8001, 1.0, {"button", 51, 0, 0, 0}},     {0x8002, 0.3, {"button", 52, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        changes.clear();
        changes.addChange(c.id, 0, 0.9); // only the last point of a queue counts
        changes.addChange(c.id, 2, c.value);
        probe->calls.clear();
        probe->frames = 0;
        ASSERT_EQ(proc->process(buffers.data()), kResultOk);
        // Each queue gives exactly one call, even though it holds two points.
        ASSERT_EQ(probe->calls.size(), 1u) << c.id << " " << c.value;
        EXPECT_EQ(probe->calls[0], c.expected) << c.id << " " << c.value;
    }

    // Joystick and a preset change in a block: the joystick moves, the preset does nothing.
    changes.clear();
    // Joystick values are mapped as 2v - 1, so X at 1.0 stays 1.0 and Y at 0.25 becomes -0.5. The
    // processor's copy and the effect's copy agree. ID 0x70727374 at 0.5 in a block produces no
    // call and leaves control 0 at 0.
    changes.addChange(0x8005, 0, 1.0);
    changes.addChange(0x8006, 0, 0.25);
    changes.addChange(0x70727374, 0, 0.5);
    probe->calls.clear();
    ASSERT_EQ(proc->process(buffers.data()), kResultOk);
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(proc->m_dJoystickX, 1.0);
    EXPECT_EQ(proc->m_dJoystickY, -0.5);
    float x = 0.0f;
    float y = 0.0f;
    probe->getVectorJSValues(x, y);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, -0.5f);
    EXPECT_EQ(probe->getParameterValue(0), 0.0f);

    // A queue without points, an unknown ID and a value that is not a number are passed over;
    // the queues after them still count.
    TestHost::CParameterChanges mixed;
    int32 index = 0;
    // A queue added without any points.
    mixed.addParameterData(0x801, index);
    mixed.addChange(0x4444, 0, 1.0);
    mixed.addChange(0x802, 0, std::nan(""));
    mixed.addChange(0x803, 0, 1.0);
    buffers.data().inputParameterChanges = &mixed;
    probe->calls.clear();
    probe->frames = 0;
    ASSERT_EQ(proc->process(buffers.data()), kResultOk);
    ASSERT_EQ(probe->calls.size(), 1u);
    // Only 0x803 reaches the effect, and 1.0 gives the full 127.
    EXPECT_EQ(probe->calls[0], (Call{"msg176", 0, 10, 127, 0}));
}

TEST_F(ProcessorWithProbe, TransportFollowsTheFrames)
{
    // An 8-frame block starting at project sample 1000 produces nine transport messages, at 1000
    // through 1008: one before the first frame and one after each. The effect's final time is 1008
    // / 48000 seconds.
    activate(48000.0);
    TestHost::CProcessBuffers buffers({2}, {2}, 8);
    buffers.useContext(true);
    buffers.context().projectTimeSamples = 1000;
    ASSERT_EQ(proc->process(buffers.data()), kResultOk);
    ASSERT_EQ(probe->positions.size(), 9u);
    for (size_t n = 0; n < 9; ++n)
        EXPECT_EQ(probe->positions[n], 1000u + n);
    EXPECT_DOUBLE_EQ(probe->m_HostTransportInfo.dTimeInSeconds, 1008.0 / 48000.0);
    EXPECT_EQ(probe->m_HostTransportInfo.dBPM, 120.0);
    EXPECT_EQ(probe->m_HostTransportInfo.uTimeSigDenominator, 4u);
}

TEST_F(ProcessorWithProbe, TransportAdvancesFrameByFrameAcrossEventsAndPast32Bits)
{
    // Each case starts at project time -3 and checks every message and frame start, along with the
    // frame each note-on lands on. Blocks of 300 and 20000 frames are longer than the announced
    // 256. The 20000-frame case puts events on both sides of 8192 and 16384.
    activate(48000.0); // blocks of up to 256 frames announced
    const double period = 1.0 / 48000.0;
    // Counting up from here passes 2^32 after three frames. The expected positions keep climbing
    // in 64 bits instead of wrapping to 0, and the times are taken from those positions.
    const uint64_t first = 0xFFFFFFFDull; // the low 32 bits of project time -3
    struct Case {
        int32 frames;
        bool rightInputMissing; // a longer block than announced, one channel short
        std::vector<int32> eventOffsets;
    };
    const Case cases[] = {{16, false, {5, 9}}, {300, true, {5, 9}}, {20000, true, {5, 8191, 8192, 16385, 19999}}};
    for (const Case& c : cases) {
        probe->positions.clear();
        probe->times.clear();
        probe->framePositions.clear();
        probe->calls.clear();
        probe->frames = 0;
        TestHost::CProcessBuffers buffers({2}, {2}, c.frames);
        TestHost::CEventList events;
        for (int32 offset : c.eventOffsets)
            events.addNoteOn(offset, 0, 60, 1.0f);
        buffers.data().inputEvents = &events;
        if (c.rightInputMissing)
            buffers.inputBus(0).channelBuffers32[1] = nullptr;
        buffers.useContext(true);
        buffers.context().projectTimeSamples = -3;
        ASSERT_EQ(proc->process(buffers.data()), kResultOk);

        // One message before the first frame, one after each: position and its time.
        const size_t n = static_cast<size_t>(c.frames);
        ASSERT_EQ(probe->positions.size(), n + 1) << c.frames;
        ASSERT_EQ(probe->times.size(), n + 1);
        ASSERT_EQ(probe->framePositions.size(), n);
        for (size_t k = 0; k <= n; ++k) {
            ASSERT_EQ(probe->positions[k], first + k) << c.frames << " " << k;
            // Time is the position times the sample period, compared exactly, so it must be
            // computed from the position as it stands.
            ASSERT_EQ(probe->times[k], static_cast<double>(first + k) * period) << c.frames << " " << k;
        }
        for (size_t k = 0; k < n; ++k)
            ASSERT_EQ(probe->framePositions[k], first + k) << c.frames << " " << k;
        std::vector<int32> eventFrames;
        for (const Call& call : probe->calls)
            eventFrames.push_back(call.frame);
        EXPECT_EQ(eventFrames, c.eventOffsets) << c.frames;
    }

    // Without a context the message still follows every frame, with nothing in it.
    TestHost::CProcessBuffers buffers({2}, {2}, 16);
    probe->positions.clear();
    probe->transportMessages = 0;
    ASSERT_EQ(proc->process(buffers.data()), kResultOk);
    EXPECT_EQ(probe->transportMessages, 16);
    EXPECT_TRUE(probe->positions.empty());
    EXPECT_EQ(probe->m_HostTransportInfo.uSamplePosition, first + 20000);
}

// An effect that takes whole blocks and pulls its events and its automation itself: it copies
// its input, fires the events of each offset, and asks for control 0's value at each offset.
class CBlockEffect : public CRecordingEffect {
public:
    // Setting this flag makes the processor call processVSTAudioBuffer with whole slices instead
    // of one call per frame.
    CBlockEffect() { m_bWantBlockProcessing = true; }
    bool processVSTAudioBuffer(float** ins, float** outs, unsigned int uChannels, int nFrames) override
    {
        lengths.push_back(nFrames);
        for (int i = 0; i < nFrames; ++i) {
            frames = seen + i;
            pEvents->fireMidiEvent(static_cast<unsigned int>(i));
            double v = 0.0;
            // Control 0 must exist. Its queue is null unless sample-accurate automation has set
            // one up.
            IParamUpdateQueue* pQueue = getUICtrlByListIndex(0)->pParamUpdateQueue;
            if (pQueue && pQueue->getValueAtOffset(i, 0.0, v))
                automation.push_back({seen + i, v});
            for (unsigned int c = 0; c < uChannels; ++c)
                outs[c][i] = ins[c][i];
        }
        seen += nFrames;
        return true;
    }

    IMidiEventList* pEvents = nullptr;
    int seen = 0;
    std::vector<int> lengths;
    std::vector<std::pair<int, double>> automation;
};

// An effect that takes whole blocks, with sample-accurate automation on control 0 and an active
// stereo side chain, receives a 20000-frame block. The block is far longer than the 256 frames
// announced.
TEST(BlockProcessing, LongBlocksReachTheEffectInSlicesAsOne)
{
    TestHost::CHostContext host;
    IPtr<Processor> proc(new Processor(), false);
    ASSERT_EQ(proc->initialize(&host), kResultOk);
    delete proc->m_pVEXOPlugIn;
    auto* fx = new CBlockEffect();
    proc->m_pVEXOPlugIn = fx;
    delete proc->m_pMidiEventList;
    proc->m_pMidiEventList = new CVSTMidiEventList(fx);
    fx->pEvents = proc->m_pMidiEventList;
    // Sample-accurate automation of control 0.
    proc->m_bEnableSampleAccurateAutomation = true;
    // The trailing () value-initializes the array, so every control except 0 has a null queue.
    proc->m_pParamUpdateQueueArray = new CVSTParamUpdateQueue*[fx->getControlCount()]();
    proc->m_pParamUpdateQueueArray[0] = new CVSTParamUpdateQueue();
    // The queue is given the processor's own granularity by address.
    proc->m_pParamUpdateQueueArray[0]->initialize(0.0, 0.0, 1.0, &proc->m_nSampleAccuracyGranularity);
    // And a side chain.
    proc->m_bWantSidechain = true;
    proc->addAudioInput(STR16("AuxInput"), SpeakerArr::kStereo, kAux, BusInfo::kDefaultActive);
    // The side chain is input bus 1, and it has to be active to reach the effect.
    ASSERT_EQ(proc->activateBus(kAudio, kInput, 1, true), kResultTrue);
    ProcessSetup setup{kRealtime, kSample32, 256, 44100.0};
    ASSERT_EQ(proc->setupProcessing(setup), kResultOk);
    ASSERT_EQ(proc->setActive(true), kResultOk);

    // Far longer than announced, with the right input missing: the effect sees every frame
    // once, silence on the right, and events and automation at their places in the block.
    const int32 n = 20000;
    TestHost::CProcessBuffers buffers({2, 2}, {2}, n);
    TestHost::fillNoise(buffers.input(0, 0), n, 7u);
    for (int32 i = 0; i < n; ++i)
        buffers.input(1, 0)[i] = static_cast<float>(i);
    buffers.inputBus(0).channelBuffers32[1] = nullptr;
    // Filling the outputs with 9 first means any sample the effect never wrote would show up as 9.
    buffers.fillOutputs(9.0f);
    TestHost::CEventList events;
    // The offsets include the first and last frames, the two sides of 8192, a duplicate at 8192,
    // and 16384. Both the slice edges and repeated offsets have to be delivered.
    const int32 offsets[] = {0, 8191, 8192, 8192, 16384, n - 1};
    for (int32 k : offsets)
        events.addNoteOn(k, 0, 60, 1.0f);
    buffers.data().inputEvents = &events;
    TestHost::CParameterChanges changes;
    changes.addChange(0, 0, 0.0);
    changes.addChange(0, n - 1, 1.0);
    buffers.data().inputParameterChanges = &changes;
    ASSERT_EQ(proc->process(buffers.data()), kResultOk);

    EXPECT_EQ(fx->seen, n);
    // Slices never exceed 8192 frames. Together with side-chain starts of 0, 8192 and 16384, that
    // makes 20000 into 8192 + 8192 + 3616.
    for (int l : fx->lengths)
        EXPECT_LE(l, 8192);
    for (int32 i = 0; i < n; ++i) {
        ASSERT_EQ(buffers.output(0, 0)[i], buffers.input(0, 0)[i]) << i;
        // The missing right input reaches the effect as silence, and the copied output shows it.
        ASSERT_EQ(buffers.output(0, 1)[i], 0.0f) << i;
    }
    std::vector<int> eventFrames;
    std::vector<int> sideStarts; // the side chain's first sample in each slice
    for (const Call& c : fx->calls) {
        if (c.what == "side")
            sideStarts.push_back(c.a);
        else
            eventFrames.push_back(c.frame);
    }
    EXPECT_EQ(eventFrames, std::vector<int>(std::begin(offsets), std::end(offsets)));
    EXPECT_EQ(sideStarts, (std::vector<int>{0, 8192, 16384}));

    // The same automation read by a queue over the whole block at once.
    CVSTParamUpdateQueue whole;
    int granularity = proc->m_nSampleAccuracyGranularity;
    whole.initialize(0.0, 0.0, 1.0, &granularity);
    whole.setParamValueQueue(changes.find(0), n);
    std::vector<std::pair<int, double>> expected;
    for (int i = 0; i < n; ++i) {
        double v = 0.0;
        if (whole.getNextValue(v))
            expected.push_back({i, v});
    }
    // Without this, an empty automation list on both sides would pass vacuously.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(fx->automation, expected);

    proc->setActive(false);
    proc->terminate();
}

// In frame mode, each frame's side-chain call comes before that frame's events. At frame 2 the
// side-chain sample 102 is handed over before the note-on. The channel count reported is the bus's
// 2.
TEST_F(ProcessorWithProbe, SideChainReachesTheEffectBeforeEachFramesEvents)
{
    // The effect's side chain: the second input bus, as initialize adds it for an effect
    // that asks for one.
    proc->m_bWantSidechain = true;
    proc->addAudioInput(STR16("AuxInput"), SpeakerArr::kStereo, kAux, BusInfo::kDefaultActive);
    ASSERT_EQ(proc->activateBus(kAudio, kInput, 1, true), kResultTrue);
    activate();
    TestHost::CProcessBuffers buffers({2, 2}, {2}, 6);
    for (int i = 0; i < 6; ++i)
        buffers.input(1, 1)[i] = static_cast<float>(100 + i);
    TestHost::CEventList events;
    events.addNoteOn(2, 0, 60, 1.0f);
    buffers.data().inputEvents = &events;
    ASSERT_EQ(proc->process(buffers.data()), kResultOk);
    const std::vector<Call> expected = {{"side", 100, 2, 0, 0}, {"side", 101, 2, 0, 1}, {"side", 102, 2, 0, 2},
                                        {"on", 0, 60, 127, 2},  {"side", 103, 2, 0, 3}, {"side", 104, 2, 0, 4},
                                        {"side", 105, 2, 0, 5}};
    EXPECT_EQ(probe->calls, expected);

    // A bus switched off, or without buffers, is no side chain.
    buffers.data().inputEvents = nullptr;
    // Neither a deactivated bus nor an active bus with null channel buffers produces side-chain
    // calls.
    ASSERT_EQ(proc->activateBus(kAudio, kInput, 1, false), kResultTrue);
    probe->calls.clear();
    ASSERT_EQ(proc->process(buffers.data()), kResultOk);
    EXPECT_TRUE(probe->calls.empty());
    ASSERT_EQ(proc->activateBus(kAudio, kInput, 1, true), kResultTrue);
    buffers.inputBus(1).channelBuffers32 = nullptr;
    ASSERT_EQ(proc->process(buffers.data()), kResultOk);
    EXPECT_TRUE(probe->calls.empty());
}

TEST_F(ProcessorWithProbe, ControlsTheEffectSetsItselfReachGetState)
{
    activate(48000.0);
    TestHost::CProcessBuffers buffers({2}, {2}, 256);
    // Reads the 32-bit Delay State at byte 40 of the saved state. If the state is not 58 bytes, it
    // returns 0xFFFFFFFF, which matches neither expectation.
    auto delayState = [this] {
        IPtr<MemoryStream> stream(new MemoryStream(), false);
        EXPECT_EQ(proc->getState(stream), kResultOk);
        uint32 value = 0xFFFFFFFFu;
        if (stream->getSize() == 58) // version, eight floats, then "Delay State"
            std::memcpy(&value, stream->getData() + 40, 4);
        return value;
    };
    ASSERT_EQ(proc->process(buffers.data()), kResultOk);
    ASSERT_EQ(delayState(), 0u);

    // A note on which the effect sets a control: the block's report shows it.
    probe->bNoteOnSetsDelayState = true;
    TestHost::CEventList events;
    events.addNoteOn(3, 0, 60, 1.0f);
    buffers.data().inputEvents = &events;
    ASSERT_EQ(proc->process(buffers.data()), kResultOk);
    // Control 8 was set by the effect inside the block, and it already appears in the state after
    // that one block.
    EXPECT_EQ(delayState(), 1u);

    // A control the effect sets of its own accord, with nothing arriving: shown within a
    // second of audio.
    buffers.data().inputEvents = nullptr;
    // Set directly on the effect, with no event behind it. 48000 / 256 + 1 is 188 blocks, or 48128
    // samples, just over one second at 48 kHz.
    probe->setParameterValue(8, 0.0f);
    for (int i = 0; i < 48000 / 256 + 1; ++i)
        ASSERT_EQ(proc->process(buffers.data()), kResultOk);
    EXPECT_EQ(delayState(), 0u);
}

// ---------------------------------------------------------------------------------------------
// GUI update loop

TEST_F(ProcessorWithProbe, FollowUpsReachControllerAndHost)
{
    TestHost::CRecordingComponentHandler handler;
    proc->setComponentHandler(&handler);
    // A check of control 2 produces follow-ups. Control 3 at the plain value 5.25 is normalized
    // with (5.25 - 0.5) / 9.5, which gives 0.5. That value goes to the handler as one performEdit
    // and is also taken as the processor's own value for ID 3.
    proc->checkSendUpdateGUI(2, 1000.0f, false);
    // One follow-up (control ID 3, list index 3); the unknown ID 99 is skipped.
    ASSERT_EQ(handler.count(TestHost::CHandlerCall::kPerformEdit), 1u);
    const double expected = (5.25 - 0.5) / 9.5;
    EXPECT_NEAR(handler.calls()[0].value, expected, 1e-6);
    EXPECT_EQ(handler.calls()[0].id, 3);
    EXPECT_NEAR(proc->getParamNormalized(3), expected, 1e-6);
    EXPECT_EQ(probe->clears, 1);

    // A bulk check asks about every control in list order, as a preset load.
    probe->checks.clear();
    // A bulk check asks about each of the ten controls once, in list order, with the loading flag
    // set. List index and control ID differ from index 8 on: ID 41 is at index 8, and an ID no
    // control has gives -1.
    proc->doBulkCheckUpdateGUI();
    ASSERT_EQ(probe->checks.size(), 10u);
    const int ids[] = {0, 1, 2, 3, 4, 5, 6, 7, 41, 42};
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(probe->checks[i].a, ids[i]);
        EXPECT_EQ(probe->checks[i].c, 1);
    }
    EXPECT_EQ(proc->getGUI_UICtrlIndexByControlID(41), 8);
    EXPECT_EQ(proc->getGUI_UICtrlIndexByControlID(43), -1);

    probe->guiMessages.clear();
    // The ID reaches the effect unchanged as the index 32773, which is 0x8005 in decimal, together
    // with the value 0.5.
    proc->setPureCustomGUIParamNormalized(0x8005, 0.5);
    ASSERT_EQ(probe->guiMessages.size(), 1u);
    EXPECT_EQ(probe->guiMessages[0].first, 32773u);
    EXPECT_EQ(probe->guiMessages[0].second, 0.5);
    // The handler is a local object, so it is detached before it goes out of scope.
    proc->setComponentHandler(nullptr);
}

TEST_F(ProcessorWithProbe, JoystickPresetIsTurnedIntoTheDiamondFrame)
{
    TestHost::CRecordingComponentHandler handler;
    proc->setComponentHandler(&handler);
    // The preset slots hold the joystick positions: slot 1 is X = 1, Y = 0, and slot 2 is X = 0, Y
    // = 1.
    probe->m_JoystickXCtrl.dPresetData[1] = 1.0; // slot 1: (1, 0)
    probe->m_JoystickXCtrl.dPresetData[2] = 0.0; // slot 2: (0, 1)
    probe->m_JoystickYCtrl.dPresetData[2] = 1.0;
    // Slot 1's point (1, 0) arrives rotated into the diamond frame, at about (0.5, 0.5). In
    // normalized terms that is 0.75 on each axis under 2v - 1.
    ASSERT_EQ(proc->setParamNormalized(0x70727374, 0.1), kResultTrue);
    EXPECT_NEAR(proc->getParamNormalized(0x8005), 0.75003776, 1e-8);
    EXPECT_NEAR(proc->getParamNormalized(0x8006), 0.75003776, 1e-8);
    float x = 0.0f;
    float y = 0.0f;
    probe->getVectorJSValues(x, y);
    EXPECT_NEAR(x, 0.50007552f, 1e-7f);
    EXPECT_NEAR(y, 0.50007552f, 1e-7f);
    // Slot 2's point (0, 1) lands at about (-0.5, 0.5), which is 0.25 and 0.75 normalized.
    ASSERT_EQ(proc->setParamNormalized(0x70727374, 0.2), kResultTrue);
    EXPECT_NEAR(proc->getParamNormalized(0x8005), 0.24996224, 1e-8);
    EXPECT_NEAR(proc->getParamNormalized(0x8006), 0.75003776, 1e-8);
    // Every change of a parameter is told to an effect that draws its own editor.
    probe->guiMessages.clear();
    // A plain parameter change is sent on to the effect as one GUI notice with the same index.
    proc->setParamNormalized(6, 0.25);
    ASSERT_EQ(probe->guiMessages.size(), 1u);
    EXPECT_EQ(probe->guiMessages[0].first, 6u);
    // This count covers every call since the handler was attached, across both preset selections
    // and the edit of parameter 6.
    EXPECT_EQ(handler.count(TestHost::CHandlerCall::kRestartComponent), 2u);
    proc->setComponentHandler(nullptr);
}
