/*
 * Wraps a cairo image surface. One constructor loads a PNG at a path resolved from a resource
 * description, the other makes an empty ARGB32 surface of a given size. On any failure surface
 * stays null and width and height keep their defaults, which draw treats as nothing to draw. The
 * destructor frees whatever surface was made.
 */
#include "cbitmap.h"
#include "cdrawcontext.h"
#include <cairo.h>
#include <sys/stat.h>

namespace VSTGUI {

CBitmap::CBitmap (const CResourceDescription& desc)
: resourceDesc (desc)
{
	// A string description is copied into resourceName, and resourceDesc then points at that copy,
	// so it does not depend on the caller's string.
	if (desc.type == CResourceDescription::kStringType && desc.u.name)
		resourceName = desc.u.name;
	resourceDesc.u.name = nullptr;
	if (desc.type == CResourceDescription::kStringType)
		resourceDesc.u.name = resourceName.c_str ();
	std::string path = resolveResourcePath (desc);
	// Only regular files: a device or pipe named by a description must not block the host.
	struct stat st;
	if (path.empty () || stat (path.c_str (), &st) != 0 || !S_ISREG (st.st_mode))
		return;
	cairo_surface_t* s = cairo_image_surface_create_from_png (path.c_str ());
	if (cairo_surface_status (s) != CAIRO_STATUS_SUCCESS)
	{
		cairo_surface_destroy (s);
		return;
	}
	surface = s;
	width = cairo_image_surface_get_width (s);
	height = cairo_image_surface_get_height (s);
}

CBitmap::CBitmap (CCoord w, CCoord h)
{
	// Sizes outside 1 to 32767 are refused, and the negated form also refuses NaN; a width of 0.5
	// gives no surface.
	if (!(w >= 1 && h >= 1 && w <= 32767 && h <= 32767))
		return;
	cairo_surface_t* s = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, static_cast<int> (w), static_cast<int> (h));
	// Cairo returns an error surface rather than null on failure, and even that one must be
	// destroyed.
	if (cairo_surface_status (s) != CAIRO_STATUS_SUCCESS)
	{
		cairo_surface_destroy (s);
		return;
	}
	surface = s;
	width = cairo_image_surface_get_width (s);
	height = cairo_image_surface_get_height (s);
}

CBitmap::~CBitmap () noexcept
{
	if (surface)
		cairo_surface_destroy (surface);
}

void CBitmap::draw (CDrawContext* context, const CRect& rect, const CPoint& offset, float alpha)
{
	if (context && surface)
		context->drawBitmap (this, rect, offset, alpha);
}

} // namespace VSTGUI
