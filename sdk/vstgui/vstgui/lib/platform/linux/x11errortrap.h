// X errors on the editor's own display connection, kept from ending the host.
//
// Xlib reports a protocol error (BadWindow, ...) and a lost connection through handlers that are
// process-wide and whose defaults end the process. The editor has a connection of its own, and
// Xlib only reads errors from a connection during calls on it, so the editor makes every call on
// its connection inside an X11ErrorTrap: while one exists, errors on a trapped display are
// counted on the trap, and errors on every other display go to the handlers that were in place
// before (the host's), as if no trap existed. When the last trap ends those handlers are back.
#pragma once

typedef struct _XDisplay Display;

namespace VSTGUI {

class X11ErrorTrap
{
public:
	explicit X11ErrorTrap (Display* display);
	~X11ErrorTrap ();
	X11ErrorTrap (const X11ErrorTrap&) = delete;
	X11ErrorTrap& operator= (const X11ErrorTrap&) = delete;

	// Protocol errors on the display while this was its innermost trap.
	unsigned long errors () const { return count; }

private:
	friend struct X11ErrorTraps;
	Display* display;
	X11ErrorTrap* outer;
	unsigned long count {0};
};

// Opens a connection to the default X server (DISPLAY) whose loss does not end the process:
// when the server goes away, `broken` becomes true and every later Xlib call on the connection
// returns at once; XCloseDisplay still frees it. `broken` must outlive the connection. Null when
// the server cannot be reached.
Display* openX11Connection (bool& broken);

} // namespace VSTGUI
