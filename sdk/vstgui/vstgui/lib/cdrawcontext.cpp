/*
 * Drawing runs in two stages. CDrawContext turns each call into a Primitive that snapshots its
 * colours, line width, font, alpha and clip, moves the coordinates into device space by the
 * current offset, and hands it to the virtual render. CCairoDrawContext draws each primitive with
 * cairo inside a save/restore pair, and CBitmapDrawContext adds an owned ARGB32 image that can be
 * read back per pixel or written as PNG. measureString is virtual too, so text widths come from
 * cairo in cairo contexts and from a fixed estimate otherwise.
 */
#include "cdrawcontext.h"
#include "cbitmap.h"
#include <cairo.h>
#include <algorithm>
#include <cmath>

namespace VSTGUI {

const CLineStyle kLineSolid {};
const CLineStyle kLineOnOffDash {CLineStyle::kLineCapButt, true};

//------------------------------------------------------------------------
// CDrawContext
//------------------------------------------------------------------------
CDrawContext::CDrawContext (const CRect& surfaceRect)
: surfaceRect (surfaceRect)
, clipRect (surfaceRect)
{
	font = kNormalFont;
	fontSize = font->getSize ();
}

// The style argument is ignored. A null font falls back to kNormalFont, and a size of 0 or less
// falls back to the chosen font's own size.
void CDrawContext::setFont (CFontRef f, const CCoord& size, const int32_t& /*style*/)
{
	font = f ? f : kNormalFont;
	fontSize = size > 0 ? size : font->getSize ();
}

// The clip is stored in device coordinates and bounded by the surface. For example, with offset
// (10, 10), clip (0, 0, 50, 50) becomes (10, 10, 60, 60).
void CDrawContext::setClipRect (const CRect& clip)
{
	clipRect = toDevice (clip);
	clipRect.bound (surfaceRect);
}

// Undoes the current offset. The answer can differ from what was set if the offset has changed
// since, or if the surface bound cut the clip.
CRect& CDrawContext::getClipRect (CRect& clip) const
{
	clip = clipRect;
	clip.offset (-drawOffset.x, -drawOffset.y);
	return clip;
}

void CDrawContext::resetClipRect () { clipRect = surfaceRect; }

CRect CDrawContext::toDevice (const CRect& r) const
{
	CRect d (r);
	d.offset (drawOffset.x, drawOffset.y);
	return d;
}

CPoint CDrawContext::toDevice (const CPoint& p) const { return CPoint (p.x + drawOffset.x, p.y + drawOffset.y); }

// Snapshots the state at call time, so later setter calls never alter a primitive already made.
CDrawContext::Primitive CDrawContext::make (Primitive::Kind kind) const
{
	Primitive p;
	p.kind = kind;
	p.clip = clipRect;
	p.fillColor = fillColor;
	p.frameColor = frameColor;
	p.lineWidth = lineWidth;
	p.drawMode = drawMode;
	p.fontColor = fontColor;
	p.fontName = font ? font->getName ().getString () : "sans-serif";
	p.fontSize = fontSize;
	p.alpha = globalAlpha;
	return p;
}

void CDrawContext::drawLines (const PointList& points)
{
	// Fewer than two points draw nothing; render reads points[0] unchecked, so this guard must
	// stay.
	if (points.size () < 2)
		return;
	auto p = make (Primitive::kLines);
	for (auto& pt : points)
		p.points.push_back (toDevice (pt));
	render (p);
}

void CDrawContext::drawPolygon (const PointList& points, const CDrawStyle style)
{
	if (points.size () < 2)
		return;
	auto p = make (Primitive::kPolygon);
	for (auto& pt : points)
		p.points.push_back (toDevice (pt));
	p.style = style;
	render (p);
}

void CDrawContext::drawRect (const CRect& rect, const CDrawStyle style)
{
	auto p = make (Primitive::kRect);
	p.rect = toDevice (rect);
	p.style = style;
	render (p);
}

void CDrawContext::drawRoundRect (const CRect& rect, CCoord radius, const CDrawStyle style)
{
	auto p = make (Primitive::kRoundRect);
	p.rect = toDevice (rect);
	p.radius = radius;
	p.style = style;
	render (p);
}

void CDrawContext::drawEllipse (const CRect& rect, const CDrawStyle style)
{
	auto p = make (Primitive::kEllipse);
	p.rect = toDevice (rect);
	p.style = style;
	render (p);
}

void CDrawContext::drawString (UTF8StringPtr string, const CRect& rect, const CHoriTxtAlign hAlign, bool antialias)
{
	if (!string || !*string)
		return;
	auto p = make (Primitive::kString);
	p.text = string;
	p.rect = toDevice (rect);
	p.align = hAlign;
	// The antialias flag overrides the context's draw mode for this string only.
	p.drawMode = antialias ? kAntiAliasing : kAliasing;
	render (p);
}

void CDrawContext::drawString (UTF8StringPtr string, const CPoint& point, bool antialias)
{
	if (!string || !*string)
		return;
	CCoord w = getStringWidth (string);
	// The point is the text's left baseline: the box runs from one font size above it down to it.
	// For example, point (10, 20) at size 12 gives (10, 8, 10 + w, 20).
	CRect r (point.x, point.y - fontSize, point.x + w, point.y);
	drawString (string, r, kLeftText, antialias);
}

CCoord CDrawContext::getStringWidth (UTF8StringPtr string)
{
	if (!string)
		return 0;
	return measureString (string, font ? font->getName ().getString () : "sans-serif", fontSize);
}

CCoord CDrawContext::measureString (const std::string& text, const std::string&, CCoord size)
{
	// Estimate without a font engine: 0.6 of the size per byte, so "abc" at size 12 measures 21.6.
	return static_cast<CCoord> (text.size ()) * size * 0.6;
}

void CDrawContext::drawBitmap (CBitmap* bitmap, const CRect& dest, const CPoint& offset, float alpha)
{
	// An unloaded bitmap is skipped, so render can use its surface without checking.
	if (!bitmap || !bitmap->getSurface ())
		return;
	auto p = make (Primitive::kBitmap);
	p.bitmap = bitmap;
	p.rect = toDevice (dest);
	p.offset = offset;
	// Replaces the alpha set by make: the call's alpha times the global alpha, e.g. 0.5 at global
	// 0.8 paints at 0.4.
	p.alpha = alpha * globalAlpha;
	render (p);
}

void CDrawContext::clearRect (const CRect& rect)
{
	auto p = make (Primitive::kClear);
	p.rect = toDevice (rect);
	render (p);
}

//------------------------------------------------------------------------
// CCairoDrawContext
//------------------------------------------------------------------------
namespace {

void setColor (cairo_t* cr, const CColor& c, float alpha)
{
	cairo_set_source_rgba (cr, c.red / 255., c.green / 255., c.blue / 255., (c.alpha / 255.) * alpha);
}

void roundRectPath (cairo_t* cr, const CRect& r, CCoord radius)
{
	// The radius is clamped to half the shorter side, so radius 8 on a 40 x 10 rect becomes 5. A
	// radius of 0 or less gives a plain rectangle.
	CCoord rad = std::min (radius, std::min (r.getWidth (), r.getHeight ()) / 2.);
	if (rad <= 0)
	{
		cairo_rectangle (cr, r.left, r.top, r.getWidth (), r.getHeight ());
		return;
	}
	const double pi = 3.14159265358979323846;
	cairo_new_sub_path (cr);
	// Four quarter arcs run clockwise on screen, from the top-right corner; cairo joins each arc
	// to the last with a straight edge.
	cairo_arc (cr, r.right - rad, r.top + rad, rad, -pi / 2., 0.);
	cairo_arc (cr, r.right - rad, r.bottom - rad, rad, 0., pi / 2.);
	cairo_arc (cr, r.left + rad, r.bottom - rad, rad, pi / 2., pi);
	cairo_arc (cr, r.left + rad, r.top + rad, rad, pi, 3. * pi / 2.);
	cairo_close_path (cr);
}

} // namespace

CCairoDrawContext::CCairoDrawContext (cairo_surface_t* surface, const CRect& surfaceRect)
: CDrawContext (surfaceRect)
, cr (cairo_create (surface))
{}

CCairoDrawContext::~CCairoDrawContext () noexcept { cairo_destroy (cr); }

void CCairoDrawContext::flush () { cairo_surface_flush (cairo_get_target (cr)); }

CCoord CCairoDrawContext::measureString (const std::string& text, const std::string& fontName, CCoord size)
{
	cairo_save (cr);
	cairo_select_font_face (cr, fontName.c_str (), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
	cairo_set_font_size (cr, size);
	cairo_text_extents_t ext;
	cairo_text_extents (cr, text.c_str (), &ext);
	cairo_restore (cr);
	return ext.x_advance;
}

void CCairoDrawContext::render (const Primitive& p)
{
	// An empty clip draws nothing. The save/restore pair keeps clip, dash, operator and antialias
	// from carrying over to the next primitive.
	if (p.clip.isEmpty ())
		return;
	cairo_save (cr);
	cairo_rectangle (cr, p.clip.left, p.clip.top, p.clip.getWidth (), p.clip.getHeight ());
	cairo_clip (cr);
	cairo_set_antialias (cr, p.drawMode == kAntiAliasing ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
	cairo_set_line_width (cr, p.lineWidth);
	// The dash comes from the context's current line style, not the primitive. On and off segments
	// are each twice the line width, e.g. 2 on and 2 off at width 1.
	if (lineStyle.dashed)
	{
		double dash[] = {p.lineWidth * 2, p.lineWidth * 2};
		cairo_set_dash (cr, dash, 2, 0);
	}
	// The fill comes first so the frame lies on top; cairo_fill_preserve keeps the path for the
	// stroke.
	auto fillAndStroke = [&] (CDrawStyle style) {
		if (style == kDrawFilled || style == kDrawFilledAndStroked)
		{
			setColor (cr, p.fillColor, p.alpha);
			if (style == kDrawFilledAndStroked)
				cairo_fill_preserve (cr);
			else
				cairo_fill (cr);
		}
		if (style == kDrawStroked || style == kDrawFilledAndStroked)
		{
			setColor (cr, p.frameColor, p.alpha);
			cairo_stroke (cr);
		}
		cairo_new_path (cr);
	};
	switch (p.kind)
	{
		case Primitive::kLines:
		{
			// Aliased odd-width lines sit on pixel centres.
			double o = (p.drawMode == kAliasing && std::fmod (std::floor (p.lineWidth), 2.) == 1.) ? 0.5 : 0.;
			// Width 1 or 3 shifts by 0.5 and width 2 by nothing; antialiased lines are never
			// shifted.
			cairo_move_to (cr, p.points[0].x + o, p.points[0].y + o);
			for (size_t i = 1; i < p.points.size (); ++i)
				cairo_line_to (cr, p.points[i].x + o, p.points[i].y + o);
			fillAndStroke (kDrawStroked);
			break;
		}
		case Primitive::kPolygon:
			cairo_move_to (cr, p.points[0].x, p.points[0].y);
			for (size_t i = 1; i < p.points.size (); ++i)
				cairo_line_to (cr, p.points[i].x, p.points[i].y);
			cairo_close_path (cr);
			fillAndStroke (p.style);
			break;
		case Primitive::kRect:
			cairo_rectangle (cr, p.rect.left, p.rect.top, p.rect.getWidth (), p.rect.getHeight ());
			fillAndStroke (p.style);
			break;
		case Primitive::kRoundRect:
			roundRectPath (cr, p.rect, p.radius);
			fillAndStroke (p.style);
			break;
		case Primitive::kEllipse:
			// A rect with no width or height draws nothing, which also avoids a zero scale.
			if (p.rect.getWidth () > 0 && p.rect.getHeight () > 0)
			{
				// The matrix is restored before stroking, so the path keeps its ellipse shape but
				// the line width is not scaled.
				cairo_save (cr);
				cairo_translate (cr, p.rect.left + p.rect.getWidth () / 2., p.rect.top + p.rect.getHeight () / 2.);
				cairo_scale (cr, p.rect.getWidth () / 2., p.rect.getHeight () / 2.);
				cairo_arc (cr, 0., 0., 1., 0., 2. * 3.14159265358979323846);
				cairo_restore (cr);
				fillAndStroke (p.style);
			}
			break;
		case Primitive::kString:
		{
			cairo_select_font_face (cr, p.fontName.c_str (), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
			cairo_set_font_size (cr, p.fontSize);
			cairo_rectangle (cr, p.rect.left, p.rect.top, p.rect.getWidth (), p.rect.getHeight ());
			cairo_clip (cr);
			cairo_text_extents_t ext;
			cairo_text_extents (cr, p.text.c_str (), &ext);
			cairo_font_extents_t fext;
			cairo_font_extents (cr, &fext);
			double x = p.rect.left;
			if (p.align == kCenterText)
				x = p.rect.left + (p.rect.getWidth () - ext.x_advance) / 2.;
			else if (p.align == kRightText)
				x = p.rect.right - ext.x_advance;
			// Centres the line vertically: the baseline is at top + (height + ascent - descent) /
			// 2. For example, height 20, ascent 10 and descent 2 give top + 14.
			double y = p.rect.top + (p.rect.getHeight () + fext.ascent - fext.descent) / 2.;
			setColor (cr, p.fontColor, p.alpha);
			cairo_move_to (cr, std::round (x), std::round (y));
			cairo_show_text (cr, p.text.c_str ());
			break;
		}
		case Primitive::kBitmap:
		{
			cairo_rectangle (cr, p.rect.left, p.rect.top, p.rect.getWidth (), p.rect.getHeight ());
			cairo_clip (cr);
			// Placing the source at rect.left - offset.x puts bitmap pixel offset at the rect's
			// corner. Nearest filtering keeps pixels unsmoothed.
			cairo_set_source_surface (cr, p.bitmap->getSurface (), p.rect.left - p.offset.x, p.rect.top - p.offset.y);
			cairo_pattern_set_filter (cairo_get_source (cr), CAIRO_FILTER_NEAREST);
			cairo_paint_with_alpha (cr, p.alpha);
			break;
		}
		case Primitive::kClear:
			// The clear operator makes the rect transparent whatever the colours; cairo_restore
			// puts the operator back.
			cairo_set_operator (cr, CAIRO_OPERATOR_CLEAR);
			cairo_rectangle (cr, p.rect.left, p.rect.top, p.rect.getWidth (), p.rect.getHeight ());
			cairo_fill (cr);
			break;
	}
	cairo_restore (cr);
}

//------------------------------------------------------------------------
// CBitmapDrawContext
//------------------------------------------------------------------------
namespace {
cairo_surface_t* makeImage (int32_t w, int32_t h)
{
	// Each side is at least 1, but the surface rect keeps the requested size. A 0-wide context
	// therefore has an empty clip and draws nothing.
	return cairo_image_surface_create (CAIRO_FORMAT_ARGB32, std::max (w, 1), std::max (h, 1));
}
} // namespace

CBitmapDrawContext::CBitmapDrawContext (int32_t width, int32_t height)
: CBitmapDrawContext (makeImage (width, height), width, height)
{}

CBitmapDrawContext::CBitmapDrawContext (cairo_surface_t* image, int32_t width, int32_t height)
: CCairoDrawContext (image, CRect (0, 0, width, height))
, imageSurface (image)
{}

CBitmapDrawContext::~CBitmapDrawContext () noexcept
{
	// The cairo context goes before its target surface. cr is nulled so the base destructor does
	// not destroy it again.
	cairo_destroy (cr);
	cr = nullptr;
	cairo_surface_destroy (imageSurface);
}

CColor CBitmapDrawContext::getPixel (int32_t x, int32_t y)
{
	// Flushes pending drawing before reading raw memory; points outside the image answer
	// transparent black.
	cairo_surface_flush (imageSurface);
	int w = cairo_image_surface_get_width (imageSurface);
	int h = cairo_image_surface_get_height (imageSurface);
	if (x < 0 || y < 0 || x >= w || y >= h)
		return CColor (0, 0, 0, 0);
	const unsigned char* data = cairo_image_surface_get_data (imageSurface);
	int stride = cairo_image_surface_get_stride (imageSurface);
	uint32_t px = *reinterpret_cast<const uint32_t*> (data + y * stride + x * 4);
	uint8_t a = px >> 24;
	// Undoes premultiplied alpha with rounding. For example, 64 at alpha 128 gives (64 * 255 + 64)
	// / 128 = 128.
	auto un = [a] (uint32_t c) -> uint8_t { return a ? static_cast<uint8_t> ((c * 255 + a / 2) / a) : 0; };
	return CColor (un ((px >> 16) & 0xFF), un ((px >> 8) & 0xFF), un (px & 0xFF), a);
}

bool CBitmapDrawContext::writePNG (const std::string& path)
{
	cairo_surface_flush (imageSurface);
	return cairo_surface_write_to_png (imageSurface, path.c_str ()) == CAIRO_STATUS_SUCCESS;
}

} // namespace VSTGUI
