/*
 * Forwards every IController and IControlListener call to the parent controller given at
 * construction, so a subclass overrides only the calls it handles and leaves the rest to the
 * parent. With a null parent, each call falls back to a neutral answer: nothing created, the view
 * passed through, the registered tag kept.
 */
#pragma once
#include "icontroller.h"

namespace VSTGUI {

// A controller that hands everything to its parent controller.
class DelegationController : public IController
{
public:
	explicit DelegationController (IController* controller)
	: controller (controller)
	{}

	void valueChanged (CControl* pControl) override
	{
		if (controller)
			controller->valueChanged (pControl);
	}
	void controlBeginEdit (CControl* pControl) override
	{
		if (controller)
			controller->controlBeginEdit (pControl);
	}
	void controlEndEdit (CControl* pControl) override
	{
		if (controller)
			controller->controlEndEdit (pControl);
	}
	void controlTagWillChange (CControl* pControl) override
	{
		if (controller)
			controller->controlTagWillChange (pControl);
	}
	void controlTagDidChange (CControl* pControl) override
	{
		if (controller)
			controller->controlTagDidChange (pControl);
	}
	// Without a parent, the tag read from the description passes through unchanged.
	int32_t getTagForName (UTF8StringPtr name, int32_t registeredTag) const override
	{
		return controller ? controller->getTagForName (name, registeredTag) : registeredTag;
	}
	// Without a parent, controls get no listener. IController's default differs: it names the
	// controller itself.
	IControlListener* getControlListener (UTF8StringPtr name) override
	{
		return controller ? controller->getControlListener (name) : nullptr;
	}
	CView* createView (const UIAttributes& attributes, const IUIDescription* description) override
	{
		return controller ? controller->createView (attributes, description) : nullptr;
	}
	CView* verifyView (CView* view, const UIAttributes& attributes, const IUIDescription* description) override
	{
		return controller ? controller->verifyView (view, attributes, description) : view;
	}
	IController* createSubController (UTF8StringPtr name, const IUIDescription* description) override
	{
		return controller ? controller->createSubController (name, description) : nullptr;
	}

	IController* getBaseController () const { return controller; }

protected:
	// The parent is not owned; nothing in this class deletes it.
	IController* controller;
};

} // namespace VSTGUI
