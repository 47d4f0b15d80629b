// Particle geometry: the 52-byte quads of the four quad modes (corners, sizes, size limit, normals, sheet
// coordinates) and mesh particles through the recording device's dynamic buffer.

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/TestClassRegistration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The tolerance is absolute. At the coordinates used here, up to about 20, neighbouring floats lie
// roughly 2e-6 apart, so it absorbs matrix and trigonometric rounding but still shows a misplaced
// corner. Values that come out exact are compared with EXPECT_EQ instead.
constexpr float kEps = 1e-4f;

// Each component is a non-fatal check, so a wrong vertex reports every axis that is off, and the
// test goes on to the remaining corners.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
    EXPECT_NEAR(actual.z, expected.z, kEps) << what;
}

// One particle store with n particles at the given position, with size 1, colour (10, 20, 30, 40).
struct Particles
{
    ParticleSystemParticles ps;
    // Size and colour exist here as well as in ps. The quad writer takes the size from this copy:
    // a test that sets renderData.size to 2 and leaves ps.size at 1 gets a quad 2 wide. Tests that
    // change the drawn size must therefore write it here.
    ParticleRenderData renderData;

    // The default position lies 10 units in front of an identity view, which looks along -z.
    explicit Particles(size_t n, Vector3f position = Vector3f(0.0f, 0.0f, -10.0f))
    {
        ps.SetCount(n);
        // The false leaves out sheet frames; a test that needs them resizes again with true before
        // it writes sheetFrame.
        renderData.Resize(n, false);
        for (size_t i = 0; i < n; ++i)
        {
            ps.position[i] = position;
            ps.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            ps.rotation[i] = 0.0f;
            ps.size[i] = 1.0f;
            ps.color[i] = ColorRGBA32(10, 20, 30, 40);
            // Seeds differ from particle to particle, which matters for mesh particles because the
            // seed selects the mesh.
            ps.randomSeed[i] = static_cast<uint32_t>(i);
            ps.lifetime[i] = 1.0f;
            ps.startLifetime[i] = 1.0f;
            renderData.color[i] = ColorRGBA32(10, 20, 30, 40);
            renderData.size[i] = 1.0f;
        }
    }
};

// A camera that never limits the size: an orthographic view 1000 wide.
ParticleCameraInfo WideCamera()
{
    // In an orthographic view the limit is the maximum particle size times this width. With the
    // default maximum of 0.5 that is 500, far above the sizes of 1 to 3 drawn with this camera.
    ParticleCameraInfo camera;
    camera.orthographic = true;
    camera.viewWidthAtNear = 1000.0f;
    return camera;
}

// Runs the two production steps, setup and then writing, over the whole store. The result is in
// view space, and corner k of particle i is at index 4 * i + k. The defaults are an identity view
// and a sheet of a single tile.
std::vector<ParticleVertex> Write(const ParticleRendererSettings& settings, Particles& particles,
                                  const ParticleCameraInfo& camera = WideCamera(),
                                  const Matrix4x4f& view = Matrix4x4f(), int tilesX = 1, int tilesY = 1)
{
    // The inverse is derived from the same view that is passed on, so the setup and the writer
    // can't disagree about the camera.
    Matrix4x4f inverse;
    InvertAffineMatrix4x4(view, inverse);
    const ParticleQuadSetup setup =
        BuildParticleQuadSetup(view, inverse, settings, camera, tilesX, tilesY, particles.renderData.hasSheetFrames);
    // The writer receives a bare pointer and no capacity, so the vector must already hold four
    // vertices per particle.
    std::vector<ParticleVertex> out(4 * particles.ps.GetCount());
    WriteQuadsForMode(out.data(), setup, settings, particles.ps, particles.renderData, 0, particles.ps.GetCount(), view,
                      inverse);
    return out;
}

// Everything but the mode keeps its default. The tests rely on two of these defaults: a normal
// direction of 1, which gives flat normals, and a maximum particle size of 0.5.
ParticleRendererSettings Mode(int mode)
{
    ParticleRendererSettings settings;
    settings.renderMode = mode;
    return settings;
}
} // namespace

