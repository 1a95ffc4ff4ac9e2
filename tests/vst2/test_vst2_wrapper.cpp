// The VST 2 wrapper in-process, around the test plug-in of testplugin.h: what it builds for each
// process call, its editor and the run loop it serves, the host calls an editor's edits become,
// and the order of teardown. The real plug-in through the built .so is test_vst2.
#include "testplugin.h"
#include "vst2testhost.h"

#include "public.sdk/source/vst/vst2wrapper/vst2wrapper.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

using namespace vst2test;
using namespace Steinberg;
using namespace Steinberg::Vst;
using Steinberg::Vst::Vst2EditorWrapper;
using Steinberg::Vst::Vst2Wrapper;

AudioEffect* createEffectInstance(HostCallback hostCallback)
{
    return Vst2Wrapper::create(TestPlugin::makeFactory(), TestPlugin::kEffectCid.toTUID(),
                               VstFourCC('F', 'a', 'k', 'e'), hostCallback);
}

namespace {

TestPlugin::World& world() { return TestPlugin::world(); }

class Vst2Wrapping : public ::testing::Test {
protected:
    void SetUp() override { world() = TestPlugin::World(); }
    void TearDown() override
    {
        if (effect)
            dispatch(effect, effOpClose);
        effect = nullptr;
    }

    AEffect* create()
    {
        effect = Steinberg::Vst::Vst2PluginMain(&RecordingHost::callback);
        if (effect)
            effect->user = &host;
        return effect;
    }

    Vst2EditorWrapper* editor() const
    {
        auto* object = static_cast<AudioEffect*>(effect->object);
        return dynamic_cast<Vst2EditorWrapper*>(object->getEditor());
    }

    void processBlock(VstInt32 frames)
    {
        std::vector<float> l(static_cast<size_t>(frames), 1.0f), r(static_cast<size_t>(frames), 1.0f);
        float* io[2] = {l.data(), r.data()};
        effect->processReplacing(effect, io, io, frames);
    }

    // True when the entries appear in the log in this order.
    static ::testing::AssertionResult inOrder(const std::vector<std::string>& entries)
    {
        size_t at = 0;
        for (const std::string& e : entries) {
            size_t found = std::string::npos;
            for (size_t i = at; i < world().log.size(); ++i)
                if (world().log[i] == e) {
                    found = i;
                    break;
                }
            if (found == std::string::npos)
                return ::testing::AssertionFailure() << "\"" << e << "\" missing or out of order";
            at = found + 1;
        }
        return ::testing::AssertionSuccess();
    }

    RecordingHost host;
    AEffect* effect = nullptr;
};

} // namespace

TEST_F(Vst2Wrapping, IdentityComesFromTheFactoryAndTheClass)
{
    ASSERT_NE(create(), nullptr);
    EXPECT_EQ(effect->uniqueID, VstFourCC('F', 'a', 'k', 'e'));
    EXPECT_EQ(effect->version, 2349); // 2.3.4.15: minor, sub and build one digit each
    EXPECT_EQ(effect->numParams, 4);
    EXPECT_EQ(effect->numPrograms, 3);
    EXPECT_EQ(readText(effect, effOpGetEffectName, 0, kVstEffectNameLen).text, TestPlugin::kName);
    EXPECT_EQ(readText(effect, effOpGetVendorString, 0, kVstVendorTextLen).text, TestPlugin::kClassVendor);
    EXPECT_EQ(effect->flags & flagIsSynth, 0);

    // The plug-in's host context answers for the VST 2 host.
    FUnknown* context = world().effect->context();
    ASSERT_NE(context, nullptr);
    void* obj = nullptr;
    ASSERT_EQ(context->queryInterface(IHostApplication::iid, &obj), kResultOk);
    auto* application = static_cast<IHostApplication*>(obj);
    String128 name{};
    ASSERT_EQ(application->getName(name), kResultOk);
    EXPECT_EQ(name[0], 'T'); // "Test Host"
    EXPECT_EQ(name[8], 't');
    EXPECT_EQ(name[9], 0);
    void* message = nullptr;
    TUID messageId;
    std::memcpy(messageId, IMessage::iid, sizeof(TUID));
    ASSERT_EQ(application->createInstance(messageId, messageId, &message), kResultTrue);
    static_cast<IMessage*>(message)->release();
    application->release();
}

