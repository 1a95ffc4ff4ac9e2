#pragma once

#include <cstdint>

// One-pole envelope ballistics, shared with the editor's meter detector: the coefficient for a
// time constant (analog: 36.7 % of a step left after it; digital: 1 %), and one step of the
// envelope toward a rectified sample, with attack above and release below, values of magnitude
// up to FLT_MIN flushed to 0 and the result kept within [0, 1] (a NaN becomes 1).
float envelopeCoefficient(float time_ms, float sampleRate_Hz, bool analogTC);
float envelopeStep(float envelope, float x, float attackCoeff, float releaseCoeff);

// Envelope follower with separate attack and release ballistics. Driven one sample at a time from
// the owner's audio processing; allocates nothing.
class CEnvelopeDetector {
public:
    CEnvelopeDetector() = default;

    // Clears the envelope, stores the settings and computes both coefficients.
    // detectMode: 0 peak, 1 mean square, 2 RMS (anything else acts as peak).
    void init(float sampleRate, float attack_ms, float release_ms, bool analogTC, unsigned int detectMode,
              bool logOutput);
    void prepareForPlay();

    void setAttackTime(float attack_ms);
    void setReleaseTime(float release_ms);
    void setTCModeAnalog(bool analogTC);

    // One sample of detection: the envelope (its root in RMS mode), in dB when m_bLogOutput.
    float detect(float input);

    float m_fAttackCoeff = 0.0f;
    float m_fReleaseCoeff = 0.0f;
    float m_fAttackTime_ms = 0.0f;
    float m_fReleaseTime_ms = 0.0f;
    float m_fSampleRate_Hz = 44100.0f;
    float m_fEnvelope = 0.0f; // within [0, 1]; the mean square in modes 1 and 2
    uint32_t m_uDetectMode = 0;
    bool m_bAnalogTC = false;
    bool m_bLogOutput = false;

private:
    float calcCoefficient(float time_ms) const;
};
