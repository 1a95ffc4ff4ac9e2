/*
 * Fonts described by name, size and style flags, plus text alignment and stock font pointers.
 */
#pragma once
#include "cstring.h"

namespace VSTGUI {

enum CTxtFace
{
	kNormalFace = 0,
	kBoldFace = 1 << 1,
	kItalicFace = 1 << 2
};

enum CHoriTxtAlign
{
	kLeftText = 0,
	kCenterText,
	kRightText
};

// A font by name, size and style (drawn with cairo's text API).
class CFontDesc : public CBaseObject
{
public:
	// style is a CTxtFace bit set, but the draw context ignores it and always selects normal
	// weight and slant.
	CFontDesc (UTF8StringPtr name = "sans-serif", const CCoord& size = 12, int32_t style = 0)
	: name (name)
	, size (size)
	, style (style)
	{}
	const UTF8String& getName () const { return name; }
	CCoord getSize () const { return size; }
	int32_t getStyle () const { return style; }
	void setSize (CCoord s) { size = s; }
	void setStyle (int32_t s) { style = s; }

private:
	UTF8String name;
	CCoord size;
	int32_t style;
};
using CFontRef = CFontDesc*;

// The stock fonts (never released).
extern const CFontRef kSystemFont;
extern const CFontRef kNormalFontVeryBig;
extern const CFontRef kNormalFontBig;
extern const CFontRef kNormalFont;
extern const CFontRef kNormalFontSmall;
extern const CFontRef kNormalFontSmaller;
extern const CFontRef kNormalFontVerySmall;
extern const CFontRef kSymbolFont;

} // namespace VSTGUI
