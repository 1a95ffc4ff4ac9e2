#include "VST3EditorZk.h"

#include "public.sdk/source/common/utfconversion.h"
#include "vstgui/lib/controls/ctextedit.h"
#include "vstgui/uidescription/uidescription.h"

#include <cairo.h>
#include <dlfcn.h>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

namespace {

// cairo and the libraries under it (pixman) allocate at start-up what they never give back: they
// cannot be unloaded without leaving that behind. Once the plug-in has loaded them they stay
// loaded, also when a host unloads the plug-in.
[[maybe_unused]] const bool gDrawingLibrariesKept = [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&cairo_create), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return true;
}();

} // namespace

VST3EditorZk::VST3EditorZk(EditController* controller, const char* templateName, const char* xmlFile)
    : VSTGUI::VST3Editor(controller, templateName, xmlFile)
{
    setIdleRate(50);
}

VST3EditorZk::~VST3EditorZk() = default;

int32_t VST3EditorZk::getKnobMode() const
{
    switch (m_nKnobMode) {
    case VSTGUI::kCircularMode:
    case VSTGUI::kRelativCircularMode:
    case VSTGUI::kLinearMode: return m_nKnobMode;
    case kHostKnobMode: {
        const int32 nHost = EditController::getHostKnobMode();
        return (nHost >= 0 && nHost <= 2) ? nHost : VSTGUI::kLinearMode;
    }
    default: return VSTGUI::kLinearMode;
    }
}

void VST3EditorZk::setPlugIn(CPlugIn* pPlugIn)
{
    m_pPlugIn = pPlugIn;
    if (!pPlugIn)
        return;
    // Only the controls' descriptions: this runs on the UI thread while the audio thread may
    // move the effect's smoothing targets, and the editor never reads them.
    const int nCount = pPlugIn->getControlCount();
    for (int i = 0; i < nCount; ++i) {
        if (const CUICtrl* pCtrl = pPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(i))) {
            CUICtrl description;
            description.copyDescription(*pCtrl);
            m_UIControlList.append(description);
        }
    }
}

void VST3EditorZk::valueChanged(VSTGUI::CControl* pControl)
{
    if (!pControl)
        return;
    EditController* pController = getController();
    const int32_t nTag = pControl->getTag();
    double dValue = pControl->getValueNormalized();

    if (VSTGUI::ParameterChangeListener* pBinding = getParameterChangeListener(nTag)) {
        auto* pTextEdit = dynamic_cast<VSTGUI::CTextEdit*>(pControl);
        if (pTextEdit && pBinding->getParameter() && pController) {
            String128 text{};
            utf8ToUtf16(pTextEdit->getText().getString().c_str(), text, str16BufferSize(text));
            if (pController->getParamValueByString(pBinding->getParameterID(), text, dValue) != kResultOk) {
                // Not a value: the field shows the parameter's own again, nothing is edited.
                pBinding->update(nullptr, IDependent::kChanged);
                return;
            }
        }
        pBinding->performControlEdit(pControl, dValue);
        // The field shows the value the parameter now holds, also when the typed text did not
        // change it (a value clamped to the current one, or one that reads as it): then no
        // update comes back from the parameter to replace the typed text.
        if (pTextEdit)
            pBinding->update(nullptr, IDependent::kChanged);
    }

    // The follow-up works from the value just edited: for a text field that is the parsed
    // text, which the control's own value does not hold.
    if (!m_pPlugIn || !pController)
        return;
    const double dPlain = pController->normalizedParamToPlain(static_cast<ParamID>(nTag), dValue);
    if (const CUICtrl* pCtrl = m_pPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(nTag)))
        checkSendUpdateGUI(static_cast<int>(pCtrl->uControlId), static_cast<float>(dPlain), false);
}

VSTGUI::CMessageResult VST3EditorZk::notify(VSTGUI::CBaseObject* sender, VSTGUI::IdStringPtr message)
{
    if (message == VSTGUI::CVSTGUITimer::kMsgTimer && getController()) {
        getController()->receiveText("VSTGUITimerPing");
        if (VSTGUI::CFrame* pFrame = getFrame())
            pFrame->invalid();
    }
    const bool bRebuildPending = doCreateView;
    const VSTGUI::CMessageResult result = VSTGUI::VST3Editor::notify(sender, message);
    if (bRebuildPending && getController())
        getController()->receiveText("RecreateView");
    return result;
}

// Any size is allowed; the host is not asked.
bool VST3EditorZk::beforeSizeChange(const VSTGUI::CRect& /*newSize*/, const VSTGUI::CRect& /*oldSize*/) { return true; }

VSTGUI::CBitmap* VST3EditorZk::getBitmap(const char* name)
{
    return description ? description->getBitmap(name) : nullptr;
}

const char* VST3EditorZk::lookupBitmapName(const VSTGUI::CBitmap* pBitmap)
{
    return description ? description->lookupBitmapName(pBitmap) : nullptr;
}

void VST3EditorZk::checkSendUpdateGUI(int nControlID, float fPlainValue, bool bLoadingPreset)
{
    if (!m_pPlugIn)
        return;
    CLinkedList<GUI_PARAMETER> followUps;
    if (!m_pPlugIn->checkUpdateGUI(nControlID, fPlainValue, followUps, bLoadingPreset))
        return;
    EditController* pController = getController();
    for (int i = 0; i < followUps.count(); ++i) {
        const GUI_PARAMETER* pEntry = followUps.getAt(i);
        if (!pEntry || !pController)
            continue;
        const int nIndex = getGUI_UICtrlIndexByControlID(pEntry->uControlId);
        if (nIndex < 0)
            continue;
        const ParamID id = static_cast<ParamID>(nIndex);
        const ParamValue dNormalized =
            pController->plainParamToNormalized(id, static_cast<double>(pEntry->fActualValue));
        pController->setParamNormalized(id, dNormalized);
        pController->performEdit(id, dNormalized);
    }
    m_pPlugIn->clearUpdateGUIParameters(followUps);
}

int VST3EditorZk::getGUI_UICtrlIndexByControlID(unsigned int uControlID) const
{
    if (!m_pPlugIn)
        return -1;
    const int nCount = m_UIControlList.count();
    for (int i = 0; i < nCount; ++i) {
        const CUICtrl* pCtrl = m_UIControlList.getAt(i);
        if (pCtrl && pCtrl->uControlId == uControlID)
            return i;
    }
    return -1;
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
