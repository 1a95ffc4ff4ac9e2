// Processor: the GUI update loop.
//
// An effect may tie parameters together: after a preset or a state is loaded it is asked,
// control by control, which others must follow, and those reach the controller and the host.
// An effect that draws its own GUI hears of every parameter value through message 13. Both
// work with or without an editor.
#include "VSTProcessor.h"

#include <cstring>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

void Processor::checkSendUpdateGUI(int nControlID, float fPlainValue, bool bLoadingPreset)
{
    if (!m_pVEXOPlugIn)
        return;
    CLinkedList<GUI_PARAMETER> followUps;
    if (!m_pVEXOPlugIn->checkUpdateGUI(nControlID, fPlainValue, followUps, bLoadingPreset))
        return;
    for (int i = 0; i < followUps.count(); ++i) {
        const GUI_PARAMETER* pEntry = followUps.getAt(i);
        if (!pEntry)
            continue;
        const int nIndex = getGUI_UICtrlIndexByControlID(pEntry->uControlId);
        if (nIndex < 0)
            continue;
        const ParamID id = static_cast<ParamID>(nIndex);
        const ParamValue dNormalized = plainParamToNormalized(id, static_cast<double>(pEntry->fActualValue));
        setParamNormalized(id, dNormalized);
        performEdit(id, dNormalized);
    }
    m_pVEXOPlugIn->clearUpdateGUIParameters(followUps);
}

int Processor::getGUI_UICtrlIndexByControlID(unsigned int uControlID) const
{
    if (!m_pVEXOPlugIn)
        return -1;
    const int nCount = m_pVEXOPlugIn->getControlCount();
    for (int i = 0; i < nCount; ++i) {
        const CUICtrl* pCtrl = m_pVEXOPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(i));
        if (pCtrl && pCtrl->uControlId == uControlID)
            return i;
    }
    return -1;
}

void Processor::doBulkCheckUpdateGUI()
{
    if (!m_pVEXOPlugIn)
        return;
    const int nCount = m_pVEXOPlugIn->getControlCount();
    for (int i = 0; i < nCount; ++i) {
        const ParamID id = static_cast<ParamID>(i);
        const ParamValue dNormalized = getParamNormalized(id);
        const ParamValue dPlain = normalizedParamToPlain(id, dNormalized);
        if (const CUICtrl* pCtrl = m_pVEXOPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(i)))
            checkSendUpdateGUI(static_cast<int>(pCtrl->uControlId), static_cast<float>(dPlain), true);
    }
}

void Processor::setPureCustomGUIParamNormalized(unsigned int uParameterID, double dNormalizedValue)
{
    if (!m_pVEXOPlugIn)
        return;
    VSTGUI_VIEW_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.uMessage = GUI_PARAMETER_CHANGED;
    info.uParameterIndex = uParameterID;
    info.dParameterValue = dNormalizedValue;
    m_pVEXOPlugIn->showGUI(&info);
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
