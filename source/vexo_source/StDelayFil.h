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

    // Maps the controls onto both engines; with bCook the engines also re-cook and re-design.
    void SetDelayVariables(bool bCook);

    CFilteredDelay m_LeftEngine;
    CFilteredDelay m_RightEngine;
    float m_fDelay_ms = 0.0f;        // "Delay", 0 .. 2000
    float m_fFeedback_pct = 0.0f;    // "Feedback", 0 .. 100
    float m_f_fc_Hz = 0.0f;          // "Cutoff", 100 .. 16000
    float m_f_Q = 0.0f;              // "Resonance", 0.5 .. 10
    float m_fRatio = 0.0f;           // "Delay Ratio", 1 .. 20
    float m_fOffset = 0.0f;          // "Offset", ms added to the right channel, 0 .. 1
    float m_fWetLevel_pct = 0.0f;    // "Wet/Dry", 0 .. 100
    float m_fVolume = 0.0f;          // "Volume", 0 .. 1
    unsigned int m_uDState = 0;      // "Delay State": 0 "Comb", otherwise "Delay"
    unsigned int m_uActive = 0;      // "Active": 0 "On", otherwise "Off"

private:
    void designLowPass();
    void smoothAndRemap();
    inline bool processFrame(float* pInputBuffer, float* pOutputBuffer, unsigned int uNumInputChannels,
                             unsigned int uNumOutputChannels);
    bool smoothThenProcessFrame(float* pInputBuffer, float* pOutputBuffer, unsigned int uNumInputChannels,
                                unsigned int uNumOutputChannels);
    bool finishFrameGuarded(float fLeft, float fIn1, float* pOutputBuffer);
    bool processOtherFrame(float* pInputBuffer, float* pOutputBuffer, unsigned int uNumInputChannels,
                           unsigned int uNumOutputChannels);

    // The cutoff and resonance (their bits) and the sample rate of the design both engines hold.
    bool m_bLowPassDesigned = false;
    uint32_t m_uDesignedCutoffBits = 0;
    uint32_t m_uDesignedQBits = 0;
    int m_nDesignedSampleRate = 0;

    // Sine and cosine of the design angle of a cutoff (its bits) at a rate: while the cutoff
    // glides they are worked out one frame ahead, for the value its smoother reaches next, so
    // that the frame which needs them does not wait for them.
    void prepareNextSinCos();
    bool m_bSinCosReady = false;
    uint32_t m_uSinCosCutoffBits = 0;
    int m_nSinCosSampleRate = 0;
    float m_fSinTheta = 0.0f;
    float m_fCosTheta = 1.0f;

    // Audio thread only: while a frame's smoothing steps run, each reported change just marks
    // the engines stale, and they are re-mapped once after the last step.
    bool m_bInSmoothingPass = false;
    bool m_bEnginesStale = false;
};
