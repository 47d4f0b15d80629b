#pragma once
// The contact record of a moving circle and the 2D geometry helpers that fill it: a circle swept against a
// segment (solid on its left side) or a lone point, a segment's left normal and a segment-line
// intersection. Everything is in x-y; z is carried along but never tested, and every normal has z = 0.
// CollectionUtils.Shuffle is the Fisher-Yates shuffle over the engine's random source.

#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>
#include <utility>

class LineCollider;
class LineSegment;

namespace scripthost
{
class ModuleBuilder;
class Tracer;
} // namespace scripthost

namespace geometry
{
// The largest finite float: a record's distance when it holds no contact.
inline constexpr float kNoContact = 3.4028235e38f;
// A length at or below the smallest normal float counts as zero.
inline constexpr float kZeroLength = 1.17549435e-38f;
} // namespace geometry

// GeometryUtils/ContactInfo: one contact of a moving circle, passed by value.
struct ContactInfo
{
    // The circle's centre at the moment of contact (or its resting place for a ground-probe contact).
    ZorvaEngine::Vector3 point{0.0f, 0.0f, 0.0f};
    // The touched surface's unit normal, facing against the motion.
    ZorvaEngine::Vector3 normal{0.0f, 0.0f, 0.0f};
    // Travel along the unit direction to the contact; kNoContact for none; down to -radius for an overlap;
    // the penetration depth for a ground-probe contact.
    float distance = 0.0f;
    // Written by the character motor after a sweep.
    float impactSpeed = 0.0f;
    float impactAngle = 0.0f;
    bool hitEndPoint = false;
    bool offscreenProbe = false;
    LineCollider* collider = nullptr;
    LineSegment* segment = nullptr;

    // distance = no contact, flags cleared, collider cleared; the other fields keep their values.
    void Reset()
    {
        distance = geometry::kNoContact;
        hitEndPoint = false;
        offscreenProbe = false;
        collider = nullptr;
    }
    bool HasContact() const { return distance != geometry::kNoContact; }

    // Keeps the named collider and segment alive while a script object holds the record.
    void Trace(scripthost::Tracer& tracer) const;
};

class GeometryUtils
{
  public:
    static bool SweepCircleSegment(ZorvaEngine::Vector3 start, ZorvaEngine::Vector3 direction, float maxDistance,
                                   float radius, ZorvaEngine::Vector3 a, ZorvaEngine::Vector3 b, bool testEndPoints,
                                   ContactInfo& contact);
    static bool SweepCirclePoint(ZorvaEngine::Vector3 start, ZorvaEngine::Vector3 direction, float maxDistance,
                                 float radius, ZorvaEngine::Vector3 q, ContactInfo& contact);
    static void SegmentNormal(ZorvaEngine::Vector3 a, ZorvaEngine::Vector3 b, ZorvaEngine::Vector3& normal);
    static ZorvaEngine::Vector3 SegmentNormal(ZorvaEngine::Vector3 a, ZorvaEngine::Vector3 b)
    {
        ZorvaEngine::Vector3 n;
        SegmentNormal(a, b, n);
        return n;
    }
    static bool LineIntersection(ZorvaEngine::Vector3 a1, ZorvaEngine::Vector3 a2, ZorvaEngine::Vector3 b1,
                                 ZorvaEngine::Vector3 b2, ZorvaEngine::Vector3& result);
};

class CollectionUtils
{
  public:
    // In place; a list of 0 or 1 elements draws no random number.
    template <class List> static void Shuffle(List& list)
    {
        int32_t i = static_cast<int32_t>(list.size());
        while (i > 1)
        {
            i = i - 1;
            const int32_t k = ZorvaEngine::Random::Range(0, i + 1);
            using std::swap;
            swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(i)]);
        }
    }
};

// Declares the record in the game's module.
void DeclareGeometryScriptClasses(scripthost::ModuleBuilder& m);
