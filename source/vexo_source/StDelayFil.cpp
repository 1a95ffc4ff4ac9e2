#include "StDelayFil.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

const char* const kEmptyText = "";

// The preset slots: names, and each control's plain value per slot. A zero of "Delay State"
// and "Active" in the named slots is stored as -0.0, as the presets were saved.
const char* const kPresetNames[kNumPresetSlots] = {"Factory Preset",
                                                   "Heavy",
                                                   "Hollow Ring",
                                                   "Banking",
                                                   "Beats as Bass",
                                                   "Crude Verb",
                                                   "Some Space",
                                                   "Padding for Pads",
                                                   "Good on Atmos",
                                                   "Pipes",
                                                   "Automate Me",
                                                   "",
                                                   "",
                                                   "",
                                                   "",
                                                   ""};

const double kPresets[10][kNumPresetSlots] = {
    // Delay
    {0, 139.999985, 1140, 740, 2000, 1550, 750, 1300.000122, 850.000061, 850.000061, 830.000122},
    // Feedback
    {0, 58.499996, 82.499992, 100, 81.000008, 79, 88.499992, 91.999992, 66.999992, 78.499992, 73.999992},
    // Cutoff
    {16000, 16000, 16000, 5108.500488, 1133.50061, 4949.500488, 13058.5, 8129.5, 3995.5, 12979, 12979},
    // Resonance
    {0.5, 0.69, 0.69, 3.35, 8.7175, 2.352499, 9.192499, 6.152499, 7.054999, 7.3875, 5.915},
    // Delay Ratio
    {1, 15.44, 14.775, 6.224999, 2.33, 14.68, 19.240002, 12.305001, 2.330002, 20, 20},
    // Offset
    {0, 0, 0, 0.41, 0.105, 0, 0, 1, 1, 0.15, 0.07},
    // Wet/Dry
    {50, 100, 64, 61, 100, 27.000002, 15.000002, 33, 37.5, 37.5, 55},
    // Volume
    {0.7, 0.635, 0.635, 0.635, 0.635, 0.635, 0.635, 0.52, 0.52, 0.52, 0.52},
    // Delay State
    {-0.0, -0.0, -0.0, -0.0, -0.0, 1, 1, 1, 1, 1, -0.0},
    // Active
    {-0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0},
};

} // namespace

CStDelayFil::CStDelayFil()
{
    initUI();
    m_pPlugInName = "Tarnwick";
    m_uNumInputChannels = 2;
    m_uNumOutputChannels = 2;
    m_bSpareFlag5 = true;
    m_bHasEditor = true;
    m_bSpareFlag1 = false;
    m_bOutputOnlyPlugIn = false;
    m_bSpareFlag2 = false;
    m_LeftEngine.m_bExternalFeedback = false;
    m_RightEngine.m_bExternalFeedback = false;
    SetDelayVariables(true);
}

// The engines go first (right, then left), then the base part.
CStDelayFil::~CStDelayFil() = default;

void CStDelayFil::SetDelayVariables(bool bCook)
{
    const float fDelay = m_fDelay_ms;
    const float fRatio = m_fRatio;
    const float fOffset = m_fOffset;
    const float fFeedback = m_fFeedback_pct;

    float fLeft_ms;
    float fFeedbackToEngines;
    if (m_uDState == 0) {
        // Comb: 0..2000 becomes 0..20 ms, and feedback runs from -5 % to 95 %.
        fLeft_ms = (fDelay / 100.0f) / fRatio;
        fFeedbackToEngines = fFeedback - 5.0f;
    } else {
        fLeft_ms = fDelay / fRatio;
        fFeedbackToEngines = fFeedback;
    }
    m_LeftEngine.m_fDelay_ms = fLeft_ms;
    m_RightEngine.m_fDelay_ms = fLeft_ms + fOffset;
    m_LeftEngine.m_fFeedback_pct = fFeedbackToEngines;
    m_RightEngine.m_fFeedback_pct = fFeedbackToEngines;

    m_LeftEngine.m_fWetLevel_pct = m_fWetLevel_pct;
    m_RightEngine.m_fWetLevel_pct = m_fWetLevel_pct;
    m_LeftEngine.m_f_fc_Hz = m_f_fc_Hz;
    m_RightEngine.m_f_fc_Hz = m_f_fc_Hz;
    m_LeftEngine.m_f_Q = m_f_Q;
    m_RightEngine.m_f_Q = m_f_Q;

    if (bCook) {
        m_LeftEngine.cookDelayVariables();
        m_RightEngine.cookDelayVariables();
        designLowPass();
    }
}

