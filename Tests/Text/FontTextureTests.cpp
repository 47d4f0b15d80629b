// The dynamic font texture over the DejaVu fixture font, without a device: the packer's placements, turned
// glyphs, empty glyphs, block sizes, growth, the re-pack after a full texture, the size limit, the rebuild
// notifications and which characters a request adds. Pixels are read from the texture's CPU copy (the CPU
// update path); the device uploads are checked on the GL recorder (Texture/).
#include "Runtime/Core/Utilities/UTF16String.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Serialize/FrameCounter.h"
#include "Runtime/Text/FontHooks.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Tests/Serialize/ReportCapture.h"
#include "Tests/Text/FontTextureTestSupport.h"
#include "Tests/Text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// The limit tests count reports by this text, so it has to follow the wording the font code
// reports.
const char* const kTooLarge = "Failed to generate dynamic font texture, because all the needed characters do not fit "
                              "onto a single texture. Try using less text or a smaller font size.";

// Gives each test a device that allows 4096 pixel textures, CPU texture updates and a frame
// counter at 1. The capabilities and the counter are global state, so whatever a test changes in
// them has to be undone in TearDown, or it would reach the tests that run after it.
class FontTextureTest : public FontTest
{
  protected:
    void SetUp() override
    {
        FontTest::SetUp();
        // The copy is taken before the two fields below are changed; taken later, TearDown would
        // put the test values back.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().cpuTextureUpdates = true;
        // Glyphs are stamped with the frame they were last used in, and the first test expects
        // that stamp to be 1.
        FrameCounter::Reset(1);
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        FrameCounter::Reset();
        FontTest::TearDown();
    }

    // A dynamic DejaVu font (size 16) with its texture made.
    Font* MakeTexturedFont(int fontSize = 16)
    {
        // The font size is set before the reset because the reset derives the packer's block size
        // from it. The reset also needs the texture attached and returns false without one. The
        // check is an EXPECT because a gtest ASSERT returns without a value and does not compile
        // in a function that returns a pointer.
        Font* font = MakeDynamicFont(kDejaVuSans);
        font->SetFontSize(fontSize);
        Texture2D* texture = Make<Texture2D>(kMemTexture);
        font->SetTexture(PPtr<Texture>(texture->GetInstanceID()));
        EXPECT_TRUE(font->ResetCachedTexture());
        return font;
    }

    // Requests UTF-8 text without markup, hence the empty tag list. Size 0 and style 0 keep the
    // font's own size and plain style, and a glyph requested with size 0 is also stored with size
    // 0.
    static bool Request(Font& font, const char* utf8, int size = 0, int style = 0)
    {
        const UTF16String text(utf8);
        return font.RequestCharacters(text.text, text.length, size, style, {});
    }

    // A set folds glyphs of the same character in different sizes or styles into one entry, so
    // tests that care about duplicates check the size of the glyph list as well.
    static std::set<uint32_t> GlyphIndices(Font& font)
    {
        std::set<uint32_t> indices;
        for (const CharacterInfo& glyph : font.GetCharacterRects())
            indices.insert(glyph.index);
        return indices;
    }

    GfxCapabilities m_SavedCaps;
};

