// The per-channel engine: low-pass design, delay line, feedback and wet/dry, and its guards.
#include "FilteredDelay.h"
#include "reference_model.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

void configure(CFilteredDelay& e, int nRate, float fc, float Q, float delay_ms, float feedback_pct, float wet_pct)
{
    e.m_nSampleRate = nRate;
    e.m_f_fc_Hz = fc;
    e.m_f_Q = Q;
    e.m_fDelay_ms = delay_ms;
    e.m_fFeedback_pct = feedback_pct;
    e.m_fWetLevel_pct = wet_pct;
}

float run(CFilteredDelay& e, float x)
{
    float out = 0.0f;
    e.processAudioFrame(&x, &out, 1, 1);
    return out;
}

bool stable(const CBiQuad& q) { return std::fabs(q.m_f_b2) < 1.0f && std::fabs(q.m_f_b1) < 1.0f + q.m_f_b2; }

// Impulse response of the low-pass section alone.
std::vector<float> lowPassImpulse(const RefCoefficients& k, int n)
{
    RefChannel ref;
    ref.k = k;
    std::vector<float> h;
    for (int i = 0; i < n; ++i) {
        float y = k.a0 * (i == 0 ? 1.0f : 0.0f);
        y = y + k.a1 * ref.x1;
        y = y + k.a2 * ref.x2;
        y = y - k.b1 * ref.y1;
        y = y - k.b2 * ref.y2;
        ref.y2 = ref.y1;
        ref.y1 = y;
        ref.x2 = ref.x1;
        ref.x1 = i == 0 ? 1.0f : 0.0f;
        h.push_back(y);
    }
    return h;
}

} // namespace

TEST(Engine, ConstructionAndOwnControls)
{
    CFilteredDelay e;
    EXPECT_STREQ(e.m_pPlugInName, "FilteredDelay");
    EXPECT_EQ(e.m_f_fc_Hz, 16000.0f);
    EXPECT_EQ(e.m_f_Q, 0.5f);
    EXPECT_EQ(e.m_fWetLevel_pct, 50.0f);
    EXPECT_EQ(e.m_fWetGain, 0.5f);
    EXPECT_EQ(e.m_fDelay_ms, 0.0f);
    EXPECT_EQ(e.m_pDelayLine, nullptr);
    EXPECT_TRUE(e.m_bHasEditor);
    EXPECT_EQ(e.m_uOptionWords[0], 6615u);
    EXPECT_EQ(e.m_uOptionWords[1], 422u);
    EXPECT_STREQ(e.m_PresetNames[0], "Factory Preset");
    EXPECT_STREQ(e.m_PresetNames[15], "");

    // Five controls of its own, seen only by walking the list: no control table.
    EXPECT_EQ(e.getControlCount(), 5);
    EXPECT_EQ(e.m_uControlCount, 0u);
    EXPECT_EQ(e.m_ppControlTable, nullptr);
    const char* names[] = {"Cutoff", "Resonance", "Delay", "Feedback", "Wet/Dry"};
    const char* units[] = {"Hz", "%", "mSec", "%", "%"};
    for (unsigned int i = 0; i < 5; ++i) {
        const CUICtrl* c = e.getUICtrlByListIndex(i);
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->cControlName, names[i]);
        EXPECT_EQ(std::string(c->cControlUnits), std::string(units[i]) + std::string(64 - std::strlen(units[i]), ' '));
        EXPECT_EQ(c->uControlId, i);
        EXPECT_EQ(c->nListIndex, -1);
        EXPECT_EQ(c->uControlAppearance[27], 1u);
        EXPECT_STREQ(c->cEnumeratedList, "SEL1,SEL2,SEL3");
    }
    e.setParameterValue(0u, 100.0f); // nothing without a table
    EXPECT_EQ(e.m_f_fc_Hz, 16000.0f);
    EXPECT_TRUE(e.initUI());
    EXPECT_EQ(e.getControlCount(), 5);
}

TEST(Engine, LowPassDesignOfTheWorkedExample)
{
    CFilteredDelay e;
    e.calculateLPFCoeffs(16000.0f, 0.5f); // at 44100 Hz
    EXPECT_NEAR(e.m_LowPass.m_f_a0, 0.4692474, 1e-6);
    EXPECT_NEAR(e.m_LowPass.m_f_a1, 0.9384949, 1e-6);
    EXPECT_EQ(e.m_LowPass.m_f_a2, e.m_LowPass.m_f_a0);
    EXPECT_NEAR(e.m_LowPass.m_f_b1, 0.7400655, 1e-6);
    EXPECT_NEAR(e.m_LowPass.m_f_b2, 0.1369242, 1e-6);
}

