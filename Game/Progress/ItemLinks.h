#pragma once
// ItemLinks: what the item family and the item store call of the areas above the progress code. The string
// table, the sound manager, the rank tracker, the goal tracker and the game-state manager live in the game
// flow, the consumables in the slope world; those areas fill this table when their classes are registered
// with the game's module (production start-up and every test that registers the module alike). An entry left
// empty answers as if its service were absent: the key itself as the display text, no sound, rank 0, no goal
// rebuild, no state changes, no consumable.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Tumblecrest
{
class Profile;
}

// The classes of the areas above, known to the item code by their script objects.
using ItemSoundRef = ZorvaEngine::Object;
using ConsumableRef = ZorvaEngine::MonoBehaviour;
using GoalRef = ZorvaEngine::MonoBehaviour;

struct ItemLinks
{
    // ---- Game flow ----
    // The localised text of a string-table key.
    std::function<std::string(const std::string& key)> lookUpText;
    std::function<void(ItemSoundRef*)> playSound;
    // The player's current rank.
    std::function<int32_t()> currentRank;
    // Lets the achievement tracker rebuild its goals when it exists.
    std::function<void()> rebuildGoals;
    // Adds the handler to the live game-state manager's state changes and answers the call that removes it
    // again; an empty answer when there is no manager.
    std::function<std::function<void()>(std::function<void(int32_t state)>)> listenToGameState;
    // Lets a goal move its old preferences into the profile.
    std::function<void(GoalRef*, Tumblecrest::Profile&)> importGoalPreferences;

    // ---- Slope world: consumables ----
    std::function<bool(ZorvaEngine::Object*)> isConsumable;
    std::function<int32_t(ConsumableRef*)> consumableQuantity;
    std::function<void(ConsumableRef*, int32_t)> setConsumableQuantity;
    std::function<void(ConsumableRef*)> useConsumable;
    // The per-run use counter back to 0.
    std::function<void(ConsumableRef*)> resetConsumableUses;
    // The consumable's run-end hook.
    std::function<void(ConsumableRef*)> endConsumableRun;
    // Whether it is the consumable that draws a random prize.
    std::function<bool(ConsumableRef*)> isRandomPrize;
};

ItemLinks& GetItemLinks();
