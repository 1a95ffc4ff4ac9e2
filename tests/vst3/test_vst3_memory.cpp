// The effect and the processor when memory runs out while they are set up. Each allocation that
// prepareForPlay, setupProcessing, setActive(true) or initialize makes is made to fail in turn
// (threadcalls.h): the answer must tell the caller, and the instance must play exactly as a
// fresh one once memory is back. Allocations can be made to fail outside the sanitizer builds
// only; there the tests skip.
#include "VSTProcessor.h"
#include "vst3testhost.h"

#include "StDelayFil.h"
#include "directeffect.h"
#include "threadcalls.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Vava2VOR3;
using namespace testsupport;

namespace {

constexpr int32 kBlock = 512;
constexpr long kMostAllocations = 100000; // a walk that gets this far never ends

ProcessSetup setupAt(double rate) { return {kRealtime, kSample32, kBlock, rate}; }

// Both engines of the effect have their delay lines.
bool hasDelayLines(const CPlugIn* fx)
{
    const auto* pEffect = dynamic_cast<const CStDelayFil*>(fx);
    return pEffect && pEffect->m_LeftEngine.m_pDelayLine && pEffect->m_RightEngine.m_pDelayLine;
}

// What call answers while the calling thread's allocation number n from now fails; reached
// tells whether the call came that far.
template <typename Call> auto withAllocationFailing(long n, bool& reached, Call call)
{
    failThreadAllocation(n);
    const auto result = call();
    reached = threadAllocationFailed();
    failThreadAllocation(-1);
    return result;
}

// attempt(n, reached) for n = 0, 1, ..., each making the call under test with its allocation n
// failing (withAllocationFailing); the walk ends with the first attempt that does not reach its
// n, when every allocation of the call has failed once.
template <typename Attempt> void failEachAllocationInTurn(Attempt attempt)
{
    bool reached = true;
    for (long n = 0; reached && n < kMostAllocations; ++n)
        attempt(n, reached);
    EXPECT_FALSE(reached) << "the walk did not end";
}

// A few blocks of stereo noise through the processor, the Delay control moved in the first one:
// the same samples from every instance that is set up, active and working.
std::vector<float> render(Processor& proc)
{
    TestHost::CProcessBuffers buffers({2}, {2}, kBlock);
    std::vector<float> out;
    for (unsigned int b = 0; b < 4; ++b) {
        TestHost::fillNoise(buffers.input(0, 0), kBlock, 11u + b);
        TestHost::fillNoise(buffers.input(0, 1), kBlock, 97u + b);
        TestHost::CParameterChanges changes;
        if (b == 0)
            changes.addChange(0, 0, 0.5); // "Delay"
        buffers.data().inputParameterChanges = &changes;
        EXPECT_EQ(proc.process(buffers.data()), kResultOk);
        buffers.data().inputParameterChanges = nullptr;
        for (int32 c = 0; c < 2; ++c)
            out.insert(out.end(), buffers.output(0, c), buffers.output(0, c) + kBlock);
    }
    return out;
}

class OutOfMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!threadCallsCounted())
            GTEST_SKIP() << "allocations cannot be made to fail in a sanitizer build";
        IPtr<Processor> proc = initialised();
        ASSERT_TRUE(proc);
        nParameters = proc->getParameterCount();
        reference = playFromSetup(*proc);
        proc->terminate();
    }

    IPtr<Processor> initialised()
    {
        IPtr<Processor> proc(new Processor(), false);
        if (proc->initialize(&host) != kResultOk)
            return nullptr;
        return proc;
    }

    // Set up and activated with memory to spare, what an instance plays; it ends inactive.
    std::vector<float> playFromSetup(Processor& proc)
    {
        ProcessSetup setup = setupAt(48000.0);
        EXPECT_EQ(proc.setupProcessing(setup), kResultOk);
        EXPECT_EQ(proc.setActive(true), kResultOk);
        std::vector<float> out = render(proc);
        proc.setActive(false);
        return out;
    }

    TestHost::CHostContext host;
    int32 nParameters = 0;
    std::vector<float> reference;
};

} // namespace