TEST(Engine, LowPassDesignBelowTheLimitIsExactlyTheFormula)
{
    for (int nRate : {36000, 44100, 48000, 96000, 192000}) {
        for (float fc : {100.0f, 440.0f, 1133.50061f, 5108.500488f, 12979.0f, 16000.0f}) {
            for (float Q : {0.5f, 0.69f, 2.352499f, 10.0f}) {
                CFilteredDelay e;
                e.m_nSampleRate = nRate;
                e.calculateLPFCoeffs(fc, Q);
                const RefCoefficients k = refLowPass(fc, Q, nRate);
                ASSERT_EQ(e.m_LowPass.m_f_a0, k.a0) << nRate << " " << fc << " " << Q;
                ASSERT_EQ(e.m_LowPass.m_f_a1, k.a1);
                ASSERT_EQ(e.m_LowPass.m_f_a2, k.a2);
                ASSERT_EQ(e.m_LowPass.m_f_b1, k.b1);
                ASSERT_EQ(e.m_LowPass.m_f_b2, k.b2);
                ASSERT_TRUE(stable(e.m_LowPass));
            }
        }
    }
}

// At low sample rates the top of the cutoff range reaches half the rate, where the design turns
// unstable; the engine designs at 0.45 of the rate instead.
TEST(Engine, CutoffAtOrAboveTheSafeLimitIsDesignedAtTheLimit)
{
    for (int nRate : {8000, 22050, 32000, 35000}) {
        for (float fc : {16000.0f, static_cast<float>(nRate) / 2.0f, std::numeric_limits<float>::quiet_NaN()}) {
            CFilteredDelay e;
            e.m_nSampleRate = nRate;
            e.calculateLPFCoeffs(fc, 10.0f);
            const RefCoefficients k = refLowPass(0.45f * static_cast<float>(nRate), 10.0f, nRate);
            EXPECT_EQ(e.m_LowPass.m_f_a0, k.a0) << nRate << " " << fc;
            EXPECT_EQ(e.m_LowPass.m_f_b1, k.b1) << nRate << " " << fc;
            EXPECT_TRUE(stable(e.m_LowPass)) << nRate << " " << fc;
        }
    }
}

TEST(Engine, ProcessingMatchesTheReferenceChannel)
{
    struct Case {
        int nRate;
        float fc, Q, delay_ms, feedback_pct, wet_pct;
    } cases[] = {
        {44100, 16000.0f, 0.5f, 0.0f, 0.0f, 50.0f},         // no delay: filtered input, undelayed
        {44100, 16000.0f, 0.5f, 0.0f, -5.0f, 50.0f},        // comb feedback at a Feedback of 0
        {48000, 5000.0f, 3.0f, 0.5f / 48.0f, 40.0f, 70.0f}, // half a sample
        {48000, 2000.0f, 0.7f, 1.0f, 60.0f, 100.0f},        // 48 whole samples
        {44100, 8129.5f, 6.1525f, 12.345f, 90.0f, 33.0f},   {96000, 12979.0f, 7.3875f, 3.21f, -5.0f, 37.5f},
        {22050, 16000.0f, 10.0f, 0.77f, 95.0f, 100.0f}, // cutoff above the limit
        {44100, 1000.0f, 1.0f, 5.0f, 50.0f, 0.0f},      // dry only
    };
    for (const Case& c : cases) {
        CFilteredDelay e;
        configure(e, c.nRate, c.fc, c.Q, c.delay_ms, c.feedback_pct, c.wet_pct);
        e.prepareForPlay();
        RefChannel ref;
        ref.nSampleRate = c.nRate;
        ref.fc = std::min(c.fc, 0.45f * static_cast<float>(c.nRate));
        ref.Q = c.Q;
        ref.delay_ms = c.delay_ms;
        ref.feedback_pct = c.feedback_pct;
        ref.wet_pct = c.wet_pct;
        ref.cook();
        ASSERT_EQ(e.m_fDelaySamples, ref.D);
        Noise noise;
        for (int n = 0; n < 6000; ++n) {
            if (n == 3000) {
                // A change while running: new delay and feedback, same line.
                e.m_fDelay_ms = ref.delay_ms = c.delay_ms * 1.5f + 0.1f;
                e.m_fFeedback_pct = ref.feedback_pct = c.feedback_pct / 2.0f;
                e.userInterfaceChange(0);
                ref.cook();
            }
            const float x = noise.next();
            ASSERT_EQ(run(e, x), ref.process(x)) << "case delay " << c.delay_ms << " frame " << n;
        }
    }
}

