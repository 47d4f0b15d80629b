// The bouncy surface through the player loop: at rest it writes no vertices, impacts on one column add, and a
// released press springs back at the release rate with the settling flag held until every column is at rest.

#include "Game/World/BouncySurfaceMesh.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Tests/Game/World/WorldTestSupport.h"

#include <algorithm>
#include <cmath>

using ZorvaEngine::Vector3;

namespace
{
// Fixture for a surface 10 wide and 2 high with 5 columns, so the column edges lie 2 apart at x =
// 0, 2, 4, 6, 8 and 10. Both curves are flat at 1, which keeps them out of the expected numbers.
class BouncySurfaceTest : public WorldPlayerTest
{
  protected:
    // Two keys with the same value hold the curve level from 0 to 100, so the time at which it is
    // read does not matter.
    static ZorvaEngine::AnimationCurve* Flat(float value)
    {
        ZorvaEngine::AnimationCurve* curve = ZorvaEngine::AnimationCurve::Create();
        curve->AddKey(0.0f, value);
        curve->AddKey(100.0f, value);
        return curve;
    }
    // The size, column count and curves are filled in before SetActive and the first frame, so the
    // mesh is built from them. A mesh passed in sits on the filter before the component is added.
    BouncySurfaceMesh* NewSurface(ZorvaEngine::Mesh* existing = nullptr)
    {
        ZorvaEngine::GameObject* object = NewTexturedObject("Surface", 0, 0);
        if (existing != nullptr)
            FilterOf(object)->set_sharedMesh(existing);
        auto* surface = object->AddComponent<BouncySurfaceMesh>();
        surface->width = 10.0f;
        surface->height = 2.0f;
        surface->columns = 5;
        surface->impactCurve = Flat(1.0f);
        surface->pressCurve = Flat(1.0f);
        object->SetActive(true);
        Frame(1.0 / 60.0);
        return surface;
    }
    static std::vector<Vector3> Vertices(BouncySurfaceMesh* s) { return Elements<Vector3>(s->mesh->get_vertices()); }
};
} // namespace

TEST_F(BouncySurfaceTest, AtRestItLiesOnItsLiftAndWritesNoVertices)
{
    BouncySurfaceMesh* surface = NewSurface();
    ASSERT_TRUE(IsLive(surface->mesh));
    std::vector<Vector3> v = Vertices(surface);
    // Five columns have six edges with two vertices each: edge n owns vertex 2n at the bottom and
    // 2n + 1 at the top.
    ASSERT_EQ(12u, v.size());
    for (size_t i = 0; i < v.size(); i += 2)
    {
        EXPECT_EQ(0.25f, v[i].y);
        EXPECT_EQ(2.25f, v[i + 1].y);
        EXPECT_EQ(static_cast<float>(i / 2) * 2.0f, v[i].x);
    }
    // Five quads of two triangles take 5 * 6 indices.
    EXPECT_EQ(30u, Elements<int32_t>(surface->mesh->get_triangles()).size());
    for (int i = 0; i < 5; ++i)
        Frame(1.0 / 60.0);
    EXPECT_EQ(0, surface->vertexUploads);
    EXPECT_FALSE(surface->settling);
}

TEST_F(BouncySurfaceTest, NearestColumnTiesKeepTheLowerIndex)
{
    BouncySurfaceMesh* surface = NewSurface();
    // x = 5 is exactly between edge 2 at x = 4 and edge 3 at x = 6, and the lower index wins.
    EXPECT_EQ(2, surface->NearestColumn(Vector3(5.0f, 0, 0)));
    EXPECT_EQ(0, surface->NearestColumn(Vector3(-3.0f, 0, 0)));
    EXPECT_EQ(5, surface->NearestColumn(Vector3(11.0f, 0, 0)));
    // A point just past the right end gets the last edge, but one this far away gives 0.
    EXPECT_EQ(0, surface->NearestColumn(Vector3(5000.0f, 0, 0)));
}

