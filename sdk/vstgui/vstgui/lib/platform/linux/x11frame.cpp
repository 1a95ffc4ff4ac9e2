// The frame's window on X11: a child of the host's window, painted with cairo, its events and
// every timer served by the host's run loop (the plug-in starts no threads). It has a display
// connection of its own; every call on it runs inside an X11ErrorTrap, so an X error never
// ends the host. Once the host has destroyed the window (with its parent), or the X server
// has gone, the frame draws nothing more and its remaining calls do nothing harmful.
#include "../iplatformframe.h"
#include "x11errortrap.h"
#include "../../cdrawcontext.h"
#include "../../cframe.h"
#include "../../cvstguitimer.h"
#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace VSTGUI {

using Steinberg::Linux::IRunLoop;

namespace {

// A run-loop timer that fires one CVSTGUITimer.
class RunLoopTimer : public Steinberg::FObject, public Steinberg::Linux::ITimerHandler
{
public:
	explicit RunLoopTimer (CVSTGUITimer* timer)
	: timer (timer)
	{}
	void PLUGIN_API onTimer () override
	{
		if (!timer)
			return;
		SharedPointer<CVSTGUITimer> keep (timer);
		timer->fire ();
	}
	CVSTGUITimer* timer;

	OBJ_METHODS (RunLoopTimer, FObject)
	DEFINE_INTERFACES
	DEF_INTERFACE (Steinberg::Linux::ITimerHandler)
	END_DEFINE_INTERFACES (FObject)
	REFCOUNT_METHODS (FObject)
};

// Runs timers on the host's run loop.
class RunLoopTimerService : public ITimerService
{
public:
	explicit RunLoopTimerService (IRunLoop* runLoop)
	: runLoop (runLoop)
	{}
	~RunLoopTimerService () override
	{
		for (auto& t : timers)
		{
			runLoop->unregisterTimer (t.second);
			t.second->timer = nullptr;
			t.second->release ();
		}
	}
	bool schedule (CVSTGUITimer* timer, uint32_t intervalMs) override
	{
		unschedule (timer);
		auto* handler = new RunLoopTimer (timer);
		if (runLoop->registerTimer (handler, intervalMs ? intervalMs : 1) != Steinberg::kResultTrue)
		{
			handler->release ();
			return false;
		}
		timers[timer] = handler;
		return true;
	}
	void unschedule (CVSTGUITimer* timer) override
	{
		auto it = timers.find (timer);
		if (it == timers.end ())
			return;
		runLoop->unregisterTimer (it->second);
		it->second->timer = nullptr;
		it->second->release ();
		timers.erase (it);
	}

private:
	IRunLoop* runLoop;
	std::map<CVSTGUITimer*, RunLoopTimer*> timers;
};

class X11Frame;

class DisplayEventHandler : public Steinberg::FObject, public Steinberg::Linux::IEventHandler
{
public:
	explicit DisplayEventHandler (X11Frame* owner)
	: owner (owner)
	{}
	void PLUGIN_API onFDIsSet (Steinberg::Linux::FileDescriptor fd) override;
	X11Frame* owner;

