/*
 * Draws a start offset and a direction for each new particle from a configurable shape and writes
 * them into the particle arrays. Place loops over the new particles and calls Sample, which works
 * in the shape's own frame and hands mesh shapes to SampleMesh; Place then scales the offset and
 * applies the emission matrix. The mesh path reads tables that PrepareMesh has to fill beforehand,
 * and Sample refuses when they are empty. All draws come from one generator, so their order is
 * part of the result. CalculateBounds mirrors the geometry of Sample and must change together with
 * it.
 */
#include "Runtime/ParticleSystem/ShapeModule.h"

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/ParticleSystem/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kShapeTwoPi = 6.2831855f;
constexpr float kShapeMinLength = 0.00001f;

// (√s·cos θ, √s·sin θ) for θ = (1 − u(o1))·2π and s = 1 − u(o2): a uniform point of the unit disc.
void ShapeDiscPoint(ParticleRandom& random, float& outX, float& outY)
{
    const float theta = (1.0f - random.GetFloat()) * kShapeTwoPi;
    // The root evens out the density, because area grows with the square of the radius: s² = 0.25
    // gives radius 0.5, so a quarter of the points fall in the inner half, which is a quarter of
    // the area.
    const float s = std::sqrt(1.0f - random.GetFloat());
    outX = s * std::cos(theta);
    outY = s * std::sin(theta);
}

// A unit point of the circle for θ = (1 − u(o))·2π, (0, 0) when it is too short to normalise.
void ShapeCirclePoint(ParticleRandom& random, float& outX, float& outY)
{
    const float theta = (1.0f - random.GetFloat()) * kShapeTwoPi;
    float x = std::cos(theta);
    float y = std::sin(theta);
    const float length = std::sqrt(x * x + y * y);
    if (length > kShapeMinLength)
    {
        x /= length;
        y /= length;
    }
    else
        x = y = 0.0f;
    outX = x;
    outY = y;
}

// A uniform point of the unit sphere: z = 1 − 2·u(o1), φ = (1 − u(o2))·2π.
Vector3f ShapeSpherePoint(ParticleRandom& random)
{
    // A uniform z is enough for a uniform sphere, since slices of equal height have equal surface
    // area.
    const float z = 1.0f - 2.0f * random.GetFloat();
    const float phi = (1.0f - random.GetFloat()) * kShapeTwoPi;
    // Rounding could push 1 - z * z slightly below 0 near the poles, and the root would then be
    // NaN.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3f(r * std::cos(phi), r * std::sin(phi), z);
}

// Vectors too short to divide by become zero; a NaN length fails the comparison and gives zero as
// well.
Vector3f ShapeNormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > kShapeMinLength ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// Blends one channel of three vertices by the weights a, b and c. The clamp comes before the cast
// because rounded weights may sum to slightly more than 1, and a float outside the range of
// uint8_t has no defined conversion. The cast truncates: weights 0.5, 0.5, 0 on 255, 0, 0 give
// 127.5, stored as 127.
uint8_t ShapeColorChannel(float a, float b, float c, uint8_t ca, uint8_t cb, uint8_t cc)
{
    const float value = a * (ca / 255.0f) + b * (cb / 255.0f) + c * (cc / 255.0f);
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

// Multiplies two channels without a division. Adding 1 makes a mesh value of 255 an exact identity
// (256 * p >> 8 = p), while 0 still gives 0; 127 on 200 gives 128 * 200 >> 8 = 100.
uint8_t ShapeTintChannel(uint8_t mesh, uint8_t particle)
{
    return static_cast<uint8_t>(((static_cast<uint32_t>(mesh) + 1u) * particle) >> 8);
}

// Not above 0 (or NaN) becomes 0.
float ShapePositiveOrZero(float value)
{
    return value > 0.0f ? value : 0.0f;
}
} // namespace

ShapeModule::ShapeModule() : ParticleSystemModule(true) {}

ShapeModule::~ShapeModule()
{
    // The node is a member that AwakeFromLoad linked to the mesh, so it must leave before its
    // storage goes away.
    m_MeshNode.Unlink();
}

void ShapeModule::CheckConsistency()
{
    type = std::clamp(type, 0, 9);
    // Written as a comparison rather than a max so that a NaN radius also ends up at 0.01.
    radius = radius > 0.01f ? radius : 0.01f;
    angle = ClampStoredValue(angle, 0.0f, 90.0f);
    length = ShapePositiveOrZero(length);
    boxX = ShapePositiveOrZero(boxX);
    boxY = ShapePositiveOrZero(boxY);
    boxZ = ShapePositiveOrZero(boxZ);
    placementMode = std::clamp(placementMode, 0, 2);
}

