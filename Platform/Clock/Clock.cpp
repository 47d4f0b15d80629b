#include "Platform/Clock/Clock.h"

#include <atomic>
#include <cstdint>
#include <time.h>

namespace
{
int64_t ReadMonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The anchor is a function-local static: its initialisation is guarded by the language, so threads that
// race on the first call all wait for one reading instead of each writing their own (which could move the
// origin under a thread that already measured against it).
int64_t AnchorNanoseconds()
{
    static const int64_t anchor = ReadMonotonicNanoseconds();
    return anchor;
}

// One tick of the host clock in seconds: CLOCK_MONOTONIC counts nanoseconds.
constexpr double kSecondsPerTick = 1e-9;

std::atomic<const ClockSource*> g_Source{nullptr};
} // namespace

double ReadHostMonotonicSeconds()
{
    const int64_t anchor = AnchorNanoseconds();
    return static_cast<double>(ReadMonotonicNanoseconds() - anchor) * kSecondsPerTick;
}

double GetTimeSinceStartup()
{
    if (const ClockSource* source = g_Source.load(std::memory_order_acquire))
        return source->GetTimeSinceStartup();
    return ReadHostMonotonicSeconds();
}

const ClockSource* SetClockSource(const ClockSource* source)
{
    return g_Source.exchange(source, std::memory_order_acq_rel);
}

const ClockSource* GetClockSource()
{
    return g_Source.load(std::memory_order_acquire);
}
