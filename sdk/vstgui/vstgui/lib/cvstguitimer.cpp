/*
 * Keeps a stack of timer services and runs timers on the current one. A timer's start takes the
 * last installed service, or the standard manual clock when none is installed, schedules itself
 * there and joins the running list; the service later calls fire, which reaches the callback or
 * the target's notify. Removing a service restarts each timer that ran on it on the service then
 * current. The manual clock fires only inside advance, in time order.
 */
#include "cvstguitimer.h"
#include <algorithm>

namespace VSTGUI {

IdStringPtr CVSTGUITimer::kMsgTimer = "timer internally";

//------------------------------------------------------------------------
// Timer services
//------------------------------------------------------------------------
namespace {
std::vector<ITimerService*>& services ()
{
	static std::vector<ITimerService*> list;
	return list;
}
// Every timer that runs, with the service it runs on.
std::vector<CVSTGUITimer*>& runningTimers ()
{
	static std::vector<CVSTGUITimer*> list;
	return list;
}
} // namespace

ManualTimerService& ManualTimerService::standard ()
{
	static ManualTimerService clock;
	return clock;
}

ITimerService* getTimerService ()
{
	auto& list = services ();
	return list.empty () ? &ManualTimerService::standard () : list.back ();
}

void installTimerService (ITimerService* service)
{
	// A null service is ignored; the same one may be pushed twice, and removeTimerService then
	// erases every copy.
	if (service)
		services ().push_back (service);
}

void removeTimerService (ITimerService* service)
{
	auto& list = services ();
	list.erase (std::remove (list.begin (), list.end (), service), list.end ());
	// Walks a copy, because a restarting timer's stop erases it from the running list being
	// iterated.
	for (auto* timer : std::vector<CVSTGUITimer*> (runningTimers ()))
		timer->serviceRemoved (service);
}

//------------------------------------------------------------------------
// ManualTimerService
//------------------------------------------------------------------------
bool ManualTimerService::schedule (CVSTGUITimer* timer, uint32_t intervalMs)
{
	// Rescheduling replaces the old entry, so each timer has at most one, and its due time counts
	// again from now.
	unschedule (timer);
	// An interval of 0 becomes 1, so each firing moves due forward and advance cannot loop for
	// ever at one instant.
	entries.push_back ({timer, std::max<uint32_t> (intervalMs, 1), nowMs + std::max<uint32_t> (intervalMs, 1)});
	return true;
}

void ManualTimerService::unschedule (CVSTGUITimer* timer)
{
	entries.erase (
	    std::remove_if (entries.begin (), entries.end (), [timer] (const Entry& e) { return e.timer == timer; }),
	    entries.end ());
}

void ManualTimerService::advance (uint64_t ms)
{
	const uint64_t end = nowMs + ms;
	while (true)
	{
		// The earliest due timer (first started first on ties).
		auto next = std::min_element (entries.begin (), entries.end (),
		                              [] (const Entry& a, const Entry& b) { return a.due < b.due; });
		if (next == entries.end () || next->due > end)
			break;
		nowMs = next->due;
		// Due moves on before fire, and next is not touched afterwards because fire may erase
		// entries; each pass searches again. With interval 30 from 0, advance (100) fires at 30,
		// 60 and 90, stops at 120, and the clock ends at 100.
		next->due += next->interval;
		CVSTGUITimer* timer = next->timer;
		// The extra reference keeps the timer alive if its own callback releases it.
		timer->remember ();
		timer->fire (); // may start, stop or delete timers
		timer->forget ();
	}
	nowMs = end;
}

//------------------------------------------------------------------------
// CVSTGUITimer
//------------------------------------------------------------------------
CVSTGUITimer::CVSTGUITimer (CBaseObject* timerObject, uint32_t fireTime, bool doStart)
: fireTime (fireTime)
, timerObject (timerObject)
{
	if (doStart)
		start ();
}

CVSTGUITimer::CVSTGUITimer (const CallbackFunc& callback, uint32_t fireTime, bool doStart)
: fireTime (fireTime)
, callback (callback)
{
	if (doStart)
		start ();
}

CVSTGUITimer::~CVSTGUITimer () noexcept { stop (); }

bool CVSTGUITimer::start ()
{
	if (running)
		return true;
	service = getTimerService ();
	if (!service->schedule (this, fireTime))
	{
		service = nullptr;
		return false;
	}
	running = true;
	runningTimers ().push_back (this);
	return true;
}

bool CVSTGUITimer::stop ()
{
	if (!running)
		return false;
	running = false;
	if (service)
		service->unschedule (this);
	service = nullptr;
	auto& list = runningTimers ();
	list.erase (std::remove (list.begin (), list.end (), this), list.end ());
	return true;
}

bool CVSTGUITimer::setFireTime (uint32_t newFireTime)
{
	if (fireTime == newFireTime)
		return true;
	fireTime = newFireTime;
	if (running)
	{
		stop ();
		// Restarts on the current service with the period counted afresh; if scheduling fails the
		// timer is left stopped.
		return start ();
	}
	return true;
}

void CVSTGUITimer::fire ()
{
	if (!running)
		return;
	// The callback wins over the target; with neither, a firing does nothing.
	if (callback)
		callback (this);
	else if (timerObject)
		timerObject->notify (this, kMsgTimer);
}

void CVSTGUITimer::serviceRemoved (ITimerService* gone)
{
	if (!running || service != gone)
		return;
	// Move to the service that is now current.
	stop ();
	// If the new service refuses, the timer stays stopped.
	start ();
}

} // namespace VSTGUI
