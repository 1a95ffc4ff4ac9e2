// CFilteredDelay: one channel of the filtered delay. The input goes through a resonant
// low-pass into a fractional delay line with feedback; the delayed signal is mixed with the
// unfiltered input by a wet level.
//
// The engine is a complete CPlugIn (it can run alone as a mono effect), but an owner drives it
// through its public variables: write them, then call cookDelayVariables and
// calculateLPFCoeffs (or userInterfaceChange).
#pragma once

#include "plugin.h"

#include <cfloat>
#include <cmath>

class CFilteredDelay : public CPlugIn {
public:
    CFilteredDelay();
    ~CFilteredDelay() override;

    // A silent line for the sample rate, the filter designed and flushed; false when there is
    // no memory for the line (the engine then passes its input through).
    bool prepareForPlay() override;
    bool processAudioFrame(float* pInputBuffer, float* pOutputBuffer, unsigned int uNumInputChannels,
                           unsigned int uNumOutputChannels) override;
    bool userInterfaceChange(int nControlId) override;
    bool initialize() override;
    bool joystickControlChange(float fControlA, float fControlB, float fControlC, float fControlD, float fACMix,
                               float fBDMix) override;
    bool processTessivaAudioBuffer(float* pInputBuffer, float* pOutputBuffer, unsigned int uNumInputChannels,
                                   unsigned int uNumOutputChannels, unsigned int uNumFrames) override;
    bool processVSTAudioBuffer(float** ppInputs, float** ppOutputs, unsigned int uNumChannels, int nNumFrames) override;
    bool midiNoteOn(unsigned int uChannel, unsigned int uMIDINote, unsigned int uVelocity) override;
    bool midiNoteOff(unsigned int uChannel, unsigned int uMIDINote, unsigned int uVelocity, bool bAllNotesOff) override;
    bool midiModWheel(unsigned int uChannel, unsigned int uModValue) override;
    bool midiPitchBend(unsigned int uChannel, int nActualPitchBendValue, float fNormalizedPitchBendValue) override;
    bool midiClock() override;
    bool midiMessage(unsigned char cChannel, unsigned char cStatus, unsigned char cData1,
                     unsigned char cData2) override;
    bool initUI() override;
    void* showGUI(void* pInfo) override;
    bool processAuxInputBus(audioProcessData* pAudioProcessData) override;

    // Percent and milliseconds into gains and samples; moves the read index (no cross-fade).
    inline void cookDelayVariables();
    // Silences the line (when there is one); both indices to 0.
    void resetDelay();
    // Resonant second-order low-pass at fc Hz with quality Q, written into m_LowPass. The design
    // holds only well below half the sample rate: a cutoff from 0.45 x rate up (or one that is
    // not a number) is designed at 0.45 x rate.
    void calculateLPFCoeffs(float fCutoff_Hz, float fQ);

    // Samples a line needs for the longest delay the effect can ask for (2001 ms) at a rate.
    static int lineLengthForSampleRate(int nSampleRate);

    // What enters the filter's state and the line is silenced below this magnitude (about
    // -600 dB, far under anything audible): a decaying tail then ends in exact zeros instead of
    // lingering in subnormal numbers, which a feedback gain above 0.5 rounds back to themselves.
    static constexpr float kSilenceFloor = 1e-30f;
    static float silenceBelowFloor(float v) { return std::fabs(v) < kSilenceFloor ? 0.0f : v; }
    // v itself when it is a finite number at or above the floor in magnitude, otherwise 0.
    static float finiteAboveFloorOrZero(float v)
    {
        const float fMagnitude = std::fabs(v);
        return fMagnitude >= kSilenceFloor && fMagnitude <= FLT_MAX ? v : 0.0f;
    }

    // One sample through the filter, the line and the wet/dry mix. Needs a line (prepared).
    // An input that is not a finite number, or lies below the floor, enters as 0; a filter that
    // overflowed starts again from silence; what enters the line is finite and above the floor
    // or 0. Audio thread; no allocation, no locks.
    inline float processSample(float x);

