// A VST 2.4 host's two threads at once on the built Tarnwick.so: the audio thread takes MIDI
// events, plays automation and processes blocks while the UI thread sets parameters, chooses
// programs, reads displays, saves and loads chunks and idles the editor. Built with
// -DTARNWICK_SANITIZE=thread this finds any data race between them; in every build it checks that
// what was set last is what stays, and, outside the sanitizer builds, that the audio thread never
// allocates or locks.
#include "threadcalls.h"
#include "vst2testhost.h"

#ifdef TARNWICK_X11HOST
#include "fontcaches.h"
#include "x11host.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

// The leak checker of the address sanitizer build passes over one leak that is cairo's own: its
// X11 back end loses a 32-byte record of a shared-memory upload, allocated inside cairo_paint,
// when an editor that has painted for a while closes (an X server without MIT-SHM shows none).
// Stacks are taken whole, through the libraries built without frame pointers, so that the leak
// is known by cairo_paint and no other leak passes.
extern "C" const char* __lsan_default_suppressions() { return "leak:cairo_paint\n"; }

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

using namespace vst2test;
using namespace testsupport;

namespace {

#ifdef TARNWICK_X11HOST
[[maybe_unused]] const bool kFontCachesCleaned = TestHost::registerFontCacheCleanUp();
#endif

// A host callback both threads may call: it records nothing. Armed, it holds the next block
// that asks for the time information (processReplacing does, after it has taken the block's
// parameter values and before it processes them) until the test lets it go.
VstTimeInfo gTimeInfo = {};

struct BlockHold {
    std::atomic<bool> armed{false};
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
};
BlockHold gHold;

VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    switch (opcode) {
    case hostOpVersion: return 2400;
    case hostOpGetTimeInfo:
        if (gHold.armed.exchange(false)) {
            gHold.held = true;
            while (!gHold.released)
                std::this_thread::yield();
        }
        return reinterpret_cast<VstIntPtr>(&gTimeInfo);
    default: return 0;
    }
}

void processSilence(AEffect* e, VstInt32 frames)
{
    std::vector<float> l(static_cast<size_t>(frames), 0.0f), r(static_cast<size_t>(frames), 0.0f);
    float* io[2] = {l.data(), r.data()};
    e->processReplacing(e, io, io, frames);
}

// Runs meanwhile on this thread while a block on another thread is held inside processReplacing.
void whileABlockIsHeld(AEffect* e, const std::function<void()>& meanwhile)
{
    gHold.held = false;
    gHold.released = false;
    gHold.armed = true;
    std::thread audio([e] { processSilence(e, 64); });
    while (!gHold.held)
        std::this_thread::yield();
    meanwhile();
    gHold.released = true;
    audio.join();
}

constexpr VstInt32 kControls = 10; // the effect's controls come first
constexpr VstInt32 kSwitches = 8;  // from here on: "Delay State" and "Active", two entries each
constexpr VstInt32 kPresets = 24;  // "Factory Presets", 11 entries
constexpr VstInt32 kBlock = 64;

// What a control's value means: a switch takes one of its entries.
float meaning(VstInt32 control, float value)
{
    return control >= kSwitches ? std::min(std::floor(value * 2.0f), 1.0f) : value;
}

AEffect* startEffect(const PluginFile& file) { return vst2test::startEffect(file, quietHost, kBlock); }

// A host's audio thread playing automation: every control moves each block and every eighth
// block starts with a preset, all through setParameter, then the block is processed. What the
// setParameter calls and the processing cost the thread in allocations and locks is added up.
struct AutomationPlayer {
    explicit AutomationPlayer(AEffect* effect) : e(effect), l(kBlock), r(kBlock) {}

    static float valueAt(int block, VstInt32 control)
    {
        const float v = static_cast<float>((block * 7 + control * 13) % 101) / 100.0f;
        return control >= kSwitches ? std::round(v) : v;
    }

