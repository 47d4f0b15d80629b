// The procedural quad and the nine-slice mesh built on generated textures of known size: positions, texture
// coordinates and indices compared exactly.

#include "Game/World/NineSliceMesh.h"
#include "Game/World/ProceduralQuadMesh.h"
#include "Tests/Game/World/WorldTestSupport.h"

#include <cmath>

using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
// Builds quads and nine-slice panels on textured objects and reads the vertices, texture
// coordinates and indices back from the finished meshes. Fields such as the pixel rectangle are
// set between adding the component and activating the object, because activation is what makes the
// component build. Most expected values are binary fractions, so they can be compared exactly
// rather than within a tolerance. The quad tests also cover when a mesh is built, kept or
// replaced.
class ProceduralMeshTest : public WorldPlayerTest
{
  protected:
    ProceduralQuadMesh* NewQuad(const char* name, int32_t width, int32_t height, ZorvaEngine::Rect rect)
    {
        ZorvaEngine::GameObject* object = NewTexturedObject(name, width, height);
        auto* quad = object->AddComponent<ProceduralQuadMesh>();
        quad->uvRect = rect;
        object->SetActive(true);
        return quad;
    }
    // The vertex order is top left, bottom left, top right, bottom right. A failed ASSERT in here
    // returns from this helper but not from the test that called it.
    static void ExpectQuadUVs(ZorvaEngine::Mesh* mesh, float u0, float u1, float vBottom, float vTop)
    {
        const std::vector<Vector2> uv = Elements<Vector2>(mesh->get_uv());
        ASSERT_EQ(4u, uv.size());
        const Vector2 expected[4] = {{u0, vTop}, {u0, vBottom}, {u1, vTop}, {u1, vBottom}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(expected[i].x, uv[i].x) << i;
            EXPECT_EQ(expected[i].y, uv[i].y) << i;
        }
    }
};
} // namespace

