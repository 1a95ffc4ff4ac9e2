/*
 * An 8-bit-per-channel RGBA colour value with equality, a builder function and stock colours.
 */
#pragma once
#include "vstguibase.h"

namespace VSTGUI {

struct CColor
{
	// Every channel defaults to 255, so CColor () is opaque white, while MakeCColor () defaults to
	// opaque black.
	constexpr CColor (uint8_t r = 255, uint8_t g = 255, uint8_t b = 255, uint8_t a = 255)
	: red (r)
	, green (g)
	, blue (b)
	, alpha (a)
	{}
	bool operator== (const CColor& c) const
	{
		return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
	}
	bool operator!= (const CColor& c) const { return !(*this == c); }

	uint8_t red;
	uint8_t green;
	uint8_t blue;
	uint8_t alpha;
};

inline constexpr CColor MakeCColor (uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 255)
{
	return CColor (r, g, b, a);
}

// White with zero alpha; the cairo back end multiplies alpha into the colour, so it draws nothing.
constexpr CColor kTransparentCColor (255, 255, 255, 0);
constexpr CColor kBlackCColor (0, 0, 0, 255);
constexpr CColor kWhiteCColor (255, 255, 255, 255);
constexpr CColor kGreyCColor (127, 127, 127, 255);
constexpr CColor kRedCColor (255, 0, 0, 255);
constexpr CColor kGreenCColor (0, 255, 0, 255);
constexpr CColor kBlueCColor (0, 0, 255, 255);
constexpr CColor kYellowCColor (255, 255, 0, 255);
constexpr CColor kCyanCColor (0, 255, 255, 255);
constexpr CColor kMagentaCColor (255, 0, 255, 255);

} // namespace VSTGUI
