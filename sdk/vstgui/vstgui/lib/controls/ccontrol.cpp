/*
 * Implements the value-holding base control and three controls built on it: a text display of the
 * value, a two-axis pad and a segmented meter. CControl clamps values to its min and max, converts
 * them to and from a 0..1 normalized form, and reports changes to a main listener and to
 * registered sub-listeners. beginEdit/endEdit are counted, so nested gestures notify only once.
 * Dirty tracking compares the value with oldValue, the value at the last draw, which is why each
 * draw ends with setDirty(false). The pad packs two coordinates into one float, and the meter
 * reuses oldValue as its decaying reading.
 */
#include "ccontrol.h"
#include "cparamdisplay.h"
#include "cvumeter.h"
#include "cxypad.h"
#include "../cbitmap.h"
#include "../cdrawcontext.h"
#include "../cframe.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace VSTGUI {

//------------------------------------------------------------------------
// CControl
//------------------------------------------------------------------------
int32_t CControl::kZoomModifier = kShift;
// The modifier state that, together with the left button, resets a control to its default value
// through checkDefaultValue.
int32_t CControl::kDefaultValueModifier = kControl;

CControl::CControl (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background)
: CView (size)
, listener (listener)
, tag (tag)
{
	setBackground (background);
	setDirty (false);
	// setDirty(false) made oldValue equal to the value; setting it to 1 afterwards leaves the
	// initial value 0 differing from it, so a new control reports dirty until it is first drawn.
	oldValue = 1.f;
	setWantsFocus (true);
}

// The copy keeps the listener and tag but starts with no sub-listeners and an edit count of zero,
// since those members keep their default initializers.
CControl::CControl (const CControl& c)
: CView (c)
, listener (c.listener)
, tag (c.tag)
, oldValue (c.oldValue)
, defaultValue (c.defaultValue)
, value (c.value)
, vmin (c.vmin)
, vmax (c.vmax)
, wheelInc (c.wheelInc)
, backOffset (c.backOffset)
{}

CControl::~CControl () noexcept = default;

void CControl::setValue (float val)
{
	// Values outside the range are clamped, not rejected: with min 0 and max 10, 12 becomes 10.
	if (val < getMin ())
		val = getMin ();
	else if (val > getMax ())
		val = getMax ();
	value = val;
}

void CControl::setValueNormalized (float val)
{
	if (val > 1.f)
		val = 1.f;
	else if (val < 0.f)
		val = 0.f;
	// Example: min 0, max 10 and normalized 0.3 give 3; inputs outside 0..1 are clamped first.
	setValue (getMin () + getRange () * val);
}

float CControl::getValueNormalized () const
{
	float range = getRange ();
	// A zero range would divide by zero, so 0 is reported.
	if (range == 0.f)
		return 0.f;
	return (getValue () - getMin ()) / range;
}

void CControl::bounceValue ()
{
	if (value > getMax ())
		value = getMax ();
	else if (value < getMin ())
		value = getMin ();
}

// Returns true whenever the left button comes with exactly the default-value modifier, even when
// the value is already the default and nothing is sent; a real change is reported as one complete
// edit.
bool CControl::checkDefaultValue (CButtonState button)
{
	if (button.isLeftButton () && button.getModifierState () == kDefaultValueModifier)
	{
		float defValue = getDefaultValue ();
		if (defValue != getValue ())
		{
			beginEdit ();
			setValue (defValue);
			valueChanged ();
			endEdit ();
		}
		return true;
	}
	return false;
}

void CControl::setTag (int32_t val)
{
	// The listener hears of the change while the old tag is still set and again after the new tag
	// is stored.
	if (listener)
		listener->controlTagWillChange (this);
	tag = val;
	if (listener)
		listener->controlTagDidChange (this);
}