void ShapeModule::Seed(const ParticleSystemReadOnlyState& readOnlyState)
{
    m_Random.SetSeed(readOnlyState.randomSeed != 0 ? readOnlyState.randomSeed : NextParticleSystemSeed());
}

void ShapeModule::AwakeFromLoad(Object* system, const ParticleSystemReadOnlyState& readOnlyState)
{
    // A repeated wake-up finds the node still linked from the previous one, so it is taken out
    // before it is linked again.
    m_MeshNode.Unlink();
    m_MeshNode.owner = system;
    m_CachedMesh = m_Mesh.Resolve();
    if (m_CachedMesh != nullptr)
    {
        // Linking comes before PrepareMesh, which may reject the mesh, unlink the node and set
        // m_CachedMesh to null; afterwards the pointer can no longer be relied on.
        m_CachedMesh->AddUser(m_MeshNode);
        PrepareMesh();
    }
    Seed(readOnlyState);
}

// The tables keep their contents here; Sample tests m_CachedMesh first and so doesn't reach them.
void ShapeModule::ClearMesh()
{
    m_CachedMesh = nullptr;
    m_MeshNode.Unlink();
}

void ShapeModule::PrepareMesh()
{
    // Emptied before the early returns, so a missing or rejected mesh leaves no stale records and
    // a total area of 0.
    m_Vertices.clear();
    m_Triangles.clear();
    m_TotalArea = 0.0f;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    const uint32_t vertexCount = mesh->GetVertexCount();
    // A mesh without submeshes gets -1, which matches neither accepted topology and is dropped
    // below.
    const int topology = mesh->GetSubMeshCount() > 0 ? mesh->GetSubMeshFast(0).topology : -1;
    if (topology != kMeshTopologyTriangles && topology != kMeshTopologyTriangleStrip)
    {
        ClearMesh();
        return;
    }
    core::vector<Vector3f> positions, normals;
    core::vector<ColorRGBA32> colors;
    mesh->GetVertices(positions);
    mesh->GetNormals(normals);
    mesh->GetColors32(colors);
    m_Vertices.resize(vertexCount);
    // Short or absent attribute arrays are filled with defaults, so every index below vertexCount
    // has a complete record.
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        ShapeMeshVertex& record = m_Vertices[v];
        record.position = v < positions.size() ? positions[v] : Vector3f(0.0f, 0.0f, 0.0f);
        record.normal = v < normals.size() ? normals[v] : Vector3f(0.0f, 0.0f, 0.0f);
        record.color = v < colors.size() ? colors[v] : ColorRGBA32(255, 255, 255, 255);
    }

    // The submesh's range is checked against the index buffer by the mesh (an outside range reads as empty,
    // a strip comes back as its triangles); a loaded index at or beyond the vertex count drops its triangle.
    core::vector<uint32_t> indices;
    mesh->GetTriangles(indices, 0);
    m_Triangles.reserve(indices.size() / 3);
    // Comparing t + 3 with the size skips an incomplete last triple and avoids the unsigned wrap
    // that size() - 3 would have on an empty list.
    for (size_t t = 0; t + 3 <= indices.size(); t += 3)
    {
        const uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
            continue;
        const Vector3f& a = m_Vertices[i0].position;
        const Vector3f& b = m_Vertices[i1].position;
        const Vector3f& c = m_Vertices[i2].position;
        ShapeMeshTriangle record;
        // The cross product's length is the parallelogram's area: edges (2, 0, 0) and (0, 3, 0)
        // give (0, 0, 6), so the triangle has area 3.
        record.area = 0.5f * Magnitude(Cross(b - a, c - a));
        record.index[0] = static_cast<uint16_t>(i0);
        record.index[1] = static_cast<uint16_t>(i1);
        record.index[2] = static_cast<uint16_t>(i2);
        m_TotalArea += record.area;
        m_Triangles.push_back(record);
    }
    std::sort(m_Triangles.begin(), m_Triangles.end(),
              [](const ShapeMeshTriangle& l, const ShapeMeshTriangle& r) { return l.area > r.area; });
}

