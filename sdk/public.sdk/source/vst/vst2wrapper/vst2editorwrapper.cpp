// Vst2EditorWrapper: the plug-in's IPlugView inside the VST 2 host's X11 window. The view is made
// when the host first asks for the editor's size or opens it, and released when the host closes
// the editor. The view's run-loop registrations (its display connection and its timers) are
// served from the host's editor idle calls, on the host's UI thread.
#include "vst2wrapper.h"

#include <poll.h>

#include <algorithm>
#include <limits>

namespace Steinberg {
namespace Vst {

namespace {

int16 toCoordinate (int32 v)
{
	return static_cast<int16> (std::min<int32> (std::max<int32> (v, 0), std::numeric_limits<int16>::max ()));
}

} // namespace

Vst2EditorWrapper::Vst2EditorWrapper (Vst2Wrapper* effect)
: AEffEditor (effect)
, wrapper (effect)
{}

Vst2EditorWrapper::~Vst2EditorWrapper () { close (); }

bool Vst2EditorWrapper::createView ()
{
	if (view)
		return true;
	IEditController* controller = wrapper->getController ();
	view = controller ? controller->createView (ViewType::kEditor) : nullptr;
	if (view && view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
		releaseView ();
	return view != nullptr;
}

void Vst2EditorWrapper::releaseView ()
{
	if (view == nullptr)
		return;
	view->setFrame (nullptr);
	view->release ();
	view = nullptr;
}

bool Vst2EditorWrapper::getRect (ERect** r)
{
	if (r == nullptr || !createView ())
		return false;
	ViewRect size;
	if (view->getSize (&size) != kResultOk)
		return false;
	rect.top = 0;
	rect.left = 0;
	rect.bottom = toCoordinate (size.getHeight ());
	rect.right = toCoordinate (size.getWidth ());
	*r = &rect;
	return true;
}

bool Vst2EditorWrapper::open (void* ptr)
{
	if (ptr == nullptr)
		return false;
	if (isOpen ())
		close (); // a second open moves the editor to the new window
	if (!createView ())
		return false;
	view->setFrame (this);
	if (view->attached (ptr, kPlatformTypeX11EmbedWindowID) != kResultOk)
	{
		releaseView ();
		return false;
	}
	AEffEditor::open (ptr);
	return true;
}

void Vst2EditorWrapper::close ()
{
	if (view && isOpen ())
		view->removed ();
	// Whatever the view left registered belongs to nothing now. It is let go at once, while the
	// view still exists (a handler may be part of it), even when a handler is being served.
	for (EventHandlerEntry& entry : eventHandlers)
	{
		entry.active = false;
		if (entry.handler)
			entry.handler->release ();
		entry.handler = nullptr;
	}
	for (TimerEntry& entry : timers)
	{
		entry.active = false;
		if (entry.handler)
			entry.handler->release ();
		entry.handler = nullptr;
	}
	compactRunLoop ();
	releaseView ();
	AEffEditor::close ();
}

void Vst2EditorWrapper::idle () { serveRunLoop (Clock::now ()); }

bool Vst2EditorWrapper::onKeyDown (VstKeyCode& keyCode)
{
	// VST 2 and VST 3 share the virtual-key numbers and the modifier bits.
	return view && view->onKeyDown (static_cast<char16> (keyCode.character), keyCode.virtualKey, keyCode.modifiers) ==
	                   kResultTrue;
}

bool Vst2EditorWrapper::onKeyUp (VstKeyCode& keyCode)
{
	return view && view->onKeyUp (static_cast<char16> (keyCode.character), keyCode.virtualKey, keyCode.modifiers) ==
	                   kResultTrue;
}

bool Vst2EditorWrapper::onWheel (float distance) { return view && view->onWheel (distance) == kResultTrue; }

bool Vst2EditorWrapper::setKnobMode (VstInt32 mode)
{
	// The knob modes are numbered alike too: circular, relative circular, linear.
	if (mode < kCircularMode || mode > kLinearMode)
		return false;
	void* obj = nullptr;
	IEditController* controller = wrapper->getController ();
	if (controller == nullptr || controller->queryInterface (IEditController2::iid, &obj) != kResultOk ||
	    obj == nullptr)
		return false;
	auto* controller2 = static_cast<IEditController2*> (obj);
	const bool ok = controller2->setKnobMode (mode) == kResultTrue;
	controller2->release ();
	return ok;
}

//------------------------------------------------------------------------------------------------
// IPlugFrame
//------------------------------------------------------------------------------------------------
tresult PLUGIN_API Vst2EditorWrapper::resizeView (IPlugView* requester, ViewRect* newSize)
{
	if (requester == nullptr || requester != view || newSize == nullptr)
		return kInvalidArgument;
	const int32 width = newSize->getWidth ();
	const int32 height = newSize->getHeight ();
	if (width <= 0 || height <= 0 || !wrapper->requestWindowSize (width, height))
		return kResultFalse;
	rect.bottom = toCoordinate (height);
	rect.right = toCoordinate (width);
	return view->onSize (newSize);
}

//------------------------------------------------------------------------------------------------
// Linux::IRunLoop
//------------------------------------------------------------------------------------------------
tresult PLUGIN_API Vst2EditorWrapper::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
	if (handler == nullptr || fd < 0)
		return kInvalidArgument;
	handler->addRef (); // held while registered
	eventHandlers.push_back ({handler, fd, true});
	return kResultTrue;
}

tresult PLUGIN_API Vst2EditorWrapper::unregisterEventHandler (Linux::IEventHandler* handler)
{
	bool found = false;
	for (EventHandlerEntry& entry : eventHandlers)
	{
		if (handler != nullptr && entry.active && entry.handler == handler)
		{
			entry.active = false; // removed and released once serving is over
			found = true;
		}
	}
	compactRunLoop ();
	return found ? kResultTrue : kInvalidArgument;
}

tresult PLUGIN_API Vst2EditorWrapper::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
	if (handler == nullptr)
		return kInvalidArgument;
	const auto interval = std::chrono::milliseconds (
	    std::min<Linux::TimerInterval> (std::max<Linux::TimerInterval> (milliseconds, 1), 86400000));
	handler->addRef (); // held while registered
	timers.push_back ({handler, interval, Clock::now () + interval, true});
	return kResultTrue;
}

tresult PLUGIN_API Vst2EditorWrapper::unregisterTimer (Linux::ITimerHandler* handler)
{
	bool found = false;
	for (TimerEntry& entry : timers)
	{
		if (handler != nullptr && entry.active && entry.handler == handler)
		{
			entry.active = false;
			found = true;
		}
	}
	compactRunLoop ();
	return found ? kResultTrue : kInvalidArgument;
}

void Vst2EditorWrapper::compactRunLoop ()
{
	if (serving > 0)
		return;
	// Entries are taken out of the lists before their handlers are released: a release may run
	// plug-in code that registers or unregisters again.
	std::vector<FUnknown*> released;
	for (auto it = eventHandlers.begin (); it != eventHandlers.end ();)
	{
		if (it->active)
			++it;
		else
		{
			released.push_back (it->handler);
			it = eventHandlers.erase (it);
		}
	}
	for (auto it = timers.begin (); it != timers.end ();)
	{
		if (it->active)
			++it;
		else
		{
			released.push_back (it->handler);
			it = timers.erase (it);
		}
	}
	for (FUnknown* handler : released)
	{
		if (handler)
			handler->release ();
	}
}

void Vst2EditorWrapper::serveRunLoop (Clock::time_point now)
{
	++serving;
	// Handlers whose descriptor has something to read. Entries registered by a callback wait for
	// the next idle; entries unregistered by one are skipped.
	const size_t numHandlers = eventHandlers.size ();
	if (numHandlers > 0)
	{
		std::vector<pollfd> fds (numHandlers);
		for (size_t i = 0; i < numHandlers; ++i)
			fds[i] = {eventHandlers[i].fd, POLLIN, 0};
		if (poll (fds.data (), static_cast<nfds_t> (numHandlers), 0) > 0)
		{
			for (size_t i = 0; i < numHandlers; ++i)
			{
				if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
					continue;
				if (eventHandlers[i].active)
					eventHandlers[i].handler->onFDIsSet (eventHandlers[i].fd);
			}
		}
	}
	// Due timers, once each per idle however late the host is.
	const size_t numTimers = timers.size ();
	for (size_t i = 0; i < numTimers; ++i)
	{
		if (!timers[i].active || now < timers[i].due)
			continue;
		timers[i].due = now + timers[i].interval;
		Linux::ITimerHandler* handler = timers[i].handler;
		handler->onTimer ();
	}
	--serving;
	compactRunLoop ();
}

tresult PLUGIN_API Vst2EditorWrapper::queryInterface (const TUID iid, void** obj)
{
	if (iid == nullptr || obj == nullptr)
		return kInvalidArgument;
	if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, IPlugFrame::iid))
	{
		*obj = static_cast<IPlugFrame*> (this);
		return kResultOk;
	}
	if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
	{
		*obj = static_cast<Linux::IRunLoop*> (this);
		return kResultOk;
	}
	*obj = nullptr;
	return kNoInterface;
}

} // namespace Vst
} // namespace Steinberg
