#pragma once
// Animation clips and avatars made in code for the Data folder. A clip is filled through its own editing
// operations (SetCurve for each curve, AddEvent for each event), as a script would fill it, and then set to
// the kind and storage it is described with; an avatar carries the synthetic humanoid. Both are written
// through their own transfers when their file is written.

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Core/Math/AnimationCurve.h"

#include <cstdint>
#include <string>
#include <vector>

class Animation;
class AnimationClip;
class Avatar;
class ContentSession;

namespace content
{
struct ClipCurveDescription
{
    std::string path;      // transform path below the animated root
    int32_t classID = 4;   // 4 Transform: "m_LocalPosition.x", "m_LocalRotation.w", "m_LocalScale.z"...
    std::string attribute; // property path
    AnimationCurve curve;
};

struct ClipDescription
{
    std::string name;
    std::vector<ClipCurveDescription> curves;
    std::vector<AnimationEvent> events;
    bool legacy = true;      // for the legacy animation component; else an animator clip (type 2)
    bool compressed = false; // rotation curves stored compressed
    int32_t wrapMode = 0;
    float sampleRate = 60.0f;
};

// A new clip holding the description; null when a clip cannot be made.
AnimationClip* MakeAnimationClip(ContentSession& session, const ClipDescription& description);
// A new legacy Animation component holding the clips, the first one its default clip (played when its object
// awakes); the caller appends it to its object and puts the clips into their files.
Animation* MakeLegacyAnimation(ContentSession& session, const std::vector<AnimationClip*>& clips);
// A new Avatar named name holding the synthetic humanoid's constant and its name table; null when it cannot
// be made.
Avatar* MakeSyntheticHumanoidAvatar(ContentSession& session, const char* name);
} // namespace content
