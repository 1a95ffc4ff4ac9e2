#pragma once
#include "ctextlabel.h"

namespace VSTGUI {

// A text field. A click gives it the keyboard focus with the whole text selected, so typing
// replaces it; the arrows, Home and End move the cursor, Backspace and Delete erase. Return (or
// the focus moving elsewhere) commits the text and tells the listener when it changed; Escape
// restores the old text and tells no one. Either way the focus leaves the field.
class CTextEdit : public CTextLabel
{
public:
	CTextEdit (const CRect& size, IControlListener* listener, int32_t tag, UTF8StringPtr txt = nullptr,
	           CBitmap* background = nullptr, const int32_t style = 0);
	CTextEdit (const CTextEdit& textEdit);

	bool isEditingText () const { return editingText; }
	// The text being typed, while editing.
	const std::string& getEditText () const { return editText; }
	bool isTextSelected () const { return editingText && selected; }

	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	int32_t onKeyDown (VstKeyCode& keyCode) override;
	void takeFocus () override;
	void looseFocus () override;
	void draw (CDrawContext* pContext) override;

	CLASS_METHODS (CTextEdit, CParamDisplay)

protected:
	// Ends editing: with commit the typed text becomes the text (and the listener hears of it
	// when it differs), without it the text stays as it was.
	void finishEditing (bool commit);
	// Gives up the frame's focus, which ends editing through looseFocus.
	void leave (bool commit);
	void insert (const std::string& utf8);
	void erase (bool before);

	std::string editText;
	std::string startText; // the text when editing began
	size_t cursor {0};     // a byte offset into editText, at a character boundary
	bool selected {false};
	bool editingText {false};
	bool commitOnLeave {true};
};

} // namespace VSTGUI
