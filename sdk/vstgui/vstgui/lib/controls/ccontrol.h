#pragma once
#include "../cview.h"
#include "icontrollistener.h"
#include <vector>

namespace VSTGUI {

// Styles shared by the controls.
enum CViewStyle
{
	kHorizontal = 1 << 0,
	kVertical = 1 << 1,
	kShadowText = 1 << 2,
	kLeft = 1 << 3,
	kRight = 1 << 4,
	kTop = 1 << 5,
	kBottom = 1 << 6,
	k3DIn = 1 << 7,
	k3DOut = 1 << 8,
	kPopupStyle = 1 << 9,
	kCheckStyle = 1 << 10,
	kNoTextStyle = 1 << 11,
	kNoDrawStyle = 1 << 12,
	kDoubleClickStyle = 1 << 13,
	kNoFrame = 1 << 14,
	kRoundRectStyle = 1 << 15
};

// A view with a value: value, min, max, default, the old value (last drawn), a tag and a
// listener that hears of changes and edit gestures.
class CControl : public CView
{
public:
	CControl (const CRect& size, IControlListener* listener = nullptr, int32_t tag = 0, CBitmap* background = nullptr);
	CControl (const CControl& c);
	~CControl () noexcept override;

	virtual void setValue (float val);
	virtual float getValue () const { return value; }
	virtual void setValueNormalized (float val);
	virtual float getValueNormalized () const;
	virtual void setMin (float val) { vmin = val; }
	virtual float getMin () const { return vmin; }
	virtual void setMax (float val) { vmax = val; }
	virtual float getMax () const { return vmax; }
	float getRange () const { return getMax () - getMin (); }
	virtual void setOldValue (float val) { oldValue = val; }
	virtual float getOldValue () const { return oldValue; }
	virtual void setDefaultValue (float val) { defaultValue = val; }
	virtual float getDefaultValue () const { return defaultValue; }
	virtual void bounceValue ();
	virtual bool checkDefaultValue (CButtonState button);
	virtual void setWheelInc (float val) { wheelInc = val; }
	virtual float getWheelInc () const { return wheelInc; }

	virtual void setTag (int32_t val);
	virtual int32_t getTag () const { return tag; }

	virtual void beginEdit ();
	virtual void endEdit ();
	bool isEditing () const { return editing > 0; }

	virtual IControlListener* getListener () const { return listener; }
	virtual void setListener (IControlListener* l) { listener = l; }
	void registerControlListener (IControlListener* l);
	void unregisterControlListener (IControlListener* l);

	// Tells the listener, then every registered sub-listener, that the value changed.
	virtual void valueChanged ();

	bool isDirty () const override;
	void setDirty (bool val = true) override;

	void setBackOffset (const CPoint& offset) { backOffset = offset; }
	const CPoint& getBackOffset () const { return backOffset; }

	static int32_t kZoomModifier;
	static int32_t kDefaultValueModifier;

protected:
	// What knobs and sliders do alike with the wheel and the arrow keys: the value moves by the
	// wheel increment per step (a tenth of it, fine), and a change reaches the listener as one
	// edit. The key step answers 1 (handled), or -1 for a key other than an arrow.
	bool wheelStep (float distance, bool fine);
	int32_t arrowKeyStep (const VstKeyCode& keyCode);

	IControlListener* listener;
	std::vector<IControlListener*> subListeners;
	int32_t tag;
	float oldValue {1.f};
	float defaultValue {0.5f};
	float value {0.f};
	float vmin {0.f};
	float vmax {1.f};
	float wheelInc {0.1f};
	int32_t editing {0};
	CPoint backOffset;
};

// A control whose background is a strip of images, one per state.
class IMultiBitmapControl
{
public:
	virtual ~IMultiBitmapControl () = default;
	virtual void setHeightOfOneImage (const CCoord& height) { heightOfOneImage = height; }
	virtual CCoord getHeightOfOneImage () const { return heightOfOneImage; }
	virtual void setNumSubPixmaps (int32_t numSubPixmaps) { subPixmaps = numSubPixmaps; }
	virtual int32_t getNumSubPixmaps () const { return subPixmaps; }
	// Derives the image count from the background's height.
	virtual void autoComputeHeightOfOneImage () {}

protected:
	CCoord heightOfOneImage {0};
	int32_t subPixmaps {0};
};

} // namespace VSTGUI
