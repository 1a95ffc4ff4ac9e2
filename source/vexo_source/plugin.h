// CPlugIn: the base object of every effect written on the framework, and the one object
// through which a host binding and an editor reach an effect.
//
// Threads: the object takes no locks. While the host processes, the effect's values belong to
// the host's audio thread: processAudioFrame, the smoothing, the automation, the MIDI
// operations, userInterfaceChange, joystickControlChange and the parameter setters all run
// there, host automation included (a VST 2.4 host calls setParameter on its audio thread, and
// the value reaches the setters in the next block). Changes made on the host's user-interface
// thread (a state, a preset) reach the effect through the binding's lock-free hand-over
// (source/vst_source/ThreadHandOver.h) at the start of the next block; only while nothing is
// processed does the user-interface thread call the setters and prepareForPlay itself.
//
// The user-interface thread calls these virtuals at any time, while audio runs too:
// - showGUI: 5 when the host asks for a view, 3 for each custom view the editor builds, 0 when
//   the editor has opened or rebuilt its view, 1 when it closes, 2 every 50 ms from the
//   editor's timer, 6 and 7 when the effect's own GUI opens and closes, and 13 for every value
//   the controller takes (an edit, host automation, a preset, a restored state);
// - checkUpdateGUI: after each edit in the editor, and for every control once a preset or a
//   restored state has reached the controller; clearUpdateGUIParameters then empties the list.
// They may read the controls' descriptions, keep user-interface state of the effect's own, build
// views and fill the follow-up list. They may not write the bound variables, the smoothing
// targets or anything else the audio path reads, nor read what it writes: the value they need
// comes with the call (checkUpdateGUI's value, message 13's). A control's description (every
// field but its variable's value, its smoothing target and smoother, and the joystick's point
// and frame) stays as initUI left it, so the user-interface thread reads it while audio runs:
// the binding writes past a smoother with setParameterValueDirectly and
// setVectorJSValuesDirectly, never by clearing the smoothing flag.
//
// Nothing on the per-frame path allocates.
#pragma once

#include "pluginconstants.h"
#include "pluginobjects.h"

// gPath (the bundle path) and moduleHandle, defined by the framework and filled by the module
// entry; empty/null until then.
#include "public.sdk/source/main/linuxmodulepath.h"

#include <atomic>
#include <cstdint>

class CPlugIn {
public:
    CPlugIn();
    virtual ~CPlugIn();

    CPlugIn(const CPlugIn&) = delete;
    CPlugIn& operator=(const CPlugIn&) = delete;

    // --- virtual operations, in slot order -------------------------------------------------
    virtual bool prepareForPlay();
    virtual bool processAudioFrame(float* pInputBuffer, float* pOutputBuffer, unsigned int uNumInputChannels,
                                   unsigned int uNumOutputChannels);
    virtual bool userInterfaceChange(int nControlId);
    virtual bool initialize();
    virtual bool joystickControlChange(float fControlA, float fControlB, float fControlC, float fControlD, float fACMix,
                                       float fBDMix);
    virtual bool processTessivaAudioBuffer(float* pInputBuffer, float* pOutputBuffer, unsigned int uNumInputChannels,
                                           unsigned int uNumOutputChannels, unsigned int uNumFrames);
    virtual bool processVSTAudioBuffer(float** ppInputs, float** ppOutputs, unsigned int uNumChannels, int nNumFrames);
    virtual bool midiNoteOn(unsigned int uChannel, unsigned int uMIDINote, unsigned int uVelocity);
    virtual bool midiNoteOff(unsigned int uChannel, unsigned int uMIDINote, unsigned int uVelocity, bool bAllNotesOff);
    virtual bool midiModWheel(unsigned int uChannel, unsigned int uModValue);
    virtual bool midiPitchBend(unsigned int uChannel, int nActualPitchBendValue, float fNormalizedPitchBendValue);
    virtual bool midiClock();
    virtual bool midiMessage(unsigned char cChannel, unsigned char cStatus, unsigned char cData1, unsigned char cData2);
    virtual bool initUI();
    virtual void processTessivaMessage(unsigned int uMessage, PROCESS_INFO& processInfo);
    virtual bool checkUpdateGUI(int nControlId, float fValue, CLinkedList<GUI_PARAMETER>& guiParameters,
                                bool bLoadingPreset);
    virtual void clearUpdateGUIParameters(CLinkedList<GUI_PARAMETER>& guiParameters);
    virtual void* showGUI(void* pInfo);
    virtual bool processAuxInputBus(audioProcessData* pAudioProcessData);
    virtual bool activate(bool bActivate);

