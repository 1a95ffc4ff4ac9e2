/*
 * Declares a text control built on CParamDisplay that keeps its own UTF-8 text and a truncation
 * mode. Setting the text, setting the mode and drawing are virtual, so subclasses can change each
 * of them.
 */
#pragma once
#include "cparamdisplay.h"

namespace VSTGUI {

// A static text.
class CTextLabel : public CParamDisplay
{
public:
	enum TextTruncateMode
	{
		kTruncateNone = 0,
		kTruncateHead,
		kTruncateTail
	};

	CTextLabel (const CRect& size, UTF8StringPtr txt = nullptr, CBitmap* background = nullptr, const int32_t style = 0);
	// The defaulted copy constructor copies the text and the truncation mode along with the
	// CParamDisplay base.
	CTextLabel (const CTextLabel& textLabel) = default;

	virtual void setText (const UTF8String& txt);
	virtual const UTF8String& getText () const { return text; }
	virtual void setTextTruncateMode (TextTruncateMode mode);
	TextTruncateMode getTextTruncateMode () const { return textTruncateMode; }

	void draw (CDrawContext* pContext) override;

	CLASS_METHODS (CTextLabel, CParamDisplay)

protected:
	UTF8String text;
	TextTruncateMode textTruncateMode {kTruncateNone};
};

} // namespace VSTGUI
