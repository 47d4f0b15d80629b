// The ring band, disc, hanging and top-cap strips and the jitter grid, built on generated textures of known
// size: counts, positions, texture coordinates and indices compared exactly.

#include "Game/World/RingMeshes.h"
#include "Tests/Game/World/WorldTestSupport.h"

#include <cmath>

using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
// Builds each ring, strip and grid behaviour on an object of its own, lets a frame pass and
// compares the mesh its filter shows with hand-worked counts and coordinates. Values that come
// straight from constants are compared exactly, while those that pass through trigonometry or
// repeated addition get a small tolerance. Rings have 64 segments, and the layouts made of vertex
// pairs repeat the first pair at the end so that the texture can finish at a different u than it
// started with. The grid is also run for several frames, since its coordinates move.
class RingMeshTest : public WorldPlayerTest
{
  protected:
    // The setup runs before activation, so the first build already sees its values. It is a plain
    // function pointer, which means that a lambda passed here cannot capture anything.
    template <class T> T* Built(const char* name, int32_t width, int32_t height, void (*setup)(T*) = nullptr)
    {
        ZorvaEngine::GameObject* object = NewTexturedObject(name, width, height);
        T* behaviour = object->AddComponent<T>();
        if (setup != nullptr)
            setup(behaviour);
        object->SetActive(true);
        Frame();
        return behaviour;
    }
    static ZorvaEngine::Mesh* MeshOf(ZorvaEngine::Component* c)
    {
        return FilterOf(c->get_gameObject())->get_sharedMesh();
    }
    // The index just labels a failure message; it selects nothing.
    static void ExpectVector(const Vector3& expected, const Vector3& actual, int index)
    {
        EXPECT_EQ(expected.x, actual.x) << index;
        EXPECT_EQ(expected.y, actual.y) << index;
        EXPECT_EQ(expected.z, actual.z) << index;
    }
};
} // namespace

TEST_F(RingMeshTest, RingBandDefaultsCloseTheStripAndWrapTheTextureOnce)
{
    RingBandMesh* band = Built<RingBandMesh>("Band", 256, 64);
    ZorvaEngine::Mesh* mesh = MeshOf(band);
    ASSERT_TRUE(IsLive(mesh));
    const std::vector<Vector3> v = Elements<Vector3>(mesh->get_vertices());
    // 64 segments need 65 pairs, 130 vertices in all, with the inner vertex at even indices and
    // the outer one at odd indices.
    ASSERT_EQ(130u, v.size());
    ExpectVector({0, 0, 0.5f}, v[0], 0);
    ExpectVector({0, 0, 1.0f}, v[1], 1);
    // The closing pair must equal the first exactly. The sine of a full turn in floating point is
    // not quite 0, so a recomputed position could leave a hairline gap.
    ExpectVector(v[0], v[128], 128);
    ExpectVector(v[1], v[129], 129);
    // Vertex 33 is the outer one of pair 16, and 16 of 64 steps make a quarter turn.
    EXPECT_NEAR(1.0f, v[33].x, 1e-5); // a quarter of the way round lies on +X
    const std::vector<int32_t> strip = Elements<int32_t>(band->indices);
    // These are strip indices: after the first two, each index adds one triangle, so counting up
    // from 0 to 129 covers the whole band.
    ASSERT_EQ(130u, strip.size());
    for (int32_t k = 0; k < 130; ++k)
        EXPECT_EQ(k, strip[k]);
    const std::vector<Vector2> uv = Elements<Vector2>(mesh->get_uv());
    ASSERT_EQ(130u, uv.size());
    for (int32_t k = 0; k <= 64; ++k)
    {
        EXPECT_NEAR(k / 64.0f, uv[2 * k].x, 1e-5) << k;
        EXPECT_EQ(uv[2 * k].x, uv[2 * k + 1].x);
        EXPECT_EQ(0.0f, uv[2 * k].y);
        EXPECT_EQ(1.0f, uv[2 * k + 1].y);
    }
}

