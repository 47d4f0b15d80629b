#pragma once
// The engine's one real-time source: seconds since the first ask, from the host's monotonic clock
// (CLOCK_MONOTONIC: never jumps with wall-clock changes, keeps counting while the process sleeps).
//
// Any thread may call GetTimeSinceStartup. The anchor (the host reading at the first call) is taken exactly
// once even when several threads make their first call at the same moment; every later call only reads it.
//
// Tests and batch runs install a ClockSource to drive time by hand (see ManualClock.h); while one is
// installed every reader sees its answer instead of the host clock.

class ClockSource
{
  public:
    virtual ~ClockSource() = default;
    // Seconds since start-up as this source counts them; must be callable from any thread.
    virtual double GetTimeSinceStartup() const = 0;
};

// Seconds (double) since the first call of this function or of ReadHostMonotonicSeconds; 0 on that first
// call. Answers the installed source instead when there is one.
double GetTimeSinceStartup();

// The host clock alone, ignoring any installed source (same anchor as GetTimeSinceStartup).
double ReadHostMonotonicSeconds();

// Installs a replacement source (kept by pointer: it must outlive its installation); null goes back to the
// host clock. Answers the source that was installed before.
const ClockSource* SetClockSource(const ClockSource* source);
const ClockSource* GetClockSource();

// Installs a source for the lifetime of the guard and restores the previous one afterwards.
class ScopedClockSource
{
  public:
    explicit ScopedClockSource(const ClockSource& source) : m_Previous(SetClockSource(&source)) {}
    ~ScopedClockSource() { SetClockSource(m_Previous); }
    ScopedClockSource(const ScopedClockSource&) = delete;
    ScopedClockSource& operator=(const ScopedClockSource&) = delete;

  private:
    const ClockSource* m_Previous;
};
