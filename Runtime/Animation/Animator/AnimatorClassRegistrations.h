#pragma once
// The Animator's class registration (class 95: the component, its messages, its manager with the player-loop
// hooks, and the animation module), for the player's start-up.

void ProvideAnimatorClassRegistrations();
