// The editor in a real X11 window: a tiny host (parent window, run loop serving the plug-in's
// display connection and timers) on an Xvfb display that the test starts itself.
#include "componenthandler.h"
#include "testutil.h"
#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"
#include "vstgui/plugin-bindings/vst3editor.h"
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
// After gtest: Xlib defines macros (None, Bool) that gtest uses as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using TestHost::CHandlerCall;

namespace {

// The host's run loop and plug frame, as a host offers them to an editor.
class HostFrame : public IPlugFrame, public Linux::IRunLoop
{
public:
	tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
	{
		resizes.push_back (*newSize);
		return view->onSize (newSize);
	}
	tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
	{
		handler->addRef ();
		handlers.push_back ({handler, fd});
		return kResultTrue;
	}
	tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
	{
		for (auto it = handlers.begin (); it != handlers.end (); ++it)
			if (it->first == handler)
			{
				handler->release ();
				handlers.erase (it);
				return kResultTrue;
			}
		return kResultFalse;
	}
	tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
	{
		handler->addRef ();
		timers.push_back ({handler, ms, now () + ms});
		return kResultTrue;
	}
	tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
	{
		for (auto it = timers.begin (); it != timers.end (); ++it)
			if (it->handler == handler)
			{
				handler->release ();
				timers.erase (it);
				return kResultTrue;
			}
		return kResultFalse;
	}
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
	{
		QUERY_INTERFACE (iid, obj, FUnknown::iid, IPlugFrame)
		QUERY_INTERFACE (iid, obj, IPlugFrame::iid, IPlugFrame)
		QUERY_INTERFACE (iid, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
		*obj = nullptr;
		return kNoInterface;
	}
	uint32 PLUGIN_API addRef () override { return ++refs; }
	uint32 PLUGIN_API release () override { return --refs; }

	// Serves the registered connections and timers for a while.
	void run (int ms)
	{
		auto end = now () + static_cast<uint64_t> (ms);
		while (now () < end)
		{
			std::vector<pollfd> fds;
			for (auto& h : handlers)
				fds.push_back ({h.second, POLLIN, 0});
			poll (fds.data (), fds.size (), 5);
			for (size_t i = 0; i < fds.size () && i < handlers.size (); ++i)
				if (fds[i].revents & POLLIN)
					handlers[i].first->onFDIsSet (fds[i].fd);
			auto t = now ();
			for (size_t i = 0; i < timers.size (); ++i)
				if (timers[i].due <= t)
				{
					timers[i].due = t + timers[i].interval;
					timers[i].handler->onTimer ();
				}
		}
	}
	static uint64_t now ()
	{
		return static_cast<uint64_t> (std::chrono::duration_cast<std::chrono::milliseconds> (
		                                  std::chrono::steady_clock::now ().time_since_epoch ())
		                                  .count ());
	}

	struct Timer
	{
		Linux::ITimerHandler* handler;
		uint64_t interval;
		uint64_t due;
	};
	std::vector<std::pair<Linux::IEventHandler*, int>> handlers;
	std::vector<Timer> timers;
	std::vector<ViewRect> resizes;
	uint32 refs {1};
};

// An Xvfb server on a free display, for the life of the test.
struct Xvfb
{
	Xvfb ()
	{
		std::string exe = XVFB_EXECUTABLE;
		if (exe.empty () || access (exe.c_str (), X_OK) != 0)
			return;
		for (int n = 90; n < 190 && pid <= 0; ++n)
		{
			struct stat st;
			std::string lock = "/tmp/.X" + std::to_string (n) + "-lock";
			std::string sock = "/tmp/.X11-unix/X" + std::to_string (n);
			if (stat (lock.c_str (), &st) == 0 || stat (sock.c_str (), &st) == 0)
				continue;
			display = ":" + std::to_string (n);
			pid = fork ();
			if (pid == 0)
			{
				prctl (PR_SET_PDEATHSIG, SIGTERM); // never outlive the test
				int devnull = open ("/dev/null", O_RDWR);
				dup2 (devnull, 1);
				dup2 (devnull, 2);
				execl (exe.c_str (), "Xvfb", display.c_str (), "-screen", "0", "640x480x24", "-nolisten", "tcp",
				       static_cast<char*> (nullptr));
				_exit (127);
			}
			for (int i = 0; i < 100; ++i)
			{
				if (Display* d = XOpenDisplay (display.c_str ()))
				{
					XCloseDisplay (d);
					setenv ("DISPLAY", display.c_str (), 1);
					return;
				}
				int status;
				if (waitpid (pid, &status, WNOHANG) == pid)
					break; // did not start (display taken): try the next one
				std::this_thread::sleep_for (std::chrono::milliseconds (50));
			}
			kill (pid, SIGTERM);
			waitpid (pid, nullptr, 0);
			pid = -1;
		}
	}
	~Xvfb ()
	{
		if (pid > 0)
		{
			kill (pid, SIGTERM);
			waitpid (pid, nullptr, 0);
		}
	}
	bool running () const { return pid > 0; }
	pid_t pid {-1};
	std::string display;
};

const char* kXML = R"(<vstgui-ui-description version="1">
  <bitmaps><bitmap name="strip" path="strip.png"/></bitmaps>
  <control-tags><control-tag name="Gain" tag="0"/></control-tags>
  <template name="Editor" class="CViewContainer" size="200, 120" background-color="#204060ff">
    <view class="CAnimKnob" origin="20, 20" size="40, 40" control-tag="Gain" bitmap="strip"
          height-of-one-image="40" sub-pixmaps="3"/>
  </template>
</vstgui-ui-description>)";

unsigned long pixel (Display* d, Window w, int x, int y)
{
	XImage* image = XGetImage (d, w, x, y, 1, 1, AllPlanes, ZPixmap);
	if (!image)
		return 0xFFFFFFFF;
	unsigned long p = XGetPixel (image, 0, 0) & 0xFFFFFF;
	XDestroyImage (image);
	return p;
}

void send (Display* d, Window w, int type, int x, int y, unsigned int state, unsigned int button)
{
	XEvent e {};
	e.type = type;
	long mask = 0;
	if (type == MotionNotify)
	{
		e.xmotion.window = w;
		e.xmotion.x = x;
		e.xmotion.y = y;
		e.xmotion.state = state;
		e.xmotion.same_screen = True;
		mask = PointerMotionMask;
	}
	else
	{
		e.xbutton.window = w;
		e.xbutton.x = x;
		e.xbutton.y = y;
		e.xbutton.state = state;
		e.xbutton.button = button;
		e.xbutton.same_screen = True;
		mask = type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
	}
	XSendEvent (d, w, True, mask, &e);
	XFlush (d);
}

TEST (X11Frame, AttachPaintDragResizeAndDetach)
{
	Xvfb xvfb;
	if (!xvfb.running ())
		GTEST_SKIP () << "Xvfb is not available";
	TestUtil::TempDir dir;
	TestUtil::writeBandsPng (dir.file ("strip.png"), 40, 40, {0xFF0000, 0x00FF00, 0x0000FF});
	std::ofstream (dir.file ("editor.uidesc")) << kXML;
	VSTGUI::setResourceFolder (dir.path.c_str ());

	Display* display = XOpenDisplay (xvfb.display.c_str ());
	ASSERT_NE (display, nullptr);
	Window parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 300, 200, 0, 0, 0);
	XMapWindow (display, parent);
	XSync (display, False);

