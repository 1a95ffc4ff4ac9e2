/*
 * Turns one node of a UI description into a stock view. A registry maps class names to creators;
 * each holds an optional create function, an optional function that applies that class's own
 * attributes, and the name of its base class. createView picks the creator by the node's "class"
 * attribute and creates the view. applyAttributeValues then walks the base chain so attributes are
 * applied base first, from CView down to the class itself. The attribute readers skip what is
 * missing or does not parse, so an attribute changes the view only when it is present and valid.
 */
#include "uiviewfactory.h"
#include "../lib/cbitmap.h"
#include "../lib/cviewcontainer.h"
#include "../lib/controls/cbuttons.h"
#include "../lib/controls/cknob.h"
#include "../lib/controls/coptionmenu.h"
#include "../lib/controls/cslider.h"
#include "../lib/controls/cswitch.h"
#include "../lib/controls/ctextedit.h"
#include "../lib/controls/cvumeter.h"
#include "../lib/controls/cxypad.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace VSTGUI {

namespace {

using CreateFunc = std::function<CView*(const UIAttributes&, const IUIDescription*)>;
using ApplyFunc = std::function<void (CView*, const UIAttributes&, const IUIDescription*)>;

// Adapts the two functions to IViewCreator. A creator without a create function (CControl) can
// only serve as a base, and apply reports success even when it has no function.
class Creator : public IViewCreator
{
public:
	Creator (const char* name, const char* base, CreateFunc create, ApplyFunc apply)
	: name (name)
	, base (base)
	, createFunc (std::move (create))
	, applyFunc (std::move (apply))
	{}
	const char* getViewName () const override { return name; }
	const char* getBaseViewName () const override { return base; }
	CView* create (const UIAttributes& a, const IUIDescription* d) const override
	{
		return createFunc ? createFunc (a, d) : nullptr;
	}
	bool apply (CView* view, const UIAttributes& a, const IUIDescription* d) const override
	{
		if (applyFunc)
			applyFunc (view, a, d);
		return true;
	}

private:
	const char* name;
	const char* base;
	CreateFunc createFunc;
	ApplyFunc applyFunc;
};

std::map<std::string, const IViewCreator*>& registry ();

// Reads an attribute that names a colour.
bool colorAttr (const UIAttributes& a, const char* name, const IUIDescription* d, CColor& c)
{
	// Colour text goes through the description's getColor, so a name from <colors>, a stock name
	// or "#RRGGBB" text all work. Without a description the attribute is ignored.
	auto* v = a.getAttributeValue (name);
	return v && d && d->getColor (v->c_str (), c);
}

bool boolAttr (const UIAttributes& a, const char* name, bool& value) { return a.getBooleanAttribute (name, value); }

bool floatAttr (const UIAttributes& a, const char* name, float& value)
{
	// The value is parsed as a double and then narrowed to float.
	double d;
	if (!a.getDoubleAttribute (name, d) || !std::isfinite (d))
		return false;
	value = static_cast<float> (d);
	return true;
}

// present tells whether the attribute exists at all, separately from whether the name resolves.
// Callers use it to set a null bitmap for an unknown name, yet leave the view alone when the
// attribute is absent.
CBitmap* bitmapAttr (const UIAttributes& a, const char* name, const IUIDescription* d, bool& present)
{
	auto* v = a.getAttributeValue (name);
	present = v != nullptr;
	return (v && d) ? d->getBitmap (v->c_str ()) : nullptr;
}

// Only the stock font names are known. Any other name gives null, and applyParamDisplay then keeps
// the current font.
CFontRef fontByName (const std::string& name)
{
	static const std::map<std::string, CFontRef> stock = {{"~ SystemFont", kSystemFont},
	                                                      {"~ NormalFontVeryBig", kNormalFontVeryBig},
	                                                      {"~ NormalFontBig", kNormalFontBig},
	                                                      {"~ NormalFont", kNormalFont},
	                                                      {"~ NormalFontSmall", kNormalFontSmall},
	                                                      {"~ NormalFontSmaller", kNormalFontSmaller},
	                                                      {"~ NormalFontVerySmall", kNormalFontVerySmall},
	                                                      {"~ SymbolFont", kSymbolFont}};
	auto it = stock.find (name);
	return it == stock.end () ? nullptr : it->second;
}

// Example: style 0x5 with bit 0x4 off becomes 0x1, while turning it on leaves 0x5.
void setStyleBit (int32_t& style, int32_t bit, bool on)
{
	if (on)
		style |= bit;
	else
		style &= ~bit;
}

// Missing or unparsable points stay (0, 0). Origin (10, 20) with size (100, 30) gives the rect
// from (10, 20) to (110, 50).
CRect rectFromAttributes (const UIAttributes& a)
{
	CPoint origin, size;
	a.getPointAttribute ("origin", origin);
	a.getPointAttribute ("size", size);
	return CRect (origin, size);
}

//------------------------------------------------------------------------
void applyView (CView* view, const UIAttributes& a, const IUIDescription* d)
{
	// An origin alone moves the view and keeps its current size, and a size with a negative
	// component is ignored. The mouseable area is set to the same rect so that clicks follow the
	// new bounds.
	CPoint p;
	CRect r (view->getViewSize ());
	bool sized = false;
	if (a.getPointAttribute ("origin", p))
	{
		r.moveTo (p);
		sized = true;
	}
	if (a.getPointAttribute ("size", p) && p.x >= 0 && p.y >= 0)
	{
		r.setWidth (p.x);
		r.setHeight (p.y);
		sized = true;
	}
	if (sized)
	{
		view->setViewSize (r, false);
		view->setMouseableArea (r);
	}
	bool b;
	if (boolAttr (a, "transparent", b))
		view->setTransparency (b);
	if (boolAttr (a, "mouse-enabled", b))
		view->setMouseEnabled (b);
	if (boolAttr (a, "wants-focus", b))
		view->setWantsFocus (b);
	float f;
	// Opacity is clamped to 0..1, so 1.5 becomes 1 and -2 becomes 0.
	if (floatAttr (a, "opacity", f))
		view->setAlphaValue (std::min (std::max (f, 0.f), 1.f));
	bool present;
	CBitmap* bitmap = bitmapAttr (a, "bitmap", d, present);
	if (present)
		view->setBackground (bitmap); // a name missing from <bitmaps> clears it
	bitmap = bitmapAttr (a, "disabled-bitmap", d, present);
	if (present)
		view->setDisabledBackground (bitmap);
}

void applyContainer (CView* view, const UIAttributes& a, const IUIDescription* d)
{
	// Each applier checks the view's type and returns quietly when it does not match, since the
	// chain can be applied to a view of another kind, such as one a controller made for this node.
	auto* c = dynamic_cast<CViewContainer*> (view);
	if (!c)
		return;
	CColor color;
	if (colorAttr (a, "background-color", d, color))
		c->setBackgroundColor (color);
	CPoint p;
	if (a.getPointAttribute ("background-offset", p))
		c->setBackgroundOffset (p);
}

void applyControl (CView* view, const UIAttributes& a, const IUIDescription* d)
{
	auto* c = dynamic_cast<CControl*> (view);
	if (!c)
		return;
	// An empty or unknown tag name (tag -1) leaves both listener and tag as they are. The listener
	// comes from the description's current controller, which during a build is the innermost
	// sub-controller.
	if (auto* tagName = a.getAttributeValue ("control-tag"); tagName && d && !tagName->empty ())
	{
		int32_t tag = d->getTagForName (tagName->c_str ());
		if (tag != -1)
		{
			c->setListener (d->getControlListener (tagName->c_str ()));
			c->setTag (tag);
		}
	}
	float f;
	if (floatAttr (a, "min-value", f))
		c->setMin (f);
	if (floatAttr (a, "max-value", f))
		c->setMax (f);
	if (floatAttr (a, "default-value", f))
		c->setDefaultValue (f);
	if (floatAttr (a, "wheel-inc-value", f))
		c->setWheelInc (f);
	CPoint p;
	if (a.getPointAttribute ("background-offset", p))
		c->setBackOffset (p);
}

void applyParamDisplay (CView* view, const UIAttributes& a, const IUIDescription* d)
{
	auto* c = dynamic_cast<CParamDisplay*> (view);
	if (!c)
		return;
	if (auto* font = a.getAttributeValue ("font"))
		if (auto f = fontByName (*font))
			c->setFont (f);
	CColor color;
	if (colorAttr (a, "font-color", d, color))
		c->setFontColor (color);
	if (colorAttr (a, "back-color", d, color))
		c->setBackColor (color);
	if (colorAttr (a, "frame-color", d, color))
		c->setFrameColor (color);
	double v;
	// A negative radius or frame width is ignored.
	if (a.getDoubleAttribute ("round-rect-radius", v) && v >= 0)
		c->setRoundRectRadius (v);
	if (a.getDoubleAttribute ("frame-width", v) && v >= 0)
		c->setFrameWidth (v);
	int32_t i;
	// Precision is limited to 0..20 before it is narrowed to uint8_t.
	if (a.getIntegerAttribute ("value-precision", i) && i >= 0 && i <= 20)
		c->setPrecision (static_cast<uint8_t> (i));
	CPoint p;
	if (a.getPointAttribute ("text-inset", p))
		c->setTextInset (p);
	// Alignment words other than these three are ignored.
	if (auto* align = a.getAttributeValue ("text-alignment"))
	{
		if (*align == "left")
			c->setHoriAlign (kLeftText);
		else if (*align == "right")
			c->setHoriAlign (kRightText);
		else if (*align == "center")
			c->setHoriAlign (kCenterText);
	}
	bool b;
	if (boolAttr (a, "antialias", b))
		c->setAntialias (b);
	// The style is read, changed only for the style attributes present, and written back once, so
	// bits the file does not mention keep their current state.
	int32_t style = c->getStyle ();
	static const std::pair<const char*, int32_t> styles[] = {{"style-no-frame", kNoFrame},
	                                                         {"style-round-rect", kRoundRectStyle},
	                                                         {"style-no-text", kNoTextStyle},
	                                                         {"style-no-draw", kNoDrawStyle},
	                                                         {"style-3D-in", k3DIn},
	                                                         {"style-3D-out", k3DOut},
	                                                         {"style-shadow-text", kShadowText}};
	for (auto& s : styles)
		if (boolAttr (a, s.first, b))
			setStyleBit (style, s.second, b);
	c->setStyle (style);
}

void applyTextLabel (CView* view, const UIAttributes& a, const IUIDescription*)
{
	auto* c = dynamic_cast<CTextLabel*> (view);
	if (!c)
		return;
	if (auto* title = a.getAttributeValue ("title"))
		c->setText (UTF8String (*title));
	if (auto* mode = a.getAttributeValue ("truncate-mode"))
	{
		if (*mode == "head")
			c->setTextTruncateMode (CTextLabel::kTruncateHead);
		else if (*mode == "tail")
			c->setTextTruncateMode (CTextLabel::kTruncateTail);
		else if (*mode == "none")
			c->setTextTruncateMode (CTextLabel::kTruncateNone);
	}
}

void applyOptionMenu (CView* view, const UIAttributes& a, const IUIDescription*)
{
	auto* c = dynamic_cast<COptionMenu*> (view);
	bool b;
	// Without the attribute, the menu's style is left untouched.
	if (!c || !boolAttr (a, "menu-check-style", b))
		return;
	int32_t style = c->getStyle ();
	setStyleBit (style, kCheckStyle, b);
	c->setStyle (style);
}

void applyKnob (CView* view, const UIAttributes& a, const IUIDescription* d)
{
	auto* c = dynamic_cast<CKnob*> (view);
	if (!c)
		return;
	// Angles in the file are in degrees; e.g. an angle-range of 270 becomes about 4.712 radians.
	const double toRadians = 3.14159265358979323846 / 180.;
	double v;
	if (a.getDoubleAttribute ("angle-start", v))
		c->setStartAngle (static_cast<float> (v * toRadians));
	if (a.getDoubleAttribute ("angle-range", v))
		c->setRangeAngle (static_cast<float> (v * toRadians));
	if (a.getDoubleAttribute ("value-inset", v))
		c->setInsetValue (v);
	float f;
	// A zoom factor must be positive to be taken.
	if (floatAttr (a, "zoom-factor", f) && f > 0)
		c->setZoomFactor (f);
	CColor color;
	if (colorAttr (a, "handle-color", d, color))
		c->setColorHandle (color);
	bool present;
	CBitmap* handle = bitmapAttr (a, "handle-bitmap", d, present);
	if (present)
		c->setHandleBitmap (handle);
}

// Film-strip metrics: an image height below one pixel or an image count below one is not
// taken (the strip then shows its first image).
void applyMultiBitmap (CView* view, const UIAttributes& a)
{
	auto* m = dynamic_cast<IMultiBitmapControl*> (view);
	if (!m)
		return;
	double h;
	// Without a valid height, a strip whose image height is still below one pixel gets the view's
	// height. The view has its size by now, because applyView runs earlier in the chain.
	if (a.getDoubleAttribute ("height-of-one-image", h) && h >= 1)
		m->setHeightOfOneImage (h);
	else if (m->getHeightOfOneImage () < 1 && view->getHeight () >= 1)
		m->setHeightOfOneImage (view->getHeight ());
	int32_t n;
	if (a.getIntegerAttribute ("sub-pixmaps", n) && n >= 1)
		m->setNumSubPixmaps (n);
	else
		m->autoComputeHeightOfOneImage ();
}

void applyAnimKnob (CView* view, const UIAttributes& a, const IUIDescription*)
{
	// A CAnimKnob gets its strip metrics here, after CKnob's attributes have been applied.
	applyMultiBitmap (view, a);
	bool b;
	if (auto* c = dynamic_cast<CAnimKnob*> (view); c && boolAttr (a, "inverse-bitmap", b))
		c->setInverseBitmap (b);
}

void applyVuMeter (CView* view, const UIAttributes& a, const IUIDescription* d)
{
	auto* c = dynamic_cast<CVuMeter*> (view);
	if (!c)
		return;
	int32_t n;
	if (a.getIntegerAttribute ("num-led", n))
		c->setNbLed (n);
	bool present;
	CBitmap* off = bitmapAttr (a, "off-bitmap", d, present);
	if (present)
		c->setOffBitmap (off);
	if (auto* o = a.getAttributeValue ("orientation"))
	{
		// The orientation sets one direction bit and clears the other; any other word is ignored.
		if (*o == "horizontal")
			c->setStyle ((c->getStyle () | kHorizontal) & ~kVertical);
		else if (*o == "vertical")
			c->setStyle ((c->getStyle () | kVertical) & ~kHorizontal);
	}
	float f;
	if (floatAttr (a, "decrease-step-value", f))
		c->setDecreaseStepValue (f);
	c->setViewSize (c->getViewSize (), false);
}

// The slider's rect, handle and travel are fixed at construction, so they are read here rather
// than in applySlider. A forced orientation (classes CVerticalSlider, CHorizontalSlider) wins over
// the "orientation" attribute. That attribute in turn wins over the shape, where a square or wider
// rect counts as horizontal.
CView* createSlider (const UIAttributes& a, const IUIDescription* d, int forcedOrientation)
{
	CRect r = rectFromAttributes (a);
	bool present;
	CBitmap* handle = bitmapAttr (a, "handle-bitmap", d, present);
	bool horizontal = r.getWidth () >= r.getHeight ();
	if (auto* o = a.getAttributeValue ("orientation"))
		horizontal = *o == "horizontal";
	if (forcedOrientation)
		horizontal = forcedOrientation == kHorizontal;
	CPoint handleOffset;
	a.getPointAttribute ("handle-offset", handleOffset);
	// Without a handle bitmap, the handle counts as 1 pixel. Horizontal example: left 10, right
	// 110, handle width 20 and handle-offset x 2 give minPos 12 and maxPos 88.
	CCoord hw = handle ? handle->getWidth () : 1;
	CCoord hh = handle ? handle->getHeight () : 1;
	// Positions are whole pixels; keep absurd sizes within what an int holds.
	auto pixel = [] (CCoord v) { return static_cast<int32_t> (std::min (std::max (v, -1e9), 1e9)); };
	int32_t minPos, maxPos;
	if (horizontal)
	{
		minPos = pixel (r.left + handleOffset.x);
		maxPos = pixel (r.right - hw - handleOffset.x);
	}
	else
	{
		minPos = pixel (r.top + handleOffset.y);
		maxPos = pixel (r.bottom - hh - handleOffset.y);
	}
	bool reverse = false;
	boolAttr (a, "reverse-orientation", reverse);
	// For a plain CSlider, reverse chooses the opposite start side: kRight instead of kLeft, or
	// kTop instead of kBottom.
	int32_t style = horizontal ? (kHorizontal | (reverse ? kRight : kLeft)) : (kVertical | (reverse ? kTop : kBottom));
	CSlider* s;
	if (forcedOrientation == kVertical)
		s = new CVerticalSlider (r, nullptr, -1, minPos, maxPos, handle, nullptr, CPoint (), reverse ? kTop : kBottom);
	else if (forcedOrientation == kHorizontal)
		s = new CHorizontalSlider (r, nullptr, -1, minPos, maxPos, handle, nullptr, CPoint (),
		                           reverse ? kLeft : kRight);
	else
		s = new CSlider (r, nullptr, -1, minPos, maxPos, handle, nullptr, CPoint (), style);
	s->setOffsetHandle (handleOffset);
	return s;
}

void applySlider (CView* view, const UIAttributes& a, const IUIDescription* d)
{
	auto* c = dynamic_cast<CSlider*> (view);
	if (!c)
		return;
	// Unknown mode words leave the mode unchanged.
	if (auto* m = a.getAttributeValue ("mode"))
	{
		if (*m == "touch")
			c->setMode (CSlider::kTouchMode);
		else if (*m == "relative touch")
			c->setMode (CSlider::kRelativeTouchMode);
		else if (*m == "free click")
			c->setMode (CSlider::kFreeClickMode);
	}
	CPoint p;
	if (a.getPointAttribute ("bitmap-offset", p))
		c->setOffset (p);
	float f;
	if (floatAttr (a, "zoom-factor", f) && f > 0)
		c->setZoomFactor (f);
	// Draw-style bits are read, changed only for attributes present, and written back, the same
	// way as the display style.
	int32_t ds = c->getDrawStyle ();
	static const std::pair<const char*, int32_t> styles[] = {{"draw-frame", CSlider::kDrawFrame},
	                                                         {"draw-back", CSlider::kDrawBack},
	                                                         {"draw-value", CSlider::kDrawValue},
	                                                         {"draw-value-from-center", CSlider::kDrawValueFromCenter},
	                                                         {"draw-value-inverted", CSlider::kDrawInverted}};
	bool b;
	for (auto& s : styles)
		if (boolAttr (a, s.first, b))
			setStyleBit (ds, s.second, b);
	c->setDrawStyle (ds);
	CColor color;
	if (colorAttr (a, "frame-color", d, color))
		c->setFrameColor (color);
	if (colorAttr (a, "back-color", d, color))
		c->setBackColor (color);
	if (colorAttr (a, "value-color", d, color))
		c->setValueColor (color);
}

void applyXYPad (CView* view, const UIAttributes& a, const IUIDescription*)
{
	bool b;
	if (auto* c = dynamic_cast<CXYPad*> (view); c && boolAttr (a, "stop-tracking-on-mouse-exit", b))
		c->setStopTrackingOnMouseExit (b);
}

// The creators are owned by the function-local vector and live for the whole program, so the raw
// pointers in the registry stay valid. Each stock view starts with an empty rect and gets its
// frame from applyView. Entries with a null apply function get only their bases' attributes:
// CTextEdit, COnOffButton and the two forced sliders.
void registerStockCreators (std::map<std::string, const IViewCreator*>& r)
{
	static std::vector<std::unique_ptr<Creator>> stock;
	auto add = [&r] (const char* name, const char* base, CreateFunc create, ApplyFunc apply) {
		stock.push_back (std::make_unique<Creator> (name, base, std::move (create), std::move (apply)));
		r[name] = stock.back ().get ();
	};
	const CRect zero;
	add (
	    "CView", nullptr, [=] (auto&, auto) { return new CView (zero); }, applyView);
	add (
	    "CViewContainer", "CView", [=] (auto&, auto) { return new CViewContainer (zero); }, applyContainer);
	add ("CControl", "CView", nullptr, applyControl);
	add (
	    "CParamDisplay", "CControl", [=] (auto&, auto) { return new CParamDisplay (zero); }, applyParamDisplay);
	add (
	    "CTextLabel", "CParamDisplay", [=] (auto&, auto) { return new CTextLabel (zero); }, applyTextLabel);
	add (
	    "CTextEdit", "CTextLabel", [=] (auto&, auto) { return new CTextEdit (zero, nullptr, -1); }, nullptr);
	add (
	    "COptionMenu", "CParamDisplay", [=] (auto&, auto) { return new COptionMenu (zero, nullptr, -1); },
	    applyOptionMenu);
	add (
	    "CXYPad", "CParamDisplay", [=] (auto&, auto) { return new CXYPad (zero); }, applyXYPad);
	add (
	    "CKnob", "CControl", [=] (auto&, auto) { return new CKnob (zero, nullptr, -1, nullptr, nullptr); }, applyKnob);
	add (
	    "CAnimKnob", "CKnob", [=] (auto&, auto) { return new CAnimKnob (zero, nullptr, -1, 0, 0, nullptr); },
	    applyAnimKnob);
	// applyMultiBitmap takes no description, so the lambda adapts it to ApplyFunc.
	add (
	    "CKickButton", "CControl", [=] (auto&, auto) { return new CKickButton (zero, nullptr, -1, 0, nullptr); },
	    [] (CView* v, const UIAttributes& a, const IUIDescription*) { applyMultiBitmap (v, a); });
	add (
	    "COnOffButton", "CControl", [=] (auto&, auto) { return new COnOffButton (zero); }, nullptr);
	add (
	    "CHorizontalSwitch", "CControl",
	    [=] (auto&, auto) { return new CHorizontalSwitch (zero, nullptr, -1, nullptr); },
	    [] (CView* v, const UIAttributes& a, const IUIDescription*) { applyMultiBitmap (v, a); });
	add (
	    "CVuMeter", "CControl", [=] (auto&, auto) { return new CVuMeter (zero, nullptr, nullptr, 100); }, applyVuMeter);
	add (
	    "CSlider", "CControl", [] (auto& a, auto d) { return createSlider (a, d, 0); }, applySlider);
	// Its base is CSlider, so applySlider still runs for it.
	add (
	    "CVerticalSlider", "CSlider", [] (auto& a, auto d) { return createSlider (a, d, kVertical); }, nullptr);
	add (
	    "CHorizontalSlider", "CSlider", [] (auto& a, auto d) { return createSlider (a, d, kHorizontal); }, nullptr);
}

std::map<std::string, const IViewCreator*>& registry ()
{
	// The creators live as long as the program.
	static std::map<std::string, const IViewCreator*> r = [] {
		std::map<std::string, const IViewCreator*> m;
		registerStockCreators (m);
		return m;
	}();
	return r;
}

} // namespace

