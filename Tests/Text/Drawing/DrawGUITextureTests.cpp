// GUI texture drawing: pixel snapping of the rectangle, the quad and the nine-slice grid with their uvs and
// indices, the null texture, a buffer that gives no chunk, a material of two passes, and a texture without
// pixels (one uv unit per border pixel rather than a division by zero).
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Text/DrawGUITexture.h"
#include "Tests/Serialize/ReportCapture.h"
#include "Tests/Text/Drawing/TextDrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace TextDrawingTests
{
namespace
{
// Draws GUI textures into a recording dynamic vertex buffer and checks the vertices, indices and
// draw counts it kept. A test makes a texture, calls DrawGUITexture with the material it needs,
// then reads the recorded geometry back through the fixture's helpers. The buffer holds the state
// of the chunk last released, while its draw count adds up over calls, so a test that draws twice
// must compare against the earlier total.
class DrawGUITextureTest : public TextDrawingTest
{
  protected:
    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->Reset();
        // A width of zero skips InitTexture and leaves a texture object that has no pixels, which
        // the last test relies on.
        if (width > 0)
            texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 0);
        return texture;
    }
    std::vector<UIVertex> Vertices() const
    {
        const RecordingDynamicVBO& vbo = device.dynamicVBO;
        std::vector<UIVertex> out(vbo.releasedVertices);
        // The recorded bytes are read as UIVertex, so this holds only while the drawing code
        // writes that exact layout. Only the released vertices are copied, not whatever else the
        // buffer holds.
        std::memcpy(out.data(), vbo.vertexBytes.data(), out.size() * sizeof(UIVertex));
        return out;
    }
    std::vector<uint16_t> Indices() const
    {
        const RecordingDynamicVBO& vbo = device.dynamicVBO;
        return std::vector<uint16_t>(vbo.indices.begin(), vbo.indices.begin() + vbo.releasedIndices);
    }
};

TEST_F(DrawGUITextureTest, AQuadSnapsItsCornersToWholePixels)
{
    Texture2D* texture = MakeTexture(32, 32);
    // Edges are rounded, not the size: the right edge 10.4 + 100.2 = 110.6 becomes 111 and the
    // bottom 20.6 + 50 = 70.6 becomes 71. The quad is therefore 101 pixels wide, where rounding
    // the width would give 100.
    DrawGUITexture(Rectf(10.4f, 20.6f, 100.2f, 50.0f), texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 0, 0,
                   ColorRGBA32(10, 20, 30, 40), material);
    const RecordingDynamicVBO& vbo = device.dynamicVBO;
    EXPECT_EQ(vbo.chunkChannelMask, 13u);
    EXPECT_EQ(vbo.chunkRenderMode, kPrimitiveTriangles);
    EXPECT_EQ(vbo.drawCount, 1);
    const std::vector<UIVertex> v = Vertices();
    ASSERT_EQ(v.size(), 4u);
    // x from 10 to 111 (covering pixels 10-110 ... the edge pixels as the rasteriser takes them), y 21 to 71.
    EXPECT_EQ(v[0].position, Vector3f(10.0f, 71.0f, 0.0f));
    EXPECT_EQ(v[1].position, Vector3f(111.0f, 71.0f, 0.0f));
    EXPECT_EQ(v[2].position, Vector3f(10.0f, 21.0f, 0.0f));
    EXPECT_EQ(v[3].position, Vector3f(111.0f, 21.0f, 0.0f));
    // Vertex 0 lies on the edge with the larger y, yet has v = 0: v grows as screen y falls.
    EXPECT_EQ(v[0].uv, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(v[3].uv, Vector2f(1.0f, 1.0f));
    EXPECT_EQ(v[2].color, ColorRGBA32(10, 20, 30, 40));
    EXPECT_EQ(Indices(), (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
}

TEST_F(DrawGUITextureTest, BordersMakeANineSliceGridOfSixteenVertices)
{
    Texture2D* texture = MakeTexture(32, 32);
    DrawGUITexture(Rectf(0.0f, 0.0f, 100.0f, 60.0f), texture, 4, 4, 4, 4, ColorRGBA32(255, 255, 255, 255), material);
    const std::vector<UIVertex> v = Vertices();
    ASSERT_EQ(v.size(), 16u);
    const std::vector<uint16_t> indices = Indices();
    // Nine cells of two triangles make 9 x 6 = 54 indices. A cell whose first vertex is i uses i,
    // i + 4, i + 1 and i + 1, i + 4, i + 5, as a row has four vertices; the last cell starts at
    // 10.
    ASSERT_EQ(indices.size(), 54u);
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 12),
              (std::vector<uint16_t>{0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 6}));
    EXPECT_EQ(std::vector<uint16_t>(indices.end() - 6, indices.end()), (std::vector<uint16_t>{10, 14, 11, 11, 14, 15}));
    const float xs[4] = {0, 4, 96, 100};
    const float ys[4] = {60, 56, 4, 0};
    // A 4-pixel border on a 32-pixel texture is 4 / 32 = 0.125 of the uv range. Equal borders on a
    // square texture let this one table serve both axes.
    const float us[4] = {0, 0.125f, 0.875f, 1};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const UIVertex& at = v[static_cast<size_t>(4 * row + column)];
            EXPECT_EQ(at.position, Vector3f(xs[column], ys[row], 0.0f)) << row << " " << column;
            EXPECT_EQ(at.uv, Vector2f(us[column], us[row])) << row << " " << column;
        }
    // The corner cells: 4 x 4 screen pixels showing the texture's 4-pixel corners.
    EXPECT_EQ(v[5].position.x - v[4].position.x, 4.0f);
    EXPECT_EQ((v[5].uv.x - v[4].uv.x) * 32.0f, 4.0f);
}