TEST_F(OutOfMemory, EffectPrepareForPlayAnswersWhetherItsDelayLinesWereMade)
{
    std::vector<float> inL(kBlock), inR(kBlock);
    TestHost::fillNoise(inL.data(), kBlock, 5u);
    TestHost::fillNoise(inR.data(), kBlock, 6u);
    // The effect at 48000 Hz with a delay of 10 ms, what it plays once prepared.
    auto play = [&](CStDelayFil& fx) {
        std::vector<float> out;
        for (int i = 0; i < kBlock; ++i) {
            float in[2] = {inL[static_cast<std::size_t>(i)], inR[static_cast<std::size_t>(i)]};
            float frame[2] = {0.0f, 0.0f};
            fx.processAudioFrame(in, frame, 2, 2);
            out.insert(out.end(), frame, frame + 2);
        }
        return out;
    };
    auto made = [] {
        auto fx = std::make_unique<CStDelayFil>();
        fx->m_nSampleRate = 48000;
        fx->setNormalizedParameter(0u, 0.5f, true); // "Delay"
        return fx;
    };
    auto fresh = made();
    ASSERT_TRUE(fresh->prepareForPlay());
    const std::vector<float> want = play(*fresh);

    int nRefused = 0;
    failEachAllocationInTurn([&](long n, bool& reached) {
        auto fx = made();
        const bool bPrepared = withAllocationFailing(n, reached, [&] { return fx->prepareForPlay(); });
        EXPECT_EQ(bPrepared, hasDelayLines(fx.get())) << n;
        nRefused += bPrepared ? 0 : 1;

        // Not prepared, the effect passes its input through.
        if (!bPrepared) {
            std::vector<float> in;
            for (int i = 0; i < kBlock; ++i)
                in.insert(in.end(), {inL[static_cast<std::size_t>(i)], inR[static_cast<std::size_t>(i)]});
            EXPECT_EQ(play(*fx), in) << n;
        }

        ASSERT_TRUE(fx->prepareForPlay()) << n;
        EXPECT_EQ(play(*fx), want) << n;
    });
    EXPECT_EQ(nRefused, 2); // one line per engine
}

TEST_F(OutOfMemory, SetupProcessingRefusesWithoutDelayLines)
{
    int nRefused = 0;
    failEachAllocationInTurn([&](long n, bool& reached) {
        IPtr<Processor> proc = initialised();
        ASSERT_TRUE(proc);
        ProcessSetup setup = setupAt(48000.0);
        const tresult result = withAllocationFailing(n, reached, [&] { return proc->setupProcessing(setup); });
        const bool bLines = hasDelayLines(proc->m_pVEXOPlugIn);
        EXPECT_EQ(result, bLines ? kResultOk : kResultFalse) << n;
        if (result != kResultOk) {
            ++nRefused;
            // A host that plays anyway hears its input, as from an effect not yet prepared.
            TestHost::CProcessBuffers buffers({2}, {2}, kBlock);
            TestHost::fillNoise(buffers.input(0, 0), kBlock, 3u);
            TestHost::fillNoise(buffers.input(0, 1), kBlock, 4u);
            EXPECT_EQ(proc->process(buffers.data()), kResultOk) << n;
            for (int32 c = 0; c < 2; ++c) {
                EXPECT_EQ(std::vector<float>(buffers.output(0, c), buffers.output(0, c) + kBlock),
                          std::vector<float>(buffers.input(0, c), buffers.input(0, c) + kBlock))
                    << n;
            }
        }
        EXPECT_EQ(playFromSetup(*proc), reference) << n;
        proc->terminate();
    });
    EXPECT_GT(nRefused, 0);
}

TEST_F(OutOfMemory, SetActiveRefusesWithoutDelayLines)
{
    int nRefused = 0;
    failEachAllocationInTurn([&](long n, bool& reached) {
        IPtr<Processor> proc = initialised();
        ASSERT_TRUE(proc);
        ProcessSetup setup = setupAt(48000.0);
        ASSERT_EQ(proc->setupProcessing(setup), kResultOk);
        const tresult result = withAllocationFailing(n, reached, [&] { return proc->setActive(true); });
        EXPECT_EQ(result, hasDelayLines(proc->m_pVEXOPlugIn) ? kResultOk : kResultFalse) << n;
        nRefused += result == kResultOk ? 0 : 1;
        // Refused, it stays inactive: a new setup is taken, and then it plays.
        if (result == kResultOk)
            proc->setActive(false);
        EXPECT_EQ(playFromSetup(*proc), reference) << n;
        proc->terminate();
    });
    EXPECT_GT(nRefused, 0);
}

TEST_F(OutOfMemory, InitializeAnswersOutOfMemoryAndLeavesAnUninitialisedInstance)
{
    int nRefused = 0;
    failEachAllocationInTurn([&](long n, bool& reached) {
        IPtr<Processor> proc(new Processor(), false);
        const tresult result = withAllocationFailing(n, reached, [&] { return proc->initialize(&host); });
        if (result == kResultOk) {
            ASSERT_NE(proc->m_pVEXOPlugIn, nullptr) << n;
        } else {
            ASSERT_EQ(result, kOutOfMemory) << n;
            ++nRefused;
            EXPECT_EQ(proc->m_pVEXOPlugIn, nullptr) << n;
            EXPECT_EQ(proc->getParameterCount(), 0) << n;
            EXPECT_EQ(proc->getBusCount(kAudio, kOutput), 0) << n;
            ASSERT_EQ(proc->initialize(&host), kResultOk) << n;
        }
        EXPECT_EQ(proc->getParameterCount(), nParameters) << n;
        EXPECT_EQ(playFromSetup(*proc), reference) << n;
        proc->terminate();
    });
    EXPECT_GT(nRefused, 0);
}
