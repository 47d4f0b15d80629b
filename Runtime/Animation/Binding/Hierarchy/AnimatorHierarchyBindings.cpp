/*
 * Ties the transforms under an animated root to skeleton nodes and curve paths, then carries
 * evaluated animation values back onto them. Matching goes by CRC32 path hash: one walk of the
 * hierarchy lists each transform with its hash and node, and the creators turn that list into
 * binding sets. A generic set holds records whose position among records of their type is the
 * index of their value, so creation, default filling and write-back have to count in the same
 * order. Targets are raw pointers guarded by destroy callbacks registered with the set's address,
 * so a set must stay in place and be released through its Destroy function. Most transform writes
 * are silent; the caller follows them with SendTransformChangedForBindings.
 */
#include "Runtime/Animation/Binding/Hierarchy/AnimatorHierarchyBindings.h"

#include "Runtime/Animation/Binding/GenericAnimationBindingCache.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Animation/Velarin/VectorMath.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/CRC32.h"

#include <cmath>
#include <cstring>

using velarin::AvatarConstant;
using velarin::ControllerConstant;
using velarin::Skeleton;
using velarin::SkeletonPose;
using velarin::SkeletonTQSMap;
using velarin::ValueArray;
using velarin::math::float4;
using velarin::memory::Allocator;

namespace
{
// The running CRC before any byte was added. Its complement is 0, so the root's own path is 0, and
// the walk recognises a parent that is the root by this value.
constexpr uint32_t kRootPathState = 0xFFFFFFFFu;
// Absolute tolerance per component, used to decide whether a constant curve merely repeats the
// value the scene already has.
constexpr float kConstantTolerance = 1e-5f;
// The component found by this ID is cast straight to SkinnedMeshRenderer, so the ID and the cast
// have to stay in step.
constexpr int kSkinnedMeshRendererClassID = 137;

// --- Avatar lookups, checked ---------------------------------------------------------------------------------

const Skeleton* AvatarSkeleton(const AvatarConstant* avatar)
{
    if (avatar == nullptr)
        return nullptr;
    const Skeleton* skeleton = avatar->m_AvatarSkeleton.Get();
    // A skeleton without nodes or without ids is treated as no skeleton, so callers may read m_ID
    // after a non-null answer. The m_Node array is not covered by this test; MarkNeededNodes
    // checks it separately.
    return skeleton != nullptr && skeleton->m_Count != 0 && !skeleton->m_ID.IsNull() ? skeleton : nullptr;
}

// Answers 0 when there is no usable skeleton, which in turn makes IsNode refuse each index without
// a separate null test.
uint32_t SkeletonNodeCount(const AvatarConstant* avatar)
{
    const Skeleton* skeleton = AvatarSkeleton(avatar);
    return skeleton != nullptr ? skeleton->m_Count : 0;
}

bool IsNode(const AvatarConstant* avatar, int32_t node)
{
    // The sign is tested before the cast: -1 cast to unsigned would be a huge number, and indexes
    // read from avatar data may be negative.
    return node >= 0 && static_cast<uint32_t>(node) < SkeletonNodeCount(avatar);
}

int32_t FindSkeletonNode(const AvatarConstant* avatar, uint32_t id)
{
    const Skeleton* skeleton = AvatarSkeleton(avatar);
    return skeleton != nullptr ? velarin::FindNodeByID(*skeleton, id) : -1;
}

// The first skeleton name id equal to the path; an index beyond the skeleton's nodes counts as none.
int32_t FindSkeletonNameNode(const AvatarConstant* avatar, uint32_t id)
{
    if (avatar == nullptr || avatar->m_SkeletonNameIDArray.IsNull())
        return -1;
    // The position in the name id array is itself the node index. The first match settles the
    // answer: if that position lies outside the skeleton the result is -1, and a later duplicate
    // of the id is not tried.
    for (uint32_t i = 0; i < avatar->m_SkeletonNameIDCount; ++i)
        if (avatar->m_SkeletonNameIDArray[i] == id)
            return IsNode(avatar, static_cast<int32_t>(i)) ? static_cast<int32_t>(i) : -1;
    return -1;
}

// The avatar skeleton pose's entry of a node; null when the pose does not reach it.
const velarin::math::xform* SkeletonPoseEntry(const AvatarConstant* avatar, int32_t node)
{
    if (avatar == nullptr || !IsNode(avatar, node))
        return nullptr;
    // The pose carries its own count, which may be smaller than the skeleton's, so a valid node
    // can still have no entry here.
    const SkeletonPose* pose = avatar->m_AvatarSkeletonPose.Get();
    if (pose == nullptr || pose->m_X.IsNull() || static_cast<uint32_t>(node) >= pose->m_Count)
        return nullptr;
    return &pose->m_X[node];
}

// --- The hierarchy walk --------------------------------------------------------------------------------------

void WalkHierarchy(Transform& transform, uint32_t state, const AvatarConstant* avatar, bool flattened,
                   core::vector<HierarchyTransformEntry>& entries)
{
    // Complementing the running state finishes the CRC, while the unfinished state is what gets
    // passed down, so a child extends its parent's hash instead of rehashing the whole path. For a
    // root with child Hips and grandchild Spine, the hashed strings are the empty string, "Hips"
    // and "Hips/Spine"; the root's own name does not take part.
    const uint32_t path = ~state;
    const int32_t node = flattened ? FindSkeletonNameNode(avatar, path) : FindSkeletonNode(avatar, path);
    // The parent is listed before its children, and siblings in child order. The searches below
    // return the first match, so this order decides which of two transforms with the same path is
    // bound.
    entries.push_back(HierarchyTransformEntry{path, &transform, node});
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        if (child == nullptr)
            continue;
        uint32_t childState = state;
        // The separator goes between two names only. Directly under the root it is left out, so
        // paths have no leading slash.
        if (childState != kRootPathState)
            childState = CRC32Update(childState, "/", 1);
        GameObject* owner = child->GetGameObjectPtr();
        // A child without a GameObject is still listed and walked; it contributes an empty name to
        // the hash.
        const char* name = owner != nullptr ? owner->GetName() : "";
        childState = CRC32Update(childState, name, std::strlen(name));
        WalkHierarchy(*child, childState, avatar, flattened, entries);
    }
}

// A linear search that returns the first entry in walk order. The returned pointer points into the
// vector, so the vector must not grow or be cleared while it is in use.
const HierarchyTransformEntry* FindEntryByPath(const core::vector<HierarchyTransformEntry>& entries, uint32_t path)
{
    for (const HierarchyTransformEntry& entry : entries)
        if (entry.path == path)
            return &entry;
    return nullptr;
}

const HierarchyTransformEntry* FindEntryByNode(const core::vector<HierarchyTransformEntry>& entries, int32_t node)
{
    // Entries without a skeleton node carry -1. Without this test, a failed node lookup, which
    // also gives -1, would match the first such entry and bind to an unrelated transform.
    if (node < 0)
        return nullptr;
    for (const HierarchyTransformEntry& entry : entries)
        if (entry.nodeIndex == node)
            return &entry;
    return nullptr;
}

