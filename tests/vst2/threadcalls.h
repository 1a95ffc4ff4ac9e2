// Counts what one thread does that an audio thread must not: allocate (malloc and its kin, which
// operator new calls) and lock a mutex (pthread_mutex_lock, which std::mutex and Xlib's display
// lock call). The counting functions stand in for the C library's in the test program and in
// every library it loads (the plug-in file included), and forward to the C library's own. In a
// sanitizer build the sanitizer's runtime owns those functions: nothing is counted there.
#pragma once

namespace vst2test {

struct ThreadCalls {
    unsigned long allocations = 0;
    unsigned long locks = 0;
};

// False in a sanitizer build.
bool threadCallsCounted();

// Starts counting the calling thread's calls from zero; stop returns what it made since.
void startCountingThreadCalls();
ThreadCalls stopCountingThreadCalls();

} // namespace vst2test
