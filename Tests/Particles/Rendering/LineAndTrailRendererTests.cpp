// Line and trail renderers with a camera and the recording device: the strip builder's exact 24-byte
// vertices of a line drawn unindexed under the camera-to-world matrix, the side vector's special cases, the
// five-colour table, the vertex-count and position errors; trails through the player loop on a manual clock:
// the newest end at the object, points leaving after m_Time, a start width changed between frames, and
// autodestruct after a trail ran out.

#include "Platform/Clock/ManualClock.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Tests/Particles/Rendering/OlderRenderingScene.h"
#include "Tests/Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
class LineAndTrailRendererTest : public OlderRecordedFrameTest
{
  protected:
    void TearDown() override
    {
        GetPlayerServices() = PlayerServices();
        GetRenderManagerSceneSteps() = RenderManagerSceneSteps();
        OlderRecordedFrameTest::TearDown();
    }

    LineRenderer& MakeLine(const std::vector<Vector3f>& positions)
    {
        GameObject* owner = MakeGameObjectFromCode("line");
        LineRenderer& line = AddOlderComponent<LineRenderer>(*owner, [](LineRenderer&) {});
        line.SetVertexCount(static_cast<int>(positions.size()));
        for (size_t i = 0; i < positions.size(); ++i)
            line.SetPosition(static_cast<int>(i), positions[i]);
        return line;
    }
    const RecordedChunk& LastChunk() const { return m_Device.recorder.chunks.back(); }
    const StripVertex& Vertex(size_t i) const { return LastChunk().At<StripVertex>(i); }
};

TEST_F(LineAndTrailRendererTest, TwoPositionsGiveFourExactVerticesDrawnUnindexedUnderTheCameraToWorldMatrix)
{
    m_Camera->GetGameObject().GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    LineRenderer& line = MakeLine({Vector3f(-1.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)});
    line.SetWidth(2.0f, 4.0f);
    line.SetColors(ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 255, 128));
    line.Render(VertexChannelMap());

    ASSERT_EQ(1u, m_Device.recorder.chunks.size());
    const RecordedChunk& chunk = LastChunk();
    EXPECT_EQ(kStripVertexChannels, chunk.channelMask);
    EXPECT_EQ(kPrimitiveTriangleStrip, chunk.renderMode);
    EXPECT_EQ(4u, chunk.vertices);
    EXPECT_EQ(0u, chunk.indices);
    EXPECT_EQ(1, m_Device.recorder.drawCount);
    EXPECT_TRUE(CompareApproximately(chunk.world, m_Camera->GetCameraToWorldMatrix(), 1e-6f));

    // Camera space: x and y as in the world, z = -(10) (the camera looks along +z, camera space along -z). The
    // segment runs along x, so the side is along y (camera position × direction): half widths 1 and 2.
    const StripVertex expected[4] = {
        {Vector3f(-1.0f, -1.0f, -10.0f), ColorRGBA32(255, 0, 0, 255), Vector2f(0.0f, 1.0f)},
        {Vector3f(-1.0f, 1.0f, -10.0f), ColorRGBA32(255, 0, 0, 255), Vector2f(0.0f, 0.0f)},
        {Vector3f(1.0f, -2.0f, -10.0f), ColorRGBA32(0, 0, 255, 128), Vector2f(1.0f, 1.0f)},
        {Vector3f(1.0f, 2.0f, -10.0f), ColorRGBA32(0, 0, 255, 128), Vector2f(1.0f, 0.0f)}};
    ASSERT_EQ(sizeof(expected), chunk.bytes.size());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(expected[i].position.x, Vertex(i).position.x, 1e-5f) << i;
        EXPECT_NEAR(expected[i].position.y, Vertex(i).position.y, 1e-5f) << i;
        EXPECT_NEAR(expected[i].position.z, Vertex(i).position.z, 1e-5f) << i;
        EXPECT_EQ(expected[i].color, Vertex(i).color) << i;
        EXPECT_EQ(expected[i].uv.x, Vertex(i).uv.x) << i;
        EXPECT_EQ(expected[i].uv.y, Vertex(i).uv.y) << i;
    }

    m_Device.recorder.failGetChunk = true;
    line.Render(VertexChannelMap());
    EXPECT_EQ(1, m_Device.recorder.drawCount);
}

