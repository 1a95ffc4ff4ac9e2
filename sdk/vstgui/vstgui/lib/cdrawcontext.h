/*
 * Declares the drawing API views call and the Primitive record that carries each call with a
 * snapshot of the context state. It also declares three back ends: cairo on any surface, cairo on
 * an image of its own, and a recorder that keeps primitives in a list. A derived context must
 * implement render and may override measureString for real text widths.
 */
#pragma once
#include "ccolor.h"
#include "vstguifwd.h"
#include "cfont.h"
#include "crect.h"
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

enum CDrawStyle
{
	kDrawStroked = 0,
	kDrawFilled,
	kDrawFilledAndStroked
};

enum CDrawMode
{
	kAliasing = 0,
	kAntiAliasing = 1
};

struct CLineStyle
{
	enum LineCap
	{
		kLineCapButt = 0,
		kLineCapRound,
		kLineCapSquare
	};
	// kLineSolid and kLineOnOffDash differ only in dashed.
	bool operator== (const CLineStyle& o) const { return cap == o.cap && dashed == o.dashed; }
	LineCap cap {kLineCapButt};
	bool dashed {false};
};
extern const CLineStyle kLineSolid;
extern const CLineStyle kLineOnOffDash;

using PointList = std::vector<CPoint>;
using LinePair = std::pair<CPoint, CPoint>;

// Where views draw. Coordinates are those of the view being drawn; the context holds the
// offset of the current container and the clip rectangle (in device coordinates).
class CDrawContext : public CBaseObject
{
public:
	explicit CDrawContext (const CRect& surfaceRect);
	~CDrawContext () noexcept override = default;

	void setLineWidth (CCoord width) { lineWidth = width; }
	CCoord getLineWidth () const { return lineWidth; }
	void setLineStyle (const CLineStyle& style) { lineStyle = style; }
	const CLineStyle& getLineStyle () const { return lineStyle; }
	void setDrawMode (CDrawMode mode) { drawMode = mode; }
	CDrawMode getDrawMode () const { return drawMode; }
	void setFillColor (const CColor& color) { fillColor = color; }
	const CColor& getFillColor () const { return fillColor; }
	void setFrameColor (const CColor& color) { frameColor = color; }
	const CColor& getFrameColor () const { return frameColor; }
	void setFontColor (const CColor& color) { fontColor = color; }
	const CColor& getFontColor () const { return fontColor; }
	void setFont (CFontRef font, const CCoord& size = 0, const int32_t& style = -1);
	CFontRef getFont () const { return font; }
	CCoord getFontSize () const { return fontSize; }
	void setGlobalAlpha (float alpha) { globalAlpha = alpha; }
	float getGlobalAlpha () const { return globalAlpha; }

	// Offset of the coordinates in use (the top-left corner of the container being drawn).
	void setOffset (const CPoint& offset) { drawOffset = offset; }
	const CPoint& getOffset () const { return drawOffset; }
	// Clip rectangle in the current coordinates.
	void setClipRect (const CRect& clip);
	CRect& getClipRect (CRect& clip) const;
	void resetClipRect ();
	const CRect& getSurfaceRect () const { return surfaceRect; }

	// A single line is a two-point polyline, so it gets the same device conversion.
	void drawLine (const CPoint& start, const CPoint& end) { drawLines ({start, end}); }
	void drawLine (const LinePair& line) { drawLine (line.first, line.second); }
	// A polyline through the points.
	void drawLines (const PointList& points);
	void moveTo (const CPoint& p) { penPosition = p; }
	// Draws from the pen to p and moves the pen there. The pen is kept in caller coordinates, so
	// an offset change in between also shifts the segment's start.
	void lineTo (const CPoint& p)
	{
		drawLine (penPosition, p);
		penPosition = p;
	}
	void drawPolygon (const PointList& polygonPointList, const CDrawStyle drawStyle = kDrawStroked);
	void drawRect (const CRect& rect, const CDrawStyle drawStyle = kDrawStroked);
	void drawRoundRect (const CRect& rect, CCoord radius, const CDrawStyle drawStyle = kDrawStroked);
	void drawEllipse (const CRect& rect, const CDrawStyle drawStyle = kDrawStroked);
	void drawString (UTF8StringPtr string, const CRect& rect, const CHoriTxtAlign hAlign = kCenterText,
	                 bool antialias = true);
	void drawString (UTF8StringPtr string, const CPoint& point, bool antialias = true);
	CCoord getStringWidth (UTF8StringPtr string);
	void drawBitmap (CBitmap* bitmap, const CRect& dest, const CPoint& offset = CPoint (0, 0), float alpha = 1.f);
	void clearRect (const CRect& rect);