namespace {

uint32_t bitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

} // namespace

// The low-pass design of the effect's Cutoff and Resonance into both engines, worked out again
// only when cutoff, resonance or an engine's rate differ from the last design (compared bit for
// bit, so that equal bits always mean an equal design): while other controls glide, the sines
// and cosines of an unchanged design are not taken again.
void CStDelayFil::designLowPass()
{
    const uint32_t uCutoffBits = bitsOf(m_f_fc_Hz);
    const uint32_t uQBits = bitsOf(m_f_Q);
    if (m_bLowPassDesigned && uCutoffBits == m_uDesignedCutoffBits && uQBits == m_uDesignedQBits &&
        m_LeftEngine.m_nSampleRate == m_nDesignedLeftRate && m_RightEngine.m_nSampleRate == m_nDesignedRightRate)
        return;
    m_LeftEngine.calculateLPFCoeffs(m_f_fc_Hz, m_f_Q);
    m_RightEngine.calculateLPFCoeffs(m_f_fc_Hz, m_f_Q);
    m_bLowPassDesigned = true;
    m_uDesignedCutoffBits = uCutoffBits;
    m_uDesignedQBits = uQBits;
    m_nDesignedLeftRate = m_LeftEngine.m_nSampleRate;
    m_nDesignedRightRate = m_RightEngine.m_nSampleRate;
}

bool CStDelayFil::prepareForPlay()
{
    validateSampleRate();
    m_LeftEngine.m_nSampleRate = m_nSampleRate;
    m_RightEngine.m_nSampleRate = m_nSampleRate;
    SetDelayVariables(false);
    const bool bLeftLine = m_LeftEngine.prepareForPlay();
    const bool bRightLine = m_RightEngine.prepareForPlay();
    m_bLowPassDesigned = false; // the engines have designed their own; the next re-map notes it
    const bool bSmoothers = CPlugIn::prepareForPlay();
    return bLeftLine && bRightLine && bSmoothers;
}

bool CStDelayFil::processAudioFrame(float* pIn, float* pOut, unsigned int uNumIn, unsigned int uNumOut)
{
    // Most of the time nothing glides, and the smoothing pass is skipped.
    if (smoothingMayMove())
        return smoothThenProcessFrame(pIn, pOut, uNumIn, uNumOut);
    return processFrame(pIn, pOut, uNumIn, uNumOut);
}

// Every smoothing step first, then one re-map for all the controls that moved: the engines end
// up exactly as if each step had re-mapped them, since a re-map reads only the current values.
// A derived effect that hears the steps through its own userInterfaceChange keeps them.
bool CStDelayFil::smoothThenProcessFrame(float* pIn, float* pOut, unsigned int uNumIn, unsigned int uNumOut)
{
    m_bInSmoothingPass = true;
    smoothParameterValues();
    m_bInSmoothingPass = false;
    if (m_bEnginesStale) {
        m_bEnginesStale = false;
        SetDelayVariables(true);
    }
    return processFrame(pIn, pOut, uNumIn, uNumOut);
}

