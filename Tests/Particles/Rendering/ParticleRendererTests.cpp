// The older particle renderer with a camera and the recording device: the exact bytes of its 36-byte quads
// in the six modes under an identity view that is restored after, the tile table, the size limit at the far
// plane, the mode-2 sort, the degenerate cases, visibility and bounds.

#include "Runtime/Core/Math/Quaternion.h"
#include "Tests/Particles/Rendering/OlderRenderingScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Draws hand-made particles through the older particle renderer and reads the quads back from the
// recording device. MakeRenderer puts an emitter and a renderer on a new game object and points
// m_Emitter at that emitter, so AddParticle must come after it and fills the newest one. Render is
// called directly, and Corner and LastChunk look at the latest recorded chunk, so a test with
// several renderers checks each one before drawing the next. In the upright billboard modes
// corners run top left, top right, bottom right, bottom left.
class ParticleRendererTest : public OlderRecordedFrameTest
{
  protected:
    // An emitter with a renderer of that mode; its particles are set by the test.
    ParticleRenderer& MakeRenderer(int mode, float maxSize = 100.0f, const ParticleUVAnimation& tiles = {})
    {
        GameObject* owner = MakeGameObjectFromCode("older");
        m_Emitter = &AddOlderComponent<EllipsoidParticleEmitter>(*owner, [](EllipsoidParticleEmitter&) {});
        m_Emitter->GetInfo().useWorldSpace = true;
        // The settings are written before the component joins the game object, so a test can look
        // at the tile table straight after this call.
        return AddOlderComponent<ParticleRenderer>(*owner,
                                                   [&](ParticleRenderer& r)
                                                   {
                                                       r.m_StretchParticles = mode;
                                                       r.m_MaxParticleSize = maxSize;
                                                       r.m_UVAnimation = tiles;
                                                   });
    }
    // Use the returned reference before adding another particle, since push_back may move the
    // elements.
    Particle& AddParticle(const Vector3f& position, float size = 1.0f)
    {
        Particle p;
        p.position = position;
        p.size = size;
        // Equal energies mean a life of 1, a particle just born. Tests lower energy alone to age
        // it: 0.3 of 1 is seven tenths through.
        p.energy = p.startEnergy = 1.0f;
        // Four different values, so swapped channels would show in the byte comparison.
        p.color = ColorRGBA32(10, 20, 30, 40);
        m_Emitter->GetParticles().push_back(p);
        return m_Emitter->GetParticles()[m_Emitter->GetParticleCount() - 1];
    }
    // Needs at least one recorded chunk. After a refused chunk it still gives the one before.
    const RecordedChunk& LastChunk() const { return m_Device.recorder.chunks.back(); }
    Vector3f Corner(size_t particle, int corner) const
    {
        // Four vertices per particle in drawing order: corner 1 of particle 1 is vertex 5.
        return LastChunk().At<OlderParticleVertex>(4 * particle + static_cast<size_t>(corner)).position;
    }
    // The view width at the far plane, as the renderer measures it.
    float ViewWidthAtFar() const
    {
        const Rectf rect = m_Camera->GetPixelRect(false);
        const float far = m_Camera->GetFar();
        // Takes the two lower corners of the pixel rectangle to world space at the far distance
        // and measures between them.
        return Magnitude(m_Camera->ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, far)) -
                         m_Camera->ScreenToWorldPoint(Vector3f(rect.x, rect.y, far)));
    }

    EllipsoidParticleEmitter* m_Emitter = nullptr;
};

