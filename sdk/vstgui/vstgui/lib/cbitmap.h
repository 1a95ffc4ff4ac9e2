#pragma once
#include "cpoint.h"
#include "crect.h"
#include "cresourcedescription.h"
#include "vstguifwd.h"
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

// A PNG image from the resource folder. A file that is missing or unreadable gives a 0x0
// bitmap that draws nothing.
class CBitmap : public CBaseObject
{
public:
	explicit CBitmap (const CResourceDescription& desc);
	CBitmap (CCoord width, CCoord height);
	~CBitmap () noexcept override;

	// Draws the part of the bitmap that starts at offset into rect (clipped to rect).
	virtual void draw (CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint (0, 0),
	                   float alpha = 1.f);

	CCoord getWidth () const { return width; }
	CCoord getHeight () const { return height; }
	bool isLoaded () const { return surface != nullptr; }
	const CResourceDescription& getResourceDescription () const { return resourceDesc; }
	const std::string& getResourceName () const { return resourceName; }

	// The cairo image surface (null for an empty bitmap).
	cairo_surface_t* getSurface () const { return surface; }

	CBitmap (const CBitmap&) = delete;
	CBitmap& operator= (const CBitmap&) = delete;

protected:
	CResourceDescription resourceDesc;
	std::string resourceName;
	cairo_surface_t* surface {nullptr};
	CCoord width {0};
	CCoord height {0};
};

} // namespace VSTGUI
