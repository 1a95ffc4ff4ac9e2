// A VST 2.4 host's two threads at once on the built Tarnwick.so: the audio thread takes MIDI
// events and processes blocks while the UI thread sets parameters, chooses programs, reads
// displays and saves and loads chunks. Built with -DTARNWICK_SANITIZE=thread this finds any data
// race between them; in every build it checks that what the UI thread set last is what stays.
#include "vst2testhost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

using namespace vst2test;

namespace {

// A host callback both threads may call: it records nothing.
VstTimeInfo gTimeInfo = {};

VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    switch (opcode) {
    case hostOpVersion:
        return 2400;
    case hostOpGetTimeInfo:
        return reinterpret_cast<VstIntPtr>(&gTimeInfo);
    default:
        return 0;
    }
}

std::vector<uint8_t> chunkOf(AEffect* e)
{
    void* data = nullptr;
    const VstIntPtr size = dispatch(e, effOpGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr)
        return {};
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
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

    std::atomic<bool> done {false};
    std::atomic<bool> finite {true};
    std::atomic<int> uiRounds {0};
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
    const std::vector<uint8_t> last = chunkOf(e);
    AEffect* other = file.entry(quietHost);
    ASSERT_NE(other, nullptr);
    dispatch(other, effOpOpen);
    ASSERT_EQ(dispatch(other, effOpSetChunk, 0, static_cast<VstIntPtr>(last.size()), const_cast<uint8_t*>(last.data())), 1);
    EXPECT_EQ(other->getParameter(other, 0), 0.375f);
    EXPECT_EQ(chunkOf(other), last);
    dispatch(other, effOpClose);
    dispatch(e, effOpClose);
}
