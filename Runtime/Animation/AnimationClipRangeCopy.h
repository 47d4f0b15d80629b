#pragma once
// The sub-range copy of a clip: the pieces of the source's rotation, position, scale and float curves
// between two times, shifted to start at 0 and appended to the destination's lists (the legacy animation
// component makes a clip of some frames of another this way). With a loop frame each piece gains a key one
// source frame after its end repeating its first key, with looping slopes at both ends. Copied curves clamp
// at both ends. PPtr curves and events are not copied, and the destination's own are left as they are;
// the clip's change step does not run (the caller wakes the new clip).

class AnimationClip;

// a and b in either order; times in seconds.
void CopyClipRange(const AnimationClip& source, AnimationClip& destination, float a, float b, bool addLoopFrame);
