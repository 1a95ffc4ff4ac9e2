#pragma once
#include "ccontrol.h"

namespace VSTGUI {

// A switch of side-by-side positions, one per image of its background (the images are stacked,
// each heightOfOneImage high; image k shows position k selected). A click selects the position
// under the mouse and dragging across moves the selection; a click on the selected position
// changes nothing and starts no edit. The value runs from min (first position) to max (last).
class CHorizontalSwitch : public CControl, public IMultiBitmapControl
{
public:
	CHorizontalSwitch (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
	                   const CPoint& offset = CPoint (0, 0));
	CHorizontalSwitch (const CHorizontalSwitch& other) = default;

	void draw (CDrawContext* pContext) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseCancel () override;
	// The number of positions from the background's height.
	void autoComputeHeightOfOneImage () override;

	// The number of positions (at least 2) and the one the value selects.
	int32_t getNumPositions () const { return subPixmaps > 1 ? subPixmaps : 2; }
	int32_t getPosition () const;

	CLASS_METHODS (CHorizontalSwitch, CControl)

protected:
	int32_t positionAt (const CPoint& where) const;
	// Moves the selection; the first change of a press begins the edit.
	void select (int32_t position);

	CPoint offset;
};

} // namespace VSTGUI
