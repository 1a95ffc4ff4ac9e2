#include "TessivaMeterDetector.h"

#include <cmath>

namespace VSTGUI {

namespace {
// ln(0.367) and ln(0.01), each as the nearest float: the envelope covers 63.3 % (analog) or
// 99 % (digital) of a step within the time constant.
constexpr double kAnalogTC = -1.0023934841156006;
constexpr double kDigitalTC = -4.605170249938965;
constexpr double kSmallestNormal = 1.175494351e-38;
} // namespace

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
    setAttackTime(fAttack_ms);
    setReleaseTime(fRelease_ms);
}

void CTessivaMeterDetector::prepareForPlay()
{
    m_fEnvelope = 0.0f;
}

float CTessivaMeterDetector::coefficient(float fTime_ms) const
{
    const double dTC = m_bAnalogTC ? kAnalogTC : kDigitalTC;
    const float fSteps = fTime_ms * m_fSampleRate_Hz;
    const double dT = static_cast<double>(fSteps) * 0.001;
    // A time of 0 gives exp(-inf) = 0: the envelope follows at once.
    return static_cast<float>(std::exp(dTC / dT));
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
    setAttackTime(m_fAttackTime_ms);
    setReleaseTime(m_fReleaseTime_ms);
}

float CTessivaMeterDetector::detect(float fInput)
{
    float x = std::fabs(fInput);
    if (m_uDetectMode == 1 || m_uDetectMode == 2)
        x = x * x;

    float y;
    if (x > m_fEnvelope)
        y = m_fAttackCoeff * (m_fEnvelope - x) + x;
    else
        y = m_fReleaseCoeff * (m_fEnvelope - x) + x;

    const double dY = y;
    if (dY > 0.0 && dY < kSmallestNormal)
        y = 0.0f;
    if (dY > -kSmallestNormal && dY < 0.0)
        y = 0.0f;

    if (!(y <= 1.0f)) // NaN too
        y = 1.0f;
    if (y < 0.0f)
        y = 0.0f;
    m_fEnvelope = y;

    if (m_uDetectMode == 2)
        y = std::pow(y, 0.5f);
    if (!m_bLogOutput)
        return y;
    if (y <= 0.0f)
        return 0.0f;
    const float fDecibels = 20.0f * std::log10(y);
    return (60.0f + std::fmax(fDecibels, -60.0f)) / 60.0f;
}

} // namespace VSTGUI
