/*
 * Defines an axis-aligned rectangle stored as its four edges. Width and height are derived as
 * right - left and bottom - top, so the size setters keep the top-left corner fixed and move only
 * the far edges. Every mutator returns *this for chaining.
 */
#pragma once
#include "cpoint.h"
#include <algorithm>

namespace VSTGUI {

struct CRect
{
	// Takes the edges, not a size: CRect (10, 10, 20, 30) is 10 wide and 20 high.
	constexpr CRect (CCoord l = 0, CCoord t = 0, CCoord r = 0, CCoord b = 0)
	: left (l)
	, top (t)
	, right (r)
	, bottom (b)
	{}
	// A rectangle from its top-left corner and its size.
	constexpr CRect (const CPoint& origin, const CPoint& size)
	: left (origin.x)
	, top (origin.y)
	, right (origin.x + size.x)
	, bottom (origin.y + size.y)
	{}

	CCoord getWidth () const { return right - left; }
	CCoord getHeight () const { return bottom - top; }
	CRect& setWidth (CCoord w)
	{
		right = left + w;
		return *this;
	}
	CRect& setHeight (CCoord h)
	{
		bottom = top + h;
		return *this;
	}
	CPoint getTopLeft () const { return CPoint (left, top); }
	CPoint getTopRight () const { return CPoint (right, top); }
	CPoint getBottomLeft () const { return CPoint (left, bottom); }
	CPoint getBottomRight () const { return CPoint (right, bottom); }
	CPoint getSize () const { return CPoint (getWidth (), getHeight ()); }
	// Divides by 2.0, so odd sizes give fractional centres: a rectangle from 0 to 5 wide has its
	// centre at x 2.5.
	CPoint getCenter () const { return CPoint (left + getWidth () / 2., top + getHeight () / 2.); }
	CRect& setTopLeft (const CPoint& p)
	{
		left = p.x;
		top = p.y;
		return *this;
	}
	CRect& setSize (const CPoint& s)
	{
		setWidth (s.x);
		return setHeight (s.y);
	}

	CRect& offset (CCoord dx, CCoord dy)
	{
		left += dx;
		right += dx;
		top += dy;
		bottom += dy;
		return *this;
	}
	CRect& offset (const CPoint& p) { return offset (p.x, p.y); }
	CRect& offsetInverse (const CPoint& p) { return offset (-p.x, -p.y); }
	// Shifts every edge by the same amount, so the size is kept: (10, 10, 20, 30) moved to (0, 0)
	// becomes (0, 0, 10, 20).
	CRect& moveTo (CCoord x, CCoord y) { return offset (x - left, y - top); }
	CRect& moveTo (const CPoint& p) { return moveTo (p.x, p.y); }
	CRect& originize () { return offset (-left, -top); }
	// Shrinks the rectangle by dx on the left and right and dy on the top and bottom
	// (negative values grow it).
	CRect& inset (CCoord dx, CCoord dy)
	{
		left += dx;
		right -= dx;
		top += dy;
		bottom -= dy;
		return *this;
	}
	CRect& inset (const CPoint& p) { return inset (p.x, p.y); }
	// Grows the rectangle instead of shrinking it: extend (2, 2) on (10, 10, 20, 20) gives (8, 8,
	// 22, 22).
	CRect& extend (CCoord dx, CCoord dy) { return inset (-dx, -dy); }
	CRect& extend (const CPoint& p) { return extend (p.x, p.y); }
	// Swaps edges given back to front, so (20, 30, 10, 10) becomes (10, 10, 20, 30).
	CRect& normalize ()
	{
		if (left > right)
			std::swap (left, right);
		if (top > bottom)
			std::swap (top, bottom);
		return *this;
	}
	// Each edge is rounded on its own, so the width can change: left 0.5 and right 2.4 become 1
	// and 2, which turns a width of 1.9 into 1.
	CRect& makeIntegral ()
	{
		left = std::floor (left + 0.5);
		top = std::floor (top + 0.5);
		right = std::floor (right + 0.5);
		bottom = std::floor (bottom + 0.5);
		return *this;
	}
	// Left and top edges are inside, right and bottom edges outside.
	bool pointInside (const CPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
	// A zero or negative width or height counts as empty. The negated comparisons also make a NaN
	// edge empty.
	bool isEmpty () const { return !(right > left) || !(bottom > top); }
	// The comparisons are strict, so rectangles that only touch, like (0, 0, 10, 10) and (10, 0,
	// 20, 10), do not overlap.
	bool rectOverlap (const CRect& r) const
	{
		return right > r.left && left < r.right && bottom > r.top && top < r.bottom;
	}
	// Intersection with r.
	CRect& bound (const CRect& r)
	{
		left = std::max (left, r.left);
		top = std::max (top, r.top);
		right = std::min (right, r.right);
		bottom = std::min (bottom, r.bottom);
		// Clamps so that disjoint rectangles give an empty rectangle rather than a negative size:
		// (0, 0, 10, 10) bound by (20, 20, 30, 30) gives (20, 20, 20, 20).
		if (right < left)
			right = left;
		if (bottom < top)
			bottom = top;
		return *this;
	}
	CRect& unite (const CRect& r)
	{
		// Empty rectangles are ignored, so uniting a default (0, 0, 0, 0) with r adopts r instead
		// of stretching back to the origin.
		if (r.isEmpty ())
			return *this;
		if (isEmpty ())
			return *this = r;
		left = std::min (left, r.left);
		top = std::min (top, r.top);
		right = std::max (right, r.right);
		bottom = std::max (bottom, r.bottom);
		return *this;
	}
	bool operator== (const CRect& r) const
	{
		return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
	}
	bool operator!= (const CRect& r) const { return !(*this == r); }

	CCoord left;
	CCoord top;
	CCoord right;
	CCoord bottom;
};

} // namespace VSTGUI
