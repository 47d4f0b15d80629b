#pragma once
// The animation classes offered to the class registry: Motion (207), AnimationClip (74) and the legacy
// animation component's stand-in (111).

void ProvideAnimationClassRegistrations();