	// One drawing primitive, in device coordinates, as the back ends receive it.
	struct Primitive
	{
		enum Kind
		{
			kLines,
			kPolygon,
			kRect,
			kRoundRect,
			kEllipse,
			kString,
			kBitmap,
			kClear
		};
		Kind kind;
		PointList points;
		// Shape, text, bitmap or clear area, in device coordinates.
		CRect rect;
		// The context clip at call time, in device coordinates.
		CRect clip;
		CDrawStyle style {kDrawStroked};
		CColor fillColor;
		CColor frameColor;
		CCoord lineWidth {1};
		CDrawMode drawMode {kAliasing};
		CCoord radius {0};
		std::string text;
		CHoriTxtAlign align {kCenterText};
		CColor fontColor;
		std::string fontName;
		CCoord fontSize {12};
		CBitmap* bitmap {nullptr};
		CPoint offset;
		// For bitmaps this is the call's alpha times the global alpha; for every other kind it is
		// the global alpha.
		float alpha {1.f};
	};

protected:
	// Receives each primitive in call order, already in device coordinates.
	virtual void render (const Primitive& p) = 0;
	virtual CCoord measureString (const std::string& text, const std::string& fontName, CCoord fontSize);
	Primitive make (Primitive::Kind kind) const;
	CRect toDevice (const CRect& r) const;
	CPoint toDevice (const CPoint& p) const;

	CRect surfaceRect;
	// Device coordinates, kept within surfaceRect by setClipRect.
	CRect clipRect;
	CPoint drawOffset;
	CPoint penPosition;
	CCoord lineWidth {1};
	CLineStyle lineStyle;
	CDrawMode drawMode {kAliasing};
	CColor fillColor {kWhiteCColor};
	CColor frameColor {kBlackCColor};
	CColor fontColor {kWhiteCColor};
	// The constructor sets it to kNormalFont, and setFont never leaves it null.
	CFontRef font {nullptr};
	CCoord fontSize {12};
	float globalAlpha {1.f};
};

// Draws through cairo on any cairo surface.
class CCairoDrawContext : public CDrawContext
{
public:
	CCairoDrawContext (cairo_surface_t* surface, const CRect& surfaceRect);
	~CCairoDrawContext () noexcept override;
	cairo_t* getCairo () const { return cr; }
	void flush ();

protected:
	void render (const Primitive& p) override;
	CCoord measureString (const std::string& text, const std::string& fontName, CCoord fontSize) override;
	cairo_t* cr {nullptr};
};

// A cairo context on an image surface of its own: pixels can be read back and written to PNG.
class CBitmapDrawContext : public CCairoDrawContext
{
public:
	CBitmapDrawContext (int32_t width, int32_t height);
	~CBitmapDrawContext () noexcept override;

	// The pixel at (x, y), not premultiplied.
	CColor getPixel (int32_t x, int32_t y);
	bool writePNG (const std::string& path);
	cairo_surface_t* getSurface () const { return imageSurface; }

private:
	CBitmapDrawContext (cairo_surface_t* image, int32_t width, int32_t height);
	// Owned here and destroyed after the cairo context.
	cairo_surface_t* imageSurface;
};

// Records what is drawn, for exact assertions.
class CRecordingDrawContext : public CDrawContext
{
public:
	// The default 10000 x 10000 surface bounds the clip of every recorded primitive.
	explicit CRecordingDrawContext (const CRect& surfaceRect = CRect (0, 0, 10000, 10000))
	: CDrawContext (surfaceRect)
	{}
	const std::vector<Primitive>& getPrimitives () const { return primitives; }
	void clear () { primitives.clear (); }

protected:
	// Keeps a copy of each primitive, so recorded values stay as they were when drawn.
	void render (const Primitive& p) override { primitives.push_back (p); }
	std::vector<Primitive> primitives;
};

} // namespace VSTGUI
