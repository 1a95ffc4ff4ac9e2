#pragma once
#include "cparamdisplay.h"

namespace VSTGUI {

// A two-dimensional pad. Its one value packs x and y (each 0..1): x to 0.001 in the value's
// first three decimals, y to 0.001 in the four after them.
class CXYPad : public CParamDisplay
{
public:
	explicit CXYPad (const CRect& size = CRect (0, 0, 0, 0));
	CXYPad (const CXYPad&) = default;

	void setStopTrackingOnMouseExit (bool state) { stopTrackingOnMouseExit = state; }
	bool getStopTrackingOnMouseExit () const { return stopTrackingOnMouseExit; }

	// The range stays 0..2 (the packed values never exceed it).
	void setMin (float) override {}
	void setMax (float) override {}

	void draw (CDrawContext* context) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	bool onWheel (const CPoint& where, const float& distance, const CButtonState& buttons) override;

	static float calculateValue (float x, float y);
	static void calculateXY (float value, float& x, float& y);
	static void boundValues (float& x, float& y);

	CLASS_METHODS (CXYPad, CParamDisplay)

protected:
	CPoint mouseChangeStartPoint;
	CPoint lastMouseChangePoint;
	bool stopTrackingOnMouseExit {false};
};

} // namespace VSTGUI
