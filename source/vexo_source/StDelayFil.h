// CStDelayFil: "Tarnwick", a stereo filtered delay. Two CFilteredDelay engines, one per
// channel; Delay State chooses a short comb range or a long echo range, Delay Ratio divides
// the time, Offset lengthens the right channel, Volume scales the output and Active bypasses
// the engines.
#pragma once

#include "FilteredDelay.h"
#include "plugin.h"

#include <cstdint>

class CStDelayFil : public CPlugIn {
public:
    CStDelayFil();
    ~CStDelayFil() override;

    // Both engines prepared for the sample rate, the smoothers started; false when a delay line
    // could not be allocated (the effect then passes its input through).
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

    // Maps the controls onto both engines; with bCook the engines also re-cook and re-design.
    void SetDelayVariables(bool bCook);

    CFilteredDelay m_LeftEngine;
    CFilteredDelay m_RightEngine;
    float m_fDelay_ms = 0.0f;     // "Delay", 0 .. 2000
    float m_fFeedback_pct = 0.0f; // "Feedback", 0 .. 100
    float m_f_fc_Hz = 0.0f;       // "Cutoff", 100 .. 16000
    float m_f_Q = 0.0f;           // "Resonance", 0.5 .. 10
    float m_fRatio = 0.0f;        // "Delay Ratio", 1 .. 20
    float m_fOffset = 0.0f;       // "Offset", ms added to the right channel, 0 .. 1
    float m_fWetLevel_pct = 0.0f; // "Wet/Dry", 0 .. 100
    float m_fVolume = 0.0f;       // "Volume", 0 .. 1
    unsigned int m_uDState = 0;   // "Delay State": 0 "Comb", otherwise "Delay"
    unsigned int m_uActive = 0;   // "Active": 0 "On", otherwise "Off"

private:
    // Kept out of line: with the smoothing call inside, every frame would save and restore the
    // registers the call needs, about a tenth of the usual frame's instructions.
    [[gnu::noinline]] bool smoothThenProcessFrame(float* pInputBuffer, float* pOutputBuffer,
                                                  unsigned int uNumInputChannels, unsigned int uNumOutputChannels);
    inline bool processFrame(float* pInputBuffer, float* pOutputBuffer, unsigned int uNumInputChannels,
                             unsigned int uNumOutputChannels);
    bool processOtherFrame(const float* pInputBuffer, float* pOutputBuffer, unsigned int uNumInputChannels,
                           unsigned int uNumOutputChannels);
    void designLowPass();

    // The cutoff and resonance (their bits) and the engines' sample rates of the low-pass design
    // both engines hold.
    bool m_bLowPassDesigned = false;
    uint32_t m_uDesignedCutoffBits = 0;
    uint32_t m_uDesignedQBits = 0;
    int m_nDesignedLeftRate = 0;
    int m_nDesignedRightRate = 0;

    // Audio thread only: while a frame's smoothing steps run, each reported change just marks
    // the engines stale, and they are re-mapped once after the last step.
    bool m_bInSmoothingPass = false;
    bool m_bEnginesStale = false;
};
