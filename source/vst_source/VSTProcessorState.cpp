// Processor: getState, setState and setComponentState (the stream itself is StateStream.h),
// factory presets and program lists.
#include "VSTProcessor.h"

#include "pluginterfaces/base/ustring.h"

#include <cmath>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

// Rotates a point by 45 degrees counter-clockwise (and scales it by 1 / 1.41421356).
void RotatePoint45CCW(double& x, double& y)
{
    // Sum and difference are each divided by about √2, so lengths are kept: (1, 0) becomes about
    // (0.707, 0.707), and (1, 1) becomes (0, 1.414).
    const double dX = (x - y) / 1.41421356;
    const double dY = (x + y) / 1.41421356;
    x = dX;
    y = dY;
}

// ---------------------------------------------------------------------------------------------
// State

tresult PLUGIN_API Processor::getState(IBStream* state)
try {
    // Without the effect or a stream there is nothing to save, so nothing is written.
    // currentStateValues_ui gathers the values into a local record, and writeStateStream
    // serialises that record against the effect's control list.
    if (!m_pVEXOPlugIn || !state)
        return kResultFalse;
    CStateValues values;
    currentStateValues_ui(values);
    return writeStateStream(state, *m_pVEXOPlugIn, values) ? kResultOk : kResultFalse;
} catch (...) {
    return kResultFalse; // no memory for the values
}

tresult PLUGIN_API Processor::setState(IBStream* state)
try {
    // The whole stream is read and checked first: a short or corrupt one changes nothing.
    CStateValues values;
    // readStateStream fills only the local record, so a failed read returns before any member or
    // pending value has changed.
    if (!m_pVEXOPlugIn || !readStateStream(state, *m_pVEXOPlugIn, values))
        return kResultFalse;

    // beginUiChanges_ui hands out the pending record that commitUiChanges_ui publishes later.
    // Every change this restore makes goes into that record between those two calls.
    CPendingValues& changes = beginUiChanges_ui();
    // The loop stops at the shorter of the stream's control list and the pending record. Stream
    // values beyond the pending record's size are dropped.
    for (std::size_t i = 0; i < values.fControl.size() && i < changes.m_Mode.size(); ++i) {
        // A control without a stream entry, as hasStreamEntry judges the effect's control at this
        // index, keeps its current value.
        if (!hasStreamEntry(m_pVEXOPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(i))))
            continue;
        changes.m_fControl[i] = values.fControl[i];
        // Restored values are marked kJump, where applyPreset marks its values kGlide.
        changes.m_Mode[i] = EValueMode::kJump;
        m_fUiControl_ui[i] = values.fControl[i];
        // Every value this restore touches is stamped with the same serial, m_uSerial_ui.
        m_uUiControlSerial_ui[i] = m_uSerial_ui;
    }
    // Bypass is applied on every restore. Joystick values are applied only when the stream carries
    // them (bHasJoystick).
    changes.m_bHasBypass = true;
    changes.m_bBypass = values.bBypass;
    m_bUiBypass_ui = values.bBypass;
    m_uUiBypassSerial_ui = m_uSerial_ui;
    if (values.bHasJoystick) {
        changes.m_JoystickMode = EValueMode::kJump;
        changes.m_fJoystickX = values.fJoystickX;
        changes.m_fJoystickY = values.fJoystickY;
        m_fUiJoystickX_ui = values.fJoystickX;
        m_fUiJoystickY_ui = values.fJoystickY;
        m_uUiJoystickSerial_ui = m_uSerial_ui;
    }
    // All fields are set before the single commit, so the whole restore is published as one
    // change.
    commitUiChanges_ui();
    return kResultOk;
} catch (...) {
    return kResultFalse; // no memory for the values: nothing was applied
}