TEST_F(FontTextureTest, TheFirstGlyphLandsAtTheBlockOriginAndLeavesTwoCorners)
{
    Font* font = MakeTexturedFont();
    int w = 0, h = 0, pitch = 0, advance = 0;
    Rectf vert;
    // Rendering alone places nothing: it supplies the bitmap size and advance from which the
    // expected rectangle, corners and uv below are worked out.
    ASSERT_NE(font->RenderGlyph(w, h, pitch, vert, advance, 'H', 16, 0), nullptr);
    ASSERT_GE(h, w); // stored upright
    ASSERT_TRUE(font->AddCharacterToTexture('H', 16, 0));
    const FontTexturePackerState& packer = font->GetPackerState();
    ASSERT_EQ(packer.placed.size(), 1u);
    EXPECT_EQ(packer.placed[0].x, 0);
    EXPECT_EQ(packer.placed[0].y, 0);
    // The packed rectangle is the bitmap plus one pixel of spacing. The uv further down covers the
    // bitmap alone, so neighbouring glyphs keep a gap between them.
    EXPECT_EQ(packer.placed[0].width, w + 1);
    EXPECT_EQ(packer.placed[0].height, h + 1);
    std::vector<std::pair<int, int>> corners;
    for (const PackerCorner& corner : packer.corners)
        corners.emplace_back(corner.x, corner.y);
    EXPECT_EQ(corners, (std::vector<std::pair<int, int>>{{w + 1, 0}, {0, h + 1}})); // by x + y
    const CharacterInfo& glyph = font->GetCharacterRects().back();
    EXPECT_EQ(glyph.index, static_cast<uint32_t>('H'));
    EXPECT_EQ(glyph.size, 0); // the font's own size
    EXPECT_EQ(glyph.lastUsedFrame, 1);
    EXPECT_FALSE(glyph.flipped);
    // The uv starts at the glyph's far edge in y and has a negative height. For h = 12, y is
    // 12/256 and the height -12/256, from which CellOf gets a height of 12 and a top of 12 - 12 =
    // 0.
    EXPECT_EQ(glyph.uv, Rectf(0.0f, static_cast<float>(h) / 256.0f, static_cast<float>(w) / 256.0f,
                              -static_cast<float>(h) / 256.0f));
    EXPECT_EQ(glyph.width, static_cast<float>(advance));
}

TEST_F(FontTextureTest, APlacedGlyphSlidesLeftAndUpButNeverToTheEdge)
{
    Font* font = MakeTexturedFont();
    FontTexturePackerState& packer = font->GetPackerState();
    // A single hand-made corner forces where the search starts. Clearing the set invalidates
    // iterators into it, so current must be pointed at the new corner before a glyph is added.
    packer.corners.clear();
    packer.corners.insert(PackerCorner{5, 3});
    packer.current = packer.corners.begin();
    ASSERT_TRUE(font->AddCharacterToTexture('o', 16, 0));
    ASSERT_EQ(packer.placed.size(), 1u);
    // From corner (5, 3) with nothing in the way the glyph moves to (1, 1), one pixel short of the
    // edges. The first glyph of a block sits at 0 because it starts at the origin corner and does
    // not slide there.
    EXPECT_EQ(packer.placed[0].x, 1);
    EXPECT_EQ(packer.placed[0].y, 1);

    // A rectangle in the way stops the slide where it begins.
    font->ResetPacker();
    // The obstacle covers x 0 to 2 over the full 128 pixel height of the block. The slide left
    // from 5 therefore ends at x = 3, touching it, while the slide up still reaches 1.
    packer.placed.push_back(PackerRect{0, 0, 3, 128});
    packer.corners.clear();
    packer.corners.insert(PackerCorner{5, 3});
    packer.current = packer.corners.begin();
    ASSERT_TRUE(font->AddCharacterToTexture('p', 16, 0));
    EXPECT_EQ(packer.placed.back().x, 3);
    EXPECT_EQ(packer.placed.back().y, 1);
}

TEST_F(FontTextureTest, GlyphsWiderThanTallAreStoredTurned)
{
    Font* font = MakeTexturedFont();
    int w = 0, h = 0, pitch = 0, advance = 0;
    Rectf vert;
    const uint8_t* source = font->RenderGlyph(w, h, pitch, vert, advance, '-', 24, 0);
    ASSERT_NE(source, nullptr);
    ASSERT_LT(h, w);
    // Adding the glyph may render into the same buffer again, so the bitmap is copied first. Rows
    // lie pitch bytes apart, which can be more than w, hence pitch * h bytes.
    const std::vector<uint8_t> bitmap(source, source + static_cast<size_t>(pitch) * h);
    ASSERT_TRUE(font->AddCharacterToTexture('-', 24, 0));
    const CharacterInfo& glyph = font->GetCharacterRects().back();
    EXPECT_TRUE(glyph.flipped);
    EXPECT_EQ(glyph.size, 24);
    const GlyphCell cell = CellOf(glyph, 256, 256);
    EXPECT_EQ(cell.width, h); // the turned cell
    EXPECT_EQ(cell.height, w);
    Texture2D* texture = font->GetTexture2D();
    const uint8_t* pixels = texture->GetRawImageData(0);
    ASSERT_NE(pixels, nullptr);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
        {
            // The turn swaps the axes and reverses both. With w = 8 and h = 3, source pixel (0, 0)
            // lands at (2, 7) of the cell and source pixel (7, 2) at (0, 0). The texture has one
            // byte per pixel, so a row is 256 bytes.
            const int x = cell.x + (h - 1 - j);
            const int y = cell.y + (w - 1 - i);
            ASSERT_EQ(pixels[static_cast<size_t>(y) * 256 + x], bitmap[static_cast<size_t>(j) * pitch + i])
                << i << "," << j;
        }
}

