// Counts what one thread does that an audio thread must not: allocate (malloc and its kin, which
// operator new calls) and lock a mutex (pthread_mutex_lock, which std::mutex and Xlib's display
// lock call); and makes one chosen allocation of a thread fail, as when memory runs out. The
// functions stand in for the C library's in the test program and in every library it loads (the
// plug-in file included), and forward to the C library's own. In a sanitizer build the
// sanitizer's runtime owns those functions: nothing is counted or failed there.
//
// A test program links the library test_threadcalls with tarnwick_count_thread_calls(target),
// which also exports the stand-ins to the libraries the program loads.
#pragma once

namespace testsupport {

struct ThreadCalls {
    unsigned long allocations = 0;
    unsigned long locks = 0;
};

// False in a sanitizer build.
bool threadCallsCounted();

// Starts counting the calling thread's calls from zero; stop returns what it made since.
void startCountingThreadCalls();
ThreadCalls stopCountingThreadCalls();

// The calling thread's allocation number n from now (0 = the next one) answers null, and so
// operator new throws std::bad_alloc; a negative n fails none. allocationFailed tells whether
// the chosen allocation has been reached and failed since.
void failThreadAllocation(long n);
bool threadAllocationFailed();

} // namespace testsupport