// --- Normalised rotations and engine values ------------------------------------------------------------------

Quaternionf NormalizedRotation(const float4& q)
{
    // Values reaching this point are not assumed to have unit length, so each rotation handed to a
    // transform is normalised here first.
    const float4 n = velarin::math::Normalize(q);
    return Quaternionf(n.x, n.y, n.z, n.w);
}

Vector3f Vector3Of(const float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}

float4 Float4Of(const Vector3f& v)
{
    // The fourth component is a filler. Comparisons of positions and scales stop after three
    // components, so it does not influence them.
    return velarin::math::Float4(v.x, v.y, v.z, 0.0f);
}

float4 Float4Of(const Quaternionf& q)
{
    return velarin::math::Float4(q.x, q.y, q.z, q.w);
}

// --- Target watch --------------------------------------------------------------------------------------------

void OnAvatarTargetEvent(void* userData, Object* sender, int eventKind)
{
    if (eventKind != kObjectEventWillDestroy)
        return;
    // The callback's user data is the set itself. Entries are set to null rather than removed,
    // because the position in nodeTransforms is the node index; the pose writers skip null
    // entries.
    auto& bindings = *static_cast<AvatarTransformBindings*>(userData);
    for (uint32_t i = 0; i < bindings.nodeCount; ++i)
        if (bindings.nodeTransforms[i] == sender)
            bindings.nodeTransforms[i] = nullptr;
    for (uint32_t i = 0; i < bindings.exposedCount; ++i)
        if (bindings.exposedTransforms[i].transform == sender)
            bindings.exposedTransforms[i].transform = nullptr;
}

// Resets the whole record, because targetPtr may point into the object being destroyed. The record
// keeps its place in the array, since record i pairs with value i, and the kUnbound type makes the
// apply functions pass over it.
void ClearRecordsOf(BoundCurve* records, uint32_t count, const Object* target)
{
    for (uint32_t i = 0; i < count; ++i)
        if (records[i].targetObject == target)
            records[i] = BoundCurve{nullptr, kUnbound, nullptr, nullptr};
}

// A transform record keeps its attribute when its transform goes: the write-back's running per-type
// indexes advance by it, so the records after it still find their values.
void ClearTransformRecordsOf(BoundCurve* records, uint32_t count, const Object* target)
{
    for (uint32_t i = 0; i < count; ++i)
        if (records[i].targetObject == target)
            records[i].targetObject = nullptr;
}

// One object may be the target of records in more than one array, so a single destroy event clears
// all three. Other event kinds leave the records untouched.
void OnGenericTargetEvent(void* userData, Object* sender, int eventKind)
{
    if (eventKind != kObjectEventWillDestroy)
        return;
    auto& bindings = *static_cast<AnimatorGenericBindings*>(userData);
    ClearTransformRecordsOf(bindings.transformCurves, bindings.transformCount, sender);
    ClearRecordsOf(bindings.floatCurves, bindings.floatCount, sender);
    ClearRecordsOf(bindings.pptrCurves, bindings.pptrCount, sender);
}

// Registers a target once per callback and set. The position, rotation and scale records of one
// transform share a target, and without the check that transform would hold three identical
// callbacks, each rescanning the set.
void Watch(Object* target, ObjectEventCallback callback, void* set)
{
    if (target != nullptr && !Object::HasEventCallback(target, callback, set))
        Object::AddEventCallback(target, callback, set);
}

// Teardown calls this once per record, so when several records share a target the later calls ask
// to remove a pair that is already gone. Targets destroyed earlier were set to null by the
// callback and are skipped.
void Unwatch(Object* target, ObjectEventCallback callback, void* set)
{
    if (target != nullptr)
        Object::RemoveEventCallback(target, callback, set);
}

// The address of set is stored with each target as user data, so records are watched only once the
// set is at its final address and the targets are known.
void WatchRecords(const BoundCurve* records, uint32_t count, AnimatorGenericBindings& set)
{
    for (uint32_t i = 0; i < count; ++i)
        Watch(records[i].targetObject, &OnGenericTargetEvent, &set);
}

void UnwatchRecords(const BoundCurve* records, uint32_t count, AnimatorGenericBindings& set)
{
    for (uint32_t i = 0; i < count; ++i)
        Unwatch(records[i].targetObject, &OnGenericTargetEvent, &set);
}

// --- Avatar transform bindings -------------------------------------------------------------------------------

// Marks every human node and the first listed node with its ancestors; indices outside the skeleton are
// skipped, and the ancestor walk ends after as many steps as there are nodes.
void MarkNeededNodes(const AvatarConstant& avatar, uint32_t nodeCount, bool* needed)
{
    // The skeleton is dereferenced without a test: the caller must have seen a non-zero node count
    // first. The needed array is only ever set to true here, so it has to arrive filled with
    // false.
    const Skeleton& skeleton = *AvatarSkeleton(&avatar);
    const int32_t* human = avatar.m_HumanSkeletonIndexArray.IsNull() ? nullptr : avatar.m_HumanSkeletonIndexArray.Get();
    const uint32_t humanCount = human != nullptr ? avatar.m_HumanSkeletonIndexCount : 0;
    for (uint32_t i = 0; i < humanCount; ++i)
        if (IsNode(&avatar, human[i]))
            needed[human[i]] = true;
    if (humanCount == 0 || !IsNode(&avatar, human[0]) || skeleton.m_Node.IsNull())
        return;
    // Ancestors of the first human node are needed even when they are not human nodes themselves.
    // With node 3 listed first and parents 3 to 1, 1 to 0 and 0 to -1, nodes 3, 1 and 0 are marked
    // and -1 ends the walk. The step limit ends it if the parent links form a loop.
    int32_t node = human[0];
    for (uint32_t steps = 0; IsNode(&avatar, node) && steps <= nodeCount; ++steps)
    {
        needed[node] = true;
        node = skeleton.m_Node[node].m_ParentId;
    }
}

AvatarTransformBindings* NewAvatarTransformBindings(Allocator& allocator)
{
    return velarin::memory::New<AvatarTransformBindings>(allocator);
}

// --- Generic bindings ----------------------------------------------------------------------------------------

uint32_t TransformFloatCount(uint32_t attribute)
{
    // Also the stride through the packed constants. A position, a rotation and a scale in that
    // order occupy floats 0 to 2, 3 to 6 and 7 to 9.
    return attribute == kBindTransformRotation ? 4 : 3;
}

float4 CurrentLocalValue(const Transform& transform, uint32_t attribute)
{
    // Reads local values, matching what write-back sets. An attribute that is neither rotation nor
    // scale is read as a position.
    if (attribute == kBindTransformRotation)
        return Float4Of(transform.GetLocalRotation());
    return Float4Of(attribute == kBindTransformScale ? transform.GetLocalScale() : transform.GetLocalPosition());
}

