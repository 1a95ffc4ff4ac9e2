#pragma once
#include "../crect.h"
#include "../vstguifwd.h"

namespace VSTGUI {

// A frame's window on the platform.
class IPlatformFrame
{
public:
	virtual ~IPlatformFrame () = default;
	// Redraw the frame's pending region soon.
	virtual void invalidRect (const CRect& rect) = 0;
	virtual bool setSize (const CRect& newSize) = 0;
	virtual bool getCurrentMousePosition (CPoint& where) const = 0;
	virtual void idle () {}
};

struct X11FrameConfig;

// Makes the X11 window for a frame, a child of parentWindow (an X11 window ID), served by the
// host's run loop. Null when the display cannot be opened or there is no run loop.
IPlatformFrame* createX11Frame (CFrame* frame, unsigned long parentWindow, X11FrameConfig* config);

} // namespace VSTGUI
