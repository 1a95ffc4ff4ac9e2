// Envelope detector: ballistics, detection modes, clamp and decibel output.

#include "EnvelopeDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(EnvelopeDetector, CoefficientsForTheTwoTimeConstants)
{
    struct Case {
        bool analog;
        float ms;
        float expected;
    };
    // Worked out at 44100 Hz: exp(ln(0.367) / samples) and exp(ln(0.01) / samples).
    const Case cases[] = {{true, 10.0f, 0.99772960f},
                          {false, 10.0f, 0.98961174f},
                          {true, 500.0f, 0.99995452f},
                          {false, 500.0f, 0.99979115f},
                          {false, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        CEnvelopeDetector d;
        d.init(44100.0f, c.ms, c.ms, c.analog, 0, false);
        EXPECT_NEAR(d.m_fAttackCoeff, c.expected, 6e-8) << c.analog << " " << c.ms;
        EXPECT_EQ(d.m_fAttackCoeff, d.m_fReleaseCoeff);
    }

    // Switching the time-constant mode recomputes both from the stored times.
    CEnvelopeDetector d;
    d.init(44100.0f, 10.0f, 500.0f, false, 0, false);
    d.setTCModeAnalog(true);
    EXPECT_NEAR(d.m_fAttackCoeff, 0.99772960f, 6e-8);
    EXPECT_NEAR(d.m_fReleaseCoeff, 0.99995452f, 6e-8);
}

TEST(EnvelopeDetector, UninitialisedFollowsTheRectifiedInputClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float in, out;
    } cases[] = {{0.3f, 0.3f}, {-0.7f, 0.7f}, {0.0f, 0.0f}, {2.0f, 1.0f}, {-5.0f, 1.0f}, {nan, 1.0f}, {1e-39f, 0.0f}};
    CEnvelopeDetector d;
    for (const auto& c : cases) {
        EXPECT_EQ(d.detect(c.in), c.out) << c.in;
        EXPECT_EQ(d.m_fEnvelope, c.out) << c.in;
    }
}

TEST(EnvelopeDetector, DigitalAttackReachesNinetyNinePercentAfterItsTime)
{
    CEnvelopeDetector d;
    d.init(44100.0f, 10.0f, 500.0f, false, 0, false);
    // Reference: a one-pole step response in double precision.
    const double c = std::exp(std::log(0.01) / 441.0);
    double reference = 0.0;
    float out = 0.0f;
    for (int n = 0; n < 441; ++n) {
        out = d.detect(0.5f);
        reference = c * (reference - 0.5) + 0.5;
    }
    EXPECT_NEAR(out, 0.5 * (1.0 - 0.01), 1e-5);
    EXPECT_NEAR(out, reference, 1e-5);

    // Release: decays to exactly 0 without passing through subnormal values.
    d.setReleaseTime(1.0f);
    for (int n = 0; n < 100000 && d.m_fEnvelope != 0.0f; ++n) {
        d.detect(0.0f);
        ASSERT_NE(std::fpclassify(d.m_fEnvelope), FP_SUBNORMAL);
    }
    EXPECT_EQ(d.m_fEnvelope, 0.0f);
}

TEST(EnvelopeDetector, ModesAndDecibelOutput)
{
    // Input 2.0 saturates the envelope in every mode; in decibels that is 0 dB.
    for (unsigned mode : {0u, 1u, 2u, 9u}) {
        CEnvelopeDetector d;
        d.init(48000.0f, 0.0f, 0.0f, true, mode, true);
        EXPECT_EQ(d.detect(2.0f), 0.0f) << mode;
        EXPECT_EQ(d.m_fEnvelope, 1.0f) << mode;
    }

    CEnvelopeDetector db;
    db.init(48000.0f, 0.0f, 0.0f, false, 0, true);
    EXPECT_EQ(db.detect(0.0f), -96.0f);
    EXPECT_NEAR(db.detect(0.5f), -6.0206f, 1e-4);

    // RMS: the envelope holds the mean square, the output is its root.
    CEnvelopeDetector rms;
    rms.init(48000.0f, 0.0f, 0.0f, false, 2, false);
    EXPECT_EQ(rms.detect(0.5f), 0.5f);
    EXPECT_EQ(rms.m_fEnvelope, 0.25f);
    CEnvelopeDetector ms;
    ms.init(48000.0f, 0.0f, 0.0f, false, 1, false);
    EXPECT_EQ(ms.detect(-0.5f), 0.25f);

    rms.prepareForPlay();
    EXPECT_EQ(rms.m_fEnvelope, 0.0f);
}
