#pragma once
// The fixed texts and numbers of the backdrop, the ambient behaviours, the animators and the placers: game data
// that prefabs and animations name the same way.

namespace AmbientConstants
{
// The key (code 115, "s") that stands in for a shake of the device.
inline constexpr int kShakeKey = 115;
// A critter reacting to a skier: the method names its timed calls run under, their delays and the reaction
// animation its sprite plays.
inline constexpr const char* kCritterSettleMethod = "Settle";
inline constexpr const char* kCritterStartleMethod = "Startle";
inline constexpr float kCritterSettleDelay = 0.2f;
inline constexpr float kCritterStartleDelay = 1.3f;
inline constexpr const char* kCritterReactionAnimation = "startle";
// The timed despawn's method name.
inline constexpr const char* kTimedDespawnMethod = "DespawnNow";
// A pattern's rows start this many units above its chord; at most this many objects are spawned per frame.
inline constexpr float kPatternRowLift = 3.0f;
inline constexpr int kPatternSpawnsPerFrame = 4;
} // namespace AmbientConstants
