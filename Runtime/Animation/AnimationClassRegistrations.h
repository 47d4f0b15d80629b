#pragma once
// The animation classes offered to the class registry: Motion (207) and AnimationClip (74); the legacy
// animation component comes with the legacy animation module (LegacyAnimationClassRegistrations.h).

void ProvideAnimationClassRegistrations();
