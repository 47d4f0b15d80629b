/*
 * Sweeps a circle along a straight path to find its first touch with a segment or a point, and
 * offers two line helpers. The segment sweep tries the face and hands over to the point sweep when
 * the touch falls beyond an end or the motion runs parallel. The caller's ContactInfo is written
 * only when a sweep returns true. The direction d must be a unit vector, since its dot products
 * serve as cosines.
 */
#include "Game/World/Terrain/GeometryUtils.h"

#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/TerrainConstants.h"
#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

using ZorvaEngine::Mathf;
using ZorvaEngine::Vector3;

// A new object reference in ContactInfo needs its mark here as well as its field entry in the
// registration below.
void ContactInfo::Trace(scripthost::Tracer& tracer) const
{
    tracer.Mark(collider);
    tracer.Mark(segment);
}

bool GeometryUtils::SweepCircleSegment(Vector3 p, Vector3 d, float maxDistance, float r, Vector3 a, Vector3 b,
                                       bool testEndPoints, ContactInfo& contact)
{
    const Vector3 delta = d * maxDistance;
    const Vector3 s = b - a;
    const Vector3 u = s.get_normalized();
    const Vector3 n(-u.y, u.x, 0.0f);
    const float c = Vector3::Dot(d, u);
    // The end met first when the motion runs along the segment.
    auto endPoints = [&]()
    { return testEndPoints && SweepCirclePoint(p, d, maxDistance, r, c > 0.0f ? a : b, contact); };
    // Parallel motion never crosses the line, and theta near 0 or pi would make the divisions by
    // Tan and Sin below blow up.
    if (Mathf::Approximately(Mathf::Abs(c), 1.0f))
        return endPoints();
    // The segment is one-sided: from a (0,0) to b (10,0) the normal is (0,1), so d (0,-1) can hit
    // and d (0,1) cannot.
    if (Vector3::Dot(d, n) >= 0.0f)
        return false;
    const float theta = Mathf::Acos(c);
    const float k = s.y * delta.x - s.x * delta.y;
    // k, the cross product of motion and segment, divides both formulas below; it is also zero
    // when maxDistance is.
    if (Mathf::Approximately(k, 0.0f))
        return endPoints();
    const float length = s.get_magnitude();
    // Where the centre's path crosses the line, measured from a, less the offset to the spot the
    // circle touches first.
    const float along = ((delta.x * (p.y - a.y) - delta.y * (p.x - a.x)) / k) * length - r / Mathf::Tan(theta);
    if (along < 0.0f || along > length)
        return testEndPoints && SweepCirclePoint(p, d, maxDistance, r, along > 0.0f ? b : a, contact);
    // With p (5,3), d (0,-1), r 1 and maxDistance 10 against (0,0)-(10,0), k is 100, along 5 and t
    // 3 - 1 = 2.
    const float t = ((s.x * (p.y - a.y) - s.y * (p.x - a.x)) / k) * maxDistance - r / Mathf::Sin(theta);
    // A circle that already overlaps the line gets a t down to -r, which puts the contact behind
    // p.
    if (t < -r || t > maxDistance)
        return false;
    contact.distance = t;
    // The circle's centre at the touch, not the touched spot.
    contact.point = p + d * t;
    contact.normal = n;
    return true;
}

bool GeometryUtils::SweepCirclePoint(Vector3 p, Vector3 d, float maxDistance, float r, Vector3 q, ContactInfo& contact)
{
    const Vector3 v = q - p;
    const float length = v.get_magnitude();
    if (length <= geometry::kZeroLength)
    {
        ZorvaEngine::Debug::LogError(GameConstants::kZeroLengthPointSweepError);
        return false;
    }
    // A dot product of unit vectors may round past 1; Acos would give NaN and the contact with it.
    const float c = Mathf::Clamp(Vector3::Dot(d, v / length), -1.0f, 1.0f);
    const float perp = length * Mathf::Sin(Mathf::Acos(c));
    if (perp > r)
        return false;
    float t = c * length;
    // Half the root is the half chord: with r 5, perp 3 and c * length 10, disc is 64 and t is 10
    // - 4 = 6.
    const float disc = 4.0f * r * r - 4.0f * perp * perp;
    if (!Mathf::Approximately(disc, 0.0f))
        t = t - Mathf::Sqrt(disc) / 2.0f;
    // Unlike the face test, this rejects a circle that already overlaps the point.
    if (t < 0.0f || t > maxDistance)
        return false;
    contact.distance = t;
    contact.point = p + d * t;
    contact.normal = (contact.point - q).get_normalized();
    contact.hitEndPoint = true;
    return true;
}

void GeometryUtils::SegmentNormal(Vector3 a, Vector3 b, Vector3& normal)
{
    // The same left-hand normal as the segment sweep uses, so swapping a and b flips it.
    normal = Vector3(a.y - b.y, b.x - a.x, 0.0f).get_normalized();
}

bool GeometryUtils::LineIntersection(Vector3 a1, Vector3 a2, Vector3 b1, Vector3 b2, Vector3& result)
{
    const float den = (b2.y - b1.y) * (a2.x - a1.x) - (b2.x - b1.x) * (a2.y - a1.y);
    if (Mathf::Approximately(den, 0.0f))
        return false;
    // Only the first segment is bounded; b1-b2 counts as an endless line. For (0,0)-(4,0) and
    // (1,-1)-(1,1), den is 8, ua 0.25 and the result (1,0).
    const float ua = ((b2.x - b1.x) * (a1.y - b1.y) - (b2.y - b1.y) * (a1.x - b1.x)) / den;
    if (ua < 0.0f || ua > 1.0f)
        return false;
    result = Vector3(a1.x + ua * (a2.x - a1.x), a1.y + ua * (a2.y - a1.y), 0.0f);
    return true;
}

namespace
{
// The static classes of the helpers carry no members the engine calls by name.
struct GeometryUtilsTag
{
};
struct CollectionUtilsTag
{
};
} // namespace

void DeclareGeometryScriptClasses(scripthost::ModuleBuilder& m)
{
    using scripthost::ClassOf;
    m.Declaration<GeometryUtilsTag>("", "GeometryUtils", &ClassOf<scripthost::ManagedObject>());
    m.Declaration<CollectionUtilsTag>("", "CollectionUtils", &ClassOf<scripthost::ManagedObject>());
    m.ValueType<ContactInfo>("", "GeometryUtils/ContactInfo", &ClassOf<scripthost::corlib::ValueType>())
        .Field<&ContactInfo::point>("point")
        .Field<&ContactInfo::normal>("normal")
        .Field<&ContactInfo::distance>("distance")
        .Field<&ContactInfo::impactSpeed>("impactSpeed")
        .Field<&ContactInfo::impactAngle>("impactAngle")
        .Field<&ContactInfo::hitEndPoint>("hitEndPoint")
        .Field<&ContactInfo::offscreenProbe>("offscreenProbe")
        .Field<&ContactInfo::collider>("collider")
        .Field<&ContactInfo::segment>("segment");
}