// The vertices are read as raw bytes, not through the struct's fields, so that a reordered or
// padded member fails here. The offsets are position 0, normal 12, colour 24, texture coordinate
// 28 and tangent 36, and 36 + 16 gives the stride of 52.
TEST(ParticleGeometryTest, BillboardVerticesAreTheExact52ByteRecords)
{
    Particles particles(1);
    particles.renderData.size[0] = 2.0f;
    const std::vector<ParticleVertex> quad = Write(Mode(kParticleRenderBillboard), particles);
    // Size 2 gives half extents of 1 around the centre. The corners run clockwise from the top
    // left, and the other billboard tests index them in this order.
    const Vector3f corners[4] = {
        {-1.0f, 1.0f, -10.0f}, {1.0f, 1.0f, -10.0f}, {1.0f, -1.0f, -10.0f}, {-1.0f, -1.0f, -10.0f}};
    const float uvs[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    const auto* bytes = reinterpret_cast<const uint8_t*>(quad.data());
    for (int k = 0; k < 4; ++k)
    {
        const uint8_t* v = bytes + 52 * k;
        float position[3], normal[3], uv[2], tangent[4];
        std::memcpy(position, v, 12);
        std::memcpy(normal, v + 12, 12);
        std::memcpy(uv, v + 28, 8);
        std::memcpy(tangent, v + 36, 16);
        // Exact comparison works because halving 2 and adding it to whole coordinates under an
        // identity view involves no rounding.
        EXPECT_EQ(position[0], corners[k].x);
        EXPECT_EQ(position[1], corners[k].y);
        EXPECT_EQ(position[2], corners[k].z);
        // m_NormalDirection 1: every corner has the flat normal.
        EXPECT_NEAR(normal[0], 0.0f, kEps);
        EXPECT_NEAR(normal[1], 0.0f, kEps);
        EXPECT_NEAR(normal[2], 1.0f, kEps);
        EXPECT_EQ((std::vector<uint8_t>{v[24], v[25], v[26], v[27]}), (std::vector<uint8_t>{10, 20, 30, 40}));
        EXPECT_EQ(uv[0], uvs[k][0]);
        EXPECT_EQ(uv[1], uvs[k][1]);
        // Without sheet frames the next frame is the whole texture again and the blend is 0.
        EXPECT_EQ(tangent[0], uvs[k][0]);
        EXPECT_EQ(tangent[1], uvs[k][1]);
        EXPECT_EQ(tangent[2], 0.0f);
        EXPECT_EQ(tangent[3], 0.0f);
    }
}

// The setting acts as an angle: 0.5 of a right angle is 45 degrees, and the normal is the flat
// normal times the sine plus the corner direction times the cosine. For corner 1 that is (0.5,
// 0.5, 0.7071), which has length 1. At a setting of 1 the sine is 1 and the cosine 0, which leaves
// the flat normal.
TEST(ParticleGeometryTest, HalfwayNormalsBlendTheFlatNormalAndTheCornerDirection)
{
    Particles particles(1);
    ParticleRendererSettings settings = Mode(kParticleRenderBillboard);
    settings.normalDirection = 0.5f;
    const std::vector<ParticleVertex> quad = Write(settings, particles);
    const float s45 = std::sin(0.78539819f);
    const float c45 = std::cos(0.78539819f);
    const float diagonal = 0.70710677f;
    const Vector3f directions[4] = {{-diagonal, diagonal, 0.0f},
                                    {diagonal, diagonal, 0.0f},
                                    {diagonal, -diagonal, 0.0f},
                                    {-diagonal, -diagonal, 0.0f}};
    for (int k = 0; k < 4; ++k)
        ExpectNear(quad[static_cast<size_t>(k)].normal, Vector3f(0.0f, 0.0f, s45) + directions[k] * c45, "corner");
}

TEST(ParticleGeometryTest, HorizontalAndVerticalQuadsHaveSideSizeOverRootTwo)
{
    Matrix4x4f view;
    // The quaternion is a turn of 45 degrees about y. With a turned and moved camera, a quad built
    // along the view's axes instead of the world's would not pass the height check below so easily
    // by chance.
    view.SetTRInverse(Vector3f(3.0f, 2.0f, 5.0f), Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f));
    for (int mode : {kParticleRenderHorizontalQuad, kParticleRenderVerticalQuad})
    {
        Particles particles(1, Vector3f(1.0f, 2.0f, -3.0f));
        particles.renderData.size[0] = 3.0f;
        const std::vector<ParticleVertex> quad = Write(Mode(mode), particles, WideCamera(), view);
        // Size 3 gives edges of 3 / 1.4142 = 2.1213, so the size is the diagonal of the square and
        // not its side. The modulo closes the outline: edge 3 runs from corner 3 back to corner 0.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(
                Magnitude(quad[static_cast<size_t>(k)].position - quad[static_cast<size_t>((k + 1) % 4)].position),
                3.0f / std::sqrt(2.0f), kEps)
                << "mode " << mode << " edge " << k;
    }
    // A horizontal quad lies in the world's XZ plane: its corners share the world height of the centre.
    Particles flat(1, Vector3f(1.0f, 2.0f, -3.0f));
    const std::vector<ParticleVertex> quad = Write(Mode(kParticleRenderHorizontalQuad), flat, WideCamera(), view);
    Matrix4x4f toWorld;
    // The written positions are in view space, so they have to go back through the inverse view
    // before their height can be compared with the particle's world height.
    InvertAffineMatrix4x4(view, toWorld);
    for (const ParticleVertex& vertex : quad)
        EXPECT_NEAR(toWorld.MultiplyPoint3(vertex.position).y, 2.0f, kEps);
}