    // --- parameter access -------------------------------------------------------------------
    // getControlCount and getUICtrlByListIndex walk the control list, so they work before
    // initUI has built the control table. getUICtrlByControlID searches the control table
    // in list order and copyControlList copies from it; both do nothing (null) without a table.
    int getControlCount() const;
    CUICtrl* getUICtrlByListIndex(unsigned int uIndex) const;
    CUICtrl* getUICtrlByControlID(unsigned int uControlId) const;
    void copyControlList(CUIControlList* pDestination) const;

    // The value operations by list index reach the control through the control table in constant
    // time (the audio thread's path); without a table or at an index at or beyond the control
    // count they change nothing and read 0. The overloads that take a control act on it directly
    // (nothing for null).
    void setNormalizedParameter(unsigned int uIndex, float fNormalizedValue, bool bApplyDirectly = false);
    void setNormalizedParameter(CUICtrl* pUICtrl, float fNormalizedValue, bool bApplyDirectly = false);
    float getNormalizedParameter(unsigned int uIndex) const;
    void setParameterValue(unsigned int uIndex, float fValue);
    void setParameterValue(CUICtrl* pUICtrl, float fValue);
    // A plain value past the smoother: the bound variable takes it at once (a smoothed
    // control's target and smoother rest there too), whatever the control's smoothing flag.
    // The flag is not touched, so the control's description stays what other threads read.
    void setParameterValueDirectly(unsigned int uIndex, float fValue);
    float getParameterValue(unsigned int uIndex) const;

    // --- smoothing and vector joystick ------------------------------------------------------
    // Once per frame, on the audio thread: every smoothed control one step toward its target
    // (each step that moves reports through userInterfaceChange), then the gliding joystick.
    void smoothParameterValues();
    void smoothParameterValue(CUICtrl* pUICtrl);
    void setVectorJSXValue(float fValue, bool bDiamondFrame);
    void setVectorJSYValue(float fValue, bool bDiamondFrame);
    // Both axes at once past their smoothers, whatever their smoothing flags; the effect hears
    // the mix after each axis, as from the two setters of an unsmoothed joystick.
    void setVectorJSValuesDirectly(float fX, float fY, bool bDiamondFrame);
    void getVectorJSValues(float& fX, float& fY) const;
    static void calculateVEXOVectorMixValues(double dX, double dY, double& dA, double& dB, double& dC, double& dD,
                                             double& dAC, double& dBD, bool bDiamondFrame);
    static void RotateVJSPoint45CCW(double& dX, double& dY);
    static void RotateVJSPoint45CW(double& dX, double& dY);

    // --- sample-accurate automation and bundle folder ---------------------------------------
    void doVSTSampleAccurateParamUpdates();
    char* getMyDLLDirectory() const; // new[] buffer of kModulePathSize characters owned by the caller, or null

