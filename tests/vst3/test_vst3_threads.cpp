// The host's two threads at once: the UI thread loads states and presets, creates the editor's
// view and asks for the state while the audio thread processes. Built with -DTARNWICK_SANITIZE=thread this finds any data
// race between them; in every build it checks that the hand-over loses nothing.
#include "VSTProcessor.h"
#include "vst3testhost.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Vava2VOR3;

namespace {

std::vector<char> makeState(int k)
{
    // Version 1: eight floats, two indexes, bypass, joystick; values within every limit.
    std::vector<char> bytes;
    auto put = [&bytes](const void* p, size_t n) {
        bytes.insert(bytes.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n);
    };
    const uint64 version = 1;
    put(&version, 8);
    const float values[8] = {static_cast<float>(10 * (k % 200)),
                             static_cast<float>(k % 90),
                             100.0f + 37.0f * (k % 400),
                             0.5f + 0.25f * (k % 30),
                             1.0f + (k % 19),
                             0.01f * (k % 100),
                             static_cast<float>(k % 101),
                             0.01f * (k % 100)};
    for (float f : values)
        put(&f, 4);
    const uint32 dstate = static_cast<uint32>(k % 2);
    const uint32 active = static_cast<uint32>((k / 2) % 2);
    put(&dstate, 4);
    put(&active, 4);
    const int16 bypass = static_cast<int16>((k / 4) % 2);
    put(&bypass, 2);
    const float x = -1.0f + 0.01f * (k % 200);
    const float y = 1.0f - 0.01f * (k % 200);
    put(&x, 4);
    put(&y, 4);
    return bytes;
}

IPtr<MemoryStream> streamOf(const std::vector<char>& bytes)
{
    IPtr<MemoryStream> stream(new MemoryStream(), false);
    int32 written = 0;
    stream->write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

std::vector<char> stateOf(Processor& proc)
{
    IPtr<MemoryStream> stream(new MemoryStream(), false);
    EXPECT_EQ(proc.getState(stream), kResultOk);
    return std::vector<char>(stream->getData(), stream->getData() + stream->getSize());
}

// A host that restores a state and opens the editor at once: the new editor copies the
// controls' descriptions while the audio thread applies the state. A build without the editor
// gives no view.
void createAndReleaseEditor(Processor& proc)
{
    if (IPlugView* pView = proc.createView(ViewType::kEditor))
        pView->release();
}

} // namespace

TEST(Threads, UiLoadsStatesAndPresetsWhileAudioRuns)
{
    TestHost::CHostContext host;
    IPtr<Processor> proc(new Processor(), false);
    ASSERT_EQ(proc->initialize(&host), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, 64, 44100.0};
    ASSERT_EQ(proc->setupProcessing(setup), kResultOk);
    ASSERT_EQ(proc->setActive(true), kResultOk);

    std::atomic<bool> stop{false};
    std::atomic<bool> automate{false};
    std::atomic<long> blocks{0};
    std::atomic<long> nonFinite{0};
    std::thread audio([&] {
        TestHost::CProcessBuffers buffers({2}, {2}, 64);
        TestHost::CParameterChanges changes;
        buffers.data().inputParameterChanges = &changes;
        long n = 0;
        while (!stop.load()) {
            changes.clear();
            if (automate.load()) {
                changes.addChange(static_cast<ParamID>(n % 10), 0, (n % 7) / 6.0);
                if (n % 5 == 0)
                    changes.addChange(0x808, 0, (n / 5) % 2);
                if (n % 3 == 0)
                    changes.addChange(0x8005, 0, (n % 11) / 10.0);
            }
            for (int i = 0; i < 64; ++i) {
                buffers.input(0, 0)[i] = std::sin(0.05f * static_cast<float>(n * 64 + i));
                buffers.input(0, 1)[i] = buffers.input(0, 0)[i];
            }
            proc->process(buffers.data());
            for (int i = 0; i < 64; ++i)
                if (!std::isfinite(buffers.output(0, 0)[i]) || !std::isfinite(buffers.output(0, 1)[i]))
                    nonFinite.fetch_add(1);
            ++n;
            blocks.store(n);
        }
    });

    // Phase one: nothing else moves the values, so what the UI set is what getState gives,
    // whether or not the audio thread has taken it yet.
    // Each phase lasts at least a few hundred blocks, however the two threads are scheduled.
    for (int k = 0; k < 600 || blocks.load() < 400; ++k) {
        const std::vector<char> s = makeState(k);
        ASSERT_EQ(proc->setState(streamOf(s)), kResultOk);
        createAndReleaseEditor(*proc);
        ASSERT_EQ(stateOf(*proc), s) << k;
        ASSERT_EQ(proc->setComponentState(streamOf(s)), kResultOk);
        if (k % 3 == 0) {
            ASSERT_EQ(proc->setParamNormalized(0x70727374, (k % 11) / 10.0), kResultTrue);
            const std::vector<char> afterPreset = stateOf(*proc);
            ASSERT_EQ(stateOf(*proc), afterPreset);
        }
        if (k % 50 == 0)
            std::this_thread::yield();
    }

    // Phase two: automation too; everything must stay sound.
    automate.store(true);
    const long phaseTwo = blocks.load();
    for (int k = 0; k < 600 || blocks.load() < phaseTwo + 400; ++k) {
        proc->setState(streamOf(makeState(k * 7)));
        createAndReleaseEditor(*proc);
        proc->setParamNormalized(0x70727374, (k % 11) / 10.0);
        const std::vector<char> s = stateOf(*proc);
        ASSERT_EQ(s.size(), 58u);
        ASSERT_EQ(proc->setState(streamOf(s)), kResultOk); // what getState gives always loads
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(nonFinite.load(), 0);

    ASSERT_EQ(proc->setActive(false), kResultOk);
    const std::vector<char> last = makeState(3);
    ASSERT_EQ(proc->setState(streamOf(last)), kResultOk);
    EXPECT_EQ(stateOf(*proc), last);
    proc->terminate();
}
