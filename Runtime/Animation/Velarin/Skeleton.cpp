/*
 * Converts poses between local and global space, turns a node's three degrees of freedom into a
 * rotation and back, and solves two-bone limbs on top of both. The conversions follow m_ParentId
 * in an order that keeps each parent in the space its child needs. One direction of the freedom
 * pair applies limits, half-angle tangents and the pre and post rotations; the other undoes them
 * in reverse. Limb IK restricts the middle joint through that pair, then alternates edits in
 * global space with chain conversions, so the local pose carries the result. Nothing is kept
 * between calls: the poses passed in hold all the state.
 */
#include "Runtime/Animation/Velarin/Skeleton.h"

#include "Runtime/Animation/Velarin/XformMath.h"

#include <algorithm>
#include <cmath>

namespace velarin
{
using namespace math;

namespace
{
// Half angles are kept inside these bounds so the tangent below stays finite; they are not symmetric.
constexpr float kHalfAngleMin = -1.5707954f;
constexpr float kHalfAngleMax = 1.5707973f;
constexpr float kHalfPi = 1.5707964f;

// Tangent of a half angle by a rational approximation (close to tan within float precision below 1.5).
float TangentOf(float h)
{
    // The denominator reaches 0 a little above h = 1.571, so the forward path bounds h with
    // HalfAngle before coming here. The numerator's leading h makes the function odd, so the sign
    // of the angle carries over to the tangent.
    const float h2 = h * h;
    return h * (1.0f - 0.0957823f * h2) / (1.0f - 0.4291162f * h2 + 0.0097099f * h2 * h2);
}

// The half angle whose approximated tangent is tau: arctangent, then Newton steps on the approximation
// itself, so that TangentOf and this invert each other within float precision.
float HalfAngleOf(float tau)
{
    // The steps run in double so that their rounding stays below float precision; the result is
    // narrowed once, on return.
    double h = std::atan(static_cast<double>(tau));
    for (int i = 0; i < 3; ++i)
    {
        const double h2 = h * h;
        const double n = h * (1.0 - 0.0957823 * h2);
        const double d = 1.0 - 0.4291162 * h2 + 0.0097099 * h2 * h2;
        // dn and dd are the derivatives of n and d with respect to h, and slope is their quotient
        // rule. They repeat the coefficients of TangentOf, so a change there has to be made in
        // these four lines too.
        const double dn = 1.0 - 3.0 * 0.0957823 * h2;
        const double dd = -2.0 * 0.4291162 * h + 4.0 * 0.0097099 * h2 * h;
        const double slope = (dn * d - n * dd) / (d * d);
        // A flat slope would make the step divide by zero; the estimate reached so far is kept
        // instead.
        if (slope == 0.0)
            break;
        h -= (n / d - tau) / slope;
    }
    return static_cast<float>(h);
}

// The angle of one component: the value mapped through the limit bound of its side (a bound of 0 gives 0,
// a bound of the other sign passes the value through).
float LimitedAngle(float v, float minimum, float maximum)
{
    // With limits -0.6 and 1.2, v = -0.5 gives 0.5 * -0.6 = -0.3 and v = 0.5 gives 0.6, so -1 and
    // 1 land exactly on the two bounds. Values beyond them extrapolate, as nothing is clamped
    // here.
    if (v < 0.0f)
        return minimum < 0.0f ? -v * minimum : (minimum > 0.0f ? v : 0.0f);
    return maximum > 0.0f ? v * maximum : (maximum < 0.0f ? v : 0.0f);
}
float UnlimitedValue(float a, float minimum, float maximum)
{
    // Undoes LimitedAngle side by side: with a minimum of -0.6, an angle of -0.3 gives 0.3 / -0.6
    // = -0.5. A bound of 0 has lost the value, so 0 comes back rather than a division by zero.
    if (a < 0.0f)
        return minimum < 0.0f ? -a / minimum : (minimum > 0.0f ? a : 0.0f);
    return maximum > 0.0f ? a / maximum : (maximum < 0.0f ? a : 0.0f);
}

float HalfAngle(float a)
{
    // Adding and removing pi/2 in float arithmetic quantises the half angle to the float spacing near pi/2.
    const float magnitude = (0.5f * std::fabs(a) + kHalfPi) - kHalfPi;
    const float h = a < 0.0f ? -magnitude : magnitude;
    // Angles past a half turn saturate: a = 4 has a half angle of about 2 and is cut to 1.5707973,
    // where the approximated tangent is large but finite.
    return std::clamp(h, kHalfAngleMin, kHalfAngleMax);
}

float Component(const float4& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

float4 AxisRotation(int axis, float angle)
{
    const float s = std::sin(0.5f * angle);
    const float c = std::cos(0.5f * angle);
    return Float4(axis == 0 ? s : 0.0f, axis == 1 ? s : 0.0f, axis == 2 ? s : 0.0f, c);
}

const Axes* NodeAxes(const Skeleton& skeleton, int32_t node)
{
    // A negative axes id marks a node without axes. Other ids index m_AxesArray unchecked, and
    // node must be a valid index.
    const int32_t id = skeleton.m_Node[node].m_AxesId;
    return id < 0 ? nullptr : &skeleton.m_AxesArray[id];
}
} // namespace

// Returns an empty pose, not null, for count 0, so callers can tell an empty skeleton from a
// failed allocation.
SkeletonPose* NewSkeletonPose(uint32_t count, memory::Allocator& allocator)
{
    SkeletonPose* pose = memory::New<SkeletonPose>(allocator);
    if (pose == nullptr || count == 0)
        return pose;
    xform* transforms = memory::NewArray<xform>(allocator, count);
    if (transforms == nullptr)
    {
        // Nothing half built escapes: without its transforms the pose is given back before null is
        // returned.
        memory::Delete(allocator, pose);
        return nullptr;
    }
    // Count and array are set together once both allocations have succeeded, so m_Count never
    // promises transforms that are not there.
    pose->m_Count = count;
    pose->m_X = transforms;
    return pose;
}

SkeletonPose* NewSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator)
{
    return NewSkeletonPose(skeleton == nullptr ? 0u : skeleton->m_Count, allocator);
}

void FreeSkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    // The array goes first, because its address is held in the pose. The allocator has to be the
    // one the pose was created with.
    memory::Delete(allocator, pose->m_X.Get());
    memory::Delete(allocator, pose);
}

