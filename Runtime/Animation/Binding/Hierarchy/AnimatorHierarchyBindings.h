#pragma once
// The animator's hierarchy bindings: what connects one Animator's evaluation (a value array and an avatar
// pose) to the objects of its scene hierarchy, and the write-back of those results each frame.
//
// - Avatar transform bindings: per avatar skeleton node the scene transform that stands for it (humanoid
//   poses), or, for a flattened hierarchy (only selected exposed transforms exist, as children of the
//   Animator's transform), which exposed transform follows which node.
// - Generic bindings: every binding of a controller's AnimationSetBindings bound to a target (a transform for
//   positions, rotations and scales, a BoundCurve of the generic binding cache for the rest), the description
//   and default values of the values that are written, and the trimming of constant transform values that
//   already equal the scene's (they are then never written).
// - Write-back: values into transforms, fields, custom bindings and object references, then the
//   transform-change messages.
//
// Transform path hashes are the CRC-32 of the names from the Animator's transform down, joined by "/" (the
// Animator's own transform has path 0). Skeleton node indices and value indexes that come from an avatar or
// a compiled clip are checked against the skeleton's node count and the value array before they index
// anything; a binding that fails the check stays unbound.
//
// Every binding set listens for the destruction of its targets and forgets a target the moment it goes; a
// set removes its listeners when it is destroyed. Records come from the Animator's allocator. Main thread
// only; the Animator finishes its evaluation before it writes back.

#include "Runtime/Animation/Binding/AnimationSetBindings.h"
#include "Runtime/Animation/Binding/BoundCurve.h"
#include "Runtime/Animation/Velarin/AvatarConstant.h"
#include "Runtime/Animation/Velarin/ControllerConstant.h"
#include "Runtime/Animation/Velarin/ControllerEvaluation.h"
#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Animation/Velarin/SkeletonValueCopy.h"
#include "Runtime/Animation/Velarin/ValueArray.h"
#include "Runtime/Core/Containers/CoreContainers.h"

#include <cstdint>

class Transform;

// One entry of the hierarchy walk: a transform, its path hash and the skeleton node it stands for (-1: none).
struct HierarchyTransformEntry
{
    uint32_t path;
    Transform* transform;
    int32_t nodeIndex;
};

// An exposed transform of a flattened hierarchy: its own skeleton node and the node whose pose it takes.
struct ExposedTransform
{
    Transform* transform;
    int32_t skeletonIndex;
    int32_t skeletonIndexForUpdateTransform;
};

struct AvatarTransformBindings
{
    uint32_t nodeCount = 0;
    Transform** nodeTransforms = nullptr; // per skeleton node, null where none is bound (hierarchy mode)
    int32_t changeMask = 0;               // 3 when any node transform is bound; 0 in flattened mode
    uint32_t exposedCount = 0;
    ExposedTransform* exposedTransforms = nullptr; // flattened mode
};

struct AnimatorBindingMemory
{
    // The first entries of the set's value array description: every float and object-reference value and the
    // transform values kept after trimming.
    velarin::ValueArrayConstant* activeValues = nullptr;
    velarin::ValueArray* defaultValues = nullptr;
    uint32_t nodeCount = 0;
    velarin::SkeletonTQSMap* nodeValueIndexes = nullptr; // per avatar skeleton node
    uint32_t layerCount = 0;
    uint8_t* rootMotionLayers = nullptr; // per controller layer: its mask weights the root-motion node
    const velarin::AvatarConstant* avatar = nullptr;
    const velarin::ControllerConstant* controller = nullptr;
    const velarin::AnimationSet* animationSet = nullptr;
};

struct AnimatorGenericBindings
{
    uint32_t transformCount = 0;
    BoundCurve* transformCurves = nullptr; // bindType = transform attribute, targetObject = the Transform or null
    uint32_t floatCount = 0;
    BoundCurve* floatCurves = nullptr;
    uint32_t pptrCount = 0;
    BoundCurve* pptrCurves = nullptr;
    int32_t changeMask = 0; // 3 when a transform binding is bound, plus 8 when a scale binding is
    AnimatorBindingMemory* memory = nullptr;
    bool constantsAtDefault = false;
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
};

// Transform-change mode of SendTransformChangedForBindings: to every child of the root instead of the root.
constexpr int kSendTransformChangedToChildren = 1;

