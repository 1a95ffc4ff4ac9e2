/*
 * Declares a control that shows its value as text over a filled and framed background. Font,
 * colours, alignment, inset, corner radius, frame width, precision and antialiasing are plain
 * fields behind virtual setters. The text label, text edit and option menu reuse its drawBack and
 * drawText helpers and these fields in their own draw methods.
 */
#pragma once
#include "../cfont.h"
#include "ccontrol.h"
#include <functional>
#include <string>

namespace VSTGUI {

// A control that shows its value as text on a filled, framed background.
class CParamDisplay : public CControl
{
public:
	CParamDisplay (const CRect& size, CBitmap* background = nullptr, const int32_t style = 0);
	CParamDisplay (const CParamDisplay& p);
	~CParamDisplay () noexcept override;

	virtual void setFont (CFontRef fontID);
	CFontRef getFont () const { return fontID; }
	virtual void setFontColor (CColor color) { fontColor = color; }
	CColor getFontColor () const { return fontColor; }
	virtual void setBackColor (CColor color) { backColor = color; }
	CColor getBackColor () const { return backColor; }
	virtual void setFrameColor (CColor color) { frameColor = color; }
	CColor getFrameColor () const { return frameColor; }
	virtual void setHoriAlign (CHoriTxtAlign hAlign) { horiTxtAlign = hAlign; }
	CHoriTxtAlign getHoriAlign () const { return horiTxtAlign; }
	virtual void setTextInset (const CPoint& p) { textInset = p; }
	CPoint getTextInset () const { return textInset; }
	virtual void setRoundRectRadius (const CCoord& radius) { roundRectRadius = radius; }
	CCoord getRoundRectRadius () const { return roundRectRadius; }
	virtual void setFrameWidth (const CCoord& width) { frameWidth = width; }
	CCoord getFrameWidth () const { return frameWidth; }
	virtual void setStyle (int32_t val) { style = val; }
	int32_t getStyle () const { return style; }
	virtual void setPrecision (uint8_t precision) { valuePrecision = precision; }
	uint8_t getPrecision () const { return valuePrecision; }
	virtual void setAntialias (bool state) { antialias = state; }
	bool getAntialias () const { return antialias; }

	using ValueToStringFunction = std::function<bool (float value, char utf8String[256], CParamDisplay* display)>;
	void setValueToStringFunction (const ValueToStringFunction& f) { valueToString = f; }

	void draw (CDrawContext* context) override;

	CLASS_METHODS (CParamDisplay, CControl)

protected:
	// Fills (a round rect with kRoundRectStyle) and frames the background unless kNoFrame.
	virtual void drawBack (CDrawContext* pContext, CBitmap* newBack = nullptr);
	virtual void drawText (CDrawContext* pContext, UTF8StringPtr string);
	std::string formatValue (float value);

	ValueToStringFunction valueToString;
	CHoriTxtAlign horiTxtAlign {kCenterText};
	// Bit flags read by this class and its subclasses, such as kNoFrame, kRoundRectStyle,
	// kNoTextStyle, kNoDrawStyle and kCheckStyle.
	int32_t style;
	uint8_t valuePrecision {2};
	CFontRef fontID {nullptr};
	CColor fontColor {kWhiteCColor};
	CColor backColor {kBlackCColor};
	CColor frameColor {kBlackCColor};
	// Inset of the text from the view's edges; text labels also subtract twice its x from the
	// width available to the text.
	CPoint textInset;
	// Used only with kRoundRectStyle.
	CCoord roundRectRadius {6.};
	CCoord frameWidth {1.};
	bool antialias {true};
};

} // namespace VSTGUI