	OBJ_METHODS (DisplayEventHandler, FObject)
	DEFINE_INTERFACES
	DEF_INTERFACE (Steinberg::Linux::IEventHandler)
	END_DEFINE_INTERFACES (FObject)
	REFCOUNT_METHODS (FObject)
};

int32_t buttonStateFromX (unsigned int state)
{
	int32_t b = 0;
	if (state & Button1Mask)
		b |= kLButton;
	if (state & Button2Mask)
		b |= kMButton;
	if (state & Button3Mask)
		b |= kRButton;
	if (state & ShiftMask)
		b |= kShift;
	if (state & ControlMask)
		b |= kControl;
	if (state & Mod1Mask)
		b |= kAlt;
	return b;
}

int32_t modifiersFromX (unsigned int state) { return buttonStateFromX (state) & (kShift | kControl | kAlt); }

int32_t buttonBit (unsigned int button)
{
	switch (button)
	{
		case Button1: return kLButton;
		case Button2: return kMButton;
		case Button3: return kRButton;
		default: return 0;
	}
}

VstKeyCode keyCodeFromX (XKeyEvent& e)
{
	VstKeyCode code;
	char buffer[8] = {0};
	KeySym sym = 0;
	XLookupString (&e, buffer, sizeof (buffer) - 1, &sym, nullptr);
	static const std::pair<KeySym, unsigned char> keys[] = {
	    {XK_BackSpace, VKEY_BACK},     {XK_Tab, VKEY_TAB},        {XK_Return, VKEY_RETURN},
	    {XK_Escape, VKEY_ESCAPE},      {XK_space, VKEY_SPACE},    {XK_End, VKEY_END},
	    {XK_Home, VKEY_HOME},          {XK_Left, VKEY_LEFT},      {XK_Up, VKEY_UP},
	    {XK_Right, VKEY_RIGHT},        {XK_Down, VKEY_DOWN},      {XK_Page_Up, VKEY_PAGEUP},
	    {XK_Page_Down, VKEY_PAGEDOWN}, {XK_KP_Enter, VKEY_ENTER}, {XK_Delete, VKEY_DELETE}};
	for (auto& k : keys)
		if (k.first == sym)
			code.virt = k.second;
	// Latin-1 key symbols are their own characters.
	if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
		code.character = static_cast<int32_t> (sym);
	if (e.state & ShiftMask)
		code.modifier |= MODIFIER_SHIFT;
	if (e.state & ControlMask)
		code.modifier |= MODIFIER_CONTROL;
	if (e.state & Mod1Mask)
		code.modifier |= MODIFIER_ALTERNATE;
	return code;
}

// A window side in pixels: at least 1, at most 8192.
int windowExtent (CCoord v) { return std::isfinite (v) ? static_cast<int> (std::min (std::max (v, 1.), 8192.)) : 1; }

class X11Frame : public IPlatformFrame
{
public:
	X11Frame (CFrame* frame, Window parent, IRunLoop* runLoop)
	: frame (frame)
	, runLoop (runLoop)
	, timerService (runLoop)
	{
		runLoop->addRef ();
		display = openX11Connection (connectionBroken);
		if (!display || !createWindow (parent))
			return;
		eventHandler = new DisplayEventHandler (this);
		serving = runLoop->registerEventHandler (eventHandler, ConnectionNumber (display)) == Steinberg::kResultTrue;
		installTimerService (&timerService);
	}

	~X11Frame () override
	{
		*alive = false;
		if (holdsKeyboard && drawable ())
		{
			X11ErrorTrap trap (display);
			returnKeyboard ();
		}
		removeTimerService (&timerService);
		stopServing ();
		if (eventHandler)
		{
			eventHandler->owner = nullptr;
			eventHandler->release ();
		}
		if (display)
		{
			X11ErrorTrap trap (display);
			if (backBuffer)
				cairo_surface_destroy (backBuffer);
			if (surface)
				cairo_surface_destroy (surface);
			if (window && !windowGone)
				XDestroyWindow (display, window);
			XCloseDisplay (display);
		}
		runLoop->release ();
	}

	// False when the window could not be made (no X server, or the parent is no window).
	bool isOpen () const { return surface != nullptr; }

	void invalidRect (const CRect&) override
	{
		Guard guard (*this);
		if (exposePending || !drawable ())
			return;
		// Ask ourselves to paint when the run loop next serves the connection.
		XEvent ev {};
		ev.type = Expose;
		ev.xexpose.display = display;
		ev.xexpose.window = window;
		XSendEvent (display, window, False, ExposureMask, &ev);
		XFlush (display);
		exposePending = true;
	}