TEST_F(FontTextureTest, ASpaceTakesARectangleOfSpacingAndPadding)
{
    struct SpaceCase
    {
        int spacing, padding;
    };
    const SpaceCase cases[] = {{1, 0}, {1, 2}, {0, 0}, {3, 1}};
    for (const SpaceCase& c : cases)
    {
        // The trace number holds both values: 12 means spacing 1 and padding 2.
        SCOPED_TRACE(c.spacing * 10 + c.padding);
        Font* font = MakeTexturedFont();
        font->SetCharacterSpacing(c.spacing);
        font->SetCharacterPadding(c.padding);
        ASSERT_TRUE(Request(*font, " "));
        const FontTexturePackerState& packer = font->GetPackerState();
        ASSERT_EQ(packer.placed.size(), 1u);
        // Spacing counts once and padding on both sides: {3, 1} gives 3 + 2 = 5 pixels, of which
        // the uv cell takes 2. With {0, 0} the rectangle is empty but is still recorded as placed.
        EXPECT_EQ(packer.placed[0].width, c.spacing + 2 * c.padding);
        EXPECT_EQ(packer.placed[0].height, c.spacing + 2 * c.padding);
        ASSERT_EQ(font->GetCharacterRects().size(), 1u);
        const CharacterInfo& glyph = font->GetCharacterRects()[0];
        EXPECT_GT(glyph.width, 0.0f); // a space keeps its advance
        const GlyphCell cell = CellOf(glyph, 256, 256);
        EXPECT_EQ(cell.width, 2 * c.padding); // no bitmap inside the padding
        EXPECT_EQ(cell.height, 2 * c.padding);
        EXPECT_EQ(glyph.vert.width, static_cast<float>(2 * c.padding));
    }
}

TEST_F(FontTextureTest, AResetSetsTheBlockSizeFromTheFontSize)
{
    struct BlockCase
    {
        int fontSize;
        int blockSize;
    };
    // These values fit eight times the font size, rounded up to a power of two and held to the 256
    // pixel texture: 3 gives 24 and then 32, 64 gives 512 and then 256. Size 0 still yields a
    // block of 1, not 0.
    const BlockCase cases[] = {{16, 128}, {64, 256}, {3, 32}, {0, 1}};
    for (const BlockCase& c : cases)
    {
        SCOPED_TRACE(c.fontSize);
        Font* font = MakeTexturedFont(c.fontSize);
        EXPECT_EQ(font->GetPackerState().blockSize, c.blockSize);
        EXPECT_EQ(font->GetPackerState().blockIndex, 0);
        Texture2D* texture = font->GetTexture2D();
        EXPECT_EQ(texture->GetDataWidth(), 256);
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatAlpha8);
        EXPECT_TRUE(texture->IsReadable());
        const uint8_t* pixels = texture->GetRawImageData(0);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(std::count(pixels, pixels + 256 * 256, 0), 256 * 256); // cleared, not the fresh 0xCD
    }
}

