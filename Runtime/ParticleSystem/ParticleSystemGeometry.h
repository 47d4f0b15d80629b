#pragma once
// The vertices a ParticleSystemRenderer writes for its particles: the per-draw quad setup, the four quad
// shapes (camera-facing, stretched along the velocity, horizontal and vertical) in 52-byte ParticleVertex
// records, and the meshes of mesh particles drawn in 16-bit batches through the device's dynamic buffer.
//
// Quads are written in view space: the caller sets the identity view matrix before drawing them. Everything
// per draw (axes, normal weights, tile reciprocals, size line) is computed once in the setup; the
// per-particle work is plain arithmetic.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstddef>
#include <cstdint>

class GfxDevice;
class Mesh;
class ParticleSystemParticles;
struct VertexChannelMap;

enum ParticleRenderMode : int
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretched = 1,
    kParticleRenderHorizontalQuad = 2,
    kParticleRenderVerticalQuad = 3,
    kParticleRenderMesh = 4,
};

// Channels position, normal, colour, texture coordinate 0 and tangent, in this order.
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
    Vector4f tangent; // next frame's (u, v), the frame blend, 0
};
static_assert(sizeof(ParticleVertex) == 52, "ParticleVertex is 52 bytes");

constexpr uint32_t kParticleVertexChannels = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 5);
// Quads per dynamic-buffer chunk (four vertices each).
constexpr int kMaxParticlesPerChunk = 5333;

// The per-draw colours, sizes and (only for a single system with the texture-sheet module on) sheet frames.
struct ParticleRenderData
{
    core::vector<ColorRGBA32, kMemTempAlloc> color;
    core::vector<float, kMemTempAlloc> size;
    core::vector<float, kMemTempAlloc> sheetFrame;
    bool hasSheetFrames = false;

    void Resize(size_t count, bool withSheetFrames)
    {
        color.resize(count);
        size.resize(count);
        hasSheetFrames = withSheetFrames;
        if (withSheetFrames)
            sheetFrame.resize(count);
    }
    size_t GetCount() const { return size.size(); }
    void Swap(size_t a, size_t b);
};

// The renderer's stored settings the geometry reads.
struct ParticleRendererSettings
{
    int renderMode = kParticleRenderBillboard;
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float normalDirection = 1.0f;
};

// What the quad setup needs of the current camera.
struct ParticleCameraInfo
{
    Vector3f worldVelocity{0.0f, 0.0f, 0.0f};
    float viewWidthAtNear = 1.0f; // world width of the view at the near plane
    float nearClip = 0.3f;
    bool orthographic = false;
};

struct ParticleQuadSetup
{
    Matrix4x4f view;
    Vector3f cameraVelocity{0.0f, 0.0f, 0.0f}; // in view space
    int tilesX = 1;
    int tilesY = 1;
    float sizeSlope = 0.0f; // largest size at view depth z: sizeOffset + sizeSlope * z
    float sizeOffset = 0.0f;
    float frameCount = 1.0f;
    float invTilesX = 1.0f;
    float invTilesY = 1.0f;
    Vector3f axisRight{-1.0f, 0.0f, 0.0f};
    Vector3f axisUp{0.0f, 0.0f, 1.0f};
    bool hasSheetFrames = false;
    float cornerNormalWeight = 0.0f;
    Vector3f flatNormal{0.0f, 0.0f, 0.0f};
};

// Builds the setup for view matrix V, inverse view B, the renderer's settings, the camera and the tiles.
ParticleQuadSetup BuildParticleQuadSetup(const Matrix4x4f& view, const Matrix4x4f& viewInverse,
                                         const ParticleRendererSettings& settings, const ParticleCameraInfo& camera,
                                         int tilesX, int tilesY, bool hasSheetFrames);

// Four vertices per particle of [first, end) for modes 0 to 3 (another mode writes nothing). A takes particle
// space to view space, B is the inverse view matrix.
void WriteQuadsForMode(ParticleVertex* out, const ParticleQuadSetup& setup, const ParticleRendererSettings& settings,
                       const ParticleSystemParticles& ps, const ParticleRenderData& renderData, size_t first,
                       size_t end, const Matrix4x4f& A, const Matrix4x4f& B);
void WriteBillboardQuads(ParticleVertex* out, const ParticleQuadSetup& setup, const ParticleSystemParticles& ps,
                         const ParticleRenderData& renderData, size_t first, size_t end, const Matrix4x4f& A,
                         const Matrix4x4f& B);
void WriteStretchedQuads(ParticleVertex* out, const ParticleQuadSetup& setup, const ParticleRendererSettings& settings,
                         const ParticleSystemParticles& ps, const ParticleRenderData& renderData, size_t first,
                         size_t end, const Matrix4x4f& A, const Matrix4x4f& B);
void WriteAxisQuads(ParticleVertex* out, const ParticleQuadSetup& setup, const ParticleSystemParticles& ps,
                    const ParticleRenderData& renderData, size_t first, size_t end, const Matrix4x4f& A,
                    const Matrix4x4f& B);

// A cached particle mesh: the mesh and its triangle list.
struct ParticleMeshSlot
{
    Mesh* mesh = nullptr;
    core::vector<uint16_t, kMemDynamicArray> triangles;
};
constexpr int kMaxParticleMeshes = 4;

// The mesh a particle of seed randomSeed draws among meshCount usable meshes.
int ChooseParticleMesh(uint32_t randomSeed, int meshCount);

// Draws every particle as one of the usable meshes, in batches below 65536 vertices and 32000 indices, with
// view matrix V and world matrix L (particle space to world).
void DrawMeshParticles(GfxDevice& device, const VertexChannelMap& channels, const ParticleMeshSlot* slots,
                       const ParticleSystemParticles& ps, const ParticleRenderData& renderData, const Matrix4x4f& V,
                       const Matrix4x4f& L);
// The same with the written normal and tangent channels given: 0 neither, 1 normals, 3 both; any other value
// reports "Invalid normalTangentMask" and draws nothing (false).
bool DrawMeshParticlesWithMask(GfxDevice& device, const VertexChannelMap& channels, int normalTangentMask,
                               const ParticleMeshSlot* slots, const ParticleSystemParticles& ps,
                               const ParticleRenderData& renderData, const Matrix4x4f& V, const Matrix4x4f& L);