// An owner may re-cook on every frame (the effect does while its controls glide): delay and
// wet level that move each frame, across whole samples and below one sample, and a new rate.
TEST(Engine, DelayAndWetMovedEveryFrameMatchTheReferenceChannel)
{
    CFilteredDelay e;
    configure(e, 48000, 6000.0f, 1.5f, 0.0f, 60.0f, 50.0f);
    e.prepareForPlay();
    RefChannel ref;
    ref.nSampleRate = 48000;
    ref.fc = 6000.0f;
    ref.Q = 1.5f;
    ref.feedback_pct = 60.0f;
    Noise noise;
    for (int n = 0; n < 4000; ++n) {
        // 0 to 2.5 ms and back, so the delay passes 0, fractions of a sample and whole samples.
        const float fDelay_ms = 2.5f * std::fabs(std::sin(static_cast<float>(n) * 0.003f));
        e.m_fDelay_ms = ref.delay_ms = n % 500 < 20 ? 0.0f : fDelay_ms;
        e.m_fWetLevel_pct = ref.wet_pct = static_cast<float>(n % 101);
        e.cookDelayVariables();
        ref.cook();
        const float x = noise.next();
        ASSERT_EQ(run(e, x), ref.process(x)) << "frame " << n;
    }

    // A new rate written into the engine takes effect at the next cook, line or no line.
    for (int nRate : {44100, 96000}) {
        e.m_nSampleRate = nRate;
        e.m_fDelay_ms = 1.0f;
        e.cookDelayVariables();
        EXPECT_EQ(e.m_fDelaySamples, static_cast<float>(nRate) / 1000.0f) << nRate;
    }
}

TEST(Engine, ImpulseRepeatsAfterExactlyTheDelayScaledByTheFeedback)
{
    CFilteredDelay e;
    configure(e, 48000, 3000.0f, 0.7f, 2.5f, 50.0f, 100.0f); // 120 samples, gain 0.5, wet only
    e.prepareForPlay();
    ASSERT_EQ(e.m_fDelaySamples, 120.0f);
    const int N = 120;
    const std::vector<float> h = lowPassImpulse(refLowPass(3000.0f, 0.7f, 48000), 5 * N);
    for (int n = 0; n < 4 * N; ++n) {
        const float out = run(e, n == 0 ? 1.0f : 0.0f);
        double expected = 0.0;
        double gain = 1.0;
        for (int repeat = 1; repeat * N <= n; ++repeat, gain *= 0.5)
            expected += gain * h[n - repeat * N];
        if (n < N)
            ASSERT_EQ(out, 0.0f) << "no wet signal before the delay has passed, frame " << n;
        else
            ASSERT_NEAR(out, expected, 1e-6) << n;
    }
}

TEST(Engine, SecondChannelRules)
{
    CFilteredDelay e;
    configure(e, 44100, 16000.0f, 0.5f, 1.0f, 0.0f, 50.0f);
    e.prepareForPlay();
    float in[2] = {0.5f, -0.25f};
    float out[2] = {9.0f, 9.0f};
    e.processAudioFrame(in, out, 1, 2);
    EXPECT_EQ(out[1], out[0]);
    e.processAudioFrame(in, out, 2, 2);
    EXPECT_EQ(out[1], -0.25f);
    out[1] = 9.0f;
    e.processAudioFrame(in, out, 2, 1);
    EXPECT_EQ(out[1], 9.0f);
}

TEST(Engine, ExternalFeedbackFeedsTheRawInputPlusTheSample)
{
    CFilteredDelay e;
    configure(e, 1000, 300.0f, 0.5f, 3.0f, 80.0f, 100.0f); // 3 samples
    e.prepareForPlay();
    e.m_bExternalFeedback = true;
    e.m_fExternalFeedbackSample = 0.25f;
    const float inputs[] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float outs[5];
    for (int n = 0; n < 5; ++n)
        outs[n] = run(e, inputs[n]);
    EXPECT_EQ(outs[3], 1.25f); // written three frames before: input plus the external sample
    EXPECT_EQ(outs[4], 0.25f);
}

