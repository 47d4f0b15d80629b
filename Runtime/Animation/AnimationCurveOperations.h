#pragma once
// The run-time edits of animation curves that clips and scripts make, over the float, Vector3f and
// quaternion curves of Runtime/Core/Math/AnimationCurve.h: automatic slopes (plain and looping), quaternion
// sign continuity, adding and moving keys with their slopes, cutting a key inside a segment, copying a time
// range of a curve, closing a copied range into a loop, and merging one float curve into one component of a
// Vector3f or quaternion curve (how a clip builds its transform curves from per-component script curves).
//
// Times are seconds. Slopes are value change per second; +infinity in a slope marks a stepped segment.
// Nothing here reports or allocates beyond the curves' own key arrays.

#include "Runtime/Core/Math/AnimationCurve.h"

#include <cstdint>

// The wrap modes of clips, legacy states and a script curve's pre- and post-wrap mode. A curve stores its own
// infinity codes (AnimationCurve::kWrapPingPong 0, kWrapRepeat 1, kWrapClamp 2), a second scale: set a curve's
// mode from these values only through SetPreWrapMode / SetPostWrapMode (2 loops, 4 ping-pongs, anything
// else clamps), which read back as 2, 4 or 8.
enum WrapMode : int32_t
{
    WrapDefault = 0,   // a state's time is not wrapped; the animation component's own mode applies
    WrapClampOnce = 1, // clamped to the clip's range, the state stops at its end
    WrapLoop = 2,
    WrapPingPong = 4,
    WrapClampHold = 8, // clamped to the range, the state goes on holding the last value
};

// Both slopes of key i from its neighbours: an end key takes its one segment's slope; an inner key the
// blend (1 + bias) / 2 of the incoming and (1 - bias) / 2 of the outgoing slope (bias 0 averages, 1 takes
// the incoming side only, -1 the outgoing side). Nothing with fewer than 2 keys (caches left alone).
template <class T> void ComputeAutoSlope(AnimationCurveTpl<T>& curve, int i, float bias);

// The same for a curve that loops: key 0's previous key is count - 2 and the last key's next is key 1; the
// time differences are the stored ones (negative across the seam, no period added).
template <class T> void ComputeAutoSlopeLoop(AnimationCurveTpl<T>& curve, int i, float bias);

// Negates every key whose four-component dot with the key before it (key 0: with the stored last key) is
// negative, then recomputes every key's slopes with bias 0.
void MakeQuaternionKeysContinuous(AnimationCurveQuaternion& curve);

// Matches the last key's sign to the key before it, then gives the last key looping slopes.
void CloseQuaternionLoop(AnimationCurveQuaternion& curve);

// Inserts (time, value) with zero slopes and recomputes the slopes of it and of its neighbours. The new
// key's index, or -1 (nothing changed) when a key already has exactly that time.
int AddKeyWithAutoSlopes(AnimationCurve& curve, float time, float value);

// Moves key index to key (its new time and value). A new time within 0.00001 s of a key around its new
// place (or of the last key) keeps the old time. The key's new index, or -1 when the index is outside the
// keys or the curve refuses the time; the curve is then left as it was, the key back in its old place.
int MoveKey(AnimationCurve& curve, int index, const Keyframe& key);

// The key at time t on the Hermite segment between the neighbouring keys a and b, with equal in and out
// slopes; before or after the segment (beyond 0.00001 of its length) the end key's value and zero slopes.
template <class T> KeyframeTpl<T> CutKeyAt(const KeyframeTpl<T>& a, const KeyframeTpl<T>& b, float t);

// The index of the key nearest to t (a tie goes to the earlier key); -1 for a curve without keys.
template <class T> int FindNearestKey(const AnimationCurveTpl<T>& curve, float t);

// Fills the empty destination with the source's keys between start and end (clamped to the source's keys),
// cutting keys at both ends where no key lies within 0.001 s, every time shifted by -start (the requested
// start, not the clamped one). False, the destination untouched, for a source of fewer than 2 keys or a
// clamped range shorter than 0.001 s. The destination's wrap modes are the caller's.
template <class T>
bool CopyCurveRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start, float end);

// Adds a key at time repeating key 0 (its value, and its out slope as both slopes), then gives key 0 and the
// last key looping slopes. Nothing with fewer than 2 keys.
template <class T> void AppendLoopKey(AnimationCurveTpl<T>& curve, float time);

// Writes the float curve into component (0 x, 1 y, 2 z, 3 w) of the target: the target gains a key at every
// key time of the float curve (cut into its segments), and every target key takes that component's value
// and slopes from the float curve at its time. Component 0 also gives the target the float curve's wrap
// modes. An empty target becomes the float curve's keys with the other components 0.
template <class T> void MergeComponentCurve(const AnimationCurve& source, int component, AnimationCurveTpl<T>& target);