tresult PLUGIN_API Processor::setComponentState(IBStream* state)
try {
    CStateValues values;
    if (!m_pVEXOPlugIn || !readStateStream(state, *m_pVEXOPlugIn, values))
        return kResultFalse;
    // Each control with a stream entry goes through setParamNormalizedFromFile, which converts the
    // stored plain value using that parameter's own taper.
    for (std::size_t i = 0; i < values.fControl.size(); ++i) {
        if (hasStreamEntry(m_pVEXOPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(i))))
            setParamNormalizedFromFile(static_cast<ParamID>(i), values.fControl[i]);
    }
    // Bypass is stored as a bool and passed on as plain 1.0 or 0.0.
    setParamNormalizedFromFile(kBypassParam, values.bBypass ? 1.0 : 0.0);
    if (values.bHasJoystick) {
        // The stream holds joystick values as bipolar numbers. bipolarToUnipolar converts them
        // before the parameter's toNormalized runs.
        setParamNormalizedFromFile(kVectorJoystickXParam, bipolarToUnipolar(values.fJoystickX));
        setParamNormalizedFromFile(kVectorJoystickYParam, bipolarToUnipolar(values.fJoystickY));
    }
    // The editor update runs once, after every parameter has been set.
    doBulkCheckUpdateGUI();
    return kResultOk;
} catch (...) {
    return kResultFalse; // out of memory part of the way
}

tresult Processor::setParamNormalizedFromFile(ParamID id, double plainValue)
{
    // An unknown id gives kResultFalse. The base-class call bypasses this class's
    // setParamNormalized, so loading a file never starts the factory-preset handling or the custom
    // GUI update.
    Parameter* pParam = getParameterObject(id);
    if (!pParam)
        return kResultFalse;
    return EditControllerEx1::setParamNormalized(id, pParam->toNormalized(plainValue));
}

// ---------------------------------------------------------------------------------------------
// Presets

tresult PLUGIN_API Processor::setParamNormalized(ParamID tag, ParamValue value)
try {
    // NaN or infinite values are refused before anything is stored.
    if (!std::isfinite(value))
        return kResultFalse;
    // The base class stores the value first. The custom GUI is told about the value whatever the
    // result was.
    const tresult result = EditControllerEx1::setParamNormalized(tag, value);
    setPureCustomGUIParamNormalized(tag, value);
    // A preset is loaded only after a successful change of the factory-preset parameter while an
    // effect is present. Every other case returns the base result.
    if (result != kResultOk || tag != kFactoryPresetsParam || !m_pVEXOPlugIn)
        return result;

    Parameter* pPresets = getParameterObject(kFactoryPresetsParam);
    if (!pPresets)
        return result;
    const double dEntry = pPresets->toPlain(pPresets->getNormalized());
    // !(dEntry >= 0.0) rejects both negative values and NaN. An entry at or past the map's size is
    // ignored, so only mapped entries reach applyPreset, after the cast below truncates the entry.
    if (!(dEntry >= 0.0) || dEntry >= static_cast<double>(m_PresetSlotOfEntry.size()))
        return result;
    // m_PresetSlotOfEntry turns the host's list entry into the effect's preset slot.
    applyPreset(m_PresetSlotOfEntry[static_cast<std::size_t>(dEntry)]);
    return result;
} catch (...) {
    return kResultFalse; // out of memory part of the way
}