void CControl::beginEdit ()
{
	// Edits nest: only the first begin of a run notifies, first the listener and then the frame
	// with the tag.
	if (editing++ == 0)
	{
		if (listener)
			listener->controlBeginEdit (this);
		if (auto* frame = getFrame ())
			frame->beginEdit (tag);
	}
}

void CControl::endEdit ()
{
	if (editing == 0)
		return; // an end without a begin is ignored
	// Only the end that closes the outermost begin notifies, in reverse order: the frame first,
	// then the listener.
	if (--editing == 0)
	{
		if (auto* frame = getFrame ())
			frame->endEdit (tag);
		if (listener)
			listener->controlEndEdit (this);
	}
}

void CControl::registerControlListener (IControlListener* l)
{
	// Null pointers and listeners already present are not added, so each sub-listener is called
	// once per change.
	if (l && std::find (subListeners.begin (), subListeners.end (), l) == subListeners.end ())
		subListeners.push_back (l);
}

void CControl::unregisterControlListener (IControlListener* l)
{
	// Removes every occurrence; a listener that is not present leaves the list unchanged.
	subListeners.erase (std::remove (subListeners.begin (), subListeners.end (), l), subListeners.end ());
}

void CControl::valueChanged ()
{
	if (listener)
		listener->valueChanged (this);
	// Iterating over a copy keeps the loop valid if a sub-listener registers or unregisters during
	// its callback.
	for (auto* l : std::vector<IControlListener*> (subListeners))
		l->valueChanged (this);
}

// The value differs from oldValue exactly when it has changed since the last setDirty(false).
bool CControl::isDirty () const { return oldValue != value || CView::isDirty (); }

void CControl::setDirty (bool val)
{
	CView::setDirty (val);
	// Forcing dirty picks an oldValue that cannot equal the value: -1, or 0 when the value itself
	// is -1.
	if (val)
		oldValue = value != -1.f ? -1.f : 0.f;
	else
		oldValue = value;
}

bool CControl::wheelStep (float distance, bool fine)
{
	if (!getMouseEnabled ())
		return false;
	// Steps work in normalized units: with a wheel increment of 0.1 and a distance of 1 the value
	// moves a tenth of its range, or a hundredth when fine.
	float v = getValueNormalized ();
	if (fine)
		v += 0.1f * distance * getWheelInc ();
	else
		v += distance * getWheelInc ();
	setValueNormalized (v);
	// The listener and frame are told only if the clamped value actually moved, so wheeling past
	// an end sends nothing.
	if (isDirty ())
	{
		invalid ();
		beginEdit ();
		valueChanged ();
		endEdit ();
	}
	return true;
}

int32_t CControl::arrowKeyStep (const VstKeyCode& keyCode)
{
	float step = 0.f;
	switch (keyCode.virt)
	{
		case VKEY_UP:
		case VKEY_RIGHT: step = 1.f; break;
		case VKEY_DOWN:
		case VKEY_LEFT: step = -1.f; break;
		default: return -1;
	}
	// Up and Right raise the value and Down and Left lower it, by the wheel increment in
	// normalized units; Shift makes the step a tenth of that.
	setValueNormalized (getValueNormalized () +
	                    step * getWheelInc () * ((keyCode.modifier & MODIFIER_SHIFT) ? 0.1f : 1.f));
	if (isDirty ())
	{
		invalid ();
		beginEdit ();
		valueChanged ();
		endEdit ();
	}
	return 1;
}

//------------------------------------------------------------------------
// CParamDisplay
//------------------------------------------------------------------------
CParamDisplay::CParamDisplay (const CRect& size, CBitmap* background, const int32_t style)
: CControl (size, nullptr, -1, background)
, style (style)
{
	setFont (kNormalFont);
	// A display does not take keyboard focus; CXYPad turns focus back on.
	setWantsFocus (false);
}

