/*
 * Answers ray queries by exact geometry and plays back what a test has scripted. The scene queries
 * walk the stored shapes, filter them with IsQueryable and pass each to IntersectRayShape, which
 * moves the ray into the shape's local frame and picks the box, sphere or capsule routine.
 * Scripted refusals are counted down as calls ask for them, and scripted tears wait in a list
 * until their cloth's scene steps.
 */
#include "Platform/Physics3D/RecordingPhysicsKit.h"

#include "Platform/Physics3D/KitMath.h"

#include <cmath>
#include <utility>

namespace physkit
{
namespace
{
// Ray against a sphere at the centre (local frame): the smallest t >= 0, or false.
bool IntersectSphere(const Vec3& origin, const Vec3& direction, const Vec3& center, float radius, float& t)
{
    // Solves t^2 + 2bt + c = 0, which holds only for a direction of unit length. From (0, 0, -5)
    // along +z at a unit sphere in the origin, b = -5 and c = 24, so the discriminant is 1 and t =
    // 4.
    const Vec3 m = origin - center;
    const float b = Dot(m, direction);
    const float c = Dot(m, m) - radius * radius;
    // The origin is outside and the ray points away, so both roots would be negative.
    if (c > 0.0f && b > 0.0f)
        return false;
    const float discriminant = b * b - c;
    if (discriminant < 0.0f)
        return false;
    // From inside the sphere the near root is negative and becomes 0.
    t = std::max(0.0f, -b - std::sqrt(discriminant));
    return true;
}

// Ray against the box of half extents e (local frame); t and the local normal of the face entered.
bool IntersectBox(const Vec3& origin, const Vec3& direction, const Vec3& e, float& t, Vec3& normal)
{
    // Each axis cuts the ray to the span between two faces; the box is hit where the three spans
    // overlap, from the latest entry to the earliest exit.
    float tEnter = -3.4028235e38f, tExit = 3.4028235e38f;
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float o = Component(origin, axis), d = Component(direction, axis), h = Component(e, axis);
        // A ray parallel to these faces would divide by nearly zero. It never crosses them, so
        // only the origin decides.
        if (std::fabs(d) < 1e-12f)
        {
            if (o < -h || o > h)
                return false;
            continue;
        }
        // From x = -5 along +x with h = 1, t1 = 4 and t2 = 6, and the face entered has normal -x.
        // Travelling along -x the two come out reversed, hence the swap and the positive sign.
        float t1 = (-h - o) / d, t2 = (h - o) / d;
        float sign = -1.0f;
        if (t1 > t2)
        {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        // The strict comparison keeps the earlier axis when a ray enters exactly on an edge.
        if (t1 > tEnter)
        {
            tEnter = t1;
            enterAxis = axis;
            enterSign = sign;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit)
            return false;
    }
    if (tExit < 0.0f)
        return false;
    // The origin is inside the box, so no face was entered and the reversed ray serves as normal.
    if (tEnter < 0.0f || enterAxis < 0)
    {
        t = 0.0f;
        normal = direction * -1.0f;
        return true;
    }
    t = tEnter;
    normal = {enterAxis == 0 ? enterSign : 0.0f, enterAxis == 1 ? enterSign : 0.0f, enterAxis == 2 ? enterSign : 0.0f};
    return true;
}

// Ray against the capsule along local Y (hemisphere centres at +-halfHeight); t and the local normal.
bool IntersectCapsule(const Vec3& origin, const Vec3& direction, float radius, float halfHeight, float& t, Vec3& normal)
{
    float best = 3.4028235e38f;
    Vec3 bestNormal;
    bool found = false;
    // The side: x^2 + z^2 = r^2 with |y| <= halfHeight.
    const float a = direction.x * direction.x + direction.z * direction.z;
    const float b = origin.x * direction.x + origin.z * direction.z;
    const float c = origin.x * origin.x + origin.z * origin.z - radius * radius;
    if (a > 1e-12f)
    {
        // Here a is the squared length of the direction across the axis and not 1, so it stays in
        // the formula. A ray along the axis has a near 0 and can only meet the caps.
        const float discriminant = b * b - a * c;
        if (discriminant >= 0.0f)
        {
            const float tSide = (-b - std::sqrt(discriminant)) / a;
            const float y = origin.y + direction.y * tSide;
            if (tSide >= 0.0f && std::fabs(y) <= halfHeight)
            {
                best = tSide;
                const Vec3 p = origin + direction * tSide;
                // The point lies on the side, so its x and z already have length radius and
                // dividing by it gives a unit vector.
                bestNormal = Vec3{p.x, 0.0f, p.z} * (1.0f / radius);
                found = true;
            }
        }
    }
    // Whole spheres are tested, and the nearest hit wins. With radius 0.5 and half height 1, a ray
    // from y = 3 straight down meets the lower sphere at 3.5 and then the upper at 1.5, which
    // replaces it.
    for (float cap : {-halfHeight, halfHeight})
    {
        float tCap;
        const Vec3 center = {0.0f, cap, 0.0f};
        if (IntersectSphere(origin, direction, center, radius, tCap) && tCap < best)
        {
            best = tCap;
            const Vec3 p = origin + direction * tCap - center;
            const float length = Length(p);
            bestNormal = length > 0.0f ? p * (1.0f / length) : direction * -1.0f;
            found = true;
        }
    }
    if (found)
    {
        t = best;
        normal = bestNormal;
    }
    return found;
}
} // namespace

// On a miss hit is left untouched. On success hit.shape is still not set, as only the caller knows
// the handle.
bool IntersectRayShape(const ShapeDesc& desc, const Pose& pose, const Ray& ray, float maxDistance, RaycastHit& hit)
{
    const Vec3 origin = InverseTransform(pose, ray.origin);
    const Vec3 direction = InverseRotate(pose.rotation, ray.direction);
    float t = 0.0f;
    Vec3 normal;
    bool found = false;
    switch (desc.kind)
    {
    case kShapeBox:
        found = IntersectBox(origin, direction, desc.halfExtents, t, normal);
        break;
    case kShapeSphere:
        found = IntersectSphere(origin, direction, {}, desc.radius, t);
        if (found)
        {
            const Vec3 p = origin + direction * t;
            const float length = Length(p);
            normal = length > 0.0f ? p * (1.0f / length) : direction * -1.0f;
        }
        break;
    case kShapeCapsule:
        // The height is measured between the cap centres, so height 2 with radius 0.5 gives a
        // capsule 3 long.
        found = IntersectCapsule(origin, direction, desc.radius, desc.height * 0.5f, t, normal);
        break;
    default:
        break; // mesh shapes are not hit by this kit's queries
    }
    if (!found || t > maxDistance)
        return false;
    // The local t is used on the world ray unchanged, which relies on the pose keeping lengths.
    // The normal is a direction, so it is rotated but not moved.
    hit.impact = ray.origin + ray.direction * t;
    hit.normal = Rotate(pose.rotation, normal);
    hit.distance = t;
    hit.faceID = 0;
    hit.u = hit.v = 0.0f;
    return true;
}

int RecordingPhysicsKit::CountCalls(const std::string& prefix) const
{
    int count = 0;
    // A line shorter than the prefix does not match, and an empty prefix counts the whole log.
    for (const std::string& line : m_Log)
        if (line.compare(0, prefix.size(), prefix) == 0)
            ++count;
    return count;
}

bool RecordingPhysicsKit::IsRefused(const char* call)
{
    // Looking up with find adds no entry for calls that were never scripted. Each refusal uses up
    // one count: after RefuseNext with 2, two calls are refused and the third goes through.
    auto found = m_Refusals.find(call);
    if (found == m_Refusals.end() || found->second <= 0)
        return false;
    --found->second;
    return true;
}

bool RecordingPhysicsKit::RaycastClosestShape(SceneHandle handle, const Ray& ray, ShapesType type, RaycastHit& hit,
                                              uint32_t groups, float maxDistance, uint32_t) const
{
    const SceneRecord* scene = FindScene(handle);
    if (scene == nullptr)
        return false;
    bool found = false;
    ForEachShape(*scene,
                 [&](ShapeHandle shapeHandle, const ShapeRecord& shape)
                 {
                     RaycastHit candidate;
                     // Testing found first keeps the caller's unset hit.distance from being read.
                     // At equal distances the shape visited first stays.
                     if (IsQueryable(shape, type, groups, true) &&
                         IntersectRayShape(shape.desc, shape.worldPose, ray, maxDistance, candidate) &&
                         (!found || candidate.distance < hit.distance))
                     {
                         hit = candidate;
                         hit.shape = shapeHandle;
                         found = true;
                     }
                 });
    return found;
}

uint32_t RecordingPhysicsKit::RaycastAllShapes(SceneHandle handle, const Ray& ray, RaycastReport& report,
                                               ShapesType type, uint32_t groups, float maxDistance, uint32_t) const
{
    const SceneRecord* scene = FindScene(handle);
    if (scene == nullptr)
        return 0;
    uint32_t count = 0;
    bool goOn = true;
    ForEachShape(*scene,
                 [&](ShapeHandle shapeHandle, const ShapeRecord& shape)
                 {
                     RaycastHit hit;
                     // Hits arrive in the order of the walk, not by distance. Once the report
                     // returns false the walk runs on without testing, and the hit that stopped it
                     // is still counted.
                     if (goOn && IsQueryable(shape, type, groups, true) &&
                         IntersectRayShape(shape.desc, shape.worldPose, ray, maxDistance, hit))
                     {
                         hit.shape = shapeHandle;
                         ++count;
                         goOn = report.OnHit(hit);
                     }
                 });
    return count;
}

bool RecordingPhysicsKit::RaycastShape(ShapeHandle handle, const Ray& ray, float maxDistance, uint32_t, RaycastHit& hit,
                                       bool) const
{
    const ShapeRecord* shape = FindShape(handle);
    // The shape is named directly, so no type or group filter applies.
    if (shape == nullptr || !IntersectRayShape(shape->desc, shape->worldPose, ray, maxDistance, hit))
        return false;
    hit.shape = handle;
    return true;
}
void RecordingPhysicsKit::StepCloths(SceneHandle handle, SceneRecord&, float)
{
    // The lock is held for the whole step and std::mutex is not recursive, so nothing called below
    // may reach Record or ScriptClothTear.
    std::lock_guard<std::mutex> lock(m_Lock);
    std::vector<Tear> later;
    for (const Tear& tear : m_Tears)
    {
        ClothRecord* cloth = FindCloth(tear.cloth);
        if (cloth == nullptr || cloth->scene != handle)
        {
            // A tear for a cloth of another scene waits for that scene's step; one whose cloth no
            // longer exists is dropped.
            if (cloth != nullptr)
                later.push_back(tear);
            continue;
        }
        TearClothParticle(*cloth, tear.particle, tear.direction);
    }
    m_Tears = std::move(later);
}

void RecordingPhysicsKit::ScriptClothParticle(ClothHandle cloth, uint32_t particle, const Vec3& position)
{
    ClothRecord* record = FindCloth(cloth);
    // An unknown cloth or an index past the end is ignored without notice.
    if (record != nullptr && particle < record->positions.size())
        record->positions[particle] = position;
}
} // namespace physkit
