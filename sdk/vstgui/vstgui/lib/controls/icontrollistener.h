/*
 * Declares the callbacks a control sends to its listener. Only valueChanged must be written; the
 * edit and tag-change hooks do nothing by default.
 */
#pragma once
#include "../vstguifwd.h"

namespace VSTGUI {

class IControlListener
{
public:
	virtual ~IControlListener () = default;
	virtual void valueChanged (CControl* pControl) = 0;
	virtual void controlBeginEdit (CControl* /*pControl*/) {}
	virtual void controlEndEdit (CControl* /*pControl*/) {}
	virtual void controlTagWillChange (CControl* /*pControl*/) {}
	virtual void controlTagDidChange (CControl* /*pControl*/) {}
};

} // namespace VSTGUI
