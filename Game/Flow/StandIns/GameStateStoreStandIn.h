#pragma once
// GameStateStoreStandIn: the game-state store's keyed values and save calls, until the store lands. The
// current profile is an in-memory profile of the progress library; saving only counts the calls.

#include "Platform/ScriptHost/ManagedTypes.h"

#include <cstdint>

namespace Tumblecrest
{
class Profile;
}

class GameStateStoreStandIn
{
  public:
    static bool HasKey(scripthost::ManagedString* key);
    // 0 when the key is missing.
    static int32_t GetInt(scripthost::ManagedString* key);
    static void SetInt(scripthost::ManagedString* key, int32_t value);
    static float GetFloat(scripthost::ManagedString* key);
    // Saves the current profile when it has pending changes.
    static void SaveProfile();
    static void SaveAll();

    // How often a save wrote something (tests), and a fresh profile (tests between players).
    static int32_t GetSaveCount();
    static void ResetForTests();
    static Tumblecrest::Profile& CurrentProfile();
};