TEST_F(Vst2Wrapping, FailedStartsLeaveTheModuleBalanced)
{
    host.version = 0;
    EXPECT_EQ(create(), nullptr);
    EXPECT_EQ(world().initModule, 0);

    host.version = 2400;
    world().settings.failCreate = true; // the factory lacks the effect's class
    EXPECT_EQ(create(), nullptr);
    EXPECT_EQ(world().initModule, 1);
    EXPECT_EQ(world().deinitModule, 1);
    EXPECT_TRUE(inOrder({"InitModule", "factory destroyed", "DeinitModule"}));
}

TEST_F(Vst2Wrapping, CloseTearsDownEditorPlugInAndModuleInThatOrder)
{
    ASSERT_NE(create(), nullptr);
    dispatch(effect, effOpSetBlockSize, 0, 256);
    dispatch(effect, effOpSuspendResume, 0, 1);
    EXPECT_TRUE(inOrder({"initialize", "setupProcessing 44100 256", "setActive 1", "setProcessing 1"}));
    ASSERT_EQ(dispatch(effect, effOpEditOpen, 0, 0, reinterpret_cast<void*>(0x1234)), 1);
    processBlock(64);

    world().log.clear();
    dispatch(effect, effOpClose);
    effect = nullptr;
    EXPECT_TRUE(inOrder({"view removed", "view destroyed", "setProcessing 0", "setActive 0", "terminate",
                         "effect destroyed", "factory destroyed", "DeinitModule"}));
    EXPECT_EQ(world().initModule, 1);
    EXPECT_EQ(world().deinitModule, 1);
}

