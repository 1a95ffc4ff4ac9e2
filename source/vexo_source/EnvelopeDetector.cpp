#include "EnvelopeDetector.h"

#include <cmath>

namespace {
// ln(0.367) and ln(0.01), each rounded to single precision: after one time constant the distance
// to a steady target has shrunk to 36.7 % (analog) or to 1 % (digital).
constexpr double kAnalogTC = -1.0023934841156006;
constexpr double kDigitalTC = -4.605170249938965;

// Same flush as the biquad's: every value of magnitude up to FLT_MIN becomes 0.
constexpr double kFlushLimit = 1.175494351e-38;
} // namespace

void CEnvelopeDetector::init(float sampleRate, float attack_ms, float release_ms, bool analogTC,
                             unsigned int detectMode, bool logOutput)
{
    m_fEnvelope = 0.0f;
    m_fSampleRate_Hz = sampleRate;
    m_fAttackTime_ms = attack_ms;
    m_fReleaseTime_ms = release_ms;
    m_bAnalogTC = analogTC;
    m_uDetectMode = detectMode;
    m_bLogOutput = logOutput;
    setAttackTime(attack_ms);
    setReleaseTime(release_ms);
}

void CEnvelopeDetector::prepareForPlay() { m_fEnvelope = 0.0f; }

float envelopeCoefficient(float time_ms, float sampleRate_Hz, bool analogTC)
{
    const double tc = analogTC ? kAnalogTC : kDigitalTC;
    const float samples = time_ms * sampleRate_Hz;
    const double d = static_cast<double>(samples) * 0.001;
    return static_cast<float>(std::exp(tc / d)); // a time of 0 gives exp(-inf) = 0: instant
}

float envelopeStep(float envelope, float x, float attackCoeff, float releaseCoeff)
{
    const float coeff = x > envelope ? attackCoeff : releaseCoeff;
    float y = coeff * (envelope - x) + x;

    const double wide = y;
    if (wide > 0.0 && wide < kFlushLimit)
        y = 0.0f;
    if (wide < 0.0 && wide > -kFlushLimit)
        y = 0.0f;

    // fmin/fmax return the number when the other operand is NaN: a NaN envelope becomes 1.
    return std::fmax(std::fmin(y, 1.0f), 0.0f);
}

float CEnvelopeDetector::calcCoefficient(float time_ms) const
{
    return envelopeCoefficient(time_ms, m_fSampleRate_Hz, m_bAnalogTC);
}

void CEnvelopeDetector::setAttackTime(float attack_ms)
{
    m_fAttackTime_ms = attack_ms;
    m_fAttackCoeff = calcCoefficient(attack_ms);
}

void CEnvelopeDetector::setReleaseTime(float release_ms)
{
    m_fReleaseTime_ms = release_ms;
    m_fReleaseCoeff = calcCoefficient(release_ms);
}

void CEnvelopeDetector::setTCModeAnalog(bool analogTC)
{
    m_bAnalogTC = analogTC;
    setAttackTime(m_fAttackTime_ms);
    setReleaseTime(m_fReleaseTime_ms);
}

float CEnvelopeDetector::detect(float input)
{
    float x = std::fabs(input);
    if (m_uDetectMode == 1 || m_uDetectMode == 2)
        x = x * x;

    float y = envelopeStep(m_fEnvelope, x, m_fAttackCoeff, m_fReleaseCoeff);
    m_fEnvelope = y;

    if (m_uDetectMode == 2)
        y = std::pow(y, 0.5f);

    if (m_bLogOutput)
        return y > 0.0f ? 20.0f * std::log10(y) : -96.0f;
    return y;
}
