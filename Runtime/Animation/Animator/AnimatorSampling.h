#pragma once
// GameObject.SampleAnimation: puts a game object's hierarchy into the pose one clip has at one time, without
// playing anything. A generic or humanoid clip with a compiled constant on an object with an Animator goes
// through the animation runtime (Animator::SampleClip); otherwise the clip's curves are sampled one by one:
// rotation, position and scale curves onto the Transforms their paths name, float curves through the
// generic binding cache. Curves with fewer than two keys are skipped; curves that do not bind are skipped
// without message. Main thread only; the pose and its notifications are written before it returns.

class AnimationClip;
class GameObject;

void SampleAnimation(GameObject& target, AnimationClip& clip, float time);