CParamDisplay::CParamDisplay (const CParamDisplay& p)
: CControl (p)
, valueToString (p.valueToString)
, horiTxtAlign (p.horiTxtAlign)
, style (p.style)
, valuePrecision (p.valuePrecision)
, fontColor (p.fontColor)
, backColor (p.backColor)
, frameColor (p.frameColor)
, textInset (p.textInset)
, roundRectRadius (p.roundRectRadius)
, frameWidth (p.frameWidth)
, antialias (p.antialias)
{
	// Setting the font through setFont gives this copy its own reference to it.
	setFont (p.fontID);
}

// Releases the font reference held by this display.
CParamDisplay::~CParamDisplay () noexcept { setFont (nullptr); }

void CParamDisplay::setFont (CFontRef font)
{
	if (font == fontID)
		return;
	// The new font is remembered before the old one is forgotten; passing the current font returns
	// early and leaves its count unchanged.
	if (font)
		font->remember ();
	if (fontID)
		fontID->forget ();
	fontID = font;
}

std::string CParamDisplay::formatValue (float v)
{
	char text[256] = {0};
	// A valueToString callback that returns true supplies the text in the 256-byte buffer;
	// otherwise the value is printed with valuePrecision decimals, so 0.5 with precision 2 becomes
	// "0.50".
	if (valueToString && valueToString (v, text, this))
		return text;
	std::snprintf (text, sizeof (text), "%.*f", static_cast<int> (valuePrecision), static_cast<double> (v));
	return text;
}

void CParamDisplay::draw (CDrawContext* context)
{
	// kNoDrawStyle skips drawing and leaves the dirty state as it was.
	if (style & kNoDrawStyle)
		return;
	drawBack (context);
	if (!(style & kNoTextStyle))
		drawText (context, formatValue (value).c_str ());
	setDirty (false);
}

void CParamDisplay::drawBack (CDrawContext* pContext, CBitmap* newBack)
{
	// A bitmap passed in overrides the background; any bitmap is drawn at backOffset in place of
	// the filled shape.
	CBitmap* back = newBack ? newBack : getDrawBackground ();
	if (back)
	{
		back->draw (pContext, size, backOffset);
		return;
	}
	// A transparent display without a bitmap draws no background at all.
	if (transparencyEnabled)
		return;
	pContext->setDrawMode (kAntiAliasing);
	pContext->setLineWidth (frameWidth);
	pContext->setFillColor (backColor);
	pContext->setFrameColor (frameColor);
	CDrawStyle drawStyle = (style & kNoFrame) ? kDrawFilled : kDrawFilledAndStroked;
	CRect r (size);
	if (!(style & kNoFrame))
		r.inset (frameWidth / 2., frameWidth / 2.);
	if (style & kRoundRectStyle)
		pContext->drawRoundRect (r, roundRectRadius, drawStyle);
	else
		pContext->drawRect (r, drawStyle);
}

void CParamDisplay::drawText (CDrawContext* pContext, UTF8StringPtr string)
{
	// Null and empty strings draw nothing.
	if (!string || !*string)
		return;
	CRect r (size);
	r.inset (textInset.x, textInset.y);
	pContext->setFont (fontID);
	pContext->setFontColor (fontColor);
	pContext->drawString (string, r, horiTxtAlign, antialias);
}

//------------------------------------------------------------------------
// CXYPad
//------------------------------------------------------------------------
CXYPad::CXYPad (const CRect& size)
: CParamDisplay (size)
{
	// The packed value is x plus a small y term and can exceed 1 (x 1 and y 1 give about 1.0001),
	// so the maximum is raised to keep setValue from clamping it.
	CParamDisplay::setMax (2.f);
	setWantsFocus (true);
}

float CXYPad::calculateValue (float x, float y)
{
	// Packs both axes into one float: x is rounded to thousandths, and y, also rounded to
	// thousandths, is scaled down by 10^7 into the digits below it. Example: x 0.25 and y 0.5 give
	// 0.25 + 500e-7 = 0.25005.
	x = std::floor (x * 1000.f + 0.5f) * 0.001f;
	y = std::floor (y * 1000.f + 0.5f) * 0.0000001f;
	return x + y;
}

