#include "VexoCustomView.h"

#include <cstring>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

CVexoCustomView::CVexoCustomView(void* controller, ViewRect* size) : VSTGUIEditor(controller, size) {}

CVexoCustomView::~CVexoCustomView()
{
    // A view that failed to open (the host never removes it) still holds its frame.
    releaseFrame();
}

bool PLUGIN_API CVexoCustomView::open(void* parent, const VSTGUI::PlatformType& platformType)
{
    releaseFrame();
    frame = new VSTGUI::CFrame(VSTGUI::CRect(0, 0, 0, 0), this);
    frame->setTransparency(true);
    frame->enableTooltips(true);
    if (!m_pPlugIn)
        return false;
    systemWindow = parent;

    VSTGUI_VIEW_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.uMessage = GUI_USER_CUSTOM_OPEN;
    info.window = parent;
    info.editor = static_cast<VSTGUIEditor*>(this);
    info.pParameterConnector = this;
    info.pModuleHandle = moduleHandle;
    info.uPlatformType = static_cast<unsigned int>(platformType);
    if (!m_pPlugIn->showGUI(&info))
        return false;
    syncGUIToParams();
    frame->setSize(info.nGUIWidth, info.nGUIHeight);
    return true;
}

void PLUGIN_API CVexoCustomView::close()
{
    if (m_pPlugIn) {
        VSTGUI_VIEW_INFO info;
        std::memset(&info, 0, sizeof(info));
        info.uMessage = GUI_USER_CUSTOM_CLOSE;
        info.window = systemWindow;
        info.pModuleHandle = moduleHandle;
        m_pPlugIn->showGUI(&info);
        systemWindow = nullptr;
    }
    releaseFrame();
}

void CVexoCustomView::releaseFrame()
{
    if (!frame)
        return;
    // Closed when we hold it alone; otherwise only our reference goes. Either way the view
    // lets go of it, so that a second close cannot release it again.
    VSTGUI::CFrame* pFrame = frame;
    frame = nullptr;
    if (pFrame->getNbReference() == 1)
        pFrame->close();
    else
        pFrame->forget();
}

bool CVexoCustomView::beforeSizeChange(const VSTGUI::CRect& /*newSize*/, const VSTGUI::CRect& /*oldSize*/)
{
    return true;
}

void CVexoCustomView::syncGUIToParams()
{
    EditController* pController = getController();
    if (!m_pPlugIn || !pController)
        return;
    // Every published parameter under its own ID; the effect's controls come first, in list
    // order, with their list index as ID.
    for (int32 i = 0; i < pController->getParameterCount(); ++i) {
        ParameterInfo parameterInfo{};
        if (pController->getParameterInfo(i, parameterInfo) != kResultOk)
            continue;
        VSTGUI_VIEW_INFO info;
        std::memset(&info, 0, sizeof(info));
        info.uMessage = GUI_PARAMETER_CHANGED;
        info.uParameterIndex = parameterInfo.id;
        info.dParameterValue = pController->getParamNormalized(parameterInfo.id);
        m_pPlugIn->showGUI(&info);
    }
}

void CVexoCustomView::beginValueChange(int nParameterID)
{
    if (EditController* pController = getController())
        pController->beginEdit(static_cast<ParamID>(nParameterID));
}

void CVexoCustomView::endValueChange(int nParameterID)
{
    if (EditController* pController = getController())
        pController->endEdit(static_cast<ParamID>(nParameterID));
}

void CVexoCustomView::guiControlValueChanged(int nParameterID, float fNormalizedValue)
{
    if (EditController* pController = getController()) {
        const ParamID id = static_cast<ParamID>(nParameterID);
        pController->setParamNormalized(id, static_cast<double>(fNormalizedValue));
        pController->performEdit(id, static_cast<double>(fNormalizedValue));
    }
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