    CBiQuad m_LowPass;
    bool m_bExternalFeedback = false; // feed the line with input + m_fExternalFeedbackSample
    float m_fExternalFeedbackSample = 0.0f;
    float m_fDelaySamples = 0.0f; // fractional delay in samples, 0 .. m_nLineLength
    float m_fFeedbackGain = 0.0f; // may be negative
    float m_fWetGain = 0.0f;
    float* m_pDelayLine = nullptr; // m_nLineLength floats, allocated by prepareForPlay
    int m_nReadPos = 0;
    int m_nWritePos = 0;
    int m_nLineLength = 0;
    float m_f_fc_Hz = 0.0f;
    float m_f_Q = 0.0f;
    float m_fDelay_ms = 0.0f;
    float m_fFeedback_pct = 0.0f;
    float m_fWetLevel_pct = 0.0f;

    // Worked out by cookDelayVariables along with the delay in samples and the wet gain: the
    // fraction f of the delay and 1 - f, the weights of the older and the newer of the two
    // samples read (the linear interpolation of dLinTerp), and the dry gain, 1 - m_fWetGain in
    // double precision.
    float m_fDelayFraction = 0.0f;
    float m_fDelayFractionRest = 1.0f;
    double m_dDryGain = 1.0;
};

inline void CFilteredDelay::cookDelayVariables()
{
    m_fFeedbackGain = static_cast<float>(static_cast<double>(m_fFeedback_pct) / 100.0);
    m_fWetGain = static_cast<float>(static_cast<double>(m_fWetLevel_pct) / 100.0);
    m_dDryGain = 1.0 - static_cast<double>(m_fWetGain);

    const double dSamplesPerMs = static_cast<double>(static_cast<float>(m_nSampleRate)) / 1000.0;
    float fDelay = static_cast<float>(static_cast<double>(m_fDelay_ms) * dSamplesPerMs);
    // The read index must stay inside the line whatever the delay asked for (NaN included).
    const int nCapacity = m_pDelayLine ? m_nLineLength : lineLengthForSampleRate(m_nSampleRate);
    if (!(fDelay >= 0.0f))
        fDelay = 0.0f;
    else if (fDelay > static_cast<float>(nCapacity))
        fDelay = static_cast<float>(nCapacity);
    m_fDelaySamples = fDelay;
    const int nWhole = static_cast<int>(fDelay);
    m_fDelayFraction = fDelay - static_cast<float>(nWhole);
    m_fDelayFractionRest = 1.0f - m_fDelayFraction;

    if (m_nLineLength <= 0) {
        m_nReadPos = 0;
        return;
    }
    int nRead = m_nWritePos - nWhole;
    if (nRead < 0)
        nRead += m_nLineLength;
    m_nReadPos = nRead;
}

inline float CFilteredDelay::processSample(float x)
{
    x = silenceBelowFloor(x);
    float y = m_LowPass.differenceEquation(x);
    if (std::isfinite(y)) {
        y = silenceBelowFloor(y);
        m_LowPass.shiftState(x, y);
    } else if (!std::isfinite(x)) {
        // Nothing has changed yet: an input that is not a finite number (it always makes the
        // sum so) is processed as 0.
        return processSample(0.0f);
    } else {
        m_LowPass.flushDelays(); // an overflow inside the filter must not lock it up
        y = 0.0f;
    }

    // The delayed sample lies between the sample at the read index and the one before it. The
    // read index trails the write index by the whole part of the delay; where the two meet, a
    // delay below one sample reads the input (not written yet), a delay of the whole line the
    // oldest sample, and no delay at all is the filtered input itself.
    const int r = m_nReadPos;
    const int w = m_nWritePos;
    const int L = m_nLineLength;
    const float* const pRead = m_pDelayLine + r;
    const float u = r > 0 ? pRead[-1] : m_pDelayLine[L - 1];
    float o;
    if (r != w)
        o = m_fDelayFraction * u + m_fDelayFractionRest * pRead[0];
    else if (m_fDelaySamples == 0.0f)
        o = y;
    else
        o = m_fDelayFraction * u + m_fDelayFractionRest * (m_fDelaySamples < 1.0f ? x : pRead[0]);

    // Never anything that is not a number: the feedback loop would keep it for good.
    float fToLine = y + m_fFeedbackGain * o;
    if (m_bExternalFeedback)
        fToLine = x + m_fExternalFeedbackSample;
    m_pDelayLine[w] = finiteAboveFloorOrZero(fToLine);
    m_nWritePos = w + 1 < L ? w + 1 : 0;
    m_nReadPos = r + 1 < L ? r + 1 : 0;

    // The wet part in single precision, the dry part and the sum in double, rounded once.
    return static_cast<float>(static_cast<double>(m_fWetGain * o) + m_dDryGain * static_cast<double>(x));
}