TEST_F(ParticleRendererTest, ABillboardIsOneChunkOfExactQuadBytesDrawnUnderAnIdentityViewRestoredAfter)
{
    ParticleRenderer& renderer = MakeRenderer(kOlderParticleBillboard);
    AddParticle(Vector3f(1.0f, 2.0f, -9.0f), 2.0f);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -1.0f));
    // The view is set on the device, and the renderer applies it to the vertices itself: z -9
    // becomes -10 in the chunk, while the chunk is drawn under an identity view.
    m_Device.SetViewMatrix(view);
    renderer.Render(VertexChannelMap());

    ASSERT_EQ(1u, m_Device.recorder.chunks.size());
    // Refers into the recorder's vector, so it is read only before the next Render, whose
    // push_back can move the chunks.
    const RecordedChunk& chunk = LastChunk();
    EXPECT_EQ(kOlderParticleVertexChannels, chunk.channelMask);
    EXPECT_EQ(kPrimitiveQuads, chunk.renderMode);
    EXPECT_EQ(4u, chunk.vertices);
    EXPECT_EQ(0u, chunk.indices);
    EXPECT_TRUE(chunk.drawn);
    EXPECT_EQ(1, m_Device.recorder.drawCount);
    EXPECT_TRUE(CompareApproximately(chunk.view, Matrix4x4f(), 1e-6f));
    EXPECT_TRUE(CompareApproximately(m_Device.GetViewMatrix(), view, 1e-6f));

    const ColorRGBA32 color(10, 20, 30, 40);
    const Vector3f normal(0.0f, 0.0f, 1.0f);
    // Size 2 gives a half size of 1 around (1, 2): x runs from 0 to 2 and y from 1 to 3.
    const OlderParticleVertex expected[4] = {{Vector3f(0.0f, 3.0f, -10.0f), normal, color, Vector2f(0.0f, 1.0f)},
                                             {Vector3f(2.0f, 3.0f, -10.0f), normal, color, Vector2f(1.0f, 1.0f)},
                                             {Vector3f(2.0f, 1.0f, -10.0f), normal, color, Vector2f(1.0f, 0.0f)},
                                             {Vector3f(0.0f, 1.0f, -10.0f), normal, color, Vector2f(0.0f, 0.0f)}};
    ASSERT_EQ(sizeof(expected), chunk.bytes.size());
    // Comparing bytes works because the vertex has no padding: 12 + 12 + 4 + 8 = 36. It is
    // stricter than comparing floats, as 0 and -0 differ.
    EXPECT_EQ(0, std::memcmp(expected, chunk.bytes.data(), sizeof(expected)));

    // Turned by its rotation: a quarter turn moves corner 0 from the top left to the top right.
    m_Emitter->GetParticles()[0].rotation = 1.57079637f;
    renderer.Render(VertexChannelMap());
    // Around the centre (1, 2) the offset (-1, 1) turns to (1, 1), giving (2, 3). The tolerance
    // covers the rounding of sine and cosine.
    EXPECT_NEAR(2.0f, Corner(0, 0).x, 1e-5f);
    EXPECT_NEAR(3.0f, Corner(0, 0).y, 1e-5f);

    // A refused chunk draws nothing.
    m_Device.recorder.failGetChunk = true;
    renderer.Render(VertexChannelMap());
    // The two earlier renders count; the refused one adds nothing.
    EXPECT_EQ(2, m_Device.recorder.drawCount);
}

TEST_F(ParticleRendererTest, TilesRunOverTheLifeFromTheTopLeftAndLifeAboveOneShowsFrameZero)
{
    ParticleUVAnimation tiles;
    tiles.xTile = tiles.yTile = 2;
    ParticleRenderer& renderer = MakeRenderer(kOlderParticleBillboard, 100.0f, tiles);
    ASSERT_EQ(4u, renderer.GetTileTable().size());
    struct Case
    {
        float energy; // of a start energy of 1
        Vector2f topLeft;
    };
    // The frame is trunc(4 × (1 - life)) mod 4, counted along the rows from the top. Frame 3 is
    // column 1 of row 1, so its top left is u = 0.5 and v = 1 - 0.5 = 0.5.
    const Case cases[] = {{1.0f, {0.0f, 1.0f}},  // birth: tile 0, top left
                          {3.0f, {0.0f, 1.0f}},  // life clamped to 1
                          {0.5f, {0.0f, 0.5f}},  // frame 2: bottom left
                          {0.3f, {0.0f, 0.5f}},  // frame trunc(4 × 0.7) = 2
                          {0.2f, {0.5f, 0.5f}},  // frame 3: bottom right
                          {0.0f, {0.0f, 1.0f}}}; // frame 4 mod 4: tile 0 again
    for (const Case& c : cases)
        AddParticle(Vector3f(0.0f, 0.0f, -10.0f)).energy = c.energy;
    renderer.Render(VertexChannelMap());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // Vertex 4 × i is corner 0 of particle i, because this mode keeps the particles in the
        // order they were added.
        const Vector2f uv = LastChunk().At<OlderParticleVertex>(4 * i).uv;
        EXPECT_EQ(cases[i].topLeft.x, uv.x) << i;
        EXPECT_EQ(cases[i].topLeft.y, uv.y) << i;
    }

    // Huge stored counts are capped; the draw stays inside the table.
    ParticleUVAnimation huge;
    huge.xTile = huge.yTile = 2000000000;
    // At half life the frame number is far beyond any integer type, and converting such a float
    // directly to an integer is undefined, so it has to be brought into range first.
    huge.cycles = 1e30f;
    ParticleRenderer& big = MakeRenderer(kOlderParticleBillboard, 100.0f, huge);
    EXPECT_EQ(static_cast<size_t>(ParticleRenderer::kMaxTiles), big.GetTileTable().size());
    AddParticle(Vector3f(0.0f, 0.0f, -10.0f)).energy = 0.5f;
    big.Render(VertexChannelMap());
    EXPECT_EQ(4u, LastChunk().vertices);
}