// The avatar pose's counterpart of CurrentLocalValue, so that flattened mode can compare and fill
// defaults without a scene transform for each bone.
float4 PoseValue(const velarin::math::xform& x, uint32_t attribute)
{
    if (attribute == kBindTransformRotation)
        return x.q;
    return attribute == kBindTransformScale ? x.s : x.t;
}

// The test is written as a negated "less than" so that NaN counts as different and its curve is
// kept. A value of 1.0 against a constant of 1.000005 matches, while 1.0 against 1.0001 differs.
// Rotations are compared component by component, so a quaternion and its negation count as
// different although they describe the same rotation.
bool DiffersFromConstant(const float4& value, const float* constant, uint32_t count)
{
    const float components[4] = {value.x, value.y, value.z, value.w};
    for (uint32_t c = 0; c < count; ++c)
        if (!(std::fabs(components[c] - constant[c]) < kConstantTolerance))
            return true;
    return false;
}

// The result indexes the running per-type counters. The same mapping has to be used wherever
// values are numbered, or records and values drift apart.
uint32_t ValueTypeOfAttribute(uint32_t attribute)
{
    if (attribute == kBindTransformRotation)
        return velarin::kQuaternionType;
    return attribute == kBindTransformScale ? velarin::kScaleType : velarin::kPositionType;
}

// Returns a reference so that the caller can store a value index in the node's slot for this
// attribute.
int32_t& SlotOfAttribute(SkeletonTQSMap& slots, uint32_t attribute)
{
    if (attribute == kBindTransformRotation)
        return slots.m_QIndex;
    return attribute == kBindTransformScale ? slots.m_SIndex : slots.m_TIndex;
}

// What the two modes differ in: per transform binding its target transform (hierarchy mode) and skeleton
// node, the value it is compared with for trimming, and the transform a float or object-reference binding
// of a path binds on.
struct GenericBindingMode
{
    bool flattened;
    const AvatarConstant* avatar;
    // Borrowed from the creator's local vector, so a mode must not be kept beyond the creation
    // call.
    const core::vector<HierarchyTransformEntry>* entries;

    const HierarchyTransformEntry* TransformEntry(uint32_t path) const
    {
        return flattened ? nullptr : FindEntryByPath(*entries, path);
    }
    // In hierarchy mode the node comes from the transform found at the path, so a path missing
    // from the scene has no node. In flattened mode the avatar alone decides, whether or not a
    // transform exists.
    int32_t TransformNode(uint32_t path) const
    {
        if (flattened)
            return FindSkeletonNode(avatar, path);
        const HierarchyTransformEntry* entry = FindEntryByPath(*entries, path);
        return entry != nullptr ? entry->nodeIndex : -1;
    }
    // The scene's (or the avatar's) current value of a transform binding; false when it has none.
    bool CurrentValue(const TransformBinding& binding, float4& value) const
    {
        if (flattened)
        {
            const velarin::math::xform* x = SkeletonPoseEntry(avatar, FindSkeletonNode(avatar, binding.path));
            if (x == nullptr)
                return false;
            value = PoseValue(*x, binding.attribute);
            return true;
        }
        const HierarchyTransformEntry* entry = FindEntryByPath(*entries, binding.path);
        if (entry == nullptr)
            return false;
        value = CurrentLocalValue(*entry->transform, binding.attribute);
        return true;
    }
    // In flattened mode a bone may sit directly under the root, so its scene path is just its own
    // name while the curve still carries the full skeleton path. The node index joins the two: the
    // curve's path finds the node by id, and the walk has recorded that node on the entry through
    // the skeleton name ids.
    Transform* BindingTransform(uint32_t path) const
    {
        if (!flattened)
        {
            const HierarchyTransformEntry* entry = FindEntryByPath(*entries, path);
            return entry != nullptr ? entry->transform : nullptr;
        }
        // Only a path that is a skeleton node finds its transform, through the node.
        const HierarchyTransformEntry* entry = FindEntryByNode(*entries, FindSkeletonNode(avatar, path));
        return entry != nullptr ? entry->transform : nullptr;
    }
};

// The transform bindings kept: all animated ones, and the constant ones up to the last that differs from
// the scene.
uint32_t KeptTransformCount(const AnimationSetBindings& set, const GenericBindingMode& mode, bool allowOptimization)
{
    const uint32_t total = set.transformBindingCount;
    // The bindings are ordered with the animated ones first and the constant ones after them. The
    // minimum keeps the split inside the array if the two counts disagree.
    const uint32_t animated = std::min(set.animatedTransformCount, total);
    if (!allowOptimization)
        return total;
    // Only a tail can be cut, because value indexes follow binding order. With 6 bindings of which
    // 2 are animated, if just constant 4 differs then kept becomes 5: constants 2 and 3 stay
    // although they match, and constant 5 is dropped. A constant without a current value does not
    // raise the count by itself.
    uint32_t kept = animated;
    uint32_t offset = 0;
    for (uint32_t i = animated; i < total; ++i)
    {
        const TransformBinding& binding = set.transformBindings[i];
        const uint32_t count = TransformFloatCount(binding.attribute);
        const bool inRange = set.constantValues != nullptr && offset + count <= set.constantValueCount;
        float4 current;
        // A constant whose values lie outside the set's constants cannot be trusted to match: it is kept.
        if (mode.CurrentValue(binding, current) &&
            (!inRange || DiffersFromConstant(current, set.constantValues + offset, count)))
            kept = i + 1;
        // The offset advances for constants that match or have no target too; otherwise the next
        // constant would be compared with its predecessor's floats.
        offset += count;
    }
    return kept;
}