	bool setSize (const CRect& newSize) override
	{
		Guard guard (*this);
		if (!drawable ())
			return false;
		int w = windowExtent (newSize.getWidth ());
		int h = windowExtent (newSize.getHeight ());
		XResizeWindow (display, window, static_cast<unsigned> (w), static_cast<unsigned> (h));
		cairo_xlib_surface_set_size (surface, w, h);
		cairo_surface_destroy (backBuffer);
		backBuffer = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, w, h);
		XFlush (display);
		return true;
	}

	bool getCurrentMousePosition (CPoint& where) const override
	{
		Window root, child;
		int rx, ry, x, y;
		unsigned int mask;
		Guard guard (*this);
		if (!drawable () || !XQueryPointer (display, window, &root, &child, &rx, &ry, &x, &y, &mask))
			return false;
		where = CPoint (x, y);
		return true;
	}

	// Xlib may have read events into its queue during other calls, where the connection no
	// longer shows them as readable: the idle timer serves those, and paints what is pending.
	void idle () override
	{
		Guard guard (*this);
		auto stillAlive = alive;
		if (XEventsQueued (display, QueuedAlready) > 0)
			processEvents ();
		if (*stillAlive && drawable ())
			followFocusView ();
		if (*stillAlive && frame->hasDirtyRegion ())
			paint ();
	}

	void processEvents ()
	{
		Guard guard (*this);
		auto stillAlive = alive;
		while (*stillAlive && !connectionBroken && XPending (display))
		{
			XEvent e;
			XNextEvent (display, &e);
			if (drawable ())
				dispatch (e);
		}
		// A connection whose server has gone stays readable (at its end) for ever.
		if (*stillAlive && connectionBroken)
			stopServing ();
	}

private:
	void dispatch (XEvent& e)
	{
		switch (e.type)
		{
			case Expose:
				exposePending = false;
				if (e.xexpose.width > 0 && e.xexpose.height > 0)
					frame->invalidRect (CRect (e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
					                           e.xexpose.y + e.xexpose.height));
				exposePending = false;
				if (e.xexpose.count == 0)
					paint ();
				break;
			case ButtonPress:
			{
				CPoint where (e.xbutton.x, e.xbutton.y);
				if (e.xbutton.button == Button4 || e.xbutton.button == Button5)
				{
					float distance = e.xbutton.button == Button4 ? 1.f : -1.f;
					frame->onWheel (where, distance, CButtonState (buttonStateFromX (e.xbutton.state)));
					break;
				}
				int32_t bit = buttonBit (e.xbutton.button);
				if (!bit)
					break;
				int32_t state = bit | modifiersFromX (e.xbutton.state);
				if (bit == lastClickButton && e.xbutton.time - lastClickTime < 400 &&
				    std::abs (e.xbutton.x - lastClickX) < 4 && std::abs (e.xbutton.y - lastClickY) < 4)
					state |= kDoubleClick;
				lastClickButton = bit;
				lastClickTime = e.xbutton.time;
				lastClickX = e.xbutton.x;
				lastClickY = e.xbutton.y;
				frame->onMouseDown (where, CButtonState (state));
				followFocusView ();
				break;
			}
			case ButtonRelease:
			{
				int32_t bit = buttonBit (e.xbutton.button);
				if (!bit)
					break;
				CPoint where (e.xbutton.x, e.xbutton.y);
				frame->onMouseUp (where, CButtonState (bit | modifiersFromX (e.xbutton.state)));
				break;
			}
			case MotionNotify:
			{
				// Only the latest position of a burst of moves matters.
				while (XCheckTypedWindowEvent (display, window, MotionNotify, &e))
				{}
				CPoint where (e.xmotion.x, e.xmotion.y);
				frame->onMouseMoved (where, CButtonState (buttonStateFromX (e.xmotion.state)));
				break;
			}
			case KeyPress:
			{
				auto code = keyCodeFromX (e.xkey);
				frame->onKeyDown (code);
				followFocusView ();
				break;
			}
			case KeyRelease:
			{
				auto code = keyCodeFromX (e.xkey);
				frame->onKeyUp (code);
				break;
			}
			case DestroyNotify:
				if (e.xdestroywindow.window == window)
					windowGone = true;
				break;
			case FocusOut:
				if (e.xfocus.window == window && e.xfocus.detail != NotifyInferior &&
				    e.xfocus.detail != NotifyPointer &&
				    (e.xfocus.mode == NotifyNormal || e.xfocus.mode == NotifyWhileGrabbed))
					keyboardTaken ();
				break;
			default: break;
		}
	}