TEST_F(ParticleRendererTest, SizesAreLimitedAtTheFarPlaneShareAndAZeroShareCollapsesEveryParticle)
{
    ParticleRenderer& renderer = MakeRenderer(kOlderParticleBillboard, 0.25f);
    AddParticle(Vector3f(0.0f, 0.0f, -10.0f), 1000.0f);
    AddParticle(Vector3f(0.0f, 0.0f, -10.0f), 0.001f);
    renderer.Render(VertexChannelMap());
    // The limit grows with the particle's depth, here 10. If the view were 1.5 wide per unit of
    // depth, it would be 10 × 0.25 × 1.5 = 3.75. Size 1000 is cut to the limit, and 0.001 passes
    // unchanged.
    const float limit = 10.0f * 0.25f * ViewWidthAtFar() / m_Camera->GetFar();
    EXPECT_NEAR(limit, Corner(0, 1).x - Corner(0, 0).x, 1e-4f);
    EXPECT_NEAR(0.001f, Corner(1, 1).x - Corner(1, 0).x, 1e-6f);

    ParticleRenderer& zero = MakeRenderer(kOlderParticleBillboard, 0.0f);
    AddParticle(Vector3f(1.0f, 1.0f, -10.0f), 5.0f);
    // A collapsed particle is not skipped: its four vertices are still written, all at its centre.
    zero.Render(VertexChannelMap());
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Vector3f(1.0f, 1.0f, -10.0f), Corner(0, k));
}

TEST_F(ParticleRendererTest, SortedBillboardsLeaveTheEmittersParticlesBackToFront)
{
    ParticleRenderer& renderer = MakeRenderer(kOlderParticleSortedBillboard);
    for (float z : {-5.0f, -20.0f, -10.0f, -30.0f, -1.0f})
        AddParticle(Vector3f(0.0f, 0.0f, z));
    // Sorting reorders the emitter's own list, so an index or reference taken before Render may
    // mean another particle afterwards.
    renderer.Render(VertexChannelMap());
    std::vector<float> depths;
    for (const Particle& p : m_Emitter->GetParticles())
        depths.push_back(p.position.z);
    EXPECT_EQ((std::vector<float>{-30.0f, -20.0f, -10.0f, -5.0f, -1.0f}), depths);
    // The camera looks along -z in view space, so the most negative z is farthest and has to be
    // drawn first for nearer quads to blend over it.
    EXPECT_EQ(-30.0f, Corner(0, 0).z);
}

TEST_F(ParticleRendererTest, DegenerateQuadsAtRestLookingStraightDownAndOutsideTheModes)
{
    struct Case
    {
        const char* name;
        int mode;
        bool cameraDown;
    };
    // At rest the stretched quad has no length. Looking straight down leaves the vertical quad no
    // sideways direction. An unknown mode has no corner offsets at all.
    for (const Case& c : {Case{"stretched at rest", kOlderParticleStretched, false},
                          Case{"line-stretched at rest", kOlderParticleLineStretched, false},
                          Case{"vertical looking down", kOlderParticleVertical, true}, Case{"mode 9", 9, false}})
    {
        // The rotation is not undone, so the mode 9 case also runs with the camera looking down;
        // its result does not depend on the camera.
        if (c.cameraDown)
            m_Camera->GetGameObject().GetTransformPtr()->SetRotation(
                EulerToQuaternion(Vector3f(1.57079637f, 0.0f, 0.0f)));
        ParticleRenderer& renderer = MakeRenderer(c.mode);
        AddParticle(Vector3f(0.0f, 0.0f, -10.0f), 2.0f);
        renderer.Render(VertexChannelMap());
        // Zero area: corners 0 and 1 coincide, and so do 2 and 3.
        EXPECT_EQ(Corner(0, 0), Corner(0, 1)) << c.name;
        EXPECT_EQ(Corner(0, 2), Corner(0, 3)) << c.name;
        // Here the whole quad shrinks to a point; for the other two cases only the paired corners
        // are checked.
        if (c.mode == kOlderParticleLineStretched || c.mode == 9)
        {
            EXPECT_EQ(Corner(0, 0), Corner(0, 2)) << c.name;
        }
        if (c.mode == 9)
        {
            // The corners are at the origin, not at the particle's place (0, 0, -10), yet four
            // vertices are still written.
            EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), Corner(0, 0));
        }
    }
}