TEST_F(ProceduralMeshTest, QuadMapsItsPixelRectangle)
{
    struct Case
    {
        ZorvaEngine::Rect rect;
        float u0, u1, vBottom, vTop;
    };
    // The rectangle is in pixels with y counted down from the top, while v runs up. For {16, 8,
    // 16, 8} on 64 x 32, u goes from 16/64 = 0.25 to 32/64 = 0.5, vTop is 1 - 8/32 = 0.75 and
    // vBottom is 1 - 16/32 = 0.5. An empty rectangle stands for the whole texture.
    const Case cases[] = {
        {{16, 8, 16, 8}, 0.25f, 0.5f, 0.5f, 0.75f},
        {{0, 0, 0, 0}, 0.0f, 1.0f, 0.0f, 1.0f},
        {{32, 0, 32, 32}, 0.5f, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        ProceduralQuadMesh* quad = NewQuad("Quad", 64, 32, c.rect);
        ASSERT_TRUE(IsLive(quad->mesh));
        EXPECT_EQ(64.0f, quad->GetTextureWidth());
        EXPECT_EQ(32.0f, quad->GetTextureHeight());
        ZorvaEngine::Mesh* shown = FilterOf(quad->get_gameObject())->get_sharedMesh();
        EXPECT_TRUE(ZorvaEngine::Object::op_Equality(shown, quad->mesh));
        ExpectQuadUVs(quad->mesh, c.u0, c.u1, c.vBottom, c.vTop);
        const std::vector<Vector3> v = Elements<Vector3>(quad->mesh->get_vertices());
        ASSERT_EQ(4u, v.size());
        const Vector3 corners[4] = {{-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(corners[i].x, v[i].x);
            EXPECT_EQ(corners[i].y, v[i].y);
            EXPECT_EQ(corners[i].z, v[i].z);
        }
        // The two triangles share the diagonal from vertex 1 to vertex 2, and both run clockwise
        // with x to the right and y up.
        EXPECT_EQ((std::vector<int32_t>{0, 2, 1, 1, 2, 3}), Elements<int32_t>(quad->mesh->get_triangles()));
    }
}

TEST_F(ProceduralMeshTest, TwoQuadsShareVerticesAndIndicesButNotTextureCoordinates)
{
    ProceduralQuadMesh* a = NewQuad("A", 64, 32, {0, 0, 32, 32});
    ProceduralQuadMesh* b = NewQuad("B", 64, 32, {32, 0, 32, 32});
    EXPECT_EQ(a->vertices, b->vertices);
    EXPECT_EQ(a->triangles, b->triangles);
    EXPECT_EQ(ProceduralQuadMesh::SharedVertices(), a->vertices);
    EXPECT_NE(a->uvs, b->uvs);
    // Both meshes are checked after both quads exist, so a second build that wrote into the first
    // quad's coordinates would show here.
    ExpectQuadUVs(a->mesh, 0.0f, 0.5f, 0.0f, 1.0f);
    ExpectQuadUVs(b->mesh, 0.5f, 1.0f, 0.0f, 1.0f);
}

TEST_F(ProceduralMeshTest, SetUVRectLeavesTheFieldAndAMissingTextureWritesNoNaN)
{
    ProceduralQuadMesh* quad = NewQuad("Quad", 64, 32, {16, 8, 16, 8});
    // Each axis falls back on its own: width 0 gives the full 0 to 1 in u, while height 16 of 32
    // is honoured and puts vBottom at 1 - 16/32 = 0.5. The field still holds the 16 wide rectangle
    // it was built with.
    quad->SetUVRect(0, 0, 0, 16);
    ExpectQuadUVs(quad->mesh, 0.0f, 1.0f, 0.5f, 1.0f);
    EXPECT_EQ(16.0f, quad->uvRect.get_width());

    // The rectangle has pixel values here but there is no texture size to divide them by. The mesh
    // must be built all the same.
    ProceduralQuadMesh* bare = NewQuad("Bare", 0, 0, {16, 8, 16, 8});
    ASSERT_TRUE(IsLive(bare->mesh));
    EXPECT_EQ(0.0f, bare->GetTextureWidth());
    for (const Vector2& uv : Elements<Vector2>(bare->mesh->get_uv()))
    {
        EXPECT_FALSE(std::isnan(uv.x));
        EXPECT_FALSE(std::isnan(uv.y));
    }
}

TEST_F(ProceduralMeshTest, AnOverrideMeshStaysUntilRebuild)
{
    ZorvaEngine::GameObject* object = NewTexturedObject("Override", 64, 32);
    ZorvaEngine::Mesh* ready = ZorvaEngine::Mesh::Create();
    FilterOf(object)->set_sharedMesh(ready);
    auto* quad = object->AddComponent<ProceduralQuadMesh>();
    quad->overrideMesh = ready;
    object->SetActive(true);
    // With an override set, waking builds nothing and the filter goes on showing the ready mesh.
    EXPECT_EQ(nullptr, quad->mesh);
    EXPECT_TRUE(ZorvaEngine::Object::op_Equality(FilterOf(object)->get_sharedMesh(), ready));

    quad->Awake();
    EXPECT_EQ(nullptr, quad->mesh);
    // Rebuild drops the override and builds the quad's own mesh. From then on Awake has to keep
    // that mesh, hence the pointer comparison below.
    quad->Rebuild();
    EXPECT_EQ(nullptr, quad->overrideMesh);
    ASSERT_TRUE(IsLive(quad->mesh));
    ZorvaEngine::Mesh* built = quad->mesh;
    quad->Awake();
    EXPECT_EQ(built, quad->mesh);
}

TEST_F(ProceduralMeshTest, NineSliceKeepsItsBorderAndMapsTheRectangleHalves)
{
    struct Case
    {
        Vector2 size;
        ZorvaEngine::Rect rect;
        float columns[4];
        float rows[4];
        float us[4];
        float vs[4];
    };
    // The border is 0.2 units whatever the size: a panel 4 wide has columns at -2, -1.8, 1.8 and
    // 2. Both inner columns take the middle of the rectangle, so {32, 0, 32, 16} on 64 x 64 gives
    // u 0.5, 0.75, 0.75, 1 and v 1, 0.875, 0.875, 0.75. Positions are written as sums because a
    // rounded literal might differ in the last bit and fail the exact comparison.
    const Case cases[] = {
        {{1, 1},
         {0, 0, 0, 0},
         {-0.5f, -0.5f + 0.2f, 0.5f - 0.2f, 0.5f},
         {0.5f, 0.5f - 0.2f, -0.5f + 0.2f, -0.5f},
         {0, 0.5f, 0.5f, 1},
         {1, 0.5f, 0.5f, 0}},
        {{1, 1},
         {32, 0, 32, 16},
         {-0.5f, -0.5f + 0.2f, 0.5f - 0.2f, 0.5f},
         {0.5f, 0.5f - 0.2f, -0.5f + 0.2f, -0.5f},
         {0.5f, 0.75f, 0.75f, 1},
         {1, 0.875f, 0.875f, 0.75f}},
        {{4, 1},
         {0, 0, 0, 0},
         {-2, -2 + 0.2f, 2 - 0.2f, 2},
         {0.5f, 0.5f - 0.2f, -0.5f + 0.2f, -0.5f},
         {0, 0.5f, 0.5f, 1},
         {1, 0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases)
    {
        ZorvaEngine::GameObject* object = NewTexturedObject("Panel", 64, 64);
        auto* panel = object->AddComponent<NineSliceMesh>();
        panel->size = c.size;
        panel->uvRect = c.rect;
        object->SetActive(true);
        Frame();
        ASSERT_TRUE(IsLive(panel->GetMesh()));
        // The editor's gizmo draws only outside play.
        panel->OnDrawGizmos();
        // An empty rectangle is replaced in the field itself by the full texture size.
        if (c.rect.get_width() == 0)
        {
            EXPECT_EQ(64.0f, panel->uvRect.get_width());
            EXPECT_EQ(64.0f, panel->uvRect.get_height());
        }
        const std::vector<Vector3> v = Elements<Vector3>(panel->GetMesh()->get_vertices());
        const std::vector<Vector2> uv = Elements<Vector2>(panel->GetMesh()->get_uv());
        ASSERT_EQ(16u, v.size());
        ASSERT_EQ(16u, uv.size());
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                // Vertices run row by row from the top left, four to a row.
                const int i = 4 * row + column;
                EXPECT_EQ(c.columns[column], v[i].x) << i;
                EXPECT_EQ(c.rows[row], v[i].y) << i;
                EXPECT_EQ(0.0f, v[i].z);
                EXPECT_EQ(c.us[column], uv[i].x) << i;
                EXPECT_EQ(c.vs[row], uv[i].y) << i;
            }
        const std::vector<int32_t> indices = Elements<int32_t>(panel->GetMesh()->get_triangles());
        // Nine cells of two triangles make 9 * 6 = 54 indices. The last cell starts at row 2,
        // column 2, which is vertex 4 * 2 + 2 = 10.
        ASSERT_EQ(54u, indices.size());
        EXPECT_EQ((std::vector<int32_t>{0, 1, 4, 4, 1, 5}), std::vector<int32_t>(indices.begin(), indices.begin() + 6));
        EXPECT_EQ((std::vector<int32_t>{10, 11, 14, 14, 11, 15}),
                  std::vector<int32_t>(indices.end() - 6, indices.end()));
    }
}
