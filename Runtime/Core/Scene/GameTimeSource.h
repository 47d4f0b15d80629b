#pragma once
// What the core reads of the game clock: the current game time in seconds (double) and the frame count,
// increased once per frame. The time manager lives above the core; it implements this interface and either
// installs itself with SetGameTimeSource or, when it sits in the manager table's time-manager slot, is found
// there. Tests install a double.

class IGameTimeSource
{
  public:
    virtual ~IGameTimeSource() = default;
    virtual double GetCurTime() const = 0;
    virtual int GetFrameCount() const = 0;
};

// The installed source takes precedence; null removes it.
void SetGameTimeSource(const IGameTimeSource* source);
// The installed source, else the time-manager slot's manager when it implements the interface, else null.
const IGameTimeSource* GetGameTimeSource();
// The source's answers; 0 and 0 without a source (no time has passed yet).
double GetGameTime();
int GetGameFrameCount();