// A limit of zero still yields four vertices per particle, all on the centre. The particle is not
// dropped, so the vertex count stays four times the particle count.
TEST(ParticleGeometryTest, MaxParticleSizeZeroDrawsSizeZeroQuadsInBothProjections)
{
    for (bool orthographic : {true, false})
    {
        Particles particles(1);
        ParticleRendererSettings settings = Mode(kParticleRenderBillboard);
        settings.maxParticleSize = 0.0f;
        ParticleCameraInfo camera;
        camera.orthographic = orthographic;
        camera.viewWidthAtNear = 2.0f;
        for (const ParticleVertex& vertex : Write(settings, particles, camera))
            ExpectNear(vertex.position, Vector3f(0.0f, 0.0f, -10.0f), "collapsed corner");
    }
    // Perspective: the limit grows with the distance, max size times the near width per near distance.
    Particles far(1, Vector3f(0.0f, 0.0f, -20.0f));
    // The size must exceed the limit for the limit to show: 0.5 * 2 * 20 / 1 = 20, so a particle
    // of size 100 is drawn 20 wide.
    far.renderData.size[0] = 100.0f;
    ParticleCameraInfo camera;
    camera.orthographic = false;
    camera.viewWidthAtNear = 2.0f;
    camera.nearClip = 1.0f;
    const std::vector<ParticleVertex> quad = Write(Mode(kParticleRenderBillboard), far, camera);
    EXPECT_NEAR(quad[1].position.x - quad[0].position.x, 0.5f * 2.0f * 20.0f, kEps);
}

