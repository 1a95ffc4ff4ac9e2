// Wavetable oscillator: tables, interpolation, quadrature, output options, and read positions that
// stay inside the tables whatever the frequency.

#include "WaveTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {
// Peak-normalised reference of a band-limited table, in double precision.
std::vector<double> bandLimited(const std::vector<std::pair<int, double>>& partials)
{
    std::vector<double> t(1024);
    // The peak is the largest value rather than the largest magnitude, so after the division the
    // reference's maximum is exactly 1.
    double peak = -1e9;
    for (int i = 0; i < 1024; ++i) {
        for (const auto& p : partials)
            t[i] += p.second * std::sin(2.0 * M_PI * p.first * i / 1024.0);
        peak = std::max(peak, t[i]);
    }
    for (double& v : t)
        v /= peak;
    return t;
}

// Runs one sample and keeps only the main output. Tests that call it twice read the table at the
// first and second positions.
float osc(CWaveTable& w)
{
    float out = 0.0f, quad = 0.0f;
    w.doOscillate(&out, &quad);
    return out;
}

// prepareForPlay comes after both fields are set because the increment is derived from them. For
// example, 1024 x 11025 / 44100 = 256.
std::unique_ptr<CWaveTable> at(float frequency, int sampleRate)
{
    auto w = std::make_unique<CWaveTable>();
    w->m_fFrequency_Hz = frequency;
    w->m_nSampleRate_Hz = sampleRate;
    w->prepareForPlay();
    return w;
}
} // namespace

TEST(WaveTable, TablesHoldOnePeriodOfEachWave)
{
    CWaveTable w;
    // Each table holds one period in 1024 entries, so entry 256 is a quarter period.
    EXPECT_EQ(w.m_fSineTable[0], 0.0f);
    EXPECT_EQ(w.m_fSineTable[256], 1.0f);
    EXPECT_NEAR(w.m_fSineTable[100], std::sin(2.0 * M_PI * 100 / 1024), 1e-7);

    EXPECT_EQ(w.m_fSawTable[0], 0.0f);
    // 0.998046875 is 511/512, so the ramp stops one step short of ±1 on each side of the jump.
    EXPECT_EQ(w.m_fSawTable[511], 0.998046875f);
    EXPECT_EQ(w.m_fSawTable[512], -0.998046875f);
    EXPECT_EQ(w.m_fSawTable[1023], 0.0f);
    EXPECT_EQ(w.m_fTriangleTable[256], 1.0f);
    EXPECT_EQ(w.m_fTriangleTable[512], 0.0f);
    EXPECT_EQ(w.m_fTriangleTable[768], -1.0f);
    // The triangle moves 1/256 per entry, so the last entry sits one step below zero.
    EXPECT_EQ(w.m_fTriangleTable[1023], -0.00390625f);
    EXPECT_EQ(w.m_fSquareTable[511], 1.0f);
    EXPECT_EQ(w.m_fSquareTable[512], -1.0f);

    struct Case {
        const char* name;
        const float* table;
        std::vector<double> reference;
        // The entry where the band-limited table reaches exactly 1.
        int peakEntry;
    };
    const Case cases[] = {
        {"saw", w.m_fSawTableBL, bandLimited({{1, 1.0}, {2, -0.5}, {3, 1.0 / 3}, {4, -0.25}, {5, 0.2}, {6, -1.0 / 6}}),
         439},
        {"triangle", w.m_fTriangleTableBL, bandLimited({{1, 1.0}, {3, -1.0 / 9}, {5, 1.0 / 25}, {7, -1.0 / 49}}), 256},
        {"square", w.m_fSquareTableBL, bandLimited({{1, 1.0}, {3, 1.0 / 3}, {5, 0.2}, {7, 1.0 / 7}}), 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table[c.peakEntry], 1.0f) << c.name;
        for (int i = 0; i < 1024; ++i) {
            // Each float entry must match the double reference to within 1e-6, and none may exceed
            // 1.
            ASSERT_NEAR(c.table[i], c.reference[i], 1e-6) << c.name << " " << i;
            ASSERT_LE(c.table[i], 1.0f) << c.name << " " << i;
        }
    }
}

TEST(WaveTable, SineAndQuadratureAtAQuarterOfTheSampleRate)
{
    auto w = at(11025.0f, 44100);
    // An increment of a quarter table means the sine gives 0, 1, 0, -1. The quadrature reader
    // starts 256 entries ahead and gives the cosine.
    EXPECT_EQ(w->m_fPosInc, 256.0f);
    const float main[] = {0.0f, 1.0f, 0.0f, -1.0f, 0.0f};
    const float quad[] = {1.0f, 0.0f, -1.0f, 0.0f, 1.0f};
    for (int n = 0; n < 5; ++n) {
        float out, q;
        w->doOscillate(&out, &q);
        EXPECT_NEAR(out, main[n], 1e-6) << n;
        EXPECT_NEAR(q, quad[n], 1e-6) << n;
    }

    auto a440 = at(440.0f, 44100);
    // 1024 x 440 / 44100 ≈ 10.2 entries per sample.
    EXPECT_NEAR(a440->m_fPosInc, 1024.0 * 440.0 / 44100.0, 1e-5);

    // Waveform numbers above 3 play the sine.
    auto seven = at(11025.0f, 44100);
    seven->m_uWaveform = 7;
    // The first sample is read at position 0, and the second at 256, where the sine is 1.
    osc(*seven);
    EXPECT_NEAR(osc(*seven), 1.0f, 1e-6);
}

