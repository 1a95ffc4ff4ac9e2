/*
 * Sends XY pad movements to the host. CXYPad splits the pad's single value into x and y. Each axis
 * that has a parameter is reported with performEdit and then set on the edit controller. Any other
 * control goes to the delegation base.
 */
#include "PadControllerZk.h"

namespace VSTGUI {

CPadControllerZk::CPadControllerZk(IController* baseController, Steinberg::Vst::EditController* editController,
                                   Steinberg::Vst::Parameter* xParam, Steinberg::Vst::Parameter* yParam)
    : PadController(baseController, editController, xParam, yParam)
{
}

CPadControllerZk::~CPadControllerZk() = default;

void CPadControllerZk::valueChanged(CControl* pControl)
{
    if (!pControl || pControl != padControl) {
        DelegationController::valueChanged(pControl);
        return;
    }
    float x;
    float y;
    CXYPad::calculateXY(padControl->getValue(), x, y);
    // Without an edit controller the split values are dropped.
    if (!editController)
        return;
    const std::pair<Steinberg::Vst::Parameter*, float> axes[] = {{xParam, x}, {yParam, y}};
    for (const auto& axis : axes) {
        if (!axis.first)
            continue;
        const Steinberg::Vst::ParamID id = axis.first->getInfo().id;
        editController->performEdit(id, static_cast<Steinberg::Vst::ParamValue>(axis.second));
        editController->setParamNormalized(id, static_cast<Steinberg::Vst::ParamValue>(axis.second));
    }
}

} // namespace VSTGUI