TEST_F(Vst2Wrapping, EditorHostsTheViewAndServesItsRunLoopFromIdle)
{
    ASSERT_NE(create(), nullptr);
    ASSERT_NE(effect->flags & flagHasEditor, 0);
    ASSERT_EQ(world().view, nullptr); // the probe at creation is gone again

    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(effect, effOpEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 400);
    EXPECT_EQ(rect->bottom - rect->top, 300);
    EXPECT_EQ(dispatch(effect, effOpEditOpen, 0, 0, nullptr), 0);
    // The view's 10 ms timer is registered while the editor opens, between these two times.
    const auto beforeOpen = std::chrono::steady_clock::now();
    ASSERT_EQ(dispatch(effect, effOpEditOpen, 0, 0, reinterpret_cast<void*>(0x1234)), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(inOrder({"view attached 4660 X11EmbedWindowID"}));
    TestPlugin::View* view = world().view;
    ASSERT_NE(view, nullptr);
    Vst2EditorWrapper* ed = editor();
    ASSERT_NE(ed, nullptr);

    // Timers fire once they are due, once per idle.
    ed->serveRunLoop(beforeOpen);
    EXPECT_EQ(view->timer.calls, 0);
    ed->serveRunLoop(start + std::chrono::milliseconds(11));
    ed->serveRunLoop(start + std::chrono::milliseconds(12));
    EXPECT_EQ(view->timer.calls, 1);
    ed->serveRunLoop(start + std::chrono::milliseconds(30));
    EXPECT_EQ(view->timer.calls, 2);

    // The display connection is read when it has something.
    dispatch(effect, effOpEditIdle);
    EXPECT_EQ(view->reader.calls, 0);
    ASSERT_EQ(write(view->pipeFds[1], "x", 1), 1);
    dispatch(effect, effOpEditIdle);
    EXPECT_EQ(view->reader.calls, 1);

    // A handler may unregister itself while it is served. (The idle calls above serve the timer
    // too when the machine is slow enough for it to fall due in between.)
    const int timerCalls = view->timer.calls;
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    view->timer.unregisterFrom = view->runLoop;
    view->reader.unregisterFrom = view->runLoop;
    ASSERT_EQ(write(view->pipeFds[1], "x", 1), 1);
    ed->serveRunLoop(later);
    ASSERT_EQ(write(view->pipeFds[1], "x", 1), 1);
    ed->serveRunLoop(later + std::chrono::seconds(1));
    EXPECT_EQ(view->timer.calls, timerCalls + 1);
    EXPECT_EQ(view->reader.calls, 2);

    // Keys, wheel and knob mode.
    EXPECT_EQ(dispatch(effect, effOpEditKeyDown, 'a', 0x134, nullptr, 3.7f), 1);
    EXPECT_EQ(world().log.back(), "key down 97 52 3");
    EXPECT_EQ(dispatch(effect, effOpEditKeyUp, 'a', 0x34), 0);
    EXPECT_EQ(dispatch(effect, effOpSetEditKnobMode, 0, 2), 1);
    EXPECT_EQ(dispatch(effect, effOpSetEditKnobMode, 0, 7), 0);

    // The view asks for a size: through the host, then the view is told.
    host.calls.clear();
    EXPECT_EQ(view->requestSize(500, 200), kResultOk);
    const HostCall* size = host.last(hostOpSizeWindow);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->index, 500);
    EXPECT_EQ(size->value, 200);
    EXPECT_EQ(world().log.back(), "view size 500x200");
    ASSERT_EQ(dispatch(effect, effOpEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right, 500);
    host.acceptSizeWindow = false;
    EXPECT_EQ(view->requestSize(600, 600), kResultFalse);
    EXPECT_EQ(world().log.back(), "view size 500x200");

    // Closed: the view is gone, and so is what it forgot to unregister.
    view->timer.unregisterFrom = nullptr;
    view->runLoop->registerTimer(&view->timer, 1);
    view->forgetToUnregister = true;
    dispatch(effect, effOpEditClose);
    EXPECT_EQ(world().view, nullptr);
    ed->serveRunLoop(start + std::chrono::hours(1));
    dispatch(effect, effOpEditIdle);
    EXPECT_EQ(world().log.back(), "view destroyed"); // and no timer after it

    // And it opens again, in another window.
    ASSERT_EQ(dispatch(effect, effOpEditOpen, 0, 0, reinterpret_cast<void*>(0x99)), 1);
    EXPECT_EQ(world().log.back(), "view attached 153 X11EmbedWindowID");
}

TEST_F(Vst2Wrapping, WithoutAnX11ViewThereIsNoEditor)
{
    world().settings.hasView = false;
    ASSERT_NE(create(), nullptr);
    EXPECT_EQ(effect->flags & flagHasEditor, 0);
    ERect* rect = nullptr;
    EXPECT_EQ(dispatch(effect, effOpEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(dispatch(effect, effOpEditOpen, 0, 0, reinterpret_cast<void*>(0x1234)), 0);
}

TEST_F(Vst2Wrapping, EditsOfThePlugInBecomeTheHostsAutomation)
{
    ASSERT_NE(create(), nullptr);
    dispatch(effect, effOpSuspendResume, 0, 1);
    IComponentHandler* handler = world().effect->handler();
    ASSERT_NE(handler, nullptr);

    host.calls.clear();
    EXPECT_EQ(handler->beginEdit(TestPlugin::kModeId), kResultOk);
    EXPECT_EQ(handler->performEdit(TestPlugin::kModeId, 0.5), kResultOk);
    EXPECT_EQ(handler->endEdit(TestPlugin::kModeId), kResultOk);
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[0].opcode, hostOpBeginEdit);
    EXPECT_EQ(host.calls[0].index, 1);
    EXPECT_EQ(host.calls[1].opcode, hostOpAutomate);
    EXPECT_EQ(host.calls[1].index, 1);
    EXPECT_EQ(host.calls[1].opt, 0.5f);
    EXPECT_EQ(host.calls[2].opcode, hostOpEndEdit);
    EXPECT_EQ(host.calls[2].index, 1);

    // An ID the plug-in never published, or a value that is not one, reaches nobody.
    host.calls.clear();
    EXPECT_EQ(handler->performEdit(12345, 0.5), kInvalidArgument);
    EXPECT_EQ(handler->beginEdit(12345), kInvalidArgument);
    EXPECT_EQ(handler->performEdit(TestPlugin::kGainId, std::nan("")), kInvalidArgument);
    EXPECT_TRUE(host.calls.empty());

    // The edit reaches the processor with the next block.
    processBlock(32);
    ASSERT_EQ(world().processed.size(), 1u);
    ASSERT_EQ(world().processed[0].points.size(), 1u);
    EXPECT_EQ(world().processed[0].points[0].id, TestPlugin::kModeId);
    EXPECT_EQ(world().processed[0].points[0].value, 0.5);
    processBlock(32);
    EXPECT_TRUE(world().processed[1].points.empty());

    // A latency change updates the record and tells the host.
    world().settings.latency = 64;
    host.calls.clear();
    EXPECT_EQ(handler->restartComponent(kLatencyChanged), kResultOk);
    EXPECT_EQ(effect->initialDelay, 64);
    EXPECT_EQ(host.count(hostOpIOChanged), 1u);
    EXPECT_EQ(host.count(hostOpUpdateDisplay), 1u);
}

TEST_F(Vst2Wrapping, AHostBlockBecomesProcessDataInSlices)
{
    ASSERT_NE(create(), nullptr);
    dispatch(effect, effOpSetBlockSize, 0, 128);
    dispatch(effect, effOpSuspendResume, 0, 1);
    effect->setParameter(effect, 0, 0.3f); // Gain, waiting

    struct Midi {
        VstInt32 delta;
        unsigned char status, data1, data2;
    };
    const Midi midi[] = {
        {200, 0x92, 60, 127}, // note on, channel 3
        {10, 0x90, 61, 0},    // note on with velocity 0: a note off
        {50, 0xB0, 1, 127},   // modulation wheel -> Gain
        {250, 0xE0, 0, 64},   // pitch bend, centre -> Mode
        {-3, 0xA1, 62, 64},   // poly pressure before the block: at its start
        {999, 0x80, 60, 32},  // note off after the block: at its end
        {20, 0xC0, 5, 0},     // program change: no VST 3 event
    };
    std::vector<VstMidiEvent> records(sizeof(midi) / sizeof(midi[0]));
    std::vector<char> list(vstEventsSize(static_cast<VstInt32>(records.size())), 0);
    auto* events = reinterpret_cast<VstEvents*>(list.data());
    events->numEvents = static_cast<VstInt32>(records.size());
    auto** slots = reinterpret_cast<VstEvent**>(list.data() + offsetof(VstEvents, events));
    for (size_t i = 0; i < records.size(); ++i) {
        records[i] = {};
        records[i].type = kVstMidiType;
        records[i].byteSize = sizeof(VstMidiEvent);
        records[i].deltaFrames = midi[i].delta;
        records[i].midiData[0] = static_cast<char>(midi[i].status);
        records[i].midiData[1] = static_cast<char>(midi[i].data1);
        records[i].midiData[2] = static_cast<char>(midi[i].data2);
        slots[i] = reinterpret_cast<VstEvent*>(&records[i]);
    }
    ASSERT_EQ(dispatch(effect, effOpProcessEvents, 0, 0, events), 1);

    host.giveTimeInfo = true;
    host.timeInfo.samplePos = 1000.0;
    host.timeInfo.ppqPos = 2.0;
    host.timeInfo.tempoBpm = 90.0;
    host.timeInfo.timeSigNumerator = 3;
    host.timeInfo.timeSigDenominator = 8;
    host.timeInfo.smpteFrameRate = kVstSmpte2997fps;
    host.timeInfo.smpteOffset = 80;
    host.timeInfo.timeFlags = kVstTimeTransportPlaying | kVstTimePpqPosValid | kVstTimeTempoValid |
        kVstTimeTimeSigValid | kVstTimeSmpteValid | 0x1 /* changed: not passed on */;
    processBlock(300); // longer than the 128 the plug-in was set up for

    const auto& p = world().processed;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].numSamples, 128);
    EXPECT_EQ(p[1].numSamples, 128);
    EXPECT_EQ(p[2].numSamples, 44);

    // Slice 1: the waiting Gain and the wheel, in order; poly pressure and the note off.
    ASSERT_EQ(p[0].points.size(), 2u);
    EXPECT_EQ(p[0].points[0].id, TestPlugin::kGainId);
    EXPECT_EQ(p[0].points[0].offset, 0);
    EXPECT_EQ(p[0].points[0].value, static_cast<double>(0.3f));
    EXPECT_EQ(p[0].points[1].offset, 50);
    EXPECT_EQ(p[0].points[1].value, 1.0);
    ASSERT_EQ(p[0].events.size(), 2u);
    EXPECT_EQ(p[0].events[0].type, Event::kPolyPressureEvent);
    EXPECT_EQ(p[0].events[0].sampleOffset, 0);
    EXPECT_EQ(p[0].events[0].polyPressure.channel, 1);
    EXPECT_EQ(p[0].events[1].type, Event::kNoteOffEvent);
    EXPECT_EQ(p[0].events[1].sampleOffset, 10);
    EXPECT_EQ(p[0].events[1].noteOff.pitch, 61);

    // Slice 2: the note on and the bend, at offsets inside the slice.
    ASSERT_EQ(p[1].events.size(), 1u);
    EXPECT_EQ(p[1].events[0].type, Event::kNoteOnEvent);
    EXPECT_EQ(p[1].events[0].sampleOffset, 72);
    EXPECT_EQ(p[1].events[0].noteOn.channel, 2);
    EXPECT_EQ(p[1].events[0].noteOn.pitch, 60);
    EXPECT_EQ(p[1].events[0].noteOn.velocity, 1.0f);
    EXPECT_EQ(p[1].events[0].noteOn.noteId, -1);
    ASSERT_EQ(p[1].points.size(), 1u);
    EXPECT_EQ(p[1].points[0].id, TestPlugin::kModeId);
    EXPECT_EQ(p[1].points[0].offset, 122);
    EXPECT_EQ(p[1].points[0].value, 8192.0 / 16383.0);

    // Slice 3: the note off from past the end, on the last sample.
    ASSERT_EQ(p[2].events.size(), 1u);
    EXPECT_EQ(p[2].events[0].sampleOffset, 43);
    EXPECT_TRUE(p[2].points.empty());

    // The context follows the host's time information, advanced per slice.
    for (size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        ASSERT_TRUE(p[s].hasContext);
        const ProcessContext& c = p[s].context;
        EXPECT_EQ(c.state,
                  static_cast<uint32>(ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid |
                                      ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                                      ProcessContext::kSmpteValid));
        EXPECT_EQ(c.sampleRate, 44100.0);
        EXPECT_EQ(c.projectTimeSamples, 1000 + 128 * static_cast<int64>(s));
        EXPECT_DOUBLE_EQ(c.projectTimeMusic, 2.0 + 128.0 * static_cast<double>(s) / 44100.0 * 90.0 / 60.0);
        EXPECT_EQ(c.tempo, 90.0);
        EXPECT_EQ(c.timeSigNumerator, 3);
        EXPECT_EQ(c.timeSigDenominator, 8);
        EXPECT_EQ(c.frameRate.framesPerSecond, 30u);
        EXPECT_EQ(c.frameRate.flags, static_cast<uint32>(FrameRate::kPullDownRate));
        EXPECT_EQ(c.smpteOffsetSubframes, 80);
    }
    EXPECT_EQ(p[1].firstInput, 1.0f);

    // Without time information: no context. Events of the last block are not sent again.
    host.giveTimeInfo = false;
    processBlock(16);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_FALSE(p[3].hasContext);
    EXPECT_TRUE(p[3].events.empty());
    EXPECT_TRUE(p[3].points.empty());
}