void CopyPoseTransforms(const SkeletonPose& source, SkeletonPose& destination)
{
    const uint32_t count = std::min(source.m_Count, destination.m_Count);
    for (uint32_t i = 0; i < count; ++i)
        destination.m_X[i] = source.m_X[i];
}

void ScatterPoseTransforms(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index)
{
    // Limits the reads from source; index still needs an entry for each of the nodes that remain.
    count = std::min(count, source.m_Count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const int32_t target = index[i];
        // The sign test comes before the cast, which would turn -1 into a huge index. When two
        // entries name the same target, the later one wins.
        if (target >= 0 && static_cast<uint32_t>(target) < destination.m_Count)
            destination.m_X[target] = source.m_X[i];
    }
}

int32_t FindNodeByID(const Skeleton& skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        if (skeleton.m_ID[i] == id)
            return static_cast<int32_t>(i);
    return -1;
}

void MapNodesByID(int32_t* out, const Skeleton& source, const Skeleton& target)
{
    // Each entry is a linear search, so the cost grows with the product of the two node counts.
    // out needs room for every source node.
    for (uint32_t i = 0; i < source.m_Count; ++i)
        out[i] = FindNodeByID(target, source.m_ID[i]);
}

void InvertNodeMap(int32_t* out, const int32_t* map, const Skeleton& source, const Skeleton& target)
{
    // The whole output is cleared first, because the second loop writes just the targets that some
    // source node maps to.
    for (uint32_t j = 0; j < target.m_Count; ++j)
        out[j] = -1;
    for (uint32_t i = 0; i < source.m_Count; ++i)
        if (map[i] >= 0 && static_cast<uint32_t>(map[i]) < target.m_Count)
            out[map[i]] = static_cast<int32_t>(i);
}

void PoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    const uint32_t count = std::min({skeleton.m_Count, local.m_Count, global.m_Count});
    if (count == 0)
        return;
    // Node 0 is taken as a root without looking at its parent id.
    global.m_X[0] = local.m_X[0];
    for (uint32_t i = 1; i < count; ++i)
    {
        const int32_t parent = skeleton.m_Node[i].m_ParentId;
        // Relies on parents coming before children: global.m_X[parent] has already been written in
        // this pass. Further nodes with a negative parent id are roots of their own and are
        // copied.
        global.m_X[i] = parent < 0 ? local.m_X[i] : Compose(global.m_X[parent], local.m_X[i]);
    }
}

void ChainLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                        int32_t stop)
{
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    if (parent < 0)
    {
        global.m_X[node] = local.m_X[node];
        return;
    }
    // Recursion reaches the top of the chain first, so each node composes with a parent that is
    // already global. At stop it ends and uses the parent's stored global as it is. If stop is not
    // on the path to the root, the walk ends at the root instead.
    if (node != stop)
        ChainLocalToGlobal(skeleton, local, global, parent, stop);
    global.m_X[node] = Compose(global.m_X[parent], local.m_X[node]);
}

void ChainLocalToGlobalRotation(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                                int32_t stop)
{
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    if (parent < 0)
    {
        global.m_X[node].q = local.m_X[node].q;
        return;
    }
    if (node != stop)
        ChainLocalToGlobalRotation(skeleton, local, global, parent, stop);
    // Normalising at each link keeps rounding errors from building up along a long chain.
    global.m_X[node].q = Normalize(QuatMul(global.m_X[parent].q, local.m_X[node].q));
}

void ChainGlobalToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                        int32_t stop)
{
    for (int32_t n = node;;)
    {
        const int32_t parent = skeleton.m_Node[n].m_ParentId;
        if (parent < 0)
        {
            local.m_X[n] = global.m_X[n];
            return;
        }
        // Going upwards, the parent has not been converted yet, so its transform is still global
        // even when both poses are the same object. Walking down from stop would break that.
        local.m_X[n] = Relative(global.m_X[parent], global.m_X[n]);
        if (n == stop)
            return;
        n = parent;
    }
}

void ChainGlobalToLocalRotation(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                                int32_t stop)
{
    for (int32_t n = node;;)
    {
        const int32_t parent = skeleton.m_Node[n].m_ParentId;
        if (parent < 0)
        {
            local.m_X[n].q = global.m_X[n].q;
            return;
        }
        // The inverse of local-to-global rotation: the conjugate of the parent's global rotation
        // cancels it from the left of the node's.
        local.m_X[n].q = Normalize(QuatMul(QuatConj(global.m_X[parent].q), global.m_X[n].q));
        if (n == stop)
            return;
        n = parent;
    }
}

float4 AxesDoFToRotation(const Axes* axes, const float4& dof)
{
    // Without axes the freedoms are the ratios x/w, y/w and z/w of the rotation itself, with no
    // limits or signs applied.
    if (axes == nullptr)
        return Normalize(Float4(dof.x, dof.y, dof.z, 1.0f));
    float4 r;
    if (axes->m_Type == 3)
    {
        // Euler angles in radians, x applied first.
        r = QuatMul(QuatMul(AxisRotation(2, dof.z), AxisRotation(1, dof.y)), AxisRotation(0, dof.x));
    }
    else
    {
        float tau[3];
        for (int i = 0; i < 3; ++i)
        {
            const float angle =
                LimitedAngle(Component(dof, i), Component(axes->m_Limit.m_Min, i), Component(axes->m_Limit.m_Max, i));
            const float t = TangentOf(HalfAngle(angle));
            // The sign is applied to the tangent, after the limits, so m_Min and m_Max refer to
            // the freedom's own direction and not to the mirrored one.
            tau[i] = Component(axes->m_Sgn, i) < 0.0f ? -t : t;
        }
        // An unnormalised quaternion (tan(h), 0, 0, 1) is a turn by 2h about x, so tangents can be
        // used directly and normalised after the product. In swing * twist the twist acts first,
        // in twist * swing the swing does; other types put all three tangents into one rotation.
        const float4 twist = Float4(tau[0], 0.0f, 0.0f, 1.0f);
        const float4 swing = Float4(0.0f, tau[1], tau[2], 1.0f);
        if (axes->m_Type == 1)
            r = Normalize(QuatMul(swing, twist));
        else if (axes->m_Type == 2)
            r = Normalize(QuatMul(twist, swing));
        else
            r = Normalize(Float4(tau[0], tau[1], tau[2], 1.0f));
    }
    return Normalize(QuatMul(QuatMul(axes->m_PreQ, r), QuatConj(axes->m_PostQ)));
}