// The engine keeps its read position inside the line whatever delay it is asked for.
TEST(EngineSafety, DelaysBeyondTheLineAreClampedToTheLine)
{
    struct Case {
        float delay_ms;
        bool bWholeLine;
    } cases[] = {{1e9f, true},
                 {std::numeric_limits<float>::infinity(), true},
                 {std::numeric_limits<float>::quiet_NaN(), false},
                 {-50.0f, false}};
    for (const Case& c : cases) {
        CFilteredDelay e;
        configure(e, 1000, 300.0f, 0.5f, c.delay_ms, 0.0f, 100.0f);
        e.prepareForPlay();
        const int L = e.m_nLineLength;
        ASSERT_GE(L, 2001);
        EXPECT_EQ(e.m_fDelaySamples, c.bWholeLine ? static_cast<float>(L) : 0.0f) << c.delay_ms;
        EXPECT_GE(e.m_nReadPos, 0);
        EXPECT_LT(e.m_nReadPos, L);
        const std::vector<float> h = lowPassImpulse(refLowPass(300.0f, 0.5f, 1000), 4);
        std::vector<float> outs;
        for (int n = 0; n < L + 3; ++n)
            outs.push_back(run(e, n == 0 ? 1.0f : 0.0f));
        if (c.bWholeLine) {
            // A delay of the whole line reads the oldest sample: the impulse after L frames.
            EXPECT_EQ(outs[L - 1], 0.0f);
            EXPECT_EQ(outs[L], h[0]);
            EXPECT_EQ(outs[L + 1], h[1]);
        } else {
            EXPECT_EQ(outs[0], h[0]); // no delay: the filtered input at once
        }
    }
}

TEST(EngineSafety, ProcessingBeforePrepareForPlayPassesTheInputThrough)
{
    CFilteredDelay e;
    e.m_fDelay_ms = 500.0f;
    e.cookDelayVariables();
    float in[2] = {0.3f, -0.6f};
    float out[2] = {0.0f, 0.0f};
    EXPECT_TRUE(e.processAudioFrame(in, out, 2, 2));
    EXPECT_EQ(out[0], 0.3f);
    EXPECT_EQ(out[1], -0.6f);
    EXPECT_TRUE(e.processAudioFrame(nullptr, out, 2, 2));
}

// A value that is not a finite number enters exactly as a 0 would: the same output, filter state
// and line, bit for bit, whatever the delay, the feedback path or the filter (a0 = 0 included).
TEST(EngineSafety, NonFiniteInputEntersExactlyAsZero)
{
    const auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    struct Case {
        const char* pName;
        float delay_ms;
        bool bExternalFeedback;
        bool bZeroA0;
    } cases[] = {
        {"no delay", 0.0f, false, false},        {"half a sample", 0.5f, false, false},
        {"seven samples", 7.0f, false, false},   {"external feedback", 7.0f, true, false},
        {"a0 = 0, no delay", 0.0f, false, true},
    };
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (const Case& c : cases) {
        for (float x : bad) {
            CFilteredDelay e[2];
            for (CFilteredDelay& engine : e) {
                configure(engine, 1000, 300.0f, 2.0f, c.delay_ms, 60.0f, 40.0f);
                engine.prepareForPlay();
                engine.m_bExternalFeedback = c.bExternalFeedback;
                engine.m_fExternalFeedbackSample = 0.125f;
                if (c.bZeroA0)
                    engine.m_LowPass.m_f_a0 = 0.0f;
                for (int n = 0; n < 20; ++n)
                    run(engine, std::sin(0.7f * static_cast<float>(n)));
            }
            const int w = e[0].m_nWritePos;
            for (int n = 0; n < 4; ++n) {
                const float outBad = run(e[0], n == 0 ? x : 0.25f);
                const float outZero = run(e[1], n == 0 ? 0.0f : 0.25f);
                const std::string where =
                    std::string(c.pName) + ", " + std::to_string(x) + ", frame " + std::to_string(n);
                EXPECT_EQ(bits(outBad), bits(outZero)) << where;
                EXPECT_EQ(bits(e[0].m_LowPass.m_f_x1), bits(e[1].m_LowPass.m_f_x1)) << where;
                EXPECT_EQ(bits(e[0].m_LowPass.m_f_y1), bits(e[1].m_LowPass.m_f_y1)) << where;
                EXPECT_EQ(bits(e[0].m_pDelayLine[w + n]), bits(e[1].m_pDelayLine[w + n])) << where;
            }
        }
    }
}

