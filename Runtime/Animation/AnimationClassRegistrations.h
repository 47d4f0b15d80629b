#pragma once
// The animation classes offered to the class registry: Motion (207), AnimationClip (74), Avatar (90) and the
// animator controllers (RuntimeAnimatorController 93, AnimatorController 91, AnimatorOverrideController 221); the
// legacy animation component comes with the legacy animation module (LegacyAnimationClassRegistrations.h).

void ProvideAnimationClassRegistrations();