float4 AxesRotationToDoF(const Axes* axes, const float4& rotation)
{
    if (axes == nullptr)
    {
        const float w = Reciprocal(rotation.w);
        return Float4(rotation.x * w, rotation.y * w, rotation.z * w, 0.0f);
    }
    // Moves the rotation into the axes' frame by cancelling m_PreQ on the left and m_PostQ on the
    // right, the reverse of the last step of AxesDoFToRotation.
    const float4 r = Normalize(QuatMul(QuatMul(QuatConj(axes->m_PreQ), rotation), axes->m_PostQ));
    if (axes->m_Type == 3)
    {
        const float x = std::atan2(2.0f * (r.w * r.x + r.y * r.z), 1.0f - 2.0f * (r.x * r.x + r.y * r.y));
        // Rounding can push the sine slightly past 1, for which asin would return NaN; hence the
        // clamp.
        const float y = std::asin(std::clamp(2.0f * (r.w * r.y - r.z * r.x), -1.0f, 1.0f));
        const float z = std::atan2(2.0f * (r.w * r.z + r.x * r.y), 1.0f - 2.0f * (r.y * r.y + r.z * r.z));
        return Float4(x, y, z, 0.0f);
    }
    float tau[3];
    if (axes->m_Type == 1 || axes->m_Type == 2)
    {
        // Both orders keep the twist's x / w in the product's x / w; the swing is what remains.
        tau[0] = r.x * Reciprocal(r.w);
        const float4 twist = Normalize(Float4(tau[0], 0.0f, 0.0f, 1.0f));
        // The twist is removed from the side on which it was multiplied: the right for type 1, the
        // left for type 2. Mixing the sides would leave part of the twist in the swing.
        const float4 swing = axes->m_Type == 1 ? QuatMul(r, QuatConj(twist)) : QuatMul(QuatConj(twist), r);
        const float sw = Reciprocal(swing.w);
        tau[1] = swing.y * sw;
        tau[2] = swing.z * sw;
    }
    else
    {
        const float rw = Reciprocal(r.w);
        tau[0] = r.x * rw;
        tau[1] = r.y * rw;
        tau[2] = r.z * rw;
    }
    float values[3];
    for (int i = 0; i < 3; ++i)
    {
        // Runs the forward steps backwards: sign, half angle, then limits. A side whose limit is 0
        // therefore reads back as 0 whatever the rotation was.
        const float t = Component(axes->m_Sgn, i) < 0.0f ? -tau[i] : tau[i];
        const float angle = 2.0f * HalfAngleOf(t);
        values[i] = UnlimitedValue(angle, Component(axes->m_Limit.m_Min, i), Component(axes->m_Limit.m_Max, i));
    }
    return Float4(values[0], values[1], values[2], 0.0f);
}

void NodeDoFToRotation(const Skeleton& skeleton, SkeletonPose& pose, const float4& dof, int32_t node)
{
    pose.m_X[node].q = AxesDoFToRotation(NodeAxes(skeleton, node), dof);
}

float4 NodeRotationToDoF(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node)
{
    return AxesRotationToDoF(NodeAxes(skeleton, node), pose.m_X[node].q);
}

void KeepNodeTwist(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node)
{
    const Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
        return;
    const float4& post = axes->m_PostQ;
    const float4 frame = QuatMul(reference, post);
    // The change from reference to rotation, seen in the axes' frame. If the two are equal, it is
    // the identity and the result is reference again.
    const float4 change = QuatMul(QuatMul(QuatConj(frame), rotation), post);
    // A change that is a pure half turn about an axis across x has no twist part.
    const float4 twist = change.x == 0.0f && change.w == 0.0f ? Float4(0.0f, 0.0f, 0.0f, 1.0f)
                                                              : Normalize(Float4(change.x, 0.0f, 0.0f, change.w));
    // Puts the twist back on top of reference, so the swing relative to reference is dropped.
    rotation = Normalize(QuatMul(QuatMul(frame, twist), QuatConj(post)));
}

