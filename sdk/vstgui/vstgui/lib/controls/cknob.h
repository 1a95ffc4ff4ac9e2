#pragma once
#include "ccontrol.h"

namespace VSTGUI {

// A rotary knob: dragged linearly or circularly (the frame's knob mode; Alt swaps them),
// fine-tuned with kZoomModifier, reset with kDefaultValueModifier.
class CKnob : public CControl
{
public:
	CKnob (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background, CBitmap* handle,
	       const CPoint& offset = CPoint (0, 0));
	CKnob (const CKnob& knob);
	~CKnob () noexcept override;

	void draw (CDrawContext* pContext) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseCancel () override;
	bool onWheel (const CPoint& where, const float& distance, const CButtonState& buttons) override;
	int32_t onKeyDown (VstKeyCode& keyCode) override;

	virtual void setStartAngle (float val) { startAngle = val; }
	float getStartAngle () const { return startAngle; }
	virtual void setRangeAngle (float val) { rangeAngle = val; }
	float getRangeAngle () const { return rangeAngle; }
	// The value (min..max) for a point relative to the view's top-left corner: its angle
	// around the centre; beyond the ends of the range, max or min.
	virtual float valueFromPoint (CPoint& point) const;
	virtual void valueToPoint (CPoint& point) const;
	virtual void setInsetValue (CCoord val) { inset = val; }
	CCoord getInsetValue () const { return inset; }
	virtual void setZoomFactor (float val) { zoomFactor = val; }
	float getZoomFactor () const { return zoomFactor; }
	virtual void setHandleBitmap (CBitmap* bitmap);
	CBitmap* getHandleBitmap () const { return pHandle; }
	virtual void setColorHandle (CColor color) { colorHandle = color; }
	CColor getColorHandle () const { return colorHandle; }

	CLASS_METHODS (CKnob, CControl)

protected:
	CPoint offset;
	CBitmap* pHandle {nullptr};
	CColor colorHandle {kWhiteCColor};
	float startAngle;
	float rangeAngle;
	float zoomFactor {1.5f};
	CCoord inset;

	// Drag state.
	CPoint firstPoint;
	CPoint lastPoint;
	float startValue {0.f};
	float entryValue {0.f};
	float range {0.f};
	float coef {0.f};
	CButtonState oldButton;
	bool modeLinear {false};
};

// A knob drawn as one image of a vertical film strip, chosen by the value.
class CAnimKnob : public CKnob, public IMultiBitmapControl
{
public:
	CAnimKnob (const CRect& size, IControlListener* listener, int32_t tag, int32_t subPixmaps, CCoord heightOfOneImage,
	           CBitmap* background, const CPoint& offset = CPoint (0, 0));
	CAnimKnob (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
	           const CPoint& offset = CPoint (0, 0));
	CAnimKnob (const CAnimKnob& knob) = default;

	void draw (CDrawContext* pContext) override;
	void setInverseBitmap (bool val) { bInverseBitmap = val; }
	bool getInverseBitmap () const { return bInverseBitmap; }
	void setHeightOfOneImage (const CCoord& height) override;
	void autoComputeHeightOfOneImage () override;

	CLASS_METHODS (CAnimKnob, CKnob)

protected:
	bool bInverseBitmap {false};
};

} // namespace VSTGUI