void Processor::applyPreset(int nSlot)
{
    // The effect's values first: nothing between beginning and committing the change may throw.
    CPendingValues& changes = beginUiChanges_ui();
    const int nCount = m_pVEXOPlugIn->getControlCount();
    for (int i = 0; i < nCount && static_cast<std::size_t>(i) < changes.m_Mode.size(); ++i) {
        const CUICtrl* pCtrl = m_pVEXOPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(i));
        if (!pCtrl)
            continue;
        float fHostValue = 0.0f;
        // The linear slider position is what the effect receives. The host's tapered value,
        // written into fHostValue, is used only by the second pass.
        const float fLinear =
            getNormalizedTessivaVariable(static_cast<float>(pCtrl->dPresetData[nSlot]), pCtrl, fHostValue);
        changes.m_fControl[static_cast<std::size_t>(i)] = fLinear;
        changes.m_Mode[static_cast<std::size_t>(i)] = EValueMode::kGlide;
        // The UI copy holds the plain value recovered from the linear position, clamped and
        // rounded for integer controls, not the raw preset number.
        m_fUiControl_ui[static_cast<std::size_t>(i)] = plainForLinearPosition(*pCtrl, fLinear);
        m_uUiControlSerial_ui[static_cast<std::size_t>(i)] = m_uSerial_ui;
    }

    // Preset joystick coordinates are rotated and then divided by 1.414 once more. For example, a
    // stored (1, 1) becomes (0, 1.414) and then (0, 1.0).
    double x = m_pVEXOPlugIn->m_JoystickXCtrl.dPresetData[nSlot];
    double y = m_pVEXOPlugIn->m_JoystickYCtrl.dPresetData[nSlot];
    RotatePoint45CCW(x, y);
    x = x / 1.414;
    y = y / 1.414;
    changes.m_JoystickMode = EValueMode::kGlide;
    changes.m_fJoystickX = static_cast<float>(x);
    changes.m_fJoystickY = static_cast<float>(y);
    m_fUiJoystickX_ui = static_cast<float>(x);
    m_fUiJoystickY_ui = static_cast<float>(y);
    m_uUiJoystickSerial_ui = m_uSerial_ui;
    // The effect's change is committed before the controller, editor and host passes below.
    commitUiChanges_ui();

    // Then the controller, the effect's own editor and the host.
    for (int i = 0; i < nCount; ++i) {
        const CUICtrl* pCtrl = m_pVEXOPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(i));
        if (!pCtrl)
            continue;
        float fHostValue = 0.0f;
        // The linear return value is dropped here; only the host-side value is used.
        getNormalizedTessivaVariable(static_cast<float>(pCtrl->dPresetData[nSlot]), pCtrl, fHostValue);
        // Calling the base class directly keeps this class's override, and its preset handling,
        // out of the loop.
        EditControllerEx1::setParamNormalized(static_cast<ParamID>(i), fHostValue);
        setPureCustomGUIParamNormalized(static_cast<unsigned int>(i), fHostValue);
    }
    // The joystick parameters get the same x and y that went to the effect, mapped to the unipolar
    // range.
    EditControllerEx1::setParamNormalized(kVectorJoystickXParam, bipolarToUnipolar(x));
    setPureCustomGUIParamNormalized(kVectorJoystickXParam, bipolarToUnipolar(x));
    EditControllerEx1::setParamNormalized(kVectorJoystickYParam, bipolarToUnipolar(y));
    setPureCustomGUIParamNormalized(kVectorJoystickYParam, bipolarToUnipolar(y));

    // Because many values changed at once, the host is asked to re-read all parameter values. This
    // is skipped when no handler is connected.
    if (componentHandler)
        componentHandler->restartComponent(kParamValuesChanged);
    doBulkCheckUpdateGUI();
}

float Processor::getNormalizedTessivaVariable(float fPlainValue, const CUICtrl* pControl, float& fNormalized) const
{
    // A null control returns 0 and leaves fNormalized as the caller set it.
    if (!pControl)
        return 0.0f;
    const float fLinear = calcSliderVariable(pControl->fLowLimit, pControl->fHighLimit, fPlainValue);
    // The log flag wins when both flags are set. The volt/octave taper works from the plain value;
    // the other two cases work from the linear position.
    if (pControl->bLogSlider)
        fNormalized = calcLogParameter(fLinear);
    else if (pControl->bVoltOctaveSlider)
        fNormalized = calcVoltOctaveParameter(fPlainValue, *pControl);
    else
        fNormalized = fLinear;
    return fLinear;
}

