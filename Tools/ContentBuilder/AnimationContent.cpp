/*
 * Makes animation assets in memory, each created through the session and returned to the caller,
 * who puts it into a file. Clips come about in two ways: MakeAnimationClip fills one curve by
 * curve through the clip's own editing calls, while AnimatorClipBuilder collects functions of time
 * and samples them into a compiled block in Build. Avatars and controllers likewise have their
 * constants made in memory from the object's own allocator before they are handed over. What ties
 * the assets together is the hash: bindings, skeleton nodes and name tables all identify a path or
 * name by its CRC-32, so a clip finds its transform only when both sides spell the path the same
 * way.
 */
#include "Tools/ContentBuilder/AnimationContent.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Binding/AnimationSetBindings.h"
#include "Runtime/Animation/Binding/BoundCurve.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Velarin/ClipMuscleSampling.h"
#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/Samples/SyntheticHumanoid.h"

#include <cmath>
#include <cstring>

namespace content
{
namespace
{
constexpr int32_t kAnimatorClipType = 2;
// Bytes reserved for a compiled clip, a controller constant and a generic avatar when they are read.
constexpr uint32_t kCompiledClipSize = 64 * 1024;
constexpr uint32_t kControllerSize = 16 * 1024;
constexpr uint32_t kGenericAvatarSize = 4 * 1024;

// The root's empty path gets the id 0 without a call to the CRC. Bindings, skeleton ids and avatar
// name tables all go through this one function; a different hash in any of them would leave clips
// unable to find their nodes.
uint32_t PathHash(const std::string& path)
{
    return path.empty() ? 0 : ComputeCRC32(path.data(), path.size());
}

// The path becomes a std::string for hashing, so it must not be null; "" names the Animator's own
// transform and yields path 0.
GenericBinding TransformBinding(const char* path, uint32_t attribute)
{
    GenericBinding binding;
    binding.path = PathHash(path);
    binding.attribute = attribute;
    binding.classID = kGenericBindingTransformClassID;
    return binding;
}

// Muscle and motion values belong to the Animator rather than to a transform, so the path is left
// alone and the hashed slot name goes into the attribute. A slot without a name gets the attribute
// 0.
GenericBinding SlotBinding(int slot)
{
    GenericBinding binding;
    const char* name = velarin::ClipCurveSlotName(slot);
    binding.attribute = name != nullptr ? ComputeCRC32(name, std::strlen(name)) : 0;
    binding.classID = kGenericBindingAnimatorClassID;
    binding.customType = kGenericBindingMuscleType;
    return binding;
}

// Copies the values into memory from the given allocator, because the constants being built must
// outlive the temporary vectors they are filled from.
template <class T>
void FillArray(velarin::memory::Allocator& a, uint32_t& count, velarin::OffsetPtr<T>& data,
               const std::vector<T>& values)
{
    count = static_cast<uint32_t>(values.size());
    T* elements = velarin::memory::NewArray<T>(a, values.size());
    if (elements == nullptr)
        return;
    for (size_t i = 0; i < values.size(); ++i)
        elements[i] = values[i];
    data = elements;
}

// Evaluates both functions at one time and packs them as a transform. The fourth translation
// component is padding and stays 0; the scale is left as the transform's constructor made it.
velarin::math::xform MotionAt(const std::function<Vector3f(float)>& position,
                              const std::function<Quaternionf(float)>& rotation, float t)
{
    velarin::math::xform x;
    const Vector3f p = position(t);
    const Quaternionf q = rotation(t);
    x.t = velarin::math::Float4(p.x, p.y, p.z, 0.0f);
    x.q = velarin::math::Float4(q.x, q.y, q.z, q.w);
    return x;
}
} // namespace

// The order matters: curves and events go in first, and the switch to the animator type comes
// last, since curves can no longer be set after it. A legacy description skips the switch and
// keeps the type the clip was created with.
AnimationClip* MakeAnimationClip(ContentSession& session, const ClipDescription& description)
{
    AnimationClip* clip = session.Create<AnimationClip>();
    if (clip == nullptr)
        return nullptr;
    clip->SetName(description.name.c_str());
    clip->SetSampleRate(description.sampleRate);
    // Curves are set while the clip is legacy: SetCurve refuses animator clips.
    for (const ClipCurveDescription& curve : description.curves)
        clip->SetCurve(curve.path.c_str(), curve.classID, PPtr<MonoScript>(), curve.attribute.c_str(), &curve.curve);
    for (const AnimationEvent& event : description.events)
        clip->AddEvent(event);
    clip->SetWrapMode(description.wrapMode);
    clip->SetCompressed(description.compressed);
    if (!description.legacy)
        clip->SetAnimationType(kAnimatorClipType);
    return clip;
}

// Each clip is entered under its own name with the whole-clip frame range. The pointers are
// dereferenced for that name, so none may be null; an empty list is allowed and leaves the default
// clip null.
Animation* MakeLegacyAnimation(ContentSession& session, const std::vector<AnimationClip*>& clips)
{
    auto* animation = session.Create<Animation>();
    if (animation == nullptr)
        return nullptr;
    for (AnimationClip* clip : clips)
        animation->AddClip(clip, clip->GetName(), Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame,
                           false);
    animation->SetClip(clips.empty() ? nullptr : clips.front());
    return animation;
}

// The humanoid is built straight into the avatar's allocator, so its constant lives with the
// avatar that uses it. The builder also reports the size of that constant, which is passed on
// instead of a fixed reserve as for the generic avatar.
Avatar* MakeSyntheticHumanoidAvatar(ContentSession& session, const char* name)
{
    Avatar* avatar = session.Create<Avatar>();
    if (avatar == nullptr)
        return nullptr;
    avatar->SetName(name);
    SyntheticHumanoid humanoid = BuildSyntheticHumanoid(avatar->GetAllocator());
    if (humanoid.constant == nullptr)
        return nullptr;
    avatar->SetAvatarConstant(humanoid.constant, humanoid.size);
    Avatar::NameTable names;
    for (const auto& [id, path] : humanoid.names)
        names.emplace(id, core::string(path.c_str()));
    avatar->SetTOS(names);
    return avatar;
}

AnimatorClipBuilder::AnimatorClipBuilder(const char* name, float length, float sampleRate, bool loop)
    : m_Name(name), m_Length(length), m_SampleRate(sampleRate), m_Loop(loop)
{
}

// Bindings and curves are two separate lists matched by order alone: each binding owns the next
// three, four or one curves according to its kind. Position, then Rotation, then one Slot gives
// three bindings over curves 0-2, 3-6 and 7. Appending to one list without the other would shift
// every later binding onto the wrong curves.
void AnimatorClipBuilder::Add(const GenericBinding& binding, std::vector<Curve> curves)
{
    m_Bindings.push_back(binding);
    m_Curves.insert(m_Curves.end(), curves.begin(), curves.end());
}

// Each component curve holds its own copy of the function and calls it separately, so the function
// runs three times per sample and must give the same result for the same time.
AnimatorClipBuilder& AnimatorClipBuilder::Position(const char* path, const std::function<Vector3f(float)>& position)
{
    Add(TransformBinding(path, kBindTransformPosition), {{-1, [position](float t) { return position(t).x; }},
                                                         {-1, [position](float t) { return position(t).y; }},
                                                         {-1, [position](float t) { return position(t).z; }}});
    return *this;
}

// The curves follow the order x, y, z, w. The function is called once for each of them, so it too
// must depend on the time alone.
AnimatorClipBuilder& AnimatorClipBuilder::Rotation(const char* path, const std::function<Quaternionf(float)>& rotation)
{
    Add(TransformBinding(path, kBindTransformRotation), {{-1, [rotation](float t) { return rotation(t).x; }},
                                                         {-1, [rotation](float t) { return rotation(t).y; }},
                                                         {-1, [rotation](float t) { return rotation(t).z; }},
                                                         {-1, [rotation](float t) { return rotation(t).w; }}});
    return *this;
}

// Adds the motion as single-value slots, each with its own binding, in the order position x, y, z
// and rotation x, y, z, w. All of them are added together, which Build relies on: it tests the
// first motion slot and then reads the whole run.
AnimatorClipBuilder& AnimatorClipBuilder::Motion(const std::function<Vector3f(float)>& position,
                                                 const std::function<Quaternionf(float)>& rotation)
{
    for (int i = 0; i < velarin::kClipTransformSlotCount; ++i)
        Slot(velarin::kClipMotionSlot + i,
             [position, rotation, i](float t)
             {
                 const velarin::math::xform x = MotionAt(position, rotation, t);
                 const float components[] = {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w};
                 return components[i];
             });
    return *this;
}

// The slot number is kept with the curve so that Build can enter the curve's index in the clip's
// table. When one slot is added twice, both curves are sampled but the table ends up pointing at
// the later one.
AnimatorClipBuilder& AnimatorClipBuilder::Slot(int slot, const Scalar& value)
{
    Add(SlotBinding(slot), {{slot, value}});
    return *this;
}

// Samples the collected functions into the clip's own block, then fills the index table, the start
// and stop values and the bindings. The builder itself is not changed, so it can build the same
// clip again.
AnimationClip* AnimatorClipBuilder::Build(ContentSession& session) const
{
    using namespace velarin;
    AnimationClip* clip = session.Create<AnimationClip>();
    if (clip == nullptr)
        return nullptr;
    clip->SetName(m_Name.c_str());
    clip->SetSampleRate(m_SampleRate);
    clip->SetAnimationType(kAnimatorClipType);
    ClipMuscleConstant* constant = clip->CreateCompiledClip(kCompiledClipSize);
    memory::Allocator& block = clip->GetClipAllocator();
    Clip* data = constant != nullptr ? memory::New<Clip>(block) : nullptr;
    if (data == nullptr)
        return nullptr;
    // The extra frame holds the end of the clip: 1 second at 30 samples per second gives 31
    // frames, the last at exactly 1.0. A length that is no whole number of frames is rounded: 0.5
    // seconds at 25 gives 12.5, rounded to 13, so 14 frames with the last at 0.52.
    const int frames = static_cast<int>(std::lround(m_Length * m_SampleRate)) + 1;
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(frames) * m_Curves.size());
    // Samples are stored frame by frame, with all curves of a frame side by side, so curve c of
    // frame f lies at f * curve count + c. With 8 curves, curve 3 of frame 2 is sample 19.
    // Swapping the loops would scramble the data, as the clip stores just the counts and not the
    // layout.
    for (int f = 0; f < frames; ++f)
        for (const Curve& curve : m_Curves)
            samples.push_back(curve.value(static_cast<float>(f) / m_SampleRate));
    data->m_DenseClip.m_FrameCount = frames;
    data->m_DenseClip.m_CurveCount = static_cast<uint32_t>(m_Curves.size());
    data->m_DenseClip.m_SampleRate = m_SampleRate;
    data->m_DenseClip.m_BeginTime = 0.0f;
    FillArray(block, data->m_DenseClip.m_SampleArrayCount, data->m_DenseClip.m_SampleArray, samples);
    constant->m_Clip = data;
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = m_Length;
    constant->m_LoopTime = m_Loop;
    std::vector<ValueDelta> deltas;
    // Time of the last stored frame, which can differ from the length after rounding. Using it
    // keeps the stop values equal to the last samples.
    const float last = static_cast<float>(frames - 1) / m_SampleRate;
    for (size_t c = 0; c < m_Curves.size(); ++c)
    {
        // Transform curves carry slot -1 and stay out of the table; they are reached through their
        // bindings. A negative table entry is taken below to mean that the slot has no curve.
        if (m_Curves[c].slot >= 0)
            constant->m_IndexArray[m_Curves[c].slot] = static_cast<int32_t>(c);
        deltas.push_back({m_Curves[c].value(0.0f), m_Curves[c].value(last)});
    }
    FillArray(block, constant->m_ValueArrayDeltaCount, constant->m_ValueArrayDelta, deltas);
    // The motion's stored start and stop, from the motion curves' first and last samples.
    if (constant->m_IndexArray[kClipMotionSlot] >= 0)
    {
        // Pass 0 fills the start transform and pass 1 the stop transform from the same seven
        // curves.
        math::xform* ends[2] = {&constant->m_MotionStartX, &constant->m_MotionStopX};
        for (int e = 0; e < 2; ++e)
        {
            float v[kClipTransformSlotCount];
            for (int i = 0; i < kClipTransformSlotCount; ++i)
            {
                // The lookup goes through the index table because the motion curves may sit
                // anywhere among the others, depending on when Motion was called.
                const ValueDelta& d = deltas[static_cast<size_t>(constant->m_IndexArray[kClipMotionSlot + i])];
                v[i] = e == 0 ? d.m_Start : d.m_Stop;
            }
            ends[e]->t = math::Float4(v[0], v[1], v[2], 0.0f);
            ends[e]->q = math::Float4(v[3], v[4], v[5], v[6]);
        }
    }
    constant->m_KeepOriginalPositionY = false;
    // Bindings are copied in the order they were added, the same order the curves were sampled in,
    // which is what pairs them up.
    for (const GenericBinding& binding : m_Bindings)
        clip->GetBindingConstant().genericBindings.push_back(binding);
    return clip;
}

