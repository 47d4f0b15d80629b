/*
 * Turns the enabled force sources into one force on a bounding box, and computes a two-dimensional
 * gradient noise. A source joins the process-wide ring through its embedded node when enabled, and
 * SumForcesOnBox walks that ring, adding up what ForceOfSourceOnBox returns at the current level
 * time. The link state of the node is the enabled flag, so there is no second record to keep in
 * step. The noise shares no state with the sources.
 */
#include "Runtime/Camera/ForceSources.h"

#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"

#include <cmath>

// --- Registry ------------------------------------------------------------------------------------------------

void ForceSourceList::PushBack(ForceSourceNode& node)
{
    node.Unlink();
    // The old tail is read and patched before m_Head.prev moves on. In an empty list that tail is
    // the head itself, so m_Head.next gets set too.
    node.prev = m_Head.prev;
    node.next = &m_Head;
    m_Head.prev->next = &node;
    m_Head.prev = &node;
}

void ForceSourceList::Clear()
{
    // Unlink moves m_Head.next on to the following node, and each removed source then reports
    // itself disabled.
    while (!IsEmpty())
        m_Head.next->Unlink();
}

namespace
{
// Emptied at exit so that a source destroyed by a later static destructor does not reach into freed links.
struct ForceSourceRegistry
{
    ForceSourceList list;
    ~ForceSourceRegistry() { list.Clear(); }
};
} // namespace

ForceSourceList& GetDirectionalForceSources()
{
    static ForceSourceRegistry registry;
    return registry.list;
}

// --- Source --------------------------------------------------------------------------------------------------

DirectionalForceSource::DirectionalForceSource(Transform* transform) : m_Transform(transform)
{
    m_Node.source = this;
}

void DirectionalForceSource::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    if (enabled)
        GetDirectionalForceSources().PushBack(m_Node);
    else
        m_Node.Unlink();
}