float Processor::plainForLinearPosition(const CUICtrl& control, float fLinear)
{
    // Non-finite input gives 0. Finite input is clamped to 0..1 before calcDisplayVariable maps it
    // back to plain.
    if (!std::isfinite(fLinear))
        return 0.0f;
    fLinear = fLinear < 0.0f ? 0.0f : (fLinear > 1.0f ? 1.0f : fLinear);
    const float fPlain = calcDisplayVariable(control.fLowLimit, control.fHighLimit, fLinear);
    // Integer controls round half up, so 2.5 becomes 3 and -2.5 becomes -2. Unsigned controls then
    // clamp negative results to 0.
    if (control.uUserDataType == intData || control.uUserDataType == UINTData) {
        double d = std::floor(static_cast<double>(fPlain) + 0.5);
        if (control.uUserDataType == UINTData && d < 0.0)
            d = 0.0;
        return static_cast<float>(d);
    }
    return fPlain;
}

// ---------------------------------------------------------------------------------------------
// Program lists

int32 PLUGIN_API Processor::getProgramListCount() { return m_bHasPresetParameter ? 1 : 0; }

tresult PLUGIN_API Processor::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
    // Only list index 0 exists, and only when the effect has a preset parameter. The list's id is
    // that parameter's tag.
    Parameter* pPresets = m_bHasPresetParameter ? getParameterObject(kFactoryPresetsParam) : nullptr;
    if (listIndex != 0 || !pPresets)
        return kResultFalse;
    info.id = kFactoryPresetsParam;
    UString(info.name, str16BufferSize(String128)).fromAscii("Presets");
    // The count is the plain maximum plus one. For example, a plain maximum of 7 gives 8 programs,
    // indexed 0 to 7.
    info.programCount = static_cast<int32>(pPresets->toPlain(1.0)) + 1;
    return kResultOk;
}

tresult PLUGIN_API Processor::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
    Parameter* pPresets = m_bHasPresetParameter ? getParameterObject(kFactoryPresetsParam) : nullptr;
    if (listId != static_cast<ProgramListID>(kFactoryPresetsParam) || !pPresets || !name)
        return kResultFalse;
    // Valid indices run from 0 to the plain maximum, which matches programCount.
    if (programIndex < 0 || programIndex > static_cast<int32>(pPresets->toPlain(1.0)))
        return kResultFalse;
    // A program's name is the preset parameter's text for that entry: the index is normalised,
    // then formatted back as text.
    pPresets->toString(pPresets->toNormalized(programIndex), name);
    return kResultOk;
}

tresult Processor::setProgramName(ProgramListID listId, int32 programIndex, const String128 name)
{
    // The id is looked up only among lists registered through addProgramList. An unknown id gives
    // kResultFalse.
    ProgramList* pList = getProgramList(listId);
    return pList ? pList->setProgramName(programIndex, name) : kResultFalse;
}

tresult PLUGIN_API Processor::getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                             String128 attributeValue)
{
    ProgramList* pList = getProgramList(listId);
    return pList ? pList->getProgramInfo(programIndex, attributeId, attributeValue) : kResultFalse;
}

bool Processor::addProgramList(ProgramList* list)
{
    if (!list)
        return false;
    // The index is read before emplace_back, so it matches the new element's position. A second
    // list with the same id overwrites this map entry.
    m_ProgramIndexMap[list->getID()] = m_ProgramLists.size();
    m_ProgramLists.emplace_back(list, false);
    // addDependent registers this processor for the list's change notifications.
    list->addDependent(this);
    return true;
}

ProgramList* Processor::getProgramList(ProgramListID listId) const
{
    const auto it = m_ProgramIndexMap.find(listId);
    // A stored index that is past the vector's end also gives null.
    if (it == m_ProgramIndexMap.end() || it->second >= m_ProgramLists.size())
        return nullptr;
    return m_ProgramLists[static_cast<std::size_t>(it->second)];
}

tresult Processor::notifyPogramListChange(ProgramListID listId, int32 programIndex)
{
    if (!componentHandler)
        return kResultFalse;
    // Program-list changes go through the host's IUnitHandler, queried from componentHandler. A
    // host without that interface gets kResultFalse.
    FUnknownPtr<IUnitHandler> unitHandler(componentHandler);
    return unitHandler ? unitHandler->notifyProgramListChange(listId, programIndex) : kResultFalse;
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