TEST(EngineSafety, NonFiniteInputDoesNotLockTheFeedbackLoop)
{
    CFilteredDelay e;
    configure(e, 8000, 2000.0f, 2.0f, 10.0f, 70.0f, 100.0f); // 80 samples
    e.prepareForPlay();
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 3e38f, -3e38f};
    for (float x : bad)
        EXPECT_TRUE(std::isfinite(run(e, x)));
    // Huge but finite input: filter plus feedback overflow to infinity inside the loop.
    e.m_fFeedback_pct = 100.0f;
    e.cookDelayVariables();
    for (int n = 0; n < 400; ++n)
        run(e, n % 2 ? 3e38f : 2.5e38f);
    e.m_fFeedback_pct = 70.0f;
    e.cookDelayVariables();
    for (int n = 0; n < 2000; ++n)
        ASSERT_TRUE(std::isfinite(run(e, 0.0f))) << n;
    // Echoes still work: an impulse now comes back after the delay.
    run(e, 1.0f);
    float fPeak = 0.0f;
    for (int n = 1; n < 200; ++n)
        fPeak = std::max(fPeak, std::fabs(run(e, 0.0f)));
    EXPECT_GT(fPeak, 0.05f);
    for (int n = 0; n < 8000 * 4; ++n)
        ASSERT_TRUE(std::isfinite(run(e, 0.0f)));
}

// Below the silence floor a value enters neither the filter's state nor the line; at the floor
// and above it is kept as it is.
TEST(EngineSafety, ValuesBelowTheSilenceFloorEnterAsZero)
{
    const float fFloor = CFilteredDelay::kSilenceFloor;
    struct Case {
        float x;
        bool bKept;
    } cases[] = {
        {std::nextafter(fFloor, 0.0f), false},
        {-fFloor / 2.0f, false},
        {FLT_MIN, false},
        {std::numeric_limits<float>::denorm_min(), false},
        {fFloor, true},
        {-2.0f * fFloor, true},
    };
    for (const Case& c : cases) {
        CFilteredDelay e;
        configure(e, 1000, 300.0f, 0.5f, 0.0f, 90.0f, 100.0f); // no delay: the line gets LPF(x) (1 + g)
        e.prepareForPlay();
        e.m_LowPass.m_f_a0 = 1.0f; // the filter passes its input
        e.m_LowPass.m_f_a1 = e.m_LowPass.m_f_a2 = e.m_LowPass.m_f_b1 = e.m_LowPass.m_f_b2 = 0.0f;
        run(e, c.x);
        EXPECT_EQ(e.m_LowPass.m_f_x1, c.bKept ? c.x : 0.0f) << c.x;
        EXPECT_EQ(e.m_LowPass.m_f_y1, c.bKept ? c.x : 0.0f) << c.x;
        const float fWritten = e.m_pDelayLine[0];
        EXPECT_EQ(fWritten, c.bKept ? c.x + 0.9f * c.x : 0.0f) << c.x;

        // Feedback alone: a line value decaying by 0.9 per pass ends at 0, never below the floor.
        e.m_fDelay_ms = 1.0f; // one sample
        e.cookDelayVariables();
        float fLast = fWritten;
        for (int n = 0; n < 2000 && fLast != 0.0f; ++n) {
            run(e, 0.0f);
            fLast = e.m_pDelayLine[(e.m_nWritePos + e.m_nLineLength - 1) % e.m_nLineLength];
            ASSERT_TRUE(fLast == 0.0f || std::fabs(fLast) >= fFloor) << fLast;
        }
        EXPECT_EQ(fLast, 0.0f) << c.x;
    }
}

TEST(EngineSafety, BlockCopiesLookOnlyAtChannelsTheyHave)
{
    CFilteredDelay e;
    float a[4] = {1, 2, 3, 4}, b[4] = {};
    float* in[1] = {a};
    float* out[1] = {b};
    e.processVSTAudioBuffer(in, out, 1, 4); // a one-channel array has no [1] to look at
    EXPECT_EQ(b[3], 4.0f);
    float c[4] = {};
    e.processTessivaAudioBuffer(a, c, 1, 1, 4);
    EXPECT_EQ(c[2], 3.0f);
}