TEST_F(FontTextureTest, GrowingDoublesTheShorterSideAndRaisesTheBlockSize)
{
    struct GrowCase
    {
        int width, height, blockSize, largestSize;
        int grownWidth, grownHeight, grownBlockSize;
    };
    // The block size rises when four times the largest size exceeds it: 16 needs 64, so 128 stays;
    // 64 needs 256; 100 would need 400 but stops at the texture width of 256.
    const GrowCase cases[] = {
        {256, 256, 128, 16, 256, 512, 128},  // height of a square one
        {256, 512, 128, 16, 512, 512, 128},  // width of a tall one
        {256, 256, 128, 64, 256, 512, 256},  // blocks of at least 4 x the largest size
        {256, 256, 128, 100, 256, 512, 256}, // capped by the width
    };
    for (const GrowCase& c : cases)
    {
        SCOPED_TRACE(c.width * 10000 + c.height);
        Font* font = MakeTexturedFont();
        FontTexturePackerState& packer = font->GetPackerState();
        // Growth is worked out from the packer's own numbers, so setting them is enough to start
        // from any shape.
        packer.textureWidth = c.width;
        packer.textureHeight = c.height;
        packer.blockSize = c.blockSize;
        font->GrowTexture(c.largestSize);
        EXPECT_EQ(packer.textureWidth, c.grownWidth);
        EXPECT_EQ(packer.textureHeight, c.grownHeight);
        EXPECT_EQ(packer.blockSize, c.grownBlockSize);
    }
}

TEST_F(FontTextureTest, RequestsAddOnlyMissingPrintableCharacters)
{
    Font* font = MakeTexturedFont();
    // Control characters are skipped, and a request that has nothing to add still succeeds.
    ASSERT_TRUE(Request(*font, "\x01\x1f\t\n"));
    EXPECT_TRUE(font->GetCharacterRects().empty());

    ASSERT_TRUE(Request(*font, "Hello"));
    EXPECT_EQ(GlyphIndices(*font), (std::set<uint32_t>{'H', 'e', 'l', 'o'}));
    EXPECT_EQ(font->GetCharacterRects().size(), 4u);
    ASSERT_TRUE(Request(*font, "Hello"));
    EXPECT_EQ(font->GetCharacterRects().size(), 4u);

    // A character no face has is packed once, empty and without advance.
    ASSERT_TRUE(Request(*font, "\xc2\x80"));
    ASSERT_TRUE(Request(*font, "\xc2\x80"));
    EXPECT_EQ(font->GetCharacterRects().size(), 5u);
    EXPECT_EQ(font->GetCharacterRects().back().width, 0.0f);
    // Taking a glyph out of the list by hand leaves the lookup out of step with it, so the lookup
    // is rebuilt before the next request.
    font->GetCharacterRects().pop_back();
    font->RebuildCharacterLookup();

    // Sizes and styles are glyphs of their own; the next frame's request only marks the glyph used.
    ASSERT_TRUE(Request(*font, "H", 20));
    ASSERT_TRUE(Request(*font, "H", 0, kFontStyleBold));
    EXPECT_EQ(font->GetCharacterRects().size(), 6u);
    FrameCounter::Increment();
    ASSERT_TRUE(Request(*font, "e"));
    EXPECT_EQ(font->GetCharacterRects().size(), 6u);
    CharacterInfo info;
    ASSERT_TRUE(font->GetCharacterInfo('e', 0, 0, info));
    core::vector<uint16_t, kMemFont> retry;
    core::vector<int32_t, kMemFont> sizes, styles;
    const uint16_t text[] = {'x'};
    // The entry from the text gets size -1, while 'e' brings its stored size 0. The glyphs last
    // used in the frame before, such as 'H', are left out.
    font->CollectUsedCharacters(text, 1, retry, sizes, styles);
    // The text, then the glyphs used this frame ('e', marked by the request and by GetCharacterInfo).
    EXPECT_EQ(std::vector<uint16_t>(retry.begin(), retry.end()), (std::vector<uint16_t>{'x', 'e'}));
    EXPECT_EQ(std::vector<int32_t>(sizes.begin(), sizes.end()), (std::vector<int32_t>{-1, 0}));
    EXPECT_TRUE(CellsInsideAndApart(*font));
}

