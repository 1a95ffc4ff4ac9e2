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
    inline void cookDelayVariables();
    // The two halves of cookDelayVariables: feedback and wet level into gains; the delay into
    // samples and the read index.
    inline void cookGains();
    inline void cookDelay();
    // Silences the line (when there is one); both indices to 0.
    void resetDelay();
    // Resonant second-order low-pass at fc Hz with quality Q, written into m_LowPass.
    void calculateLPFCoeffs(float fCutoff_Hz, float fQ);
    // The same in two steps: the angle theta = 2 pi fc / rate of the design (the cutoff limited
    // to 0.45 x rate), then the coefficients from Q and the sine and cosine of theta.
    static float lowPassTheta(float fCutoff_Hz, int nSampleRate)
    {
        const float fSampleRate = static_cast<float>(nSampleRate);
        // The design holds only well below half the sample rate; above this it is used at the
        // limit instead (a cutoff that is not a number too).
        const float fLimit = 0.45f * fSampleRate;
        if (!(fCutoff_Hz < fLimit))
            fCutoff_Hz = fLimit;
        return static_cast<float>(6.283185307179586 * static_cast<double>(fCutoff_Hz) /
                                  static_cast<double>(fSampleRate));
    }
    void calculateLPFCoeffsFromAngle(float fQ, float fSinTheta, float fCosTheta);

    // Samples a line needs for the longest delay the effect can ask for (2001 ms) at a rate.
    static int lineLengthForSampleRate(int nSampleRate);

    // What enters the filter's state and the line is silenced below this magnitude (about
    // -600 dB, far under anything audible): a decaying tail then ends in exact zeros instead of
    // lingering in subnormal numbers, which a feedback gain above 0.5 rounds back to themselves.
    static constexpr float kSilenceFloor = 1e-30f;
    static float silenceBelowFloor(float v) { return std::fabs(v) < kSilenceFloor ? 0.0f : v; }

    // One sample through the filter, the line and the wet/dry mix. Needs a line (prepared).
    // Audio thread; no allocation, no locks.
    inline float processSample(float x);
    // The same with every guard applied one by one: a non-finite input enters as 0, a filter
    // that overflowed starts again from silence, and what enters the line is finite; values
    // below kSilenceFloor enter the filter and the line as 0.
    float processSampleGuarded(float x);

    // processSample in parts, so that an owner running several engines can arrange their work.
    // tryStep leaves the engine untouched and answers false when a guard of
    // processSampleGuarded would act (then run that one instead); commitStep stores what
    // tryStep worked out; the step's output is outputOf(step): fWet, the wet part, plus the dry
    // part, m_dDryGain x, summed in double precision.
    struct SampleStep {
        float x, y, fToLine, fWet;
        int r, w;
    };
    inline bool tryStep(float x, SampleStep& step) const;
    inline void commitStep(const SampleStep& step);
    float outputOf(const SampleStep& step) const
    {
        return static_cast<float>(static_cast<double>(step.fWet) + m_dDryGain * static_cast<double>(step.x));
    }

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

    // Worked out by cookDelayVariables along with the delay in samples and the wet gain, which
    // only it writes: the fraction f of the delay and 1 - f (the weights of the older and the
    // newer of the two samples read), and the dry gain 1 - m_fWetGain in double precision.
    float m_fDelayFraction = 0.0f;
    float m_fDelayFractionRest = 1.0f;
    double m_dDryGain = 1.0;

private:
    inline float readAtWriteIndex(float x, float y) const;

    // Samples per millisecond at the sample rate m_nMillisecondRate (kept while the rate stays).
    double m_dSamplesPerMs = 0.0;
    int m_nMillisecondRate = 0;
};

inline void CFilteredDelay::cookGains()
{
    m_fFeedbackGain = static_cast<float>(static_cast<double>(m_fFeedback_pct) / 100.0);
    m_fWetGain = static_cast<float>(static_cast<double>(m_fWetLevel_pct) / 100.0);
    m_dDryGain = 1.0 - static_cast<double>(m_fWetGain);
}