TEST_F(Vst2Wrapping, AProgramIsNotUndoneByAnOlderWaitingChange)
{
    ASSERT_NE(create(), nullptr);
    dispatch(effect, effOpSuspendResume, 0, 1);
    effect->setParameter(effect, 0, 0.9f); // Gain, not yet processed
    host.calls.clear();
    dispatch(effect, effOpSetProgram, 0, 2); // the program sets Gain to 0.125
    EXPECT_EQ(dispatch(effect, effOpGetProgram), 2);
    EXPECT_GE(host.count(hostOpUpdateDisplay), 1u);
    processBlock(8);
    ASSERT_EQ(world().processed.size(), 1u);
    bool sawGain = false;
    for (const auto& point : world().processed[0].points) {
        if (point.id == TestPlugin::kGainId) {
            sawGain = true;
            EXPECT_EQ(point.value, 0.125);
        }
    }
    EXPECT_TRUE(sawGain);
    EXPECT_EQ(effect->getParameter(effect, 0), 0.125f);
}

TEST_F(Vst2Wrapping, AProgramChosenWhileABlockRunsIsNotUndoneByTheValuesThatBlockTook)
{
    ASSERT_NE(create(), nullptr);
    dispatch(effect, effOpSuspendResume, 0, 1);
    // The block takes Gain 0.9; program 2 (Gain 0.125) comes while it runs, after the controller
    // and the processor have had Gain 0.9.
    effect->setParameter(effect, 0, 0.9f);
    dispatch(effect, effOpEditIdle);
    world().duringNextProcess = [this] { dispatch(effect, effOpSetProgram, 0, 2); };
    processBlock(8);
    processBlock(8);
    ASSERT_EQ(world().processed.size(), 2u);
    ASSERT_EQ(world().processed[0].points.size(), 1u);
    EXPECT_EQ(world().processed[0].points[0].value, static_cast<double>(0.9f));
    // The next block brings the program's Gain again, so the processor ends where the
    // controller does.
    double gain = -1.0;
    for (const auto& point : world().processed[1].points)
        if (point.id == TestPlugin::kGainId)
            gain = point.value;
    EXPECT_EQ(gain, 0.125);
    EXPECT_EQ(world().effect->getParamNormalized(TestPlugin::kGainId), 0.125);
}