// Needs non-empty vertex and triangle tables, which Sample checks, as the modulo and the
// first-triangle default depend on them. The returned direction isn't normalised; Sample does
// that.
void ShapeModule::SampleMesh(Vector3f& position, Vector3f& direction, ColorRGBA32& meshColor)
{
    if (placementMode == kMeshPlacementOnVertices)
    {
        const ShapeMeshVertex& vertex = m_Vertices[m_Random.Get() % m_Vertices.size()];
        position = vertex.position;
        direction = vertex.normal;
        meshColor = vertex.color;
        return;
    }
    // Picks a triangle with a chance proportional to its area. With areas 6, 3, 1 and a draw of
    // 0.25 the target is 7.5; the running sums are 6, then 9, so the second triangle is taken.
    const float target = (1.0f - m_Random.GetFloat()) * m_TotalArea;
    // The largest triangle is the fallback: m_TotalArea was summed in the order before sorting, so
    // rounding can leave the running sum just below the target.
    const ShapeMeshTriangle* triangle = &m_Triangles[0];
    float sum = 0.0f;
    for (const ShapeMeshTriangle& candidate : m_Triangles)
    {
        sum += candidate.area;
        if (sum >= target)
        {
            triangle = &candidate;
            break;
        }
    }
    float a = m_Random.GetFloat();
    float b = m_Random.GetFloat();
    // The two draws cover a unit square; the half beyond the diagonal is folded back onto the
    // triangle, which keeps the points uniform. For a = 0.75, b = 0.5 the weights become 0.25, 0.5
    // and c = 0.25, where c would otherwise be -0.25 and the point outside.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    float c = 1.0f - a - b;
    if (placementMode == kMeshPlacementOnEdges)
    {
        // Each of the three edges equally likely: the dropped weight is shared by the other two.
        switch (m_Random.Get() % 3u)
        {
        case 0:
            // The halves are added before a is cleared. Weights 0.25, 0.5, 0.25 become 0, 0.625,
            // 0.375, which still sum to 1.
            b += a / 2.0f;
            c += a / 2.0f;
            a = 0.0f;
            break;
        case 1:
            a += b / 2.0f;
            c += b / 2.0f;
            b = 0.0f;
            break;
        default:
            a += c / 2.0f;
            b += c / 2.0f;
            c = 0.0f;
            break;
        }
    }
    const ShapeMeshVertex& v0 = m_Vertices[triangle->index[0]];
    const ShapeMeshVertex& v1 = m_Vertices[triangle->index[1]];
    const ShapeMeshVertex& v2 = m_Vertices[triangle->index[2]];
    position = v0.position * a + v1.position * b + v2.position * c;
    direction = v0.normal * a + v1.normal * b + v2.normal * c;
    meshColor = ColorRGBA32(ShapeColorChannel(a, b, c, v0.color.r, v1.color.r, v2.color.r),
                            ShapeColorChannel(a, b, c, v0.color.g, v1.color.g, v2.color.g),
                            ShapeColorChannel(a, b, c, v0.color.b, v1.color.b, v2.color.b),
                            ShapeColorChannel(a, b, c, v0.color.a, v1.color.a, v2.color.a));
}

