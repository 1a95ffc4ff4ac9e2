/*
 * Implements a switch whose positions sit side by side across its width, with its value spread
 * evenly from min at the first position to max at the last. Presses and drags map the pointer's x
 * to a cell and select it. An edit begins only with the first change of a press, so release and
 * cancel end one only if it began.
 */
#include "cswitch.h"
#include "../cbitmap.h"
#include "../cdrawcontext.h"
#include <algorithm>
#include <cmath>

namespace VSTGUI {

CHorizontalSwitch::CHorizontalSwitch (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                                      const CPoint& offset)
: CControl (size, listener, tag, background)
, offset (offset)
{
	// Until autoComputeHeightOfOneImage runs, one image is the view's height and there are 2
	// positions.
	heightOfOneImage = size.getHeight ();
	subPixmaps = 2;
}

void CHorizontalSwitch::autoComputeHeightOfOneImage ()
{
	// Skipped for heights under 1 so nothing divides by zero. A 90-high bitmap with 30-high images
	// gives 3 positions.
	if (auto* bitmap = getBackground (); bitmap && heightOfOneImage >= 1)
		subPixmaps = static_cast<int32_t> (std::floor (bitmap->getHeight () / heightOfOneImage));
}

int32_t CHorizontalSwitch::getPosition () const
{
	const int32_t last = getNumPositions () - 1;
	float v = getValueNormalized ();
	if (!(v > 0.f))
		return 0; // also NaN
	// Rounds to the nearest position: with 3 positions, 0.74 gives floor(1.98) = 1 and 0.76 gives
	// 2.
	return std::min (static_cast<int32_t> (std::floor (v * last + 0.5f)), last);
}

int32_t CHorizontalSwitch::positionAt (const CPoint& where) const
{
	const CCoord width = getWidth () / getNumPositions ();
	if (!(width > 0))
		return 0;
	const CCoord last = getNumPositions () - 1;
	// Cells are equal slices: width 90 with 3 positions and x 65 past the left edge gives
	// floor(2.17) = 2. Points outside clamp to the end positions.
	CCoord position = std::floor ((where.x - size.left) / width);
	return static_cast<int32_t> (std::min (std::max (position, 0.), last));
}

void CHorizontalSwitch::select (int32_t position)
{
	if (position == getPosition ())
		return;
	if (!isEditing ())
		beginEdit ();
	const float last = static_cast<float> (getNumPositions () - 1);
	// With min 0, max 1 and 3 positions, position 1 gives 0.5.
	setValue (getMin () + getRange () * static_cast<float> (position) / last);
	valueChanged ();
	invalid ();
}

void CHorizontalSwitch::draw (CDrawContext* pContext)
{
	const int32_t position = getPosition ();
	if (auto* bitmap = getDrawBackground ())
		bitmap->draw (pContext, size, CPoint (offset.x, offset.y + position * heightOfOneImage));
	else
	{
		// Without images: one framed cell per position, the selected one filled.
		pContext->setDrawMode (kAliasing);
		pContext->setLineWidth (1);
		pContext->setFrameColor (kWhiteCColor);
		const CCoord width = getWidth () / getNumPositions ();
		for (int32_t k = 0; k < getNumPositions (); ++k)
		{
			CRect cell (size.left + k * width, size.top, size.left + (k + 1) * width, size.bottom);
			cell.inset (0.5, 0.5);
			pContext->setFillColor (k == position ? kWhiteCColor : kBlackCColor);
			pContext->drawRect (cell, kDrawFilledAndStroked);
		}
	}
	setDirty (false);
}

CMouseEventResult CHorizontalSwitch::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (!(buttons & kLButton))
		return kMouseEventNotHandled;
	if (checkDefaultValue (buttons))
		return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
	select (positionAt (where));
	return kMouseEventHandled;
}

CMouseEventResult CHorizontalSwitch::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	// Moves come with the button held only during this switch's own press.
	if (!(buttons & kLButton))
		return kMouseEventNotHandled;
	select (positionAt (where));
	return kMouseEventHandled;
}

CMouseEventResult CHorizontalSwitch::onMouseUp (CPoint& /*where*/, const CButtonState& /*buttons*/)
{
	if (isEditing ())
		endEdit ();
	return kMouseEventHandled;
}

CMouseEventResult CHorizontalSwitch::onMouseCancel ()
{
	if (isEditing ())
		endEdit ();
	return kMouseEventHandled;
}

} // namespace VSTGUI
