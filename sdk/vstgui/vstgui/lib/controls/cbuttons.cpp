/*
 * Implements a momentary kick button, held at its maximum only while pressed by mouse or by Return
 * or Space, and an on/off button that flips between minimum and maximum on each click or key
 * press. Both draw from a background of two stacked images and use the lower one when the value
 * equals the maximum. Each user change is bracketed in beginEdit/endEdit, so the listener and the
 * frame see it as one gesture.
 */
#include "cbuttons.h"
#include "../cbitmap.h"
#include "../cdrawcontext.h"

namespace VSTGUI {

//------------------------------------------------------------------------
// CKickButton
//------------------------------------------------------------------------
CKickButton::CKickButton (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                          const CPoint& offset)
: CControl (size, listener, tag, background)
, offset (offset)
{
	// Without an explicit image height the view height is used, so the pressed image starts one
	// view height down the bitmap.
	heightOfOneImage = size.getHeight ();
	setWantsFocus (true);
}

CKickButton::CKickButton (const CRect& size, IControlListener* listener, int32_t tag, CCoord heightOfOneImage,
                          CBitmap* background, const CPoint& offset)
: CControl (size, listener, tag, background)
, offset (offset)
{
	this->heightOfOneImage = heightOfOneImage;
	setWantsFocus (true);
}

void CKickButton::draw (CDrawContext* pContext)
{
	CPoint where (offset.x, offset.y);
	bounceValue ();
	// The pressed state reads the second image: with a 20-pixel image height the source point
	// moves from y 0 to y 20.
	if (value == getMax ())
		where.y += heightOfOneImage;
	if (auto* bitmap = getDrawBackground ())
		bitmap->draw (pContext, size, where);
	setDirty (false);
}

CMouseEventResult CKickButton::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (!(buttons & kLButton))
		return kMouseEventNotHandled;
	fEntryState = value;
	beginEdit ();
	// Running the move handler at once sets the pressed value when the press lands inside the
	// view.
	return onMouseMoved (where, buttons);
}

CMouseEventResult CKickButton::onMouseUp (CPoint& /*where*/, const CButtonState& /*buttons*/)
{
	if (isEditing ())
	{
		// Released while still pressed, the listener hears the maximum first and then the reset to
		// minimum, so a click reaches it as max followed by min; a release outside the view sends
		// only the min.
		if (value > getMin ())
			valueChanged ();
		value = getMin ();
		valueChanged ();
		if (isDirty ())
			invalid ();
		endEdit ();
	}
	return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved (CPoint& where, const CButtonState& /*buttons*/)
{
	if (!isEditing ())
		return kMouseEventNotHandled;
	// Inside includes the edges here.
	if (where.x >= size.left && where.y >= size.top && where.x <= size.right && where.y <= size.bottom)
		value = getMax ();
	else
		value = getMin ();
	if (isDirty ())
		invalid ();
	return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseCancel ()
{
	// A cancelled press returns to minimum without telling the listener of the value.
	value = getMin ();
	if (isDirty ())
		invalid ();
	endEdit ();
	return kMouseEventHandled;
}

int32_t CKickButton::onKeyDown (VstKeyCode& keyCode)
{
	if (keyCode.modifier == 0 && (keyCode.virt == VKEY_RETURN || keyCode.virt == VKEY_SPACE))
	{
		// Auto-repeated key-down events arrive while the value is already at maximum and are
		// ignored, so only the first one opens an edit.
		if (value != getMax ())
		{
			beginEdit ();
			value = getMax ();
			invalid ();
			valueChanged ();
		}
		// 1 marks the key as handled; -1 lets it pass on.
		return 1;
	}
	return -1;
}

int32_t CKickButton::onKeyUp (VstKeyCode& keyCode)
{
	if (keyCode.modifier == 0 && (keyCode.virt == VKEY_RETURN || keyCode.virt == VKEY_SPACE))
	{
		// Only a key-up that follows this control's own key-down ends the press.
		if (isEditing ())
		{
			value = getMin ();
			invalid ();
			valueChanged ();
			endEdit ();
		}
		return 1;
	}
	return -1;
}

bool CKickButton::sizeToFit ()
{
	if (!getDrawBackground ())
		return false;
	CRect r (size);
	// The view becomes as wide as the bitmap and one image high; without a background nothing
	// changes and false is returned.
	r.setWidth (getDrawBackground ()->getWidth ());
	r.setHeight (heightOfOneImage);
	setViewSize (r);
	setMouseableArea (r);
	return true;
}

//------------------------------------------------------------------------
// COnOffButton
//------------------------------------------------------------------------
COnOffButton::COnOffButton (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                            int32_t style)
: CControl (size, listener, tag, background)
, style (style)
{
	setWantsFocus (true);
}

void COnOffButton::draw (CDrawContext* pContext)
{
	bool on = value == getMax ();
	if (auto* bitmap = getDrawBackground ())
	{
		// On selects the lower image, one view height down the strip.
		CPoint where (0, on ? getHeight () : 0);
		bitmap->draw (pContext, size, where);
	}
	else
	{
		pContext->setDrawMode (kAliasing);
		pContext->setLineWidth (1);
		pContext->setFrameColor (kWhiteCColor);
		pContext->setFillColor (on ? kWhiteCColor : kBlackCColor);
		CRect r (size);
		// Insetting by half a pixel keeps the 1-pixel stroke within the bounds.
		r.inset (0.5, 0.5);
		pContext->drawRect (r, kDrawFilledAndStroked);
	}
	setDirty (false);
}

void COnOffButton::toggle ()
{
	// Any value other than the maximum counts as off and becomes the maximum.
	value = (value == getMax ()) ? getMin () : getMax ();
	invalid ();
	beginEdit ();
	valueChanged ();
	endEdit ();
}

CMouseEventResult COnOffButton::onMouseDown (CPoint& /*where*/, const CButtonState& buttons)
{
	if (!(buttons & kLButton))
		return kMouseEventNotHandled;
	toggle ();
	// A press toggles at once and asks for no move or up events, so holding the button does
	// nothing more.
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

int32_t COnOffButton::onKeyDown (VstKeyCode& keyCode)
{
	if (keyCode.modifier == 0 && (keyCode.virt == VKEY_RETURN || keyCode.virt == VKEY_SPACE))
	{
		toggle ();
		return 1;
	}
	return -1;
}

bool COnOffButton::sizeToFit ()
{
	if (!getDrawBackground ())
		return false;
	CRect r (size);
	r.setWidth (getDrawBackground ()->getWidth ());
	// The bitmap holds two images, so each one is half its height.
	r.setHeight (getDrawBackground ()->getHeight () / 2);
	setViewSize (r);
	setMouseableArea (r);
	return true;
}

} // namespace VSTGUI
