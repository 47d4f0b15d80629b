#pragma once
// Sleeping and thread identity.

#include <cstdint>
#include <ctime>
#include <pthread.h>

// The calling thread's system identity; compare two with ThreadIDsEqual (or == on this platform).
using ThreadID = pthread_t;

ThreadID GetCurrentThreadID();
inline bool ThreadIDsEqual(ThreadID a, ThreadID b)
{
    return pthread_equal(a, b) != 0;
}

// How ThreadSleep splits a duration: the whole seconds, and the fraction truncated to whole microseconds
// (0.2 is 0 s + 200000 us; 1.0000005 is 1 s + 0 us).
struct ThreadSleepDuration
{
    time_t seconds;
    long microseconds;
};

ThreadSleepDuration SplitThreadSleepDuration(double seconds);

// Sleeps the calling thread for the given time in seconds (usually a few milliseconds). A signal that
// interrupts the sleep does not shorten it.
void ThreadSleep(double seconds);
