#pragma once
// The natives of ZorvaEngine.Time, Random and PlayerPrefs, of AsyncOperation's release, and of the asset and
// engine queries that need nothing above the script interface (Resources' load, search and unload,
// SystemInfo, Profiler, LayerMask.NameToLayer, Behaviour.enabled). The natives that need the player (levels,
// bundles, user authorisation, the log handler) are the player's own (Runtime/Serialize/Player/
// ApplicationBindings.h).
//
// The random generator is the engine's one process-wide xorshift generator (x, y, z, w), seeded once at
// start-up from the calendar time in whole seconds.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

namespace ZorvaEngine
{
// --- The random generator ------------------------------------------------------------------------------------
struct RandomState
{
    uint32_t x, y, z, w;
};
// x = seed, then y, z and w each the previous word * 1812433253 + 1.
RandomState MakeRandomState(uint32_t seed);
// One xorshift step (11, 8, 19) of the process's generator; the new w.
uint32_t NextRandomWord();
// (w & 0x7FFFFF) times the float whose bits are 0x34000001: [0, 1], both ends reachable.
float RandomUnitFromWord(uint32_t word);
// Reseeds the process's generator as start-up does with the given time (tests).
void SeedRandomGenerator(uint32_t seed);
RandomState GetRandomState();

// --- Preference writes ---------------------------------------------------------------------------------------
// Where the three TrySet natives store: the player preferences by default. A storage that can refuse a
// write answers false, which the script side turns into PreferenceStoreException.
struct PreferenceWriters
{
    bool (*setInt)(const core::string& key, int value);
    bool (*setFloat)(const core::string& key, float value);
    bool (*setString)(const core::string& key, const core::string& value);
};
// Null restores the player preferences.
void SetPreferenceWriters(const PreferenceWriters* writers);

// --- Natives -------------------------------------------------------------------------------------------------
float Random_CUSTOM_get_value();
float Random_CUSTOM_Range(float min, float max);
int32_t Random_CUSTOM_RandomRangeInt(int32_t min, int32_t max);
void Random_CUSTOM_get_onUnitSphere(void* result);

void RegisterTimeInternalCalls();
void RegisterRandomInternalCalls();
void RegisterPlayerPrefsInternalCalls();
// AsyncOperation::InternalDestroy.
void RegisterAsyncOperationInternalCalls();
// Behaviour's enabled flag.
void RegisterBehaviourInternalCalls();
// LayerMask, SystemInfo, Resources (but UnloadUnusedAssets, the player's) and Profiler.
void RegisterAssetAndSystemInternalCalls();
} // namespace ZorvaEngine
