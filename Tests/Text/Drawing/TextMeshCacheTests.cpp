// The text mesh cache: what makes a second entry, the alignment of anchor columns, the any-placement anchor,
// overrides on a static font, entries expiring over frames, a font texture rebuild emptying the cache, the
// cursor queries and the drawing of an entry through the device's dynamic buffer.
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Tests/Serialize/ReportCapture.h"
#include "Tests/Text/Drawing/TextDrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace TextDrawingTests
{
namespace
{
class TextMeshCacheTest : public TextDrawingTest
{
  protected:
    CachedTextMesh* Get(const char* text, int anchor = 0, int alignment = 0, ColorRGBA32 color = kWhite,
                        int fontSize = 0, bool pixelCorrect = false)
    {
        return GetCachedTextMesh(UTF16String(text), font, anchor, alignment, 0.0f, 4.0f, 1.0f, false, pixelCorrect,
                                 color, fontSize, 0);
    }
    static constexpr ColorRGBA32 kWhite = ColorRGBA32(255, 255, 255, 255);
};

TEST_F(TextMeshCacheTest, SettingsThatDifferMakeAnotherEntryAndEqualOnesShareIt)
{
    CachedTextMesh* a = Get("abc");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Get("abc"), a);
    EXPECT_NE(Get("abc", 0, 0, ColorRGBA32(255, 0, 0, 255)), a);
    EXPECT_NE(Get("abc", 1, 0), a);
    EXPECT_NE(Get("abc", 0, 1), a);
    EXPECT_NE(Get("abd"), a);
    EXPECT_NE(Get("ab"), a);
    EXPECT_EQ(TextMeshCache::GetEntryCount(), 6u);

    // Alignment 3 takes the anchor's column: anchor 5 (middle right) means right.
    CachedTextMesh* right = Get("abc", 5, 3);
    EXPECT_EQ(right->alignment, 2);
    EXPECT_EQ(Get("abc", 5, 2), right);
    EXPECT_EQ(Get("abc", 7, 3)->alignment, 1);
    // Anchor 9 matches any placement (the first in creation order), and an entry made for it stores anchor 0.
    EXPECT_EQ(Get("abc", kTextAnchorAny, 2), a);
    CachedTextMesh* made = Get("xyz", kTextAnchorAny, 0);
    EXPECT_EQ(made->anchor, 0);
    EXPECT_EQ(Get("xyz"), made);
}

TEST_F(TextMeshCacheTest, OverridesOnAStaticFontWarnOncePerNewEntryAndAreIgnored)
{
    ReportCapture reports;
    CachedTextMesh* entry = Get("abc", 0, 0, kWhite, 20);
    EXPECT_EQ(entry->fontSize, 0);
    EXPECT_EQ(Get("abc", 0, 0, kWhite, 20), entry);
    EXPECT_EQ(Get("abc"), entry);
    EXPECT_EQ(reports.CountOf("Font size and style overrides are only supported for dynamic fonts."), 1u);
}

TEST_F(TextMeshCacheTest, EntriesUnusedForMoreThanFiveFramesLeaveAndComeBackGenerated)
{
    CachedTextMesh* kept = Get("kept");
    Get("once");
    std::vector<size_t> counts;
    for (int frame = 1; frame <= 8; ++frame)
    {
        NextFrame();
        Get("kept"); // asked again every frame
        TextMeshCache::Cleanup();
        counts.push_back(TextMeshCache::GetEntryCount());
    }
    // "once" was last used at frame 0: it goes once the frame count exceeds 5.
    EXPECT_EQ(counts, (std::vector<size_t>{2, 2, 2, 2, 2, 1, 1, 1}));
    EXPECT_EQ(TextMeshCache::GetEntries().front(), kept);
    CachedTextMesh* again = Get("once");
    EXPECT_EQ(TextMeshCache::GetEntryCount(), 2u);
    EXPECT_EQ(again->lastUsedFrame, 0); // fresh: not used yet
    TextMeshCache::Cleanup(-1);
    EXPECT_EQ(TextMeshCache::GetEntryCount(), 0u);
}

TEST_F(TextMeshCacheTest, AFontTextureRebuildEmptiesTheCache)
{
    Get("abc");
    Get("def");
    TextMeshCache::Clear(); // what a rebuilt font texture calls
    EXPECT_EQ(TextMeshCache::GetEntryCount(), 0u);
}

TEST_F(TextMeshCacheTest, AnEntryWhoseMeshWasDestroyedFromOutsideDrawsNothingAndFreesSafely)
{
    CachedTextMesh* entry = Get("abc");
    ASSERT_NE(entry->GetMesh(), nullptr);
    DestroySingleObject(entry->GetMesh()); // as when every object is destroyed at once
    EXPECT_EQ(entry->GetMesh(), nullptr);
    EXPECT_EQ(entry->GetIndexCount(), 0u);
    VertexChannelMap channels;
    entry->Render(channels);
    EXPECT_EQ(device.dynamicVBO.drawCount, 0);
    TextMeshCache::Clear();
    EXPECT_EQ(TextMeshCache::GetEntryCount(), 0u);
}

TEST_F(TextMeshCacheTest, TheMeshHoldsOneQuadPerCharacterWithTheTextBounds)
{
    CachedTextMesh* entry = Get("ab\nc");
    Mesh* mesh = entry->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 4u * 4 + 4);
    EXPECT_EQ(mesh->GetAvailableChannels(), 13u);
    EXPECT_EQ(mesh->GetHideFlags(), 13u);
    EXPECT_EQ(entry->GetIndexCount(), 18u); // three glyphs
    const Rectf& rect = entry->GetTextRect();
    EXPECT_EQ(rect.width, 12.0f);
    EXPECT_EQ(rect.height, 24.0f);
    EXPECT_EQ(mesh->GetBounds().GetMin(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh->GetBounds().GetMax(), Vector3f(12.0f, 24.0f, 0.0f));
    EXPECT_EQ(entry->positions.size(), 5u);
}

TEST_F(TextMeshCacheTest, CursorQueries)
{
    // "ab cd" on line 0 (x 0, 6, 12, 15, 21, end 27), "ef" on line 1 (y 12).
    CachedTextMesh* entry = Get("ab cd\nef");
    const Rectf at(100.0f, 50.0f, 0.0f, 0.0f);
    EXPECT_EQ(entry->GetCursorPosition(at, 0), Vector2f(100.0f, 50.0f));
    EXPECT_EQ(entry->GetCursorPosition(at, -3), Vector2f(100.0f, 50.0f));
    EXPECT_EQ(entry->GetCursorPosition(at, 3), Vector2f(115.0f, 50.0f));
    // Beyond the text: the position after the last character.
    EXPECT_EQ(entry->GetCursorPosition(at, 99), Vector2f(112.0f, 62.0f));
    EXPECT_EQ(entry->GetCursorPosition(at, 99), entry->GetCursorPosition(at, 8));

    struct Case
    {
        Vector2f point;
        int index;
    };
    const Case cases[] = {
        {Vector2f(101.0f, 55.0f), 0}, // on the first character
        {Vector2f(40.0f, 55.0f), 0},  // left of line 0's first character
        {Vector2f(104.0f, 55.0f), 1}, // past the middle between 0 and 1
        {Vector2f(300.0f, 55.0f), 5}, // right of line 0: its last index (the line break)
        {Vector2f(40.0f, 67.0f), 6},  // left of line 1's first character
        {Vector2f(300.0f, 67.0f), 8}, // right of the last line: the virtual line break
    };
    for (const Case& c : cases)
        EXPECT_EQ(entry->GetCursorIndexAtPosition(at, c.point), c.index) << c.point.x << ", " << c.point.y;
}

TEST_F(TextMeshCacheTest, TextOffsetsByAnchor)
{
    // A text 12 wide and 12 high placed in (10, 20, 100, 40).
    const Rectf box(10.0f, 20.0f, 100.0f, 40.0f);
    const Vector2f expected[9] = {{10, 20},  {60, 20}, {110, 20}, {10, 34}, {60, 34},
                                  {110, 34}, {10, 48}, {60, 48},  {110, 48}};
    for (int anchor = 0; anchor < 9; ++anchor)
        EXPECT_EQ(Get("ab", anchor)->GetTextOffset(box), expected[anchor]) << anchor;
    // Pixel-correct entries round.
    EXPECT_EQ(Get("ab", 4, 0, kWhite, 0, true)->GetTextOffset(Rectf(0.0f, 0.0f, 5.0f, 13.0f)), Vector2f(3.0f, 1.0f));
}

TEST_F(TextMeshCacheTest, RenderCopiesTheQuadsIntoOneTriangleChunkAndMarksTheEntryUsed)
{
    CachedTextMesh* entry = Get("ab");
    NextFrame();
    NextFrame();
    VertexChannelMap channels;
    entry->Render(channels);
    EXPECT_EQ(entry->lastUsedFrame, time->GetFrameCount());
    const RecordingDynamicVBO& vbo = device.dynamicVBO;
    EXPECT_EQ(vbo.chunkChannelMask, 13u);
    EXPECT_EQ(vbo.chunkMaxVertices, 12u);
    EXPECT_EQ(vbo.chunkMaxIndices, 12u);
    EXPECT_EQ(vbo.chunkRenderMode, kPrimitiveTriangles);
    EXPECT_EQ(vbo.releasedVertices, 12u);
    EXPECT_EQ(vbo.releasedIndices, 12u);
    EXPECT_EQ(vbo.drawCount, 1);
    EXPECT_EQ(std::vector<uint16_t>(vbo.indices.begin(), vbo.indices.end()),
              (std::vector<uint16_t>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
    // 24-byte vertices: position, colour, uv.
    ASSERT_EQ(vbo.vertexBytes.size(), 12u * 24);
    UIVertex second;
    std::memcpy(&second, vbo.vertexBytes.data() + 4 * 24, sizeof(UIVertex));
    EXPECT_EQ(second.position.x, 6.0f);
    EXPECT_EQ(second.color, kWhite);

    device.dynamicVBO.failGetChunk = true;
    device.dynamicVBO.drawCount = 0;
    entry->Render(channels);
    EXPECT_EQ(device.dynamicVBO.drawCount, 0);
}
} // namespace
} // namespace TextDrawingTests
