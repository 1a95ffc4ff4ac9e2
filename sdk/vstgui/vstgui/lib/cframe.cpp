/*
 * The root view opens an X11 child window or runs offscreen. It routes mouse, wheel and key events
 * into the view tree, and gathers invalid areas into one dirty rectangle that drawDirty paints in
 * one pass. A press starts tracking when some view takes it, and tracking decides where moves and
 * the release go. The focused view is remembered while focused and forgotten when it loses focus
 * or leaves the tree.
 */
#include "cframe.h"
#include "cdrawcontext.h"
#include "platform/iplatformframe.h"

namespace VSTGUI {

CFrame::CFrame (const CRect& size, VSTGUIEditorInterface* editor)
: CViewContainer (size)
, editor (editor)
{
	// The frame is its own parent frame and counts as attached from construction.
	parentFrame = this;
	isViewAttached = true;
	backgroundColor = kBlackCColor;
}

CFrame::~CFrame () noexcept
{
	removeAll ();
	platformFrame.reset ();
	isViewAttached = false;
	parentFrame = nullptr;
}

bool CFrame::open (void* parent, const PlatformType& type, IPlatformFrameConfig* config)
{
	if (opened)
		return false;
	// An explicit X11 type, or the default type with a parent window, makes a platform window;
	// anything else runs offscreen. Opening twice answers false.
	if (type == kX11EmbedWindowID || (type == kDefaultNative && parent))
	{
		auto* x11 = dynamic_cast<X11FrameConfig*> (config);
		platformFrame.reset (createX11Frame (this, reinterpret_cast<unsigned long> (parent), x11));
		if (!platformFrame)
			return false;
		platformType = kX11EmbedWindowID;
	}
	else
		platformType = kOffscreen;
	opened = true;
	invalid ();
	return true;
}

void CFrame::close ()
{
	if (tracking)
		onMouseCancel ();
	// Tracking and focus are dropped before the views are removed, so no removed view keeps the
	// press or the focus.
	setFocusView (nullptr);
	removeAll ();
	platformFrame.reset ();
	opened = false;
	dirtyRegion = CRect ();
	forget ();
}

void CFrame::idle ()
{
	if (platformFrame)
		platformFrame->idle ();
}

bool CFrame::setSize (CCoord width, CCoord height)
{
	if (width == getWidth () && height == getHeight ())
		return true;
	// A reentrant call, such as one from beforeSizeChange, answers false. An unchanged size
	// answers true without asking the editor.
	if (inSetSize)
		return false;
	CRect newSize (size);
	newSize.setWidth (width);
	newSize.setHeight (height);
	inSetSize = true;
	bool allowed = !editor || editor->beforeSizeChange (newSize, size);
	if (allowed)
	{
		CViewContainer::setViewSize (newSize, false);
		if (platformFrame)
			platformFrame->setSize (newSize);
		invalid ();
	}
	inSetSize = false;
	return allowed;
}

bool CFrame::setPosition (CCoord x, CCoord y)
{
	CRect r (size);
	r.moveTo (x, y);
	size = r;
	mouseableArea = r;
	return true;
}

int32_t CFrame::getKnobMode () const
{
	int32_t mode = editor ? editor->getKnobMode () : -1;
	// No editor, or an editor answering -1, gives circular mode.
	return mode == -1 ? kCircularMode : mode;
}

void CFrame::beginEdit (int32_t index)
{
	if (editor)
		editor->beginEdit (index);
}

void CFrame::endEdit (int32_t index)
{
	if (editor)
		editor->endEdit (index);
}

CMouseEventResult CFrame::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	mouseLocation = where;
	mouseButtons = buttons;
	if (tracking)
		onMouseCancel (); // a second press while one is in progress ends the first
	// A press outside the focused view takes the focus away (a text field commits).
	if (focusView)
	{
		CPoint p (where);
		focusView->frameToLocal (p);
		if (!focusView->getViewSize ().pointInside (p))
			setFocusView (nullptr);
	}
	CPoint p (where);
	auto result = CViewContainer::onMouseDown (p, buttons);
	// Tracking starts only if some view took the press.
	tracking = getMouseDownView () != nullptr;
	return result;
}

