#pragma once
#include "../lib/ccolor.h"
#include "../lib/vstguifwd.h"

namespace VSTGUI {

class IUIDescription
{
public:
	virtual ~IUIDescription () = default;

	// The bitmap of that name in <bitmaps>, or null.
	virtual CBitmap* getBitmap (UTF8StringPtr name) const = 0;
	// A named colour, or "#RRGGBB" / "#RRGGBBAA". Answers false, leaving color alone, for
	// anything else.
	virtual bool getColor (UTF8StringPtr name, CColor& color) const = 0;
	// The tag of a <control-tags> name (-1 when unknown), passed through the controller's
	// getTagForName.
	virtual int32_t getTagForName (UTF8StringPtr name) const = 0;
	// The listener the current controller names for controls of that tag.
	virtual IControlListener* getControlListener (UTF8StringPtr name) const = 0;
	virtual IController* getController () const = 0;
	virtual UTF8StringPtr lookupBitmapName (const CBitmap* bitmap) const = 0;
	virtual UTF8StringPtr lookupColorName (const CColor& color) const = 0;
	virtual UTF8StringPtr lookupControlTagName (const int32_t tag) const = 0;

	static IdStringPtr kCustomViewName;
};

} // namespace VSTGUI
