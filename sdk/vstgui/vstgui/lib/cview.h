/*
 * Declares the base view: a rectangle in its parent's coordinates that draws itself, takes mouse,
 * wheel and key events, and sits under a parent view and a frame. The inline members only store
 * and return state: the size, a separate mouseable area, enabled and disabled backgrounds, alpha,
 * transparency, visibility, the wish for focus and an attached controller. Drawing, invalidation,
 * event handling, coordinate conversion and attachment are virtual, for subclasses to override.
 */
#pragma once
#include "vstguifwd.h"
#include "cbuttonstate.h"
#include "ccolor.h"
#include "crect.h"
#include "cstring.h"
#include "vstkeycode.h"

namespace VSTGUI {

class CView : public CBaseObject
{
public:
	explicit CView (const CRect& size);
	CView (const CView& v);
	~CView () noexcept override;

	// Drawing. Coordinates are those of the parent container (getViewSize).
	virtual void draw (CDrawContext* context);
	virtual void drawRect (CDrawContext* context, const CRect& updateRect);
	// Compares the update area with size, so the caller must give it in the parent's coordinates,
	// the same as size.
	virtual bool checkUpdate (const CRect& updateRect) const { return updateRect.rectOverlap (size); }
	virtual void setDirty (bool val = true) { dirty = val; }
	virtual bool isDirty () const { return dirty; }
	// Marks the view clean and asks for the whole view to be redrawn.
	virtual void invalid ()
	{
		// Goes through the virtual setDirty, so a subclass that overrides it sees false here
		// before the redraw request.
		setDirty (false);
		invalidRect (size);
	}
	virtual void invalidRect (const CRect& rect);

	// Mouse, keys and wheel. Points are in the parent's coordinates.
	virtual CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseCancel ();
	virtual CMouseEventResult onMouseEntered (CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseExited (CPoint& where, const CButtonState& buttons);
	virtual bool onWheel (const CPoint& where, const float& distance, const CButtonState& buttons);
	virtual int32_t onKeyDown (VstKeyCode& keyCode);
	virtual int32_t onKeyUp (VstKeyCode& keyCode);
	virtual bool hitTest (const CPoint& where, const CButtonState& buttons = CButtonState (-1));

	virtual void setMouseEnabled (bool bEnable = true) { mouseEnabled = bEnable; }
	virtual bool getMouseEnabled () const { return mouseEnabled; }
	virtual void setMouseableArea (const CRect& rect) { mouseableArea = rect; }
	// Copies into the caller's rect and returns that same reference, so the call can be used
	// inline; the overload below returns the field itself without a copy.
	virtual CRect& getMouseableArea (CRect& rect) const
	{
		rect = mouseableArea;
		return rect;
	}
	const CRect& getMouseableArea () const { return mouseableArea; }

	// Size and place.
	const CRect& getViewSize () const { return size; }
	CRect& getViewSize (CRect& rect) const
	{
		rect = size;
		return rect;
	}
	virtual void setViewSize (const CRect& rect, bool invalid = true);
	virtual bool sizeToFit () { return false; }
	CCoord getWidth () const { return size.getWidth (); }
	CCoord getHeight () const { return size.getHeight (); }
	// Converts a point in this view's parent coordinates to frame coordinates and back.
	virtual CPoint& localToFrame (CPoint& point) const;
	virtual CPoint& frameToLocal (CPoint& point) const;

	// Tree.
	virtual bool attached (CView* parent);
	virtual bool removed (CView* parent);
	bool isAttached () const { return isViewAttached; }
	CView* getParentView () const { return parentView; }
	CFrame* getFrame () const { return parentFrame; }
	virtual VSTGUIEditorInterface* getEditor () const;

	// Look.
	virtual void setBackground (CBitmap* background);
	CBitmap* getBackground () const { return pBackground; }
	virtual void setDisabledBackground (CBitmap* background);
	CBitmap* getDisabledBackground () const { return pDisabledBackground; }
	CBitmap* getDrawBackground () const
	{
		// The disabled image is used only when the mouse is disabled and one was set; with
		// mouseEnabled false and no disabled image, the normal background is drawn.
		return (!mouseEnabled && pDisabledBackground) ? pDisabledBackground : pBackground;
	}
	virtual void setTransparency (bool val) { transparencyEnabled = val; }
	bool getTransparency () const { return transparencyEnabled; }
	// Stored as given, with no clamping; the field starts at 1.
	virtual void setAlphaValue (float alpha) { alphaValue = alpha; }
	float getAlphaValue () const { return alphaValue; }
	virtual void setVisible (bool state);
	bool isVisible () const { return visible; }
	void setWantsFocus (bool state) { wantsFocus = state; }
	bool getWantsFocus () const { return wantsFocus; }
	virtual void takeFocus () {}
	virtual void looseFocus () {}

	// A controller attached to this view (a UI description's sub-controller); it is released
	// with the view.
	void setAttachedController (IController* controller);
	IController* getAttachedController () const { return attachedController; }

	// Uses CView's copy constructor, so a subclass that does not override this gets a plain CView
	// with only the base fields.
	virtual CView* newCopy () const { return new CView (*this); }

protected:
	// The view's rectangle in the parent's coordinates; width, height, checkUpdate and invalid all
	// read it.
	CRect size;
	// Kept apart from size: the inline setters never copy one into the other.
	CRect mouseableArea;
	CFrame* parentFrame {nullptr};
	CView* parentView {nullptr};
	CBitmap* pBackground {nullptr};
	CBitmap* pDisabledBackground {nullptr};
	IController* attachedController {nullptr};
	float alphaValue {1.f};
	bool dirty {false};
	bool mouseEnabled {true};
	bool transparencyEnabled {false};
	bool wantsFocus {false};
	bool visible {true};
	bool isViewAttached {false};
};

} // namespace VSTGUI