TEST_F(ParticleRendererTest, StretchedAndFlatModesPlaceTheirCorners)
{
    // Mode 1: from the particle along its velocity by length scale × size / speed.
    ParticleRenderer& stretched = MakeRenderer(kOlderParticleStretched);
    AddParticle(Vector3f(0.0f, 0.0f, -10.0f), 1.0f).velocity = Vector3f(4.0f, 0.0f, 0.0f);
    stretched.Render(VertexChannelMap());
    EXPECT_NEAR(0.0f, Corner(0, 0).x, 1e-6f);
    // The speed cancels out: 0.5 × 4 = 2, which is the length scale times the size. Corners 0 and
    // 1 lie along the velocity, 0 and 3 across it.
    EXPECT_NEAR(2.0f, Corner(0, 1).x, 1e-5f); // k = 2 × 1 / 4, tail at 0.5 × 4
    EXPECT_NEAR(0.5f, Corner(0, 0).y, 1e-6f);
    EXPECT_NEAR(-0.5f, Corner(0, 3).y, 1e-6f);

    // Mode 4: flat in the x-z plane of the particle space.
    ParticleRenderer& flat = MakeRenderer(kOlderParticleHorizontal);
    AddParticle(Vector3f(0.0f, 0.0f, -10.0f), 2.0f);
    flat.Render(VertexChannelMap());
    // Half of size 2 goes to x and z while y stays 0, so corner 0 is at z = -10 + 1 and corner 2
    // at -10 - 1.
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, -9.0f), Corner(0, 0));
    EXPECT_EQ(Vector3f(1.0f, 0.0f, -9.0f), Corner(0, 1));
    EXPECT_EQ(Vector3f(1.0f, 0.0f, -11.0f), Corner(0, 2));
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, -11.0f), Corner(0, 3));
}

TEST_F(ParticleRendererTest, TheRendererIsVisibleExactlyWhileItsEmitterHasParticlesAndLineTailsWidenTheBounds)
{
    ParticleRenderer& renderer = MakeRenderer(kOlderParticleLineStretched);
    // No player loop runs here, so the test calls UpdateSceneNode itself after each change of the
    // particle count, before reading the switch.
    renderer.UpdateSceneNode();
    EXPECT_FALSE(renderer.GetVisibleSwitch());
    Particle& p = AddParticle(Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
    p.velocity = Vector3f(0.0f, 0.0f, 1.0f);
    // The emitter is not simulated, so its box and largest size are filled in by hand for the
    // bounds to build on.
    m_Emitter->GetInfo().aabbMin = m_Emitter->GetInfo().aabbMax = Vector3f(0.0f, 0.0f, 0.0f);
    m_Emitter->GetInfo().maxParticleSize = 0.5f;
    renderer.UpdateSceneNode();
    EXPECT_TRUE(renderer.GetVisibleSwitch());
    renderer.SetTransformDirty();
    // Half the diagonal of a square of side 0.5, about 0.354, which covers a quad turned to any
    // angle. The box then runs in z from about -2.354 to 0.354.
    const float margin = 0.5f * 0.70710677f;
    EXPECT_NEAR(-2.0f - margin, renderer.GetWorldAABB().GetMin().z, 1e-5f); // the tail p − v × 2
    EXPECT_NEAR(margin, renderer.GetWorldAABB().GetMax().z, 1e-5f);

    renderer.m_StretchParticles = kOlderParticleBillboard;
    // The mode was written straight to its field, so the bounds are marked as out of date by hand.
    // A billboard ignores the velocity, and the tail drops out of the box.
    renderer.SetBoundsDirty();
    EXPECT_NEAR(-margin, renderer.GetWorldAABB().GetMin().z, 1e-5f);
    m_Emitter->ClearParticles();
    renderer.UpdateSceneNode();
    EXPECT_FALSE(renderer.GetVisibleSwitch());
}
} // namespace