TEST_F(LineAndTrailRendererTest, TheStripBuildersSideVectorAndColourTable)
{
    StripVertex out[6];
    LineParameters parameters;
    parameters.outVertices = out;
    parameters.startWidth = parameters.endWidth = 2.0f;
    // A segment pointing at the camera (camera space along z through the origin): coinciding vertices.
    const Vector3f atCamera[2] = {Vector3f(0.0f, 0.0f, -5.0f), Vector3f(0.0f, 0.0f, -10.0f)};
    LineStripBuilder(parameters, atCamera, 2);
    EXPECT_EQ(out[0].position, out[1].position);
    EXPECT_EQ(out[2].position, out[3].position);

    // The last point keeps the direction of the last segment, crossed with its own position.
    const Vector3f bent[3] = {Vector3f(0.0f, 0.0f, -10.0f), Vector3f(1.0f, 0.0f, -10.0f), Vector3f(1.0f, 1.0f, -10.0f)};
    MinMaxAABB bounds;
    parameters.bounds = &bounds;
    LineStripBuilder(parameters, bent, 3);
    // Last direction (0, -1, 0): side = xy of (1, 1, -10) × (0, -1, 0) = (-10, 0), normalised (-1, 0).
    EXPECT_NEAR(2.0f, out[4].position.x, 1e-5f);
    EXPECT_NEAR(0.0f, out[5].position.x, 1e-5f);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, -10.0f), bounds.GetMin());
    EXPECT_EQ(Vector3f(1.0f, 1.0f, -10.0f), bounds.GetMax());

    // Five colours: t = 1 is table[3] moved 255/256 of the way to table[4].
    const ColorRGBA32 table[5] = {ColorRGBA32(0, 0, 0, 0), ColorRGBA32(10, 10, 10, 10), ColorRGBA32(20, 20, 20, 20),
                                  ColorRGBA32(0, 100, 255, 200), ColorRGBA32(255, 0, 0, 0)};
    EXPECT_EQ(ColorRGBA32(254, 0, 0, 0), LineTableColor(table, 1.0f));
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), LineTableColor(table, 0.0f));
    // t = 0.5 is 131071 of 262143: table[1] moved 255/256 of the way to table[2].
    EXPECT_EQ(ColorRGBA32(19, 19, 19, 19), LineTableColor(table, 0.5f));
}

TEST_F(LineAndTrailRendererTest, VertexCountAndPositionErrorsAndVisibility)
{
    LineRenderer& line = MakeLine({Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)});
    EXPECT_TRUE(line.GetVisibleSwitch());
    std::vector<std::string> lines;
    CaptureConsoleLines(&lines);
    line.SetVertexCount(-3);
    line.SetVertexCount(1);
    line.SetPosition(1, Vector3f(5.0f, 5.0f, 5.0f));
    CaptureConsoleLines(nullptr);
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos,
              lines[0].find("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!"));
    EXPECT_NE(std::string::npos, lines[1].find("LineRenderer.SetPosition index out of bounds!"));
    ASSERT_EQ(1u, line.GetPositions().size());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), line.GetPositions()[0]);
    EXPECT_FALSE(line.GetVisibleSwitch());
    line.Render(VertexChannelMap());
    EXPECT_TRUE(m_Device.recorder.chunks.empty());
    line.SetVertexCount(3);
    EXPECT_TRUE(line.GetVisibleSwitch());
}

class TrailRendererLoopTest : public LineAndTrailRendererTest
{
  protected:
    void SetUp() override
    {
        LineAndTrailRendererTest::SetUp();
        ResetPlayerLoopState();
        GetPlayerServices() = PlayerServices();
        // As the player's wiring fills them: the render manager's pre-render step refreshes the pending scene
        // nodes, the trails among them.
        GetRenderManagerSceneSteps().processPendingSceneUpdates = &ProcessPendingSceneUpdates;
        GetPlayerServices().renderPreRenderStep = [] { GetRenderManager().BeforeDrawingStep(); };
        PlayerLoop();
        Frame(0.25);
    }
    void Frame(double seconds)
    {
        m_Clock.Advance(seconds);
        PlayerLoop();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(0.25);
    }
    TrailRenderer& MakeTrail(float time)
    {
        m_Object = MakeGameObjectFromCode("trail");
        return AddOlderComponent<TrailRenderer>(*m_Object,
                                                [&](TrailRenderer& t)
                                                {
                                                    t.m_Time = time;
                                                    t.GetParameters().startWidth = 1.0f;
                                                    t.GetParameters().endWidth = 0.5f;
                                                });
    }
    void MoveTo(float x) { m_Object->GetTransformPtr()->SetPosition(Vector3f(x, 0.0f, 10.0f)); }