TEST_F(Vst2Wrapping, HostValuesReachTheControllerOnTheUiThreadInTheOrderSet)
{
    ASSERT_NE(create(), nullptr);
    dispatch(effect, effOpSuspendResume, 0, 1);
    TestPlugin::Effect* plugin = world().effect;
    // Gain (index 0) and the program (index 3), whose programs 1 and 2 set Gain to 0.5 and 0.125.
    struct Case {
        const char* name;
        std::vector<std::pair<VstInt32, float>> set;
        float lastGainSet;
        double gain;
    };
    const Case cases[] = {
        {"Gain, then program 2", {{0, 0.9f}, {3, 1.0f}}, 0.9f, 0.125},
        {"program 1, then Gain", {{3, 0.5f}, {0, 0.7f}}, 0.7f, static_cast<double>(0.7f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double before = plugin->getParamNormalized(TestPlugin::kGainId);
        for (const auto& s : c.set)
            effect->setParameter(effect, s.first, s.second);
        // Only stored so far: the host reads back what it set, the controller has heard nothing.
        EXPECT_EQ(plugin->getParamNormalized(TestPlugin::kGainId), before);
        EXPECT_EQ(effect->getParameter(effect, 0), c.lastGainSet);

        // The UI thread's next request delivers them in the order the host set them; the
        // processor ends where the controller does.
        dispatch(effect, effOpEditIdle);
        EXPECT_NEAR(plugin->getParamNormalized(TestPlugin::kGainId), c.gain, 1e-12);
        EXPECT_NEAR(effect->getParameter(effect, 0), c.gain, 1e-7);
        world().processed.clear();
        processBlock(8);
        ASSERT_EQ(world().processed.size(), 1u);
        double processedGain = -1.0;
        for (const auto& point : world().processed[0].points)
            if (point.id == TestPlugin::kGainId)
                processedGain = point.value;
        EXPECT_NEAR(processedGain, c.gain, 1e-12);
    }
}

TEST_F(Vst2Wrapping, ARefusedBlockIsSilence)
{
    ASSERT_NE(create(), nullptr);
    dispatch(effect, effOpSuspendResume, 0, 1);
    world().settings.refuseProcess = true;
    std::vector<float> inL(32, 0.5f), inR(32, 0.5f), outL(32, 9.0f), outR(32, 9.0f);
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    effect->processReplacing(effect, ins, outs, 32);
    EXPECT_EQ(outL, std::vector<float>(32, 0.0f));
    EXPECT_EQ(outR, std::vector<float>(32, 0.0f));
}