// The callback receives the controller's own allocator and must take the constant and everything
// it points to from there; returning null abandons the controller. Names are hashed exactly as
// given, so their spelling must match what the callback hashed. A repeated name is harmless, since
// the table keeps its first entry.
AnimatorController*
MakeAnimatorController(ContentSession& session, const char* name,
                       const std::function<velarin::ControllerConstant*(velarin::memory::Allocator&)>& build,
                       const std::vector<AnimationClip*>& clips, const std::vector<std::string>& names)
{
    auto* controller = session.Create<AnimatorController>();
    if (controller == nullptr)
        return nullptr;
    controller->SetName(name);
    velarin::ControllerConstant* constant = build(controller->GetAllocator());
    if (constant == nullptr)
        return nullptr;
    controller->SetControllerConstant(constant, kControllerSize);
    RuntimeAnimatorController::ClipList list;
    for (AnimationClip* clip : clips)
        list.push_back(PPtr<AnimationClip>(clip));
    controller->SetAnimationClips(list);
    AnimatorController::NameTable table;
    for (const std::string& text : names)
        table.emplace(ComputeCRC32(text.data(), text.size()), core::string(text.c_str()));
    controller->SetTOS(table);
    return controller;
}

// Lists the root as node 0 and the given nodes after it, so nodes[i - 1] describes skeleton node
// i. From that list come the skeleton, its two poses and, when a root-motion node is named, a
// second small skeleton leading down to it. Everything stored in the constant is taken from the
// avatar's allocator; the vectors are scratch.
Avatar* MakeGenericAvatar(ContentSession& session, const char* name, const std::vector<GenericAvatarNode>& nodes,
                          const std::string& rootMotionNode)
{
    using namespace velarin;
    Avatar* avatar = session.Create<Avatar>();
    if (avatar == nullptr)
        return nullptr;
    avatar->SetName(name);
    memory::Allocator& a = avatar->GetAllocator();
    const uint32_t count = static_cast<uint32_t>(nodes.size()) + 1;
    std::vector<std::string> paths{""};
    std::vector<int32_t> parents{-1};
    for (const GenericAvatarNode& node : nodes)
    {
        // "Hips/Spine/Head" has the parent "Hips/Spine"; "Hips" has no slash, so its parent is the
        // empty path, which is the root at index 0.
        const size_t slash = node.path.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : node.path.substr(0, slash);
        int32_t found = -1;
        // Only nodes already listed are searched, so every parent has a lower index than its
        // child. The search runs to the end, so a path listed twice resolves to its later entry.
        for (size_t p = 0; p < paths.size(); ++p)
            if (paths[p] == parent)
                found = static_cast<int32_t>(p);
        if (found < 0)
            return nullptr; // parents come first
        paths.push_back(node.path);
        parents.push_back(found);
    }
    Skeleton* skeleton = memory::New<Skeleton>(a);
    Node* skeletonNodes = memory::NewArray<Node>(a, count);
    uint32_t* ids = memory::NewArray<uint32_t>(a, count);
    if (skeleton == nullptr || skeletonNodes == nullptr || ids == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        skeletonNodes[i].m_ParentId = parents[i];
        ids[i] = PathHash(paths[i]);
    }
    skeleton->m_Count = count;
    skeleton->m_Node = skeletonNodes;
    skeleton->m_ID = ids;
    SkeletonPose* pose = NewSkeletonPose(skeleton, a);
    SkeletonPose* defaults = NewSkeletonPose(skeleton, a);
    if (pose == nullptr || defaults == nullptr)
        return nullptr;
    // Starts past the root, which has no entry in nodes. Only translations are written; the rest
    // of each transform stays as NewSkeletonPose set it.
    for (uint32_t i = 1; i < count; ++i)
    {
        const Vector3f& p = nodes[i - 1].position;
        pose->m_X[i].t = math::Float4(p.x, p.y, p.z, 0.0f);
    }
    // The default pose is the same as the rest pose, so it is copied after the positions are in
    // place.
    CopyPoseTransforms(*pose, *defaults);

    // The root-motion chain: the nodes from the root down to the root-motion node.
    int32_t rootMotionIndex = -1;
    // An empty name skips the search, and a path that matches no node also leaves the index at -1.
    // In both cases the avatar is built without a chain.
    for (uint32_t i = 1; i < count && !rootMotionNode.empty(); ++i)
        if (paths[i] == rootMotionNode)
            rootMotionIndex = static_cast<int32_t>(i);
    Skeleton* chain = nullptr;
    SkeletonPose* chainPose = nullptr;
    if (rootMotionIndex > 0)
    {
        std::vector<int32_t> order;
        // Walks from the root-motion node up to the root, whose parent -1 ends the loop, and
        // inserts at the front so that the root comes first. With the paths "A", "B" and "B/C" at
        // 1, 2 and 3, the node "B/C" gives the order 0, 2, 3.
        for (int32_t n = rootMotionIndex; n >= 0; n = parents[static_cast<size_t>(n)])
            order.insert(order.begin(), n);
        const uint32_t length = static_cast<uint32_t>(order.size());
        chain = memory::New<Skeleton>(a);
        Node* chainNodes = memory::NewArray<Node>(a, length);
        uint32_t* chainIds = memory::NewArray<uint32_t>(a, length);
        if (chain == nullptr || chainNodes == nullptr || chainIds == nullptr)
            return nullptr;
        for (uint32_t i = 0; i < length; ++i)
        {
            // The chain has no branches, so each node's parent is the one before it and the first
            // gets -1. The ids are those of the full skeleton, which lets the same node be
            // recognised in both.
            chainNodes[i].m_ParentId = static_cast<int32_t>(i) - 1;
            chainIds[i] = ids[order[i]];
        }
        chain->m_Count = length;
        chain->m_Node = chainNodes;
        chain->m_ID = chainIds;
        chainPose = NewSkeletonPose(chain, a);
        if (chainPose == nullptr)
            return nullptr;
        for (uint32_t i = 0; i < length; ++i)
            chainPose->m_X[i] = pose->m_X[order[i]];
    }
    AvatarConstant* constant =
        BuildAvatarConstant(skeleton, pose, defaults, nullptr, chain, rootMotionIndex, math::xform(), a);
    if (constant == nullptr)
        return nullptr;
    // Null when there is no root-motion node, in step with the null chain passed to the builder
    // above.
    constant->m_RootMotionSkeletonPose = chainPose;
    avatar->SetAvatarConstant(constant, kGenericAvatarSize);
    Avatar::NameTable table;
    // Uses the same paths and hash as the skeleton's ids, the root's empty path under 0 included,
    // so every node id can be turned back into its path.
    for (const std::string& path : paths)
        table.emplace(PathHash(path), core::string(path.c_str()));
    avatar->SetTOS(table);
    return avatar;
}
} // namespace content
