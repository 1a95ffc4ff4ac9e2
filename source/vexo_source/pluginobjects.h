// Control descriptors, the control list, the parameter smoother and the framework's small
// DSP building blocks.
#pragma once

#include "pluginconstants.h"
#include "synthfunctions.h"

// ---------------------------------------------------------------------------------------------
// One-pole smoother in two precisions. Each step moves the state toward the target; once the
// state stops moving in the working precision the output snaps to the exact target.
class CFloatParamSmoother {
public:
    CFloatParamSmoother() = default;

    void initParamSmoother(float fSmoothingTime_ms, float fSampleRate, float fInitValue);

    // Puts the state at rest on a value without touching the coefficients: used when a value
    // is written around the smoother, so that the next steps hold it instead of gliding back.
    void setSmootherState(double dValue);

    // One step toward the target, written to output. True when the output changed: a normal
    // step, or the one step on which the output snaps to the exact target.
    bool smoothParameter(float fTarget, float& fOutput);
    bool smoothDoubleParameter(double dTarget, double& dOutput);

    // All zero until initParamSmoother (the effect's prepareForPlay) sets them.
    float m_fA = 0.0f;     // feedback coefficient
    float m_fB = 0.0f;     // input coefficient
    float m_fZ = 0.0f;     // state
    float m_fZLast = 0.0f; // last reported value
    double m_dA = 0.0;
    double m_dB = 0.0;
    double m_dZ = 0.0;
    double m_dZLast = 0.0;
};

inline bool CFloatParamSmoother::smoothParameter(float fTarget, float& fOutput)
{
    // At rest on the target already: stay there exactly (a step could move the state by a
    // rounding step and report a change that is none).
    if (__builtin_expect(m_fZ == fTarget, 0) && m_fZLast == fTarget) {
        const bool bMoved = fOutput != fTarget;
        fOutput = fTarget;
        return bMoved;
    }
    m_fZ = fTarget * m_fB + m_fZ * m_fA;
    if (__builtin_expect(m_fZ == m_fZLast, 0)) {
        // Converged: the output takes the exact target. That last move is a change too, and
        // is reported once so that whoever follows the output does not stop just short.
        const bool bMoved = fOutput != fTarget;
        fOutput = fTarget;
        return bMoved;
    }
    m_fZLast = m_fZ;
    fOutput = m_fZ;
    return true;
}

inline bool CFloatParamSmoother::smoothDoubleParameter(double dTarget, double& dOutput)
{
    if (m_dZ == dTarget && m_dZLast == dTarget) {
        const bool bMoved = dOutput != dTarget;
        dOutput = dTarget;
        return bMoved;
    }
    m_dZ = dTarget * m_dB + m_dZ * m_dA;
    if (m_dZ == m_dZLast) {
        const bool bMoved = dOutput != dTarget;
        dOutput = dTarget;
        return bMoved;
    }
    m_dZLast = m_dZ;
    dOutput = m_dZ;
    return true;
}

// ---------------------------------------------------------------------------------------------
// One control's descriptor: a value record, deep-copied. A copy owns its texts (in its own
// buffers), starts with a fresh smoother and drives the same bound variables as its source.
class CUICtrl {
public:
    CUICtrl();
    CUICtrl(const CUICtrl& other);
    CUICtrl& operator=(const CUICtrl& other);
    ~CUICtrl() = default;

    // Copies every field that initUI fixes (texts into our own buffers), but not what moves
    // while the effect plays (the smoothing target, the joystick coordinate, the automation
    // queue) nor the smoother: reads nothing the audio thread writes.
    void copyDescription(const CUICtrl& other);

    unsigned int uControlType; // FILTER_CONTROL_* (set by initUI)
    unsigned int uControlId;   // the effect's own ID (set by initUI)
    unsigned int uDetectorMode = DETECT_MODE_RMS;
    float fLowLimit = 0.0f;               // plain value at normalised 0
    float fHighLimit = 0.0f;              // plain value at normalised 1
    unsigned int uUserDataType = nonData; // intData, floatData, doubleData, UINTData
    float fInitUserIntValue = 0.0f;
    float fInitUserFloatValue = 0.0f;
    float fInitUserDoubleValue = 0.0f;
    float fInitUserUINTValue = 0.0f;
    float fSmoothingTarget = 0.0f;
    CFloatParamSmoother paramSmoother;
    float fSmoothingTime_ms = 100.0f;
    bool bEnableParamSmoothing = false;
    float fJoystickValue = 0.0f; // joystick controls: bipolar coordinate
    bool bDiamondFrame = false;  // joystick controls: coordinate frame

    int* pIntVariable = nullptr;
    float* pFloatVariable = nullptr;
    double* pDoubleVariable = nullptr;
    unsigned int* pUINTVariable = nullptr;
    float* pMeterVariable = nullptr;

    char* cControlName;
    char* cControlUnits;
    char* cVariableName;
    char* cEnumeratedList; // "Comb,Delay"
    char* cSpareText;

    char cControlNameBuffer[kUICtrlTextSize];
    char cControlUnitsBuffer[kUICtrlTextSize];
    char cVariableNameBuffer[kUICtrlTextSize];
    char cSpareTextBuffer[kUICtrlTextSize];
    char cEnumeratedListBuffer[kUICtrlTextSize];