Vector3f DirectionalForceSource::GetPosition() const
{
    return m_Transform != nullptr ? m_Transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f DirectionalForceSource::GetForward() const
{
    if (m_Transform == nullptr)
        return Vector3f(0.0f, 0.0f, 1.0f);
    const Vector3f forward = m_Transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    const float length = Magnitude(forward);
    return length > 0.0f ? forward / length : Vector3f(0.0f, 0.0f, 1.0f);
}

// --- Sampling ------------------------------------------------------------------------------------------------

Vector4f ForceOfSourceOnBox(const DirectionalForceSource& source, const AABB& bounds, float t)
{
    const Vector3f& c = bounds.GetCenter();
    // The x and z terms put boxes at different places out of step. With pulseFrequency 1 the first
    // cosine takes 2 seconds for a cycle (3.14 * 2 is a full turn); the other two run slower.
    const float phase = 0.1f * c.x + 3.1415927f * t * source.pulseFrequency + 0.1f * c.z;
    // The cosine sum lies in -3..3, so pulse stays within about 1 - pulseMagnitude and 1 +
    // pulseMagnitude: at phase 0 and magnitude 0.5 it is 1 + 0.5 * 3 * 0.333, about 1.5.
    const float pulse =
        1.0f + source.pulseMagnitude * (std::cos(phase) + std::cos(0.375f * phase) + std::cos(0.05f * phase)) * 0.333f;
    if (source.mode == DirectionalForceSource::kModeDirectional)
        return Vector4f(source.GetForward() * (source.strength * pulse), source.turbulence * pulse);

    // A source without reach (radius 0, or a stored negative or NaN radius) touches nothing.
    const float radiusSquared = source.radius * source.radius;
    if (!(radiusSquared > 0.0f))
        return Vector4f();
    const Vector3f position = source.GetPosition();
    // Measured to the nearest point of the box, so a box around the source gets the full 1. At
    // distance 3 with radius 6 it is 1 - 9/36 = 0.75; from the radius outwards it is 0 or less.
    const float falloff = 1.0f - SqrDistancePointAABB(position, bounds) / radiusSquared;
    if (!(falloff > 0.0f))
        return Vector4f();
    // A quarter of the box height above its centre, so that tall plants bend from their upper half.
    const Vector3f p(c.x, c.y + 0.5f * bounds.GetExtent().y, c.z);
    const Vector3f away = p - position;
    const float length = Magnitude(away);
    // Exactly at the source there is no direction to push in; the turbulence still applies.
    const Vector3f d = length > 0.0f ? away / length : Vector3f(0.0f, 0.0f, 0.0f);
    const float k = pulse * falloff;
    return Vector4f(d * (source.strength * k), source.turbulence * k);
}

Vector4f SumForcesOnBoxAt(ForceSourceList& sources, const AABB& bounds, float t)
{
    Vector4f force;
    // The step reads node->next after the body, so nothing called here may disable the source
    // being visited: an unlinked node points to itself and the walk would never end.
    for (ForceSourceNode* node = sources.Begin(); node != sources.End(); node = node->next)
    {
        if (node->source == nullptr)
            continue;
        const Vector4f f = ForceOfSourceOnBox(*node->source, bounds, t);
        force.x += f.x;
        force.y += f.y;
        force.z += f.z;
        force.w += f.w;
    }
    return force;
}

Vector4f SumForcesOnBox(ForceSourceList& sources, const AABB& bounds)
{
    const TimeManager* time = GetTimeManagerIfExists();
    const float t = time != nullptr ? static_cast<float>(time->GetTimeSinceLevelLoad()) : 0.0f;
    return SumForcesOnBoxAt(sources, bounds, t);
}

// --- Gradient noise ------------------------------------------------------------------------------------------

namespace
{
// Ken Perlin's improved-noise permutation, written twice so that index + 1 never wraps.
constexpr unsigned char kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

struct DoubledPermutation
{
    // The highest index GradientNoise2D uses is 255 + 255 + 1 = 511, the last entry.
    int p[512];
    constexpr DoubledPermutation() : p()
    {
        for (int i = 0; i < 512; ++i)
            p[i] = kPermutation[i & 255];
    }
};
constexpr DoubledPermutation kP;

float Fade(float t)
{
    // Gives 0, 0.5, 1 for t = 0, 0.5, 1 with zero slope at both ends, so neighbouring cells join
    // without a crease.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// The improved noise's gradient at z = 0.
float Grad(int hash, float x, float y)
{
    // The low four bits choose the gradient: h = 5 gives -x, h = 14 gives y - x.
    const int h = hash & 15;
    const float a = h < 8 ? x : y;
    const float b = h < 4 ? y : (h == 12 || h == 14 ? x : 0.0f);
    return ((h & 1) != 0 ? -a : a) + ((h & 2) != 0 ? -b : b);
}
} // namespace

float GradientNoise2D(float x, float y)
{
    // With the sign dropped, truncation to int equals rounding down; as a result the noise is
    // mirrored about both axes.
    x = std::fabs(x);
    y = std::fabs(y);
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    const int X = ix & 255;
    const int Y = iy & 255;
    const float fx = std::fmin(1.0f, x - static_cast<float>(ix));
    const float fy = std::fmin(1.0f, y - static_cast<float>(iy));
    const float u = Fade(fx);
    const float v = Fade(fy);
    const int* p = kP.p;
    // A and B lead to the cell's two x columns, and + 1 to the next row in y. On a lattice point
    // fx, fy, u and v are 0, which leaves Grad(hash, 0, 0) = 0.
    const int A = p[X] + Y;
    const int B = p[X + 1] + Y;
    return Lerp(v, Lerp(u, Grad(p[p[A]], fx, fy), Grad(p[p[B]], fx - 1.0f, fy)),
                Lerp(u, Grad(p[p[A + 1]], fx, fy - 1.0f), Grad(p[p[B + 1]], fx - 1.0f, fy - 1.0f)));
}