    ManualClock m_Clock{64.0};
    ScopedClockSource m_ClockScope{m_Clock};
    GameObject* m_Object = nullptr;
};

TEST_F(TrailRendererLoopTest, TheNewestEndSitsAtTheObjectAndPointsLeaveAfterTheirTime)
{
    TrailRenderer& trail = MakeTrail(2.0f);
    for (int i = 0; i < 4; ++i)
    {
        MoveTo(static_cast<float>(i));
        Frame(0.25);
    }
    ASSERT_EQ(4u, trail.GetPoints().size());
    EXPECT_EQ(Vector3f(3.0f, 0.0f, 10.0f), trail.GetPoints().front().position);
    // Between recorded points the ribbon still starts at the object.
    MoveTo(3.05f); // not farther than the minimum distance (0.1): no new point
    Frame(0.25);
    ASSERT_EQ(4u, trail.GetPoints().size());
    trail.Render(VertexChannelMap());
    ASSERT_EQ(1u, m_Device.recorder.chunks.size());
    EXPECT_EQ(8u, LastChunk().vertices);
    const Vector3f start = m_Camera->GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(3.05f, 0.0f, 10.0f));
    EXPECT_NEAR(start.x, (Vertex(0).position.x + Vertex(1).position.x) * 0.5f, 1e-5f);
    EXPECT_EQ(0.0f, Vertex(0).uv.x);
    EXPECT_EQ(1.0f, Vertex(7).uv.x);
    // Colour at the oldest point: 255/256 of the way from colour 3 to colour 4 (alpha 255 + floor(-254.004)).
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 0), Vertex(7).color);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), Vertex(0).color);

    // At rest nothing is added, and every point leaves once older than m_Time.
    Frames(12);
    EXPECT_TRUE(trail.GetPoints().empty());
}

TEST_F(TrailRendererLoopTest, AStartWidthSetBetweenFramesChangesTheNextDrawAndTheNextBoundsMargin)
{
    TrailRenderer& trail = MakeTrail(5.0f);
    MoveTo(0.0f);
    Frame(0.25);
    MoveTo(2.0f);
    Frame(0.25);
    trail.Render(VertexChannelMap());
    EXPECT_NEAR(1.0f, Magnitude(Vertex(0).position - Vertex(1).position), 1e-5f);
    trail.SetStartWidth(3.0f);
    trail.Render(VertexChannelMap());
    EXPECT_NEAR(3.0f, Magnitude(Vertex(0).position - Vertex(1).position), 1e-5f);
    MoveTo(4.0f);
    Frame(0.25);
    EXPECT_NEAR(4.0f + 1.5f, trail.GetBoundsBox().GetMax().x, 1e-5f);
}

TEST_F(TrailRendererLoopTest, AutodestructWaitsForATrailOfTwoPointsThatRanOut)
{
    TrailRenderer& resting = MakeTrail(0.5f);
    resting.m_Autodestruct = true;
    GameObject* restingObject = m_Object;
    const int restingID = restingObject->GetInstanceID();
    Frames(4);
    EXPECT_NE(nullptr, Object::FindLiveObject(restingID)); // one point only: never destroyed
    EXPECT_FALSE(resting.HasTrailed());

    TrailRenderer& moving = MakeTrail(0.5f);
    moving.m_Autodestruct = true;
    const int movingID = m_Object->GetInstanceID();
    MoveTo(0.0f);
    Frame(0.25);
    MoveTo(1.0f);
    Frame(0.25);
    EXPECT_TRUE(moving.HasTrailed());
    int frames = 0;
    while (Object::FindLiveObject(movingID) != nullptr && frames < 12)
    {
        Frame(0.25);
        ++frames;
    }
    EXPECT_EQ(nullptr, Object::FindLiveObject(movingID));
    EXPECT_NE(nullptr, Object::FindLiveObject(restingID));
}
} // namespace
