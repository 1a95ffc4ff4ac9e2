#pragma once
#include "vstguibase.h"
#include <functional>
#include <vector>

namespace VSTGUI {

class CVSTGUITimer;

// Runs timers. The plug-in starts no threads: in a host window the host's run loop serves
// them (the X11 frame installs such a service while it is open); otherwise the manual clock
// does, which tests advance by hand.
class ITimerService
{
public:
	virtual ~ITimerService () = default;
	// Starts calling timer->fire () every intervalMs; answers false when it cannot.
	virtual bool schedule (CVSTGUITimer* timer, uint32_t intervalMs) = 0;
	virtual void unschedule (CVSTGUITimer* timer) = 0;
};

// The timer services in use: the last one installed serves new timers. Removing a service
// moves its running timers to the one that is then current.
void installTimerService (ITimerService* service);
void removeTimerService (ITimerService* service);
ITimerService* getTimerService ();

// A clock that only moves when told: advance (ms) fires every due timer, in time order.
class ManualTimerService : public ITimerService
{
public:
	bool schedule (CVSTGUITimer* timer, uint32_t intervalMs) override;
	void unschedule (CVSTGUITimer* timer) override;
	void advance (uint64_t ms);
	uint64_t now () const { return nowMs; }
	size_t count () const { return entries.size (); }
	// The clock in use when no other service is installed.
	static ManualTimerService& standard ();

private:
	struct Entry
	{
		CVSTGUITimer* timer;
		uint32_t interval;
		uint64_t due;
	};
	std::vector<Entry> entries;
	uint64_t nowMs {0};
};

// Calls its target's notify (this, kMsgTimer), or a callback, once per period while started.
class CVSTGUITimer : public CBaseObject
{
public:
	using CallbackFunc = std::function<void (CVSTGUITimer*)>;

	CVSTGUITimer (CBaseObject* timerObject, uint32_t fireTime = 100, bool doStart = false);
	CVSTGUITimer (const CallbackFunc& callback, uint32_t fireTime = 100, bool doStart = true);
	~CVSTGUITimer () noexcept override;

	bool start ();
	bool stop ();
	bool setFireTime (uint32_t newFireTime);
	uint32_t getFireTime () const { return fireTime; }
	bool isRunning () const { return running; }

	// Called by the timer service when the period has passed.
	void fire ();
	// Called by a service that goes away while the timer runs on it.
	void serviceRemoved (ITimerService* service);

	static IdStringPtr kMsgTimer;

protected:
	uint32_t fireTime;
	CBaseObject* timerObject {nullptr};
	CallbackFunc callback;
	ITimerService* service {nullptr};
	bool running {false};
};

} // namespace VSTGUI