// Builds the memory in one go or returns null with the partial allocations released. The avatar,
// controller and animation set are stored as borrowed pointers and have to outlive the result.
AnimatorBindingMemory* CreateBindingMemory(const AnimationSetBindings& set, uint32_t valueCount,
                                           const AvatarConstant* avatar, const ControllerConstant* controller,
                                           Allocator& allocator)
{
    auto* memory = velarin::memory::New<AnimatorBindingMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    const velarin::AnimationSet* animationSet = set.animationSet;
    memory->avatar = avatar;
    memory->controller = controller;
    memory->animationSet = animationSet;
    bool failed = false;
    if (animationSet != nullptr && animationSet->m_AnimatedValueConstant != nullptr)
    {
        // Only the first valueCount value descriptions are cloned, and the default array is sized
        // from that clone, so trimmed constants take no space in either.
        memory->activeValues =
            velarin::CloneValueArrayConstantPrefix(*animationSet->m_AnimatedValueConstant, valueCount, allocator);
        memory->defaultValues =
            memory->activeValues != nullptr ? velarin::MakeValueArray(*memory->activeValues, allocator) : nullptr;
        // Covers both allocations: when the clone failed, defaultValues is null as well.
        failed = memory->defaultValues == nullptr;
    }
    memory->nodeCount = SkeletonNodeCount(avatar);
    if (memory->nodeCount != 0)
    {
        memory->nodeValueIndexes = velarin::memory::NewArray<SkeletonTQSMap>(allocator, memory->nodeCount);
        failed = failed || memory->nodeValueIndexes == nullptr;
    }
    memory->layerCount = controller != nullptr ? controller->m_LayerCount : 0;
    if (memory->layerCount != 0 && !failed)
    {
        memory->rootMotionLayers = velarin::memory::NewArray<uint8_t>(allocator, memory->layerCount);
        failed = memory->rootMotionLayers == nullptr;
    }
    // The layer flags need no release here: they are allocated last, and only if nothing failed
    // before, so on this path they are either not allocated or null.
    if (failed)
    {
        velarin::FreeValueArray(memory->defaultValues, allocator);
        velarin::FreeValueArrayConstant(memory->activeValues, allocator);
        velarin::memory::Delete(allocator, memory->nodeValueIndexes);
        velarin::memory::Delete(allocator, memory);
        return nullptr;
    }
    // The root-motion node's id (0 without one); per layer whether the first mask element of that path
    // weights it.
    const Skeleton* skeleton = AvatarSkeleton(avatar);
    // A successful IsNode implies a usable skeleton, so reading m_ID is valid in that branch. The
    // fallback 0 is also the path the hierarchy walk gives the root, so without a root-motion node
    // a mask element with path 0 decides.
    const uint32_t rootMotionID = avatar != nullptr && IsNode(avatar, avatar->m_RootMotionBoneIndex)
                                      ? skeleton->m_ID[avatar->m_RootMotionBoneIndex]
                                      : 0;
    for (uint32_t l = 0; l < memory->layerCount; ++l)
    {
        const velarin::LayerConstant* layer =
            controller->m_LayerArray.IsNull() ? nullptr : controller->m_LayerArray[l].Get();
        const velarin::SkeletonMask* mask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
        const uint32_t elementCount = mask != nullptr && !mask->m_Data.IsNull() ? mask->m_Count : 0;
        for (uint32_t e = 0; e < elementCount; ++e)
        {
            // The search stops at the first element with this path, even when its weight is zero.
            // A layer without a mask, or whose mask lacks the path, keeps the flag its array was
            // created with.
            if (mask->m_Data[e].m_PathHash != rootMotionID)
                continue;
            memory->rootMotionLayers[l] = mask->m_Data[e].m_Weight > 0.0f ? 1 : 0;
            break;
        }
    }
    return memory;
}

// Releases what CreateBindingMemory allocated. The avatar, controller and animation set pointers
// are borrowed and left alone.
void FreeBindingMemory(AnimatorBindingMemory* memory, Allocator& allocator)
{
    if (memory == nullptr)
        return;
    velarin::memory::Delete(allocator, memory->rootMotionLayers);
    velarin::memory::Delete(allocator, memory->nodeValueIndexes);
    velarin::FreeValueArray(memory->defaultValues, allocator);
    velarin::FreeValueArrayConstant(memory->activeValues, allocator);
    velarin::memory::Delete(allocator, memory);
}

// The index is 64 bits wide so that unsigned counters and signed slots can share one range check:
// -1 stays negative and is refused, and a large unsigned value does not wrap into a negative one.
// Values outside the array, or for an array that is null, are dropped silently.
template <class T> void StoreSlot(T* slots, uint32_t count, int64_t index, const T& value)
{
    if (slots != nullptr && index >= 0 && index < count)
        slots[index] = value;
}

// Step 9: the defaults of the written values as the scene (or the avatar) holds them now.
void FillDefaultValues(AnimatorGenericBindings& bindings, const AnimationSetBindings& set,
                       const GenericBindingMode& mode, const ControllerConstant* controller)
{
    AnimatorBindingMemory& memory = *bindings.memory;
    ValueArray* defaults = memory.defaultValues;
    if (defaults == nullptr)
        return;
    if (!mode.flattened)
    {
        // Repeats the per-type numbering made at creation. Record i and set.transformBindings[i]
        // describe the same binding, because the records cover the first kept bindings in order.
        uint32_t running[velarin::kLastType + 1] = {};
        for (uint32_t i = 0; i < bindings.transformCount; ++i)
        {
            const uint32_t attribute = set.transformBindings[i].attribute;
            const uint32_t type = ValueTypeOfAttribute(attribute);
            // The index is taken before the target is tested. If the first of two position records
            // has no transform, the second must still fill position 1, not position 0.
            const uint32_t index = running[type]++;
            const auto* transform = static_cast<const Transform*>(bindings.transformCurves[i].targetObject);
            if (transform == nullptr)
                continue;
            const float4 value = CurrentLocalValue(*transform, attribute);
            if (type == velarin::kPositionType)
                StoreSlot(defaults->m_PositionValues.Get(), defaults->m_PositionCount, index, value);
            else if (type == velarin::kQuaternionType)
                StoreSlot(defaults->m_QuaternionValues.Get(), defaults->m_QuaternionCount, index, value);
            else
                StoreSlot(defaults->m_ScaleValues.Get(), defaults->m_ScaleCount, index, value);
        }
    }
    else if (const SkeletonPose* pose = memory.avatar != nullptr ? memory.avatar->m_AvatarSkeletonPose.Get() : nullptr)
    {
        // Flattened mode has no transform records, so the slots stored per node say where each
        // pose value goes. StoreSlot drops negative slots, and the smaller count protects against
        // a pose shorter than the skeleton.
        const uint32_t count = std::min(memory.nodeCount, pose->m_X.IsNull() ? 0u : pose->m_Count);
        for (uint32_t n = 0; n < count; ++n)
        {
            const SkeletonTQSMap& slots = memory.nodeValueIndexes[n];
            const velarin::math::xform& x = pose->m_X[n];
            StoreSlot(defaults->m_PositionValues.Get(), defaults->m_PositionCount, slots.m_TIndex, x.t);
            StoreSlot(defaults->m_QuaternionValues.Get(), defaults->m_QuaternionCount, slots.m_QIndex, x.q);
            StoreSlot(defaults->m_ScaleValues.Get(), defaults->m_ScaleCount, slots.m_SIndex, x.s);
        }
    }
    // Float record i owns float value i, so no running counter is needed. Unbound records leave
    // the default that the array was made with, and boolean fields arrive as 1.0 or 0.0.
    for (uint32_t i = 0; i < bindings.floatCount; ++i)
        if (bindings.floatCurves[i].bindType != kUnbound)
            StoreSlot(defaults->m_FloatValues.Get(), defaults->m_FloatCount, i,
                      GetBoundCurveFloatValue(bindings.floatCurves[i]));
    // Object references travel as instance IDs in the integer values, again with the record's
    // position as the index.
    for (uint32_t i = 0; i < bindings.pptrCount; ++i)
        if (bindings.pptrCurves[i].bindType != kUnbound)
            StoreSlot(defaults->m_IntValues.Get(), defaults->m_IntCount, i,
                      GetBoundCurvePPtrValue(bindings.pptrCurves[i]));

    // Parameters a float curve drives start at the controller's default.
    const velarin::AnimationSet* animationSet = set.animationSet;
    const velarin::ValueArrayConstant* parameters = controller != nullptr ? controller->m_Values.Get() : nullptr;
    const ValueArray* parameterDefaults = controller != nullptr ? controller->m_DefaultValues.Get() : nullptr;
    if (animationSet == nullptr || animationSet->m_ParameterMap == nullptr || parameters == nullptr ||
        parameterDefaults == nullptr || parameters->m_ValueArray.IsNull())
        return;
    // This pass runs after the float curves were read, so for a driven parameter the controller's
    // default replaces the value just taken from the scene.
    const uint32_t parameterCount = std::min(animationSet->m_ParameterCount, parameters->m_Count);
    for (uint32_t p = 0; p < parameterCount; ++p)
    {
        // The map gives the float value that drives parameter p, negative for none. If the map
        // holds 5 for a float parameter whose m_Index is 1, then float default 5 receives the
        // controller's float default 1.
        const int32_t value = animationSet->m_ParameterMap[p];
        const velarin::ValueConstant& parameter = parameters->m_ValueArray[p];
        if (value < 0 || static_cast<uint32_t>(value) >= bindings.floatCount ||
            parameter.m_Type != velarin::kFloatType || parameter.m_Index >= parameterDefaults->m_FloatCount ||
            parameterDefaults->m_FloatValues.IsNull())
            continue;
        StoreSlot(defaults->m_FloatValues.Get(), defaults->m_FloatCount, value,
                  parameterDefaults->m_FloatValues[parameter.m_Index]);
    }
}