	// The keyboard. The window holds X's input focus while one of the frame's views has the
	// frame's focus (a text field being edited, an open menu list) and then gives it back to the
	// window that had it before, so the host's own keys work again.
	void followFocusView ()
	{
		const bool wanted = frame->getFocusView () != nullptr;
		if (wanted && !holdsKeyboard)
			takeKeyboard ();
		else if (!wanted && holdsKeyboard)
			returnKeyboard ();
	}

	void takeKeyboard ()
	{
		Window focus = None;
		int revertTo = 0;
		XGetInputFocus (display, &focus, &revertTo);
		// Nothing to give back when the window had the focus already.
		keyboardReturns = focus != window;
		keyboardReturnsTo = focus;
		// A window the editor does not sit in may be gone by the time the focus goes back
		// (and X would answer with an error): then it goes to the window the editor is in.
		std::vector<Window> ancestors = windowsAbove ();
		if (focus != None && focus != PointerRoot &&
		    std::find (ancestors.begin (), ancestors.end (), focus) == ancestors.end ())
			keyboardReturnsTo = ancestors.empty () ? PointerRoot : ancestors.front ();
		XSetInputFocus (display, window, RevertToParent, CurrentTime);
		XFlush (display);
		holdsKeyboard = true;
	}

	// The windows that hold this one, its parent first, up to the root.
	std::vector<Window> windowsAbove () const
	{
		std::vector<Window> out;
		Window w = window;
		while (out.size () < 64)
		{
			Window root = None;
			Window parent = None;
			Window* children = nullptr;
			unsigned int count = 0;
			if (!XQueryTree (display, w, &root, &parent, &children, &count))
				break;
			if (children)
				XFree (children);
			if (parent == None)
				break;
			out.push_back (parent);
			if (parent == root)
				break;
			w = parent;
		}
		return out;
	}

	void returnKeyboard ()
	{
		holdsKeyboard = false;
		Window focus = None;
		int revertTo = 0;
		XGetInputFocus (display, &focus, &revertTo);
		// Only while the window still has it: a focus the host has moved stays where it is.
		if (focus == window && keyboardReturns)
			XSetInputFocus (display, keyboardReturnsTo, RevertToParent, CurrentTime);
		XFlush (display);
	}

	// The host (or the user, in another window) took the keyboard: the focused view lets go of
	// it (a text field commits, a menu list closes); nothing is given back.
	void keyboardTaken ()
	{
		if (!holdsKeyboard)
			return;
		Window focus = None;
		int revertTo = 0;
		XGetInputFocus (display, &focus, &revertTo);
		if (focus == window)
			return; // an event from before the window took the focus again
		holdsKeyboard = false;
		frame->setFocusView (nullptr);
	}

	void paint ()
	{
		if (!frame->hasDirtyRegion () || !drawable ())
			return;
		int w = cairo_image_surface_get_width (backBuffer);
		int h = cairo_image_surface_get_height (backBuffer);
		CRect region;
		{
			CCairoDrawContext context (backBuffer, CRect (0, 0, w, h));
			context.clearRect (frame->getDirtyRegion ());
			region = frame->drawDirty (&context);
			context.flush ();
		}
		cairo_t* cr = cairo_create (surface);
		cairo_rectangle (cr, region.left, region.top, region.getWidth (), region.getHeight ());
		cairo_clip (cr);
		cairo_set_source_surface (cr, backBuffer, 0, 0);
		cairo_set_operator (cr, CAIRO_OPERATOR_SOURCE);
		cairo_paint (cr);
		cairo_destroy (cr);
		cairo_surface_flush (surface);
		XFlush (display);
	}

