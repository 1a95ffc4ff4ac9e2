/*
 * Defines a 2-D point of CCoord values. The in-place offset helpers and compound operators return
 * *this so calls can be chained, while the binary operators return new points.
 */
#pragma once
#include "vstguibase.h"
#include <cmath>

namespace VSTGUI {

struct CPoint
{
	constexpr CPoint (CCoord x = 0, CCoord y = 0)
	: x (x)
	, y (y)
	{}

	CPoint& offset (CCoord dx, CCoord dy)
	{
		x += dx;
		y += dy;
		return *this;
	}
	CPoint& offset (const CPoint& p) { return offset (p.x, p.y); }
	// Subtracts p, which undoes offset (p).
	CPoint& offsetInverse (const CPoint& p) { return offset (-p.x, -p.y); }
	CPoint& makeIntegral ()
	{
		// Rounds half up: 2.5 becomes 3, and -2.5 becomes -2 because floor (-2.0) is -2.
		x = std::floor (x + 0.5);
		y = std::floor (y + 0.5);
		return *this;
	}
	// Coordinates are compared exactly, so points that differ only by rounding error are unequal.
	bool operator== (const CPoint& o) const { return x == o.x && y == o.y; }
	bool operator!= (const CPoint& o) const { return !(*this == o); }
	CPoint operator+ (const CPoint& o) const { return CPoint (x + o.x, y + o.y); }
	CPoint operator- (const CPoint& o) const { return CPoint (x - o.x, y - o.y); }
	CPoint operator- () const { return CPoint (-x, -y); }
	CPoint& operator+= (const CPoint& o) { return offset (o); }
	CPoint& operator-= (const CPoint& o) { return offsetInverse (o); }

	CCoord x;
	CCoord y;
};

} // namespace VSTGUI
