#pragma once
// A clock that moves only when told to: tests and batch runs step frames with exact times through it.

#include "Platform/Clock/Clock.h"

#include <atomic>

class ManualClock : public ClockSource
{
  public:
    explicit ManualClock(double seconds = 0.0) : m_Seconds(seconds) {}

    double GetTimeSinceStartup() const override { return m_Seconds.load(std::memory_order_acquire); }
    void Set(double seconds) { m_Seconds.store(seconds, std::memory_order_release); }
    // Moves the clock forward (or back, for a negative step) by the given seconds.
    void Advance(double seconds) { Set(GetTimeSinceStartup() + seconds); }

  private:
    std::atomic<double> m_Seconds;
};
