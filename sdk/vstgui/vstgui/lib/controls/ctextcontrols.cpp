#include "coptionmenu.h"
#include "ctextedit.h"
#include "ctextlabel.h"
#include "../cdrawcontext.h"
#include "../cframe.h"
#include <cmath>

namespace VSTGUI {

//------------------------------------------------------------------------
// CTextLabel
//------------------------------------------------------------------------
CTextLabel::CTextLabel (const CRect& size, UTF8StringPtr txt, CBitmap* background, const int32_t style)
: CParamDisplay (size, background, style), text (txt)
{
}

void CTextLabel::setText (const UTF8String& txt)
{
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
			CCoord room = getWidth () - 2 * textInset.x;
			auto fits = [&] (const std::string& s) { return pContext->getStringWidth (s.c_str ()) <= room; };
			if (!fits (shown))
			{
				std::string body = shown;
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
CTextEdit::CTextEdit (const CRect& size, IControlListener* listener, int32_t tag, UTF8StringPtr txt,
                      CBitmap* background, const int32_t style)
: CTextLabel (size, txt, background, style)
{
	this->listener = listener;
	this->tag = tag;
	setWantsFocus (true);
}

CTextEdit::CTextEdit (const CTextEdit& textEdit) : CTextLabel (textEdit) {}

void CTextEdit::setText (const UTF8String& txt)
{
	CTextLabel::setText (txt);
	if (editingText)
		editText = txt.getString ();
}

CMouseEventResult CTextEdit::onMouseDown (CPoint& /*where*/, const CButtonState& buttons)
{
	if (!(buttons & kLButton))
		return kMouseEventNotHandled;
	if (auto* frame = getFrame ())
		frame->setFocusView (this);
	else
		takeFocus ();
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus ()
{
	if (editingText)
		return;
	editingText = true;
	editText = text.getString ();
	beginEdit ();
	invalid ();
}

void CTextEdit::looseFocus ()
{
	if (!editingText)
		return;
	commit ();
}

void CTextEdit::commit ()
{
	editingText = false;
	UTF8String newText (editText);
	text = newText;
	setDirty (true);
	valueChanged ();
	endEdit ();
	invalid ();
}

int32_t CTextEdit::onKeyDown (VstKeyCode& keyCode)
{
	if (!editingText)
		return -1;
	switch (keyCode.virt)
	{
		case VKEY_RETURN:
		case VKEY_ENTER:
			if (auto* frame = getFrame (); frame && frame->getFocusView () == this)
				frame->setFocusView (nullptr); // commits through looseFocus
			else
				commit ();
			return 1;
		case VKEY_ESCAPE:
			editText = text.getString ();
			editingText = false;
			endEdit ();
			if (auto* frame = getFrame (); frame && frame->getFocusView () == this)
				frame->setFocusView (nullptr);
			invalid ();
			return 1;
		case VKEY_BACK:
			// remove the last UTF-8 character
			while (!editText.empty () && (static_cast<unsigned char> (editText.back ()) & 0xC0) == 0x80)
				editText.pop_back ();
			if (!editText.empty ())
				editText.pop_back ();
			invalid ();
			return 1;
		default:
			break;
	}
	if (keyCode.character >= 0x20 && keyCode.character != 0x7F)
	{
		uint32_t c = static_cast<uint32_t> (keyCode.character);
		if (c < 0x80)
			editText += static_cast<char> (c);
		else if (c < 0x800)
		{
			editText += static_cast<char> (0xC0 | (c >> 6));
			editText += static_cast<char> (0x80 | (c & 0x3F));
		}
		else if (c < 0x10000)
		{
			editText += static_cast<char> (0xE0 | (c >> 12));
			editText += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
			editText += static_cast<char> (0x80 | (c & 0x3F));
		}
		invalid ();
		return 1;
	}
	return -1;
}

void CTextEdit::draw (CDrawContext* pContext)
{
	if (!editingText)
	{
		CTextLabel::draw (pContext);
		return;
	}
	drawBack (pContext);
	std::string shown = editText + "|";
	drawText (pContext, shown.c_str ());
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
	vmax = 0.f;
	setWantsFocus (true);
}

COptionMenu::COptionMenu (const COptionMenu& menu) : CParamDisplay (menu)
{
	for (auto* item : menu.items)
		addEntry (item->getTitle ());
}

COptionMenu::~COptionMenu () noexcept { removeAllEntry (); }

CMenuItem* COptionMenu::addEntry (const UTF8String& title, int32_t index)
{
	auto* item = new CMenuItem (title);
	if (index < 0 || index >= getNbEntries ())
		items.push_back (item);
	else
		items.insert (items.begin () + index, item);
	vmax = static_cast<float> (std::max (getNbEntries () - 1, 0));
	return item;
}

bool COptionMenu::removeEntry (int32_t index)
{
	if (index < 0 || index >= getNbEntries ())
		return false;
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
	value = 0.f;
	return true;
}

CMenuItem* COptionMenu::getEntry (int32_t index) const
{
	return index >= 0 && index < getNbEntries () ? items[index] : nullptr;
}

int32_t COptionMenu::getCurrentIndex () const
{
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
	index = ((index + delta) % n + n) % n;
	beginEdit ();
	setValue (static_cast<float> (index));
	if (isDirty ())
	{
		valueChanged ();
		invalid ();
	}
	endEdit ();
}

CMouseEventResult COptionMenu::onMouseDown (CPoint& /*where*/, const CButtonState& buttons)
{
	if (!getMouseEnabled ())
		return kMouseEventNotHandled;
	if (buttons.isLeftButton ())
		step ((buttons & kShift) ? -1 : 1);
	else if (buttons.isRightButton ())
		step (-1);
	else
		return kMouseEventNotHandled;
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool COptionMenu::onWheel (const CPoint& /*where*/, const float& distance, const CButtonState& /*buttons*/)
{
	if (!getMouseEnabled () || distance == 0.f)
		return false;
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

} // namespace VSTGUI
