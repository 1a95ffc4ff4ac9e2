#include "x11errortrap.h"
#include <X11/Xlib.h>
#include <atomic>
#include <mutex>

namespace VSTGUI {

struct X11ErrorTraps
{
	// The calling thread's traps, innermost first: Xlib reads a connection's errors on the
	// thread that calls it.
	static thread_local X11ErrorTrap* innermost;
	// Traps on all threads, and the handlers they replaced, guarded by the mutex.
	static std::mutex mutex;
	static int active;
	// Read by the handlers, which may run on any thread that calls Xlib.
	static std::atomic<XErrorHandler> previousError;
	static std::atomic<XIOErrorHandler> previousIOError;

	static X11ErrorTrap* find (Display* display)
	{
		for (X11ErrorTrap* trap = innermost; trap; trap = trap->outer)
			if (trap->display == display)
				return trap;
		return nullptr;
	}

	static int onError (Display* display, XErrorEvent* event)
	{
		if (X11ErrorTrap* trap = find (display))
		{
			++trap->count;
			return 0;
		}
		XErrorHandler previous = previousError;
		return previous ? previous (display, event) : 0;
	}

	// For a trapped display Xlib goes on to the display's own exit handler (openX11Connection's).
	static int onIOError (Display* display)
	{
		if (find (display))
			return 0;
		XIOErrorHandler previous = previousIOError;
		return previous ? previous (display) : 0;
	}

	// Installs ours and keeps the one it replaces, unless that is ours already (a host kept it
	// from a trap and put it back later): ours would then pass other displays' errors to itself.
	template <class Handler>
	static void install (Handler (*set) (Handler), std::atomic<Handler>& previous, Handler ours)
	{
		Handler replaced = set (ours);
		if (replaced != ours)
			previous = replaced;
	}

	// Puts the replaced handler back, unless something else was installed over ours meanwhile.
	template <class Handler>
	static void restore (Handler (*set) (Handler), Handler previous, Handler ours)
	{
		Handler current = set (previous);
		if (current != ours)
			set (current);
	}
};

thread_local X11ErrorTrap* X11ErrorTraps::innermost = nullptr;
std::mutex X11ErrorTraps::mutex;
int X11ErrorTraps::active = 0;
std::atomic<XErrorHandler> X11ErrorTraps::previousError {nullptr};
std::atomic<XIOErrorHandler> X11ErrorTraps::previousIOError {nullptr};

X11ErrorTrap::X11ErrorTrap (Display* display)
: display (display)
, outer (X11ErrorTraps::innermost)
{
	X11ErrorTraps::innermost = this;
	std::lock_guard<std::mutex> lock (X11ErrorTraps::mutex);
	if (X11ErrorTraps::active++ == 0)
	{
		X11ErrorTraps::install<XErrorHandler> (&XSetErrorHandler, X11ErrorTraps::previousError,
		                                       &X11ErrorTraps::onError);
		X11ErrorTraps::install<XIOErrorHandler> (&XSetIOErrorHandler, X11ErrorTraps::previousIOError,
		                                         &X11ErrorTraps::onIOError);
	}
}

X11ErrorTrap::~X11ErrorTrap ()
{
	X11ErrorTraps::innermost = outer;
	std::lock_guard<std::mutex> lock (X11ErrorTraps::mutex);
	if (--X11ErrorTraps::active == 0)
	{
		X11ErrorTraps::restore<XErrorHandler> (&XSetErrorHandler, X11ErrorTraps::previousError,
		                                       &X11ErrorTraps::onError);
		X11ErrorTraps::restore<XIOErrorHandler> (&XSetIOErrorHandler, X11ErrorTraps::previousIOError,
		                                         &X11ErrorTraps::onIOError);
	}
}

Display* openX11Connection (bool& broken)
{
	broken = false;
	Display* display = XOpenDisplay (nullptr);
	if (display)
		XSetIOErrorExitHandler (
		    display, [] (Display*, void* flag) { *static_cast<bool*> (flag) = true; }, &broken);
	return display;
}

} // namespace VSTGUI