// Each case sets the position and an unnormalised direction; the common tail replaces the
// direction if it is to be random and normalises it. Reordering or adding draws changes what a
// fixed seed produces.
bool ShapeModule::Sample(Vector3f& position, Vector3f& d, ColorRGBA32& meshColor, bool& hasMeshColor)
{
    const float r = radius;
    const float alpha = (angle / 360.0f) * 2.0f * 3.1415927f;
    const float sinAlpha = std::sin(alpha);
    const float cosAlpha = std::cos(alpha);
    hasMeshColor = false;
    // A local copy, because the cone base shapes handle random directions themselves and switch
    // the common step off.
    bool applyRandomDirection = randomDirection;
    switch (type)
    {
    case kShapeSphereVolume:
    case kShapeHemisphereVolume:
    {
        const Vector3f p = ShapeSpherePoint(m_Random);
        // Volume grows with the cube of the radius, hence the cube root: an eighth of the draws
        // land within half the radius.
        const float k = std::pow(m_Random.GetFloat(), 0.33333334f);
        position = p * (r * k);
        // Mirroring the lower half upwards keeps the distribution uniform without another draw.
        if (type == kShapeHemisphereVolume)
            position.z = std::fabs(position.z);
        d = position;
        break;
    }
    case kShapeSphereSurface:
    case kShapeHemisphereSurface:
        position = ShapeSpherePoint(m_Random) * r;
        if (type == kShapeHemisphereSurface)
            position.z = std::fabs(position.z);
        d = position;
        break;
    case kShapeConeBase:
    case kShapeConeBaseRim:
    {
        float px, py;
        if (type == kShapeConeBase)
            ShapeDiscPoint(m_Random, px, py);
        else
            ShapeCirclePoint(m_Random, px, py);
        position = Vector3f(r * px, r * py, 0.0f);
        // By default the direction follows the position: a point at the centre goes straight along
        // z, one on the rim leans out by the full angle. A random direction takes a fresh disc
        // point instead, so it still stays inside the cone.
        float qx = px, qy = py;
        if (randomDirection)
            ShapeDiscPoint(m_Random, qx, qy);
        d = Vector3f(sinAlpha * qx, sinAlpha * qy, cosAlpha);
        applyRandomDirection = false;
        break;
    }
    case kShapeBox:
    {
        const float hx = boxX / 2.0f, hy = boxY / 2.0f, hz = boxZ / 2.0f;
        // Drawn into named variables because C++ leaves the evaluation order of constructor
        // arguments open, and the axes could otherwise swap draws.
        const float ux = m_Random.GetFloat();
        const float uy = m_Random.GetFloat();
        const float uz = m_Random.GetFloat();
        // Equals h * (1 - 2u) per axis: boxX = 4 and ux = 0.25 give 1.5 - 0.5 = 1.
        position = Vector3f(hx * (1.0f - ux) - hx * ux, hy * (1.0f - uy) - hy * uy, hz * (1.0f - uz) - hz * uz);
        d = Vector3f(0.0f, 0.0f, 1.0f);
        break;
    }
    case kShapeMesh:
        if (m_CachedMesh == nullptr || m_Vertices.empty() || m_Triangles.empty())
            return false;
        SampleMesh(position, d, meshColor);
        hasMeshColor = true;
        break;
    case kShapeConeVolume:
    case kShapeConeVolumeSurface:
    {
        float px, py;
        if (type == kShapeConeVolume)
            ShapeDiscPoint(m_Random, px, py);
        else
            ShapeCirclePoint(m_Random, px, py);
        d = Vector3f(sinAlpha * px, sinAlpha * py, cosAlpha);
        // Starts on the base disc and moves t along the normalised cone direction. With r = 1, a
        // 30 degree angle, px = 1, py = 0 and t = 2, the position is (2, 0, 1.73). The position
        // uses the cone direction even if the common step below randomises d.
        const float t = length * m_Random.GetFloat();
        const Vector3f n = ShapeNormalizeOrZero(d);
        position = Vector3f(r * px + t * n.x, r * py + t * n.y, t * n.z);
        break;
    }
    default:
        return false;
    }
    if (applyRandomDirection)
        d = ShapeSpherePoint(m_Random);
    // A direction that is too short, as from a mesh without normals, becomes zero, and Place then
    // gives the particle zero velocity.
    d = ShapeNormalizeOrZero(d);
    return true;
}

void ShapeModule::Place(const ParticleSystemState& state, ParticleSystemParticles& particles,
                        const Matrix4x4f& emissionMatrix, size_t fromIndex)
{
    const size_t count = particles.GetCount();
    const Vector3f scale = state.worldScale;
    for (size_t i = fromIndex; i < count; ++i)
    {
        Vector3f position, d;
        ColorRGBA32 meshColor;
        bool hasMeshColor = false;
        if (!Sample(position, d, meshColor, hasMeshColor))
            return; // a mesh shape without a usable mesh leaves every new particle as it is
        const Vector3f offset = emissionMatrix.MultiplyVector3(Scale(scale, position));
        particles.position[i] += offset;
        // The speed is read before the velocity is overwritten, so start velocities must already
        // be set when Place runs.
        const float speed = Magnitude(particles.velocity[i]);
        particles.velocity[i] = emissionMatrix.MultiplyVector3(d * speed);
        if (particles.usesRotationAxis)
        {
            // This is z × d, perpendicular to the direction. It vanishes as d nears the z axis;
            // below length 0.1 (squared 0.01) z × offset is tried, then the y axis, so the
            // division that follows has a usable length.
            Vector3f axis(-d.y, d.x, 0.0f);
            if (SqrMagnitude(axis) <= 0.01f)
                axis = Cross(Vector3f(0.0f, 0.0f, 1.0f), offset);
            if (SqrMagnitude(axis) <= 0.01f)
                axis = Vector3f(0.0f, 1.0f, 0.0f);
            particles.rotationAxis[i] = axis / Magnitude(axis);
        }
        if (hasMeshColor)
        {
            ColorRGBA32& color = particles.color[i];
            color = ColorRGBA32(ShapeTintChannel(meshColor.r, color.r), ShapeTintChannel(meshColor.g, color.g),
                                ShapeTintChannel(meshColor.b, color.b), ShapeTintChannel(meshColor.a, color.a));
        }
    }
}