    void playBlock()
    {
        startCountingThreadCalls();
        if (block % 8 == 0)
            e->setParameter(e, kPresets, static_cast<float>(block / 8 % 11) / 10.0f);
        for (VstInt32 c = 0; c < kControls; ++c)
            e->setParameter(e, c, valueAt(block, c));
        // The host reads its automation back, as it does while it records.
        for (VstInt32 c = 0; c < kControls; ++c)
            readBack += e->getParameter(e, c);
        const ThreadCalls set = stopCountingThreadCalls();
        setCalls += block % 8 == 0 ? kControls + 1 : kControls;
        setAllocations += set.allocations;
        setLocks += set.locks;
        processBlock();
    }

    void processBlock()
    {
        for (int n = 0; n < kBlock; ++n) {
            l[static_cast<size_t>(n)] = std::sin(0.01f * static_cast<float>(block * kBlock + n));
            r[static_cast<size_t>(n)] = -l[static_cast<size_t>(n)];
        }
        float* io[2] = {l.data(), r.data()};
        startCountingThreadCalls();
        e->processReplacing(e, io, io, kBlock);
        const ThreadCalls processed = stopCountingThreadCalls();
        processAllocations += processed.allocations;
        processLocks += processed.locks;
        ++block;
    }

    AEffect* e;
    std::vector<float> l, r;
    int block = 0;
    unsigned long setCalls = 0, setAllocations = 0, setLocks = 0;
    unsigned long processAllocations = 0, processLocks = 0;
    float readBack = 0.0f;
};

// A copy made from the instance's chunk, taken now, is the same plug-in: it holds the same values
// at once, and once both have played a block their chunks are the same bytes.
void expectItsCopyIsTheSame(const PluginFile& file, AEffect* e)
{
    const std::vector<uint8_t> chunk = chunkOf(e);
    AEffect* copy = startEffect(file);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(
        dispatch(copy, effOpSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), const_cast<uint8_t*>(chunk.data())), 1);
    for (VstInt32 c = 0; c < kControls; ++c)
        EXPECT_NEAR(meaning(c, copy->getParameter(copy, c)), meaning(c, e->getParameter(e, c)), 1e-6)
            << "control " << c;
    for (AEffect* instance : {e, copy}) {
        std::vector<float> l(kBlock, 0.0f), r(kBlock, 0.0f);
        float* io[2] = {l.data(), r.data()};
        instance->processReplacing(instance, io, io, kBlock);
    }
    EXPECT_EQ(chunkOf(copy), chunkOf(e));
    dispatch(copy, effOpClose);
}

} // namespace