    bool bSpareFlag1 = false;
    bool bSpareFlag2 = false;
    bool bSpareFlag3 = false;
    bool bLogMeter = false;         // meter shows dB
    bool bLogSlider = false;        // log taper
    bool bVoltOctaveSlider = false; // volt/octave taper
    unsigned int uSpareWord = 0;
    float fMeterAttack_ms = 10.0f;
    float fMeterRelease_ms = 500.0f;
    bool bMIDIControl = false;
    unsigned int uMIDIControlCommand = 0xB0;
    unsigned int uMIDIControlName = 3; // controller number
    unsigned int uMIDIControlChannel = 0;
    int nListIndex = -1;
    int nSpareIndex = -1;
    unsigned int uControlAppearance[32]; // word 16: decimal places shown by the binding
    double dPresetData[kNumPresetSlots]; // slot 0: factory default
    unsigned int uSpareWords[64];
    float fSpareValues[64];
    IParamUpdateQueue* pParamUpdateQueue = nullptr; // sample-accurate automation of this block

private:
    void copyFrom(const CUICtrl& other);
};

// ---------------------------------------------------------------------------------------------
// Singly linked list of descriptors held by value; a control's position is its list index.
class CUIControlList {
public:
    struct UIControlNode {
        CUICtrl uiControl;
        UIControlNode* next = nullptr;
    };

    CUIControlList() = default;
    ~CUIControlList();
    CUIControlList(const CUIControlList&) = delete;
    CUIControlList& operator=(const CUIControlList&) = delete;

    void append(CUICtrl ctrl);
    void add_as_first(CUICtrl ctrl);
    void addafter(int nPosition, CUICtrl ctrl);
    void update(CUICtrl ctrl); // first control with the same control ID
    void del(CUICtrl ctrl);    // first control with the same control ID
    CUICtrl* getAt(int nIndex) const;
    int count() const;
    int countLegalVSTIF() const;        // controls of type 100 or 102
    int countLegalCustomVSTGUI() const; // the same count
    void display() const {}

    UIControlNode* head = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Second-order section, direct form I. The owner writes the coefficients; b1 and b2 are
// subtracted in the difference equation.
class CBiQuad {
public:
    CBiQuad() = default;
    virtual ~CBiQuad() = default;

    void flushDelays()
    {
        m_f_x1 = 0.0f;
        m_f_x2 = 0.0f;
        m_f_y1 = 0.0f;
        m_f_y2 = 0.0f;
    }

    // One sample: y = a0 x + a1 x1 + a2 x2 - b1 y1 - b2 y2, summed left to right in single
    // precision; tiny results are flushed so a decaying output settles at exact zero. The
    // input is stored as it came.
    float doBiQuad(float fInput)
    {
        const float y = flushTinyValue(differenceEquation(fInput));
        shiftState(fInput, y);
        return y;
    }

    // doBiQuad in two steps, for an owner that treats the output before it is stored: the sum
    // of the difference equation for an input (nothing changes), then the input and the output
    // stored as the newest state.
    float differenceEquation(float fInput) const
    {
        return m_f_a0 * fInput + m_f_a1 * m_f_x1 + m_f_a2 * m_f_x2 - m_f_b1 * m_f_y1 - m_f_b2 * m_f_y2;
    }
    void shiftState(float fInput, float fOutput)
    {
        m_f_y2 = m_f_y1;
        m_f_y1 = fOutput;
        m_f_x2 = m_f_x1;
        m_f_x1 = fInput;
    }

    float m_f_x1 = 0.0f;
    float m_f_x2 = 0.0f;
    float m_f_y1 = 0.0f;
    float m_f_y2 = 0.0f;
    float m_f_a0 = 0.0f;
    float m_f_a1 = 0.0f;
    float m_f_a2 = 0.0f;
    float m_f_b1 = 0.0f;
    float m_f_b2 = 0.0f;
};

// Value at x on the line through (x1, y1) and (x2, y2); no clamping. Equal x1 and x2 answer y1.
inline float dLinTerp(float x1, float x2, float y1, float y2, float x)
{
    const float fDenom = x2 - x1;
    if (fDenom == 0.0f)
        return y1;
    const float t = (x - x1) / fDenom;
    return t * y2 + (1.0f - t) * y1;
}

// ---------------------------------------------------------------------------------------------
// Pass-through block copies, for the block operations of effects that process frame by frame.
// uNumFrames consecutive floats from pIn to pOut (the two may overlap); nothing for null buffers.
void copyAudioBlock(const float* pIn, float* pOut, unsigned int uNumFrames);
// nNumFrames samples of channel 0, and of channel 1 when both arrays hold a second buffer
// (non-null); only arrays of two or more channels are looked at for one.
void copyAudioChannels(float** ppIn, float** ppOut, unsigned int uNumChannels, int nNumFrames);

// ---------------------------------------------------------------------------------------------
// Further building blocks (envelope detector, wavetable oscillator, joystick program,
// WAV-file reader) live in their own headers in this folder; include them below.
// --- building-block headers: begin ---
#include "EnvelopeDetector.h"
#include "WaveTable.h"
#include "JoystickProgram.h"
#include "WaveData.h"
// --- building-block headers: end ---