// The usual frame: stereo, "On" and prepared. Both inputs are read before anything is written,
// so in-place buffers work too.
inline bool CStDelayFil::processFrame(float* pIn, float* pOut, unsigned int uNumIn, unsigned int uNumOut)
{
    if (!pIn || !pOut || uNumIn != 2 || uNumOut != 2 || m_uActive != 0 || !m_LeftEngine.m_pDelayLine ||
        !m_RightEngine.m_pDelayLine)
        return processOtherFrame(pIn, pOut, uNumIn, uNumOut);
    const float fIn0 = pIn[0];
    const float fIn1 = pIn[1];
    const float fLeft = m_LeftEngine.processSample(fIn0);
    const float fRight = m_RightEngine.processSample(fIn1);
    pOut[0] = fLeft * m_fVolume;
    pOut[1] = fRight * m_fVolume;
    return true;
}

// Every other frame: before the preparation, "Off", and channel layouts other than stereo.
bool CStDelayFil::processOtherFrame(const float* pIn, float* pOut, unsigned int uNumIn, unsigned int uNumOut)
{
    if (!pIn || !pOut || uNumIn == 0 || uNumOut == 0)
        return true;
    // Inputs are read before anything is written, so in-place buffers work too.
    const float fIn0 = pIn[0];
    const float fIn1 = uNumIn == 2 ? pIn[1] : fIn0;
    const bool bRightOut = uNumOut == 2 && (uNumIn == 1 || uNumIn == 2);
    if (!m_LeftEngine.m_pDelayLine || !m_RightEngine.m_pDelayLine) {
        // Not prepared yet: the input passes through.
        pOut[0] = fIn0;
        if (bRightOut)
            pOut[1] = fIn1;
    } else if (m_uActive != 0) {
        // "Off": the engines stand still.
        pOut[0] = fIn0 * m_fVolume;
        if (bRightOut)
            pOut[1] = fIn1 * m_fVolume;
    } else {
        // One channel in: the left engine processes it and the right output carries it dry.
        pOut[0] = m_LeftEngine.processSample(fIn0) * m_fVolume;
        if (uNumIn == 1 && uNumOut == 2)
            pOut[1] = fIn0 * m_fVolume;
    }
    return true;
}

bool CStDelayFil::userInterfaceChange(int)
{
    if (m_bInSmoothingPass) {
        m_bEnginesStale = true;
        return true;
    }
    SetDelayVariables(true);
    return true;
}

bool CStDelayFil::initialize() { return true; }
bool CStDelayFil::joystickControlChange(float, float, float, float, float, float) { return true; }

bool CStDelayFil::processTessivaAudioBuffer(float* pIn, float* pOut, unsigned int, unsigned int,
                                            unsigned int uNumFrames)
{
    copyAudioBlock(pIn, pOut, uNumFrames);
    return true;
}

bool CStDelayFil::processVSTAudioBuffer(float** ppIn, float** ppOut, unsigned int uNumChannels, int nNumFrames)
{
    copyAudioChannels(ppIn, ppOut, uNumChannels, nNumFrames);
    return true;
}

bool CStDelayFil::midiNoteOn(unsigned int, unsigned int, unsigned int) { return true; }
bool CStDelayFil::midiNoteOff(unsigned int, unsigned int, unsigned int, bool) { return true; }
bool CStDelayFil::midiModWheel(unsigned int, unsigned int) { return true; }
bool CStDelayFil::midiPitchBend(unsigned int, int, float) { return true; }
bool CStDelayFil::midiClock() { return true; }
bool CStDelayFil::midiMessage(unsigned char, unsigned char, unsigned char, unsigned char) { return true; }

void* CStDelayFil::showGUI(void* pInfo) { return CPlugIn::showGUI(pInfo); }

bool CStDelayFil::processAuxInputBus(audioProcessData*) { return true; }

