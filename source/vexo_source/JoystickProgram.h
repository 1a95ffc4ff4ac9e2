#pragma once

#include <cstdint>

// Plays a vector-joystick program: up to sixteen steps, each with mix weights A to D and the AC and
// BD mixes, moved between linearly, one call of incTimer per sample.
//
// The program is 112 floats in seven rows of sixteen (entry s of a row belongs to step s):
// A, B, C, D, the time in ms of the move from step s to the next (from the last step back to step
// 0), AC, BD. It stays the owner's; this class only reads it.
//
// Modes: 0 once, 1 loop, 2 once and hold before the last step, 3 back and forth; any other value
// acts as 0.
class CJoystickProgram {
public:
    static constexpr int kMaxSteps = 16;

    CJoystickProgram(float* pProgram, unsigned int uMode);

    void setJSMode(unsigned int uMode);
    void setSampleRate(int sampleRate);

    // Starts from step 0. The sample counter is left as it is: a fresh or reset program begins its
    // first move at sample 0, one started again after pauseProgram goes on from the sample it had
    // reached. A program without a timed step after step 0 does not start (and a running one is
    // left as it is).
    void startProgram();
    void pauseProgram();
    // Stopped at step 0; the current mix keeps its values.
    void reset();

    // One sample of playback.
    void incTimer();
    void calculateCurrentVectorMix();

    uint32_t m_uSegmentSample = 0;
    uint32_t m_uJSMode = 0;
    bool m_bRunning = false;
    bool m_bForward = true;
    float m_fSegmentTime_ms = 0.0f;
    float m_fSampleRate_Hz = 0.0f;
    int32_t m_nSegmentLength = 0;
    int32_t m_nStep = 0;
    int32_t m_nLastStep = 0;
    float m_fStartMix[6] = {};
    float m_fTargetMix[6] = {};
    float m_fCurrentMix[6] = {0.25f, 0.25f, 0.25f, 0.25f, 0.0f, 0.0f};
    float* m_pProgram = nullptr;

private:
    void loadStepMix(int32_t step, float* pMix) const;
    void cookSegmentLength();
};
