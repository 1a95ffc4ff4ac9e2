/*
 * Implements resource path lookup, the stock fonts, and the base view and container classes. A
 * view keeps a rectangle in its parent's coordinates, a mouseable area, reference-counted
 * background bitmaps and an attachment state that attached and removed toggle. A container owns an
 * ordered child list and draws it in list order, so later children paint over earlier ones; each
 * child gets its own clip, offset and alpha. Mouse events go to the last child first. The child
 * that takes a press is held in mouseDownView, and later moves, the release or a cancel go to it.
 * Invalidation climbs through the parents and is translated into each parent's coordinates.
 */
#include "cview.h"
#include "cbitmap.h"
#include "cdrawcontext.h"
#include "cframe.h"
#include "../uidescription/icontroller.h"
#include <algorithm>

namespace VSTGUI {

//------------------------------------------------------------------------
// Resource folder
//------------------------------------------------------------------------
namespace {
// A function-local static is built on first use, whatever order statics in other translation units
// start in.
std::string& resourceFolder ()
{
	static std::string folder;
	return folder;
}
} // namespace

// A null folder clears the setting. After that, resolveResourcePath returns relative names
// unchanged.
void setResourceFolder (UTF8StringPtr folder) { resourceFolder () = folder ? folder : ""; }

void setResourceFolderFromBundle (UTF8StringPtr bundlePath)
{
	std::string p = bundlePath ? bundlePath : "";
	// Strips trailing slashes, so "/a/b.vst3//" gives "/a/b.vst3/Contents/Resources".
	while (p.size () > 1 && p.back () == '/')
		p.pop_back ();
	// An empty or null bundle path clears the folder instead of producing a bare
	// "/Contents/Resources".
	resourceFolder () = p.empty () ? p : p + "/Contents/Resources";
}

const std::string& getResourceFolder () { return resourceFolder (); }

std::string resolveResourcePath (const CResourceDescription& desc)
{
	std::string name;
	// A string description with a null name, or one of unknown type, leaves the name empty, and
	// the result is an empty path.
	if (desc.type == CResourceDescription::kStringType && desc.u.name)
		name = desc.u.name;
	else if (desc.type == CResourceDescription::kIntegerType)
		name = std::to_string (desc.u.id) + ".png";
	if (name.empty ())
		return name;
	// Absolute names, and any name when no folder is set, pass through unchanged. Otherwise
	// "knob.png" with folder "/r" gives "/r/knob.png".
	if (name.front () == '/' || resourceFolder ().empty ())
		return name;
	return resourceFolder () + "/" + name;
}

//------------------------------------------------------------------------
// Stock fonts
//------------------------------------------------------------------------
namespace {
// In static storage, so that a plug-in module that is unloaded leaves none of them behind.
// Each keeps the reference it starts with: no forget ever deletes one.
CFontDesc stockFonts[] = {CFontDesc ("sans-serif", 12), CFontDesc ("sans-serif", 18), CFontDesc ("sans-serif", 14),
                          CFontDesc ("sans-serif", 12), CFontDesc ("sans-serif", 11), CFontDesc ("sans-serif", 10),
                          CFontDesc ("sans-serif", 9),  CFontDesc ("symbol", 12)};
} // namespace
// The constants point into the array by index, so they must follow its order. Indices 0 and 3 have
// the same font and size but are distinct objects.
const CFontRef kSystemFont = &stockFonts[0];
const CFontRef kNormalFontVeryBig = &stockFonts[1];
const CFontRef kNormalFontBig = &stockFonts[2];
const CFontRef kNormalFont = &stockFonts[3];
const CFontRef kNormalFontSmall = &stockFonts[4];
const CFontRef kNormalFontSmaller = &stockFonts[5];
const CFontRef kNormalFontVerySmall = &stockFonts[6];
const CFontRef kSymbolFont = &stockFonts[7];

//------------------------------------------------------------------------
// CView
//------------------------------------------------------------------------
CView::CView (const CRect& size)
: size (size)
, mouseableArea (size)
{}

// Copies the geometry and flags. The parent, the attachment state and the attached controller are
// not copied.
CView::CView (const CView& v)
: CBaseObject (v)
, size (v.size)
, mouseableArea (v.mouseableArea)
, alphaValue (v.alphaValue)
, mouseEnabled (v.mouseEnabled)
, transparencyEnabled (v.transparencyEnabled)
, wantsFocus (v.wantsFocus)
, visible (v.visible)
{
	// The setters take a reference on each bitmap, so each view's destructor releases only the
	// reference it holds itself.
	setBackground (v.pBackground);
	setDisabledBackground (v.pDisabledBackground);
}

// Releases the bitmap references the setters took, then gives up the controller through
// setAttachedController.
CView::~CView () noexcept
{
	if (pBackground)
		pBackground->forget ();
	if (pDisabledBackground)
		pDisabledBackground->forget ();
	setAttachedController (nullptr);
}

// The view owns its controller. The old one is released with forget if it is reference counted and
// deleted otherwise. Passing the current controller again returns early so it is not released.
void CView::setAttachedController (IController* controller)
{
	if (controller == attachedController)
		return;
	IController* old = attachedController;
	attachedController = controller;
	if (old)
	{
		if (auto* ref = dynamic_cast<IReference*> (old))
			ref->forget ();
		else
			delete old;
	}
}

// Draws the background bitmap, if any, into the view's rectangle, then clears the dirty flag.
void CView::draw (CDrawContext* context)
{
	if (auto* bitmap = getDrawBackground ())
		bitmap->draw (context, size);
	setDirty (false);
}

// Ignores the update rect: a plain view always redraws in full.
void CView::drawRect (CDrawContext* context, const CRect& /*updateRect*/) { draw (context); }

// Before attachment, or without a parent, the request is dropped. Otherwise the rect goes up as it
// is, because a plain view's rect is already in its parent's coordinates.
void CView::invalidRect (const CRect& rect)
{
	if (isViewAttached && parentView)
		parentView->invalidRect (rect);
}

// These defaults return kMouseEventNotImplemented, which containers treat like not handled,
// passing the event on.
CMouseEventResult CView::onMouseDown (CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseUp (CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseMoved (CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseCancel () { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseEntered (CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseExited (CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
bool CView::onWheel (const CPoint&, const float&, const CButtonState&) { return false; }
int32_t CView::onKeyDown (VstKeyCode&) { return -1; }
int32_t CView::onKeyUp (VstKeyCode&) { return -1; }

// Hits only inside mouseableArea, where the right and bottom edges count as outside.
bool CView::hitTest (const CPoint& where, const CButtonState&) { return mouseableArea.pointInside (where); }

// Invalidates the old area before resizing and the new one after, so both get repainted. The
// mouseable area is reset to the new rect, which discards any custom area.
void CView::setViewSize (const CRect& rect, bool doInvalid)
{
	if (rect == size)
		return;
	if (doInvalid)
		invalidRect (size);
	size = rect;
	mouseableArea = rect;
	if (doInvalid)
		invalid ();
}

// A plain view adds no offset of its own; only containers shift the point.
CPoint& CView::localToFrame (CPoint& point) const
{
	if (parentView)
		return parentView->localToFrame (point);
	return point;
}

CPoint& CView::frameToLocal (CPoint& point) const
{
	if (parentView)
		return parentView->frameToLocal (point);
	return point;
}

// Returns false when already attached, so a second call changes neither the parent nor the frame.
// The frame is taken from the parent at this moment.
bool CView::attached (CView* parent)
{
	if (isViewAttached)
		return false;
	parentView = parent;
	parentFrame = parent ? parent->getFrame () : nullptr;
	isViewAttached = true;
	return true;
}

// The frame is told before parentFrame is cleared, because afterwards the view no longer knows its
// frame.
bool CView::removed (CView* /*parent*/)
{
	if (!isViewAttached)
		return false;
	if (parentFrame)
		parentFrame->onViewRemoved (this);
	parentView = nullptr;
	parentFrame = nullptr;
	isViewAttached = false;
	return true;
}

VSTGUIEditorInterface* CView::getEditor () const { return parentFrame ? parentFrame->getEditor () : nullptr; }

// Takes a reference on the new bitmap and releases the old one. Passing the current bitmap returns
// early, so its count is untouched.
void CView::setBackground (CBitmap* background)
{
	if (background == pBackground)
		return;
	if (background)
		background->remember ();
	if (pBackground)
		pBackground->forget ();
	pBackground = background;
	setDirty (true);
}

void CView::setDisabledBackground (CBitmap* background)
{
	if (background == pDisabledBackground)
		return;
	if (background)
		background->remember ();
	if (pDisabledBackground)
		pDisabledBackground->forget ();
	pDisabledBackground = background;
	setDirty (true);
}

// Hiding and showing both mark the view's area for repaint. A call that changes nothing returns
// early.
void CView::setVisible (bool state)
{
	if (visible == state)
		return;
	if (!state)
		invalidRect (size);
	visible = state;
	if (state)
		invalidRect (size);
}

//------------------------------------------------------------------------
// CViewContainer
//------------------------------------------------------------------------
CViewContainer::CViewContainer (const CRect& size)
: CView (size)
{}

// Each child is copied with newCopy. A child whose copy comes back null is left out.
CViewContainer::CViewContainer (const CViewContainer& v)
: CView (v)
, backgroundColor (v.backgroundColor)
, backgroundOffset (v.backgroundOffset)
{
	for (auto* child : v.children)
		if (auto* copy = child->newCopy ())
			addView (copy);
}

CViewContainer::~CViewContainer () noexcept { removeAll (); }

bool CViewContainer::addView (CView* view) { return addView (view, nullptr); }

// A failed add returns without touching the view, so the area and mouse flag apply only to views
// that were added.
bool CViewContainer::addView (CView* view, const CRect& area, bool enable)
{
	if (!addView (view))
		return false;
	view->setMouseableArea (area);
	view->setMouseEnabled (enable);
	return true;
}

bool CViewContainer::addView (CView* view, CView* before)
{
	// Rejects null, the container itself, a view that is already attached and a duplicate child.
	// Only direct children are checked for duplicates.
	if (!view || view == this || view->isAttached () || isChild (view))
		return false;
	// A null or unknown before gives end(), so the view is appended and drawn on top of the
	// others.
	auto it = std::find (children.begin (), children.end (), before);
	children.insert (it, view);
	// An unattached container leaves its children unattached until its own attached call reaches
	// them.
	if (isAttached ())
	{
		view->attached (this);
		view->invalid ();
	}
	return true;
}

bool CViewContainer::removeView (CView* view, bool withForget)
{
	auto it = std::find (children.begin (), children.end (), view);
	if (it == children.end ())
		return false;
	if (view == mouseDownView)
	{
		// A view that leaves during a press ends its gesture.
		SharedPointer<CView> tracked (view);
		// tracked keeps the view alive while setMouseDownView drops its reference and the cancel
		// runs.
		setMouseDownView (nullptr);
		tracked->onMouseCancel ();
		// The cancel may have changed the child list and invalidated it, so the view is searched
		// for again, and the call fails if it is gone.
		it = std::find (children.begin (), children.end (), view);
		if (it == children.end ())
			return false;
	}
	// The area is invalidated before removed clears the view's parent link.
	children.erase (it);
	if (view->isAttached ())
	{
		invalidRect (view->getViewSize ());
		view->removed (this);
	}
	if (withForget)
		view->forget ();
	return true;
}

bool CViewContainer::removeAll (bool withForget)
{
	if (mouseDownView)
	{
		SharedPointer<CView> tracked (mouseDownView);
		setMouseDownView (nullptr);
		tracked->onMouseCancel ();
	}
	// Children leave from the back of the list. Unlike removeView, no area is invalidated.
	while (!children.empty ())
	{
		CView* view = children.back ();
		children.pop_back ();
		if (view->isAttached ())
			view->removed (this);
		if (withForget)
			view->forget ();
	}
	return true;
}

bool CViewContainer::isChild (CView* view) const { return isChild (view, false); }

// With deep set, nested containers are searched recursively, depth first.
bool CViewContainer::isChild (CView* view, bool deep) const
{
	for (auto* child : children)
	{
		if (child == view)
			return true;
		if (deep)
			if (auto* c = dynamic_cast<CViewContainer*> (child); c && c->isChild (view, true))
				return true;
	}
	return false;
}

// Converts where into local coordinates and tries the topmost child first. With deep set, it
// returns the innermost view hit, or the container child itself when nothing inside it is hit.
CView* CViewContainer::getViewAt (const CPoint& where, bool deep) const
{
	CPoint local (where);
	local.offset (-size.left, -size.top);
	for (auto it = children.rbegin (); it != children.rend (); ++it)
	{
		CView* child = *it;
		if (!child->isVisible () || !child->getViewSize ().pointInside (local))
			continue;
		if (deep)
			if (auto* c = dynamic_cast<CViewContainer*> (child))
				if (auto* inner = c->getViewAt (local, true))
					return inner;
		return child;
	}
	return nullptr;
}

void CViewContainer::setBackgroundColor (const CColor& color)
{
	backgroundColor = color;
	setDirty (true);
}

void CViewContainer::draw (CDrawContext* context) { drawRect (context, size); }

// A bitmap is drawn over the whole container at backgroundOffset, limited by the clip. Without
// one, the colour fills only the update rect, unless transparency is on or the colour's alpha is
// zero.
void CViewContainer::drawBackgroundRect (CDrawContext* context, const CRect& updateRect)
{
	CRect r (updateRect);
	r.bound (size);
	if (auto* bitmap = getDrawBackground ())
	{
		CRect dest (size);
		bitmap->draw (context, dest, backgroundOffset);
	}
	else if (!transparencyEnabled && backgroundColor.alpha != 0)
	{
		context->setFillColor (backgroundColor);
		context->drawRect (r, kDrawFilled);
	}
}

void CViewContainer::drawRect (CDrawContext* context, const CRect& updateRect)
{
	if (!visible)
		return;
	CRect oldClip;
	context->getClipRect (oldClip);
	CRect clip (updateRect);
	clip.bound (size);
	clip.bound (oldClip);
	// An empty clip skips all drawing and leaves the dirty flag set.
	if (clip.isEmpty ())
		return;
	context->setClipRect (clip);
	drawBackgroundRect (context, clip);

	// Children are placed in this container's coordinates.
	CPoint oldOffset = context->getOffset ();
	// The offset adds to the outer one, so nested containers place their children correctly.
	context->setOffset (CPoint (oldOffset.x + size.left, oldOffset.y + size.top));
	CRect localClip (clip);
	localClip.offset (-size.left, -size.top);
	for (auto* child : children)
	{
		// Each child gets its own clip and the current alpha times its own, so 0.5 × 0.5 draws at
		// 0.25. The alpha is restored after each child.
		if (!child->isVisible () || !child->checkUpdate (localClip))
			continue;
		CRect childClip (child->getViewSize ());
		childClip.bound (localClip);
		context->setClipRect (childClip);
		float oldAlpha = context->getGlobalAlpha ();
		context->setGlobalAlpha (oldAlpha * child->getAlphaValue ());
		child->drawRect (context, childClip);
		context->setGlobalAlpha (oldAlpha);
	}
	// The offset and clip are restored so that siblings drawn next start from the outer state.
	context->setOffset (oldOffset);
	context->setClipRect (oldClip);
	setDirty (false);
}

// Translates rect into the parent's coordinates and clips it to the container. For a container at
// (100, 0, 200, 50), the child rect (-5, 0, 5, 10) becomes (100, 0, 105, 10); a fully outside rect
// sends nothing.
void CViewContainer::invalidRect (const CRect& rect)
{
	if (!isViewAttached || !parentView)
		return;
	CRect r (rect);
	r.offset (size.left, size.top);
	r.bound (size);
	if (!r.isEmpty ())
		parentView->invalidRect (r);
}

void CViewContainer::setViewSize (const CRect& rect, bool doInvalid) { CView::setViewSize (rect, doInvalid); }

// Holds a reference on the tracked view. The new one is remembered before the old one is
// forgotten.
void CViewContainer::setMouseDownView (CView* view)
{
	if (view == mouseDownView)
		return;
	if (view)
		view->remember ();
	CView* old = mouseDownView;
	mouseDownView = view;
	if (old)
		old->forget ();
}

// Collects the hits first and remembers each, because a handler may remove or destroy children; a
// hit that has left the container meanwhile is skipped. Only kMouseEventHandled makes the child
// the press target. Other handled results stop the search without tracking later moves or the
// release.
CMouseEventResult CViewContainer::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	CPoint local (where);
	local.offset (-size.left, -size.top);
	// Topmost child first; a child that does not handle the press lets the one below try.
	std::vector<CView*> hits;
	for (auto it = children.rbegin (); it != children.rend (); ++it)
	{
		CView* child = *it;
		if (child->isVisible () && child->getMouseEnabled () && child->hitTest (local, buttons))
			hits.push_back (child);
	}
	for (auto* child : hits)
		child->remember ();
	CMouseEventResult result = kMouseEventNotHandled;
	for (auto* child : hits)
	{
		if (!isChild (child))
			continue;
		// Each child gets its own copy of the point, so one child's change to it does not reach
		// the next.
		CPoint p (local);
		auto r = child->onMouseDown (p, buttons);
		if (r == kMouseEventNotHandled || r == kMouseEventNotImplemented)
			continue;
		if (r == kMouseEventHandled && isChild (child))
			setMouseDownView (child);
		result = r;
		break;
	}
	for (auto* child : hits)
		child->forget ();
	return result;
}

// The target is cleared before the release is delivered, so the press ends even if the view's
// onMouseUp removes it. The result is handled whatever the view returns.
CMouseEventResult CViewContainer::onMouseUp (CPoint& where, const CButtonState& buttons)
{
	if (!mouseDownView)
		return kMouseEventNotHandled;
	SharedPointer<CView> view (mouseDownView);
	setMouseDownView (nullptr);
	CPoint local (where);
	local.offset (-size.left, -size.top);
	view->onMouseUp (local, buttons);
	return kMouseEventHandled;
}

CMouseEventResult CViewContainer::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	CPoint local (where);
	local.offset (-size.left, -size.top);
	if (mouseDownView)
	{
		SharedPointer<CView> view (mouseDownView);
		auto result = view->onMouseMoved (local, buttons);
		if (result == kMouseMoveEventHandledButDontNeedMoreEvents ||
		    result == kMouseDownEventHandledButDontNeedMovedOrUpEvents)
		{
			// A view that asks for no more events stops being the target, unless the handler has
			// already set a different one.
			if (mouseDownView == view)
				setMouseDownView (nullptr);
			return kMouseMoveEventHandledButDontNeedMoreEvents;
		}
		return result == kMouseEventNotImplemented ? kMouseEventNotHandled : result;
	}
	// Without a press in progress, moves go to the view under the mouse, while no button is
	// held (a held button belongs to a press whose view has gone).
	if (buttons.getButtonState () != 0)
		return kMouseEventNotHandled;
	for (auto it = children.rbegin (); it != children.rend (); ++it)
	{
		CView* child = *it;
		if (child->isVisible () && child->getMouseEnabled () && child->hitTest (local, buttons))
		{
			SharedPointer<CView> view (child);
			CPoint p (local);
			auto r = view->onMouseMoved (p, buttons);
			if (r != kMouseEventNotHandled && r != kMouseEventNotImplemented)
				return r;
		}
	}
	return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseCancel ()
{
	if (!mouseDownView)
		return kMouseEventNotHandled;
	SharedPointer<CView> view (mouseDownView);
	setMouseDownView (nullptr);
	view->onMouseCancel ();
	return kMouseEventHandled;
}

bool CViewContainer::onWheel (const CPoint& where, const float& distance, const CButtonState& buttons)
{
	CPoint local (where);
	local.offset (-size.left, -size.top);
	for (auto it = children.rbegin (); it != children.rend (); ++it)
	{
		CView* child = *it;
		if (child->isVisible () && child->getMouseEnabled () && child->hitTest (local, buttons))
		{
			SharedPointer<CView> view (child);
			if (view->onWheel (local, distance, buttons))
				return true;
		}
	}
	return false;
}

// Hit only within the container's own mouseable area, not where children extend past it.
bool CViewContainer::hitTest (const CPoint& where, const CButtonState& buttons)
{
	return CView::hitTest (where, buttons);
}

bool CViewContainer::attached (CView* parent)
{
	if (!CView::attached (parent))
		return false;
	// Iterates a copy of the list, so a child's attached call can change its siblings without
	// breaking the loop.
	for (auto* child : std::vector<CView*> (children))
		child->attached (this);
	return true;
}

bool CViewContainer::removed (CView* parent)
{
	if (!isViewAttached)
		return false;
	// The press target is dropped without onMouseCancel, unlike in removeView.
	setMouseDownView (nullptr);
	for (auto* child : std::vector<CView*> (children))
		child->removed (this);
	return CView::removed (parent);
}

// Adds this container's offset and continues up the chain. frameToLocal undoes the offsets in the
// reverse order.
CPoint& CViewContainer::localToFrame (CPoint& point) const
{
	point.offset (size.left, size.top);
	return CView::localToFrame (point);
}

CPoint& CViewContainer::frameToLocal (CPoint& point) const
{
	CView::frameToLocal (point);
	point.offset (-size.left, -size.top);
	return point;
}

} // namespace VSTGUI
