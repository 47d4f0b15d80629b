/*
 * Turns a duration in seconds into a nanosleep request by way of a seconds-and-microseconds split,
 * and identifies threads through pthreads.
 */
#include "Runtime/Core/Threads/ThreadUtility.h"

#include <cerrno>

ThreadID GetCurrentThreadID()
{
    return pthread_self();
}

ThreadSleepDuration SplitThreadSleepDuration(double seconds)
{
    ThreadSleepDuration duration{0, 0};
    if (!(seconds > 0.0))
        return duration; // negative or NaN: no sleep
    duration.seconds = static_cast<time_t>(seconds);
    duration.microseconds = static_cast<long>((seconds - static_cast<double>(duration.seconds)) * 1000000.0);
    // Keeps tv_nsec in ThreadSleep at 999999000 or less; nanosleep rejects 1000000000 and above
    // with EINVAL.
    if (duration.microseconds > 999999)
        duration.microseconds = 999999;
    return duration;
}

void ThreadSleep(double seconds)
{
    const ThreadSleepDuration duration = SplitThreadSleepDuration(seconds);
    timespec request{duration.seconds, duration.microseconds * 1000};
    timespec remaining{};
    // After EINTR, remaining holds the unslept time, so the next round requests only that; any
    // other error ends the loop.
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}
