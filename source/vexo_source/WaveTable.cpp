/*
 * Builds seven one-period tables once in the constructor, then runs a phase-accumulating
 * oscillator over them. cookFrequency turns m_fFrequency_Hz and m_nSampleRate_Hz into an increment
 * measured in table entries per sample. doOscillate reads the selected table at the main and
 * quadrature positions, interpolating between neighbouring entries, then advances and wraps both
 * positions and applies inversion and polarity. The owner writes the public fields and must call
 * cookFrequency (or prepareForPlay) after changing frequency or sample rate; the other settings
 * take effect on the next doOscillate.
 */
#include "WaveTable.h"

#include "pluginobjects.h" // dLinTerp

#include <cfloat>
#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr float kLength = static_cast<float>(CWaveTable::kTableLength);

// Divides every entry by the largest entry, so that entry becomes exactly 1. Only the maximum is
// searched, not the largest magnitude.
void normaliseToPeak(float* pTable)
{
    float peak = pTable[0];
    for (int i = 1; i < CWaveTable::kTableLength; ++i)
        if (pTable[i] > peak)
            peak = pTable[i];
    for (int i = 0; i < CWaveTable::kTableLength; ++i)
        pTable[i] = pTable[i] / peak;
}

// Brings a read position back into [0, 1024). Positions already inside are returned unchanged;
// a position that is not finite restarts at 0.
float wrapPosition(float pos)
{
    if (pos >= 0.0f && pos < kLength)
        return pos;
    if (!std::isfinite(pos))
        return 0.0f;
    // fmod in double keeps the sign of pos, so a negative result is moved up by one length. For
    // example, -1.5 gives -1.5, then 1022.5.
    double wrapped = std::fmod(static_cast<double>(pos), static_cast<double>(kLength));
    if (wrapped < 0.0)
        wrapped += kLength;
    const float result = static_cast<float>(wrapped);
    return result < kLength ? result : 0.0f; // a tiny negative position rounds up to 1024
}
} // namespace

CWaveTable::CWaveTable()
{
    for (int i = 0; i < kTableLength; ++i) {
        // The index is divided in float and the angle formed in double. Entry 256 is sin(pi/2) =
        // 1.
        m_fSineTable[i] = static_cast<float>(std::sin(static_cast<double>(static_cast<float>(i) / kLength) * kTwoPi));

        // The step 0.001953125 is 1/512. Entries rise from 0 at i = 0 to 511/512 at i = 511, drop
        // to -511/512 at i = 512, and climb back to 0 at i = 1023.
        m_fSawTable[i] =
            i < 512 ? 0.001953125f * static_cast<float>(i) : 0.001953125f * static_cast<float>(i - 511) - 1.0f;

        // The step 0.00390625 is 1/256. The wave rises to 1 at i = 256, falls to -1 at i = 768,
        // and ends at -1/256 at i = 1023.
        if (i < 256)
            m_fTriangleTable[i] = 0.00390625f * static_cast<float>(i);
        else if (i < 768)
            m_fTriangleTable[i] = -0.00390625f * static_cast<float>(i - 256) + 1.0f;
        else
            m_fTriangleTable[i] = 0.00390625f * static_cast<float>(i - 768) - 1.0f;

        m_fSquareTable[i] = i < 512 ? 1.0f : -1.0f;

        // Band-limited tables: partial sums, each term added in double and the entry kept in float.
        m_fSawTableBL[i] = 0.0f;
        // Harmonics 1 to 6 with weight 1/j and alternating sign; the sum is scaled after the loop.
        for (int j = 1; j <= 6; ++j) {
            const double sign = (j % 2 == 1) ? 1.0 : -1.0;
            const double term = sign * (1.0 / j) * std::sin(kTwoPi * i * j / 1024.0);
            m_fSawTableBL[i] = static_cast<float>(m_fSawTableBL[i] + term);
        }

        m_fTriangleTableBL[i] = 0.0f;
        // Odd harmonics 1, 3, 5 and 7 with weight 1/h squared and alternating sign.
        for (int j = 0; j <= 3; ++j) {
            const double sign = (j % 2 == 0) ? 1.0 : -1.0;
            const double harmonic = 2.0 * j + 1.0;
            const double term = sign * (1.0 / (harmonic * harmonic)) * std::sin(kTwoPi * harmonic * i / 1024.0);
            m_fTriangleTableBL[i] = static_cast<float>(m_fTriangleTableBL[i] + term);
        }

        m_fSquareTableBL[i] = 0.0f;
        // Odd harmonics 1, 3, 5 and 7 with weight 1/j, all with the same sign.
        for (int j = 1; j <= 7; j += 2) {
            const double term = (1.0 / j) * std::sin(kTwoPi * i * j / 1024.0);
            m_fSquareTableBL[i] = static_cast<float>(m_fSquareTableBL[i] + term);
        }
    }
    // Normalised only after all 1024 entries exist, because the peak depends on the whole table.
    normaliseToPeak(m_fSawTableBL);
    normaliseToPeak(m_fTriangleTableBL);
    normaliseToPeak(m_fSquareTableBL);

    m_bInvertOutput = false;
    m_fReadPos = 0.0f;
    m_fQuadReadPos = 0.0f;
    m_fPosInc = 0.0f;
    // reset overwrites the positions just set; the quadrature phase ends at 256.
    reset();
    m_fFrequency_Hz = 440.0f;
    m_uWaveform = 0;
    m_uBandLimit = 0;
    m_uOutputPolarity = 0;
    // m_nSampleRate_Hz is still 0 here, so the increment comes out 0 until the owner sets a rate
    // and cooks again.
    cookFrequency();
}