	TestHost::CRecordingComponentHandler handler;
	struct Controller : EditController
	{
		Controller () { parameters.addParameter (STR16 ("Gain"), nullptr, 0, 0, ParameterInfo::kCanAutomate, 0); }
	};
	auto* controller = new Controller ();
	controller->setComponentHandler (&handler);
	controller->setKnobMode (kLinearMode);

	HostFrame host;
	auto* editor = new VSTGUI::VST3Editor (controller, "Editor", "editor.uidesc");
	editor->setFrame (&host);
	ASSERT_EQ (editor->attached (reinterpret_cast<void*> (parent), kPlatformTypeX11EmbedWindowID), kResultTrue);
	EXPECT_EQ (host.handlers.size (), 1u); // the display connection
	EXPECT_EQ (host.timers.size (), 1u);   // the editor's idle timer
	host.run (400);

	Window root, parentOut, *children = nullptr;
	unsigned int count = 0;
	XQueryTree (display, parent, &root, &parentOut, &children, &count);
	ASSERT_EQ (count, 1u);
	Window child = children[0];
	XFree (children);
	EXPECT_EQ (pixel (display, child, 5, 5), 0x204060u);
	EXPECT_EQ (pixel (display, child, 40, 40), 0xFF0000u); // value 0: the first image

	// Drag the knob 100 pixels up (half its range in linear mode).
	send (display, child, ButtonPress, 40, 55, 0, Button1);
	host.run (50);
	send (display, child, MotionNotify, 40, -45, Button1Mask, 0);
	host.run (50);
	send (display, child, ButtonRelease, 40, -45, Button1Mask, Button1);
	host.run (200);
	ASSERT_GE (handler.calls ().size (), 3u);
	EXPECT_EQ (handler.calls ().front (), (CHandlerCall {CHandlerCall::kBeginEdit, 0}));
	EXPECT_EQ (handler.calls ().back (), (CHandlerCall {CHandlerCall::kEndEdit, 0}));
	EXPECT_NEAR (controller->getParamNormalized (0), 0.5, 1e-6);
	EXPECT_EQ (pixel (display, child, 40, 40), 0x00FF00u); // repainted: the middle image

	// A size change goes through the host.
	ASSERT_TRUE (editor->getFrame ()->setSize (250, 150));
	ASSERT_EQ (host.resizes.size (), 1u);
	EXPECT_EQ (host.resizes[0].getWidth (), 250);
	host.run (50);
	XWindowAttributes wa;
	XGetWindowAttributes (display, child, &wa);
	EXPECT_EQ (wa.width, 250);
	EXPECT_EQ (wa.height, 150);

	editor->removed ();
	EXPECT_TRUE (host.handlers.empty ());
	EXPECT_TRUE (host.timers.empty ());
	XSync (display, False);
	XQueryTree (display, parent, &root, &parentOut, &children, &count);
	EXPECT_EQ (count, 0u);
	if (children)
		XFree (children);

	editor->release ();
	controller->setKnobMode (kCircularMode);
	controller->setComponentHandler (nullptr);
	controller->release ();
	EXPECT_EQ (host.refs, 1u);
	VSTGUI::setResourceFolder ("");
	XDestroyWindow (display, parent);
	XCloseDisplay (display);
}

} // namespace
