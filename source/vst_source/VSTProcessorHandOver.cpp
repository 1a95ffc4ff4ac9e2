// Processor: the hand-over of the UI thread's changes to the audio thread (ThreadHandOver.h),
// the snapshots of what the effect holds that travel back for getState, and bringing the effect
// to rest when processing stops.
#include "VSTProcessor.h"

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

namespace {

// The value the user set on a control: where a gliding control is heading.
float heldValue(const CPlugIn& fx, unsigned int uIndex)
{
    const CUICtrl* pCtrl = (fx.m_ppControlTable && uIndex < fx.m_uControlCount) ? fx.m_ppControlTable[uIndex]
                                                                                : fx.getUICtrlByListIndex(uIndex);
    if (pCtrl && pCtrl->bEnableParamSmoothing &&
        ((pCtrl->uUserDataType == floatData && pCtrl->pFloatVariable) ||
         (pCtrl->uUserDataType == doubleData && pCtrl->pDoubleVariable)))
        return pCtrl->fSmoothingTarget;
    return fx.getParameterValue(uIndex);
}

void heldJoystick(const CPlugIn& fx, float& fX, float& fY)
{
    fx.getVectorJSValues(fX, fY);
    if (fx.m_JoystickXCtrl.bEnableParamSmoothing)
        fX = fx.m_JoystickXCtrl.fSmoothingTarget;
    if (fx.m_JoystickYCtrl.bEnableParamSmoothing)
        fY = fx.m_JoystickYCtrl.fSmoothingTarget;
}

} // namespace

CPendingValues& Processor::beginUiChanges_ui()
{
    ++m_uSerial_ui;
    CPendingValues& changes = m_UiToAudio.beginWrite_ui();
    changes.m_uSerial = m_uSerial_ui;
    return changes;
}

void Processor::commitUiChanges_ui()
{
    m_UiToAudio.publish_ui();
    if (m_bActive_ui)
        return;
    // Nothing is playing: the changes go straight into the effect, on this thread.
    if (CPendingValues* pChanges = m_UiToAudio.take_rt()) {
        applyValues(*pChanges, false);
        m_uAppliedSerial_rt = pChanges->m_uSerial;
        m_UiToAudio.release_rt(pChanges);
    }
}

void Processor::applyValues(const CPendingValues& values, bool bPlaying)
{
    CPlugIn* pFX = m_pVEXOPlugIn;
    if (!pFX)
        return;
    for (std::size_t i = 0; i < values.m_Mode.size(); ++i) {
        const unsigned int uIndex = static_cast<unsigned int>(i);
        switch (values.m_Mode[i]) {
        case EValueMode::kJump:
            // Written past the smoother, so the value holds while audio runs.
            pFX->setParameterValueDirectly(uIndex, values.m_fControl[i]);
            break;
        case EValueMode::kGlide:
            // Without audio there is nothing to glide through: the value is taken at once.
            pFX->setNormalizedParameter(uIndex, values.m_fControl[i], !bPlaying);
            break;
        case EValueMode::kUnset: break;
        }
    }
    if (values.m_bHasBypass)
        m_bPlugInBypassed = values.m_bBypass;
    if (values.m_JoystickMode == EValueMode::kGlide && bPlaying) {
        pFX->setVectorJSXValue(values.m_fJoystickX, true);
        pFX->setVectorJSYValue(values.m_fJoystickY, true);
    } else if (values.m_JoystickMode != EValueMode::kUnset) {
        pFX->setVectorJSValuesDirectly(values.m_fJoystickX, values.m_fJoystickY, true);
    }
}

bool Processor::applyPendingValues_rt()
{
    CPendingValues* pChanges = m_UiToAudio.take_rt();
    if (!pChanges)
        return false;
    applyValues(*pChanges, true);
    m_uAppliedSerial_rt = pChanges->m_uSerial;
    m_UiToAudio.release_rt(pChanges);
    return true;
}

void Processor::publishSnapshotIfDue_rt(int32 nSamples)
{
    // Only what reaches the effect through the processor sets its controls; anything an
    // effect might change on its own still shows within kSnapshotRefreshSamples.
    if (nSamples > 0)
        m_nSamplesSinceSnapshot_rt += nSamples;
    if (m_bSnapshotDue_rt || m_nSamplesSinceSnapshot_rt >= kSnapshotRefreshSamples)
        publishSnapshot_rt();
}

