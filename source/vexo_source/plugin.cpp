/*
 * Implements the base effect: default hooks that do nothing, the paths from normalized or plain
 * values to the variables bound to the controls, per-frame parameter smoothing, and the
 * vector-joystick mix. createControlTable must run once the controls are listed. It builds
 * m_ppControlTable, which holds addresses inside m_UIControlList's nodes, and an exchange array of
 * count + 2 entries, whose last two carry joystick X and Y. Values enter through the setters or
 * processOtherMessage and meet in applyPlainValue, which either writes the variable or sets a
 * smoothing target and calls wakeSmoothing. smoothParameterValues then steps the targets on each
 * frame until every control rests. The joystick axes glide on their own and report their mix
 * through joystickControlChange.
 */
#include "plugin.h"

#include "TessivaGUIFactory.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

// Module path read by getMyDLLDirectory; a zero first byte means no path is known.
char gPath[kModulePathSize] = {0};
void* moduleHandle = nullptr;

namespace {

// Rounded or truncated values land in the bound variable's range instead of overflowing.
int toIntSaturated(double d)
{
    // Saturates instead of overflowing. For example, 3e9 gives 2147483647.
    if (d >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

unsigned int toUnsignedSaturated(double d)
{
    if (d >= static_cast<double>(std::numeric_limits<unsigned int>::max()))
        return std::numeric_limits<unsigned int>::max();
    // Negative input gives 0. For example, -3.0 gives 0u.
    if (d <= 0.0)
        return 0u;
    return static_cast<unsigned int>(d);
}

float clampToLimits(const CUICtrl& ctrl, float fValue)
{
    // Accepts limits in either order: low 10 and high 0 still clamp to [0, 10].
    const float fLow = ctrl.fLowLimit < ctrl.fHighLimit ? ctrl.fLowLimit : ctrl.fHighLimit;
    const float fHigh = ctrl.fLowLimit < ctrl.fHighLimit ? ctrl.fHighLimit : ctrl.fLowLimit;
    if (fValue < fLow)
        return fLow;
    if (fValue > fHigh)
        return fHigh;
    return fValue;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and destruction

CPlugIn::CPlugIn()
{
    for (int i = 0; i < kNumPresetSlots; ++i) {
        m_pPresetJSPrograms[i] = nullptr;
        m_PresetNames[i] = nullptr;
        m_pPresetSpareBuffers[i] = nullptr;
    }
    std::memset(m_uSpareOptionTable, 0, sizeof(m_uSpareOptionTable));
    m_uSpareOptionTable[0] = 0xFFFFFFFFu;
    std::memset(m_uOptionWords, 0, sizeof(m_uOptionWords));
    std::memset(m_fOptionValues, 0, sizeof(m_fOptionValues));
    for (int i = 0; i < kNumOptionWords; ++i)
        m_pOptionTexts[i] = nullptr;
    std::memset(m_uSpareOptionTable2, 0, sizeof(m_uSpareOptionTable2));
    std::memset(m_uSpareOptionTable3, 0, sizeof(m_uSpareOptionTable3));
    m_ButtonNames[0] = "B1";
    m_ButtonNames[1] = "B2";
    m_ButtonNames[2] = "B3";
    for (bool& b : m_bButtonFlags)
        b = false;

    // Equal temperament from note 0; the ratio is applied in double, each entry rounded once.
    const double r = 1.059463094359;
    // r is the twelfth root of 2. The first entry is about 8.176 Hz, and entry 69 is that value
    // times r to the 69th, about 440 Hz.
    double p = 6.875 * r * r * r;
    for (float& f : m_fMIDINoteFreq_Hz) {
        f = static_cast<float>(p);
        p = r * p;
    }

    // The () value-initialises the program to zeros.
    m_pVectorJSProgram = new float[kJoystickProgramSize]();

    m_JoystickXCtrl.cControlName = const_cast<char*>("MIDI JS X");
    m_JoystickXCtrl.uMIDIControlName = 16;
    m_JoystickYCtrl.cControlName = const_cast<char*>("MIDI JS Y");
    m_JoystickYCtrl.uMIDIControlName = 17;
    // Bring the names into the records' own buffers.
    m_JoystickXCtrl = CUICtrl(m_JoystickXCtrl);
    m_JoystickYCtrl = CUICtrl(m_JoystickYCtrl);

    std::memset(m_ucSpareBlock1, 0, sizeof(m_ucSpareBlock1));
    std::memset(m_ucSpareBlock2, 0, sizeof(m_ucSpareBlock2));
    // Zeroed so that a read before the first transport message sees zeros.
    std::memset(&m_HostTransportInfo, 0, sizeof(m_HostTransportInfo));
}

CPlugIn::~CPlugIn()
{
    delete[] m_pExchangeArray;
    m_pExchangeArray = nullptr;
    // The table holds addresses inside m_UIControlList's nodes. Deleting it frees only the pointer
    // array.
    delete[] m_ppControlTable;
    m_ppControlTable = nullptr;
    delete[] m_pVectorJSProgram;
    m_pVectorJSProgram = nullptr;
    for (int i = 0; i < kNumPresetSlots; ++i) {
        delete[] m_pPresetJSPrograms[i];
        m_pPresetJSPrograms[i] = nullptr;
        delete[] m_pPresetSpareBuffers[i];
        m_pPresetSpareBuffers[i] = nullptr;
    }
    // The control list frees its controls itself.
}

// ---------------------------------------------------------------------------------------------
// Base behaviour of the virtual operations

bool CPlugIn::prepareForPlay()
{
    // Runs first, so the smoothers below get a rate in range.
    validateSampleRate();
    // Before createControlTable there are no controls to prime.
    if (!m_ppControlTable)
        return true;
    // Wakes the smoothing passes so the first frame steps every control.
    wakeSmoothing();
    const float fSampleRate = static_cast<float>(m_nSampleRate);
    for (unsigned int i = 0; i < m_uControlCount; ++i) {
        CUICtrl* pCtrl = m_ppControlTable[i];
        if (!pCtrl || !pCtrl->bEnableParamSmoothing)
            continue;
        if (pCtrl->uUserDataType == floatData && pCtrl->pFloatVariable) {
            const float fValue = *pCtrl->pFloatVariable;
            // The smoother starts on the current value with an equal target, so playback does not
            // begin with a glide.
            pCtrl->paramSmoother.initParamSmoother(pCtrl->fSmoothingTime_ms, fSampleRate, fValue);
            pCtrl->fSmoothingTarget = fValue;
        } else if (pCtrl->uUserDataType == doubleData && pCtrl->pDoubleVariable) {
            const float fValue = static_cast<float>(*pCtrl->pDoubleVariable);
            pCtrl->paramSmoother.initParamSmoother(pCtrl->fSmoothingTime_ms, fSampleRate, fValue);
            pCtrl->fSmoothingTarget = fValue;
        }
    }
    // The joystick axes are not in the control table, so they are primed separately.
    for (CUICtrl* pAxis : {&m_JoystickXCtrl, &m_JoystickYCtrl}) {
        if (!pAxis->bEnableParamSmoothing)
            continue;
        pAxis->paramSmoother.initParamSmoother(pAxis->fSmoothingTime_ms, fSampleRate, pAxis->fJoystickValue);
        pAxis->fSmoothingTarget = pAxis->fJoystickValue;
    }
    return true;
}

// Default hooks do nothing and report success.
bool CPlugIn::processAudioFrame(float*, float*, unsigned int, unsigned int) { return true; }
bool CPlugIn::userInterfaceChange(int) { return true; }
bool CPlugIn::initialize() { return true; }
bool CPlugIn::joystickControlChange(float, float, float, float, float, float) { return true; }
bool CPlugIn::processTessivaAudioBuffer(float*, float*, unsigned int, unsigned int, unsigned int) { return true; }
bool CPlugIn::processVSTAudioBuffer(float**, float**, unsigned int, int) { return true; }
bool CPlugIn::midiNoteOn(unsigned int, unsigned int, unsigned int) { return true; }
bool CPlugIn::midiNoteOff(unsigned int, unsigned int, unsigned int, bool) { return true; }
bool CPlugIn::midiModWheel(unsigned int, unsigned int) { return true; }
bool CPlugIn::midiPitchBend(unsigned int, int, float) { return true; }
bool CPlugIn::midiClock() { return true; }
bool CPlugIn::midiMessage(unsigned char, unsigned char, unsigned char, unsigned char) { return true; }
bool CPlugIn::initUI() { return true; }

void CPlugIn::processTessivaMessage(unsigned int uMessage, PROCESS_INFO& processInfo)
{
    // The transport arrives after every frame: its copy comes first and costs nothing else.
    if (__builtin_expect(uMessage != PROCESS_MESSAGE_HOST_TRANSPORT, 0)) {
        processOtherMessage(uMessage, processInfo);
        return;
    }
    // A null pHostInfo keeps the previous copy.
    if (const HOST_TRANSPORT_INFO* pHostInfo = processInfo.pHostInfo)
        m_HostTransportInfo = *pHostInfo;
}

void CPlugIn::processOtherMessage(unsigned int uMessage, PROCESS_INFO& processInfo)
{
    switch (uMessage) {
    case PROCESS_MESSAGE_UPDATE_PARAMETERS: {
        GUI_PARAMETER* pIn = processInfo.pInGUIParameters;
        // The array must hold exactly count + 2 entries: one per control, then X and Y. Any other
        // size is ignored as a whole.
        if (!pIn || !processInfo.pHostInfo || !m_ppControlTable || processInfo.uNumEntries != m_uControlCount + 2)
            return;
        m_HostTransportInfo = *processInfo.pHostInfo;
        const bool bDirect = processInfo.bApplyDirectly;
        for (unsigned int i = 0; i < m_uControlCount; ++i) {
            CUICtrl* pCtrl = m_ppControlTable[i];
            if (pCtrl && pIn[i].bChanged)
                setNormalizedParameter(pCtrl, pIn[i].fNormalizedValue, bDirect);
        }
        // The joystick entries sit just past the controls.
        const GUI_PARAMETER& xEntry = pIn[m_uControlCount];
        const GUI_PARAMETER& yEntry = pIn[m_uControlCount + 1];
        if (xEntry.bChanged || yEntry.bChanged) {
            m_JoystickXCtrl.bDiamondFrame = xEntry.bDiamondFrame;
            m_JoystickYCtrl.bDiamondFrame = xEntry.bDiamondFrame;
            writeJoystickAxis(m_JoystickXCtrl, xEntry.fActualValue, bDirect);
            writeJoystickAxis(m_JoystickYCtrl, yEntry.fActualValue, bDirect);
            // An axis written straight away tells the effect now; a gliding one per frame.
            if (bDirect || !m_JoystickXCtrl.bEnableParamSmoothing || !m_JoystickYCtrl.bEnableParamSmoothing)
                sendJoystickMix();
        }
        return;
    }
    case PROCESS_MESSAGE_QUERY_METERS: {
        if (!m_pExchangeArray || !m_ppControlTable || processInfo.uNumEntries != m_uControlCount + 2)
            return;
        for (unsigned int i = 0; i < m_uControlCount; ++i) {
            CUICtrl* pCtrl = m_ppControlTable[i];
            // Controls with a negative list index have no exchange entry.
            if (!pCtrl || pCtrl->nListIndex < 0)
                continue;
            // The list index addresses the exchange array: never past its end.
            if (static_cast<unsigned int>(pCtrl->nListIndex) >= m_uControlCount + 2)
                continue;
            GUI_PARAMETER& entry = m_pExchangeArray[pCtrl->nListIndex];
            entry.bChanged = false;
            // Only LED meters with a bound variable report a value; every other entry is marked
            // unchanged.
            if (pCtrl->uControlType == FILTER_CONTROL_LED_METER && pCtrl->pMeterVariable) {
                entry.fNormalizedValue = *pCtrl->pMeterVariable;
                entry.bChanged = true;
            }
        }
        // Hands out the effect's own exchange array, which is rewritten on every query.
        processInfo.pOutGUIParameters = m_pExchangeArray;
        return;
    }
    default: return;
    }
}

// The base reports no GUI updates.
bool CPlugIn::checkUpdateGUI(int, float, CLinkedList<GUI_PARAMETER>&, bool) { return false; }

void CPlugIn::clearUpdateGUIParameters(CLinkedList<GUI_PARAMETER>& guiParameters) { guiParameters.deleteAll(); }

void* CPlugIn::showGUI(void* pInfo)
{
    if (!pInfo)
        return nullptr;
    VSTGUI_VIEW_INFO* pViewInfo = static_cast<VSTGUI_VIEW_INFO*>(pInfo);
    // Messages without a case return nullptr.
    switch (pViewInfo->uMessage) {
    case GUI_TIMER_PING: return CVexoViewFactory::timerPing();
    case GUI_EXTERNAL_SET_GUI: return CVexoViewFactory::createGUI(pViewInfo, this);
    case GUI_EXTERNAL_DESTROY_GUI: return CVexoViewFactory::destroyGUI();
    case GUI_EXTERNAL_INIT_CONTROLS: return CVexoViewFactory::initControls();
    case GUI_EXTERNAL_SYNC_GUI: return CVexoViewFactory::syncGUI();
    default: return nullptr;
    }
}

bool CPlugIn::processAuxInputBus(audioProcessData*) { return true; }
bool CPlugIn::activate(bool) { return true; }

// ---------------------------------------------------------------------------------------------
// Parameter access

int CPlugIn::getControlCount() const { return m_UIControlList.count(); }

CUICtrl* CPlugIn::getUICtrlByListIndex(unsigned int uIndex) const
{
    // The list takes an int index. Larger values return nullptr instead of turning negative.
    if (uIndex > static_cast<unsigned int>(std::numeric_limits<int>::max()))
        return nullptr;
    return m_UIControlList.getAt(static_cast<int>(uIndex));
}

CUICtrl* CPlugIn::getUICtrlByControlID(unsigned int uControlId) const
{
    if (!m_ppControlTable)
        return nullptr;
    // Linear search; if IDs repeat, the first match wins.
    for (unsigned int i = 0; i < m_uControlCount; ++i) {
        CUICtrl* pCtrl = m_ppControlTable[i];
        if (pCtrl && pCtrl->uControlId == uControlId)
            return pCtrl;
    }
    return nullptr;
}

void CPlugIn::copyControlList(CUIControlList* pDestination) const
{
    if (!m_ppControlTable || !pDestination)
        return;
    // Null slots are skipped.
    for (unsigned int i = 0; i < m_uControlCount; ++i) {
        if (m_ppControlTable[i])
            pDestination->append(*m_ppControlTable[i]);
    }
}

void CPlugIn::setNormalizedParameter(unsigned int uIndex, float fNormalizedValue, bool bApplyDirectly)
{
    if (!m_ppControlTable || uIndex >= m_uControlCount)
        return;
    setNormalizedParameter(m_ppControlTable[uIndex], fNormalizedValue, bApplyDirectly);
}

// A value written straight into a smoothed control's variable also becomes its target, and
// its smoother rests there; otherwise the next smoothing step would lead it back.
void CPlugIn::writeDirect(CUICtrl* pCtrl, float fValue)
{
    // Precondition: the variable for the control's type is non-null, and any type other than float
    // is treated as double. Both callers check this.
    if (pCtrl->uUserDataType == floatData)
        *pCtrl->pFloatVariable = fValue;
    else
        *pCtrl->pDoubleVariable = fValue;
    pCtrl->fSmoothingTarget = fValue;
    pCtrl->paramSmoother.setSmootherState(fValue);
    wakeSmoothing();
}

void CPlugIn::setNormalizedParameter(CUICtrl* pCtrl, float fNormalizedValue, bool bApplyDirectly)
{
    // Non-finite input is ignored. Anything else is clamped to [0, 1] before conversion.
    if (!pCtrl || !std::isfinite(fNormalizedValue))
        return;
    if (fNormalizedValue < 0.0f)
        fNormalizedValue = 0.0f;
    else if (fNormalizedValue > 1.0f)
        fNormalizedValue = 1.0f;
    const float fPlain = calcDisplayVariable(pCtrl->fLowLimit, pCtrl->fHighLimit, fNormalizedValue);
    // An int control rounds half up here; a plain value (setParameterValue) truncates.
    applyPlainValue(pCtrl, fPlain, bApplyDirectly, std::floor(static_cast<double>(fPlain) + 0.5));
}

// The one place a plain value reaches a control's variable (or its smoothing target), for both
// setters. dIntValue is what an int control takes: the setters round it differently.
void CPlugIn::applyPlainValue(CUICtrl* pCtrl, float fPlain, bool bApplyDirectly, double dIntValue)
{
    // Int controls are never smoothed: they are written at once.
    switch (pCtrl->uUserDataType) {
    case intData:
        if (!pCtrl->pIntVariable)
            return;
        *pCtrl->pIntVariable = toIntSaturated(dIntValue);
        break;
    case floatData:
    case doubleData:
        if (pCtrl->uUserDataType == floatData ? !pCtrl->pFloatVariable : !pCtrl->pDoubleVariable)
            return;
        // A smoothed control only moves its target; the variable follows over later smoothing
        // passes.
        if (pCtrl->bEnableParamSmoothing && !bApplyDirectly) {
            pCtrl->fSmoothingTarget = fPlain;
            wakeSmoothing();
        } else {
            writeDirect(pCtrl, fPlain);
        }
        break;
    case UINTData: {
        if (!pCtrl->pUINTVariable)
            return;
        // UINT controls round half up for both setters, so dIntValue is not used here.
        const unsigned int uValue = toUnsignedSaturated(std::floor(static_cast<double>(fPlain) + 0.5));
        // An unchanged UINT value returns early, so no change is reported.
        if (uValue == *pCtrl->pUINTVariable)
            return;
        *pCtrl->pUINTVariable = uValue;
        break;
    }
    default: return;
    }
    // Int, float and double controls report on every write; UINT controls report only when the
    // value changes.
    userInterfaceChange(static_cast<int>(pCtrl->uControlId));
}

float CPlugIn::getNormalizedParameter(unsigned int uIndex) const
{
    if (!m_ppControlTable || uIndex >= m_uControlCount || !m_ppControlTable[uIndex])
        return 0.0f;
    const CUICtrl* pCtrl = m_ppControlTable[uIndex];
    float fValue;
    switch (pCtrl->uUserDataType) {
    case intData:
        if (!pCtrl->pIntVariable)
            return 0.0f;
        fValue = static_cast<float>(*pCtrl->pIntVariable);
        break;
    case floatData:
        if (!pCtrl->pFloatVariable)
            return 0.0f;
        fValue = *pCtrl->pFloatVariable;
        break;
    case doubleData:
        if (!pCtrl->pDoubleVariable)
            return 0.0f;
        fValue = static_cast<float>(*pCtrl->pDoubleVariable);
        break;
    case UINTData:
        if (!pCtrl->pUINTVariable)
            return 0.0f;
        fValue = static_cast<float>(*pCtrl->pUINTVariable);
        break;
    default: return 0.0f;
    }
    // For a smoothed control this reads the current variable, not the target, so the result lags
    // during a glide.
    return calcSliderVariable(pCtrl->fLowLimit, pCtrl->fHighLimit, fValue);
}

void CPlugIn::setParameterValue(unsigned int uIndex, float fValue)
{
    if (!m_ppControlTable || uIndex >= m_uControlCount)
        return;
    setParameterValue(m_ppControlTable[uIndex], fValue);
}

// No flag to bypass smoothing here: a caller that owns the effect may clear the control's
// smoothing flag around the call; one that shares the controls with another thread uses
// setParameterValueDirectly.
void CPlugIn::setParameterValue(CUICtrl* pCtrl, float fValue) { applyParameterValue(pCtrl, fValue, false); }

void CPlugIn::setParameterValueDirectly(unsigned int uIndex, float fValue)
{
    if (!m_ppControlTable || uIndex >= m_uControlCount)
        return;
    applyParameterValue(m_ppControlTable[uIndex], fValue, true);
}

// A plain value, clamped to the control's limits; an int control truncates it.
void CPlugIn::applyParameterValue(CUICtrl* pCtrl, float fValue, bool bApplyDirectly)
{
    if (!pCtrl || !std::isfinite(fValue))
        return;
    fValue = clampToLimits(*pCtrl, fValue);
    // Truncation happens after clamping: 2.9 gives 2, and -2.9 gives -2.
    applyPlainValue(pCtrl, fValue, bApplyDirectly, std::trunc(static_cast<double>(fValue)));
}

float CPlugIn::getParameterValue(unsigned int uIndex) const
{
    if (!m_ppControlTable || uIndex >= m_uControlCount || !m_ppControlTable[uIndex])
        return 0.0f;
    const CUICtrl* pCtrl = m_ppControlTable[uIndex];
    // Returns the current variable, not the smoothing target.
    switch (pCtrl->uUserDataType) {
    case intData: return pCtrl->pIntVariable ? static_cast<float>(*pCtrl->pIntVariable) : 0.0f;
    case floatData: return pCtrl->pFloatVariable ? *pCtrl->pFloatVariable : 0.0f;
    case doubleData: return pCtrl->pDoubleVariable ? static_cast<float>(*pCtrl->pDoubleVariable) : 0.0f;
    case UINTData: return pCtrl->pUINTVariable ? static_cast<float>(*pCtrl->pUINTVariable) : 0.0f;
    default: return 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------
// Smoothing and the vector joystick

void CPlugIn::smoothParameterValue(CUICtrl* pCtrl) { stepSmoothedControl(pCtrl); }

// One step of one control, reported when it changed the variable; true then. A step that
// reports no change has left the state where it was and the variable on the target, and the
// same step would do so again: the control is at rest.
bool CPlugIn::stepSmoothedControl(CUICtrl* pCtrl)
{
    // Controls without smoothing always report no change, so they never keep the passes running.
    if (!pCtrl || !pCtrl->bEnableParamSmoothing)
        return false;
    bool bChanged = false;
    if (pCtrl->uUserDataType == floatData && pCtrl->pFloatVariable)
        bChanged = pCtrl->paramSmoother.smoothParameter(pCtrl->fSmoothingTarget, *pCtrl->pFloatVariable);
    else if (pCtrl->uUserDataType == doubleData && pCtrl->pDoubleVariable)
        bChanged = pCtrl->paramSmoother.smoothDoubleParameter(pCtrl->fSmoothingTarget, *pCtrl->pDoubleVariable);
    if (bChanged)
        userInterfaceChange(static_cast<int>(pCtrl->uControlId));
    return bChanged;
}

// A control at rest on its target would only write the target into its variable again: once a
// pass finds every control so, the passes stop until a new value arrives.
void CPlugIn::smoothParameterValues()
{
    // Read once per call. A wake that arrives during the pass changes the counter, so the stored
    // rest value no longer matches and the next call steps again.
    const uint32_t uWake = m_uSmoothingWake.load(std::memory_order_acquire);
    if (!m_ppControlTable) {
        m_uSmoothingRestedAt = uWake; // nothing to step
        return;
    }
    if (uWake != m_uSmoothingRestedAt) {
        bool bMoving = false;
        // A report may do anything to the control table, so it is read afresh for each step.
        for (unsigned int i = 0; i < m_uControlCount; ++i)
            bMoving |= stepSmoothedControl(m_ppControlTable[i]);
        if (!bMoving)
            m_uSmoothingRestedAt = uWake;
    }
    // The joystick is not gated by the wake counter: it steps on every frame while either axis has
    // smoothing enabled.
    if (m_JoystickXCtrl.bEnableParamSmoothing || m_JoystickYCtrl.bEnableParamSmoothing)
        stepJoystick();
}

// Each joystick axis glides by its own flag; while either glides the effect hears the mix on
// every frame.
void CPlugIn::stepJoystick()
{
    // The return value is ignored: the mix is sent on every frame regardless.
    if (m_JoystickXCtrl.bEnableParamSmoothing)
        m_JoystickXCtrl.paramSmoother.smoothParameter(m_JoystickXCtrl.fSmoothingTarget, m_JoystickXCtrl.fJoystickValue);
    if (m_JoystickYCtrl.bEnableParamSmoothing)
        m_JoystickYCtrl.paramSmoother.smoothParameter(m_JoystickYCtrl.fSmoothingTarget, m_JoystickYCtrl.fJoystickValue);
    sendJoystickMix();
}

void CPlugIn::writeJoystickAxis(CUICtrl& axis, float fValue, bool bApplyDirectly)
{
    if (!std::isfinite(fValue))
        return;
    // A gliding axis only moves its target. A direct write sets the value, the target and the
    // smoother state together.
    if (axis.bEnableParamSmoothing && !bApplyDirectly) {
        axis.fSmoothingTarget = fValue;
        return;
    }
    axis.fJoystickValue = fValue;
    axis.fSmoothingTarget = fValue;
    axis.paramSmoother.setSmootherState(fValue);
}

void CPlugIn::sendJoystickMix()
{
    double dA, dB, dC, dD, dAC, dBD;
    // The frame shape comes from the X axis's flag.
    calculateVEXOVectorMixValues(m_JoystickXCtrl.fJoystickValue, m_JoystickYCtrl.fJoystickValue, dA, dB, dC, dD, dAC,
                                 dBD, m_JoystickXCtrl.bDiamondFrame);
    joystickControlChange(static_cast<float>(dA), static_cast<float>(dB), static_cast<float>(dC),
                          static_cast<float>(dD), static_cast<float>(dAC), static_cast<float>(dBD));
}

void CPlugIn::setVectorJSXValue(float fValue, bool bDiamondFrame)
{
    setVectorJSAxis(m_JoystickXCtrl, fValue, bDiamondFrame, false);
}

void CPlugIn::setVectorJSYValue(float fValue, bool bDiamondFrame)
{
    setVectorJSAxis(m_JoystickYCtrl, fValue, bDiamondFrame, false);
}

void CPlugIn::setVectorJSValuesDirectly(float fX, float fY, bool bDiamondFrame)
{
    setVectorJSAxis(m_JoystickXCtrl, fX, bDiamondFrame, true);
    setVectorJSAxis(m_JoystickYCtrl, fY, bDiamondFrame, true);
}

// An axis written straight away tells the effect now; a gliding one per frame.
void CPlugIn::setVectorJSAxis(CUICtrl& axis, float fValue, bool bDiamondFrame, bool bApplyDirectly)
{
    if (!std::isfinite(fValue))
        return;
    writeJoystickAxis(axis, fValue, bApplyDirectly);
    // The frame flag is stored even when the mix is not sent yet; the next stepJoystick uses it.
    axis.bDiamondFrame = bDiamondFrame;
    if (bApplyDirectly || !axis.bEnableParamSmoothing)
        sendJoystickMix();
}

void CPlugIn::getVectorJSValues(float& fX, float& fY) const
{
    fX = m_JoystickXCtrl.fJoystickValue;
    fY = m_JoystickYCtrl.fJoystickValue;
}

namespace {
const double kRoot2 = 1.41421356; // the literal, not the exact square root
}

void CPlugIn::RotateVJSPoint45CCW(double& dX, double& dY)
{
    // A 45-degree counter-clockwise rotation: (1, 0) becomes about (0.707, 0.707).
    const double x = (dX - dY) / kRoot2;
    const double y = (dX + dY) / kRoot2;
    dX = x;
    dY = y;
}

void CPlugIn::RotateVJSPoint45CW(double& dX, double& dY)
{
    const double x = (dX + dY) / kRoot2;
    const double y = (dY - dX) / kRoot2;
    dX = x;
    dY = y;
}

void CPlugIn::calculateVEXOVectorMixValues(double dX, double dY, double& dA, double& dB, double& dC, double& dD,
                                           double& dAC, double& dBD, bool bDiamondFrame)
{
    double u = dX;
    double v = dY;
    // In the square frame, the corner (1, 1) rotates to (0, 1.414) and is scaled to (0, 1). That
    // gives dAC = 0.5 and dBD = 1.
    if (!bDiamondFrame) {
        RotateVJSPoint45CCW(u, v);
        u = u / kRoot2;
        v = v / kRoot2;
    }
    // For u and v in [-1, 1], these fall in [0, 1].
    dAC = (1.0 + u) / 2.0;
    dBD = (1.0 + v) / 2.0;

    // In the diamond frame the point is rotated back. (0, 1) becomes (0, 1.414) and then (1, 1).
    if (bDiamondFrame) {
        dX = kRoot2 * dX;
        dY = kRoot2 * dY;
        RotateVJSPoint45CW(dX, dY);
    }
    // Each axis is scaled, clamped to [-128, 127] and shifted, so it ends in [-1, 254] with the
    // centre at 127.
    dX = 127.0 * dX;
    dY = 127.0 * dY;
    if (dX > 127.0)
        dX = 127.0;
    else if (dX < -128.0)
        dX = -128.0;
    if (dY > 127.0)
        dY = 127.0;
    else if (dY < -128.0)
        dY = -128.0;
    dX = 127.0 + dX;
    dY = 127.0 + dY;

    // An exact centre gives an equal share to all four.
    if (dX == 127.0 && dY == 127.0) {
        dA = dB = dC = dD = 0.25;
        return;
    }
    // Worked example at (254, 254): dB is about 100.03, dC about 0.39 and dD about 0.0016. That
    // leaves dA at about -0.42, so after division and clamping dB = 1 and dA = 0.
    dB = dX * dY / 645.0;
    dC = dX * (255.0 - dY) / 645.0;
    dD = (255.0 - dX) * (255.0 - dY) / 645.0;
    // dA takes the remainder, so before clamping the four shares sum to 100, and then to 1.
    dA = 100.0 - dB - dC - dD;
    dA /= 100.0;
    dB /= 100.0;
    dC /= 100.0;
    dD /= 100.0;
    for (double* p : {&dA, &dB, &dC, &dD}) {
        if (!(*p <= 1.0))
            *p = 1.0; // also a value that is not a number
        if (*p < 0.0)
            *p = 0.0;
    }
}

// ---------------------------------------------------------------------------------------------
// Sample-accurate automation, bundle folder, helpers for initUI

void CPlugIn::doVSTSampleAccurateParamUpdates()
{
    // Takes at most one queued value per control per call. It is applied directly, bypassing
    // smoothing.
    if (!m_ppControlTable)
        return;
    for (unsigned int i = 0; i < m_uControlCount; ++i) {
        CUICtrl* pCtrl = m_ppControlTable[i];
        if (!pCtrl || !pCtrl->pParamUpdateQueue)
            continue;
        double dValue = 0.0;
        if (pCtrl->pParamUpdateQueue->getNextValue(dValue))
            setNormalizedParameter(pCtrl, static_cast<float>(dValue), true);
    }
}

char* CPlugIn::getMyDLLDirectory() const
{
    // With no path known, returns nullptr. Otherwise returns a new[] buffer that the caller must
    // delete[].
    if (gPath[0] == 0)
        return nullptr;
    char* pPath = new char[kModulePathSize];
    std::size_t n = 0;
    // The copy is bounded by the buffer and always terminated.
    while (n < kModulePathSize - 1 && gPath[n] != 0) {
        pPath[n] = gPath[n];
        ++n;
    }
    pPath[n] = 0;
    // Cuts at the last '/': "/a/b/lib.so" becomes "/a/b". A path without a slash is returned
    // whole.
    if (char* pSlash = std::strrchr(pPath, '/'))
        *pSlash = 0;
    return pPath;
}

void CPlugIn::validateSampleRate()
{
    // A rate outside 1 to kMaxSampleRate, such as 0, is replaced by the last valid rate.
    if (m_nSampleRate < 1 || m_nSampleRate > kMaxSampleRate)
        m_nSampleRate = m_nLastValidSampleRate;
    else
        m_nLastValidSampleRate = m_nSampleRate;
}

void CPlugIn::createControlTable()
{
    const int nCount = m_UIControlList.count();
    // Two extra slots hold joystick X and Y. In m_ppControlTable those two slots stay null from
    // value-initialisation.
    const unsigned int uSlots = static_cast<unsigned int>(nCount) + 2;
    m_uControlCount = static_cast<unsigned int>(nCount);

    delete[] m_ppControlTable;
    // The table holds addresses inside the list's nodes, so it must be rebuilt whenever the list
    // changes.
    m_ppControlTable = new CUICtrl*[uSlots]();
    delete[] m_pExchangeArray;
    m_pExchangeArray = new GUI_PARAMETER[uSlots];
    std::memset(static_cast<void*>(m_pExchangeArray), 0, sizeof(GUI_PARAMETER) * uSlots);

    unsigned int i = 0;
    // Stops at the count taken above, even if the list has grown since.
    for (CUIControlList::UIControlNode* p = m_UIControlList.head; p && i < m_uControlCount; p = p->next, ++i) {
        m_ppControlTable[i] = &p->uiControl;
        m_pExchangeArray[i].uListIndex = i;
        m_pExchangeArray[i].uControlId = p->uiControl.uControlId;
    }
}

void CPlugIn::createPresetJSPrograms()
{
    // Frees each preset slot's program and gives it a fresh zeroed one, so calling this again
    // discards earlier contents.
    for (float*& pProgram : m_pPresetJSPrograms) {
        delete[] pProgram;
        pProgram = new float[kJoystickProgramSize]();
    }
}