void StretchLimb(int32_t a, int32_t b, int32_t c, const float4& target, float amount, SkeletonPose& stretched,
                 const SkeletonPose& measuring)
{
    const float4& pa = measuring.m_X[a].t;
    const float4& pb = measuring.m_X[b].t;
    const float4& pc = measuring.m_X[c].t;
    const float length = Length3(pb - pa) + Length3(pc - pb);
    const float ratio = Length3(target - pa) * Reciprocal(length);
    // Written as a negated comparison so that a ratio that is NaN also leaves the limb alone.
    if (!(ratio > 1.0f - amount))
        return;
    // f grows from 0 at a ratio of 1 - amount to 1 at 1 + amount, and squaring it lets the stretch
    // set in smoothly. With amount 0.1, a ratio of 1.0 gives f = 0.5 and a scale of 1.025; a ratio
    // of 1.1 gives 1.1, just enough to reach the target.
    const float f = std::clamp((ratio - (1.0f - amount)) * Reciprocal(2.0f * amount), 0.0f, 1.0f);
    const float scale = 1.0f + amount * f * f;
    stretched.m_X[b].t = Translation3(stretched.m_X[b].t * scale);
    stretched.m_X[c].t = Translation3(stretched.m_X[c].t * scale);
}

void SolveLimbIK(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const float4& target, float weight,
                 SkeletonPose& local, SkeletonPose& global)
{
    // Saved before any edit, because both joints are blended against their rotations on entry; a
    // weight of 0 has to lead back to them.
    const float4 rememberedA = local.m_X[a].q;
    const float4 rememberedB = local.m_X[b].q;

    // The middle joint keeps its bend about its first axis and most of its bend about its third.
    float4 dof = NodeRotationToDoF(skeleton, local, b);
    dof = Float4(dof.x, 0.0f, dof.z * 0.9f, 0.0f);
    NodeDoFToRotation(skeleton, local, dof, b);
    // Refreshes the globals of b and c after the change to b; the global of a is used as the
    // caller left it.
    ChainLocalToGlobal(skeleton, local, global, c, b);

    // Bend: turn the middle joint in the limb's plane until the end is as far from the top as the target.
    const float4 pa = global.m_X[a].t;
    const float4 pb = global.m_X[b].t;
    const float4 pc = global.m_X[c].t;
    const float upper = Length3(pb - pa);
    const float lower = Length3(pc - pb);
    const float4 normal = Normalize3(Cross3(pa - pb, pc - pb));
    if (upper > 0.0f && lower > 0.0f && Dot3(normal, normal) > 0.0f)
    {
        const float twice = 2.0f * upper * lower;
        const float ac = Length3(pc - pa);
        const float at = Length3(target - pa);
        const float current = std::acos(std::clamp((upper * upper + lower * lower - ac * ac) / twice, -1.0f, 1.0f));
        // Law of cosines for the angle at b. With both bones of length 1 and the target at
        // distance 1, the cosine is (1 + 1 - 1) / 2 = 0.5, so 60 degrees. A target at distance 3
        // gives -3.5, which the clamp turns into -1: a straight limb.
        const float wanted = std::acos(std::clamp((upper * upper + lower * lower - at * at) / twice, -1.0f, 1.0f));
        global.m_X[b].q = Normalize(QuatMul(QuatAxisAngle(normal, wanted - current), global.m_X[b].q));
        ChainGlobalToLocal(skeleton, global, local, b, b);
    }
    // The bend is blended before the aim is computed, so the top joint aims the limb as it will
    // really be bent and not the full solution.
    local.m_X[b].q = QuatNlerp(rememberedB, local.m_X[b].q, weight);
    ChainLocalToGlobal(skeleton, local, global, c, b);

    // Aim: turn the top joint so that the end points at the target.
    const float4 aim = QuatFromTo(global.m_X[c].t - global.m_X[a].t, target - global.m_X[a].t);
    global.m_X[a].q = Normalize(QuatMul(aim, global.m_X[a].q));
    ChainGlobalToLocal(skeleton, global, local, a, a);
    // The old rotation's share falls with the fourth power: at weight 0.5 just 0.0625 of it is
    // kept, so the aim takes hold much sooner than the bend.
    const float keep = (1.0f - weight) * (1.0f - weight) * (1.0f - weight) * (1.0f - weight);
    local.m_X[a].q = QuatNlerp(local.m_X[a].q, rememberedA, keep);
}
} // namespace velarin