// The length is the unlimited size times the length scale, 2 * 2 = 4, while the width is the
// limited size, 0.5 * 2 = 1. Had the length been taken after the limit, the tail would be at x =
// -2 instead of -4. The head sits on the particle and the tail trails behind its velocity, here
// towards -x.
TEST(ParticleGeometryTest, StretchedQuadTakesItsLengthBeforeTheLimitAndItsWidthAfter)
{
    Particles particles(1);
    particles.ps.velocity[0] = Vector3f(1.0f, 0.0f, 0.0f);
    particles.renderData.size[0] = 2.0f;
    ParticleRendererSettings settings = Mode(kParticleRenderStretched);
    settings.lengthScale = 2.0f;
    settings.maxParticleSize = 0.5f;
    ParticleCameraInfo camera;
    camera.orthographic = true;
    camera.viewWidthAtNear = 2.0f; // size limited to 1
    const std::vector<ParticleVertex> quad = Write(settings, particles, camera);
    ExpectNear(quad[0].position, Vector3f(0.0f, -0.5f, -10.0f), "head +side");
    ExpectNear(quad[1].position, Vector3f(-4.0f, -0.5f, -10.0f), "tail +side");
    ExpectNear(quad[2].position, Vector3f(-4.0f, 0.5f, -10.0f), "tail -side");
    ExpectNear(quad[3].position, Vector3f(0.0f, 0.5f, -10.0f), "head -side");

    // No relative speed: a zero-area quad along view x.
    particles.ps.velocity[0] = Vector3f(0.0f, 0.0f, 0.0f);
    for (const ParticleVertex& vertex : Write(settings, particles, camera))
        EXPECT_NEAR(vertex.position.y, 0.0f, kEps);
}

// The frame is a fraction of the whole sheet: 0.99 * 16 = 15.84, so tile 15 is drawn and 0.84 is
// the blend towards the next. Tile 15 is column 3 of the bottom row, which gives u from 0.75 to 1
// and v from 0 to 0.25.
TEST(ParticleGeometryTest, SheetFramePicksTheTileAndTheNextOneBelowTheSheet)
{
    Particles particles(1);
    particles.renderData.Resize(1, true);
    particles.renderData.sheetFrame[0] = 0.99f;
    const std::vector<ParticleVertex> quad =
        Write(Mode(kParticleRenderBillboard), particles, WideCamera(), Matrix4x4f(), 4, 4);
    // Frame 15 is the bottom right tile.
    EXPECT_FLOAT_EQ(quad[3].uv.x, 0.75f);
    EXPECT_FLOAT_EQ(quad[3].uv.y, 0.0f);
    EXPECT_FLOAT_EQ(quad[1].uv.x, 1.0f);
    EXPECT_FLOAT_EQ(quad[1].uv.y, 0.25f);
    EXPECT_NEAR(quad[0].tangent.z, 0.84f, 1e-3f);
    // Frame 16 lies one row below the sheet.
    EXPECT_FLOAT_EQ(quad[3].tangent.x, 0.0f);
    // The next frame is not wrapped to 0: tile 16 is column 0 of a fifth row, whose lower edge is
    // 1 - 5 * 0.25 = -0.25. With a repeating texture this samples the same texels as tile 0.
    EXPECT_FLOAT_EQ(quad[3].tangent.y, -0.25f);
}

// --- Mesh particles ---------------------------------------------------------------------------------------------

class MeshParticleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The classes must be registered before a test produces its first mesh.
        InitializeObjectModuleWithClasses({ClassRegistrationOf<NamedObject>(), ClassRegistrationOf<Mesh>()});
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The meshes go first, while the device and the object module are still there. The global
        // device pointer is then cleared because m_Device ends with the fixture.
        for (Mesh* mesh : m_Meshes)
            DestroySingleObject(mesh);
        SetGfxDevice(nullptr);
        CleanupObjectModule();
    }
    // A one-triangle mesh with vertices (1, 0, 0), (0, 1, 0), (0, 0, 1) (plus extra vertices).
    ParticleMeshSlot MakeSlot(int extraVertices = 0)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->AwakeAfterLoad(4);
        std::vector<Vector3f> vertices = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
        // The extra vertices are not used by the triangle, but they are still copied for each
        // particle. That makes meshes distinguishable by vertex count: 3 for a plain slot, 8 with
        // five extra.
        vertices.resize(3 + static_cast<size_t>(extraVertices), Vector3f(0.0f, 0.0f, 0.0f));
        mesh->SetVertices(vertices.data(), vertices.size());
        const uint32_t triangle[3] = {0, 1, 2};
        mesh->SetIndices(triangle, 3, 0, kMeshTopologyTriangles, 0);
        // The fixture destroys the mesh in TearDown; the slot merely points to it and must not
        // outlive the test.
        m_Meshes.push_back(mesh);
        ParticleMeshSlot slot;
        slot.mesh = mesh;
        slot.triangles = {0, 1, 2};
        return slot;
    }

    RecordingGfxDevice m_Device;
    std::vector<Mesh*> m_Meshes;
};

