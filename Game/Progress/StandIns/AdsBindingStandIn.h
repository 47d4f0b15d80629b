#pragma once
// AdsBindingStandIn: the ads and marketing plugin's reward event and opt-out setter, until the plugin bridge
// lands. `unlockedRewardEvent` is raised by whoever delivers a reward (a test, later the plugin's manager on
// the main thread); `setOptOutStatus` records the value it was given. Main thread only.

#include "Game/World/Terrain/GameEvent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AdsBindingStandIn
{
  public:
    // The plugin's reward record (BrandrelReward): the currency name (may be missing), the receipt that
    // identifies the reward, and the quantity.
    struct BrandrelReward
    {
        std::optional<std::string> name;
        std::string receipt;
        int32_t quantity = 0;
    };

    static inline GameEvent<const BrandrelReward&> unlockedRewardEvent;

    static void setOptOutStatus(bool optOut);
    // Every value passed to setOptOutStatus, in order.
    static std::vector<bool>& OptOutCalls();
    static void Reset();
};