void CWaveTable::reset()
{
    m_fReadPos = 0.0f;
    // 256 is a quarter of the 1024 entries, so the quadrature output leads by 90 degrees; on the
    // sine table it gives the cosine.
    m_fQuadReadPos = 256.0f;
}

void CWaveTable::cookFrequency()
{
    // For example, 440 Hz at 44100 Hz gives 1024 * 440 / 44100, about 10.217 entries per sample.
    const double inc =
        1024.0 * static_cast<double>(m_fFrequency_Hz) / static_cast<double>(static_cast<float>(m_nSampleRate_Hz));
    // A sample rate of 0 (or not yet set) and increments beyond float leave the oscillator still.
    m_fPosInc = std::fabs(inc) <= static_cast<double>(FLT_MAX) ? static_cast<float>(inc) : 0.0f;
}

bool CWaveTable::prepareForPlay()
{
    reset();
    cookFrequency();
    return true;
}

const float* CWaveTable::currentTable() const
{
    const bool bandLimited = m_uBandLimit != 0;
    // The sine table has no band-limited counterpart, so the band-limit flag does not affect it.
    switch (m_uWaveform) {
    case 1: return bandLimited ? m_fSawTableBL : m_fSawTable;
    case 2: return bandLimited ? m_fTriangleTableBL : m_fTriangleTable;
    case 3: return bandLimited ? m_fSquareTableBL : m_fSquareTable;
    default: return m_fSineTable;
    }
}

void CWaveTable::doOscillate(float* pOut, float* pQuadOut)
{
    // The owner may have written the positions; never read outside the table.
    float pos = wrapPosition(m_fReadPos);
    float quadPos = wrapPosition(m_fQuadReadPos);

    // Both positions are already wrapped into [0, 1024), so the integer parts are valid indices
    // from 0 to 1023.
    const int i = static_cast<int>(pos);
    const int iq = static_cast<int>(quadPos);
    const float frac = pos - static_cast<float>(i);
    const float fracq = quadPos - static_cast<float>(iq);
    // The table holds exactly one period, so entry 1023 interpolates toward entry 0.
    const int next = i + 1 > kTableLength - 1 ? 0 : i + 1;
    const int nextq = iq + 1 > kTableLength - 1 ? 0 : iq + 1;

    const float* pTable = currentTable();
    // Interpolates linearly between the entry and the next one, using the fractional part as the
    // weight.
    float out = dLinTerp(0.0f, 1.0f, pTable[i], pTable[next], frac);
    float quadOut = dLinTerp(0.0f, 1.0f, pTable[iq], pTable[nextq], fracq);

    // For increments in [0, 1024), a single subtraction is enough to wrap.
    pos += m_fPosInc;
    quadPos += m_fPosInc;
    if (pos >= kLength)
        pos -= kLength;
    if (quadPos >= kLength)
        quadPos -= kLength;
    // Increments outside [0, 1024) (negative frequencies, or at or above the sample rate) wrap too.
    m_fReadPos = wrapPosition(pos);
    m_fQuadReadPos = wrapPosition(quadPos);

    // Inversion is applied to the bipolar value before the polarity mapping. In unipolar mode a
    // peak of 1 therefore becomes -1 and then 0.
    if (m_bInvertOutput) {
        out = out * -1.0f;
        quadOut = quadOut * -1.0f;
    }
    // Maps [-1, 1] onto [0, 1]: -1 gives 0, and 0 gives 0.5.
    if (m_uOutputPolarity == 1) {
        out = out / 2.0f + 0.5f;
        quadOut = quadOut / 2.0f + 0.5f;
    }
    // Both phases advance even when a pointer is null, so the outputs stay in step.
    if (pOut)
        *pOut = out;
    if (pQuadOut)
        *pQuadOut = quadOut;
}
