/*
 * Implements a rotary knob, drawn as a handle bitmap or a line moving on an arc, and an animated
 * knob that picks one frame of a vertical film strip by value. The knob edits either circularly,
 * mapping the pointer's angle around the center onto the value, or linearly, adding vertical and
 * horizontal drag distance scaled so that 200 pixels span the range. The frame's knob mode picks
 * the method and Alt swaps it. Wheel and arrow keys go through CControl's shared step helpers, and
 * the animated knob reuses all input handling and replaces only drawing.
 */
#include "cknob.h"
#include "../cbitmap.h"
#include "../cdrawcontext.h"
#include "../cframe.h"
#include <cmath>

namespace VSTGUI {

namespace {
constexpr double kPI = 3.14159265358979323846;
}

//------------------------------------------------------------------------
// CKnob
//------------------------------------------------------------------------
CKnob::CKnob (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background, CBitmap* handle,
              const CPoint& offset)
: CControl (size, listener, tag, background)
, offset (offset)
, startAngle (static_cast<float> (3. * kPI / 4.))
, rangeAngle (static_cast<float> (3. * kPI / 2.))
{
	setHandleBitmap (handle);
	// Keeps the handle's path half the handle width plus 2.5 pixels inside the edge, or 3 pixels
	// inside without a handle.
	inset = pHandle ? pHandle->getWidth () / 2. + 2.5 : 3.;
	setWantsFocus (true);
}

CKnob::CKnob (const CKnob& k)
: CControl (k)
, offset (k.offset)
, colorHandle (k.colorHandle)
, startAngle (k.startAngle)
, rangeAngle (k.rangeAngle)
, zoomFactor (k.zoomFactor)
, inset (k.inset)
{
	// The copy takes its own reference to the handle bitmap.
	setHandleBitmap (k.pHandle);
}

CKnob::~CKnob () noexcept { setHandleBitmap (nullptr); }

void CKnob::setHandleBitmap (CBitmap* bitmap)
{
	if (bitmap == pHandle)
		return;
	if (bitmap)
		bitmap->remember ();
	if (pHandle)
		pHandle->forget ();
	pHandle = bitmap;
}

void CKnob::valueToPoint (CPoint& point) const
{
	// The angle grows with the value from startAngle; with the default start of 3π/4 and span of
	// 3π/2 the minimum sits lower left and the maximum lower right in y-down coordinates. The
	// point lies on an ellipse inset from the view's edges, with 0.5 added to each coordinate.
	double alpha = (getValueNormalized ()) * rangeAngle + startAngle;
	CPoint c (getWidth () / 2., getHeight () / 2.);
	double xr = c.x - inset;
	double yr = c.y - inset;
	point.x = c.x + std::cos (alpha) * xr + 0.5;
	point.y = c.y + std::sin (alpha) * yr + 0.5;
}

float CKnob::valueFromPoint (CPoint& point) const
{
	double d = rangeAngle * 0.5;
	double a = startAngle + d;
	CPoint c (getWidth () / 2., getHeight () / 2.);
	double xr = c.x - inset;
	double yr = c.y - inset;
	double dx = xr != 0 ? (point.x - c.x) / xr : 0;
	double dy = yr != 0 ? (point.y - c.y) / yr : 0;
	// Measures the pointer's angle from the middle of the arc, wrapped into -π..π, on coordinates
	// divided by the radii so that non-square knobs act as circles. With the defaults, a point
	// straight above the center gives atan2 -π/2; minus 3π/2 that is -2π, which wraps to 0 and
	// maps to the middle value.
	double alpha = std::atan2 (dy, dx) - a;
	while (alpha >= kPI)
		alpha -= 2. * kPI;
	while (alpha < -kPI)
		alpha += 2. * kPI;
	// A negative span flips the angle so the comparisons below still hold.
	if (d < 0.)
		alpha = -alpha;
	float v;
	// Points in the gap past the maximum end give the maximum, and points past the minimum end
	// give the minimum.
	if (alpha > d)
		v = getMax ();
	else if (alpha < -d)
		v = getMin ();
	else
	{
		// n runs from 0 at -d to 1 at +d.
		float n = static_cast<float> (0.5 + alpha / rangeAngle);
		v = getMin () + n * getRange ();
	}
	return v;
}

void CKnob::draw (CDrawContext* pContext)
{
	if (auto* bitmap = getDrawBackground ())
		bitmap->draw (pContext, size, offset);
	CPoint where;
	valueToPoint (where);
	if (pHandle)
	{
		CCoord w = pHandle->getWidth ();
		CCoord h = pHandle->getHeight ();
		CRect r (where.x - w / 2., where.y - h / 2., where.x + w / 2., where.y + h / 2.);
		r.offset (size.left, size.top);
		pHandle->draw (pContext, r);
	}
	else
	{
		// Without a handle bitmap, a 2-pixel line in colorHandle runs from the center to the point
		// on the arc.
		CPoint origin (size.getWidth () / 2., size.getHeight () / 2.);
		where.offset (size.left, size.top);
		origin.offset (size.left, size.top);
		pContext->setDrawMode (kAntiAliasing);
		pContext->setLineWidth (2.);
		pContext->setFrameColor (colorHandle);
		pContext->drawLine (where, origin);
	}
	setDirty (false);
}

CMouseEventResult CKnob::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	beginEdit ();
	// checkDefaultValue nests its own begin/end inside this one; a reset ends the gesture here and
	// asks for no further events.
	if (checkDefaultValue (buttons))
	{
		endEdit ();
		return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
	}
	firstPoint = where;
	lastPoint = CPoint (-1, -1);
	startValue = getOldValue ();
	modeLinear = false;
	entryValue = value;
	// 200 pixels of drag cover the whole range; with the zoom modifier that distance is multiplied
	// by zoomFactor for finer control.
	range = 200.f;
	coef = getRange () / range;
	oldButton = buttons;

