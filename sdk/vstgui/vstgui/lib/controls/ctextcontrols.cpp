/*
 * Implements the text controls built on the parameter display: a label that can shorten its text
 * to fit, an inline text editor, and an option menu with its pop-up list. The editor keeps a UTF-8
 * copy of the text with a byte cursor and an all-or-nothing selection. It writes back to the
 * label's text only when editing ends with commit. The menu stores entries as reference-counted
 * items and its value as an index. Opening it adds a COptionMenuList over the whole frame, and
 * that list calls back into the menu when an entry is chosen.
 */
#include "coptionmenu.h"
#include "ctextedit.h"
#include "ctextlabel.h"
#include "../cdrawcontext.h"
#include "../cframe.h"
#include "public.sdk/source/common/utfconversion.h"
#include <algorithm>
#include <cmath>

namespace VSTGUI {

//------------------------------------------------------------------------
// CTextLabel
//------------------------------------------------------------------------
CTextLabel::CTextLabel (const CRect& size, UTF8StringPtr txt, CBitmap* background, const int32_t style)
: CParamDisplay (size, background, style)
, text (txt)
{}

void CTextLabel::setText (const UTF8String& txt)
{
	// Unchanged text does not mark the view dirty.
	if (text == txt)
		return;
	text = txt;
	setDirty (true);
}

void CTextLabel::setTextTruncateMode (TextTruncateMode mode)
{
	textTruncateMode = mode;
	setDirty (true);
}

void CTextLabel::draw (CDrawContext* pContext)
{
	if (style & kNoDrawStyle)
		return;
	drawBack (pContext);
	if (!(style & kNoTextStyle))
	{
		std::string shown = text.getString ();
		if (textTruncateMode != kTruncateNone && !shown.empty ())
		{
			pContext->setFont (fontID);
			// Room is the width less the horizontal text inset on both sides.
			CCoord room = getWidth () - 2 * textInset.x;
			auto fits = [&] (const std::string& s) { return pContext->getStringWidth (s.c_str ()) <= room; };
			if (!fits (shown))
			{
				std::string body = shown;
				// Each round drops one character, from the end in tail mode and from the start
				// otherwise, then tries the rest with "..". So "Frequency" becomes "Frequenc..",
				// then "Frequen..", until one fits.
				while (!body.empty ())
				{
					if (textTruncateMode == kTruncateTail)
						body.pop_back ();
					else
						body.erase (0, 1);
					// keep whole UTF-8 sequences
					while (!body.empty () && (static_cast<unsigned char> (
					                              textTruncateMode == kTruncateTail ? body.back () : body.front ()) &
					                          0xC0) == 0x80)
					{
						if (textTruncateMode == kTruncateTail)
							body.pop_back ();
						else
							body.erase (0, 1);
					}
					std::string candidate = textTruncateMode == kTruncateTail ? body + ".." : ".." + body;
					if (fits (candidate))
					{
						shown = candidate;
						break;
					}
				}
				// When not even one character with ".." fits, nothing is drawn.
				if (body.empty ())
					shown.clear ();
			}
		}
		drawText (pContext, shown.c_str ());
	}
	setDirty (false);
}

//------------------------------------------------------------------------
// CTextEdit
//------------------------------------------------------------------------
namespace {

// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool isContinuationByte (char c) { return (static_cast<unsigned char> (c) & 0xC0) == 0x80; }

// The character boundary before (or after) a boundary of a UTF-8 text.
size_t previousCharacter (const std::string& s, size_t at)
{
	if (at == 0)
		return 0;
	// Steps back over continuation bytes to a lead byte: in "aé", bytes 61 C3 A9, boundary 3 gives
	// 1.
	--at;
	while (at > 0 && isContinuationByte (s[at]))
		--at;
	return at;
}

size_t nextCharacter (const std::string& s, size_t at)
{
	if (at >= s.size ())
		return s.size ();
	// Steps past the lead byte and its continuation bytes: in "aé", boundary 1 gives 3.
	++at;
	while (at < s.size () && isContinuationByte (s[at]))
		++at;
	return at;
}

} // namespace

CTextEdit::CTextEdit (const CRect& size, IControlListener* listener, int32_t tag, UTF8StringPtr txt,
                      CBitmap* background, const int32_t style)
: CTextLabel (size, txt, background, style)
{
	// The label's constructor takes no listener or tag, so they are set here.
	this->listener = listener;
	this->tag = tag;
	setWantsFocus (true);
}

CTextEdit::CTextEdit (const CTextEdit& textEdit)
: CTextLabel (textEdit)
{}

CMouseEventResult CTextEdit::onMouseDown (CPoint& /*where*/, const CButtonState& buttons)
{
	if (!(buttons & kLButton))
		return kMouseEventNotHandled;
	if (editingText)
	{
		// A click into the field being edited ends the selection.
		selected = false;
		// The cursor is a byte offset into editText.
		cursor = editText.size ();
		invalid ();
	}
	else if (auto* frame = getFrame ())
		frame->setFocusView (this);
	else
		takeFocus ();
	// Moves and release are not needed; editing is driven by keys.
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus ()
{
	if (editingText)
		return;
	editingText = true;
	// startText lets finishEditing tell whether anything changed.
	editText = text.getString ();
	startText = editText;
	cursor = editText.size ();
	// The whole text starts selected, so the first typed character replaces it.
	selected = !editText.empty ();
	invalid ();
}

// Focus lost in any other way commits, since commitOnLeave is true outside leave.
void CTextEdit::looseFocus () { finishEditing (commitOnLeave); }

void CTextEdit::finishEditing (bool commit)
{
	if (!editingText)
		return;
	editingText = false;
	selected = false;
	// Without commit, or with unchanged text, text stays as it was and no valueChanged is sent.
	// The redraw request comes before the notification.
	const bool changed = commit && editText != startText;
	if (changed)
		text = UTF8String (editText);
	invalid ();
	if (changed)
		valueChanged ();
}

void CTextEdit::leave (bool commit)
{
	// Carries the commit choice to looseFocus for when the focus change ends editing; it is reset
	// to true afterwards.
	commitOnLeave = commit;
	if (auto* frame = getFrame (); frame && frame->getFocusView () == this)
		frame->setFocusView (nullptr); // ends editing through looseFocus
	else
		finishEditing (commit);
	commitOnLeave = true;
}

void CTextEdit::insert (const std::string& utf8)
{
	if (selected)
	{
		// With a selection, typing replaces the whole text.
		editText.clear ();
		cursor = 0;
		selected = false;
	}
	editText.insert (cursor, utf8);
	// Advances by the bytes inserted, keeping the cursor on a character boundary.
	cursor += utf8.size ();
	invalid ();
}

void CTextEdit::erase (bool before)
{
	if (selected)
	{
		editText.clear ();
		cursor = 0;
		selected = false;
	}
	else if (before && cursor > 0)
	{
		// Backspace removes the whole character before the cursor and Delete the one after; with a
		// selection, either clears everything.
		size_t from = previousCharacter (editText, cursor);
		editText.erase (from, cursor - from);
		cursor = from;
	}
	else if (!before && cursor < editText.size ())
		editText.erase (cursor, nextCharacter (editText, cursor) - cursor);
	invalid ();
}

int32_t CTextEdit::onKeyDown (VstKeyCode& keyCode)
{
	// -1 leaves the key to other handlers.
	if (!editingText)
		return -1;
	auto moveTo = [this] (size_t at) {
		cursor = at;
		selected = false;
		invalid ();
		return 1;
	};
	switch (keyCode.virt)
	{
		case VKEY_RETURN:
		case VKEY_ENTER: leave (true); return 1;
		case VKEY_ESCAPE: leave (false); return 1;
		case VKEY_BACK: erase (true); return 1;
		case VKEY_DELETE: erase (false); return 1;
		// With a selection, Left goes to the start and Right to the end, and the selection ends.
		case VKEY_LEFT: return moveTo (selected ? 0 : previousCharacter (editText, cursor));
		case VKEY_RIGHT: return moveTo (selected ? editText.size () : nextCharacter (editText, cursor));
		case VKEY_HOME: return moveTo (0);
		case VKEY_END: return moveTo (editText.size ());
		default: break;
	}
	// Shortcuts are not text.
	if (keyCode.modifier & (MODIFIER_CONTROL | MODIFIER_COMMAND | MODIFIER_ALTERNATE))
		return -1;
	// Control characters and DEL are not inserted.
	if (keyCode.character < 0x20 || keyCode.character == 0x7F)
		return -1;
	// Typed text is one character of the Basic Multilingual Plane, never a surrogate.
	const auto c = static_cast<uint32_t> (keyCode.character);
	if (c >= 0x10000 || (c >= 0xD800 && c < 0xE000))
		return -1;
	// A character below 0x10000 takes at most three UTF-8 bytes; the returned count sizes the
	// inserted string.
	Steinberg::char8 bytes[4];
	insert (std::string (bytes, Steinberg::encodeUtf8 (c, bytes)));
	return 1;
}

void CTextEdit::draw (CDrawContext* pContext)
{
	if (!editingText)
	{
		CTextLabel::draw (pContext);
		return;
	}
	drawBack (pContext);
	CRect r (size);
	r.inset (textInset.x, textInset.y);
	pContext->setFont (fontID);
	const CCoord width = pContext->getStringWidth (editText.c_str ());
	// Centred by default; this left edge also places the selection band and the caret.
	CCoord left = r.left + (r.getWidth () - width) / 2.;
	if (horiTxtAlign == kLeftText)
		left = r.left;
	else if (horiTxtAlign == kRightText)
		left = r.right - width;
	// The band of a line of text, centred like the text.
	const CCoord lineHeight = pContext->getFontSize () + 4;
	const CCoord top = r.top + (r.getHeight () - lineHeight) / 2.;
	if (selected)
	{
		// The selection: the text in the back colour on the font colour.
		pContext->setFillColor (fontColor);
		// The band reaches one pixel past each end of the text.
		pContext->drawRect (CRect (left - 1, top, left + width + 1, top + lineHeight), kDrawFilled);
		pContext->setFontColor (backColor);
		pContext->drawString (editText.c_str (), r, horiTxtAlign, antialias);
	}
	else
	{
		drawText (pContext, editText.c_str ());
		// The caret sits after the text before the cursor. It is rounded and moved half a pixel so
		// the 1-pixel aliased line fills one pixel column: 10.3 + 20.4 gives 31.5.
		const CCoord x = std::round (left + pContext->getStringWidth (editText.substr (0, cursor).c_str ())) + 0.5;
		pContext->setDrawMode (kAliasing);
		pContext->setLineWidth (1);
		pContext->setFrameColor (fontColor);
		pContext->drawLine (CPoint (x, top), CPoint (x, top + lineHeight));
	}
	setDirty (false);
}

//------------------------------------------------------------------------
// COptionMenu
//------------------------------------------------------------------------
COptionMenu::COptionMenu (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                          CBitmap* /*bgWhenClick*/, const int32_t style)
: CParamDisplay (size, background, style)
{
	this->listener = listener;
	this->tag = tag;
	// With no entries yet, the index range is 0..0.
	vmax = 0.f;
	setWantsFocus (true);
}

COptionMenu::COptionMenu (const COptionMenu& menu)
: CParamDisplay (menu)
{
	// The copy gets its own items with the same titles.
	for (auto* item : menu.items)
		addEntry (item->getTitle ());
}

COptionMenu::~COptionMenu () noexcept { removeAllEntry (); }

CMenuItem* COptionMenu::addEntry (const UTF8String& title, int32_t index)
{
	auto* item = new CMenuItem (title);
	// A negative or past-the-end index appends.
	if (index < 0 || index >= getNbEntries ())
		items.push_back (item);
	else
		items.insert (items.begin () + index, item);
	// vmax is the last index, e.g. 2 for 3 entries, and 0 for none.
	vmax = static_cast<float> (std::max (getNbEntries () - 1, 0));
	return item;
}

bool COptionMenu::removeEntry (int32_t index)
{
	if (index < 0 || index >= getNbEntries ())
		return false;
	// The menu holds one reference to each item and releases it here.
	items[index]->forget ();
	items.erase (items.begin () + index);
	vmax = static_cast<float> (std::max (getNbEntries () - 1, 0));
	bounceValue ();
	return true;
}

bool COptionMenu::removeAllEntry ()
{
	for (auto* item : items)
		item->forget ();
	items.clear ();
	vmax = 0.f;
	// With no entries, the value returns to 0.
	value = 0.f;
	return true;
}

CMenuItem* COptionMenu::getEntry (int32_t index) const
{
	return index >= 0 && index < getNbEntries () ? items[index] : nullptr;
}

int32_t COptionMenu::getCurrentIndex () const
{
	// Values outside (-1, n) give -1; values inside give the nearest index, so 1.6 gives 2 and
	// −0.4 gives 0.
	if (!(value > -1.f && value < static_cast<float> (getNbEntries ())))
		return -1; // also NaN

	return static_cast<int32_t> (std::floor (value + 0.5f));
}

bool COptionMenu::setCurrent (int32_t index, bool)
{
	if (index < 0 || index >= getNbEntries ())
		return false;
	setValue (static_cast<float> (index));
	invalid ();
	return true;
}

void COptionMenu::setValue (float val)
{
	// Entries can be set before the range is known; keep the index in range of the entries.
	CControl::setValue (val);
}

void COptionMenu::draw (CDrawContext* pContext)
{
	drawBack (pContext);
	if (auto* item = getCurrent (); item && !(style & kNoTextStyle))
		drawText (pContext, item->getTitle ());
	setDirty (false);
}

void COptionMenu::step (int32_t delta)
{
	int32_t n = getNbEntries ();
	if (n == 0)
		return;
	int32_t index = getCurrentIndex ();
	if (index < 0)
		index = 0;
	// Wraps at both ends: with 3 entries, 0 − 1 gives ((−1 % 3) + 3) % 3 = 2.
	index = ((index + delta) % n + n) % n;
	beginEdit ();
	setValue (static_cast<float> (index));
	// Listeners hear of the step only when the control is dirty after setValue.
	if (isDirty ())
	{
		valueChanged ();
		invalid ();
	}
	endEdit ();
}

void COptionMenu::choose (int32_t index)
{
	// Indices out of range are ignored and start no edit.
	if (index < 0 || index >= getNbEntries ())
		return;
	beginEdit ();
	setValue (static_cast<float> (index));
	valueChanged ();
	invalid ();
	endEdit ();
}

bool COptionMenu::popup ()
{
	auto* frame = getFrame ();
	if (!frame || getNbEntries () == 0)
		return false;
	// The list covers the whole frame, so clicks outside the drawn list still reach it and close
	// it.
	auto* list = new COptionMenuList (this, CRect (0, 0, frame->getWidth (), frame->getHeight ()));
	if (!frame->addView (list))
	{
		// If the frame does not take the list, the list's only reference is released.
		list->forget ();
		return false;
	}
	// Keyboard focus lets the list handle the arrow keys, Return and Escape.
	frame->setFocusView (list);
	return true;
}

CMouseEventResult COptionMenu::onMouseDown (CPoint& /*where*/, const CButtonState& buttons)
{
	// Either the left or the right button opens the list.
	if (!getMouseEnabled () || !(buttons & (kLButton | kRButton)))
		return kMouseEventNotHandled;
	popup ();
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool COptionMenu::onWheel (const CPoint& /*where*/, const float& distance, const CButtonState& /*buttons*/)
{
	if (!getMouseEnabled () || distance == 0.f)
		return false;
	// A positive distance steps to the previous entry.
	step (distance > 0 ? -1 : 1);
	return true;
}

int32_t COptionMenu::onKeyDown (VstKeyCode& keyCode)
{
	if (keyCode.virt == VKEY_UP)
	{
		step (-1);
		return 1;
	}
	if (keyCode.virt == VKEY_DOWN)
	{
		step (1);
		return 1;
	}
	return -1;
}

//------------------------------------------------------------------------
// COptionMenuList
//------------------------------------------------------------------------
COptionMenuList::COptionMenuList (COptionMenu* menu, const CRect& frameSize)
: CView (frameSize)
, menu (menu)
, highlighted (menu->getCurrentIndex ())
{
	// The box's corner is converted to frame coordinates, where the list lives.
	CRect box (menu->getViewSize ());
	CPoint topLeft (box.left, box.top);
	menu->localToFrame (topLeft);
	box.moveTo (topLeft);
	// Entries plus padding: 4 entries give 4 × 22 + 6 = 94. The list starts 2 pixels under the
	// box.
	const CCoord height = menu->getNbEntries () * kEntryHeight + 2 * kPadding;
	listRect = CRect (box.left, box.bottom + 2, box.right, box.bottom + 2 + height);
	if (listRect.bottom > frameSize.bottom)
	{
		// Above the box when there is room there, else as low as it fits.
		CCoord top = box.top - 2 - height;
		// If the list fits neither below nor above, it ends at the frame's bottom, or starts at
		// the frame's top when it is taller than the frame.
		if (top < frameSize.top)
			top = std::max (frameSize.top, frameSize.bottom - height);
		listRect.offset (0, top - listRect.top);
	}
	setWantsFocus (true);
}

CRect COptionMenuList::getEntryRect (int32_t index) const
{
	// Index 2, for example, starts at listRect.top + 3 + 44.
	CCoord top = listRect.top + kPadding + index * kEntryHeight;
	return CRect (listRect.left, top, listRect.right, top + kEntryHeight);
}

int32_t COptionMenuList::entryAt (const CPoint& where) const
{
	if (!listRect.pointInside (where))
		return -1;
	// Points in the padding above or below the rows give no entry.
	CCoord row = std::floor ((where.y - listRect.top - kPadding) / kEntryHeight);
	if (row < 0 || row >= menu->getNbEntries ())
		return -1;
	return static_cast<int32_t> (row);
}

void COptionMenuList::highlight (int32_t index)
{
	if (index == highlighted)
		return;
	highlighted = index;
	// Only the list's area is redrawn.
	invalidRect (listRect);
}

void COptionMenuList::close ()
{
	// Clearing the focus calls looseFocus, which calls close again; this flag stops that second
	// pass.
	if (closing)
		return;
	closing = true;
	// Keeps the list alive until this call returns, since removeView may release the frame's
	// reference.
	SharedPointer<COptionMenuList> self (this);
	if (auto* frame = getFrame ())
	{
		if (frame->getFocusView () == this)
			frame->setFocusView (nullptr);
		frame->removeView (this);
	}
}

void COptionMenuList::choose (int32_t index)
{
	// close may destroy the list and, with it, its reference to the menu, so the menu is held here
	// first.
	SharedPointer<COptionMenu> chosenIn (menu);
	close ();
	chosenIn->choose (index);
}

void COptionMenuList::draw (CDrawContext* context)
{
	context->setDrawMode (kAntiAliasing);
	context->setLineWidth (1);
	context->setFillColor (menu->getBackColor ());
	context->setFrameColor (menu->getFrameColor ());
	CRect back (listRect);
	back.inset (0.5, 0.5);
	// Corners are at most half an entry, 11 pixels.
	const CCoord radius = std::min (menu->getRoundRectRadius (), kEntryHeight / 2);
	if (menu->getStyle () & kRoundRectStyle)
		context->drawRoundRect (back, radius, kDrawFilledAndStroked);
	else
		context->drawRect (back, kDrawFilledAndStroked);

	const CColor text = menu->getFontColor ();
	CColor highlight = text;
	// The highlight is the font colour at alpha 48 of 255.
	highlight.alpha = 48;
	context->setFont (menu->getFont ());
	context->setFontColor (text);
	for (int32_t i = 0; i < menu->getNbEntries (); ++i)
	{
		CRect row = getEntryRect (i);
		if (i == highlighted)
		{
			CRect band (row);
			band.inset (2, 1);
			context->setFillColor (highlight);
			context->drawRect (band, kDrawFilled);
		}
		if ((menu->getStyle () & kCheckStyle) && i == menu->getCurrentIndex ())
		{
			// A check mark before the entry's title.
			const CCoord x = row.left + 9;
			const CCoord y = row.top + row.getHeight () / 2;
			context->setFrameColor (text);
			context->setLineWidth (1.5);
			context->drawLines ({CPoint (x, y), CPoint (x + 3, y + 3), CPoint (x + 9, y - 4)});
			context->setLineWidth (1);
		}
		// Titles start 24 pixels in, which leaves room for the check mark.
		CRect title (row.left + 24, row.top, row.right - 6, row.bottom);
		context->drawString (menu->getEntry (i)->getTitle (), title, kLeftText, menu->getAntialias ());
	}
	setDirty (false);
}

CMouseEventResult COptionMenuList::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	int32_t index = entryAt (where);
	if (index >= 0 && (buttons & (kLButton | kRButton)))
		choose (index);
	else
		close ();
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult COptionMenuList::onMouseMoved (CPoint& where, const CButtonState& /*buttons*/)
{
	int32_t index = entryAt (where);
	// Moves over padding or outside the list keep the last highlight.
	if (index >= 0)
		highlight (index);
	return kMouseEventHandled;
}

bool COptionMenuList::onWheel (const CPoint&, const float&, const CButtonState&)
{
	return true; // nothing under the list moves while it is open
}

int32_t COptionMenuList::onKeyDown (VstKeyCode& keyCode)
{
	const int32_t last = menu->getNbEntries () - 1;
	switch (keyCode.virt)
	{
		// Up from no highlight goes to the last entry; neither key wraps past the ends.
		case VKEY_UP: highlight (highlighted < 0 ? last : std::max (highlighted - 1, 0)); return 1;
		case VKEY_DOWN: highlight (highlighted < 0 ? 0 : std::min (highlighted + 1, last)); return 1;
		case VKEY_RETURN:
		case VKEY_ENTER:
			// Return with no entry highlighted closes the list without choosing.
			if (highlighted >= 0 && highlighted <= last)
				choose (highlighted);
			else
				close ();
			return 1;
		case VKEY_ESCAPE: close (); return 1;
		default: return -1;
	}
}

void COptionMenuList::looseFocus () { close (); }

} // namespace VSTGUI
