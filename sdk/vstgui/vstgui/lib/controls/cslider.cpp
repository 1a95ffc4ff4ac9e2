/*
 * Implements a slider whose handle bitmap travels rangeHandle pixels along one axis: horizontal
 * when the style has kHorizontal, vertical otherwise. The constructor and setOffsetHandle turn
 * pixel positions into view-local clamp limits that draw uses. A press records, through
 * calculateDelta, where the pointer grips the handle, and each move turns the pointer position
 * back into a normalized value. Release ends the edit; cancel first restores the value from the
 * press. kRight and kBottom invert the direction, and the zoom modifier scales movement down by
 * zoomFactor.
 */
#include "cslider.h"
#include "../cbitmap.h"
#include "../cdrawcontext.h"
#include <cmath>

namespace VSTGUI {

CSlider::CSlider (const CRect& size, IControlListener* listener, int32_t tag, int32_t iMinPos, int32_t iMaxPos,
                  CBitmap* handle, CBitmap* background, const CPoint& offset, const int32_t style)
: CControl (size, listener, tag, background)
, offset (offset)
, style (style)
{
	setHandle (handle);
	widthControl = size.getWidth ();
	heightControl = size.getHeight ();
	// iMinPos is a parent coordinate and minPos makes it view-relative, e.g. iMinPos 110 with
	// size.left 100 gives 10.
	if (style & kHorizontal)
		minPos = iMinPos - size.left;
	else
		minPos = iMinPos - size.top;
	// The travel in pixels, e.g. 210 − 110 = 100; every move divides pixel offsets by it.
	rangeHandle = static_cast<CCoord> (iMaxPos) - iMinPos;
	setOffsetHandle (CPoint (0, 0));
	setWantsFocus (true);
}

CSlider::CSlider (const CSlider& s)
: CControl (s)
, offset (s.offset)
, offsetHandle (s.offsetHandle)
, style (s.style)
, mode (s.mode)
, widthOfSlider (s.widthOfSlider)
, heightOfSlider (s.heightOfSlider)
, rangeHandle (s.rangeHandle)
, minTmp (s.minTmp)
, maxTmp (s.maxTmp)
, minPos (s.minPos)
, widthControl (s.widthControl)
, heightControl (s.heightControl)
, zoomFactor (s.zoomFactor)
, drawStyle (s.drawStyle)
, frameColor (s.frameColor)
, backColor (s.backColor)
, valueColor (s.valueColor)
{
	// The copy shares the handle bitmap, so it takes its own reference, which the destructor
	// releases.
	pHandle = s.pHandle;
	if (pHandle)
		pHandle->remember ();
}

CSlider::~CSlider () noexcept
{
	if (pHandle)
		pHandle->forget ();
}

void CSlider::setHandle (CBitmap* handle)
{
	if (handle != pHandle)
	{
		// The new bitmap is remembered before the old one is forgotten.
		if (handle)
			handle->remember ();
		if (pHandle)
			pHandle->forget ();
		pHandle = handle;
	}
	// Without a bitmap the handle counts as 1×1. The limits depend on the handle size, so they are
	// recomputed.
	widthOfSlider = pHandle ? pHandle->getWidth () : 1;
	heightOfSlider = pHandle ? pHandle->getHeight () : 1;
	setOffsetHandle (offsetHandle);
}

void CSlider::setOffsetHandle (const CPoint& val)
{
	offsetHandle = val;
	if (style & kHorizontal)
	{
		// minTmp is the near edge of the slot and maxTmp the far edge of the handle at full
		// travel: minPos 10, offset 0, rangeHandle 100 and a 20-pixel handle give 10 and 130.
		minTmp = offsetHandle.x + minPos;
		maxTmp = minTmp + rangeHandle + widthOfSlider;
	}
	else
	{
		minTmp = offsetHandle.y + minPos;
		maxTmp = minTmp + rangeHandle + heightOfSlider;
	}
}

void CSlider::setViewSize (const CRect& rect, bool doInvalid)
{
	CControl::setViewSize (rect, doInvalid);
	// draw sizes the background from these, so they follow every resize.
	widthControl = rect.getWidth ();
	heightControl = rect.getHeight ();
}

bool CSlider::sizeToFit ()
{
	// Without a background this returns false; otherwise it sizes the view and its mouse area to
	// the bitmap, keeping the top-left corner.
	if (!getDrawBackground ())
		return false;
	CRect r (size);
	r.setWidth (getDrawBackground ()->getWidth ());
	r.setHeight (getDrawBackground ()->getHeight ());
	setViewSize (r);
	setMouseableArea (r);
	return true;
}

void CSlider::draw (CDrawContext* pContext)
{
	if (auto* bitmap = getDrawBackground ())
	{
		CRect r (0, 0, widthControl, heightControl);
		r.offset (size.left, size.top);
		bitmap->draw (pContext, r, offset);
	}
	if (drawStyle != 0)
	{
		pContext->setDrawMode (kAliasing);
		pContext->setLineStyle (kLineSolid);
		pContext->setLineWidth (1.);
		if (drawStyle & (kDrawFrame | kDrawBack))
		{
			pContext->setFrameColor (frameColor);
			pContext->setFillColor (backColor);
			CDrawStyle d = kDrawFilledAndStroked;
			// Frame alone strokes, back alone fills, and both fill and stroke.
			if ((drawStyle & kDrawFrame) && !(drawStyle & kDrawBack))
				d = kDrawStroked;
			else if (!(drawStyle & kDrawFrame))
				d = kDrawFilled;
			pContext->drawRect (size, d);
		}
		pContext->setDrawMode (kAntiAliasing);
		if (drawStyle & kDrawValue)
		{
			CRect r (size);
			if (drawStyle & kDrawFrame)
				r.inset (1., 1.);
			float v = getValueNormalized ();
			bool inverted = (drawStyle & kDrawInverted) != 0;
			// From the centre, the bar runs between the middle and the value. With width 100 and v
			// 0.25 the rect runs 50→25 and normalize makes it 25..50; v 0.75 gives 50..75.
			if (drawStyle & kDrawValueFromCenter)
			{
				if (inverted)
					v = 1.f - v;
				if (style & kHorizontal)
				{
					CCoord w = r.getWidth ();
					r.right = r.left + r.getWidth () * v;
					r.left += w / 2.;
				}
				else
				{
					CCoord h = r.getHeight ();
					r.bottom = r.top + r.getHeight () * v;
					r.top += h / 2.;
				}
				r.normalize ();
			}
			else if (style & kHorizontal)
			{
				// Otherwise a horizontal bar grows from the left, or from the right when inverted;
				// a vertical one grows from the bottom, or from the top when inverted.
				if (inverted)
					r.left = r.right - r.getWidth () * v;
				else
					r.right = r.left + r.getWidth () * v;
			}
			else
			{
				if (inverted)
					r.bottom = r.top + r.getHeight () * v;
				else
					r.top = r.bottom - r.getHeight () * v;
			}
			pContext->setFillColor (valueColor);
			pContext->drawRect (r, kDrawFilled);
		}
	}
	if (pHandle)
	{
		float n = getValueNormalized ();
		if (style & (kRight | kBottom))
			n = 1.f - n;
		CRect r;
		if (style & kHorizontal)
		{
			r.top = offsetHandle.y;
			r.bottom = r.top + heightOfSlider;
			// The handle is placed floor(n × rangeHandle) from offsetHandle and clamped to
			// minTmp..maxTmp, then shifted by size's corner into the parent's coordinates.
			r.left = offsetHandle.x + std::floor (n * rangeHandle);
			if (r.left < minTmp)
				r.left = minTmp;
			r.right = r.left + widthOfSlider;
			if (r.right > maxTmp)
				r.right = maxTmp;
		}
		else
		{
			r.left = offsetHandle.x;
			r.right = r.left + widthOfSlider;
			r.top = offsetHandle.y + std::floor (n * rangeHandle);
			if (r.top < minTmp)
				r.top = minTmp;
			r.bottom = r.top + heightOfSlider;
			if (r.bottom > maxTmp)
				r.bottom = maxTmp;
		}
		r.offset (size.left, size.top);
		pHandle->draw (pContext, r);
	}
	setDirty (false);
}

CCoord CSlider::calculateDelta (const CPoint& where, CRect* handleRect) const
{
	CCoord origin = (style & kHorizontal) ? size.left + offsetHandle.x : size.top + offsetHandle.y;
	// In free-click mode the handle's centre follows the pointer. With origin 10 and a 20-pixel
	// handle, delta is 19, so a pointer at 69 gives (69 − 19) / 100 = 0.5.
	if (mode == kFreeClickMode)
		return origin + ((style & kHorizontal) ? widthOfSlider : heightOfSlider) / 2. - 1.;
	float n = getValueNormalized ();
	if (style & (kRight | kBottom))
		n = 1.f - n;
	// Pixels the handle has travelled from its origin for the current value.
	CCoord travel = std::trunc (n * rangeHandle);
	CCoord actualPos = origin + travel;
	if (handleRect)
	{
		if (style & kHorizontal)
		{
			handleRect->left = actualPos;
			handleRect->top = size.top + offsetHandle.y;
			handleRect->right = handleRect->left + widthOfSlider;
			handleRect->bottom = handleRect->top + heightOfSlider;
		}
		else
		{
			handleRect->left = size.left + offsetHandle.x;
			handleRect->top = actualPos;
			handleRect->right = handleRect->left + widthOfSlider;
			handleRect->bottom = handleRect->top + heightOfSlider;
		}
	}
	// The pointer's offset from the handle, so that the handle keeps its grip.
	return ((style & kHorizontal) ? where.x : where.y) - travel;
}

CMouseEventResult CSlider::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (!(buttons & kLButton))
		return kMouseEventNotHandled;
	CRect handleRect;
	// Outside free-click mode handleRect is filled for the hit tests below; in free-click mode it
	// stays empty.
	delta = calculateDelta (where, mode != kFreeClickMode ? &handleRect : nullptr);
	// Touch mode ignores presses that miss the handle.
	if (mode == kTouchMode && !handleRect.pointInside (where))
		return kMouseEventNotHandled;
	// A value below min marks oldVal as unset, and the first move replaces it with the normalized
	// value.
	oldVal = getMin () - 1;
	oldButton = buttons;
	// In relative-touch mode the default-value reset works only on the handle. A reset needs no
	// further events.
	if (!(mode == kRelativeTouchMode && !handleRect.pointInside (where)) && checkDefaultValue (buttons))
		return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
	// startVal lets onMouseCancel restore the value.
	startVal = getValue ();
	beginEdit ();
	mouseStartPoint = where;
	// With the zoom modifier held, the value does not jump to the pointer at the press.
	if (buttons & kZoomModifier)
		return kMouseEventHandled;
	return onMouseMoved (where, buttons);
}