AnimatorGenericBindings* CreateGenericBindings(const AnimationSetBindings& set, Transform& root,
                                               const AvatarConstant* avatar, const ControllerConstant* controller,
                                               bool allowOptimization, bool flattened, Allocator& allocator)
{
    // Without value descriptions there is nothing to number the bindings by, so no set is made.
    // Callers therefore get null for this case as well as for a failed allocation.
    if (set.animationSet == nullptr || set.animationSet->m_AnimatedValueConstant == nullptr)
        return nullptr;
    // Step 1.
    core::vector<HierarchyTransformEntry> entries;
    GenerateTransformBindingMap(root, avatar, flattened, entries);
    const GenericBindingMode mode{flattened, avatar, &entries};

    auto* bindings = velarin::memory::New<AnimatorGenericBindings>(allocator);
    if (bindings == nullptr)
        return nullptr;
    // Steps 2 and 3: the transform bindings kept.
    const uint32_t kept = KeptTransformCount(set, mode, allowOptimization);
    // True when trimming was allowed and left no constant curve. With 2 animated bindings, keeping
    // 2 gives true and keeping 3 gives false.
    bindings->constantsAtDefault = allowOptimization && kept <= set.animatedTransformCount;

    // Counts are set only with their arrays, so a set left half made is destroyed like any other.
    bool failed = false;
    // After one failure the remaining calls do nothing, so a single test after the last allocation
    // is enough.
    const auto allocate = [&](uint32_t count, uint32_t& storedCount, BoundCurve*& records)
    {
        if (count == 0 || failed)
            return;
        records = velarin::memory::NewArray<BoundCurve>(allocator, count);
        failed = records == nullptr;
        storedCount = failed ? 0 : count;
    };
    // Flattened mode makes no transform records. The kept count still matters there: it sizes the
    // active values and decides which node slots are filled below.
    allocate(flattened ? 0 : kept, bindings->transformCount, bindings->transformCurves);
    allocate(set.floatBindingCount, bindings->floatCount, bindings->floatCurves);
    allocate(set.pptrBindingCount, bindings->pptrCount, bindings->pptrCurves);
    // Step 6.
    const uint32_t valueCount = set.animationSet->m_AnimatedValueConstant->m_Count;
    // Removes the trimmed transforms from the total: 10 values with 6 transform bindings of which
    // 4 are kept give 10 - 6 + 4 = 8. The minimum prevents unsigned wrap-around if the set lists
    // more transform bindings than values.
    const uint32_t activeCount = valueCount - std::min(valueCount, set.transformBindingCount) + kept;
    if (!failed)
    {
        bindings->memory = CreateBindingMemory(set, activeCount, avatar, controller, allocator);
        failed = bindings->memory == nullptr;
    }
    if (failed)
    {
        DestroyAnimatorGenericBindings(bindings, allocator);
        return nullptr;
    }

    // Steps 4 and 7: transform targets, change bits, root indexes and per-node value indexes.
    uint32_t running[velarin::kLastType + 1] = {};
    AnimatorBindingMemory& memory = *bindings->memory;
    for (uint32_t i = 0; i < kept; ++i)
    {
        const TransformBinding& binding = set.transformBindings[i];
        const uint32_t type = ValueTypeOfAttribute(binding.attribute);
        // The index counts within one value type. Bindings in the order position, rotation,
        // position get the indexes 0, 0 and 1. It advances even if the path is not found, as
        // write-back does.
        const int32_t index = static_cast<int32_t>(running[type]++);
        int32_t node = -1;
        if (!flattened)
        {
            const HierarchyTransformEntry* entry = mode.TransformEntry(binding.path);
            BoundCurve& record = bindings->transformCurves[i];
            // The attribute is stored before the lookup can fail. A record without a target still
            // needs it, because WriteTransformValues advances its counters by it.
            record.bindType = static_cast<int32_t>(binding.attribute);
            if (entry == nullptr)
                continue;
            record.targetObject = entry->transform;
            // Position and rotation are flagged together for any bound transform, even one with
            // only a scale curve. The scale bit is added only when a scale curve found its
            // transform.
            bindings->changeMask |= Transform::kPositionChanged | Transform::kRotationChanged;
            if (binding.attribute == kBindTransformScale)
                bindings->changeMask |= Transform::kScaleChanged;
            // Root values are remembered by index so that they can be read or written apart from
            // the rest, as WriteRootTransformValues does.
            if (entry->transform == &root)
            {
                if (binding.attribute == kBindTransformRotation)
                    bindings->rootRotationIndex = index;
                else if (binding.attribute == kBindTransformScale)
                    bindings->rootScaleIndex = index;
                else
                    bindings->rootPositionIndex = index;
            }
            node = entry->nodeIndex;
        }
        else
        {
            node = mode.TransformNode(binding.path);
        }
        // If two bindings target the same node and attribute, the later index replaces the earlier
        // one in the slot.
        if (node >= 0 && static_cast<uint32_t>(node) < memory.nodeCount)
            SlotOfAttribute(memory.nodeValueIndexes[node], binding.attribute) = index;
    }

    // Step 5: floats and object references on the transform of their path.
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    // Without a cache the records stay as allocated. A failed bind can leave fields of the record
    // set, so it is replaced as a whole; a leftover targetObject would otherwise be watched.
    for (uint32_t i = 0; i < bindings->floatCount && cache != nullptr; ++i)
        if (Transform* transform = mode.BindingTransform(set.floatBindings[i].path))
            if (cache->BindGeneric(set.floatBindings[i], *transform, bindings->floatCurves[i]) == kBindResultUnbound)
                bindings->floatCurves[i] = BoundCurve();
    for (uint32_t i = 0; i < bindings->pptrCount && cache != nullptr; ++i)
        if (Transform* transform = mode.BindingTransform(set.pptrBindings[i].path))
            if (cache->BindPPtrGeneric(set.pptrBindings[i], *transform, bindings->pptrCurves[i]) == kBindResultUnbound)
                bindings->pptrCurves[i] = BoundCurve();

    // Step 8.
    WatchRecords(bindings->transformCurves, bindings->transformCount, *bindings);
    // Watching follows binding because targetObject is known only then. An object that occurs in
    // several arrays gets one callback, which clears its records in each of them.
    WatchRecords(bindings->floatCurves, bindings->floatCount, *bindings);
    WatchRecords(bindings->pptrCurves, bindings->pptrCount, *bindings);
    // Step 9.
    FillDefaultValues(*bindings, set, mode, controller);
    return bindings;
}