CMouseEventResult CFrame::onMouseUp (CPoint& where, const CButtonState& buttons)
{
	mouseLocation = where;
	// After a release only the modifiers stay in the held buttons.
	mouseButtons = CButtonState (buttons.getModifierState ());
	if (!tracking)
		return kMouseEventNotHandled;
	tracking = false;
	// The release goes down the chain of views that took the press.
	CPoint p (where);
	return CViewContainer::onMouseUp (p, buttons);
}

CMouseEventResult CFrame::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	mouseLocation = where;
	mouseButtons = buttons;
	CPoint p (where);
	if (tracking && !getMouseDownView ())
		tracking = false; // the view that took the press has gone
	else if (tracking)
	{
		auto result = CViewContainer::onMouseMoved (p, buttons);
		if (!getMouseDownView () || result == kMouseMoveEventHandledButDontNeedMoreEvents)
			tracking = false;
		return result;
	}
	// Moves without a press only go to views while no button is held.
	if (buttons.getButtonState () != 0)
		return kMouseEventNotHandled;
	return CViewContainer::onMouseMoved (p, buttons);
}

CMouseEventResult CFrame::onMouseCancel ()
{
	tracking = false;
	return CViewContainer::onMouseCancel ();
}

bool CFrame::onWheel (const CPoint& where, const float& distance, const CButtonState& buttons)
{
	mouseLocation = where;
	return CViewContainer::onWheel (where, distance, buttons);
}

int32_t CFrame::onKeyDown (VstKeyCode& keyCode)
{
	if (focusView)
	{
		// The reference keeps the view alive if handling the key moves focus away and forgets it.
		// -1 means there is no focused view.
		SharedPointer<CView> view (focusView);
		return view->onKeyDown (keyCode);
	}
	return -1;
}

int32_t CFrame::onKeyUp (VstKeyCode& keyCode)
{
	if (focusView)
	{
		SharedPointer<CView> view (focusView);
		return view->onKeyUp (keyCode);
	}
	return -1;
}

bool CFrame::getCurrentMouseLocation (CPoint& where) const
{
	if (platformFrame && platformFrame->getCurrentMousePosition (where))
		return true;
	where = mouseLocation;
	return true;
}

CButtonState CFrame::getCurrentMouseButtons () const { return mouseButtons; }

void CFrame::setFocusView (CView* view)
{
	if (view == focusView)
		return;
	CView* old = focusView;
	focusView = view;
	// The new view is remembered before the old one loses focus. takeFocus runs only if looseFocus
	// did not move the focus elsewhere.
	if (view)
		view->remember ();
	if (old)
	{
		old->looseFocus ();
		old->forget ();
	}
	if (view && focusView == view)
		view->takeFocus ();
}

void CFrame::onViewRemoved (CView* view)
{
	if (view == focusView)
	{
		focusView = nullptr;
		view->looseFocus ();
		view->forget ();
	}
}

void CFrame::invalidRect (const CRect& rect)
{
	CRect r (rect);
	// Clipped to the frame's 0-based area. The dirty region is one rectangle covering every
	// invalid area, so (10,10,20,20) plus (50,50,60,60) becomes (10,10,60,60).
	r.bound (CRect (0, 0, getWidth (), getHeight ()));
	if (r.isEmpty ())
		return;
	dirtyRegion.unite (r);
	if (platformFrame)
		platformFrame->invalidRect (r);
}

CRect CFrame::drawDirty (CDrawContext* context)
{
	CRect region = dirtyRegion;
	// Cleared before drawing, so areas invalidated while drawing are kept for the next paint.
	dirtyRegion = CRect ();
	if (!region.isEmpty ())
		drawRect (context, region);
	return region;
}

void CFrame::drawRect (CDrawContext* context, const CRect& updateRect)
{
	// The frame's own coordinates start at 0, 0 whatever its position in the window.
	CRect saved = size;
	size.moveTo (0, 0);
	CViewContainer::drawRect (context, updateRect);
	size = saved;
}

} // namespace VSTGUI