void CXYPad::calculateXY (float value, float& x, float& y)
{
	// Reverses calculateValue: rounding to thousandths recovers x (0.25005 becomes 0.25), and the
	// remainder times 10^7, rounded, is y in thousandths (500, so 0.5).
	x = std::floor (value * 1000.f + 0.5f) * 0.001f;
	y = std::floor ((value - x) * 10000000.f + 0.5f) * 0.001f;
}

void CXYPad::boundValues (float& x, float& y)
{
	x = std::min (std::max (x, 0.f), 1.f);
	y = std::min (std::max (y, 0.f), 1.f);
}

void CXYPad::draw (CDrawContext* context)
{
	drawBack (context);
	float x, y;
	calculateXY (getValue (), x, y);
	CCoord r = getRoundRectRadius ();
	// The usable area is smaller by the puck diameter r, so a puck at x or y of 1 still fits
	// inside the view.
	CCoord width = getWidth () - r;
	CCoord height = getHeight () - r;
	// The empty rectangle at the scaled point grows to an r-by-r square and then moves by the view
	// origin plus r/2, so the puck's center lies inside the shrunken area.
	CRect puck (x * width, y * height, x * width, y * height);
	puck.inset (-r / 2., -r / 2.);
	puck.offset (size.left + r / 2., size.top + r / 2.);
	context->setFillColor (getFontColor ());
	context->setDrawMode (kAntiAliasing);
	context->drawEllipse (puck, kDrawFilled);
	setDirty (false);
}

CMouseEventResult CXYPad::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	CCoord r = getRoundRectRadius ();
	mouseChangeStartPoint = where;
	// Stored relative to the usable area's corner, the same frame that onMouseMoved converts to.
	mouseChangeStartPoint.offset (-size.left - r / 2., -size.top - r / 2.);
	lastMouseChangePoint = mouseChangeStartPoint;
	beginEdit ();
	return onMouseMoved (where, buttons);
}

CMouseEventResult CXYPad::onMouseUp (CPoint& /*where*/, const CButtonState& buttons)
{
	if (buttons.isLeftButton ())
		endEdit ();
	return kMouseEventHandled;
}

CMouseEventResult CXYPad::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	// With stopTrackingOnMouseExit set, leaving the pad ends the edit and stops further move
	// events.
	if (stopTrackingOnMouseExit && !hitTest (where, buttons))
	{
		endEdit ();
		return kMouseMoveEventHandledButDontNeedMoreEvents;
	}
	CCoord r = getRoundRectRadius ();
	CCoord width = getWidth () - r;
	CCoord height = getHeight () - r;
	where.offset (-size.left - r / 2., -size.top - r / 2.);
	// After the caller's point is shifted in place into the usable area, pixels become 0..1
	// fractions; a zero or negative area maps to 0, and boundValues clamps points outside the pad.
	float x = width > 0 ? static_cast<float> (where.x / width) : 0.f;
	float y = height > 0 ? static_cast<float> (where.y / height) : 0.f;
	boundValues (x, y);
	setValue (calculateValue (x, y));
	if (isDirty ())
	{
		valueChanged ();
		invalid ();
	}
	lastMouseChangePoint = where;
	return kMouseEventHandled;
}

bool CXYPad::onWheel (const CPoint& /*where*/, const float& distance, const CButtonState& buttons)
{
	if (!getMouseEnabled ())
		return false;
	float x, y;
	calculateXY (getValue (), x, y);
	// Only y moves: a positive wheel distance lowers y by the distance times the increment, or by
	// a tenth of that with the zoom modifier.
	float step = distance * getWheelInc () * ((buttons & kZoomModifier) ? 0.1f : 1.f);
	y -= step;
	boundValues (x, y);
	setValue (calculateValue (x, y));
	if (isDirty ())
	{
		beginEdit ();
		valueChanged ();
		endEdit ();
		invalid ();
	}
	return true;
}