inline void CFilteredDelay::cookDelay()
{
    if (__builtin_expect(m_nSampleRate != m_nMillisecondRate, 0)) {
        m_dSamplesPerMs = static_cast<double>(static_cast<float>(m_nSampleRate)) / 1000.0;
        m_nMillisecondRate = m_nSampleRate;
    }
    float fDelay = static_cast<float>(static_cast<double>(m_fDelay_ms) * m_dSamplesPerMs);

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

inline void CFilteredDelay::cookDelayVariables()
{
    cookGains();
    cookDelay();
}

// The common sample (every value finite) is worked out without touching the engine, then
// stored. A sample in which a guard would act is left to processSampleGuarded. A non-finite
// input or filter output always makes y + g o non-finite (x reaches y through a0 x), so with
// internal feedback the line input alone tells whether every value was finite; with external
// feedback the filter output is looked at as well.
inline bool CFilteredDelay::tryStep(float x, SampleStep& step) const
{
    x = silenceBelowFloor(x);
    const CBiQuad& lp = m_LowPass;
    float y = lp.m_f_a0 * x + lp.m_f_a1 * lp.m_f_x1 + lp.m_f_a2 * lp.m_f_x2 - lp.m_f_b1 * lp.m_f_y1 -
              lp.m_f_b2 * lp.m_f_y2;
    y = silenceBelowFloor(y);

    const int r = m_nReadPos;
    const int w = m_nWritePos;
    float o;
    if (__builtin_expect(r != w, 1)) {
        // The read index trails the write index by the whole part of the delay, so here that
        // part is at least 1: the read is the plain interpolation between two written samples.
        const float* const pRead = m_pDelayLine + static_cast<unsigned int>(r);
        const float u = __builtin_expect(r > 0, 1) ? pRead[-1] : m_pDelayLine[m_nLineLength - 1];
        o = m_fDelayFraction * u + m_fDelayFractionRest * pRead[0];
    } else {
        o = readAtWriteIndex(x, y);
    }

    float fToLine;
    if (__builtin_expect(!m_bExternalFeedback, 1)) {
        fToLine = y + m_fFeedbackGain * o;
    } else {
        fToLine = x + m_fExternalFeedbackSample;
        if (!std::isfinite(y))
            return false;
    }
    if (!std::isfinite(fToLine))
        return false;
    fToLine = silenceBelowFloor(fToLine);

    step.fWet = m_fWetGain * o;
    step.x = x;
    step.y = y;
    step.fToLine = fToLine;
    step.r = r;
    step.w = w;
    return true;
}

// The delayed sample when the read index meets the write index: a delay below one sample (the
// newest sample, x, is not written yet) or of the whole line (the oldest sample).
inline float CFilteredDelay::readAtWriteIndex(float x, float y) const
{
    const float fDelay = m_fDelaySamples;
    const int r = m_nReadPos;
    float v = m_pDelayLine[r];
    if (fDelay < 1.0f)
        v = x; // the sample that is not written yet
    const float u = m_pDelayLine[r - 1 < 0 ? m_nLineLength - 1 : r - 1];
    if (fDelay == 0.0f)
        return y; // no delay at all: the filtered input itself
    return dLinTerp(0.0f, 1.0f, v, u, fDelay - static_cast<float>(static_cast<int>(fDelay)));
}

inline void CFilteredDelay::commitStep(const SampleStep& step)
{
    m_pDelayLine[step.w] = step.fToLine;
    m_LowPass.m_f_y2 = m_LowPass.m_f_y1;
    m_LowPass.m_f_y1 = step.y;
    m_LowPass.m_f_x2 = m_LowPass.m_f_x1;
    m_LowPass.m_f_x1 = step.x;
    const int L = m_nLineLength;
    int w = step.w + 1;
    if (__builtin_expect(w >= L, 0))
        w = 0;
    int r = step.r + 1;
    if (__builtin_expect(r >= L, 0))
        r = 0;
    m_nWritePos = w;
    m_nReadPos = r;
}

inline float CFilteredDelay::processSample(float x)
{
    SampleStep step;
    if (!tryStep(x, step))
        return processSampleGuarded(x);
    commitStep(step);
    return outputOf(step);
}