TEST_F(FontTextureTest, MarkupSizesAndStylesAreRequestedAsTheTextDrawsThem)
{
    Font* font = MakeTexturedFont();
    const UTF16String text("a<b>b</b><size=30>c</size><i>d</i>");
    // The tags hold positions in this same UTF-16 text, so the text and the tags must be passed to
    // the request together.
    const core::vector<RichTextTag> tags = RichTextParser::Parse(text.text, text.length);
    ASSERT_FALSE(tags.empty());
    ASSERT_TRUE(font->RequestCharacters(text.text, text.length, 0, 0, tags));
    std::vector<std::tuple<uint32_t, int, int>> glyphs;
    for (const CharacterInfo& glyph : font->GetCharacterRects())
        glyphs.emplace_back(glyph.index, glyph.size, glyph.style);
    // The list follows the order of the text. Having exactly four entries also shows that the
    // characters of the tags themselves are not packed.
    EXPECT_EQ(glyphs, (std::vector<std::tuple<uint32_t, int, int>>{
                          {'a', 0, 0}, {'b', 0, kFontStyleBold}, {'c', 30, 0}, {'d', 0, kFontStyleItalic}}));
}

TEST_F(FontTextureTest, AFirstOverflowRePacksOnlyThisFramesGlyphsAtTheSameSize)
{
    Font* font = MakeTexturedFont();
    ASSERT_TRUE(Request(*font, "ABCDEFGH", 90));
    const size_t firstFrame = font->GetCharacterRects().size();
    ASSERT_EQ(firstFrame, 8u);
    ASSERT_EQ(font->GetPackerState().textureHeight, 256);
    // Moving to the next frame makes the first eight glyphs old. Without it they would count as in
    // use, and the re-pack could not drop them to make room.
    FrameCounter::Increment();
    ASSERT_TRUE(Request(*font, "IJKLMNOP", 90));
    EXPECT_EQ(font->GetPackerState().textureWidth, 256);
    EXPECT_EQ(font->GetPackerState().textureHeight, 256);
    EXPECT_EQ(GlyphIndices(*font), (std::set<uint32_t>{'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'}));
    EXPECT_EQ(font->GetCharacterRects().size(), 8u);
    EXPECT_TRUE(CellsInsideAndApart(*font));
}

TEST_F(FontTextureTest, ASecondOverflowInOneRequestGrowsTheTexture)
{
    Font* font = MakeTexturedFont();
    // All 62 characters belong to one frame, so a re-pack has nothing to drop and the texture has
    // to grow.
    const char* text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    ASSERT_TRUE(Request(*font, text, 64));
    const FontTexturePackerState& packer = font->GetPackerState();
    EXPECT_GT(packer.textureWidth * packer.textureHeight, 256 * 256);
    // Growth from a square doubles the height first, so the width never passes the height.
    EXPECT_LE(packer.textureWidth, packer.textureHeight);
    EXPECT_EQ(font->GetCharacterRects().size(), 62u);
    EXPECT_EQ(font->GetTexture2D()->GetDataWidth(), packer.textureWidth);
    EXPECT_EQ(font->GetTexture2D()->GetDataHeight(), packer.textureHeight);
    EXPECT_TRUE(CellsInsideAndApart(*font));
}

