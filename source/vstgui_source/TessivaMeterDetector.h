// The meter ballistics of the editor's VU meters: a one-pole attack/release follower over the
// reading, with peak, mean-square and RMS detection and an optional decibel scale.
#pragma once

namespace VSTGUI {

class CTessivaMeterDetector {
public:
    CTessivaMeterDetector() = default;
    ~CTessivaMeterDetector() = default;

    // fSampleRate is the number of detect() calls per second (the meter's redraw rate).
    void init(float fSampleRate, float fAttack_ms, float fRelease_ms, bool bAnalogTC, unsigned int uDetectMode,
              bool bLogOutput);
    void prepareForPlay();
    void setAttackTime(float fAttack_ms);
    void setReleaseTime(float fRelease_ms);
    void setTCModeAnalog(bool bAnalogTC);

    // One step; the reading, 0 to 1 (decibels scaled to 0 to 1 with the log output).
    float detect(float fInput);

    unsigned int m_uDetectMode = 0; // 0 peak, 1 mean square, 2 RMS; others act as peak
    float m_fAttackCoeff = 0.0f;
    float m_fReleaseCoeff = 0.0f;
    float m_fAttackTime_ms = 0.0f;
    float m_fReleaseTime_ms = 0.0f;
    float m_fSampleRate_Hz = 44100.0f;
    float m_fEnvelope = 0.0f; // the mean square in modes 1 and 2
    bool m_bAnalogTC = false;
    bool m_bLogOutput = false;

private:
    float coefficient(float fTime_ms) const;
};

} // namespace VSTGUI