TEST_F(RingMeshTest, RingBandTilingAndMirroredRepeats)
{
    RingBandMesh* tiled = Built<RingBandMesh>("Tiled", 256, 64, [](RingBandMesh* b) { b->tiling = 2.0f; });
    std::vector<Vector2> uv = Elements<Vector2>(MeshOf(tiled)->get_uv());
    // One segment covers 2 * pi / 64 = 0.098 units at radius 1, and tiling 2 halves that to about
    // 0.049 in u. After 64 segments u is about 3.14, which is why the last pair must lie above 3.
    const float du = 6.2831855f * 1.0f * 1.0f / 64.0f / 2.0f;
    EXPECT_NEAR(du, uv[2].x, 1e-6);
    EXPECT_GT(uv[128].x, 3.0f);

    RingBandMesh* mirrored = Built<RingBandMesh>("Mirrored", 256, 64,
                                                 [](RingBandMesh* b)
                                                 {
                                                     b->tiling = 2.0f;
                                                     b->mirrorRepeats = true;
                                                 });
    uv = Elements<Vector2>(MeshOf(mirrored)->get_uv());
    // The same run to 3.14 is now folded back and forth between 0 and 1. Samples lie about 0.049
    // apart, so one falls within 0.025 of a peak, and the highest must exceed 0.95. This rules out
    // a result that stays in range merely by staying small.
    float highest = 0.0f;
    for (const Vector2& c : uv)
    {
        EXPECT_GE(c.x, 0.0f);
        EXPECT_LE(c.x, 1.0f);
        highest = std::max(highest, c.x);
    }
    EXPECT_GT(highest, 0.95f);

    RingBandMesh* half =
        Built<RingBandMesh>("Half", 256, 64, [](RingBandMesh* b) { b->uvRect = ZorvaEngine::Rect(0, 0, 0.5f, 0); });
    uv = Elements<Vector2>(MeshOf(half)->get_uv());
    EXPECT_NEAR(0.5f, uv[128].x, 1e-5); // 128 pixels of 256 wrapped once
    // The band leaves the empty height in its field, whereas the disc below fills its rectangle
    // with the texture size.
    EXPECT_EQ(0.0f, half->uvRect.get_height());
}

TEST_F(RingMeshTest, RingDiscLayouts)
{
    struct Case
    {
        int32_t layout;
        size_t vertexCount;
        size_t indexCount;
        std::vector<int32_t> firstIndices;
        std::vector<int32_t> lastIndices;
    };
    // Flat has one centre and 64 rim vertices, and its last triangle returns to rim vertex 1, so
    // none is repeated: 64 * 3 = 192 indices. Radial has 65 pairs joined by 64 quads of 6 indices,
    // which makes 384, and the last quad ends on the repeated pair 128 and 129.
    const Case cases[] = {
        {RingDiscMesh::Flat, 65, 192, {0, 1, 2}, {0, 64, 1}},
        {RingDiscMesh::Radial, 130, 384, {0, 1, 2, 2, 1, 3}, {126, 127, 128, 128, 127, 129}},
    };
    for (const Case& c : cases)
    {
        ZorvaEngine::GameObject* object = NewTexturedObject("Disc", 256, 128);
        auto* disc = object->AddComponent<RingDiscMesh>();
        disc->layout = c.layout;
        object->SetActive(true);
        Frame();
        ZorvaEngine::Mesh* mesh = MeshOf(disc);
        const std::vector<Vector3> v = Elements<Vector3>(mesh->get_vertices());
        const std::vector<Vector2> uv = Elements<Vector2>(mesh->get_uv());
        const std::vector<int32_t> t = Elements<int32_t>(mesh->get_triangles());
        ASSERT_EQ(c.vertexCount, v.size()) << c.layout;
        EXPECT_EQ(c.vertexCount, uv.size());
        ASSERT_EQ(c.indexCount, t.size());
        EXPECT_EQ(c.firstIndices, std::vector<int32_t>(t.begin(), t.begin() + c.firstIndices.size()));
        EXPECT_EQ(c.lastIndices, std::vector<int32_t>(t.end() - c.lastIndices.size(), t.end()));
        EXPECT_EQ(256.0f, disc->uvRect.get_width());
        EXPECT_EQ(128.0f, disc->uvRect.get_height());
        for (const Vector3& p : v)
            EXPECT_EQ(0.0f, p.y);
        if (c.layout == RingDiscMesh::Flat)
        {
            // Flat lays the texture over the disc as seen from above: the centre takes the middle
            // of the texture and the rim point at +Z the middle of its top edge.
            ExpectVector({0, 0, 0}, v[0], 0);
            EXPECT_EQ(0.5f, uv[0].x);
            EXPECT_EQ(0.5f, uv[0].y);
            ExpectVector({0, 0, 1}, v[1], 1);
            EXPECT_EQ(0.5f, uv[1].x);
            EXPECT_EQ(1.0f, uv[1].y);
        }
        else
        {
            // Radial pairs a centre vertex at even indices with a rim vertex at odd ones. v runs
            // from centre to rim, and u grows with the arc length, reaching 2 * pi after a full
            // turn at radius 1.
            ExpectVector({0, 0, 1}, v[1], 1);
            ExpectVector({0, 0, 1}, v[129], 129);
            ExpectVector({0, 0, 0}, v[128], 128);
            EXPECT_EQ(0.0f, uv[0].y);
            EXPECT_EQ(1.0f, uv[1].y);
            EXPECT_NEAR(6.2831855f, uv[128].x, 1e-4);
        }
    }
}