    // --- members, in declaration order ------------------------------------------------------
    bool m_bSpareFlag1 = false;
    bool m_bOutputOnlyPlugIn = false; // makes sound without an audio input
    bool m_bSpareFlag2 = false;
    bool m_bSpareFlag3 = false;
    unsigned int m_uSpareWord1 = 0;
    bool m_bSpareFlag4 = false;
    bool m_bWantBlockProcessing = false; // whole blocks through processVSTAudioBuffer
    bool m_bSpareFlag5 = true;
    bool m_bSpareFlag6 = false;
    unsigned int m_uSpareWord2 = 2;
    int m_nSampleRate = 44100; // whole hertz, written before prepareForPlay
    unsigned int m_uSpareWord3 = 16;
    float* m_pPresetJSPrograms[kNumPresetSlots]; // 112 floats each, allocated by initUI
    const char* m_PresetNames[kNumPresetSlots];  // empty text: an empty slot
    unsigned char* m_pPresetSpareBuffers[kNumPresetSlots];
    const char* m_pPlugInName = "Name Not Set.";
    unsigned int m_uSpareWord4 = 64;
    bool m_bHasEditor = false;
    int m_nSpareIndex1 = -1;
    int m_nSpareIndex2 = -1;
    unsigned int m_uSpareOptionTable[kNumOptionWords];
    unsigned int m_uOptionWords[kNumOptionWords]; // see OPTION_WORD_*
    float m_fOptionValues[kNumOptionWords];       // see OPTION_VALUE_*
    const char* m_pOptionTexts[kNumOptionWords];
    unsigned int m_uSpareOptionTable2[kNumOptionWords];
    unsigned int m_uSpareOptionTable3[kNumOptionWords];
    unsigned int m_uNumInputChannels = 2;
    unsigned int m_uNumOutputChannels = 2;
    int m_nSpareIndex3 = -1;
    int m_nSpareIndex4 = -1;
    const char* m_ButtonNames[3]; // "B1", "B2", "B3"
    bool m_bButtonFlags[3];
    float m_fMIDINoteFreq_Hz[128];
    float* m_pVectorJSProgram = nullptr; // current joystick program, 112 floats
    CUICtrl m_JoystickXCtrl;             // vector joystick X axis ("MIDI JS X")
    CUICtrl m_JoystickYCtrl;             // vector joystick Y axis ("MIDI JS Y")
    unsigned char m_ucSpareBlock1[4096];
    unsigned char m_ucSpareBlock2[4096];
    HOST_TRANSPORT_INFO m_HostTransportInfo; // latest block from messages 0 and 2
    CUICtrl** m_ppControlTable = nullptr;    // control count + 2 slots, slot i = list index i
    unsigned int m_uControlCount = 0;
    GUI_PARAMETER* m_pExchangeArray = nullptr; // control count + 2 entries
    CUIControlList m_UIControlList;

protected:
    // Makes m_nSampleRate usable before a preparation: a rate below 1 Hz (or above
    // kMaxSampleRate) is refused and the last accepted rate is put back.
    void validateSampleRate();

    // Builds the control table and the exchange array from the control list (end of initUI).
    void createControlTable();

    // Frees the per-preset joystick programs and gives every slot a fresh empty one.
    void createPresetJSPrograms();

    int m_nLastValidSampleRate = 44100;

    // Smoothing rests while every smoothed control sits on its target. Each write of a target
    // or of a smoothed variable (from either thread) bumps the wake count; the audio thread
    // steps the controls until a whole pass finds all of them at rest under an unchanged count.
    void wakeSmoothing() { m_uSmoothingWake.fetch_add(1, std::memory_order_acq_rel); }
    // False when smoothParameterValues would change nothing: every smoothed control rests on
    // its target and the joystick does not glide. An effect may skip the pass then.
    inline bool smoothingMayMove() const;

    std::atomic<uint32_t> m_uSmoothingWake{1};
    uint32_t m_uSmoothingRestedAt = 0; // audio thread only

public:
    static constexpr int kMaxSampleRate = 16777216; // 2^24: exact as a float, lines stay allocatable

private:
    bool stepSmoothedControl(CUICtrl* pUICtrl);
    void stepJoystick();
    void writeDirect(CUICtrl* pUICtrl, float fValue);
    void applyPlainValue(CUICtrl* pUICtrl, float fPlain, bool bApplyDirectly, double dIntValue);
    void applyParameterValue(CUICtrl* pUICtrl, float fValue, bool bApplyDirectly);
    void writeJoystickAxis(CUICtrl& axis, float fValue, bool bApplyDirectly);
    void setVectorJSAxis(CUICtrl& axis, float fValue, bool bDiamondFrame, bool bApplyDirectly);
    void sendJoystickMix();
    void processOtherMessage(unsigned int uMessage, PROCESS_INFO& processInfo); // every code but 2
};

inline bool CPlugIn::smoothingMayMove() const
{
    return m_uSmoothingWake.load(std::memory_order_acquire) != m_uSmoothingRestedAt ||
        m_JoystickXCtrl.bEnableParamSmoothing || m_JoystickYCtrl.bEnableParamSmoothing;
}
