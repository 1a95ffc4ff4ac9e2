/*
 * Follows a meter reading with a one-pole envelope whose attack and release coefficients are kept
 * in step with the stored rate, times and time-constant mode; detect steps that envelope once per
 * call.
 */
#include "TessivaMeterDetector.h"

#include "EnvelopeDetector.h"

#include <cmath>

namespace VSTGUI {

void CTessivaMeterDetector::init(float fSampleRate, float fAttack_ms, float fRelease_ms, bool bAnalogTC,
                                 unsigned int uDetectMode, bool bLogOutput)
{
    m_fEnvelope = 0.0f;
    m_fSampleRate_Hz = fSampleRate;
    m_fAttackTime_ms = fAttack_ms;
    m_fReleaseTime_ms = fRelease_ms;
    m_bAnalogTC = bAnalogTC;
    m_uDetectMode = uDetectMode;
    m_bLogOutput = bLogOutput;
    // The rate and the analog flag are stored first because both coefficients are derived from
    // them.
    setAttackTime(fAttack_ms);
    setReleaseTime(fRelease_ms);
}

void CTessivaMeterDetector::prepareForPlay() { m_fEnvelope = 0.0f; }

float CTessivaMeterDetector::coefficient(float fTime_ms) const
{
    // The effect's envelope detector's ballistics: a time of 0 follows at once.
    return envelopeCoefficient(fTime_ms, m_fSampleRate_Hz, m_bAnalogTC);
}

void CTessivaMeterDetector::setAttackTime(float fAttack_ms)
{
    m_fAttackTime_ms = fAttack_ms;
    m_fAttackCoeff = coefficient(fAttack_ms);
}

void CTessivaMeterDetector::setReleaseTime(float fRelease_ms)
{
    m_fReleaseTime_ms = fRelease_ms;
    m_fReleaseCoeff = coefficient(fRelease_ms);
}

void CTessivaMeterDetector::setTCModeAnalog(bool bAnalogTC)
{
    m_bAnalogTC = bAnalogTC;
    // Both coefficients depend on the flag, so each is rebuilt from its stored time.
    setAttackTime(m_fAttackTime_ms);
    setReleaseTime(m_fReleaseTime_ms);
}

float CTessivaMeterDetector::detect(float fInput)
{
    float x = std::fabs(fInput);
    if (m_uDetectMode == 1 || m_uDetectMode == 2)
        x = x * x;

    float y = envelopeStep(m_fEnvelope, x, m_fAttackCoeff, m_fReleaseCoeff);
    m_fEnvelope = y;

    // The root comes after storing, so the envelope keeps the mean square: an envelope of 0.25
    // reads 0.5.
    if (m_uDetectMode == 2)
        y = std::pow(y, 0.5f);
    if (!m_bLogOutput)
        return y;
    if (y <= 0.0f)
        return 0.0f;
    const float fDecibels = 20.0f * std::log10(y);
    // Decibels below -60 clamp there, then -60 to 0 dB map linearly onto 0 to 1: y = 0.1 is -20 dB
    // and reads 40/60, about 0.67.
    return (60.0f + std::fmax(fDecibels, -60.0f)) / 60.0f;
}

} // namespace VSTGUI
