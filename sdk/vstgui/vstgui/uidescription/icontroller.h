#pragma once
#include "../lib/controls/icontrollistener.h"

namespace VSTGUI {

// A controller of a view tree built from a UI description: listens to its controls, names
// tags, may create and check views and create sub-controllers.
class IController : public IControlListener
{
public:
	virtual int32_t getTagForName (UTF8StringPtr /*name*/, int32_t registeredTag) const { return registeredTag; }
	virtual IControlListener* getControlListener (UTF8StringPtr /*controlTagName*/) { return this; }
	virtual CView* createView (const UIAttributes& /*attributes*/, const IUIDescription* /*description*/)
	{
		return nullptr;
	}
	virtual CView* verifyView (CView* view, const UIAttributes& /*attributes*/, const IUIDescription* /*description*/)
	{
		return view;
	}
	virtual IController* createSubController (UTF8StringPtr /*name*/, const IUIDescription* /*description*/)
	{
		return nullptr;
	}
};

} // namespace VSTGUI
