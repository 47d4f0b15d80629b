#pragma once
// A service the game flow calls until its area lands:
// - StuntTrackerStandIn: the stunt tracker's start for a run (recorded) and its current multiplier.

#include "Game/Progress/UtcDateTime.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class StuntTrackerStandIn
{
  public:
    static void Activate();
    static int32_t GetMultiplier() { return s_Multiplier; }
    static void SetMultiplier(int32_t value) { s_Multiplier = value; }

  private:
    static inline int32_t s_Multiplier = 0;
};
