/*
 * Turns the particle arrays into vertices, either four-corner quads or baked copies of meshes. For
 * quads, BuildParticleQuadSetup runs once per draw, and WriteQuadsForMode then hands that setup
 * and a particle range to the writer for the render mode. The writers use matrix A to bring
 * centres into view space, where the size limit applies, while normals go back to world space
 * through the inverse view. Mesh particles skip the quad setup: DrawMeshParticlesWithMask reads
 * the mesh channels, groups particles into batches, writes transformed copies in particle space
 * and draws each batch itself.
 */
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
constexpr float kDegToRad = 0.017453292f;
constexpr uint32_t kMeshChoiceSeedOffset = 0xBC524E5Fu;
constexpr uint32_t kMaxBatchVertices = 65536;
constexpr uint32_t kMaxBatchIndices = 32000;

// Applies the matrix to a direction, so its translation plays no part; velocities, axes and
// normals go through here, positions through MultiplyPoint3.
Vector3f Rotate3(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

// Texture coordinates of a frame: (u0, v0, u1, v1).
struct SheetRect
{
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

// Frames run left to right and then down from the top row, while v grows upward, so the row is
// subtracted. With 4 by 2 tiles, frame 5 is row 1, column 1: u runs from 0.25 to 0.5 and v from 0
// to 0.5.
SheetRect FrameRect(const ParticleQuadSetup& setup, uint32_t frame)
{
    const uint32_t tilesX = static_cast<uint32_t>(setup.tilesX);
    const uint32_t row = frame / tilesX;
    const uint32_t col = frame - row * tilesX;
    SheetRect rect;
    rect.u0 = static_cast<float>(col) * setup.invTilesX;
    rect.u1 = rect.u0 + setup.invTilesX;
    rect.v0 = (1.0f - setup.invTilesY) - static_cast<float>(row) * setup.invTilesY;
    rect.v1 = rect.v0 + setup.invTilesY;
    return rect;
}

// The corners' coordinates in this frame and the next one, with the blend between them.
struct SheetCoords
{
    SheetRect current;
    SheetRect next;
    float blend = 0.0f;
};

SheetCoords ComputeSheetCoords(const ParticleQuadSetup& setup, const ParticleRenderData& renderData, size_t i)
{
    SheetCoords coords;
    // Without sheet frames the sheetFrame array may be unsized and must not be read. The defaults
    // then give the whole texture for both frames and a blend of 0.
    if (!setup.hasSheetFrames)
        return coords;
    // sheetFrame is a fraction of the whole sheet. A value of 0.3 with 8 frames gives f = 2.4:
    // frame 2 is current, frame 3 is next and the blend is 0.4.
    const float f = renderData.sheetFrame[i] * setup.frameCount;
    const uint32_t frame = static_cast<uint32_t>(f);
    coords.blend = f - static_cast<float>(frame);
    coords.current = FrameRect(setup, frame);
    coords.next = FrameRect(setup, frame + 1);
    return coords;
}

// Writes the four corners (positions, normal directions in view space) with colour and sheet coordinates.
void WriteCorners(ParticleVertex* out, const ParticleQuadSetup& setup, const Matrix4x4f& B, const Vector3f* corners,
                  const Vector3f* directions, ColorRGBA32 color, const SheetCoords& sheet)
{
    const SheetRect& c = sheet.current;
    const SheetRect& n = sheet.next;
    // Corner order is (u0, v1), (u1, v1), (u1, v0), (u0, v0). Callers must pass corners and
    // directions in the same order, or the texture twists across the quad.
    const float u[4] = {c.u0, c.u1, c.u1, c.u0};
    const float v[4] = {c.v1, c.v1, c.v0, c.v0};
    const float un[4] = {n.u0, n.u1, n.u1, n.u0};
    const float vn[4] = {n.v1, n.v1, n.v0, n.v0};
    for (int k = 0; k < 4; ++k)
    {
        ParticleVertex& vertex = out[k];
        vertex.position = corners[k];
        vertex.normal = setup.flatNormal + Rotate3(B, directions[k]) * setup.cornerNormalWeight;
        vertex.color = color;
        vertex.uv = Vector2f(u[k], v[k]);
        // The tangent slot carries the second set of coordinates and the blend rather than a
        // surface tangent.
        vertex.tangent = Vector4f(un[k], vn[k], sheet.blend, 0.0f);
    }
}

// Sines and cosines of the rotations of [first, end) into out (sine, cosine per particle), at the cost of two
// short polynomials in a loop without branches the compiler packs: quadrant reduction by pi/2 in three parts,
// then the single-precision minimax forms on [-pi/4, pi/4] (within 2 ulp of the library's). Angles beyond
// 8192 radians, where the reduction loses digits, are redone by the library.
void RotationSinCos(const float* rotation, size_t count, float* out)
{
    for (size_t i = 0; i < count; ++i)
    {
        const float x = rotation[i];
        // Counts quarter turns. For x = 2, scaled is 1.27, quadrant 1 and r about 0.429, so the
        // sine is cosR = 0.909 and the cosine is -sinR = -0.416.
        const float scaled = x * 0.63661977f;
        // The cast truncates toward zero, so adding half with the sign of the value rounds to the
        // nearest quadrant on both sides of zero.
        const int quadrant = static_cast<int>(scaled + (scaled >= 0.0f ? 0.5f : -0.5f));
        const float k = static_cast<float>(quadrant);
        // The order of the subtractions matters. 1.5703125 has so few significant bits that its
        // product with k is exact in this range, and the two smaller parts then restore the digits
        // it lacks; merging them into one constant would lose precision.
        const float r = ((x - k * 1.5703125f) - k * 4.8375129699707031e-4f) - k * 7.5497899548918822e-8f;
        const float r2 = r * r;
        const float sinR = r + r * r2 * (-1.6666654611e-1f + r2 * (8.3321608736e-3f + r2 * -1.9515295891e-4f));
        const float cosR =
            1.0f - 0.5f * r2 +
            r2 * r2 * (4.166664568298827e-2f + r2 * (-1.388731625493765e-3f + r2 * 2.443315711809948e-5f));
        // Odd quadrants exchange sine and cosine, and bit 1 decides the signs. The bit tests also
        // hold for negative quadrants: -1 gives swap and a negated sine, as -pi/2 needs.
        const bool swap = (quadrant & 1) != 0;
        const float sn = swap ? cosR : sinR;
        const float cs = swap ? sinR : cosR;
        out[2 * i] = (quadrant & 2) != 0 ? -sn : sn;
        out[2 * i + 1] = ((quadrant + 1) & 2) != 0 ? -cs : cs;
    }
    // A second pass keeps the loop above free of branches. The negated comparison also sends NaN
    // to the library, which a plain greater-than test would miss.
    for (size_t i = 0; i < count; ++i)
        if (!(std::fabs(rotation[i]) <= 8192.0f))
            ::sincosf(rotation[i], &out[2 * i], &out[2 * i + 1]);
}

// Caps a size by a line over view depth. View space looks down negative z, so with a slope of -1
// and an offset of 0 a particle at z = -10 may be at most 10 units large.
float LimitedSize(const ParticleQuadSetup& setup, float size, float depth)
{
    return std::min(size, setup.sizeOffset + setup.sizeSlope * depth);
}
} // namespace

void ParticleRenderData::Swap(size_t a, size_t b)
{
    std::swap(color[a], color[b]);
    std::swap(size[a], size[b]);
    // sheetFrame is only sized when the sheet is on, so swapping it otherwise could index past its
    // end.
    if (hasSheetFrames)
        std::swap(sheetFrame[a], sheetFrame[b]);
}

ParticleQuadSetup BuildParticleQuadSetup(const Matrix4x4f& view, const Matrix4x4f& viewInverse,
                                         const ParticleRendererSettings& settings, const ParticleCameraInfo& camera,
                                         int tilesX, int tilesY, bool hasSheetFrames)
{
    ParticleQuadSetup setup;
    setup.view = view;
    // Kept in view space because WriteStretchedQuads subtracts it from velocities already turned
    // by A.
    setup.cameraVelocity = Rotate3(view, camera.worldVelocity);
    // At least one tile each way keeps the reciprocals below finite and the division in FrameRect
    // valid.
    setup.tilesX = std::max(1, tilesX);
    setup.tilesY = std::max(1, tilesY);
    setup.frameCount = static_cast<float>(setup.tilesX) * static_cast<float>(setup.tilesY);
    setup.invTilesX = 1.0f / static_cast<float>(setup.tilesX);
    setup.invTilesY = 1.0f / static_cast<float>(setup.tilesY);
    // maxParticleSize is a fraction of the view width, so this is the largest world size allowed
    // at the near plane.
    const float largest = camera.viewWidthAtNear * settings.maxParticleSize;
    if (camera.orthographic)
    {
        setup.sizeSlope = 0.0f;
        setup.sizeOffset = largest;
    }
    else
    {
        // In perspective the view widens in proportion to depth, and so does the limit. A near
        // width of 0.6, a fraction of 0.5 and a near clip of 0.3 give a slope of -1: at z = -10
        // the view is 20 wide and the limit is 10, still half of it.
        setup.sizeSlope = -largest / camera.nearClip;
        setup.sizeOffset = 0.0f;
    }

    // The plane axes in world space first.
    Vector3f right(-1.0f, 0.0f, 0.0f);
    Vector3f up(0.0f, 0.0f, 1.0f);
    if (settings.renderMode == kParticleRenderVerticalQuad)
    {
        const Vector3f a = Rotate3(view, Vector3f(0.0f, 0.0f, 1.0f));
        // Horizontal and perpendicular to a. When a has almost no horizontal part there is no
        // usable direction, so right becomes zero and the quad collapses onto its up axis instead
        // of being divided by a tiny length.
        const Vector3f w(a.z, 0.0f, -a.x);
        const float length = Magnitude(w);
        right = length > 0.00001f ? w / length : Vector3f(0.0f, 0.0f, 0.0f);
        up = Vector3f(0.0f, 1.0f, 0.0f);
    }
    Vector3f flat(0.0f, 0.0f, 1.0f);
    if (settings.renderMode == kParticleRenderHorizontalQuad || settings.renderMode == kParticleRenderVerticalQuad)
    {
        // For the horizontal quad, (-1, 0, 0) cross (0, 0, 1) gives (0, 1, 0), so the flat normal
        // is world up. A zero right axis leaves the flat normal zero as well.
        const Vector3f n = Cross(right, up);
        const float length = Magnitude(n);
        flat = Rotate3(view, length > 0.00001f ? n / length : Vector3f(0.0f, 0.0f, 0.0f));
    }
    setup.axisRight = Rotate3(view, right);
    setup.axisUp = Rotate3(view, up);
    setup.hasSheetFrames = hasSheetFrames;

    // normalDirection blends between two kinds of normal: 1 gives phi = 90 degrees and only the
    // flat normal, 0 gives only the normals that point out through the corners.
    const float phi = settings.normalDirection * 90.0f * kDegToRad;
    // Billboard corner directions (sin - cos, sin + cos) have length sqrt(2), and this factor
    // brings them back to 1. The other writers pass directions that are already unit length or
    // zero.
    const float cornerScale = settings.renderMode == kParticleRenderBillboard ? 0.70710677f : 1.0f;
    setup.cornerNormalWeight = cornerScale * std::cos(phi);
    // flat is in view space at this point in every mode, so the inverse view takes it to world
    // space, where WriteCorners adds the corner part.
    setup.flatNormal = Rotate3(viewInverse, flat) * std::sin(phi);
    return setup;
}

namespace
{
// Writes one block of camera-facing quads. Sheet is a template parameter so that the choice is
// made once per block and not per particle; the version without a sheet writes the same
// coordinates ComputeSheetCoords would give by default. sinCos is indexed from the block's start,
// the particle arrays from the system's.
template <bool Sheet>
void WriteBillboardBlock(ParticleVertex* out, const ParticleQuadSetup& setup, const ParticleSystemParticles& ps,
                         const ParticleRenderData& renderData, size_t blockStart, size_t blockEnd, const Matrix4x4f& A,
                         const Vector3f& axisX, const Vector3f& axisY, const float* sinCos)
{
    // Local copies: the vertex stores could otherwise alias every float read through a reference.
    const Vector3f flat = setup.flatNormal;
    const Vector3f axisXLocal = axisX;
    const Vector3f axisYLocal = axisY;
    const Matrix4x4f toView = A;
    const float sizeOffset = setup.sizeOffset;
    const float sizeSlope = setup.sizeSlope;
    const Vector3f* position = ps.position.data();
    const float* size = renderData.size.data();
    const ColorRGBA32* colors = renderData.color.data();
    for (size_t i = blockStart; i < blockEnd; ++i, out += 4)
    {
        const size_t slot = i - blockStart;
        const Vector3f center = toView.MultiplyPoint3(position[i]);
        // The same limit as LimitedSize, written out on the local copies, then halved to measure
        // from the centre.
        const float h = std::min(size[i], sizeOffset + sizeSlope * center.z) * 0.5f;
        const float sn = sinCos[2 * slot];
        const float c = sinCos[2 * slot + 1];
        // At rotation 0, a is -1 and b is 1, so o0 is (-h, h) and o1 is (h, h): the top left and
        // top right corners. The other two are their negatives, so one sine and cosine pair serves
        // all four.
        const float a = sn - c;
        const float b = sn + c;
        const Vector3f o0(a * h, b * h, 0.0f);
        const Vector3f o1(b * h, -a * h, 0.0f);
        const Vector3f n0 = axisXLocal * a + axisYLocal * b;
        const Vector3f n1 = axisXLocal * b - axisYLocal * a;
        const ColorRGBA32 color = colors[i];
        if constexpr (!Sheet)
        {
            // Vertex by vertex, in memory order.
            out[0] =
                ParticleVertex{center + o0, flat + n0, color, Vector2f(0.0f, 1.0f), Vector4f(0.0f, 1.0f, 0.0f, 0.0f)};
            out[1] =
                ParticleVertex{center + o1, flat + n1, color, Vector2f(1.0f, 1.0f), Vector4f(1.0f, 1.0f, 0.0f, 0.0f)};
            out[2] =
                ParticleVertex{center - o0, flat - n0, color, Vector2f(1.0f, 0.0f), Vector4f(1.0f, 0.0f, 0.0f, 0.0f)};
            out[3] =
                ParticleVertex{center - o1, flat - n1, color, Vector2f(0.0f, 0.0f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f)};
        }
        else
        {
            out[0].position = center + o0;
            out[1].position = center + o1;
            out[2].position = center - o0;
            out[3].position = center - o1;
            out[0].normal = flat + n0;
            out[1].normal = flat + n1;
            out[2].normal = flat - n0;
            out[3].normal = flat - n1;
            out[0].color = out[1].color = out[2].color = out[3].color = color;
            const SheetCoords coords = ComputeSheetCoords(setup, renderData, i);
            const SheetRect& r = coords.current;
            const SheetRect& n = coords.next;
            out[0].uv = Vector2f(r.u0, r.v1);
            out[1].uv = Vector2f(r.u1, r.v1);
            out[2].uv = Vector2f(r.u1, r.v0);
            out[3].uv = Vector2f(r.u0, r.v0);
            out[0].tangent = Vector4f(n.u0, n.v1, coords.blend, 0.0f);
            out[1].tangent = Vector4f(n.u1, n.v1, coords.blend, 0.0f);
            out[2].tangent = Vector4f(n.u1, n.v0, coords.blend, 0.0f);
            out[3].tangent = Vector4f(n.u0, n.v0, coords.blend, 0.0f);
        }
    }
}
} // namespace

void WriteBillboardQuads(ParticleVertex* out, const ParticleQuadSetup& setup, const ParticleSystemParticles& ps,
                         const ParticleRenderData& renderData, size_t first, size_t end, const Matrix4x4f& A,
                         const Matrix4x4f& B)
{
    // The corner directions are (a, b, 0) and (b, -a, 0) with a = sin - cos and b = sin + cos: their world
    // normals are combinations of B's first two axes, weighted once here.
    const float weight = setup.cornerNormalWeight;
    const Vector3f axisX(B.Get(0, 0) * weight, B.Get(1, 0) * weight, B.Get(2, 0) * weight);
    const Vector3f axisY(B.Get(0, 1) * weight, B.Get(1, 1) * weight, B.Get(2, 1) * weight);
    const bool sheet = setup.hasSheetFrames;
    // The rotations' sines and cosines in blocks, ahead of the vertices.
    constexpr size_t kBlock = 256;
    float sinCos[2 * kBlock];
    // Blocks bound the stack buffer whatever the particle count: 600 particles are written as 256,
    // 256 and 88.
    for (size_t blockStart = first; blockStart < end; blockStart += kBlock)
    {
        const size_t blockEnd = std::min(end, blockStart + kBlock);
        RotationSinCos(ps.rotation.data() + blockStart, blockEnd - blockStart, sinCos);
        if (sheet)
            WriteBillboardBlock<true>(out, setup, ps, renderData, blockStart, blockEnd, A, axisX, axisY, sinCos);
        else
            WriteBillboardBlock<false>(out, setup, ps, renderData, blockStart, blockEnd, A, axisX, axisY, sinCos);
        // The block writer advances only its own copy of the pointer, so the four vertices per
        // particle are skipped here.
        out += 4 * (blockEnd - blockStart);
    }
}

// Draws each particle as a strip from its centre back along its velocity relative to the camera;
// the particle's rotation is not used.
void WriteStretchedQuads(ParticleVertex* out, const ParticleQuadSetup& setup, const ParticleRendererSettings& settings,
                         const ParticleSystemParticles& ps, const ParticleRenderData& renderData, size_t first,
                         size_t end, const Matrix4x4f& A, const Matrix4x4f& B)
{
    for (size_t i = first; i < end; ++i, out += 4)
    {
        const Vector3f center = A.MultiplyPoint3(ps.position[i]);
        const float size = renderData.size[i];
        const float h = LimitedSize(setup, size, center.z) * 0.5f;
        const Vector3f velocity =
            Rotate3(A, ps.velocity[i] + ps.animatedVelocity[i]) - setup.cameraVelocity * settings.cameraVelocityScale;
        const float speedSquared = SqrMagnitude(velocity);
        // A particle that is almost still keeps its tail at the centre, so its quad has no area,
        // and the division by speed below is avoided.
        Vector3f tail = center;
        Vector3f side(1.0f, 0.0f, 0.0f);
        if (speedSquared > 0.00001f)
        {
            // The length follows the size before the limit, the width the size after it.
            const float f = settings.velocityScale + settings.lengthScale * size / std::sqrt(speedSquared);
            tail = center - velocity * f;
            // The x and y of tail cross centre. The camera sits at the view-space origin, so this
            // vector is perpendicular to the plane through the camera and the strip, which turns
            // the strip's width to face the viewer.
            const float cx = tail.y * center.z - tail.z * center.y;
            const float cy = tail.z * center.x - tail.x * center.z;
            const float length = std::sqrt(cx * cx + cy * cy);
            // The length is zero when, for example, the particle moves straight along the line of
            // sight. The strip then has no width and its normals keep only the flat part.
            side = length != 0.0f ? Vector3f(cx, cy, 0.0f) / length : Vector3f(0.0f, 0.0f, 0.0f);
        }
        const Vector3f offset = side * h;
        // Corners 0 and 3 sit at the centre and 1 and 2 at the tail, so u runs from the particle
        // back along its trail.
        const Vector3f corners[4] = {center + offset, tail + offset, tail - offset, center - offset};
        const Vector3f directions[4] = {side, side, -side, -side};
        WriteCorners(out, setup, B, corners, directions, renderData.color[i], ComputeSheetCoords(setup, renderData, i));
    }
}

// Writes quads lying in the fixed plane of axisRight and axisUp, turned within that plane by the
// particle's rotation.
void WriteAxisQuads(ParticleVertex* out, const ParticleQuadSetup& setup, const ParticleSystemParticles& ps,
                    const ParticleRenderData& renderData, size_t first, size_t end, const Matrix4x4f& A,
                    const Matrix4x4f& B)
{
    const Vector3f right = setup.axisRight;
    const Vector3f up = setup.axisUp;
    for (size_t i = first; i < end; ++i, out += 4)
    {
        const Vector3f center = A.MultiplyPoint3(ps.position[i]);
        const float h = LimitedSize(setup, renderData.size[i], center.z) * 0.5f;
        // At rotation 0 the sine and cosine are then both about 0.707, which puts e1 and e2 on the
        // diagonals between the axes and leaves the quad's edges parallel to them.
        const float theta = ps.rotation[i] + 0.78539819f;
        const float c = std::cos(theta);
        const float sn = std::sin(theta);
        const Vector3f e1 = right * c + up * sn;
        const Vector3f e2 = up * c - right * sn;
        // Each corner lies h from the centre along e1, e2 or their opposites.
        const Vector3f corners[4] = {center + e1 * h, center + e2 * h, center - e1 * h, center - e2 * h};
        const Vector3f directions[4] = {e1, e2, -e1, -e2};
        WriteCorners(out, setup, B, corners, directions, renderData.color[i], ComputeSheetCoords(setup, renderData, i));
    }
}

void WriteQuadsForMode(ParticleVertex* out, const ParticleQuadSetup& setup, const ParticleRendererSettings& settings,
                       const ParticleSystemParticles& ps, const ParticleRenderData& renderData, size_t first,
                       size_t end, const Matrix4x4f& A, const Matrix4x4f& B)
{
    switch (settings.renderMode)
    {
    case kParticleRenderBillboard:
        WriteBillboardQuads(out, setup, ps, renderData, first, end, A, B);
        break;
    case kParticleRenderStretched:
        WriteStretchedQuads(out, setup, settings, ps, renderData, first, end, A, B);
        break;
    case kParticleRenderHorizontalQuad:
    case kParticleRenderVerticalQuad:
        WriteAxisQuads(out, setup, ps, renderData, first, end, A, B);
        break;
    // Mesh particles have no quads; they are drawn through DrawMeshParticles.
    default:
        break;
    }
}

// --- Mesh particles --------------------------------------------------------------------------------------------

int ChooseParticleMesh(uint32_t randomSeed, int meshCount)
{
    if (meshCount <= 1)
        return 0;
    // The result must depend on the seed alone: DrawMeshParticlesWithMask asks twice per particle,
    // once to size the batch and once to fill it, and both answers have to match. The unsigned
    // addition may wrap harmlessly.
    const float r = ParticleRandomFloat(randomSeed + kMeshChoiceSeedOffset);
    // The range 0 to 1 is split evenly. With 4 meshes the step is 0.25: r = 0.6 picks mesh 2, and
    // r = 0.25, on a boundary, picks mesh 0 because the lower one is tested first.
    const float step = 1.0f / static_cast<float>(meshCount);
    for (int l = 0; l < meshCount; ++l)
        if (static_cast<float>(l) * step <= r && r <= static_cast<float>(l + 1) * step)
            return l;
    // Catches a value that rounding in the steps leaves outside every interval.
    return meshCount - 1;
}

namespace
{
// One usable mesh's channels, read once per draw.
struct ParticleMeshData
{
    // Points into the caller's slot array, which has to stay unchanged until the draw ends.
    const ParticleMeshSlot* slot = nullptr;
    uint32_t vertexCount = 0;
    core::vector<Vector3f> positions;
    core::vector<Vector3f> normals;
    core::vector<Vector4f> tangents;
    core::vector<Vector2f> uvs;
    core::vector<ColorRGBA32> colors;

    void Read(const ParticleMeshSlot& from)
    {
        slot = &from;
        const Mesh& mesh = *from.mesh;
        vertexCount = mesh.GetVertexCount();
        mesh.GetVertices(positions);
        mesh.GetNormals(normals);
        mesh.GetTangents(tangents);
        mesh.GetUv(0, uvs);
        mesh.GetColors32(colors);
        // A mesh may lack some channels. Filling each to vertexCount lets WriteMeshCopy index them
        // without checks, and white as the default colour leaves the particle's colour unchanged.
        positions.resize(vertexCount, Vector3f(0.0f, 0.0f, 0.0f));
        normals.resize(vertexCount, Vector3f(0.0f, 0.0f, 0.0f));
        tangents.resize(vertexCount, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        uvs.resize(vertexCount, Vector2f(0.0f, 0.0f));
        colors.resize(vertexCount, ColorRGBA32(255, 255, 255, 255));
    }
};

// Multiplies two 8-bit channels without a division. Adding 1 makes 255 neutral: (255 + 1) * p >> 8
// is exactly p, while a mesh value of 0 gives 0 for every p.
uint8_t ModulateChannel(uint8_t mesh, uint8_t particle)
{
    return static_cast<uint8_t>(((static_cast<uint32_t>(mesh) + 1u) * particle) >> 8);
}

// Copies the bytes and moves the caller's pointer on, so the order of the Put calls is the vertex
// layout.
template <class T> void Put(uint8_t*& out, const T& value)
{
    std::memcpy(out, &value, sizeof(T));
    out += sizeof(T);
}

// Writes one particle's copy of the mesh; normalTangentMask 0 (neither), 1 (normals) or 3 (both).
void WriteMeshCopy(uint8_t*& out, int normalTangentMask, const ParticleMeshData& mesh, const Matrix4x4f& rotation,
                   const Matrix4x4f& scaled, ColorRGBA32 color)
{
    for (uint32_t v = 0; v < mesh.vertexCount; ++v)
    {
        // The order position, normal, colour, texture coordinate, tangent must agree with the
        // channel mask given to GetChunk. A vertex takes 24 bytes for mask 0, 36 for 1 and 52 for
        // 3.
        Put(out, scaled.MultiplyPoint3(mesh.positions[v]));
        // Uses the matrix without the size, so normals keep their length whatever the particle's
        // scale.
        if (normalTangentMask & 1)
            Put(out, rotation.MultiplyVector3(mesh.normals[v]));
        const ColorRGBA32 source = mesh.colors[v];
        const ColorRGBA32 modulated(ModulateChannel(source.r, color.r), ModulateChannel(source.g, color.g),
                                    ModulateChannel(source.b, color.b), ModulateChannel(source.a, color.a));
        Put(out, modulated);
        Put(out, mesh.uvs[v]);
        if (normalTangentMask & 2)
        {
            const Vector4f& t = mesh.tangents[v];
            const Vector3f turned = rotation.MultiplyVector3(Vector3f(t.x, t.y, t.z));
            // Only the direction part is turned; w is carried over unchanged.
            Put(out, Vector4f(turned.x, turned.y, turned.z, t.w));
        }
    }
}
} // namespace

// False is returned only for an invalid mask; having no usable mesh, no particles or no buffer
// chunk still returns true. slots must hold kMaxParticleMeshes entries, or end earlier with an
// unusable one.
bool DrawMeshParticlesWithMask(GfxDevice& device, const VertexChannelMap& channels, int normalTangentMask,
                               const ParticleMeshSlot* slots, const ParticleSystemParticles& ps,
                               const ParticleRenderData& renderData, const Matrix4x4f& V, const Matrix4x4f& L)
{
    uint32_t channelMask = (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
    switch (normalTangentMask)
    {
    case 0:
        break;
    case 1:
        channelMask |= 1u << kVertexChannelNormal;
        break;
    case 3:
        channelMask |= (1u << kVertexChannelNormal) | (1u << kVertexChannelTangent);
        break;
    default:
        ReportMessage("Invalid normalTangentMask", 0, "", 0, kModeError);
        return false;
    }

    ParticleMeshData meshes[kMaxParticleMeshes];
    int meshCount = 0;
    for (; meshCount < kMaxParticleMeshes; ++meshCount)
    {
        const ParticleMeshSlot& slot = slots[meshCount];
        // The first unusable slot ends the list. If slot 1 is empty, only slot 0 is drawn from,
        // even when slot 2 is filled.
        if (slot.mesh == nullptr || slot.triangles.empty() || slot.mesh->GetVertexData().GetDataPtr() == nullptr)
            break;
        meshes[meshCount].Read(slot);
    }
    if (meshCount == 0)
        return true;

    const size_t count = ps.GetCount();
    // The axis array is read only if it covers every particle; otherwise all of them turn about
    // the y axis.
    const bool hasAxis = ps.usesRotationAxis && ps.rotationAxis.size() >= count;
    DynamicVBO& vbo = device.GetDynamicVBO();
    size_t next = 0;
    while (next < count)
    {
        // The batch: particles join while its totals are below the limits before they are added.
        uint32_t vertexTotal = 0;
        uint32_t indexTotal = 0;
        size_t batchEnd = next;
        // The first particle joins unconditionally, so every batch moves next forward and the
        // outer loop ends.
        while (batchEnd < count &&
               (batchEnd == next || (vertexTotal < kMaxBatchVertices && indexTotal < kMaxBatchIndices)))
        {
            const ParticleMeshData& mesh = meshes[ChooseParticleMesh(ps.randomSeed[batchEnd], meshCount)];
            vertexTotal += mesh.vertexCount;
            indexTotal += static_cast<uint32_t>(mesh.slot->triangles.size());
            ++batchEnd;
        }
        void* vertexMemory = nullptr;
        void* indexMemory = nullptr;
        // The totals are the exact sizes filled below. If no chunk is available, this batch and
        // those after it stay undrawn.
        if (!vbo.GetChunk(channelMask, vertexTotal, indexTotal, kPrimitiveTriangles, &vertexMemory, &indexMemory))
            return true;
        auto* out = static_cast<uint8_t*>(vertexMemory);
        auto* outIndices = static_cast<uint16_t*>(indexMemory);
        uint32_t base = 0;
        for (size_t i = next; i < batchEnd; ++i)
        {
            const ParticleMeshData& mesh = meshes[ChooseParticleMesh(ps.randomSeed[i], meshCount)];
            Vector3f axis(0.0f, 1.0f, 0.0f);
            if (hasAxis)
            {
                const float length = Magnitude(ps.rotationAxis[i]);
                // An axis too short to normalise falls back to the y axis.
                if (length > 0.00001f)
                    axis = ps.rotationAxis[i] / length;
            }
            const float half = ps.rotation[i] * 0.5f;
            const float sinHalf = std::sin(half);
            // A unit quaternion holds the sine and cosine of half the angle, hence the halved
            // rotation above.
            const Quaternionf q(axis.x * sinHalf, axis.y * sinHalf, axis.z * sinHalf, std::cos(half));
            Matrix4x4f rotation;
            rotation.SetTR(ps.position[i], q);
            Matrix4x4f scaled = rotation;
            const float size = renderData.size[i];
            // Scales the three basis columns and leaves the translation alone, so the mesh grows
            // about the particle's position. The size is used as given, without the limit applied
            // to quads.
            for (int column = 0; column < 3; ++column)
                for (int row = 0; row < 3; ++row)
                    scaled.Get(row, column) *= size;
            WriteMeshCopy(out, normalTangentMask, mesh, rotation, scaled, renderData.color[i]);
            // Triangle lists count from 0 within their mesh, so each copy is shifted by the
            // vertices written before it: after one copy of 24 vertices, index 5 becomes 29.
            for (uint16_t index : mesh.slot->triangles)
                *outIndices++ = static_cast<uint16_t>(index + base);
            base += mesh.vertexCount;
        }
        vbo.ReleaseChunk(vertexTotal, indexTotal);
        // The vertices are in particle space, so the real view and world matrices are needed here,
        // unlike for quads. They are set again before each batch's draw.
        device.SetViewMatrix(V);
        device.SetWorldMatrix(L);
        vbo.DrawChunk(channels);
        next = batchEnd;
    }
    return true;
}

void DrawMeshParticles(GfxDevice& device, const VertexChannelMap& channels, const ParticleMeshSlot* slots,
                       const ParticleSystemParticles& ps, const ParticleRenderData& renderData, const Matrix4x4f& V,
                       const Matrix4x4f& L)
{
    // The pass's required channels choose what is written: tangents bring normals with them.
    int normalTangentMask = 0;
    if (channels.sourceMask & (1u << kVertexChannelTangent))
        normalTangentMask = 3;
    else if (channels.sourceMask & (1u << kVertexChannelNormal))
        normalTangentMask = 1;
    // The result can be ignored because the mask chosen above is always 0, 1 or 3.
    DrawMeshParticlesWithMask(device, channels, normalTangentMask, slots, ps, renderData, V, L);
}