// Visits the root's position, rotation and scale, in that order, skipping parts that are not
// bound. The index is also checked against the given array, which may hold fewer values than the
// set was made for.
template <class Write>
void ForEachRootValue(const AnimatorGenericBindings& bindings, const ValueArray& values, Write write)
{
    if (bindings.rootPositionIndex >= 0 && static_cast<uint32_t>(bindings.rootPositionIndex) < values.m_PositionCount)
        write(kBindTransformPosition, values.m_PositionValues[bindings.rootPositionIndex]);
    if (bindings.rootRotationIndex >= 0 && static_cast<uint32_t>(bindings.rootRotationIndex) < values.m_QuaternionCount)
        write(kBindTransformRotation, values.m_QuaternionValues[bindings.rootRotationIndex]);
    if (bindings.rootScaleIndex >= 0 && static_cast<uint32_t>(bindings.rootScaleIndex) < values.m_ScaleCount)
        write(kBindTransformScale, values.m_ScaleValues[bindings.rootScaleIndex]);
}

// Writes without telling dependents, so the caller has to send the matching change bits
// afterwards.
void WriteLocalValue(Transform& transform, uint32_t attribute, const float4& value)
{
    if (attribute == kBindTransformRotation)
        transform.SetLocalRotationWithoutNotification(NormalizedRotation(value));
    else if (attribute == kBindTransformScale)
        transform.SetLocalScaleWithoutNotification(Vector3Of(value));
    else
        transform.SetLocalPositionWithoutNotification(Vector3Of(value));
}
} // namespace

// Clears first, so one vector can be reused. The root becomes entry 0 with path 0. Entries hold
// plain pointers and are not watched, so use them before the hierarchy changes.
void GenerateTransformBindingMap(Transform& root, const AvatarConstant* avatar, bool flattened,
                                 core::vector<HierarchyTransformEntry>& entries)
{
    entries.clear();
    WalkHierarchy(root, kRootPathState, avatar, flattened, entries);
}

// --- Avatar transform bindings -------------------------------------------------------------------------------

AvatarTransformBindings* CreateAvatarTransformBindings(Transform& root, const AvatarConstant* avatar,
                                                       Allocator& allocator)
{
    AvatarTransformBindings* bindings = NewAvatarTransformBindings(allocator);
    if (bindings == nullptr)
        return nullptr;
    // An avatar without a usable skeleton gives an empty set, whereas null means that an
    // allocation failed.
    const uint32_t nodeCount = SkeletonNodeCount(avatar);
    if (nodeCount == 0)
        return bindings;
    bindings->nodeTransforms = velarin::memory::NewArray<Transform*>(allocator, nodeCount);
    bool* needed = velarin::memory::NewArray<bool>(allocator, nodeCount);
    // The node count is still unset here, so destroying the half-made set does not loop over the
    // transform array.
    if (bindings->nodeTransforms == nullptr || needed == nullptr)
    {
        velarin::memory::Delete(allocator, needed);
        DestroyAvatarTransformBindings(bindings, allocator);
        return nullptr;
    }
    bindings->nodeCount = nodeCount;
    // Dereferencing the avatar is valid because a non-zero node count implies that it and its
    // skeleton exist.
    MarkNeededNodes(*avatar, nodeCount, needed);

    core::vector<HierarchyTransformEntry> entries;
    GenerateTransformBindingMap(root, avatar, false, entries);
    for (const HierarchyTransformEntry& entry : entries)
    {
        // Two transforms of one path: the first in walk order stands for the node.
        if (entry.nodeIndex < 0 || static_cast<uint32_t>(entry.nodeIndex) >= nodeCount || !needed[entry.nodeIndex] ||
            bindings->nodeTransforms[entry.nodeIndex] != nullptr)
            continue;
        bindings->nodeTransforms[entry.nodeIndex] = entry.transform;
        // Set only when a transform matched, so a set without targets sends no change. Scale is
        // absent because the skeleton pose writer sets just position and rotation.
        bindings->changeMask = Transform::kPositionChanged | Transform::kRotationChanged;
    }
    velarin::memory::Delete(allocator, needed);
    for (uint32_t i = 0; i < nodeCount; ++i)
        Watch(bindings->nodeTransforms[i], &OnAvatarTargetEvent, bindings);
    return bindings;
}

