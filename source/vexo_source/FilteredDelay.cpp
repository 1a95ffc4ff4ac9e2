/*
 * Implements the plug-in side of the filtered delay. The constructor registers five controls, each
 * bound to a member variable that starts at its default, then cooks those variables into gains and
 * a delay in samples. prepareForPlay must run before any audio is processed: it settles the sample
 * rate, designs and flushes the filter, allocates a line sized for that rate and places the read
 * index. processAudioFrame runs channel 0 through processSample. The block callbacks, the joystick
 * callback and the MIDI callbacks never reach the delay.
 */
#include "FilteredDelay.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>

namespace {

const char* const kEmptyText = "";

// Units texts of the engine's own controls are padded with spaces to 64 characters.
struct PaddedUnits {
    // Holds 64 characters plus the terminator; units longer than 64 characters are cut to 64.
    char text[65];
    explicit PaddedUnits(const char* pUnits)
    {
        std::memset(text, ' ', 64);
        text[64] = 0;
        const std::size_t n = std::strlen(pUnits);
        // Copies the units without their terminator, so the rest stays spaces and text[64] ends
        // the string; for example, "Hz" becomes 'H', 'z' and then 62 spaces.
        std::memcpy(text, pUnits, n < 64 ? n : 64);
    }
};

} // namespace

CFilteredDelay::CFilteredDelay()
{
    // initUI runs first because it writes each control's default into its variable (wet level 50
    // %), and cookDelayVariables below turns those values into a wet gain of 0.5.
    initUI();
    m_pPlugInName = "FilteredDelay";
    m_uNumInputChannels = 2;
    m_uNumOutputChannels = 2;
    m_bSpareFlag5 = true;
    m_bHasEditor = true;
    m_bOutputOnlyPlugIn = false;
    m_bSpareFlag2 = false;
    m_fDelaySamples = 0.0f;
    m_fFeedbackGain = 0.0f;
    m_fDelay_ms = 0.0f;
    m_fFeedback_pct = 0.0f;
    m_fWetGain = 0.0f;
    m_nReadPos = 0;
    m_nWritePos = 0;
    m_pDelayLine = nullptr;
    m_nLineLength = 0;
    // There is no line yet, so the delay is clamped to the length the current rate would need and
    // the read index stays at 0.
    cookDelayVariables();
}

CFilteredDelay::~CFilteredDelay()
{
    delete[] m_pDelayLine;
    m_pDelayLine = nullptr;
}

int CFilteredDelay::lineLengthForSampleRate(int nSampleRate)
{
    // A rate outside 1..kMaxSampleRate gives a length of 0.
    if (nSampleRate < 1 || nSampleRate > kMaxSampleRate)
        return 0;
    // Two seconds, plus the millisecond of offset the right channel can add, plus one sample
    // for the rounding of the delay in samples.
    const int64_t rate = nSampleRate;
    // The 64-bit arithmetic keeps 2 x rate from overflowing int. Example: 44100 Hz gives 88200 +
    // 45 + 1 = 88246 samples.
    return static_cast<int>(2 * rate + (rate + 999) / 1000 + 1);
}

void CFilteredDelay::resetDelay()
{
    if (m_pDelayLine)
        std::memset(m_pDelayLine, 0, sizeof(float) * static_cast<std::size_t>(m_nLineLength));
    m_nWritePos = 0;
    m_nReadPos = 0;
}

void CFilteredDelay::calculateLPFCoeffs(float fCutoff_Hz, float fQ)
{
    const float fSampleRate = static_cast<float>(m_nSampleRate);
    const float fLimit = 0.45f * fSampleRate;
    // The negated test also clamps a NaN cutoff. At 48000 Hz the limit is 21600 Hz, so the 16000
    // Hz default is used as given.
    if (!(fCutoff_Hz < fLimit))
        fCutoff_Hz = fLimit;
    const float fTheta =
        static_cast<float>(6.283185307179586 * static_cast<double>(fCutoff_Hz) / static_cast<double>(fSampleRate));
    const double dSinTheta = sinf(fTheta);
    const float fD = static_cast<float>(1.0 / static_cast<double>(fQ));
    // With d = 1/Q, beta is 0.5 x (1 - d/2 sin theta) / (1 + d/2 sin theta). Example: fc = fs/4
    // and Q = 1 give theta = pi/2, beta = 1/6, gamma = 0 and a0 = 1/3.
    const float fN = static_cast<float>(1.0 - (static_cast<double>(fD) / 2.0) * dSinTheta);
    const float fM = static_cast<float>(1.0 + (static_cast<double>(fD) / 2.0) * dSinTheta);
    const float fRatio = fN / fM;
    const float fBeta = static_cast<float>(0.5 * static_cast<double>(fRatio));
    const float fGamma = static_cast<float>((0.5 + static_cast<double>(fBeta)) * static_cast<double>(cosf(fTheta)));
    const float fA0 = static_cast<float>((0.5 + static_cast<double>(fBeta) - static_cast<double>(fGamma)) / 2.0);

    // The feed-forward taps are a0, 2a0 and a0. In the example, the DC gain (4/3) / (1 + 0 + 1/3)
    // is exactly 1.
    m_LowPass.m_f_a0 = fA0;
    m_LowPass.m_f_a1 = static_cast<float>(2.0 * static_cast<double>(fA0));
    m_LowPass.m_f_a2 = fA0;
    m_LowPass.m_f_b1 = static_cast<float>(-2.0 * static_cast<double>(fGamma));
    m_LowPass.m_f_b2 = static_cast<float>(2.0 * static_cast<double>(fBeta));
}