TEST_F(RingMeshTest, HangingAndTopCapStrips)
{
    HangingStripMesh* hanging = Built<HangingStripMesh>("Hanging", 0, 0);
    std::vector<Vector3> v = Elements<Vector3>(MeshOf(hanging)->get_vertices());
    ASSERT_EQ(6u, v.size());
    // The first two vertices share x = -7.5 and lie 15 units apart in height, so the numbering
    // climbs an edge instead of crossing the strip.
    ExpectVector({-7.5f, -550, 0}, v[0], 0);
    ExpectVector({-7.5f, -535, 0}, v[1], 1);
    ExpectVector({7.5f, 0, 0}, v[5], 5);
    EXPECT_EQ(0.99f, Elements<Vector2>(MeshOf(hanging)->get_uv())[4].y);
    EXPECT_EQ(12u, Elements<int32_t>(MeshOf(hanging)->get_triangles()).size());

    TopCapStripMesh* cap = Built<TopCapStripMesh>("Cap", 0, 0);
    v = Elements<Vector3>(MeshOf(cap)->get_vertices());
    ASSERT_EQ(6u, v.size());
    EXPECT_EQ(-15.0f, v[1].y);
    EXPECT_EQ(-15.0f, v[3].y);
    EXPECT_EQ(-100.0f, v[4].y);
    EXPECT_EQ(0.1f, Elements<Vector2>(MeshOf(cap)->get_uv())[5].y);
    const float sx = cap->get_transform()->get_localScale().x;
    // Either sign passes, so the test does not depend on which way round the strip was flipped.
    EXPECT_TRUE(sx == 1.0f || sx == -1.0f);
}

TEST_F(RingMeshTest, JitterGridIndicesAndRestCoordinates)
{
    struct Case
    {
        int32_t resolution;
        size_t vertices;
        size_t indices;
        std::vector<int32_t> first;
    };
    // A resolution of n gives (n + 1) * (n + 1) vertices and n * n cells of 6 indices: 16 and 54
    // for 3, 9 and 24 for 2. The row length shows in the first cell, whose upper corners are 4 and
    // 5 for 3, but 3 and 4 for 2.
    const Case cases[] = {{3, 16, 54, {0, 1, 5, 0, 5, 4}}, {2, 9, 24, {0, 1, 4, 0, 4, 3}}};
    for (const Case& c : cases)
    {
        JitterGridMesh* grid = Built<JitterGridMesh>("Grid", 0, 0);
        grid->resolution = c.resolution;
        // The grid was already activated by Built, so the new resolution needs an explicit Build,
        // and the mesh is fetched after it.
        grid->Build();
        ZorvaEngine::Mesh* mesh = grid->meshFilter->get_sharedMesh();
        const std::vector<Vector3> v = Elements<Vector3>(mesh->get_vertices());
        const std::vector<int32_t> t = Elements<int32_t>(mesh->get_triangles());
        ASSERT_EQ(c.vertices, v.size());
        ASSERT_EQ(c.indices, t.size());
        EXPECT_EQ(c.first, std::vector<int32_t>(t.begin(), t.begin() + 6));
        ExpectVector({-0.5f, 0, 0}, v[0], 0);
        ExpectVector({0.5f, 1, 0}, v.back(), -1);
        ASSERT_NE(nullptr, grid->restUvs);
        // Every jitter stays within 0.03 of the rest coordinates, so nothing drifts.
        for (int i = 0; i < 12; ++i)
            Frame();
        const std::vector<Vector2> uv = Elements<Vector2>(mesh->get_uv());
        for (size_t i = 0; i < uv.size(); ++i)
        {
            // The extra 0.0001 above the 0.03 limit leaves room for rounding.
            EXPECT_LE(std::fabs(uv[i].x - (*grid->restUvs)[static_cast<int32_t>(i)].x), 0.0301f);
            EXPECT_LE(std::fabs(uv[i].y - (*grid->restUvs)[static_cast<int32_t>(i)].y), 0.0301f);
        }
    }
}
