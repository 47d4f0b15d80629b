#pragma once
// The fixed texts of the player family: game data that the hazard, attachment and item data name the same way.

namespace PlayerConstants
{
// The form key of the base class (forms answer their own).
inline constexpr const char* kBaseFormKey = "player";
// Hazard kinds with a reaction of their own; any other kind is a hit.
inline constexpr const char* kFreezingHazardKind = "freeze";
inline constexpr const char* kJellyHazardKind = "jelly";
// The attachment whose pickup plays no attach voice, and the one a knock-off never takes.
inline constexpr const char* kSilentPickupName = "coin";
inline constexpr const char* kUnlosableAttachmentName = "crown";
// The item store's upgrade category.
inline constexpr const char* kUpgradeCategoryId = "upgrades";
// An upgrade stat's key: the entry's component name, the separator, its field path.
inline constexpr const char* kUpgradeStatSeparator = ".";
inline constexpr const char* kUpgradeStatKeys[5] = {"PlayerSkierMounted.mountTimeLeft", "PlayerSkierMounted.hitsLeft",
                                                    "PlayerSkierMounted.jumpsLeft", "PlayerSnowball.timeLeft",
                                                    "PlayerSkier.timedFormRemaining"};
// Log texts.
inline constexpr const char* kUpgradeLevelOutsideTable = "The upgrade level lies outside its level table for ";
inline constexpr const char* kRemovingUpgradeVisual = "Removing the upgrade visual of ";
inline constexpr const char* kMissingAttachNode = "A missing attach node on ";
} // namespace PlayerConstants