TEST(WaveTable, InterpolatesAndWrapsToEntryZero)
{
    struct Case {
        unsigned waveform;
        float position;
        bool invert;
        unsigned polarity;
        float expected;
    };
    // These cases set the read position directly without prepareForPlay, so the first output is
    // taken at that position. Every expected value is an exact binary fraction, which is why the
    // comparison is exact. Unipolar maps x to 0.5 + x/2, and inversion flips the sign first.
    const Case cases[] = {
        {3, 511.5f, false, 0, 0.0f},  // halfway between 1 and -1
        {3, 1023.5f, false, 0, 0.0f}, // entry 1023 (-1) and its neighbour, entry 0 (1)
        {2, 1023.5f, false, 0, -0.001953125f},
        {2, 1023.75f, false, 0, -0.0009765625f},
        {0, 0.0f, false, 1, 0.5f},   // unipolar sine
        {1, 256.0f, true, 1, 0.25f}, // inverted unipolar saw: 0.5 - 0.5 / 2
        {1, 256.0f, true, 0, -0.5f},
    };
    for (const Case& c : cases) {
        CWaveTable w;
        w.m_uWaveform = c.waveform;
        w.m_bInvertOutput = c.invert;
        w.m_uOutputPolarity = c.polarity;
        w.m_fReadPos = c.position;
        EXPECT_EQ(osc(w), c.expected) << c.waveform << " at " << c.position;
    }
}

TEST(WaveTable, FrequenciesOutsideTheNyquistRangeWrapTheReadPosition)
{
    // Played backwards, and at a sample rate plus a quarter: the same four points of the sine.
    const struct {
        float frequency;
        float expected[4];
    } exact[] = {
        {-11025.0f, {0.0f, -1.0f, 0.0f, 1.0f}}, {55125.0f, {0.0f, 1.0f, 0.0f, -1.0f}}, {44100.0f, {0, 0, 0, 0}}};
    // -11025 Hz steps by -256 and plays the sine backwards. 55125 Hz steps by 1280, which wraps to
    // 256. 44100 Hz steps a whole table and stays on entry 0.
    for (const auto& c : exact) {
        auto w = at(c.frequency, 44100);
        for (float e : c.expected)
            EXPECT_NEAR(osc(*w), e, 1e-6) << c.frequency;
    }

    // Whatever the frequency and sample rate, the positions stay in the table and the output in range.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float frequency;
        int sampleRate;
    } hostile[] = {{-440.0f, 44100}, {1e6f, 44100}, {-3.3e7f, 48000}, {440.0f, 0},  {440.0f, -44100},
                   {inf, 44100},     {-inf, 44100}, {nan, 44100},     {3.4e38f, 1}, {1e-30f, 44100}};
    for (const auto& c : hostile) {
        for (unsigned waveform = 0; waveform < 4; ++waveform) {
            auto w = at(c.frequency, c.sampleRate);
            w->m_uWaveform = waveform;
            // The low bit switches band limiting on for saw and square, so both kinds of table are
            // read.
            w->m_uBandLimit = waveform & 1;
            for (int n = 0; n < 3000; ++n) {
                float out, quad;
                w->doOscillate(&out, &quad);
                // The checks are written as ranges, so a NaN output or position fails them because
                // every comparison with NaN is false.
                ASSERT_TRUE(out >= -1.0f && out <= 1.0f) << c.frequency << " Hz at " << c.sampleRate;
                ASSERT_TRUE(quad >= -1.0f && quad <= 1.0f);
                ASSERT_TRUE(w->m_fReadPos >= 0.0f && w->m_fReadPos < 1024.0f) << w->m_fReadPos;
                ASSERT_TRUE(w->m_fQuadReadPos >= 0.0f && w->m_fQuadReadPos < 1024.0f) << w->m_fQuadReadPos;
            }
        }
    }

    // Before any sample rate is set, and with positions written from outside.
    CWaveTable fresh;
    // Neither position is inside the table, and the quadrature one is NaN. Oscillating must still
    // give finite output and bring both positions back into the table.
    fresh.m_fReadPos = 5000.25f;
    fresh.m_fQuadReadPos = -nan;
    for (int n = 0; n < 100; ++n) {
        float out, quad;
        fresh.doOscillate(&out, &quad);
        ASSERT_TRUE(std::isfinite(out) && std::isfinite(quad));
    }
    EXPECT_TRUE(fresh.m_fReadPos >= 0.0f && fresh.m_fReadPos < 1024.0f);
    EXPECT_TRUE(fresh.m_fQuadReadPos >= 0.0f && fresh.m_fQuadReadPos < 1024.0f);
}

TEST(WaveTable, ResetRestartsBothPhasesAndKeepsTheIncrement)
{
    // 1024 x 1000 / 48000 ≈ 21.3 entries per sample, so 37 samples leave both phases well away
    // from their start.
    auto w = at(1000.0f, 48000);
    const float inc = w->m_fPosInc;
    for (int n = 0; n < 37; ++n)
        osc(*w);
    w->reset();
    EXPECT_EQ(w->m_fReadPos, 0.0f);
    // Reset puts the quadrature phase back a quarter period ahead. It keeps the increment, so
    // prepareForPlay is not needed again.
    EXPECT_EQ(w->m_fQuadReadPos, 256.0f);
    EXPECT_EQ(w->m_fPosInc, inc);
}