bool CFilteredDelay::prepareForPlay()
{
    // The sample rate must be settled before the filter design and the line size below both read
    // it.
    validateSampleRate();
    m_LowPass.flushDelays();
    calculateLPFCoeffs(m_f_fc_Hz, m_f_Q);
    m_nLineLength = lineLengthForSampleRate(m_nSampleRate);
    // The line is freed and reallocated on every prepare. The nothrow form yields null on failure
    // instead of throwing.
    delete[] m_pDelayLine;
    m_pDelayLine = new (std::nothrow) float[static_cast<std::size_t>(m_nLineLength)];
    if (!m_pDelayLine)
        m_nLineLength = 0; // without a line the engine passes its input through
    resetDelay();
    // Runs after resetDelay because placing the read index needs the final line length and a write
    // index of 0. Example: 500 ms at 44100 Hz is 22050 samples, so read = 0 - 22050 + 88246 =
    // 66196.
    cookDelayVariables();
    return m_pDelayLine != nullptr;
}

bool CFilteredDelay::processAudioFrame(float* pIn, float* pOut, unsigned int uNumIn, unsigned int uNumOut)
{
    // With a missing buffer or no channels, nothing is written.
    if (!pIn || !pOut || uNumIn == 0 || uNumOut == 0)
        return true;

    // Not prepared: nothing of ours to read or write yet, the input passes through.
    pOut[0] = m_pDelayLine ? processSample(pIn[0]) : pIn[0];

    // Mono in, stereo out copies the processed sample to the right channel; stereo in passes the
    // right input through dry. Any other layout leaves pOut[1] untouched.
    if (uNumIn == 1 && uNumOut == 2)
        pOut[1] = pOut[0];
    else if (uNumIn == 2 && uNumOut == 2)
        pOut[1] = pIn[1];
    return true;
}

bool CFilteredDelay::userInterfaceChange(int)
{
    // Every control id triggers the full recomputation. The line is not cleared, so a new delay
    // moves the read index at once.
    calculateLPFCoeffs(m_f_fc_Hz, m_f_Q);
    cookDelayVariables();
    return true;
}

bool CFilteredDelay::initialize() { return true; }
bool CFilteredDelay::joystickControlChange(float, float, float, float, float, float) { return true; }

bool CFilteredDelay::processTessivaAudioBuffer(float* pIn, float* pOut, unsigned int, unsigned int,
                                               unsigned int uNumFrames)
{
    // This path and the VST block path below never call processSample; their blocks go to the copy
    // helpers unprocessed.
    copyAudioBlock(pIn, pOut, uNumFrames);
    return true;
}

bool CFilteredDelay::processVSTAudioBuffer(float** ppIn, float** ppOut, unsigned int uNumChannels, int nNumFrames)
{
    copyAudioChannels(ppIn, ppOut, uNumChannels, nNumFrames);
    return true;
}

// MIDI events are accepted and ignored.
bool CFilteredDelay::midiNoteOn(unsigned int, unsigned int, unsigned int) { return true; }
bool CFilteredDelay::midiNoteOff(unsigned int, unsigned int, unsigned int, bool) { return true; }
bool CFilteredDelay::midiModWheel(unsigned int, unsigned int) { return true; }
bool CFilteredDelay::midiPitchBend(unsigned int, int, float) { return true; }
bool CFilteredDelay::midiClock() { return true; }
bool CFilteredDelay::midiMessage(unsigned char, unsigned char, unsigned char, unsigned char) { return true; }

void* CFilteredDelay::showGUI(void* pInfo) { return CPlugIn::showGUI(pInfo); }

bool CFilteredDelay::processAuxInputBus(audioProcessData*) { return true; }