void ShapeModule::CalculateBounds(MinMaxAABB& box, const Vector3f& worldScale, float a, float b) const
{
    const float r = radius;
    const float alpha = (angle / 360.0f) * 2.0f * 3.1415927f;
    const float sinAlpha = std::sin(alpha);
    Vector3f pmin, pmax;
    switch (type)
    {
    case kShapeSphereVolume:
    case kShapeSphereSurface:
        pmin = Vector3f(-r, -r, -r);
        pmax = Vector3f(r, r, r);
        break;
    case kShapeHemisphereVolume:
    case kShapeHemisphereSurface:
        pmin = Vector3f(-r, -r, 0.0f);
        pmax = Vector3f(r, r, r);
        break;
    case kShapeConeBase:
    case kShapeConeBaseRim:
        pmin = Vector3f(-r, -r, 0.0f);
        pmax = Vector3f(r, r, 0.0f);
        break;
    case kShapeBox:
        pmax = Vector3f(boxX / 2.0f, boxY / 2.0f, boxZ / 2.0f);
        pmin = -pmax;
        break;
    case kShapeMesh:
        if (m_CachedMesh != nullptr && m_CachedMesh->GetSubMeshCount() > 0)
        {
            const AABB& sub = m_CachedMesh->GetSubMeshFast(0).localAABB;
            pmin = sub.GetCenter() - sub.GetExtent();
            pmax = sub.GetCenter() + sub.GetExtent();
        }
        else
            pmin = pmax = Vector3f(0.0f, 0.0f, 0.0f);
        break;
    case kShapeConeVolume:
    case kShapeConeVolumeSurface:
    {
        // Farthest sideways reach, from the rim along the slanted side: r = 1, length = 5 and 30
        // degrees give 1 + 5 * 0.5 = 3.5.
        const float e = r + length * sinAlpha;
        pmin = Vector3f(-e, -e, 0.0f);
        pmax = Vector3f(e, e, length * std::cos(alpha));
        break;
    }
    default:
        pmin = box.m_Min;
        pmax = box.m_Max;
        break;
    }
    if (type >= 0 && type <= 9)
    {
        pmin = Scale(pmin, worldScale);
        pmax = Scale(pmax, worldScale);
    }

    constexpr float kInf = std::numeric_limits<float>::infinity();
    Vector3f dmin(kInf, kInf, kInf), dmax(-kInf, -kInf, -kInf);
    // Only the base shapes keep random directions within the cone, as in Sample; the cone volumes
    // get a full sphere of directions.
    const bool cone = type == kShapeConeBase || type == kShapeConeBaseRim;
    if (randomDirection)
    {
        if (cone)
        {
            dmin = Vector3f(-sinAlpha, -sinAlpha, 0.0f);
            dmax = Vector3f(sinAlpha, sinAlpha, 1.0f);
        }
        else
        {
            dmin = Vector3f(-1.0f, -1.0f, -1.0f);
            dmax = Vector3f(1.0f, 1.0f, 1.0f);
            // Random directions point both ways, so only the size of a distance matters. With b =
            // -2 unchanged, pmax + b * dmax would shrink the box instead of widening it.
            a = std::fabs(a);
            b = std::fabs(b);
        }
    }
    else
    {
        switch (type)
        {
        case kShapeSphereVolume:
        case kShapeSphereSurface:
        // Mesh normals can point anywhere, so they get the same full range as the sphere.
        case kShapeMesh:
            dmin = Vector3f(-1.0f, -1.0f, -1.0f);
            dmax = Vector3f(1.0f, 1.0f, 1.0f);
            break;
        case kShapeHemisphereVolume:
        case kShapeHemisphereSurface:
            dmin = Vector3f(-1.0f, -1.0f, 0.0f);
            dmax = Vector3f(1.0f, 1.0f, 1.0f);
            break;
        case kShapeBox:
            dmin = Vector3f(0.0f, 0.0f, 0.0f);
            dmax = Vector3f(0.0f, 0.0f, 1.0f);
            break;
        case kShapeConeBase:
        case kShapeConeBaseRim:
        case kShapeConeVolume:
        case kShapeConeVolumeSurface:
            dmin = Vector3f(-sinAlpha, -sinAlpha, 0.0f);
            dmax = Vector3f(sinAlpha, sinAlpha, 1.0f);
            break;
        default:
            break;
        }
    }
    for (int k = 0; k < 3; ++k)
    {
        // Both a * dmin and a * dmax are listed because a negative a swaps them, and the bare pmin
        // keeps the shape itself inside. A unit sphere with world scale 1, a = 0 and b = 3 gives
        // -4 to 4 on each axis.
        box.m_Min[k] = std::min({a * dmax[k], a * dmin[k], pmin[k] + b * dmin[k], pmin[k]});
        box.m_Max[k] = std::max({pmax[k] + b * dmax[k], pmax[k], a * dmax[k], a * dmin[k]});
    }
}
