#pragma once
// The fixed texts of the slope's world objects and consumables: default labels, animation names, store keys,
// the analytics texts and log lines. Game data that prefabs and listeners name the same way.

namespace WorldConstants
{
// --- Interactive objects ------------------------------------------------------------------------------------
// The default labels a listener reads when the prefab gives none.
inline constexpr const char* kEffectTriggerLabel = "effect";
inline constexpr const char* kDoorLabel = "door";
inline constexpr const char* kCollectableLabel = "collectable";
// The interaction tag a player must list to use a trigger whose data names none.
inline constexpr const char* kInteractionTriggerLabel = "ride";

// --- Pickups ------------------------------------------------------------------------------------------------
// The sprite's animations while waiting and once taken.
inline constexpr const char* kPickupIdleAnimation = "idle";
inline constexpr const char* kPickupCollectedAnimation = "collected";
// The method the one-second re-arm of the shared pickup sound runs by name.
inline constexpr const char* kPickupSoundReadyMethod = "RearmPickupSound";
inline constexpr float kPickupSoundInterval = 1.0f;

// --- Line-collider surfaces -----------------------------------------------------------------------------------
// The component a character's object must carry for the coin surface's sounds to play (the skiing
// component, so creatures and other riders slide silently).
inline constexpr const char* kSurfaceSoundComponent = "Skier";
// The launch of a launch or coin surface: the velocity given and the direction the character faces.
inline constexpr float kSurfaceLaunchSpeedX = 50.0f;
inline constexpr float kSurfaceLaunchSpeedY = 50.0f;

// --- Consumables --------------------------------------------------------------------------------------------
// The analytics event of a run's uses and its label.
inline constexpr const char* kConsumableUsedEvent = "ConsumableUsed";
inline constexpr const char* kConsumableAnalyticsLabel = "Consumables";
// A mystery item's stored weight: the container's name, the separator, the item's name, the suffix.
inline constexpr const char* kMysteryWeightSeparator = ".";
inline constexpr const char* kMysteryWeightSuffix = ".weight";
inline constexpr const char* kMysteryNoPrizeLog = "The mystery container has no available prize: ";
// The item the item activator refreshes at the end of a run.
inline constexpr const char* kItemActivatorRefreshId = "gift";
// The flexible body: the suffix of the mesh it makes, its complaint about a centre line too short for a mesh and
// the scene (lower case) in which its wave keeps a fixed amplitude.
inline constexpr const char* kBodyMeshSuffix = " Body";
inline constexpr const char* kBodyTooShort = "A flexible body needs more than two centre-line points for its mesh";
inline constexpr const char* kFixedWaveScene = "frontend";
} // namespace WorldConstants
