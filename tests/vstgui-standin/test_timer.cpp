// Timers on the manual clock, and moving between timer services.
#include "testutil.h"
#include <gtest/gtest.h>

using namespace VSTGUI;

namespace {

// Records the manual clock's time whenever a timer message arrives, so tests can compare exact
// fire times.
struct Target : CBaseObject {
    CMessageResult notify(CBaseObject*, IdStringPtr message) override
    {
        if (message == CVSTGUITimer::kMsgTimer)
            ticks.push_back(ManualTimerService::standard().now());
        return kMessageNotified;
    }
    std::vector<uint64_t> ticks;
};

TEST(Timer, FiresOncePerPeriodWhileStarted)
{
    auto& clock = ManualTimerService::standard();
    uint64_t t0 = clock.now();
    Target target;
    // Built without a start flag, this timer stays idle until start is called.
    auto* timer = new CVSTGUITimer(&target, 50);
    EXPECT_FALSE(timer->isRunning());
    clock.advance(100);
    EXPECT_TRUE(target.ticks.empty());
    timer->start();
    clock.advance(120);
    // Started at t0 + 100 with a period of 50, it fires at t0 + 150 and t0 + 200 before the clock
    // stops at t0 + 220.
    EXPECT_EQ(target.ticks, (std::vector<uint64_t>{t0 + 150, t0 + 200}));
    timer->setFireTime(100); // restarts the period from now
    clock.advance(100);
    // The new period counts from t0 + 220, which gives t0 + 320.
    EXPECT_EQ(target.ticks.back(), t0 + 320);
    timer->stop();
    clock.advance(500);
    EXPECT_EQ(target.ticks.size(), 3u);
    timer->forget();
    // After forget, no timer is left registered with the clock.
    EXPECT_EQ(clock.count(), 0u);
}

TEST(Timer, CallbackMayStopOrDeleteItsTimer)
{
    auto& clock = ManualTimerService::standard();
    int fired = 0;
    // Timers built from a callback are expected to fire without a start call.
    CVSTGUITimer* timer = new CVSTGUITimer(
        [&](CVSTGUITimer* t) {
            if (++fired == 2)
                t->forget(); // deleting while firing is safe
        },
        10);
    CVSTGUITimer other([&](CVSTGUITimer* t) { t->stop(); }, 15);
    // Over 100 ms the first timer would fire ten times, so a count of two means it stopped once it
    // deleted itself. The other timer stopped itself at its first fire.
    clock.advance(100);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(other.isRunning());
    (void)timer;
}

// A timer service that only records schedule requests; unschedule removes the first matching
// entry.
struct CountingService : ITimerService {
    bool schedule(CVSTGUITimer* t, uint32_t ms) override
    {
        scheduled.push_back({t, ms});
        return true;
    }
    void unschedule(CVSTGUITimer* t) override
    {
        for (auto it = scheduled.begin(); it != scheduled.end(); ++it)
            if (it->first == t) {
                scheduled.erase(it);
                return;
            }
    }
    std::vector<std::pair<CVSTGUITimer*, uint32_t>> scheduled;
};

TEST(Timer, RemovingAServiceMovesItsTimersToTheCurrentOne)
{
    CountingService service;
    installTimerService(&service);
    Target target;
    // The third argument starts the timer, so it is scheduled with the installed service at once
    // with its 30 ms period.
    CVSTGUITimer timer(&target, 30, true);
    ASSERT_EQ(service.scheduled.size(), 1u);
    EXPECT_EQ(service.scheduled[0].second, 30u);
    // Removing the current service must hand the running timer over to the standard manual clock,
    // which then fires it after 30 ms.
    removeTimerService(&service);
    EXPECT_TRUE(timer.isRunning());
    auto& clock = ManualTimerService::standard();
    uint64_t t0 = clock.now();
    clock.advance(30);
    EXPECT_EQ(target.ticks, (std::vector<uint64_t>{t0 + 30}));
}

} // namespace