// Avatar transform bindings; null when the allocator runs out. A null avatar binds nothing.
AvatarTransformBindings* CreateAvatarTransformBindings(Transform& root, const velarin::AvatarConstant* avatar,
                                                       velarin::memory::Allocator& allocator);
AvatarTransformBindings* CreateAvatarTransformBindingsFlattened(Transform& root, const velarin::AvatarConstant* avatar,
                                                                velarin::memory::Allocator& allocator);
// Removes the listeners, frees the records; null is allowed.
void DestroyAvatarTransformBindings(AvatarTransformBindings* bindings, velarin::memory::Allocator& allocator);

// Generic bindings of the set to the hierarchy under root; null when the allocator runs out or the set has
// no animation set. The avatar and the controller constant may be null.
AnimatorGenericBindings* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Transform& root,
                                                       const velarin::AvatarConstant* avatar,
                                                       const velarin::ControllerConstant* controller,
                                                       bool allowConstantOptimization,
                                                       velarin::memory::Allocator& allocator);
AnimatorGenericBindings* CreateAnimatorGenericBindingsFlattened(const AnimationSetBindings& set, Transform& root,
                                                                const velarin::AvatarConstant* avatar,
                                                                const velarin::ControllerConstant* controller,
                                                                bool allowConstantOptimization,
                                                                velarin::memory::Allocator& allocator);
void DestroyAnimatorGenericBindings(AnimatorGenericBindings* bindings, velarin::memory::Allocator& allocator);

// What the layer pass reads of the bindings: the written values' description and defaults, the per-node
// value indexes, the root-motion layers, and the avatar, controller and animation set they were made for.
void FillControllerEvalContext(const AnimatorGenericBindings& bindings, velarin::ControllerEvalContext& context);

// Per frame. values is laid out by the bindings' active value description.
void ApplyFloatValues(const AnimatorGenericBindings& bindings, const velarin::ValueArray& values);
void ApplyPPtrValues(const AnimatorGenericBindings& bindings, const velarin::ValueArray& values);
// Local positions, rotations (normalised) and scales of every bound transform but skip; no change message.
void WriteTransformValues(const AnimatorGenericBindings& bindings, const velarin::ValueArray& values,
                          const Transform* skip);
// The root's own bound values, then one change message with what was written.
void WriteRootTransformValues(const AnimatorGenericBindings& bindings, const velarin::ValueArray& values,
                              Transform& root);
bool HasRootTransformBinding(const AnimatorGenericBindings& bindings);
// Local position and rotation of every bound node from 1 on (the skeleton's root node is never written).
void WriteSkeletonPoseToTransforms(const AvatarTransformBindings& bindings, const velarin::SkeletonPose& pose);
// World position and rotation of every exposed transform from the global pose (with the change message).
void WriteGlobalPoseToExposedTransforms(const AvatarTransformBindings& bindings,
                                        const velarin::SkeletonPose& globalPose);
// The generic bindings' change bits, then the avatar bindings' bits not yet sent; to the root, or with
// kSendTransformChangedToChildren to each of its children. Either set may be null.
void SendTransformChangedForBindings(Transform& root, const AnimatorGenericBindings* generic,
                                     const AvatarTransformBindings* avatar, int mode);
// Main thread: whether SendTransformChangedForBindings with kSendTransformChangedToChildren would only set
// change flags (Transform::ChangeNotificationOnlyMarksDown of each child, and no parenting bit in the masks).
bool TransformChangedForBindingsOnlyMarks(Transform& root, const AnimatorGenericBindings* generic,
                                          const AvatarTransformBindings* avatar);
// That notification when it only sets flags, for the job that wrote the bindings' values
// (Transform::MarkChangedDown of each child; false as that one, the main thread then sends it instead).
bool MarkTransformChangedForBindings(Transform& root, const AnimatorGenericBindings* generic,
                                     const AvatarTransformBindings* avatar);

// The hierarchy walk (exposed for tests and tools): depth first, a transform before its children, children
// in order. Node indices come from the avatar skeleton's ids, or when flattened from the avatar's skeleton
// name ids; -1 when not found, outside the skeleton's node range or without avatar.
void GenerateTransformBindingMap(Transform& root, const velarin::AvatarConstant* avatar, bool flattened,
                                 core::vector<HierarchyTransformEntry>& entries);