TEST_F(BouncySurfaceTest, ImpactsOnOneColumnAddAndDieAfter459Steps)
{
    BouncySurfaceMesh* surface = NewSurface();
    surface->AddImpact(1.0f, Vector3(4.0f, 0, 0), 1.0f);
    ASSERT_EQ(1u, surface->impacts.size());
    EXPECT_EQ(2, surface->impacts[0].column);
    EXPECT_EQ(10.0f, surface->impacts[0].amplitude);
    EXPECT_FLOAT_EQ(0.1f, surface->impacts[0].rate);
    surface->impacts[0].Step(1.0f / 60.0f);
    // After one step the envelope is 0.99 and the sine has moved on by rate * dt of a quarter
    // turn, about 0.0259 in all.
    EXPECT_NEAR(10.0 * 0.99 * std::sin(0.1 / 60.0 * M_PI / 2.0), surface->impacts[0].offset, 1e-5);
    // The hand-stepped impact has to go, or it would add to the column offset measured below.
    surface->impacts.clear();

    surface->AddImpact(60.0f, Vector3(4.0f, 0, 0), 1.0f);
    surface->AddImpact(60.0f, Vector3(4.0f, 0, 0), 1.0f);
    Frame(1.0 / 60.0);
    ASSERT_EQ(2u, surface->impacts.size());
    // Both impacts were added with the same values and stepped by the same frame, so one offset
    // stands for either.
    const float one = surface->impacts[0].offset;
    EXPECT_GT(one, 0.0f);
    const std::vector<Vector3> v = Vertices(surface);
    EXPECT_NEAR(0.25f - 2.0f * one, v[4].y, 1e-5); // both impacts push column 2's bottom down
    // Two impacts in one frame still cost a single vertex write.
    EXPECT_EQ(1, surface->vertexUploads);

    surface->impacts.resize(1);
    // The envelope starts again from 1 so that the count is exact: 0.99^458 is about 0.01002 and
    // 0.99^459 about 0.00992, the first value under 0.01.
    surface->impacts[0].envelope = 1.0f;
    int steps = 0;
    while (!surface->impacts.empty() && steps < 1000)
    {
        surface->UpdateImpacts();
        ++steps;
    }
    EXPECT_EQ(459, steps);
}

TEST_F(BouncySurfaceTest, AReleasedPressReturnsAtTheReleaseRateAndSettlingClearsOnlyAtRest)
{
    BouncySurfaceMesh* surface = NewSurface();
    // The press is given once and not repeated, so the first frame moves towards it and the next
    // one already releases.
    surface->Press(Vector3(4.0f, 0, 0), 0.0f);
    Frame(1.0 / 60.0);
    EXPECT_TRUE(surface->settling);
    float dt = ZorvaEngine::Time::get_deltaTime();
    const float pressed = (*surface->pressOffset)[2];
    // With dt = 1/60 the first frame covers half of the 0.25 depth, 0.125; the release then leaves
    // 0.125 * (1 - 10/60), about 0.104.
    EXPECT_NEAR(0.25f * std::min(1.0f, 30.0f * dt), pressed, 1e-6); // at the press rate towards the depth
    Frame(1.0 / 60.0);
    dt = ZorvaEngine::Time::get_deltaTime();
    const float released = (*surface->pressOffset)[2];
    EXPECT_NEAR(pressed * (1.0f - 10.0f * dt), released, 1e-6); // back at the release rate
    int frames = 0;
    while (surface->settling && frames < 1000)
    {
        // While the flag is still set the column must be measurably away from rest, so the flag
        // cannot outlast the movement.
        EXPECT_FALSE(ZorvaEngine::Mathf::Approximately((*surface->pressOffset)[2], 0.0f));
        Frame(1.0 / 60.0);
        ++frames;
    }
    EXPECT_FALSE(surface->settling);
    // Once settled, a further frame must not write the vertices again.
    const int32_t uploads = surface->vertexUploads;
    Frame(1.0 / 60.0);
    EXPECT_EQ(uploads, surface->vertexUploads);
    const std::vector<Vector3> v = Vertices(surface);
    EXPECT_NEAR(0.25f, v[4].y, 1e-5);
}

TEST_F(BouncySurfaceTest, AMeshAlreadyOnTheFilterStillGetsItsColumns)
{
    BouncySurfaceMesh* surface = NewSurface(ZorvaEngine::Mesh::Create());
    ASSERT_NE(nullptr, surface->pressOffset);
    ASSERT_NE(nullptr, surface->pressTarget);
    // One entry for each of the six column edges, not for each of the five columns.
    EXPECT_EQ(6, surface->pressOffset->GetLength());
    surface->Press(Vector3(0, 0, 0), 0.0f);
    Frame(1.0 / 60.0);
    EXPECT_TRUE(surface->settling);
}
