// The module's life as a host with many threads lives it: load the bundle, create the first
// instances on eight threads at once, unload. Each run is a child process of its own, so that
// every run starts from a module loaded for the first time; a run that crashes or hangs counts
// against the module. This program never loads the module itself.
#include "vst3testhost.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

const char kClassId[16] = {'\xFF', '\xFF', '\xFF', '\xA8', '\xFF', '\xFF', '\xFF', '\xFA',
                           '\xFF', '\xFF', '\xFF', '\xB3', '\xFF', '\xFF', '\xFF', '\xF0'};
constexpr int kThreads = 8;

// One run, in the child: load, eight threads create, initialise and end an instance each,
// released together, then unload. Exit code 0 when every step answered as it should.
int startManyThenUnload()
{
    TestHost::CVst3Module module;
    if (!module.load(TARNWICK_BUNDLE))
        return 2;
    std::atomic<int> waiting {kThreads};
    std::atomic<int> failures {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            TestHost::CHostContext host;
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {
            }
            IPtr<IComponent> component = module.create<IComponent>(kClassId);
            if (!component || component->initialize(&host) != kResultOk) {
                failures.fetch_add(1);
                return;
            }
            FUnknownPtr<IEditController> controller(component);
            if (!controller || controller->getParameterCount() <= 0)
                failures.fetch_add(1);
            component->terminate();
        });
    }
    for (std::thread& t : threads)
        t.join();
    if (!module.unload())
        return 3;
    return failures.load() == 0 ? 0 : 4;
}

struct CRunCounts {
    int crashed = 0;
    int hung = 0;
    int failed = 0;
};

// Runs one child and waits for it at most the given time; a child still running then is killed.
void runChild(CRunCounts& counts, std::chrono::milliseconds limit)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(startManyThenUnload());

    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        ASSERT_GE(done, 0);
        if (done == child)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ++counts.hung;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (WIFSIGNALED(status))
        ++counts.crashed;
    else if (WEXITSTATUS(status) != 0)
        ++counts.failed;
}

} // namespace

// Many runs measure better (--gtest_repeat); this many keep the test within seconds.
TEST(ModuleLife, FirstInstancesOnEightThreadsAtOnceThenUnload)
{
    constexpr int kRuns = 60;
    CRunCounts counts;
    for (int run = 0; run < kRuns; ++run)
        runChild(counts, std::chrono::seconds(5));
    std::printf("%d runs: %d crashed, %d hung, %d failed\n", kRuns, counts.crashed, counts.hung, counts.failed);
    EXPECT_EQ(counts.crashed, 0);
    EXPECT_EQ(counts.hung, 0);
    EXPECT_EQ(counts.failed, 0);
}
