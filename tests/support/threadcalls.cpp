/*
 * Replaces malloc, calloc, realloc, memalign, aligned_alloc, posix_memalign and pthread_mutex_lock
 * with versions that count calls and can fail one chosen allocation, then forward to the C
 * library. Every counter and switch is thread_local, so one thread's counting or armed failure
 * never touches another's. startCountingThreadCalls zeroes the counts and turns counting on, and
 * stopCountingThreadCalls turns it off and returns the totals. failThreadAllocation arms a
 * countdown that each allocation steps down. When a sanitizer is detected, the replacements are
 * not compiled and threadCallsCounted answers false.
 */
#include "threadcalls.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TESTSUPPORT_COUNT_CALLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TESTSUPPORT_COUNT_CALLS 0
#endif
#endif
#ifndef TESTSUPPORT_COUNT_CALLS
#define TESTSUPPORT_COUNT_CALLS 1
#endif

namespace {

thread_local bool tCounting = false;
thread_local testsupport::ThreadCalls tCalls;
thread_local long tAllocationsBeforeFailure = -1; // none fails while negative
thread_local bool tFailed = false;

// Counts one allocation of the calling thread; true when it is the one chosen to fail.
[[maybe_unused]] bool allocationFails()
{
    // The count comes before the failure decision, so the allocation chosen to fail is counted
    // too.
    if (tCounting)
        ++tCalls.allocations;
    if (tAllocationsBeforeFailure < 0)
        return false;
    // With n = 2, the first two calls see 2 and 1 and succeed. The third sees 0 and fails, leaving
    // the counter at -1, so no later allocation fails.
    if (tAllocationsBeforeFailure-- > 0)
        return false;
    tFailed = true;
    return true;
}

} // namespace

namespace testsupport {

bool threadCallsCounted() { return TESTSUPPORT_COUNT_CALLS != 0; }

void startCountingThreadCalls()
{
    // Reset before enabling, so a second start discards the earlier counts.
    tCalls = ThreadCalls();
    tCounting = true;
}

ThreadCalls stopCountingThreadCalls()
{
    tCounting = false;
    return tCalls;
}

void failThreadAllocation(long n)
{
    // Any negative n becomes -1, and clearing tFailed makes threadAllocationFailed report only on
    // this arming.
    tAllocationsBeforeFailure = n < 0 ? -1 : n;
    tFailed = false;
}

bool threadAllocationFailed() { return tFailed; }

} // namespace testsupport

#if TESTSUPPORT_COUNT_CALLS

extern "C" {

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size)
{
    return allocationFails() ? nullptr : __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    return allocationFails() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* p, size_t size)
{
    // A failed realloc returns null without calling the C library, so p keeps its old block and
    // contents.
    return allocationFails() ? nullptr : __libc_realloc(p, size);
}

void* memalign(size_t alignment, size_t size)
{
    return allocationFails() ? nullptr : __libc_memalign(alignment, size);
}

// Goes through memalign, so it is counted and failed as one allocation.
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** p, size_t alignment, size_t size)
{
    // The alignment must be a power of two and a multiple of the pointer size: on 64-bit, 16
    // passes while 24 fails the power test. A rejected call neither counts nor touches *p.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL
    void* block = memalign(alignment, size);
    if (block == nullptr)
        return 12; // ENOMEM
    *p = block;
    return 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    // The C library's own, found once; dlsym takes no mutex through this function.
    using Lock = int (*)(pthread_mutex_t*);
    // RTLD_NEXT finds the next definition after this one in load order, so the call reaches the C
    // library rather than recursing here.
    static Lock next = nullptr;
    if (next == nullptr)
        next = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (tCounting)
        ++tCalls.locks;
    return next(mutex);
}

} // extern "C"

#endif