TEST_F(FontTextureTest, GrowingPastTheLimitReportsAndFails)
{
    struct LimitCase
    {
        int maxTextureSize;
        int width, height;
        int limit;
    };
    // The limit is the smaller of 4096 and the device maximum, but at least 1: a maximum of 8192
    // still gives 4096, and 0 gives 1. After the failure both sides are set to the limit.
    const LimitCase cases[] = {
        {8192, 4096, 8192, 4096}, // never beyond 4096
        {512, 512, 1024, 512},    // a smaller device maximum
        {0, 256, 256, 1},
    };
    for (const LimitCase& c : cases)
    {
        SCOPED_TRACE(c.maxTextureSize);
        Font* font = MakeTexturedFont();
        ASSERT_TRUE(Request(*font, "abc"));
        // The maximum is lowered after the font is made, since making it runs a reset that has to
        // succeed. The glyphs of "abc" are there so that the empty list checked below proves the
        // failed reset dropped them.
        GetGraphicsCaps().maxTextureSize = c.maxTextureSize;
        ReportCapture reports;
        font->GetPackerState().textureWidth = c.width;
        font->GetPackerState().textureHeight = c.height;
        EXPECT_FALSE(font->ResetCachedTexture());
        EXPECT_EQ(reports.CountOf(kTooLarge), 1u);
        EXPECT_EQ(font->GetPackerState().textureWidth, c.limit);
        EXPECT_EQ(font->GetPackerState().textureHeight, c.limit);
        EXPECT_TRUE(font->GetCharacterRects().empty());
        // The next font is made under this value; left at 0, its first reset would fail.
        GetGraphicsCaps().maxTextureSize = 4096;
    }

    // Through a request: the growth that passes a device maximum of 256 fails once per failing reset.
    Font* font = MakeTexturedFont();
    GetGraphicsCaps().maxTextureSize = 256;
    ReportCapture reports;
    EXPECT_FALSE(Request(*font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 64));
    EXPECT_EQ(reports.CountOf(kTooLarge), 1u);
    EXPECT_EQ(font->GetPackerState().textureWidth, 256);
    EXPECT_EQ(font->GetPackerState().textureHeight, 256);
}

TEST_F(FontTextureTest, ResetsNeedADynamicFontWithATexture)
{
    // A font that is not dynamic has nothing to reset, so both calls succeed. A dynamic font
    // without a texture fails instead, but without a report.
    Font* bitmap = Make<Font>();
    EXPECT_TRUE(bitmap->ResetCachedTexture());
    EXPECT_TRUE(Request(*bitmap, "abc"));
    Font* untextured = MakeDynamicFont(kDejaVuSans);
    ReportCapture reports;
    EXPECT_FALSE(untextured->ResetCachedTexture());
    EXPECT_FALSE(Request(*untextured, "abc"));
    EXPECT_EQ(reports.Count(), 0u);
}

// The hook lambdas capture nothing, so the counters and the font they use live at namespace scope,
// and the test zeroes the counters before it starts.
int g_RebuildCacheClears = 0;
int g_RebuildMeshRefreshes = 0;
int g_RebuildCallbacks = 0;
Font* g_NestedFont = nullptr;

TEST_F(FontTextureTest, ARebuildNotifiesTheScriptsOnceAfterTheOutermostRebuild)
{
    g_RebuildCacheClears = g_RebuildMeshRefreshes = g_RebuildCallbacks = 0;
    GetFontHooks().clearTextMeshCache = [] { ++g_RebuildCacheClears; };
    GetFontHooks().invokeTextureRebuildCallback = [](Font&) { ++g_RebuildCallbacks; };
    Font* font = MakeTexturedFont();
    ASSERT_TRUE(Request(*font, "abc"));
    EXPECT_EQ(g_RebuildCallbacks, 0); // no rebuild

    // The text meshes refreshed during a rebuild request again and rebuild themselves.
    g_NestedFont = font;
    // The refresh runs inside the rebuild. Requesting on the first call alone ends the recursion:
    // the nested rebuild calls this hook again, which then just counts.
    GetFontHooks().refreshAllTextMeshes = []
    {
        if (++g_RebuildMeshRefreshes == 1)
        {
            // A new frame makes the glyphs of the outer request old, so the nested request can
            // push them out.
            FrameCounter::Increment();
            Request(*g_NestedFont, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 70);
        }
    };
    FrameCounter::Increment();
    ASSERT_TRUE(Request(*font, "ABCDEFGHIJKLMNOPQRSTUVWX", 64));
    // The outer rebuild clears and refreshes once, and the nested one does so again, giving 2 and
    // 2. The script callback waits for the outermost rebuild to end, so it runs once.
    EXPECT_EQ(g_RebuildCacheClears, 2);
    EXPECT_EQ(g_RebuildMeshRefreshes, 2);
    EXPECT_EQ(g_RebuildCallbacks, 1);
    // Clearing the cache directly goes through the same hook, which takes the count from 2 to 3.
    TextMeshCache::Clear();
    EXPECT_EQ(g_RebuildCacheClears, 3);
}
} // namespace
