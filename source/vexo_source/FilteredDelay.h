// CFilteredDelay: one channel of the filtered delay. The input goes through a resonant
// low-pass into a fractional delay line with feedback; the delayed signal is mixed with the
// unfiltered input by a wet level.
//
// The engine is a complete CPlugIn (it can run alone as a mono effect), but an owner drives it
// through its public variables: write them, then call cookDelayVariables and
// calculateLPFCoeffs (or userInterfaceChange).
#pragma once

#include "plugin.h"

#include <cmath>

class CFilteredDelay : public CPlugIn {
public:
    CFilteredDelay();
    ~CFilteredDelay() override;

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
    bool midiMessage(unsigned char cChannel, unsigned char cStatus, unsigned char cData1, unsigned char cData2) override;
    bool initUI() override;
    void* showGUI(void* pInfo) override;
    bool processAuxInputBus(audioProcessData* pAudioProcessData) override;

    // Percent and milliseconds into gains and samples; moves the read index (no cross-fade).
    void cookDelayVariables();
    // Silences the line (when there is one); both indices to 0.
    void resetDelay();
    // Resonant second-order low-pass at fc Hz with quality Q, written into m_LowPass.
    void calculateLPFCoeffs(float fCutoff_Hz, float fQ);

    // Samples a line needs for the longest delay the effect can ask for (2001 ms) at a rate.
    static int lineLengthForSampleRate(int nSampleRate);

    // One sample through the filter, the line and the wet/dry mix. Needs a line (prepared).
    // Audio thread; no allocation, no locks.
    inline float processSample(float x);

    CBiQuad m_LowPass;
    bool m_bExternalFeedback = false;       // feed the line with input + m_fExternalFeedbackSample
    float m_fExternalFeedbackSample = 0.0f;
    float m_fDelaySamples = 0.0f;           // fractional delay in samples, 0 .. m_nLineLength
    float m_fFeedbackGain = 0.0f;           // may be negative
    float m_fWetGain = 0.0f;
    float* m_pDelayLine = nullptr;          // m_nLineLength floats, allocated by prepareForPlay
    int m_nReadPos = 0;
    int m_nWritePos = 0;
    int m_nLineLength = 0;
    float m_f_fc_Hz = 0.0f;
    float m_f_Q = 0.0f;
    float m_fDelay_ms = 0.0f;
    float m_fFeedback_pct = 0.0f;
    float m_fWetLevel_pct = 0.0f;
};

inline float CFilteredDelay::processSample(float x)
{
    if (!std::isfinite(x))
        x = 0.0f;
    float y = m_LowPass.doBiQuad(x);
    if (!std::isfinite(y)) {
        // An overflow inside the filter must not lock it up.
        m_LowPass.flushDelays();
        y = 0.0f;
    }

    // The delay lies in 0 .. m_nLineLength, so its whole part converts exactly.
    const float fDelay = m_fDelaySamples;
    const int r = m_nReadPos;
    const int w = m_nWritePos;
    const int L = m_nLineLength;

    float v = m_pDelayLine[r];
    if (r == w && fDelay < 1.0f)
        v = x; // the sample that is not written yet
    const int p = r - 1 < 0 ? L - 1 : r - 1;
    const float u = m_pDelayLine[p];
    const float f = fDelay - static_cast<float>(static_cast<int>(fDelay));
    const float fInterp = dLinTerp(0.0f, 1.0f, v, u, f);
    const float o = fDelay == 0.0f ? y : fInterp;

    float fToLine = m_bExternalFeedback ? x + m_fExternalFeedbackSample : y + m_fFeedbackGain * o;
    if (!std::isfinite(fToLine))
        fToLine = 0.0f; // keeps the feedback loop out of NaN for good
    m_pDelayLine[w] = fToLine;

    const float fWet = m_fWetGain * o;
    const float fOut = static_cast<float>(static_cast<double>(fWet) + (1.0 - static_cast<double>(m_fWetGain)) * x);

    m_nWritePos = w + 1 >= L ? 0 : w + 1;
    m_nReadPos = r + 1 >= L ? 0 : r + 1;
    return fOut;
}