CMouseEventResult CSlider::onMouseUp (CPoint& /*where*/, const CButtonState& /*buttons*/)
{
	oldButton = 0;
	endEdit ();
	return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseCancel ()
{
	if (isEditing ())
	{
		// Restores the value from the press and notifies only if that changed it.
		value = startVal;
		if (isDirty ())
		{
			valueChanged ();
			invalid ();
		}
		oldButton = 0;
		endEdit ();
	}
	return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	if (!isEditing ())
		return kMouseEventNotHandled;
	// Moves without the left button keep the edit but change nothing.
	if (!(buttons & kLButton))
		return kMouseEventHandled;
	float range = getRange ();
	auto norm = [&] () { return range != 0.f ? (value - getMin ()) / range : 0.f; };
	if (oldVal == getMin () - 1)
		oldVal = norm ();
	// While the zoom modifier is held, oldVal stays at the value from the last change of button
	// state and is the centre of the scaled movement. Otherwise it follows the value.
	if ((buttons & kZoomModifier))
	{
		if (buttons != oldButton)
		{
			oldVal = norm ();
			oldButton = buttons;
		}
	}
	else
		oldVal = norm ();
	CCoord pos = (style & kHorizontal) ? where.x : where.y;
	// In the touch modes, delta is the press position minus the handle travel, so n is the
	// handle's start plus the pointer's movement. Travel 30, a press at 150 and a move to 170 give
	// (170 − 120) / 100 = 0.5.
	float n = rangeHandle != 0 ? static_cast<float> (pos - delta) / static_cast<float> (rangeHandle) : 0.f;
	if (style & (kRight | kBottom))
		n = 1.f - n;
	if (buttons & kZoomModifier)
		n = oldVal + ((n - oldVal) / zoomFactor);
	setValueNormalized (n);
	if (isDirty ())
	{
		valueChanged ();
		invalid ();
	}
	return kMouseEventHandled;
}

bool CSlider::onWheel (const CPoint& /*where*/, const float& distance, const CButtonState& buttons)
{
	// The zoom modifier is passed on as the fine-step flag.
	return wheelStep (distance, (buttons & kZoomModifier) != 0);
}

int32_t CSlider::onKeyDown (VstKeyCode& keyCode) { return arrowKeyStep (keyCode); }

CVerticalSlider::CVerticalSlider (const CRect& size, IControlListener* listener, int32_t tag, int32_t iMinPos,
                                  int32_t iMaxPos, CBitmap* handle, CBitmap* background, const CPoint& offset,
                                  const int32_t style)
: CSlider (size, listener, tag, iMinPos, iMaxPos, handle, background, offset, style | kVertical)
{}

CHorizontalSlider::CHorizontalSlider (const CRect& size, IControlListener* listener, int32_t tag, int32_t iMinPos,
                                      int32_t iMaxPos, CBitmap* handle, CBitmap* background, const CPoint& offset,
                                      const int32_t style)
: CSlider (size, listener, tag, iMinPos, iMaxPos, handle, background, offset, style | kHorizontal)
{}

} // namespace VSTGUI