TEST(Vst2Threads, UiAndAudioThreadsAtOnce)
{
    PluginFile file(TARNWICK_VST2);
    ASSERT_NE(file.entry, nullptr) << file.error;
    gTimeInfo.sampleRateHz = 44100.0;
    gTimeInfo.tempoBpm = 120.0;
    gTimeInfo.timeFlags = kVstTimeTransportPlaying | kVstTimeTempoValid;
    AEffect* e = file.entry(quietHost);
    ASSERT_NE(e, nullptr);
    dispatch(e, effOpOpen);
    dispatch(e, effOpSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(e, effOpSetBlockSize, 0, 64);
    dispatch(e, effOpSuspendResume, 0, 1);

    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};
    std::atomic<int> uiRounds{0};
    std::thread audio([&] {
        std::vector<float> l(64), r(64);
        VstMidiEvent note = {};
        note.type = kVstMidiType;
        note.byteSize = sizeof(note);
        std::vector<char> list(vstEventsSize(1), 0);
        auto* events = reinterpret_cast<VstEvents*>(list.data());
        events->numEvents = 1;
        events->events[0] = reinterpret_cast<VstEvent*>(&note);
        // However the two threads are scheduled, they overlap for a while.
        for (int block = 0; block < 3000 || uiRounds.load() < 300; ++block) {
            note.deltaFrames = block % 64;
            note.midiData[0] = static_cast<char>(block % 2 ? 0x90 : 0xB0);
            note.midiData[1] = static_cast<char>(block % 128);
            note.midiData[2] = 100;
            dispatch(e, effOpProcessEvents, 0, 0, events);
            for (int n = 0; n < 64; ++n) {
                l[static_cast<size_t>(n)] = std::sin(0.01f * static_cast<float>(block * 64 + n));
                r[static_cast<size_t>(n)] = -l[static_cast<size_t>(n)];
            }
            float* io[2] = {l.data(), r.data()};
            e->processReplacing(e, io, io, 64);
            gTimeInfo.samplePos += 64; // the host's own record, written on its audio thread
            for (float v : l)
                if (!std::isfinite(v))
                    finite = false;
        }
        done = true;
    });

    std::vector<uint8_t> saved;
    int round = 0;
    while (!done) {
        e->setParameter(e, round % 10, static_cast<float>(round % 7) / 7.0f);
        e->getParameter(e, round % 25);
        char text[kVstParamTextLen + 1];
        dispatch(e, effOpGetParamDisplay, round % 25, 0, text);
        if (round % 5 == 0)
            dispatch(e, effOpSetProgram, 0, round % 11);
        if (round % 7 == 0)
            saved = chunkOf(e);
        if (round % 11 == 0 && !saved.empty())
            dispatch(e, effOpSetChunk, 0, static_cast<VstIntPtr>(saved.size()), saved.data());
        dispatch(e, effOpEditIdle);
        uiRounds = ++round;
    }
    audio.join();
    EXPECT_TRUE(finite);
    EXPECT_GT(round, 0);

    // What the UI thread set last is what the plug-in keeps, processed or not, and a copy made
    // from its chunk is the same plug-in.
    e->setParameter(e, 0, 0.375f);
    EXPECT_EQ(e->getParameter(e, 0), 0.375f);
    expectItsCopyIsTheSame(file, e);
    dispatch(e, effOpClose);
}

