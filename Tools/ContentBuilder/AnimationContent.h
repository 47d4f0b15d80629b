#pragma once
// Animation clips and avatars made in code for the Data folder. A clip is filled through its own editing
// operations (SetCurve for each curve, AddEvent for each event), as a script would fill it, and then set to
// the kind and storage it is described with; an avatar carries the synthetic humanoid. Both are written
// through their own transfers when their file is written.

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Animation;
class AnimationClip;
class AnimatorController;
class Avatar;
class ContentSession;

namespace velarin
{
struct ControllerConstant;
}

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

// An animator clip compiled in code: every curve dense at the sample rate from 0 to the length, in the order
// the curves were added, with the bindings that name them (a transform's position takes three curves, its
// rotation four, a muscle or motion value one). Motion and muscle curves are entered in the clip's index
// table under their slot.
class AnimatorClipBuilder
{
  public:
    using Scalar = std::function<float(float)>;
    AnimatorClipBuilder(const char* name, float length, float sampleRate = 30.0f, bool loop = true);

    // The local position or rotation of the transform at the path below the Animator ("" its own).
    AnimatorClipBuilder& Position(const char* path, const std::function<Vector3f(float)>& position);
    AnimatorClipBuilder& Rotation(const char* path, const std::function<Quaternionf(float)>& rotation);
    // The root motion: the seven motion curves ("MotionT.x" .. "MotionQ.w") of a heading and a position.
    AnimatorClipBuilder& Motion(const std::function<Vector3f(float)>& position,
                                const std::function<Quaternionf(float)>& rotation);
    // One value of the index table's slots (body position and rotation, muscles).
    AnimatorClipBuilder& Slot(int slot, const Scalar& value);

    // The clip (animation type 2) holding the compiled data and its bindings; null when it cannot be made.
    AnimationClip* Build(ContentSession& session) const;

  private:
    struct Curve
    {
        int slot; // -1: a transform's curve
        Scalar value;
    };
    void Add(const GenericBinding& binding, std::vector<Curve> curves);

    std::string m_Name;
    float m_Length;
    float m_SampleRate;
    bool m_Loop;
    std::vector<GenericBinding> m_Bindings;
    std::vector<Curve> m_Curves;
};

// A new animator controller named name whose constant build makes in the controller's own block, playing
// the clips (one entry per blend-tree leaf, in the order of the layers and their states); the name table
// lists the names whose hashes the constant uses. Null when it cannot be made.
AnimatorController*
MakeAnimatorController(ContentSession& session, const char* name,
                       const std::function<velarin::ControllerConstant*(velarin::memory::Allocator&)>& build,
                       const std::vector<AnimationClip*>& clips, const std::vector<std::string>& names);

// A generic Avatar named name: a skeleton of the root and the given paths below it (each path's parent is the
// path before its last "/", the root for a name without one) at the local positions, every node's id the
// CRC-32 of its path; rootMotionNode is the path of the root-motion node ("" for none). Null when it cannot
// be made.
struct GenericAvatarNode
{
    std::string path;
    Vector3f position;
};
Avatar* MakeGenericAvatar(ContentSession& session, const char* name, const std::vector<GenericAvatarNode>& nodes,
                          const std::string& rootMotionNode);
} // namespace content
