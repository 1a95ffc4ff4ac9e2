/*
 * Declares the slider: a handle bitmap moved along one axis over an optional background. Modes set
 * how a press grips the handle, and draw-style bits add a frame, a back fill and a value bar in
 * colours. The geometry fields derive from each other and are recomputed by the constructor,
 * setHandle, setOffsetHandle and setViewSize. The drag fields matter only between a press and its
 * release or cancel.
 */
#pragma once
#include "ccontrol.h"

namespace VSTGUI {

// A slider: a handle bitmap moved along a slot of rangeHandle pixels, over a background, with
// optional frame, back and value drawing in colours.
class CSlider : public CControl
{
public:
	enum Mode
	{
		// A press must hit the handle, which then moves with the pointer's movement.
		kTouchMode = 0,
		// A press anywhere drags the handle by the pointer's movement; the default-value reset
		// works only on the handle.
		kRelativeTouchMode = 1,
		// The handle's centre jumps to the pointer.
		kFreeClickMode = 2
	};
	enum DrawStyle
	{
		kDrawFrame = 1 << 0,
		kDrawBack = 1 << 1,
		kDrawValue = 1 << 2,
		// Draws the value bar from the middle of the slot instead of from one end.
		kDrawValueFromCenter = 1 << 3,
		kDrawInverted = 1 << 4
	};

	CSlider (const CRect& size, IControlListener* listener, int32_t tag, int32_t iMinPos, int32_t iMaxPos,
	         CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint (0, 0),
	         const int32_t style = kLeft | kHorizontal);
	CSlider (const CSlider& slider);
	~CSlider () noexcept override;

	void draw (CDrawContext*) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseCancel () override;
	bool onWheel (const CPoint& where, const float& distance, const CButtonState& buttons) override;
	int32_t onKeyDown (VstKeyCode& keyCode) override;
	void setViewSize (const CRect& rect, bool invalid = true) override;
	bool sizeToFit () override;

	virtual void setOffsetHandle (const CPoint& val);
	CPoint getOffsetHandle () const { return offsetHandle; }
	virtual void setOffset (const CPoint& val) { offset = val; }
	CPoint getOffset () const { return offset; }
	virtual void setMode (int32_t newMode) { mode = newMode; }
	int32_t getMode () const { return mode; }
	// The orientation-dependent limits are recomputed only by setOffsetHandle.
	virtual void setStyle (int32_t newStyle) { style = newStyle; }
	int32_t getStyle () const { return style; }
	virtual void setHandle (CBitmap* pHandle);
	CBitmap* getHandle () const { return pHandle; }
	virtual void setZoomFactor (float val) { zoomFactor = val; }
	float getZoomFactor () const { return zoomFactor; }
	virtual void setDrawStyle (int32_t style) { drawStyle = style; }
	int32_t getDrawStyle () const { return drawStyle; }
	virtual void setFrameColor (CColor color) { frameColor = color; }
	CColor getFrameColor () const { return frameColor; }
	virtual void setBackColor (CColor color) { backColor = color; }
	CColor getBackColor () const { return backColor; }
	virtual void setValueColor (CColor color) { valueColor = color; }
	CColor getValueColor () const { return valueColor; }

	CLASS_METHODS (CSlider, CControl)

protected:
	// The offset between the pointer and the handle position along the slot (outside
	// free-click mode, also the handle's rectangle); in free-click mode the handle's centre.
	CCoord calculateDelta (const CPoint& where, CRect* handleRect = nullptr) const;

	// Source offset into the background bitmap.
	CPoint offset;
	// Origin of the handle inside the view; the handle travels from here.
	CPoint offsetHandle;
	CBitmap* pHandle {nullptr};
	int32_t style;
	int32_t mode {kFreeClickMode};
	CCoord widthOfSlider {1};
	CCoord heightOfSlider {1};
	CCoord rangeHandle {0};
	// Clamp limits, in view coordinates, for the drawn handle, derived from minPos, offsetHandle,
	// rangeHandle and the handle size.
	CCoord minTmp {0};
	CCoord maxTmp {0};
	CCoord minPos {0};
	CCoord widthControl {0};
	CCoord heightControl {0};
	// Divisor for movement while the zoom modifier is held.
	float zoomFactor {10.f};
	int32_t drawStyle {0};
	CColor frameColor {kGreyCColor};
	CColor backColor {kBlackCColor};
	CColor valueColor {kWhiteCColor};

	// Drag state.
	CCoord delta {0};
	// Normalized centre of zoomed movement; a press sets it to min − 1 to mark it unset.
	float oldVal {0.f};
	float startVal {0.f};
	// Button state at the press or at the last change while zoomed; zero after release.
	CButtonState oldButton;
	CPoint mouseStartPoint;
};

class CVerticalSlider : public CSlider
{
public:
	CVerticalSlider (const CRect& size, IControlListener* listener, int32_t tag, int32_t iMinPos, int32_t iMaxPos,
	                 CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint (0, 0),
	                 const int32_t style = kBottom);
	CVerticalSlider (const CVerticalSlider&) = default;
	CLASS_METHODS (CVerticalSlider, CSlider)
};

class CHorizontalSlider : public CSlider
{
public:
	CHorizontalSlider (const CRect& size, IControlListener* listener, int32_t tag, int32_t iMinPos, int32_t iMaxPos,
	                   CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint (0, 0),
	                   const int32_t style = kRight);
	CHorizontalSlider (const CHorizontalSlider&) = default;
	CLASS_METHODS (CHorizontalSlider, CSlider)
};

} // namespace VSTGUI
