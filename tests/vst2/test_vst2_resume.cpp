// The built Tarnwick.so resumed while memory runs out: each allocation that a resume makes is
// made to fail in turn (threadcalls.h, in the plug-in file as well). The plug-in then either
// plays as it should or stays suspended and gives silence, never an effect set up halfway; once
// memory is back, the next resume plays. Allocations can be made to fail outside the sanitizer
// builds only; there the test skips.
#include "threadcalls.h"
#include "vst2testhost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vst2test;
using namespace testsupport;

namespace {

constexpr VstInt32 kBlock = 256;
constexpr long kMostAllocations = 100000; // a walk that gets this far never ends

VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == hostOpVersion ? 2400 : 0;
}

// Opened, at 48000 Hz, with a delay of 10 ms; not resumed.
AEffect* opened(const PluginFile& file)
{
    AEffect* e = file.entry(quietHost);
    if (e == nullptr)
        return nullptr;
    dispatch(e, effOpOpen);
    dispatch(e, effOpSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(e, effOpSetBlockSize, 0, kBlock);
    e->setParameter(e, 0, 0.5f); // "Delay"
    return e;
}

// A few blocks of two tones through the plug-in.
std::vector<float> play(AEffect* e)
{
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    std::vector<float> out;
    for (unsigned int b = 0; b < 4; ++b) {
        for (VstInt32 i = 0; i < kBlock; ++i) {
            const float t = static_cast<float>(b * kBlock + static_cast<unsigned int>(i));
            inL[static_cast<size_t>(i)] = 0.5f * std::sin(0.031f * t);
            inR[static_cast<size_t>(i)] = 0.5f * std::sin(0.017f * t);
        }
        float* ins[2] = {inL.data(), inR.data()};
        float* outs[2] = {outL.data(), outR.data()};
        e->processReplacing(e, ins, outs, kBlock);
        out.insert(out.end(), outL.begin(), outL.end());
        out.insert(out.end(), outR.begin(), outR.end());
    }
    return out;
}

} // namespace

TEST(Vst2OutOfMemory, ResumeEitherPlaysOrStaysSuspended)
{
    if (!threadCallsCounted())
        GTEST_SKIP() << "allocations cannot be made to fail in a sanitizer build";
    PluginFile file(TARNWICK_VST2);
    ASSERT_NE(file.entry, nullptr) << file.error;

    AEffect* e = opened(file);
    ASSERT_NE(e, nullptr);
    dispatch(e, effOpSuspendResume, 0, 1);
    const std::vector<float> reference = play(e);
    dispatch(e, effOpClose);
    const std::vector<float> silence(reference.size(), 0.0f);
    ASSERT_NE(reference, silence);

    int nSuspended = 0;
    bool reached = true;
    for (long n = 0; reached && n < kMostAllocations; ++n) {
        e = opened(file);
        ASSERT_NE(e, nullptr);
        failThreadAllocation(n);
        dispatch(e, effOpSuspendResume, 0, 1);
        reached = threadAllocationFailed();
        failThreadAllocation(-1);
        const std::vector<float> out = play(e);
        if (out == silence) {
            ++nSuspended;
            dispatch(e, effOpSuspendResume, 0, 0);
            dispatch(e, effOpSuspendResume, 0, 1);
            EXPECT_EQ(play(e), reference) << n;
        } else {
            EXPECT_EQ(out, reference) << n;
        }
        dispatch(e, effOpClose);
    }
    EXPECT_FALSE(reached);
    EXPECT_GT(nSuspended, 0);
}