	// Makes our window in the parent, and its surfaces; false, with nothing left on the server,
	// when the parent is no window.
	bool createWindow (Window parent)
	{
		X11ErrorTrap trap (display);
		int w = windowExtent (frame->getWidth ());
		int h = windowExtent (frame->getHeight ());
		XSetWindowAttributes attributes {};
		attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
		                        KeyReleaseMask | StructureNotifyMask | LeaveWindowMask | FocusChangeMask;
		attributes.background_pixel = BlackPixel (display, DefaultScreen (display));
		window = XCreateWindow (display, parent, 0, 0, static_cast<unsigned> (w), static_cast<unsigned> (h), 0,
		                        CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixel, &attributes);
		// A round trip: it fails when the server refused the window.
		XWindowAttributes wa {};
		if (!XGetWindowAttributes (display, window, &wa))
		{
			window = 0;
			return false;
		}
		surface = cairo_xlib_surface_create (display, window, wa.visual, w, h);
		backBuffer = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, w, h);
		XMapWindow (display, window);
		XFlush (display);
		return true;
	}

	// Whether our window is still there to draw in and to take events.
	bool drawable () const { return window && !windowGone && !connectionBroken; }

	// Traps errors for one entry into the frame. An error may mean that the host destroyed our
	// window before its DestroyNotify came in: then the server no longer knows the window.
	struct Guard
	{
		explicit Guard (const X11Frame& owner)
		: owner (owner)
		, stillAlive (owner.alive)
		, trap (owner.display)
		{}
		~Guard ()
		{
			XWindowAttributes wa;
			if (*stillAlive && trap.errors () > 0 && owner.drawable () &&
			    !XGetWindowAttributes (owner.display, owner.window, &wa))
				owner.windowGone = true;
		}
		const X11Frame& owner;
		std::shared_ptr<bool> stillAlive;
		X11ErrorTrap trap;
	};

	void stopServing ()
	{
		if (serving)
			runLoop->unregisterEventHandler (eventHandler);
		serving = false;
	}

	CFrame* frame;
	Display* display {nullptr};
	Window window {0};
	IRunLoop* runLoop;
	RunLoopTimerService timerService;
	DisplayEventHandler* eventHandler {nullptr};
	cairo_surface_t* surface {nullptr};
	cairo_surface_t* backBuffer {nullptr};
	std::shared_ptr<bool> alive {std::make_shared<bool> (true)};
	bool connectionBroken {false};   // the X server has gone (set by Xlib, see openX11Connection)
	mutable bool windowGone {false}; // the host destroyed our window (seen in any call)
	bool serving {false};            // the run loop serves our connection
	bool exposePending {false};
	bool holdsKeyboard {false};
	bool keyboardReturns {false};
	Window keyboardReturnsTo {None};
	int32_t lastClickButton {0};
	Time lastClickTime {0};
	int lastClickX {0};
	int lastClickY {0};
};

void PLUGIN_API DisplayEventHandler::onFDIsSet (Steinberg::Linux::FileDescriptor)
{
	if (owner)
		owner->processEvents ();
}

} // namespace

IPlatformFrame* createX11Frame (CFrame* frame, unsigned long parentWindow, X11FrameConfig* config)
{
	if (!frame || !parentWindow || !config || !config->runLoop)
		return nullptr;
	auto platformFrame = std::make_unique<X11Frame> (frame, static_cast<Window> (parentWindow), config->runLoop);
	return platformFrame->isOpen () ? platformFrame.release () : nullptr;
}

} // namespace VSTGUI