bool CStDelayFil::initUI()
{
    if (m_UIControlList.count() > 0)
        return true;

    struct ControlDecl {
        unsigned int uId;
        unsigned int uType;
        const char* pName;
        const char* pUnits;
        const char* pVariableName;
        float* pFloat;
        unsigned int* pUINT;
        float fLow;
        float fHigh;
        float fDefault;
        const char* pEnumList;
    };
    const ControlDecl controls[10] = {
        {0, FILTER_CONTROL_CONTINUOUSLY_VARIABLE, "Delay", "mSec", "m_fDelay_ms", &m_fDelay_ms, nullptr, 0.0f, 2000.0f,
         0.0f, "SEL1,SEL2,SEL3"},
        {1, FILTER_CONTROL_CONTINUOUSLY_VARIABLE, "Feedback", "%", "m_fFeedback_pct", &m_fFeedback_pct, nullptr, 0.0f,
         100.0f, 0.0f, "SEL1,SEL2,SEL3"},
        {2, FILTER_CONTROL_CONTINUOUSLY_VARIABLE, "Cutoff", "Hz", "m_f_fc_Hz", &m_f_fc_Hz, nullptr, 100.0f, 16000.0f,
         16000.0f, "SEL1,SEL2,SEL3"},
        {3, FILTER_CONTROL_CONTINUOUSLY_VARIABLE, "Resonance", "", "m_f_Q", &m_f_Q, nullptr, 0.5f, 10.0f, 0.5f,
         "SEL1,SEL2,SEL3"},
        {4, FILTER_CONTROL_CONTINUOUSLY_VARIABLE, "Delay Ratio", "Divide", "m_fRatio", &m_fRatio, nullptr, 1.0f, 20.0f,
         1.0f, "SEL1,SEL2,SEL3"},
        {5, FILTER_CONTROL_CONTINUOUSLY_VARIABLE, "Offset", "", "m_fOffset", &m_fOffset, nullptr, 0.0f, 1.0f, 0.0f,
         "SEL1,SEL2,SEL3"},
        {6, FILTER_CONTROL_CONTINUOUSLY_VARIABLE, "Wet/Dry", "%", "m_fWetLevel_pct", &m_fWetLevel_pct, nullptr, 0.0f,
         100.0f, 50.0f, "SEL1,SEL2,SEL3"},
        {7, FILTER_CONTROL_CONTINUOUSLY_VARIABLE, "Volume", "", "m_fVolume", &m_fVolume, nullptr, 0.0f, 1.0f, 0.7f,
         "SEL1,SEL2,SEL3"},
        {41, FILTER_CONTROL_RADIO_SWITCH_VARIABLE, "Delay State", "", "m_uDState", nullptr, &m_uDState, 0.0f, 1.0f,
         0.0f, "Comb,Delay"},
        {42, FILTER_CONTROL_RADIO_SWITCH_VARIABLE, "Active", "", "m_uActive", nullptr, &m_uActive, 0.0f, 1.0f, 0.0f,
         "On,Off"},
    };

    int nListIndex = 0;
    for (int c = 0; c < 10; ++c) {
        const ControlDecl& decl = controls[c];
        const bool bContinuous = decl.uType == FILTER_CONTROL_CONTINUOUSLY_VARIABLE;
        if (bContinuous)
            *decl.pFloat = decl.fDefault;
        else
            *decl.pUINT = static_cast<unsigned int>(decl.fDefault);

        CUICtrl ctrl;
        ctrl.uControlType = decl.uType;
        ctrl.uControlId = decl.uId;
        ctrl.bLogSlider = false;
        ctrl.bVoltOctaveSlider = false;
        ctrl.fLowLimit = decl.fLow;
        ctrl.fHighLimit = decl.fHigh;
        ctrl.uUserDataType = bContinuous ? floatData : UINTData;
        ctrl.fInitUserIntValue = 0.0f;
        ctrl.fInitUserFloatValue = bContinuous ? decl.fDefault : 0.0f;
        ctrl.fInitUserDoubleValue = 0.0f;
        ctrl.fInitUserUINTValue = bContinuous ? 0.0f : decl.fDefault;
        ctrl.pFloatVariable = decl.pFloat;
        ctrl.pUINTVariable = decl.pUINT;
        ctrl.cControlName = const_cast<char*>(decl.pName);
        ctrl.cControlUnits = const_cast<char*>(decl.pUnits);
        ctrl.cVariableName = const_cast<char*>(decl.pVariableName);
        ctrl.cEnumeratedList = const_cast<char*>(decl.pEnumList);
        ctrl.fSmoothingTime_ms = 100.0f;
        ctrl.bEnableParamSmoothing = bContinuous;
        // At rest the target is the value itself.
        ctrl.fSmoothingTarget = decl.fDefault;
        for (int slot = 0; slot < kNumPresetSlots; ++slot)
            ctrl.dPresetData[slot] = kPresets[c][slot];
        ctrl.bSpareFlag1 = false;
        ctrl.bMIDIControl = false;
        ctrl.uMIDIControlCommand = 0xB0;
        ctrl.uMIDIControlName = 3;
        ctrl.uMIDIControlChannel = 0;
        ctrl.nListIndex = nListIndex++;
        ctrl.nSpareIndex = -1;
        if (bContinuous) {
            ctrl.uControlAppearance[16] = 2;
            ctrl.uControlAppearance[27] = 1;
        } else {
            ctrl.uControlAppearance[3] = 8355711; // 0x7F7F7F
            ctrl.uControlAppearance[4] = 139;
            ctrl.uControlAppearance[16] = 2;
        }
        m_UIControlList.append(ctrl);
    }

    m_nSpareIndex3 = -1;
    m_nSpareIndex4 = -1;
    m_ButtonNames[0] = "B1";
    m_ButtonNames[1] = "B2";
    m_ButtonNames[2] = "B3";
    for (bool& b : m_bButtonFlags)
        b = false;
    m_nSpareIndex1 = -1;
    m_nSpareIndex2 = -1;
    m_bHasEditor = true;
    std::memset(m_uSpareOptionTable, 0, sizeof(m_uSpareOptionTable));
    std::memset(m_uOptionWords, 0, sizeof(m_uOptionWords));
    // Words 0 and 1 are declared display values nobody reads; 2: linear knobs; 6: automation
    // granularity of one sample.
    m_uOptionWords[0] = 6908;
    m_uOptionWords[1] = 430;
    m_uOptionWords[OPTION_WORD_KNOB_MODE] = 2;
    m_uOptionWords[OPTION_WORD_AUTOMATION_GRAIN] = 1;
    std::memset(m_fOptionValues, 0, sizeof(m_fOptionValues));
    for (const char*& pText : m_pOptionTexts)
        pText = kEmptyText;
    std::memset(m_uSpareOptionTable2, 0, sizeof(m_uSpareOptionTable2));
    std::memset(m_uSpareOptionTable3, 0, sizeof(m_uSpareOptionTable3));
    std::memset(m_pVectorJSProgram, 0, sizeof(float) * kJoystickProgramSize);

    struct AxisDecl {
        CUICtrl* pAxis;
        const char* pName;
        unsigned int uId;
        unsigned int uController;
    };
    for (const AxisDecl& axis : {AxisDecl{&m_JoystickXCtrl, "MIDI JS X", VECTOR_JOYSTICK_X_CONTROL, 16},
                                 AxisDecl{&m_JoystickYCtrl, "MIDI JS Y", VECTOR_JOYSTICK_Y_CONTROL, 17}}) {
        CUICtrl ctrl(*axis.pAxis);
        ctrl.cControlName = const_cast<char*>(axis.pName);
        ctrl.uControlId = axis.uId;
        ctrl.uUserDataType = floatData;
        ctrl.bMIDIControl = false;
        ctrl.uMIDIControlCommand = 0xB0;
        ctrl.uMIDIControlName = axis.uController;
        ctrl.uMIDIControlChannel = 0;
        ctrl.fJoystickValue = 0.0f;
        ctrl.bDiamondFrame = true;
        ctrl.nListIndex = nListIndex++;
        ctrl.fSmoothingTime_ms = 100.0f;
        ctrl.bEnableParamSmoothing = false;
        std::memset(ctrl.dPresetData, 0, sizeof(ctrl.dPresetData));
        *axis.pAxis = ctrl;
    }

    for (int slot = 0; slot < kNumPresetSlots; ++slot)
        m_PresetNames[slot] = kPresetNames[slot];
    createPresetJSPrograms();

    createControlTable();
    return true;
}
