#pragma once
// The stunts' fixed texts: the default string-table keys of the records, their default match names, the
// variant that flips for power and the name format of a flip combo beyond its per-count keys.

namespace StuntConstants
{
inline constexpr const char* kActionNameKey = "STUNT_ACTION";
inline constexpr const char* kAttachmentNameKey = "STUNT_ATTACHMENT";
inline constexpr const char* kContactNameKey = "STUNT_CONTACT";
// Shared by the form-change variants and the door's mount descriptors.
inline constexpr const char* kFormChangeNameKey = "STUNT_FORM_CHANGE";
inline constexpr const char* kHazardHitNameKey = "STUNT_HAZARD_HIT";
inline constexpr const char* kSnowballNameKey = "STUNT_SNOWBALL";
inline constexpr const char* kEffectTriggerNameKey = "STUNT_EFFECT_TRIGGER";
inline constexpr const char* kInteractionTriggerNameKey = "STUNT_INTERACTION";
inline constexpr const char* kFlipComboNameKey = "STUNT_FLIP";
inline constexpr const char* kObjectRideNameKey = "STUNT_RIDE";
inline constexpr const char* kObjectLeapNameKey = "STUNT_LEAP";
inline constexpr const char* kCollectChainNameKey = "STUNT_CHAIN";
inline constexpr const char* kChargePowerNameKey = "STUNT_CHARGE";
inline constexpr const char* kNearMissNameKey = "STUNT_NEAR_MISS";
// Level 0 names its transform and acrobat-flip stunts by these keys (those detectors have no default key).
inline constexpr const char* kTransformNameKey = "STUNT_TRANSFORM";
inline constexpr const char* kCharacterFlipNameKey = "STUNT_ACROBAT_FLIP";

// The default match names: the snowball form's key, the effect and interaction triggers' default labels and
// the coin collectable's label.
inline constexpr const char* kSnowballName = "snowball";
inline constexpr const char* kEffectTriggerName = "effect";
inline constexpr const char* kInteractionTriggerName = "ride";
inline constexpr const char* kCollectableName = "coin";

// The skier variant whose flips raise the power level.
inline constexpr const char* kCharacterFlipVariant = "acrobat";
// A flip combo's name beyond its per-count keys: {0} the flip count, {1} the fallback key's text.
inline constexpr const char* kFlipComboFormat = "{0}x {1}";
} // namespace StuntConstants
