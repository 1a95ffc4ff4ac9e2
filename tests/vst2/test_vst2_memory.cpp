// The built Tarnwick.so when memory runs out: one allocation of the host's thread at a time is
// made to fail (threadcalls.h), at every point of a call in turn, until the call completes with
// no failure reached. The host must get a neutral answer each time, and the plug-in must stay
// whole: what it answered is what it holds. Outside the sanitizer builds only.
#include "threadcalls.h"
#include "vst2testhost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace vst2test;
using namespace testsupport;

namespace {

constexpr VstInt32 kNumParams = 25;
constexpr VstInt32 kPresets = 24;
constexpr VstInt32 kBlock = 512;

VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == hostOpVersion ? 2400 : 0;
}

VstIntPtr setChunk(AEffect* e, const std::vector<uint8_t>& chunk)
{
    return dispatch(e, effOpSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), const_cast<uint8_t*>(chunk.data()));
}

std::vector<float> process(AEffect* e, int seed)
{
    std::vector<float> l(kBlock), r(kBlock);
    for (int n = 0; n < kBlock; ++n) {
        l[static_cast<size_t>(n)] = static_cast<float>(((n * 37 + seed * 101) % 199) - 99) / 100.0f;
        r[static_cast<size_t>(n)] = -l[static_cast<size_t>(n)];
    }
    float* io[2] = {l.data(), r.data()};
    e->processReplacing(e, io, io, kBlock);
    l.insert(l.end(), r.begin(), r.end());
    return l;
}

bool nearlySame(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(std::fabs(a[i] - b[i]) <= 1e-4f))
            return false;
    return true;
}

std::vector<float> parameters(AEffect* e)
{
    std::vector<float> values;
    for (VstInt32 i = 0; i < kNumParams; ++i)
        if (i != kPresets)
            values.push_back(e->getParameter(e, i));
    return values;
}

// An instance that has played a while with some values, and has one more waiting for its next
// block (Delay 300 ms).
AEffect* playingInstance(const PluginFile& file)
{
    AEffect* e = startEffect(file, quietHost, kBlock);
    if (e == nullptr)
        return nullptr;
    e->setParameter(e, 1, 0.5f);  // Feedback
    e->setParameter(e, 7, 0.75f); // Volume
    for (int b = 0; b < 12; ++b)
        process(e, b);
    e->setParameter(e, 0, 0.15f);
    return e;
}

} // namespace

// First, while the module has made nothing yet (its factory, its path record).
TEST(Vst2Memory, TheEntryAnswersNullOrAWorkingEffectAndNeverThrows)
{
    if (!threadCallsCounted())
        GTEST_SKIP() << "allocations cannot be made to fail in a sanitizer build";
    PluginFile file(TARNWICK_VST2);
    ASSERT_NE(file.entry, nullptr) << file.error;

    int points = 0, nulls = 0, working = 0, thrown = 0;
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        AEffect* e = nullptr;
        failThreadAllocation(n);
        try {
            e = file.entry(quietHost);
        } catch (...) {
            ++thrown;
        }
        const bool failed = threadAllocationFailed();
        failThreadAllocation(-1);
        if (e != nullptr) {
            ++working;
            EXPECT_EQ(e->numParams, kNumParams); // the whole plug-in, never one without its effect
            dispatch(e, effOpClose);
        } else {
            ++nulls;
        }
        if (!failed) {
            EXPECT_NE(e, nullptr);
            break;
        }
        ++points;
    }
    std::printf("VSTPluginMain: %d failure points, %d null, %d working, %d exceptions\n", points, nulls, working,
                thrown);
    EXPECT_EQ(thrown, 0);

    // The module is whole: an instance made now plays.
    AEffect* e = file.entry(quietHost);
    ASSERT_NE(e, nullptr);
    dispatch(e, effOpOpen);
    dispatch(e, effOpSuspendResume, 0, 1);
    e->setParameter(e, 9, 1.0f); // "Active" Off: the input times Volume
    const std::vector<float> out = process(e, 1);
    bool sound = false;
    for (float v : out)
        sound = sound || v != 0.0f;
    EXPECT_TRUE(sound);
    dispatch(e, effOpClose);
}

TEST(Vst2Memory, AChunkIsTakenWholeOrChangesNothing)
{
    if (!threadCallsCounted())
        GTEST_SKIP() << "allocations cannot be made to fail in a sanitizer build";
    PluginFile file(TARNWICK_VST2);
    ASSERT_NE(file.entry, nullptr) << file.error;

    // The chunk: a program's state with two changes still waiting in it.
    AEffect* source = playingInstance(file);
    ASSERT_NE(source, nullptr);
    dispatch(source, effOpSetProgram, 0, 4);
    process(source, 0);
    source->setParameter(source, 0, 0.6f);
    source->setParameter(source, 6, 0.25f);
    const std::vector<uint8_t> chunk = chunkOf(source);
    ASSERT_FALSE(chunk.empty());
    AEffect* loaded = playingInstance(file);
    ASSERT_EQ(setChunk(loaded, chunk), 1);
    const std::vector<float> chunkValues = parameters(loaded);
    dispatch(loaded, effOpClose);
    dispatch(source, effOpClose);

    int points = 0, taken = 0, refused = 0, lost = 0;
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        AEffect* e = playingInstance(file);
        AEffect* reference = playingInstance(file); // the same, never given the chunk
        ASSERT_TRUE(e && reference);
        const std::vector<float> before = parameters(e);

        failThreadAllocation(n);
        const VstIntPtr answer = setChunk(e, chunk);
        const bool failed = threadAllocationFailed();
        failThreadAllocation(-1);

        if (answer == 1) {
            ++taken;
            EXPECT_EQ(parameters(e), chunkValues);
        } else {
            ++refused;
            // Nothing changed: the values the host reads, and the audio, which the waiting Delay
            // reaches as it reaches the instance that never saw the chunk.
            const bool sameValues = parameters(e) == before;
            bool sameAudio = true;
            // A state put back may round a value differently from the one it replaced.
            for (int b = 0; b < 3; ++b)
                sameAudio = nearlySame(process(e, 20 + b), process(reference, 20 + b)) && sameAudio;
            EXPECT_TRUE(sameValues);
            EXPECT_TRUE(sameAudio);
            lost += sameValues && sameAudio ? 0 : 1;
        }
        dispatch(reference, effOpClose);
        dispatch(e, effOpClose);
        if (!failed) {
            EXPECT_EQ(answer, 1);
            break;
        }
        ++points;
    }
    std::printf("effSetChunk: %d failure points, %d taken whole, %d refused, %d refused with values lost\n", points,
                taken, refused, lost);
}