TEST(Vst2Threads, AutomationOnTheAudioThreadNeitherAllocatesNorLocksWithTheEditorOpen)
{
#ifndef TARNWICK_X11HOST
    GTEST_SKIP() << "built without the editor";
#else
    TarnwickX11::CXvfb xvfb;
    if (!xvfb.start(XVFB_EXECUTABLE))
        GTEST_SKIP() << xvfb.error();
    PluginFile file(TARNWICK_VST2);
    ASSERT_NE(file.entry, nullptr) << file.error;
    AEffect* e = startEffect(file);
    ASSERT_NE(e, nullptr);
    if (!(e->flags & flagHasEditor)) {
        dispatch(e, effOpClose);
        GTEST_SKIP() << "built without the editor";
    }
    AutomationPlayer player(e);

    // Editor closed, then open and idled by the UI thread all along.
    std::thread closed([&] {
        for (int b = 0; b < 64; ++b)
            player.playBlock();
    });
    closed.join();
    const unsigned long closedCalls = player.setCalls;
    const unsigned long closedAllocations = player.setAllocations;
    const unsigned long closedLocks = player.setLocks;

    TarnwickX11::CHostWindow window;
    ASSERT_TRUE(window.open(800, 400));
    ASSERT_EQ(dispatch(e, effOpEditOpen, 0, 0, window.parent()), 1);
    std::atomic<bool> done{false};
    std::atomic<int> idles{0};
    std::thread audio([&] {
        while (player.block < 1000 || idles.load() < 200)
            player.playBlock();
        done = true;
    });
    while (!done) {
        dispatch(e, effOpEditIdle);
        ++idles;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    audio.join();

    if (threadCallsCounted()) {
        const auto perCall = [](unsigned long n, unsigned long calls) { return static_cast<double>(n) / calls; };
        EXPECT_EQ(closedAllocations, 0u) << perCall(closedAllocations, closedCalls)
                                         << " per setParameter, editor closed";
        EXPECT_EQ(closedLocks, 0u) << perCall(closedLocks, closedCalls) << " per setParameter, editor closed";
        const unsigned long openCalls = player.setCalls - closedCalls;
        const unsigned long openAllocations = player.setAllocations - closedAllocations;
        const unsigned long openLocks = player.setLocks - closedLocks;
        EXPECT_EQ(openAllocations, 0u) << perCall(openAllocations, openCalls) << " per setParameter, editor open";
        EXPECT_EQ(openLocks, 0u) << perCall(openLocks, openCalls) << " per setParameter, editor open";
        EXPECT_EQ(player.processAllocations, 0u);
        EXPECT_EQ(player.processLocks, 0u);
    }

    // The UI thread's next call hands the controller and the editor what the host set last; the
    // host reads it back, and the effect holds it too.
    dispatch(e, effOpEditIdle);
    for (VstInt32 c = 0; c < kControls; ++c)
        EXPECT_EQ(e->getParameter(e, c), AutomationPlayer::valueAt(player.block - 1, c)) << "control " << c;
    player.playBlock();
    dispatch(e, effOpEditIdle);
    expectItsCopyIsTheSame(file, e);

    dispatch(e, effOpEditClose);
    dispatch(e, effOpClose);
#endif
}

TEST(Vst2Threads, PresetsChosenOnBothThreadsAndChunksSetMeanwhileLoseNothing)
{
    PluginFile file(TARNWICK_VST2);
    ASSERT_NE(file.entry, nullptr) << file.error;
    AEffect* e = startEffect(file);
    ASSERT_NE(e, nullptr);
    AutomationPlayer player(e);
    std::atomic<bool> done{false};
    std::atomic<int> uiRounds{0};
    std::thread audio([&] {
        while (player.block < 2000 || uiRounds.load() < 300)
            player.playBlock();
        done = true;
    });
    std::vector<uint8_t> saved = chunkOf(e);
    for (int round = 0; !done; ++round) {
        dispatch(e, effOpSetProgram, 0, round % 11);
        if (round % 3 == 0)
            dispatch(e, effOpSetChunk, 0, static_cast<VstIntPtr>(saved.size()), saved.data());
        if (round % 5 == 0)
            saved = chunkOf(e);
        dispatch(e, effOpEditIdle);
        uiRounds = round + 1;
    }
    audio.join();

    // Whatever came last, the controller, the host's view and the effect agree on it.
    dispatch(e, effOpEditIdle);
    player.playBlock();
    dispatch(e, effOpEditIdle);
    expectItsCopyIsTheSame(file, e);

    // And a program chosen now is the program everywhere, as in an instance that never saw the
    // storm.
    AEffect* fresh = startEffect(file);
    ASSERT_NE(fresh, nullptr);
    dispatch(fresh, effOpSetProgram, 0, 5);
    dispatch(e, effOpSetProgram, 0, 5);
    player.processBlock();
    for (VstInt32 c = 0; c < kControls; ++c)
        EXPECT_EQ(e->getParameter(e, c), fresh->getParameter(fresh, c)) << "control " << c;
    expectItsCopyIsTheSame(file, e);
    dispatch(fresh, effOpClose);
    dispatch(e, effOpClose);
}

TEST(Vst2Threads, AValueSetOnTheAudioThreadReadsBackAtOnceWhileTheUiThreadDeliversIt)
{
    PluginFile file(TARNWICK_VST2);
    ASSERT_NE(file.entry, nullptr) << file.error;
    AEffect* e = startEffect(file);
    ASSERT_NE(e, nullptr);
    // The sanitizer builds run slower: fewer rounds find a race there all the same.
    const long rounds = threadCallsCounted() ? 2000000 : 100000;
    std::atomic<bool> done{false};
    std::atomic<int> uiRounds{0};
    long stale = 0;
    std::thread audio([&] {
        for (long i = 0; i < rounds || uiRounds.load() < 100; ++i) {
            const VstInt32 control = static_cast<VstInt32>(i % 2); // Delay and Feedback
            const float v = static_cast<float>(i % 997) / 997.0f;
            e->setParameter(e, control, v);
            if (e->getParameter(e, control) != v)
                ++stale;
            if (i % 512 == 0)
                processSilence(e, kBlock);
        }
        done = true;
    });
    for (int round = 0; !done; ++round) {
        dispatch(e, effOpEditIdle);
        if (round % 16 == 0)
            chunkOf(e);
        uiRounds = round + 1;
    }
    audio.join();
    std::printf("stale reads: %ld of %ld\n", stale, rounds);
    EXPECT_EQ(stale, 0);
    dispatch(e, effOpClose);
}

// A block holds the Delay the host set (600 ms) from the moment it takes it until its process
// returns; a chunk saved meanwhile holds it too.
TEST(Vst2Threads, AChunkSavedWhileABlockHoldsTheNewestValueKeepsIt)
{
    PluginFile file(TARNWICK_VST2);
    ASSERT_NE(file.entry, nullptr) << file.error;
    AEffect* e = startEffect(file);
    ASSERT_NE(e, nullptr);
    e->setParameter(e, 0, 0.3f);
    std::vector<uint8_t> saved;
    whileABlockIsHeld(e, [&] { saved = chunkOf(e); });

    AEffect* copy = startEffect(file);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(
        dispatch(copy, effOpSetChunk, 0, static_cast<VstIntPtr>(saved.size()), const_cast<uint8_t*>(saved.data())), 1);
    EXPECT_EQ(copy->getParameter(copy, 0), 0.3f);
    expectItsCopyIsTheSame(file, e);
    dispatch(copy, effOpClose);
    dispatch(e, effOpClose);
}

// A program or a chunk set while a block holds a value the host set before: afterwards the
// processor, the controller and the host's view hold what the program or chunk brought.
TEST(Vst2Threads, AProgramOrChunkSetWhileABlockHoldsAnOlderValueWins)
{
    PluginFile file(TARNWICK_VST2);
    ASSERT_NE(file.entry, nullptr) << file.error;
    AEffect* source = startEffect(file);
    ASSERT_NE(source, nullptr);
    dispatch(source, effOpSetProgram, 0, 7);
    source->setParameter(source, 1, 0.125f);
    const std::vector<uint8_t> chunk = chunkOf(source);

    struct Case {
        const char* name;
        std::function<void(AEffect*)> set;
    };
    const Case cases[] = {
        {"program", [](AEffect* e) { dispatch(e, effOpSetProgram, 0, 5); }},
        {"chunk",
         [&chunk](AEffect* e) {
             ASSERT_EQ(dispatch(e, effOpSetChunk, 0, static_cast<VstIntPtr>(chunk.size()),
                                const_cast<uint8_t*>(chunk.data())),
                       1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AEffect* e = startEffect(file);
        AEffect* expected = startEffect(file);
        ASSERT_TRUE(e && expected);
        c.set(expected);
        e->setParameter(e, 0, 0.3f);
        e->setParameter(e, 1, 0.9f);
        dispatch(e, effOpEditIdle); // the controller has them too
        whileABlockIsHeld(e, [&] { c.set(e); });
        for (VstInt32 p = 0; p < kControls; ++p)
            EXPECT_EQ(e->getParameter(e, p), expected->getParameter(expected, p)) << "control " << p;
        processSilence(e, kBlock);
        dispatch(e, effOpEditIdle);
        expectItsCopyIsTheSame(file, e);
        for (VstInt32 p = 0; p < kControls; ++p)
            EXPECT_EQ(e->getParameter(e, p), expected->getParameter(expected, p)) << "control " << p;
        dispatch(expected, effOpClose);
        dispatch(e, effOpClose);
    }
    dispatch(source, effOpClose);
}