// Builds the list for a hierarchy whose bones were flattened: direct children of the root that
// follow a skeleton node. The result may be an empty set; null means a failed allocation.
AvatarTransformBindings* CreateAvatarTransformBindingsFlattened(Transform& root, const AvatarConstant* avatar,
                                                                Allocator& allocator)
{
    AvatarTransformBindings* bindings = NewAvatarTransformBindings(allocator);
    if (bindings == nullptr)
        return nullptr;
    core::vector<HierarchyTransformEntry> entries;
    GenerateTransformBindingMap(root, avatar, true, entries);
    core::vector<ExposedTransform> exposed;
    for (const HierarchyTransformEntry& entry : entries)
    {
        // The walk lists the whole hierarchy, and anything deeper than the first level is passed
        // over here. It moves along with its parent.
        if (entry.transform->GetParent() != &root)
            continue;
        // Both indexes start at the transform's own node; the one used for updating may be
        // redirected below.
        ExposedTransform record{entry.transform, entry.nodeIndex, entry.nodeIndex};
        // A skinned renderer follows its mesh's root bone.
        GameObject* owner = entry.transform->GetGameObjectPtr();
        Component* renderer =
            owner != nullptr ? owner->FindComponentOfExactClass(kSkinnedMeshRendererClassID) : nullptr;
        if (Mesh* mesh = renderer != nullptr ? static_cast<SkinnedMeshRenderer*>(renderer)->GetMesh() : nullptr)
        {
            // If the root bone is not in the skeleton, the renderer's own node stays in use. A
            // renderer that is not a node itself, with index -1, still becomes exposed when its
            // root bone is found, for example as node 7.
            const int32_t node = FindSkeletonNode(avatar, mesh->GetRootBoneNameHash());
            if (node >= 0)
                record.skeletonIndexForUpdateTransform = node;
        }
        if (record.skeletonIndexForUpdateTransform != -1)
            exposed.push_back(record);
    }
    if (!exposed.empty())
    {
        bindings->exposedTransforms = velarin::memory::NewArray<ExposedTransform>(allocator, exposed.size());
        if (bindings->exposedTransforms == nullptr)
        {
            DestroyAvatarTransformBindings(bindings, allocator);
            return nullptr;
        }
        // The count is stored only after its array exists, so Destroy never walks a null array.
        bindings->exposedCount = static_cast<uint32_t>(exposed.size());
        std::copy(exposed.begin(), exposed.end(), bindings->exposedTransforms);
    }
    for (uint32_t i = 0; i < bindings->exposedCount; ++i)
        Watch(bindings->exposedTransforms[i].transform, &OnAvatarTargetEvent, bindings);
    return bindings;
}

// Callbacks come off before the memory goes: they carry the set's address, and a target destroyed
// later would otherwise write into freed memory. Null is accepted.
void DestroyAvatarTransformBindings(AvatarTransformBindings* bindings, Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    for (uint32_t i = 0; i < bindings->nodeCount; ++i)
        Unwatch(bindings->nodeTransforms[i], &OnAvatarTargetEvent, bindings);
    for (uint32_t i = 0; i < bindings->exposedCount; ++i)
        Unwatch(bindings->exposedTransforms[i].transform, &OnAvatarTargetEvent, bindings);
    velarin::memory::Delete(allocator, bindings->nodeTransforms);
    velarin::memory::Delete(allocator, bindings->exposedTransforms);
    velarin::memory::Delete(allocator, bindings);
}

// --- Generic bindings ----------------------------------------------------------------------------------------

AnimatorGenericBindings* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Transform& root,
                                                       const AvatarConstant* avatar,
                                                       const ControllerConstant* controller,
                                                       bool allowConstantOptimization, Allocator& allocator)
{
    return CreateGenericBindings(set, root, avatar, controller, allowConstantOptimization, false, allocator);
}

// In this mode the set has no transform records and no root indexes, so WriteTransformValues and
// WriteRootTransformValues have nothing to write. Float and object-reference records work as in
// hierarchy mode.
AnimatorGenericBindings* CreateAnimatorGenericBindingsFlattened(const AnimationSetBindings& set, Transform& root,
                                                                const AvatarConstant* avatar,
                                                                const ControllerConstant* controller,
                                                                bool allowConstantOptimization, Allocator& allocator)
{
    return CreateGenericBindings(set, root, avatar, controller, allowConstantOptimization, true, allocator);
}

// Also used for sets left half made by a failed creation: arrays not yet allocated have a count of
// zero, and missing memory is accepted. Callbacks are removed first, while the records still name
// their targets.
void DestroyAnimatorGenericBindings(AnimatorGenericBindings* bindings, Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    UnwatchRecords(bindings->transformCurves, bindings->transformCount, *bindings);
    UnwatchRecords(bindings->floatCurves, bindings->floatCount, *bindings);
    UnwatchRecords(bindings->pptrCurves, bindings->pptrCount, *bindings);
    FreeBindingMemory(bindings->memory, allocator);
    velarin::memory::Delete(allocator, bindings->pptrCurves);
    velarin::memory::Delete(allocator, bindings->floatCurves);
    velarin::memory::Delete(allocator, bindings->transformCurves);
    velarin::memory::Delete(allocator, bindings);
}

void FillControllerEvalContext(const AnimatorGenericBindings& bindings, velarin::ControllerEvalContext& context)
{
    const AnimatorBindingMemory* memory = bindings.memory;
    // Reset first, so that a set without memory leaves no pointers from an earlier fill. The
    // pointers stored below belong to the set or are borrowed by it, so the context must not be
    // evaluated after the set is destroyed.
    context = velarin::ControllerEvalContext();
    if (memory == nullptr)
        return;
    context.m_AnimatedValueConstant = memory->activeValues;
    context.m_DefaultValues = memory->defaultValues;
    context.m_NodeSlotMap = memory->nodeValueIndexes;
    context.m_LayerGenericRootMotion = memory->rootMotionLayers;
    context.m_Avatar = memory->avatar;
    context.m_Controller = memory->controller;
    context.m_AnimationSet = memory->animationSet;
}

// --- Write-back ----------------------------------------------------------------------------------------------

void ApplyFloatValues(const AnimatorGenericBindings& bindings, const ValueArray& values)
{
    if (bindings.floatCount == 0)
        return; // without reading the values, which an evaluation job on another thread has just written
    // The value array may be shorter than the record list, for instance after a change of source;
    // the surplus records keep their current field values.
    const uint32_t count = std::min(bindings.floatCount, values.m_FloatCount);
    const float* floats = values.m_FloatValues.Get();
    Object* awaking = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        const BoundCurve& bound = bindings.floatCurves[i];
        if (bound.bindType == kUnbound)
            continue;
        // Fields written in place are grouped per object for one awake call.
        if (IsBoundCurveInPlace(bound) && bound.targetObject != awaking)
        {
            // The previous object is refreshed once its run of fields is written. Only
            // neighbouring records are grouped: targets A, A, B, A cause three calls, for A, B and
            // A again.
            if (awaking != nullptr)
                AwakeBoundTarget(*awaking);
            awaking = bound.targetObject;
        }
        // Records that go through calls, such as the active flag, are written here too but do not
        // end the current group.
        SetBoundCurveFloatValue(bound, floats[i]);
    }
    // The last group has no successor to trigger its refresh, so it is done here.
    if (awaking != nullptr)
        AwakeBoundTarget(*awaking);
}

void ApplyPPtrValues(const AnimatorGenericBindings& bindings, const ValueArray& values)
{
    if (bindings.pptrCount == 0)
        return;
    const uint32_t count = std::min(bindings.pptrCount, values.m_IntCount);
    // Here the integers are instance IDs, one per record at the same index. Unbound records are
    // skipped without shifting the others.
    for (uint32_t i = 0; i < count; ++i)
        if (bindings.pptrCurves[i].bindType != kUnbound)
            SetBoundCurvePPtrValue(bindings.pptrCurves[i], values.m_IntValues[i]);
}

