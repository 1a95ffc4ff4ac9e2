/*
 * Plays the vector-joystick program one sample at a time. startProgram loads the move from step 0
 * to step 1. incTimer then advances the sample counter, and calculateCurrentVectorMix interpolates
 * m_fCurrentMix between m_fStartMix and m_fTargetMix. Once a move's length is passed, incTimer
 * picks the next step from the mode and direction, turns the old target into the new start and
 * loads the new target and move time. A sample rate of 0 gives every move a length of 0, so each
 * move jumps straight to its target.
 */
#include "JoystickProgram.h"

#include <cstdint>

namespace {
constexpr int kTimeRow = 64;
// Rows of A, B, C, D, AC and BD (the time row sits between D and AC).
constexpr int kMixRows[6] = {0, 16, 32, 48, 80, 96};
} // namespace

CJoystickProgram::CJoystickProgram(float* pProgram, unsigned int uMode) : m_uJSMode(uMode), m_pProgram(pProgram) {}

void CJoystickProgram::setJSMode(unsigned int uMode)
{
    m_uJSMode = uMode;
    m_bForward = true;
}

void CJoystickProgram::setSampleRate(int sampleRate) { m_fSampleRate_Hz = static_cast<float>(sampleRate); }

void CJoystickProgram::loadStepMix(int32_t step, float* pMix) const
{
    for (int k = 0; k < 6; ++k)
        pMix[k] = m_pProgram[step + kMixRows[k]];
}

void CJoystickProgram::cookSegmentLength()
{
    // Example: 250 ms at 48000 Hz gives 12000 samples, and the fraction is cut off.
    const double samples = static_cast<double>(m_fSegmentTime_ms) / 1000.0 * static_cast<double>(m_fSampleRate_Hz);
    // Negative, NaN and absurdly long times from a damaged program stay in range.
    if (!(samples > 0.0))
        m_nSegmentLength = 0;
    else if (samples >= static_cast<double>(INT32_MAX))
        m_nSegmentLength = INT32_MAX;
    else
        m_nSegmentLength = static_cast<int32_t>(samples);
}

void CJoystickProgram::startProgram()
{
    if (!m_pProgram)
        return;

    int32_t lastStep = 0;
    // Counts the steps 1 to 15 that have a positive time entry, and that count becomes the last
    // step played.
    for (int s = 1; s < kMaxSteps; ++s)
        if (m_pProgram[kTimeRow + s] > 0.0f)
            ++lastStep;
    if (lastStep == 0)
        return;

    m_nLastStep = lastStep;
    m_bForward = true;
    m_nStep = 1;
    loadStepMix(0, m_fStartMix);
    loadStepMix(1, m_fTargetMix);
    m_fSegmentTime_ms = m_pProgram[kTimeRow];
    cookSegmentLength();
    m_bRunning = true;
}

void CJoystickProgram::pauseProgram() { m_bRunning = false; }

void CJoystickProgram::reset()
{
    m_uSegmentSample = 0;
    m_bRunning = false;
    m_bForward = true;
    m_fSegmentTime_ms = 0.0f;
    m_nStep = 0;
}

void CJoystickProgram::calculateCurrentVectorMix()
{
    // The move ends exactly on its target (a move of length 0 jumps there).
    if (static_cast<int64_t>(m_uSegmentSample) >= static_cast<int64_t>(m_nSegmentLength)) {
        for (int k = 0; k < 6; ++k)
            m_fCurrentMix[k] = m_fTargetMix[k];
        return;
    }
    // Linear between start and target: a start of 0, a target of 1 and a length of 100 give 0.25
    // at sample 25.
    const float length = static_cast<float>(m_nSegmentLength);
    const float sample = static_cast<float>(m_uSegmentSample);
    for (int k = 0; k < 6; ++k)
        m_fCurrentMix[k] = ((m_fTargetMix[k] - m_fStartMix[k]) / length) * sample + m_fStartMix[k];
}

void CJoystickProgram::incTimer()
{
    if (!m_bRunning)
        return;

    m_uSegmentSample += 1;
    calculateCurrentVectorMix();
    // A move of length N reaches its target at sample N and holds it one sample more, and the step
    // changes on sample N+1.
    if (static_cast<int64_t>(m_uSegmentSample) <= static_cast<int64_t>(m_nSegmentLength))
        return;

    const uint32_t mode = m_uJSMode > 3 ? 0 : m_uJSMode;
    m_nStep += m_bForward ? 1 : -1;
    if (m_nStep > m_nLastStep || m_nStep < 0) {
        switch (mode) {
        case 1: m_nStep = 0; break;
        case 2: m_bRunning = false; return;
        case 3:
            m_bForward = !m_bForward;
            // Bounces off the ends. With a last step of 3, a forward step of 4 flips to backward
            // and becomes 2, and a backward step of -1 flips to forward and becomes 1.
            m_nStep += m_bForward ? 2 : -2;
            break;
        default: reset(); return;
        }
    } else if (mode == 2 && m_nStep == m_nLastStep) {
        // The last step's target is still loaded below, but the stopped timer never moves toward
        // it, so the mix holds.
        pauseProgram();
    }

    // Only steps of the program are ever read, whatever the fields were set to from outside.
    if (!m_pProgram || m_nStep < 0 || m_nStep > m_nLastStep || m_nStep >= kMaxSteps) {
        reset();
        return;
    }

    m_uSegmentSample = 0;
    for (int k = 0; k < 6; ++k)
        m_fStartMix[k] = m_fTargetMix[k];
    loadStepMix(m_nStep, m_fTargetMix);

    int32_t timeStep;
    // Backward, the move from step s+1 to s uses entry s. Forward, the move into s uses entry s-1,
    // and wrapping into step 0 uses the last step's entry.
    if (!m_bForward)
        timeStep = m_nStep;
    else if (m_nStep > 0)
        timeStep = m_nStep - 1;
    else
        timeStep = m_nLastStep;
    m_fSegmentTime_ms = m_pProgram[kTimeRow + timeStep];
    cookSegmentLength();
}
