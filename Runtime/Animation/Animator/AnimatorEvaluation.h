#pragma once
// The per-frame evaluation of a batch of Animators. The heavy work runs on the job scheduler, each wave's
// Animators in runs of neighbours (a few runs per thread, at most one job per Animator, cut the same way in
// every wave); the main thread, between the job waves, fires clip events, sends "OnAnimatorMove",
// "OnAnimatorMoveBuiltin" and "OnAnimatorIK", moves the Transform and sends the transform notifications.
//
// First pass: the state machines, the layers and the root-motion delta (one wave), then events and root
// motion. Second pass, for visible Animators: retarget, IK and write-back of the humans, per layer up to the
// largest layer count the IK callbacks with an IK and a write-back wave, and a last write-back wave for all
// (3 + 2 x layers + 1 waves), then the notifications and the property writes. Animators that share a bound
// transform with another Animator (nested Animators) write back on the main thread after each write-back
// wave, in batch order, instead of in the wave's jobs.

#include <cstddef>

class Animator;

void EvaluateAnimators(Animator* const* animators, size_t count, float deltaTime, bool firstPass, bool secondPass,
                       float unscaledDeltaTime);
// An Animator that became visible: the second pass at once (the first one too when it was never evaluated).
void EvaluateAnimatorImmediately(Animator& animator);

// Groups the evaluation began since the counter was last reset (tests and benchmarks read it).
int GetAnimatorJobGroupCount();
void ResetAnimatorJobGroupCount();
