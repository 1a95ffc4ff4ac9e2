#pragma once
#include "ctextlabel.h"

namespace VSTGUI {

// A text field. A click gives it the keyboard focus; typed characters edit the text, Return
// (or leaving the field) commits it and tells the listener, Escape restores the old text.
class CTextEdit : public CTextLabel
{
public:
	CTextEdit (const CRect& size, IControlListener* listener, int32_t tag, UTF8StringPtr txt = nullptr,
	           CBitmap* background = nullptr, const int32_t style = 0);
	CTextEdit (const CTextEdit& textEdit);

	void setText (const UTF8String& txt) override;
	bool isEditingText () const { return editingText; }

	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	int32_t onKeyDown (VstKeyCode& keyCode) override;
	void takeFocus () override;
	void looseFocus () override;
	void draw (CDrawContext* pContext) override;

	CLASS_METHODS (CTextEdit, CParamDisplay)

protected:
	void commit ();

	std::string editText;
	bool editingText {false};
};

} // namespace VSTGUI
