// The module's and the instances' life where a crash would end the host: the first instances
// created on eight threads at once, then the module unloaded; and instances whose memory runs
// out. Each run is a child process of its own, so that every run starts from a module loaded
// for the first time and a crash or a hang counts against the module without ending the test.
// This program never loads the module itself.
#include "vst3testhost.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARNWICK_SANITIZED 1
#else
#define TARNWICK_SANITIZED 0
#endif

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
    std::atomic<int> waiting{kThreads};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            TestHost::CHostContext host;
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {}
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

// Address space in use by this process, in bytes.
rlim_t addressSpaceInUse()
{
    unsigned long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Lets the process map at most this many more bytes (the stack it may need is mapped first).
void limitAddressSpace(rlim_t extra)
{
    volatile char stack[1 << 20];
    for (std::size_t i = 0; i < sizeof(stack); i += 1024)
        stack[i] = 1;
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = addressSpaceInUse() + extra;
    setrlimit(RLIMIT_AS, &limit);
}

void liftAddressSpaceLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_AS, &limit);
}

// Takes every byte the heap can still give, in blocks from large to small; give() hands them back.
struct CMemoryHog {
    std::vector<void*> blocks;
    CMemoryHog() { blocks.reserve(1 << 20); }
    void takeAll()
    {
        for (std::size_t size = std::size_t(1) << 24; size >= 16; size /= 4) {
            while (blocks.size() < blocks.capacity()) {
                void* p = std::malloc(size);
                if (!p)
                    break;
                blocks.push_back(p);
            }
        }
    }
    void give()
    {
        for (void* p : blocks)
            std::free(p);
        blocks.clear();
    }
};

// A stream with room reserved, so that writing the state needs no memory of the host's own.
IPtr<MemoryStream> streamWithRoom()
{
    IPtr<MemoryStream> stream(new MemoryStream(), false);
    stream->setSize(4096);
    return stream;
}

// An instance set up for blocks of INT32_MAX samples, with a few hundred megabytes to spare:
// it answers, and processes.
int hugeAnnouncedBlockUnderAMemoryLimit()
{
    TestHost::CVst3Module module;
    TestHost::CHostContext host;
    if (!module.load(TARNWICK_BUNDLE))
        return 2;
    IPtr<IComponent> component = module.create<IComponent>(kClassId);
    if (!component || component->initialize(&host) != kResultOk)
        return 3;
    FUnknownPtr<IAudioProcessor> processor(component);
    TestHost::CProcessBuffers buffers({2}, {2}, 512);
    limitAddressSpace(rlim_t(256) << 20);
    ProcessSetup setup{kRealtime, kSample32, 0x7FFFFFFF, 48000.0};
    if (processor->setupProcessing(setup) != kResultOk || component->setActive(true) != kResultOk)
        return 4;
    if (processor->process(buffers.data()) != kResultOk)
        return 5;
    component->setActive(false);
    component->terminate();
    return 0;
}

// With no memory left at all every call answers, and none of them ends the process; once
// memory is back the same instance initialises and works again.
int everyCallAnswersWithoutMemory()
{
    TestHost::CVst3Module module;
    TestHost::CHostContext host;
    if (!module.load(TARNWICK_BUNDLE))
        return 2;
    IPtr<IComponent> used = module.create<IComponent>(kClassId);
    IPtr<IComponent> fresh = module.create<IComponent>(kClassId);
    if (!used || !fresh || used->initialize(&host) != kResultOk)
        return 3;
    FUnknownPtr<IEditController> controller(used);
    FUnknownPtr<IAudioProcessor> processor(used);
    IPtr<MemoryStream> saved = streamWithRoom();
    if (used->getState(saved) != kResultOk)
        return 4;
    IPtr<MemoryStream> out = streamWithRoom();
    String128 text{};
    ParamValue value = 0.0;
    ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
    void* obj = nullptr;
    IPtr<IPlugView> view = owned(controller->createView("editor")); // null in a build without one
    ViewRect size{0, 0, 400, 300};
    CMemoryHog hog;

    limitAddressSpace(0);
    hog.takeAll();
    module.factory()->createInstance(kClassId, IComponent::iid, &obj);
    fresh->initialize(&host);
    fresh->terminate();
    saved->seek(0, IBStream::kIBSeekSet, nullptr);
    used->setState(saved);
    saved->seek(0, IBStream::kIBSeekSet, nullptr);
    controller->setComponentState(saved);
    out->seek(0, IBStream::kIBSeekSet, nullptr);
    used->getState(out);
    controller->setParamNormalized(0x70727374, 0.5);
    controller->getParamStringByValue(8, 0.75, text);
    controller->getParamValueByString(0, text, value);
    controller->createView("editor");
    if (view) {
        view->attached(nullptr, "VSTGUIOffscreen"); // building the view tree needs memory
        view->onSize(&size);
        view->removed();
    }
    processor->setupProcessing(setup);
    used->setActive(true);
    used->setActive(false);
    hog.give();
    liftAddressSpaceLimit();

    if (obj)
        static_cast<IComponent*>(obj)->release();
    if (fresh->initialize(&host) != kResultOk || controller->getParameterCount() != 25)
        return 5;
    fresh->terminate();
    out->seek(0, IBStream::kIBSeekSet, nullptr);
    if (used->getState(out) != kResultOk)
        return 6;
    if (view && view->attached(nullptr, "VSTGUIOffscreen") != kResultTrue)
        return 7;
    if (view)
        view->removed();
    view = nullptr;
    used->terminate();
    return 0;
}

struct CRunCounts {
    int crashed = 0;
    int hung = 0;
    int failed = 0; // ended normally, but a call did not answer as it should
};

std::ostream& operator<<(std::ostream& os, const CRunCounts& c)
{
    return os << c.crashed << " crashed, " << c.hung << " hung, " << c.failed << " failed";
}

// Runs one child and waits for it at most the given time; a child still running then is killed.
void runChild(int (*run)(), CRunCounts& counts, std::chrono::milliseconds limit)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // An exception out of the plug-in would end a host: it ends the child the same way,
        // and never returns into the test runner.
        int code = 0;
        try {
            code = run();
        } catch (...) {
            std::abort();
        }
        _exit(code);
    }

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
        runChild(startManyThenUnload, counts, std::chrono::seconds(5));
    std::cout << kRuns << " runs: " << counts << "\n";
    EXPECT_EQ(counts.crashed + counts.hung + counts.failed, 0) << counts;
}

TEST(InstanceLife, HugeAnnouncedBlockUnderAMemoryLimit)
{
#if TARNWICK_SANITIZED
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
#endif
    CRunCounts counts;
    runChild(hugeAnnouncedBlockUnderAMemoryLimit, counts, std::chrono::seconds(20));
    EXPECT_EQ(counts.crashed + counts.hung + counts.failed, 0) << counts;
}

TEST(InstanceLife, EveryCallAnswersWithoutMemory)
{
#if TARNWICK_SANITIZED
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
#endif
    CRunCounts counts;
    runChild(everyCallAnswersWithoutMemory, counts, std::chrono::seconds(20));
    EXPECT_EQ(counts.crashed + counts.hung + counts.failed, 0) << counts;
}
