// The kit's capsule controllers, shared by both back ends: a controller is a kinematic actor with one capsule
// shape, and a move is a sweep of ours over the store's shapes. The capsule is taken as a row of spheres along
// its axis; it advances in steps of at most half its radius, and after each step every sphere is pushed out of
// the boxes, spheres and capsules it overlaps (mesh shapes are not swept against). A move climbs steps by
// going up by the step offset, along, then down again; ground no steeper than the slope limit holds the capsule
// up, steeper ground and walls push it back horizontally, so it slides along them.

#include "Platform/Physics3D/KitMath.h"
#include "Platform/Physics3D/PhysicsKitStore.h"

#include <algorithm>
#include <cmath>

namespace physkit
{
namespace
{
// Projects p onto the line through a and b, then clamps to the ends. When a and b coincide the
// division is skipped and a is returned; ClosestPoint relies on that to treat a sphere as a
// capsule with no length.
Vec3 ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p)
{
    const Vec3 ab = b - a;
    const float lengthSquared = Dot(ab, ab);
    const float t = lengthSquared > 0.0f ? std::clamp(Dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

// The closest point of the shape to p and the direction from it towards p (out of the shape when p is inside);
// false for the kinds the sweep does not handle.
bool ClosestPoint(const ShapeDesc& desc, const Pose& pose, const Vec3& p, Vec3& point, Vec3& normal)
{
    switch (desc.kind)
    {
    case kShapeBox:
    {
        // In the box's own frame the box is axis-aligned, so clamping each coordinate gives the
        // closest point. With half extents (1, 1, 1) and a local point (3, 0.5, 0) the result is
        // (1, 0.5, 0).
        const Vec3 local = InverseTransform(pose, p);
        const Vec3& e = desc.halfExtents;
        const Vec3 clamped = {std::clamp(local.x, -e.x, e.x), std::clamp(local.y, -e.y, e.y),
                              std::clamp(local.z, -e.z, e.z)};
        Vec3 n;
        // Clamping leaves a point unchanged exactly when it is within the box, so a point lying on
        // a face takes this branch too and never reaches the division by a zero length below.
        if (clamped.x == local.x && clamped.y == local.y && clamped.z == local.z)
        {
            // Inside: out through the nearest face.
            const float depths[3] = {e.x - std::fabs(local.x), e.y - std::fabs(local.y), e.z - std::fabs(local.z)};
            // Picks the axis with the smallest depth. The comparisons are strict, so ties go to
            // the later axis: at the centre of a cube all depths are equal and z is chosen.
            const int axis = depths[0] < depths[1] ? (depths[0] < depths[2] ? 0 : 2) : (depths[1] < depths[2] ? 1 : 2);
            Vec3 face = local;
            if (axis == 0)
                face.x = std::copysign(e.x, local.x), n = {std::copysign(1.0f, local.x), 0, 0};
            else if (axis == 1)
                face.y = std::copysign(e.y, local.y), n = {0, std::copysign(1.0f, local.y), 0};
            else
                face.z = std::copysign(e.z, local.z), n = {0, 0, std::copysign(1.0f, local.z)};
            point = Transform(pose, face);
            normal = Rotate(pose.rotation, n) * -1.0f; // p is behind the face: its direction is inwards
            return true;
        }
        point = Transform(pose, clamped);
        const Vec3 d = p - point;
        const float length = Length(d);
        // Rounding can still put p on the clamped point; up is then taken so that the normal keeps
        // unit length.
        normal = length > 0.0f ? d * (1.0f / length) : Vec3{0, 1, 0};
        return true;
    }
    case kShapeSphere:
    case kShapeCapsule:
    {
        // Half of the core segment, along the shape's local Y. It is zero for a sphere, whose
        // segment shrinks to its centre, so both kinds share the code below.
        const Vec3 half = Rotate(pose.rotation, {0.0f, desc.kind == kShapeCapsule ? desc.height * 0.5f : 0.0f, 0.0f});
        const Vec3 core = ClosestPointOnSegment(pose.position - half, pose.position + half, p);
        const Vec3 d = p - core;
        const float length = Length(d);
        normal = length > 0.0f ? d * (1.0f / length) : Vec3{0, 1, 0};
        // The surface point is measured from the core along the normal, so Dot(p - point, normal)
        // is the signed distance to the surface, negative inside. With radius 0.5 and p 0.2 from
        // the core it is -0.3.
        point = core + normal * desc.radius;
        return true;
    }
    default:
        return false;
    }
}

constexpr double kDoubleZero = 0.0;
} // namespace

// Radius must be strictly positive because SlideCapsule divides by it. The slope limit only has to
// be finite here; the sweep and the flags raise it to at least 0.01 themselves.
bool IsValid(const CapsuleControllerDesc& desc)
{
    for (double v : desc.position)
        if (!std::isfinite(v))
            return false;
    return IsFinite(desc.radius) && desc.radius > 0.0f && IsFinite(desc.height) && desc.height > 0.0f &&
           IsFinite(desc.skinWidth) && desc.skinWidth >= 0.0f && IsFinite(desc.stepOffset) && desc.stepOffset >= 0.0f &&
           IsFinite(desc.slopeLimit);
}

ControllerManagerHandle PhysicsKitStore::CreateControllerManager(Allocator* allocator)
{
    if (IsRecording())
        Record("CreateControllerManager");
    ControllerManagerRecord record;
    record.allocator = allocator;
    return m_ControllerManagers.Add(std::move(record));
}

void PhysicsKitStore::ReleaseControllerManager(ControllerManagerHandle handle)
{
    if (IsRecording())
        Record("ReleaseControllerManager");
    ControllerManagerRecord* manager = m_ControllerManagers.Find(handle);
    if (manager == nullptr)
        return;
    // A copy, because ReleaseController erases each handle from the manager's own list, which
    // would invalidate the iterators of a loop running over it.
    const std::vector<ControllerHandle> controllers = manager->controllers;
    for (ControllerHandle controller : controllers)
        ReleaseController(handle, controller);
    m_ControllerManagers.Remove(handle);
}

// Builds the kinematic actor, then its capsule, then the record that ties them to the manager.
// Returns 0 if a step fails, and the controller is registered only once both actor and shape
// exist.
ControllerHandle PhysicsKitStore::CreateController(ControllerManagerHandle managerHandle, SceneHandle scene,
                                                   const CapsuleControllerDesc& desc)
{
    if (IsRecording())
        Record("CreateController");
    ControllerManagerRecord* manager = m_ControllerManagers.Find(managerHandle);
    if (manager == nullptr || m_Scenes.Find(scene) == nullptr || !IsValid(desc) || IsRefused("CreateController"))
        return 0;
    DynamicActorDesc actorDesc;
    actorDesc.globalPose.position = {static_cast<float>(desc.position[0]), static_cast<float>(desc.position[1]),
                                     static_cast<float>(desc.position[2])};
    actorDesc.body.flags |= kBodyKinematic;
    const ActorHandle actor = CreateDynamicActor(scene, actorDesc);
    if (actor == 0)
        return 0;
    ShapeDesc capsule;
    capsule.kind = kShapeCapsule;
    capsule.radius = desc.radius;
    capsule.height = desc.height;
    capsule.userData = desc.userData; // the engine's component answers for the capsule in reports and queries
    // Without its shape the actor is useless and no record refers to it yet, so it is released
    // here rather than left in the scene.
    if (CreateActorShape(actor, capsule) == 0)
    {
        ReleaseActor(actor);
        return 0;
    }
    ControllerRecord record;
    record.manager = managerHandle;
    record.scene = scene;
    record.desc = desc;
    record.actor = actor;
    const ControllerHandle handle = m_Controllers.Add(std::move(record));
    manager->controllers.push_back(handle);
    return handle;
}

// Does nothing when the controller belongs to another manager. The record is removed last, since
// the actor handle is read from it.
void PhysicsKitStore::ReleaseController(ControllerManagerHandle managerHandle, ControllerHandle handle)
{
    if (IsRecording())
        Record("ReleaseController");
    ControllerRecord* controller = m_Controllers.Find(handle);
    if (controller == nullptr || controller->manager != managerHandle)
        return;
    ReleaseActor(controller->actor);
    if (ControllerManagerRecord* manager = m_ControllerManagers.Find(managerHandle))
        manager->controllers.erase(std::remove(manager->controllers.begin(), manager->controllers.end(), handle),
                                   manager->controllers.end());
    m_Controllers.Remove(handle);
}

// Carries the descriptor over to the actor: the descriptor holds the controller's true size and
// position, and whatever changes it must call this afterwards. Shape 0 is the capsule made in
// CreateController. Both pose calls get the same position, so they cannot disagree.
void PhysicsKitStore::UpdateControllerActor(ControllerRecord& controller)
{
    const ShapeHandle shape = GetActorShape(controller.actor, 0);
    SetCapsuleRadius(shape, controller.desc.radius);
    SetCapsuleHeight(shape, controller.desc.height);
    const Vec3 position = {static_cast<float>(controller.desc.position[0]),
                           static_cast<float>(controller.desc.position[1]),
                           static_cast<float>(controller.desc.position[2])};
    SetActorGlobalPosition(controller.actor, position);
    Pose pose;
    pose.position = position;
    MoveGlobalPose(controller.actor, pose);
}

// Moves the capsule centre by motion in small steps, pushing it out of overlapping shapes after
// each, and returns where it ends up. The controller itself is not changed. Shapes touched are
// appended to hits, which MoveController shares between its up, along and down sweeps. If the
// scene is gone the motion is applied unhindered.
Vec3 PhysicsKitStore::SlideCapsule(const ControllerRecord& controller, Vec3 centre, const Vec3& motion, uint32_t groups,
                                   std::vector<SweepHit>& hits) const
{
    const CapsuleControllerDesc& desc = controller.desc;
    const SceneRecord* scene = m_Scenes.Find(controller.scene);
    if (scene == nullptr)
        return centre + motion;
    // The skin is added to the radius, so the capsule comes to rest a skin width away from
    // surfaces.
    const float radius = desc.radius + desc.skinWidth;
    // The limit is compared with the Y component of a unit normal, so it is the cosine of the
    // steepest walkable angle: about 0.707 for 45 degrees. The floor of 0.01 keeps vertical walls
    // from counting as ground and bounds the division by normal.y.
    const float slopeLimit = std::max(desc.slopeLimit, 0.01f);
    // True only for a purely vertical downward motion, the last phase of a move. Steep supports
    // then lift the capsule straight up instead of shoving it sideways off its landing place.
    const bool descending = motion.y < 0.0f && motion.x == 0.0f && motion.z == 0.0f;
    // Keeps neighbouring spheres less than a radius apart, and gives at least three, so the
    // division by sphereCount - 1 is sound. Height 1.0 and radius 0.4 give 2 + 3 = 5 spheres, 0.25
    // apart.
    const int sphereCount = 2 + static_cast<int>(std::ceil(desc.height / desc.radius));
    const float length = Length(motion);
    // Radius 0.4 and a motion of 0.9 give ceil(0.9 / 0.2) = 5 steps of 0.18. At least one step
    // runs, so a zero motion still resolves overlaps.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (0.5f * desc.radius))));
    for (int step = 0; step < steps; ++step)
    {
        centre = centre + motion * (1.0f / static_cast<float>(steps));
        // A push out of one shape can press the capsule into another, as in a corner, so the
        // shapes are gone through again until nothing pushes, at most four times. Overlap left
        // after that is carried into the next step.
        for (int pass = 0; pass < 4; ++pass)
        {
            bool pushed = false;
            ForEachShape(*scene,
                         [&](ShapeHandle handle, const ShapeRecord& shape)
                         {
                             // The controller's own capsule must be skipped or it would push
                             // itself. Triggers never block, and groups is a bit mask, so a
                             // shape's group must be below 32.
                             if (shape.actor == controller.actor || (shape.desc.flags & kTriggerEnable) != 0 ||
                                 (groups & (1u << shape.desc.group)) == 0)
                                 return;
                             // The deepest sphere against this shape.
                             float deepest = 0.0f;
                             Vec3 point, normal;
                             for (int i = 0; i < sphereCount; ++i)
                             {
                                 // Runs from -0.5 to 0.5, bottom to top; with five spheres -0.5,
                                 // -0.25, 0, 0.25, 0.5. The offset is along world Y: the swept
                                 // capsule is always upright.
                                 const float t = static_cast<float>(i) / static_cast<float>(sphereCount - 1) - 0.5f;
                                 const Vec3 sphere = centre + Vec3{0.0f, desc.height * t, 0.0f};
                                 Vec3 q, n;
                                 if (!ClosestPoint(shape.desc, shape.worldPose, sphere, q, n))
                                     return;
                                 const float distance = Dot(sphere - q, n);
                                 const float depth = radius - distance;
                                 // The tolerance lets a mere touch count as contact with zero
                                 // depth. Among spheres of nearly equal depth the later, higher
                                 // one wins, so against a wall as tall as the capsule the reported
                                 // point is level with the top sphere.
                                 if (depth > deepest - 1e-4f && depth > -1e-4f)
                                 {
                                     deepest = std::max(depth, 0.0f);
                                     point = q;
                                     normal = n;
                                 }
                             }
                             // The normal is still zero when no sphere came within reach of this
                             // shape.
                             if (Length(normal) == 0.0f)
                                 return;
                             // One entry per shape for the whole move: the point and normal of the
                             // first contact are kept, and later contacts with the same shape do
                             // not update them. It is recorded before the depth test, so shapes
                             // that are only touched are reported too.
                             bool known = false;
                             for (const SweepHit& hit : hits)
                                 known = known || hit.shape == handle;
                             if (!known)
                                 hits.push_back({handle, point, normal});
                             // A touch needs no push; counting it as one would use up the
                             // remaining passes for nothing.
                             if (deepest <= 0.0f)
                                 return;
                             // Walkable ground (and any support while coming down) lifts the capsule; walls and steep
                             // ground push it back sideways.
                             Vec3 push;
                             // Going straight up by depth / normal.y clears the surface without
                             // any sideways drift. A depth of 0.1 on a slope with normal.y 0.8
                             // lifts by 0.125.
                             if (normal.y >= slopeLimit || (descending && normal.y > 0.01f))
                                 push = {0.0f, deepest / std::max(normal.y, 0.01f), 0.0f};
                             else if (normal.y <= -0.5f)
                                 push = normal * deepest;
                             else
                             {
                                 // Dividing by the squared length makes the horizontal push long
                                 // enough to clear the full depth along the tilted normal. For
                                 // normal (0.8, 0.6, 0) and depth 0.08 the push is 0.1 along x,
                                 // and 0.1 * 0.8 = 0.08. A nearly vertical normal has no usable
                                 // sideways part and is followed directly.
                                 Vec3 side = {normal.x, 0.0f, normal.z};
                                 const float sideLength = Length(side);
                                 push = sideLength > 1e-4f ? side * (deepest / (sideLength * sideLength))
                                                           : normal * deepest;
                             }
                             // Applied at once, so the shapes visited after this one are tested
                             // against the corrected centre.
                             centre = centre + push;
                             pushed = true;
                         });
            if (!pushed)
                break;
        }
    }
    return centre;
}

// Sweeps the capsule, stores the new position and returns the sides on which it touched something.
// An unknown handle, a displacement that is not finite or one shorter than minDistance returns 0,
// with no motion and no callback.
uint32_t PhysicsKitStore::MoveController(ControllerHandle handle, const Vec3& displacement, uint32_t activeGroups,
                                         float minDistance, float)
{
    if (IsRecording())
        Record("MoveController");
    ControllerRecord* controller = m_Controllers.Find(handle);
    if (controller == nullptr || !IsFinite(displacement) || Length(displacement) < minDistance)
        return 0;
    CapsuleControllerDesc& desc = controller->desc;
    Vec3 centre = {static_cast<float>(desc.position[0]), static_cast<float>(desc.position[1]),
                   static_cast<float>(desc.position[2])};
    std::vector<SweepHit> hits;
    const Vec3 horizontal = {displacement.x, 0.0f, displacement.z};
    const bool sideways = Length(horizontal) > 0.0f;
    // Only a move with a horizontal part climbs steps; a purely vertical one gets no lift.
    const float lift = sideways ? desc.stepOffset : 0.0f;
    // Up (by the step offset and any upward part of the motion), along, then down again.
    const float up = lift + std::max(displacement.y, 0.0f);
    if (up > 0.0f)
        centre = SlideCapsule(*controller, centre, {0.0f, up, 0.0f}, activeGroups, hits);
    const float raised = centre.y;
    if (sideways)
        centre = SlideCapsule(*controller, centre, horizontal, activeGroups, hits);
    // Takes back the lift and adds the fall, less whatever height was gained while sliding along.
    // With a step offset of 0.3 and an upward displacement of 0.2, the capsule goes up 0.5 and
    // down 0.3, for a net rise of 0.2. The min below keeps the descent from exceeding lift plus
    // fall when the slide lowered the capsule.
    const float down = lift + std::max(-displacement.y, 0.0f) + (raised - centre.y);
    if (down > 0.0f)
        centre =
            SlideCapsule(*controller, centre, {0.0f, -std::min(down, lift + std::max(-displacement.y, 0.0f)), 0.0f},
                         activeGroups, hits);

    uint32_t flags = 0;
    const float slopeLimit = std::max(desc.slopeLimit, 0.01f);
    for (const SweepHit& hit : hits)
    {
        // The centre of the bottom sphere, not the foot: height excludes the round caps. With the
        // centre at y 2 and height 1 it is at 1.5, so ground touched at 1.1 counts as below while
        // a wall touched at 1.8 gives kCollisionSides.
        const Vec3 lowest = centre - Vec3{0.0f, desc.height * 0.5f, 0.0f};
        const bool below = hit.point.y <= lowest.y + 1e-3f;
        if (hit.normal.y <= -0.5f)
            flags |= kCollisionUp;
        else if (below && hit.normal.y > 0.01f && (hit.normal.y >= slopeLimit || hit.point.y < lowest.y))
            flags |= kCollisionDown;
        else
            flags |= kCollisionSides;
    }
    // Stored before the callbacks run, so a callback that asks for the controller's position gets
    // the new one.
    desc.position[0] = centre.x;
    desc.position[1] = centre.y;
    desc.position[2] = centre.z;
    UpdateControllerActor(*controller);
    if (desc.callback != nullptr)
    {
        // Direction and length describe the requested displacement, not the distance actually
        // covered. A zero displacement gets here only if minDistance allows it, and then has a
        // zero direction.
        const float moveLength = Length(displacement);
        const Vec3 direction = moveLength > 0.0f ? displacement * (1.0f / moveLength) : Vec3{};
        for (const SweepHit& hit : hits)
        {
            ControllerShapeHit report;
            report.controller = handle;
            report.shape = hit.shape;
            report.worldPos[0] = hit.point.x;
            report.worldPos[1] = hit.point.y;
            report.worldPos[2] = hit.point.z;
            report.worldNormal = hit.normal;
            report.dir = direction;
            report.length = moveLength;
            desc.callback->OnShapeHit(report);
        }
    }
    return flags;
}

void PhysicsKitStore::ReportSceneChanged(ControllerHandle)
{
    // The sweep reads the shapes as they are at each move: there is no cache to drop.
}

// Writes out in either case: zeros go with the false result for an unknown handle.
bool PhysicsKitStore::GetControllerPosition(ControllerHandle handle, double out[3]) const
{
    const ControllerRecord* controller = m_Controllers.Find(handle);
    if (controller == nullptr)
    {
        out[0] = out[1] = out[2] = kDoubleZero;
        return false;
    }
    std::copy(controller->desc.position, controller->desc.position + 3, out);
    return true;
}

// Places the capsule without a sweep, so it may overlap shapes until the next MoveController. If
// one coordinate is not finite the whole position is refused and the old one stays.
void PhysicsKitStore::SetControllerPosition(ControllerHandle handle, const double position[3])
{
    if (IsRecording())
        Record("SetControllerPosition");
    ControllerRecord* controller = m_Controllers.Find(handle);
    if (controller == nullptr || !std::isfinite(position[0]) || !std::isfinite(position[1]) ||
        !std::isfinite(position[2]))
        return;
    std::copy(position, position + 3, controller->desc.position);
    UpdateControllerActor(*controller);
}

ActorHandle PhysicsKitStore::GetControllerActor(ControllerHandle handle) const
{
    const ControllerRecord* controller = m_Controllers.Find(handle);
    return controller != nullptr ? controller->actor : 0;
}

void* PhysicsKitStore::GetControllerUserData(ControllerHandle handle) const
{
    const ControllerRecord* controller = m_Controllers.Find(handle);
    return controller != nullptr ? controller->desc.userData : nullptr;
}

// The centre stays put, so a larger radius also lowers the foot: from 0.4 to 0.5 it drops by 0.1.
// Nothing is swept, and a radius that is not positive and finite is ignored.
void PhysicsKitStore::SetControllerRadius(ControllerHandle handle, float radius)
{
    ControllerRecord* controller = m_Controllers.Find(handle);
    if (controller == nullptr || !IsFinite(radius) || radius <= 0.0f)
        return;
    controller->desc.radius = radius;
    UpdateControllerActor(*controller);
}

// Grows or shrinks both ends about the centre. Going from 1.0 to 0.6 raises the foot by 0.2, so a
// caller that wants the feet to stay in place must also move the position by half the change.
void PhysicsKitStore::SetControllerHeight(ControllerHandle handle, float height)
{
    ControllerRecord* controller = m_Controllers.Find(handle);
    if (controller == nullptr || !IsFinite(height) || height <= 0.0f)
        return;
    controller->desc.height = height;
    UpdateControllerActor(*controller);
}

// 0 can only mean an unknown handle, since neither creation nor SetControllerRadius accepts it;
// the same holds for the height below.
float PhysicsKitStore::GetControllerRadius(ControllerHandle handle) const
{
    const ControllerRecord* controller = m_Controllers.Find(handle);
    return controller != nullptr ? controller->desc.radius : 0.0f;
}

float PhysicsKitStore::GetControllerHeight(ControllerHandle handle) const
{
    const ControllerRecord* controller = m_Controllers.Find(handle);
    return controller != nullptr ? controller->desc.height : 0.0f;
}

void PhysicsKitStore::SetControllerCollision(ControllerHandle handle, bool collide)
{
    ControllerRecord* controller = m_Controllers.Find(handle);
    if (controller == nullptr)
        return;
    // Kept for the engine to read back; the capsule shape itself stays as it is (the engine switches collision
    // on at creation only).
    controller->collide = collide;
}

// False stands both for collision switched off and for an unknown handle.
bool PhysicsKitStore::GetControllerCollision(ControllerHandle handle) const
{
    const ControllerRecord* controller = m_Controllers.Find(handle);
    return controller != nullptr && controller->collide;
}

// The copy reflects later moves and size changes, not just the values given at creation, because
// these are written back into the descriptor. On failure out is left untouched.
bool PhysicsKitStore::SaveControllerDesc(ControllerHandle handle, CapsuleControllerDesc& out) const
{
    const ControllerRecord* controller = m_Controllers.Find(handle);
    if (controller == nullptr)
        return false;
    out = controller->desc;
    return true;
}
} // namespace physkit