bool CFilteredDelay::initUI()
{
    // Controls are registered only once; the constructor's call fills the list and later calls
    // return here.
    if (m_UIControlList.count() > 0)
        return true;

    struct ControlDecl {
        unsigned int uId;
        const char* pName;
        const char* pUnits;
        const char* pVariableName;
        float* pVariable;
        float fLow;
        float fHigh;
        float fDefault;
    };
    // Each entry binds a control id (0 to 4) to the member the engine reads, with its range and
    // default.
    const ControlDecl controls[] = {
        {0, "Cutoff", "Hz", "m_f_fc_Hz", &m_f_fc_Hz, 10.0f, 16000.0f, 16000.0f},
        {1, "Resonance", "%", "m_f_Q", &m_f_Q, 0.5f, 5.0f, 0.5f},
        {2, "Delay", "mSec", "m_fDelay_ms", &m_fDelay_ms, 0.0f, 2000.0f, 0.0f},
        {3, "Feedback", "%", "m_fFeedback_pct", &m_fFeedback_pct, 0.0f, 100.0f, 0.0f},
        {4, "Wet/Dry", "%", "m_fWetLevel_pct", &m_fWetLevel_pct, 0.0f, 100.0f, 50.0f},
    };

    for (const ControlDecl& decl : controls) {
        *decl.pVariable = decl.fDefault;
        PaddedUnits units(decl.pUnits);
        CUICtrl ctrl;
        ctrl.uControlType = FILTER_CONTROL_CONTINUOUSLY_VARIABLE;
        ctrl.uControlId = decl.uId;
        ctrl.bLogSlider = false;
        ctrl.bVoltOctaveSlider = false;
        ctrl.fLowLimit = decl.fLow;
        ctrl.fHighLimit = decl.fHigh;
        ctrl.uUserDataType = floatData;
        ctrl.fInitUserIntValue = 0.0f;
        ctrl.fInitUserFloatValue = decl.fDefault;
        ctrl.fInitUserDoubleValue = 0.0f;
        ctrl.fInitUserUINTValue = 0.0f;
        ctrl.pFloatVariable = decl.pVariable;
        ctrl.cControlName = const_cast<char*>(decl.pName);
        ctrl.cControlUnits = units.text;
        ctrl.cVariableName = const_cast<char*>(decl.pVariableName);
        ctrl.cEnumeratedList = const_cast<char*>("SEL1,SEL2,SEL3");
        ctrl.dPresetData[0] = decl.fDefault;
        ctrl.bSpareFlag1 = false;
        ctrl.bMIDIControl = false;
        ctrl.uMIDIControlCommand = 0xB0;
        ctrl.uMIDIControlName = 3;
        ctrl.uMIDIControlChannel = 0;
        ctrl.nListIndex = -1;
        ctrl.nSpareIndex = -1;
        ctrl.uControlAppearance[27] = 1;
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
    m_uOptionWords[0] = 6615;
    m_uOptionWords[1] = 422;
    std::memset(m_fOptionValues, 0, sizeof(m_fOptionValues));
    for (const char*& pText : m_pOptionTexts)
        pText = kEmptyText;
    std::memset(m_uSpareOptionTable2, 0, sizeof(m_uSpareOptionTable2));
    std::memset(m_uSpareOptionTable3, 0, sizeof(m_uSpareOptionTable3));
    std::memset(m_pVectorJSProgram, 0, sizeof(float) * kJoystickProgramSize);

    struct AxisDecl {
        CUICtrl* pAxis;
        const char* pName;
        unsigned int uController;
    };
    // Each joystick axis is copied, renamed and mapped to a MIDI control change (status 0xB0),
    // controller 16 or 17 on channel 0, then written back.
    for (const AxisDecl& axis :
         {AxisDecl{&m_JoystickXCtrl, "MIDI JS X", 16}, AxisDecl{&m_JoystickYCtrl, "MIDI JS Y", 17}}) {
        CUICtrl ctrl(*axis.pAxis);
        ctrl.cControlName = const_cast<char*>(axis.pName);
        ctrl.uControlId = 0;
        ctrl.bMIDIControl = false;
        ctrl.uMIDIControlCommand = 0xB0;
        ctrl.uMIDIControlName = axis.uController;
        ctrl.uMIDIControlChannel = 0;
        *axis.pAxis = ctrl;
    }

    m_PresetNames[0] = "Factory Preset";
    // Only slot 0 gets a preset name; the other slots get the empty text.
    for (int i = 1; i < kNumPresetSlots; ++i)
        m_PresetNames[i] = kEmptyText;
    createPresetJSPrograms();
    // No control table: the engine is driven through its variables.
    return true;
}