const IViewCreator* UIViewFactory::getCreator (const std::string& className)
{
	auto& r = registry ();
	auto it = r.find (className);
	return it == r.end () ? nullptr : it->second;
}

// Replaces any creator of the same name, including a stock one. The registry keeps only a pointer,
// so the creator must outlive every lookup.
void UIViewFactory::registerViewCreator (const IViewCreator& creator)
{
	registry ()[creator.getViewName ()] = &creator;
}

// Example: a CAnimKnob view collects CAnimKnob, CKnob, CControl and CView, then applies them in
// reverse. CView's size and bitmap are therefore set before the film-strip metrics read the view's
// height. The 32-entry cap stops a base chain that loops.
bool UIViewFactory::applyAttributeValues (CView* view, const std::string& className, const UIAttributes& attributes,
                                          const IUIDescription* description)
{
	if (!view)
		return false;
	// Base classes first; an unknown class gets the attributes every view has.
	std::vector<const IViewCreator*> chain;
	for (auto* c = getCreator (className); c && chain.size () < 32;
	     c = c->getBaseViewName () ? getCreator (c->getBaseViewName ()) : nullptr)
		chain.push_back (c);
	if (chain.empty ())
		if (auto* c = getCreator ("CView"))
			chain.push_back (c);
	for (auto it = chain.rbegin (); it != chain.rend (); ++it)
		(*it)->apply (view, attributes, description);
	return true;
}

// Returns null when the node has no class, the class is unknown, or its creator cannot create
// (CControl). The creator also receives the attributes, which lets createSlider use them at
// construction.
CView* UIViewFactory::createView (const UIAttributes& attributes, const IUIDescription* description)
{
	auto* className = attributes.getAttributeValue ("class");
	if (!className)
		return nullptr;
	auto* creator = getCreator (*className);
	if (!creator)
		return nullptr;
	CView* view = creator->create (attributes, description);
	if (view)
		applyAttributeValues (view, *className, attributes, description);
	return view;
}

} // namespace VSTGUI
