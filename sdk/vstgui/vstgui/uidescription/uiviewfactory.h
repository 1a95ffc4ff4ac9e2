#pragma once
#include "iuidescription.h"
#include "uiattributes.h"
#include <string>

namespace VSTGUI {

// Makes views by class name and applies a node's attributes to them.
class IViewCreator
{
public:
	virtual ~IViewCreator () = default;
	virtual const char* getViewName () const = 0;
	// The class whose attributes apply first (null for CView).
	virtual const char* getBaseViewName () const = 0;
	virtual CView* create (const UIAttributes& attributes, const IUIDescription* description) const = 0;
	// Applies the attributes this class knows; unknown ones are left alone.
	virtual bool apply (CView* view, const UIAttributes& attributes, const IUIDescription* description) const = 0;
};

class UIViewFactory
{
public:
	// A new view of the class named by the "class" attribute, with all attributes applied;
	// null for an unknown class.
	static CView* createView (const UIAttributes& attributes, const IUIDescription* description);
	// Applies the attributes of the named class and its bases to a view made elsewhere.
	static bool applyAttributeValues (CView* view, const std::string& className, const UIAttributes& attributes,
	                                  const IUIDescription* description);
	static const IViewCreator* getCreator (const std::string& className);
	static void registerViewCreator (const IViewCreator& creator);
};

} // namespace VSTGUI
