// A sub-controller that binds an XY pad under it to two parameters (x and y).
#pragma once

#include "../lib/controls/cxypad.h"
#include "../uidescription/delegationcontroller.h"
#include "base/source/fobject.h"
#include "public.sdk/source/vst/vsteditcontroller.h"
#include "public.sdk/source/vst/vstparameters.h"

namespace VSTGUI {

class PadController : public Steinberg::FObject, public DelegationController
{
public:
	PadController (IController* baseController, Steinberg::Vst::EditController* editController,
	               Steinberg::Vst::Parameter* xParam, Steinberg::Vst::Parameter* yParam);
	~PadController () override;

	// IControlListener
	void valueChanged (CControl* pControl) override;
	void controlBeginEdit (CControl* pControl) override;
	void controlEndEdit (CControl* pControl) override;

	// IController: the pad among the views becomes this controller's pad; every other view
	// goes to the parent controller.
	CView* verifyView (CView* view, const UIAttributes& attributes, const IUIDescription* description) override;

	// IDependent: a parameter changed.
	void PLUGIN_API update (Steinberg::FUnknown* changedUnknown, Steinberg::int32 message) override;

	OBJ_METHODS (PadController, FObject)

protected:
	Steinberg::Vst::EditController* editController;
	Steinberg::Vst::Parameter* xParam;
	Steinberg::Vst::Parameter* yParam;
	CXYPad* padControl {nullptr};
};

} // namespace VSTGUI
