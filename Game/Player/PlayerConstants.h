#pragma once
// The fixed texts of the player family: game data that the hazard, attachment and item data name the same way.

namespace PlayerConstants
{
// The form key of the base class (forms answer their own).
inline constexpr const char* kBaseFormKey = "player";
// Hazard kinds with a reaction of their own; any other kind is a hit.
inline constexpr const char* kFreezingHazardKind = "freeze";
inline constexpr const char* kJellyHazardKind = "jelly";
// The skiing form's key; the attachment of that name (a skier riding on another form) is never knocked off.
inline constexpr const char* kSkierFormKey = "skier";
// The attachment whose pickup plays no attach voice, and the one a knock-off never takes.
inline constexpr const char* kSilentPickupName = "coin";
inline constexpr const char* kUnlosableAttachmentName = kSkierFormKey;
// The skiing forms' body clips.
inline constexpr const char* kIdleClip = "Idle";
inline constexpr const char* kAirborneClip = "Air";
inline constexpr const char* kJumpClip = "Jump";
inline constexpr const char* kPushClip = "Push";
inline constexpr const char* kLandingClip = "Land";
inline constexpr const char* kAirTrickClip = "Trick";
inline constexpr const char* kAirTrickStartClip = "Trick Start";
// A line collider with this label takes hard landings without a crash.
inline constexpr const char* kCrashExemptLabel = "soft landing";
// The material colour whose alpha shows the counted hits.
inline constexpr const char* kHitTintProperty = "_Color";
// The belly slide: its key is also its slide clip.
inline constexpr const char* kBellyslideFormKey = "Bellyslide";
inline constexpr const char* kBellyslideTapClip = "Bellyslide Tap";
inline constexpr const char* kBellyslideEndClip = "Bellyslide End";
// The frozen form: its default key, its clips and the ice material's melt property (1 solid, 0 gone).
inline constexpr const char* kFrozenFormKey = "frozen";
inline constexpr const char* kFrozenTapClip = "Frozen Tap";
inline constexpr const char* kFrozenIdleClip = "Frozen Idle";
inline constexpr const char* kMeltProperty = "_Melt";
// The timed-emote form.
inline constexpr const char* kTimedEmoteFormKey = "emote";
inline constexpr const char* kEmoteClip = "Emote";
// The mounted form's default key (a mount's data names its own), and the refusal of a dismount without a rider.
inline constexpr const char* kMountedFormKey = "mount";
inline constexpr const char* kMissingRiderPrefab = "A mounted form without a rider prefab cannot dismount: ";
// The growing mount: the theme on which it idles with its alternative clip, that clip, and the name of the body's
// length property that its tween drives.
inline constexpr const char* kGrowingMountTheme = "Night Theme";
inline constexpr const char* kGrowingMountThemeIdleClip = "Idle Night";
inline constexpr const char* kBodyLengthProperty = "Length";
// The creatures' clips: airborne, idle and (the gliding ones) push.
inline constexpr const char* kCreatureAirClip = "Air";
inline constexpr const char* kCreatureIdleClip = "Idle";
inline constexpr const char* kCreaturePushClip = "Push";
// The snowball's default key, the glider's key and the key both trapped forms (jelly cube, pile-drive) share.
inline constexpr const char* kSnowballFormKey = "snowball";
inline constexpr const char* kGliderFormKey = "glider";
inline constexpr const char* kTrappedFormKey = "trapped";
// The diagnostic line of a snowball's spin-out: the ball's roll, then the follow-up form's.
inline constexpr const char* kSpinOutLogStart = "Snowball spun out at roll ";
inline constexpr const char* kSpinOutLogNext = ", follow-up form at roll ";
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
inline constexpr const char* kDuplicateSurfaceEffect = "Two surface effects of one surface kind on ";
} // namespace PlayerConstants