TEST_F(DrawGUITextureTest, ANullTextureReportsAndDrawsNothing)
{
    ReportCapture reports;
    DrawGUITexture(Rectf(0.0f, 0.0f, 10.0f, 10.0f), nullptr, ColorRGBA32(255, 255, 255, 255), material);
    EXPECT_EQ(reports.CountOf("DrawGUITexture: texture is null"), 1u);
    EXPECT_EQ(device.dynamicVBO.drawCount, 0);
    EXPECT_EQ(device.dynamicVBO.chunkRenderMode, -1); // no chunk asked for
}

TEST_F(DrawGUITextureTest, EveryPassDrawsTheChunkAndNoChunkDrawsNothing)
{
    Texture2D* texture = MakeTexture(8, 8);
    Material* twoPasses = Material::CreateWithShader(assets.MakeShader(kTwoPassShader), 0);
    DrawGUITexture(Rectf(0.0f, 0.0f, 8.0f, 8.0f), texture, ColorRGBA32(255, 255, 255, 255), twoPasses);
    EXPECT_EQ(device.dynamicVBO.drawCount, 2);
    // The draw leaves its texture in the material's own property sheet, so the binding can still
    // be looked up afterwards.
    const Lumaquill::TexEnv* bound =
        twoPasses->GetPropertySheet()->LookupTexEnv(Lumaquill::FastPropertyName::Make("_MainTex"));
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->GetTextureObject(), static_cast<Lumaquill::TexEnvTexture*>(texture));
    device.dynamicVBO.failGetChunk = true;
    DrawGUITexture(Rectf(0.0f, 0.0f, 8.0f, 8.0f), texture, ColorRGBA32(255, 255, 255, 255), twoPasses);
    // Still the two draws of the first call: the refused chunk added none for either pass.
    EXPECT_EQ(device.dynamicVBO.drawCount, 2);
}

TEST_F(DrawGUITextureTest, ATextureWithoutPixelsStepsOneUvUnitPerBorderPixel)
{
    Texture2D* empty = MakeTexture(0, 0);
    // Only the left border is set, and that is enough to choose the sixteen-vertex grid. The
    // second column's u is 0 + 1 x 1 = 1 and the third's is 1 - 0 = 1.
    DrawGUITexture(Rectf(0.0f, 0.0f, 20.0f, 20.0f), empty, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 1, 0, 0, 0,
                   ColorRGBA32(255, 255, 255, 255), material);
    const std::vector<UIVertex> v = Vertices();
    ASSERT_EQ(v.size(), 16u);
    EXPECT_EQ(v[1].uv.x, 1.0f);
    EXPECT_EQ(v[2].uv.x, 1.0f);
}
} // namespace
} // namespace TextDrawingTests