	int32_t mode = kCircularMode;
	if (auto* frame = getFrame ())
		mode = frame->getKnobMode ();
	// Alt swaps the frame's mode: in linear mode Alt drags circularly, and in circular mode Alt
	// drags linearly.
	bool linear = (mode == kLinearMode) ? !(buttons & kAlt) : ((buttons & kAlt) != 0);
	if (linear)
	{
		if (buttons & kZoomModifier)
			range *= zoomFactor;
		lastPoint = where;
		modeLinear = true;
		coef = getRange () / range;
	}
	else
	{
		CPoint p (where);
		p.offset (-size.left, -size.top);
		// Circular drags start from the value under the pointer, which onMouseMoved uses to detect
		// jumps across the gap.
		startValue = valueFromPoint (p);
		lastPoint = where;
	}
	return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseUp (CPoint& /*where*/, const CButtonState& /*buttons*/)
{
	endEdit ();
	return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseCancel ()
{
	if (isEditing ())
	{
		// Cancel restores the value from the press and tells the listener if it differs from the
		// last drawn value.
		value = entryValue;
		if (isDirty ())
		{
			valueChanged ();
			invalid ();
		}
		endEdit ();
	}
	return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	if (!isEditing ())
		return kMouseEventNotHandled;
	float middle = getRange () * 0.5f;
	// Repeated events at the same point change nothing.
	if (where == lastPoint)
		return kMouseEventHandled;
	lastPoint = where;
	if (modeLinear)
	{
		// The drag distance counts upward and rightward pixels together from the press point.
		CCoord diff = (firstPoint.y - where.y) + (where.x - firstPoint.x);
		if (buttons != oldButton)
		{
			range = 200.f;
			if (buttons & kZoomModifier)
				range *= zoomFactor;
			float coef2 = getRange () / range;
			// When the zoom modifier changes mid-drag, entryValue is shifted so that entryValue +
			// diff × coef stays the same with the new coef, and the value does not jump.
			entryValue += static_cast<float> (diff * (coef - coef2));
			coef = coef2;
			oldButton = buttons;
		}
		value = static_cast<float> (entryValue + diff * coef);
		bounceValue ();
	}
	else
	{
		where.offset (-size.left, -size.top);
		value = valueFromPoint (where);
		// A change of more than half the range in one move means the pointer crossed the gap:
		// dropping from near the max sticks at the max, and rising from near the min sticks at the
		// min. startValue is then kept, so the value stays pinned until the pointer comes back.
		if (startValue - value > middle)
			value = getMax ();
		else if (value - startValue > middle)
			value = getMin ();
		else
			startValue = value;
	}
	// Tells the listener whenever the value differs from the last drawn one.
	if (value != getOldValue ())
		valueChanged ();
	if (isDirty ())
		invalid ();
	return kMouseEventHandled;
}

bool CKnob::onWheel (const CPoint& /*where*/, const float& distance, const CButtonState& buttons)
{
	return wheelStep (distance, (buttons & kZoomModifier) != 0);
}

int32_t CKnob::onKeyDown (VstKeyCode& keyCode) { return arrowKeyStep (keyCode); }

//------------------------------------------------------------------------
// CAnimKnob
//------------------------------------------------------------------------
CAnimKnob::CAnimKnob (const CRect& size, IControlListener* listener, int32_t tag, int32_t subPixmaps,
                      CCoord heightOfOneImage, CBitmap* background, const CPoint& offset)
: CKnob (size, listener, tag, background, nullptr, offset)
{
	this->subPixmaps = subPixmaps;
	this->heightOfOneImage = heightOfOneImage;
}

CAnimKnob::CAnimKnob (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                      const CPoint& offset)
: CKnob (size, listener, tag, background, nullptr, offset)
{
	// Defaults to one image per view height, then derives the image count from the background.
	heightOfOneImage = size.getHeight ();
	autoComputeHeightOfOneImage ();
}

void CAnimKnob::setHeightOfOneImage (const CCoord& height)
{
	IMultiBitmapControl::setHeightOfOneImage (height);
	autoComputeHeightOfOneImage ();
}

void CAnimKnob::autoComputeHeightOfOneImage ()
{
	// The image count is the bitmap height divided by the image height, truncated: 500 pixels at
	// 50 per image give 10. Image heights below 1 leave the count as it was.
	if (auto* bitmap = getDrawBackground (); bitmap && heightOfOneImage >= 1)
		subPixmaps = static_cast<int32_t> (bitmap->getHeight () / heightOfOneImage);
}

void CAnimKnob::draw (CDrawContext* pContext)
{
	if (auto* bitmap = getDrawBackground ())
	{
		CPoint where (0, 0);
		float v = getValueNormalized ();
		// bInverseBitmap runs the strip from the last image to the first.
		if (bInverseBitmap)
			v = 1.f - v;
		// Film strips with no whole image (height below one pixel, no images) show image 0.
		if (v >= 0.f && heightOfOneImage >= 1. && subPixmaps > 0)
		{
			// Example: 5 images of 50 pixels give 200 pixels of travel; a value of 0.6 gives y
			// 120, taken down to 100, the third image, and a value of 1 reaches 200, the last
			// image.
			CCoord strip = heightOfOneImage * (subPixmaps - 1);
			CCoord y = std::floor (v * strip);
			y -= std::fmod (y, std::trunc (heightOfOneImage)); // down to a whole image
			where.y = y;
		}
		bitmap->draw (pContext, size, where);
	}
	setDirty (false);
}

} // namespace VSTGUI