TEST_F(MeshParticleTest, ZeroAxisRotatesAboutUpAndSizeScalesWithoutTheTransformScale)
{
    ParticleMeshSlot slots[kMaxParticleMeshes];
    slots[0] = MakeSlot();
    Particles particles(2, Vector3f(5.0f, 0.0f, 0.0f));
    // The axis array is switched on before it is written.
    particles.ps.SetUsesRotationAxis(true);
    particles.ps.rotationAxis[0] = Vector3f(0.0f, 0.0f, 0.0f);
    particles.ps.rotation[0] = 3.14159265f * 0.5f;
    particles.ps.position[1] = Vector3f(0.0f, 0.0f, 0.0f);
    particles.renderData.size[0] = 2.0f;
    particles.renderData.color[0] = ColorRGBA32(100, 255, 0, 128);
    VertexChannelMap channels;
    DrawMeshParticles(m_Device, channels, slots, particles.ps, particles.renderData, Matrix4x4f(), Matrix4x4f());
    RecordingDynamicVBO& vbo = m_Device.dynamicVBO;
    // Bits 0, 2 and 3 are position, colour and texture coordinate. With no normal requested, the
    // colour follows the position directly at byte 12, and a vertex takes 12 + 4 + 8 = 24 bytes.
    EXPECT_EQ(vbo.chunkChannelMask, (1u << 0) | (1u << 2) | (1u << 3));
    EXPECT_EQ(vbo.chunkMaxVertices, 6u);
    EXPECT_EQ(vbo.chunkRenderMode, 0);
    EXPECT_EQ(vbo.releasedIndices, 6u);
    EXPECT_EQ(vbo.drawCount, 1);
    // 24-byte vertices: position, colour, texture coordinate.
    float first[3];
    std::memcpy(first, vbo.vertexBytes.data(), 12);
    // (1, 0, 0) turned a quarter about +y is (0, 0, -1), then doubled and moved.
    EXPECT_NEAR(first[0], 5.0f, kEps);
    EXPECT_NEAR(first[1], 0.0f, kEps);
    EXPECT_NEAR(first[2], -2.0f, kEps);
    // White mesh colour times the particle's: ((255 + 1) * c) >> 8 = c.
    EXPECT_EQ((std::vector<uint8_t>(vbo.vertexBytes.begin() + 12, vbo.vertexBytes.begin() + 16)),
              (std::vector<uint8_t>{100, 255, 0, 128}));
    // The second copy's indices start at its vertex base.
    EXPECT_EQ((std::vector<uint16_t>(vbo.indices.begin(), vbo.indices.begin() + 6)),
              (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(MeshParticleTest, ChannelsFollowThePassAndABadSelectionIsReported)
{
    ParticleMeshSlot slots[kMaxParticleMeshes];
    slots[0] = MakeSlot();
    Particles particles(1);
    VertexChannelMap channels;
    channels.sourceMask = 1u << 5;
    DrawMeshParticles(m_Device, channels, slots, particles.ps, particles.renderData, Matrix4x4f(), Matrix4x4f());
    // Asking for tangents (bit 5) brings in normals (bit 1) as well: 0x2F is bits 0, 1, 2, 3 and
    // 5. Asking for normals alone, as below, gives 0x0F.
    EXPECT_EQ(m_Device.dynamicVBO.chunkChannelMask, 0x2Fu);
    channels.sourceMask = 1u << 1;
    DrawMeshParticles(m_Device, channels, slots, particles.ps, particles.renderData, Matrix4x4f(), Matrix4x4f());
    EXPECT_EQ(m_Device.dynamicVBO.chunkChannelMask, 0x0Fu);

    std::vector<std::string> lines;
    CaptureConsoleLines(&lines);
    // The two draws above have already counted, so the counter is reset to show that the rejected
    // call draws nothing.
    m_Device.dynamicVBO.drawCount = 0;
    EXPECT_FALSE(DrawMeshParticlesWithMask(m_Device, channels, 2, slots, particles.ps, particles.renderData,
                                           Matrix4x4f(), Matrix4x4f()));
    // The capture points at the local vector, so it is ended before the ASSERT, which would leave
    // the function on failure.
    CaptureConsoleLines(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Invalid normalTangentMask"), std::string::npos);
    EXPECT_EQ(m_Device.dynamicVBO.drawCount, 0);
}

TEST_F(MeshParticleTest, OneSeedPicksOneMeshAndBatchesStayBelowTheIndexLimit)
{
    ParticleMeshSlot slots[kMaxParticleMeshes];
    slots[0] = MakeSlot();
    slots[1] = MakeSlot(5);
    Particles particles(2);
    particles.ps.randomSeed[0] = particles.ps.randomSeed[1] = 77;
    VertexChannelMap channels;
    DrawMeshParticles(m_Device, channels, slots, particles.ps, particles.renderData, Matrix4x4f(), Matrix4x4f());
    const uint32_t vertices = m_Device.dynamicVBO.releasedVertices;
    // Both particles share a seed, so both use the same mesh: 2 * 3 = 6 or 2 * 8 = 16 vertices. A
    // total of 11 would mean the choice depended on something besides the seed. Which mesh seed 77
    // selects is deliberately left open.
    EXPECT_TRUE(vertices == 6u || vertices == 16u) << vertices;
    // Both meshes are chosen by some seed.
    bool seen[2] = {false, false};
    for (uint32_t seed = 0; seed < 64; ++seed)
        seen[ChooseParticleMesh(seed, 2)] = true;
    EXPECT_TRUE(seen[0] && seen[1]);

    // 10700 triangles of 3 indices: batches close once 32000 indices are reached.
    Particles many(10700);
    m_Device.dynamicVBO.drawCount = 0;
    ParticleMeshSlot single[kMaxParticleMeshes];
    // A single mesh keeps each copy at three vertices whatever its seed.
    single[0] = MakeSlot();
    DrawMeshParticles(m_Device, channels, single, many.ps, many.renderData, Matrix4x4f(), Matrix4x4f());
    // After 10666 particles a batch has 31998 indices and stays open; particle 10667 brings it to
    // 32001 and closes it. The remaining 33 particles form the second draw, and releasedIndices
    // describes that last batch: 33 * 3 = 99. The split also keeps vertex numbers within the
    // 16-bit indices.
    EXPECT_EQ(m_Device.dynamicVBO.drawCount, 2);
    EXPECT_EQ(m_Device.dynamicVBO.releasedIndices, (10700u - 10667u) * 3u);
}

// The angles include negative ones and many full turns (-20000 radians is about 3183 turns), where
// an error in reducing the angle to one turn would grow beyond the tolerance.
TEST(ParticleGeometryTest, RotatedBillboardsMatchTheLibrarySineAndCosine)
{
    const float rotations[] = {-100.0f, -3.0f, -0.7f, 0.0f, 0.3f, 1.6f, 3.1f, 4.7f, 1000.5f, 9000.0f, -20000.0f};
    const size_t n = sizeof(rotations) / sizeof(rotations[0]);
    Particles particles(n);
    for (size_t i = 0; i < n; ++i)
    {
        particles.ps.rotation[i] = rotations[i];
        particles.renderData.size[i] = 2.0f;
    }
    const std::vector<ParticleVertex> quads = Write(Mode(kParticleRenderBillboard), particles);
    for (size_t i = 0; i < n; ++i)
    {
        const float c = std::cos(rotations[i]);
        const float sn = std::sin(rotations[i]);
        // Positive angles turn the quad clockwise: corner 0 starts at (-1, 1) and at 1.6 radians
        // reaches about (1.03, 0.97), close to where corner 1 started.
        ExpectNear(quads[4 * i].position, Vector3f(sn - c, sn + c, -10.0f), "corner 0");
        ExpectNear(quads[4 * i + 1].position, Vector3f(sn + c, c - sn, -10.0f), "corner 1");
    }
}