//------------------------------------------------------------------------
// CVuMeter
//------------------------------------------------------------------------
CVuMeter::CVuMeter (const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, int32_t nbLed, int32_t style)
: CControl (size, nullptr, 0, onBitmap)
, style (style)
, rectOn (size)
, rectOff (size)
{
	setNbLed (nbLed);
	setOffBitmap (offBitmap);
	setWantsFocus (false);
}

CVuMeter::CVuMeter (const CVuMeter& v)
: CControl (v)
, nbLed (v.nbLed)
, style (v.style)
, decreaseValue (v.decreaseValue)
, rectOn (v.rectOn)
, rectOff (v.rectOff)
{
	setOffBitmap (v.offBitmap);
}

CVuMeter::~CVuMeter () noexcept { setOffBitmap (nullptr); }

// Takes a reference to the new off bitmap before releasing the old one; the destructor passes null
// to release it.
void CVuMeter::setOffBitmap (CBitmap* bitmap)
{
	if (bitmap == offBitmap)
		return;
	if (bitmap)
		bitmap->remember ();
	if (offBitmap)
		offBitmap->forget ();
	offBitmap = bitmap;
}

void CVuMeter::setViewSize (const CRect& newSize, bool doInvalid)
{
	CView::setViewSize (newSize, doInvalid);
	// The on and off rectangles follow the new size, since draw starts from them.
	rectOn = size;
	rectOff = size;
}

void CVuMeter::draw (CDrawContext* context)
{
	CBitmap* onBitmap = getOnBitmap ();
	// Without an on bitmap nothing is drawn and the dirty state is left as it is.
	if (!onBitmap)
		return;
	CRect on (rectOn);
	CRect off (rectOff);
	CPoint pointOn;
	CPoint pointOff;
	bounceValue ();
	// The reading falls by decreaseValue per draw from the last shown level but never below the
	// current value: a last level of 0.8, a decrease of 0.1 and a value of 0.5 show 0.7. The
	// result becomes oldValue for the next draw.
	float reading = getOldValue () - decreaseValue;
	if (reading < value)
		reading = value;
	setOldValue (reading);
	float range = getRange ();
	float norm = range != 0.f ? (reading - getMin ()) / range : 0.f;
	// Non-finite results show an empty meter; other results are clamped to 0..1.
	norm = std::isfinite (norm) ? std::min (std::max (norm, 0.f), 1.f) : 0.f;
	// An LED count below 1 is treated as 1, so the rounding below never divides by zero.
	int32_t leds = std::max (nbLed, 1);
	if (style & kHorizontal)
	{
		// Horizontal meters round the level to whole LEDs: 10 LEDs at 0.7 give int(7.5) = 7, so 70
		// percent of the bitmap width is lit from the left and the off bitmap covers the rest.
		CCoord p = std::floor ((static_cast<int32_t> (leds * norm + 0.5f) / static_cast<float> (leds)) *
		                       onBitmap->getWidth ());
		pointOff = CPoint (p, 0);
		off.left += p;
		on.right = on.left + p;
	}
	else
	{
		// Vertical meters light from the bottom: the unlit share 1 - 0.7 = 0.3 rounds to 3 of 10
		// LEDs, so the top 30 percent shows the off bitmap and the on bitmap is drawn from that
		// depth down.
		CCoord p = std::floor ((static_cast<int32_t> (leds * (1.f - norm) + 0.5f) / static_cast<float> (leds)) *
		                       onBitmap->getHeight ());
		pointOn = CPoint (0, p);
		off.bottom = off.top + p;
		on.top += p;
	}
	if (offBitmap)
		offBitmap->draw (context, off, pointOff);
	onBitmap->draw (context, on, pointOn);
	setDirty (false);
}

} // namespace VSTGUI