void WriteTransformValues(const AnimatorGenericBindings& bindings, const ValueArray& values, const Transform* skip)
{
    // One counter per value type, mirroring the numbering made at creation.
    uint32_t position = 0;
    uint32_t rotation = 0;
    uint32_t scale = 0;
    for (uint32_t i = 0; i < bindings.transformCount; ++i)
    {
        const BoundCurve& record = bindings.transformCurves[i];
        auto* transform = static_cast<Transform*>(record.targetObject);
        // The skip argument lets a caller leave out one transform, such as a root that is moved
        // separately; null skips none.
        const bool write = transform != nullptr && transform != skip;
        switch (record.bindType)
        {
        case kBindTransformPosition:
            if (write && position < values.m_PositionCount)
                transform->SetLocalPositionWithoutNotification(Vector3Of(values.m_PositionValues[position]));
            // Advances whether or not anything was written. If the first position record has lost
            // its transform, the second still reads position 1. The same holds for rotation and
            // scale below.
            ++position;
            break;
        case kBindTransformRotation:
            if (write && rotation < values.m_QuaternionCount)
                transform->SetLocalRotationWithoutNotification(NormalizedRotation(values.m_QuaternionValues[rotation]));
            ++rotation;
            break;
        case kBindTransformScale:
            if (write && scale < values.m_ScaleCount)
                transform->SetLocalScaleWithoutNotification(Vector3Of(values.m_ScaleValues[scale]));
            ++scale;
            break;
        default:
            break;
        }
    }
}

// Unlike the bulk writers, this one notifies at once, with just the bits for the parts written,
// and sends nothing when no root value is available.
void WriteRootTransformValues(const AnimatorGenericBindings& bindings, const ValueArray& values, Transform& root)
{
    int changed = 0;
    ForEachRootValue(bindings, values,
                     [&](uint32_t attribute, const float4& value)
                     {
                         WriteLocalValue(root, attribute, value);
                         changed |= attribute == kBindTransformRotation ? Transform::kRotationChanged
                                    : attribute == kBindTransformScale  ? Transform::kScaleChanged
                                                                        : Transform::kPositionChanged;
                     });
    if (changed != 0)
        root.SendTransformChanged(changed);
}

// Tells whether creation bound a root curve; it does not check that a value array actually holds
// the value.
bool HasRootTransformBinding(const AnimatorGenericBindings& bindings)
{
    return bindings.rootPositionIndex != -1 || bindings.rootRotationIndex != -1 || bindings.rootScaleIndex != -1;
}

void WriteSkeletonPoseToTransforms(const AvatarTransformBindings& bindings, const SkeletonPose& pose)
{
    const uint32_t count = std::min(bindings.nodeCount, pose.m_X.IsNull() ? 0u : pose.m_Count);
    // Starts at 1, so node 0 is not written even when a transform is bound to it. Nodes that were
    // not needed, not found or since destroyed are null and skipped.
    for (uint32_t i = 1; i < count; ++i)
    {
        Transform* transform = bindings.nodeTransforms[i];
        if (transform == nullptr)
            continue;
        transform->SetLocalPositionWithoutNotification(Vector3Of(pose.m_X[i].t));
        transform->SetLocalRotationWithoutNotification(NormalizedRotation(pose.m_X[i].q));
    }
}

void WriteGlobalPoseToExposedTransforms(const AvatarTransformBindings& bindings, const SkeletonPose& globalPose)
{
    const uint32_t poseCount = globalPose.m_X.IsNull() ? 0 : globalPose.m_Count;
    for (uint32_t i = 0; i < bindings.exposedCount; ++i)
    {
        const ExposedTransform& exposed = bindings.exposedTransforms[i];
        // Uses the redirected index, so a skinned renderer is placed at its mesh's root bone
        // rather than at its own node. The pose must be in global space, since position and
        // rotation are not set as local values here.
        const int32_t node = exposed.skeletonIndexForUpdateTransform;
        if (exposed.transform == nullptr || node < 0 || static_cast<uint32_t>(node) >= poseCount)
            continue;
        exposed.transform->SetPositionAndRotation(Vector3Of(globalPose.m_X[node].t),
                                                  NormalizedRotation(globalPose.m_X[node].q));
    }
}

namespace
{
// Every change bit SendTransformChangedForBindings sends, generic and avatar bits together.
int BindingsChangeMask(const AnimatorGenericBindings* generic, const AvatarTransformBindings* avatar)
{
    return (generic != nullptr ? generic->changeMask : 0) | (avatar != nullptr ? avatar->changeMask : 0);
}
} // namespace

// Answers whether the matching send would do no more than set marks. An empty mask sends nothing
// and so counts as true. The root itself is not asked, just its children, which corresponds to the
// mode that sends to children.
bool TransformChangedForBindingsOnlyMarks(Transform& root, const AnimatorGenericBindings* generic,
                                          const AvatarTransformBindings* avatar)
{
    const int mask = BindingsChangeMask(generic, avatar);
    if (mask == 0)
        return true;
    if ((mask & Transform::kParentingChanged) != 0)
        return false;
    for (int i = 0; i < root.GetChildrenCount(); ++i)
        if (Transform* child = root.GetChild(i))
            if (!child->ChangeNotificationOnlyMarksDown())
                return false;
    return true;
}

bool MarkTransformChangedForBindings(Transform& root, const AnimatorGenericBindings* generic,
                                     const AvatarTransformBindings* avatar)
{
    // With no bits to send, the hierarchy is left unmarked and the answer is true; otherwise the
    // result is what MarkChildrenChangedDown reports.
    return BindingsChangeMask(generic, avatar) == 0 || root.MarkChildrenChangedDown();
}

void SendTransformChangedForBindings(Transform& root, const AnimatorGenericBindings* generic,
                                     const AvatarTransformBindings* avatar, int mode)
{
    const auto send = [&](int mask)
    {
        // In the children mode the root gets no notification of its own, and its children are
        // notified one by one.
        if (mode != kSendTransformChangedToChildren)
        {
            root.SendTransformChanged(mask);
            return;
        }
        for (int i = 0; i < root.GetChildrenCount(); ++i)
            if (Transform* child = root.GetChild(i))
                child->SendTransformChanged(mask);
    };
    const int genericMask = generic != nullptr ? generic->changeMask : 0;
    if (genericMask != 0)
        send(genericMask);
    // Bits already sent for the generic set are removed. If the generic mask has position,
    // rotation and scale and the avatar mask position and rotation, nothing remains and one
    // notification goes out. With an empty generic mask, the avatar bits are sent on their own.
    const int avatarMask = avatar != nullptr ? avatar->changeMask & ~genericMask : 0;
    if (avatarMask != 0)
        send(avatarMask);
}
