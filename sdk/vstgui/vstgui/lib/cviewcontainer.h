#pragma once
#include "cview.h"
#include <vector>

namespace VSTGUI {

// A view holding child views, placed in its own coordinates (a child's origin is relative to
// the container's top-left corner). Children are held by reference.
class CViewContainer : public CView
{
public:
	explicit CViewContainer (const CRect& size);
	CViewContainer (const CViewContainer& v);
	~CViewContainer () noexcept override;

	virtual bool addView (CView* view);
	virtual bool addView (CView* view, const CRect& mouseableArea, bool mouseEnabled = true);
	virtual bool addView (CView* view, CView* before);
	virtual bool removeView (CView* view, bool withForget = true);
	virtual bool removeAll (bool withForget = true);
	virtual bool isChild (CView* view) const;
	virtual bool isChild (CView* view, bool deep) const;
	uint32_t getNbViews () const { return static_cast<uint32_t> (children.size ()); }
	CView* getView (uint32_t index) const { return index < children.size () ? children[index] : nullptr; }
	// The deepest visible view under a point in this container's own coordinates.
	virtual CView* getViewAt (const CPoint& where, bool deep = false) const;

	virtual void setBackgroundColor (const CColor& color);
	const CColor& getBackgroundColor () const { return backgroundColor; }
	void setBackgroundOffset (const CPoint& p) { backgroundOffset = p; }
	const CPoint& getBackgroundOffset () const { return backgroundOffset; }

	void draw (CDrawContext* context) override;
	void drawRect (CDrawContext* context, const CRect& updateRect) override;
	virtual void drawBackgroundRect (CDrawContext* context, const CRect& updateRect);
	void invalidRect (const CRect& rect) override;
	void setViewSize (const CRect& rect, bool invalid = true) override;

	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseCancel () override;
	bool onWheel (const CPoint& where, const float& distance, const CButtonState& buttons) override;
	bool hitTest (const CPoint& where, const CButtonState& buttons = CButtonState (-1)) override;

	bool attached (CView* parent) override;
	bool removed (CView* parent) override;
	CPoint& localToFrame (CPoint& point) const override;
	CPoint& frameToLocal (CPoint& point) const override;

	// The view that took the current mouse press (its moves and release go to it).
	CView* getMouseDownView () const { return mouseDownView; }

	CLASS_METHODS (CViewContainer, CView)

protected:
	void setMouseDownView (CView* view);

	std::vector<CView*> children;
	CView* mouseDownView {nullptr};
	CColor backgroundColor {kBlackCColor};
	CPoint backgroundOffset;
};

} // namespace VSTGUI
