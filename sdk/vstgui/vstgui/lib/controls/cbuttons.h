#pragma once
#include "ccontrol.h"

namespace VSTGUI {

// A momentary button: value max while held, min otherwise. The background holds two images
// of the view's height (released, pressed).
class CKickButton : public CControl, public IMultiBitmapControl
{
public:
	CKickButton (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
	             const CPoint& offset = CPoint (0, 0));
	CKickButton (const CRect& size, IControlListener* listener, int32_t tag, CCoord heightOfOneImage,
	             CBitmap* background, const CPoint& offset = CPoint (0, 0));
	CKickButton (const CKickButton& kickButton) = default;

	void draw (CDrawContext*) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseCancel () override;
	int32_t onKeyDown (VstKeyCode& keyCode) override;
	int32_t onKeyUp (VstKeyCode& keyCode) override;
	bool sizeToFit () override;

	CLASS_METHODS (CKickButton, CControl)

protected:
	CPoint offset;
	float fEntryState {0.f};
};

// A switch: each click toggles between min and max. The background holds two images of the
// view's height (off, on).
class COnOffButton : public CControl
{
public:
	enum Style
	{
		kPostListenerUpdate = 0,
		kPreListenerUpdate = 1
	};

	COnOffButton (const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
	              CBitmap* background = nullptr, int32_t style = kPreListenerUpdate);
	COnOffButton (const COnOffButton& onOffButton) = default;

	void draw (CDrawContext*) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	int32_t onKeyDown (VstKeyCode& keyCode) override;
	bool sizeToFit () override;

	int32_t getStyle () const { return style; }
	void setStyle (int32_t newStyle) { style = newStyle; }

	CLASS_METHODS (COnOffButton, CControl)

protected:
	void toggle ();
	int32_t style;
};

} // namespace VSTGUI
