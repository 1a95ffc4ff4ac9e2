// A pad sub-controller for any two host parameters: VSTGUI's pad controller, except that a pad
// movement is reported to the host first and then set on the controller, axis by axis.
#pragma once

#include "vstgui/plugin-bindings/vst3padcontroller.h"

namespace VSTGUI {

class CPadControllerZk : public PadController {
public:
    // Both parameters must exist (the caller checks).
    CPadControllerZk(IController* baseController, Steinberg::Vst::EditController* editController,
                     Steinberg::Vst::Parameter* xParam, Steinberg::Vst::Parameter* yParam);
    ~CPadControllerZk() override;

    void valueChanged(CControl* pControl) override;

    OBJ_METHODS(CPadControllerZk, PadController)
};

} // namespace VSTGUI