void Processor::publishSnapshot_rt()
{
    m_bSnapshotDue_rt = false;
    m_nSamplesSinceSnapshot_rt = 0;
    CEffectSnapshot& snapshot = m_AudioToUi.writeSlot_rt();
    const std::size_t uCount = snapshot.m_fControl.size();
    for (std::size_t i = 0; i < uCount; ++i)
        snapshot.m_fControl[i] = heldValue(*m_pVEXOPlugIn, static_cast<unsigned int>(i));
    snapshot.m_bBypass = m_bPlugInBypassed;
    heldJoystick(*m_pVEXOPlugIn, snapshot.m_fJoystickX, snapshot.m_fJoystickY);
    snapshot.m_uAppliedSerial = m_uAppliedSerial_rt;
    m_AudioToUi.publish_rt();
}

void Processor::settleEffect_ui()
{
    CPlugIn* pFX = m_pVEXOPlugIn;
    if (!pFX)
        return;
    // Called only while the audio thread does not run, so the audio side's calls are ours.
    applyPendingValues_rt();
    const int nCount = pFX->getControlCount();
    for (int i = 0; i < nCount; ++i) {
        CUICtrl* pCtrl = pFX->getUICtrlByListIndex(static_cast<unsigned int>(i));
        if (!pCtrl || !pCtrl->bEnableParamSmoothing)
            continue;
        const float fTarget = heldValue(*pFX, static_cast<unsigned int>(i));
        if (fTarget == pFX->getParameterValue(static_cast<unsigned int>(i)))
            continue;
        pFX->setParameterValueDirectly(static_cast<unsigned int>(i), fTarget);
    }
    float fX = 0.0f;
    float fY = 0.0f;
    heldJoystick(*pFX, fX, fY);
    float fNowX = 0.0f;
    float fNowY = 0.0f;
    pFX->getVectorJSValues(fNowX, fNowY);
    if (fX != fNowX || fY != fNowY) {
        CPendingValues arrive;
        arrive.m_JoystickMode = EValueMode::kJump;
        arrive.m_fJoystickX = fX;
        arrive.m_fJoystickY = fY;
        applyValues(arrive, false);
    }
}

void Processor::readEffectValues(CStateValues& values) const
{
    values.uVersion = VSTPluginVersion;
    const int nCount = m_pVEXOPlugIn ? m_pVEXOPlugIn->getControlCount() : 0;
    values.fControl.assign(static_cast<std::size_t>(nCount), 0.0f);
    for (int i = 0; i < nCount; ++i)
        values.fControl[static_cast<std::size_t>(i)] = heldValue(*m_pVEXOPlugIn, static_cast<unsigned int>(i));
    values.bBypass = m_bPlugInBypassed;
    values.bHasJoystick = true;
    if (m_pVEXOPlugIn)
        heldJoystick(*m_pVEXOPlugIn, values.fJoystickX, values.fJoystickY);
}

void Processor::currentStateValues_ui(CStateValues& values)
{
    if (!m_bActive_ui) {
        readEffectValues(values);
        return;
    }
    // The audio thread's latest report, with the UI's own changes it has not taken yet.
    const CEffectSnapshot& snapshot = m_AudioToUi.latest_ui();
    values.uVersion = VSTPluginVersion;
    values.fControl = snapshot.m_fControl;
    for (std::size_t i = 0; i < values.fControl.size() && i < m_uUiControlSerial_ui.size(); ++i) {
        if (m_uUiControlSerial_ui[i] > snapshot.m_uAppliedSerial)
            values.fControl[i] = m_fUiControl_ui[i];
    }
    values.bBypass = m_uUiBypassSerial_ui > snapshot.m_uAppliedSerial ? m_bUiBypass_ui : snapshot.m_bBypass;
    values.bHasJoystick = true;
    if (m_uUiJoystickSerial_ui > snapshot.m_uAppliedSerial) {
        values.fJoystickX = m_fUiJoystickX_ui;
        values.fJoystickY = m_fUiJoystickY_ui;
    } else {
        values.fJoystickX = snapshot.m_fJoystickX;
        values.fJoystickY = snapshot.m_fJoystickY;
    }
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
