// The script text generator's native side: the unbound mode's own extents and pivot, a short box moving a
// middle or lower anchor to the top of its column, the records against the layout's, a null font, and fit
// modes on a static font (which lay out once in the box).
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Text/FontFreeType.h"
#include "Runtime/Text/SystemFonts.h"
#include "Runtime/Text/TextGenerator.h"
#include "Tests/Text/Drawing/TextDrawingTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace TextDrawingTests
{
namespace
{
class TextGeneratorTest : public TextDrawingTest
{
  protected:
    bool Populate(const char* text, int fitMode, int anchor, float w, float h, float pivotX, float pivotY)
    {
        return TextGenerator::Populate(data, text, font, ColorRGBA32(255, 255, 255, 255), 0, 0, false, fitMode, anchor,
                                       w, h, pivotX, pivotY);
    }
    TextGeneratorData data;
};

TEST_F(TextGeneratorTest, UnboundTextTakesItsOwnSizeAndGrowsDownFromThePivot)
{
    ASSERT_TRUE(Populate("abc", kTextFitUnbound, 0, 0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(data.populated);
    EXPECT_EQ(data.extents, Vector2f(18.0f, 12.0f));
    // The top of the first line stays at y = 0; the glyphs extend to negative y.
    EXPECT_EQ(data.characters.size(), 4u);
    EXPECT_EQ(data.characters[0].cursorPos, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(data.characters[1].cursorPos, Vector2f(6.0f, 0.0f));
    EXPECT_EQ(data.characters[1].charWidth, 6.0f);
    EXPECT_EQ(data.vertices[2].position.y, -8.0f);
    EXPECT_EQ(data.vertexCount, 16);
    ASSERT_EQ(data.lines.size(), 1u);
    EXPECT_EQ(data.lines[0].startCharIdx, 0);
    EXPECT_EQ(data.lines[0].height, 12);
}

TEST_F(TextGeneratorTest, RecordsMatchTheLayoutPlacedByAnchorAndPivot)
{
    // A 100 x 50 box, anchor 8 (lower right), pivot (0.5, 0.5): offset (100 - 50, 26 - 25).
    ASSERT_TRUE(Populate("ab\ncd", kTextFitInBox, 8, 100.0f, 50.0f, 0.5f, 0.5f));
    const Vector3f offset = TextGenerator::GetAnchorOffset(Vector2f(100.0f, 50.0f), 26.0f, 8, Vector2f(0.5f, 0.5f));
    EXPECT_EQ(offset, Vector3f(50.0f, 1.0f, 0.0f));
    TextVertexArray vertices;
    TextLayout layout(UTF16String("ab\ncd"), *font, ColorRGBA32(255, 255, 255, 255), 0, Vector2f(100.0f, 50.0f), false,
                      0, 1.0f, 2, 4, false, 1.0f, vertices);
    layout.Generate(false);
    ASSERT_EQ(data.vertexCount, layout.GetVertexCount());
    for (int i = 0; i < layout.GetVertexCount(); ++i)
    {
        EXPECT_EQ(data.vertices[i].position.x, vertices[i].position.x + offset.x) << i;
        EXPECT_EQ(data.vertices[i].position.y, -(vertices[i].position.y + offset.y)) << i;
        EXPECT_EQ(data.vertices[i].uv, vertices[i].uv) << i;
    }
    ASSERT_EQ(data.characters.size(), static_cast<size_t>(layout.GetCharacterCount()) + 1);
    for (size_t i = 0; i < data.characters.size(); ++i)
        EXPECT_EQ(data.characters[i].cursorPos.x, layout.GetPositions()[i].x + offset.x) << i;
    ASSERT_EQ(data.lines.size(), 2u);
    EXPECT_EQ(data.lines[1].startCharIdx, 3);
}

TEST_F(TextGeneratorTest, AMiddleOrLowerAnchorInABoxShorterThanALineGoesToTheTop)
{
    for (int anchor : {3, 4, 5, 6, 7, 8})
    {
        SCOPED_TRACE(anchor);
        ASSERT_TRUE(Populate("ab", kTextFitInBox, anchor, 60.0f, 5.0f, 0.0f, 1.0f));
        TextGeneratorData upper;
        ASSERT_TRUE(TextGenerator::Populate(upper, "ab", font, ColorRGBA32(255, 255, 255, 255), 0, 0, false,
                                            kTextFitInBox, anchor % 3, 60.0f, 5.0f, 0.0f, 1.0f));
        EXPECT_EQ(data.characters[0].cursorPos, upper.characters[0].cursorPos);
    }
}

TEST_F(TextGeneratorTest, ANullFontLeavesTheRecords)
{
    ASSERT_TRUE(Populate("ab", kTextFitInBox, 0, 60.0f, 50.0f, 0.0f, 1.0f));
    const size_t characters = data.characters.size();
    EXPECT_FALSE(TextGenerator::Populate(data, "x", nullptr, ColorRGBA32(), 0, 0, false, 0, 0, 1.0f, 1.0f, 0, 0));
    EXPECT_FALSE(data.populated);
    EXPECT_EQ(data.characters.size(), characters);
}

TEST_F(TextGeneratorTest, FitModesOnAStaticFontLayOutOnceInTheBox)
{
    for (int mode : {kTextFitShrink, kTextFitGrow, kTextFitBest})
    {
        ASSERT_TRUE(Populate("abc", mode, 0, 1000.0f, 1000.0f, 0.0f, 1.0f)) << mode;
        EXPECT_EQ(data.characters[1].cursorPos.x, 6.0f);
    }
}
// The size searches need a font whose size can change: DejaVu Sans as a dynamic font.
class TextGeneratorFitTest : public TextGeneratorTest
{
  protected:
    void SetUp() override
    {
        TextGeneratorTest::SetUp();
        InitializeDynamicFonts();
        SetSystemFontFolderOverride("/nonexistent-zorva-fonts");
        GetGraphicsCaps().maxTextureSize = 4096;
        dynamic = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
        dynamic->Reset();
        dynamic->SetConvertCase(kDynamicFont);
        dynamic->SetFontSize(16);
        dynamic->SetLineSpacing(18.625f); // as the content builder stores it for DejaVu Sans at 16
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        dynamic->GetFontData().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        dynamic->AwakeAfterLoad(1);
        Texture2D* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->Reset();
        dynamic->SetTexture(PPtr<Texture>(texture->GetInstanceID()));
        dynamic->ResetCachedTexture();
    }
    void TearDown() override
    {
        TextGeneratorTest::TearDown();
        CleanupDynamicFonts();
        ClearSystemFontFolderOverride();
    }
    bool Fit(TextGeneratorData& out, const char* text, int fitMode, int size, float w, float h)
    {
        return TextGenerator::Populate(out, text, dynamic, ColorRGBA32(255, 255, 255, 255), size, 0, false, fitMode, 0,
                                       w, h, 0.0f, 1.0f);
    }
    // The records of one layout at that size: what a search that ends there gives.
    float WidthAt(const char* text, int size)
    {
        TextGeneratorData once;
        EXPECT_TRUE(Fit(once, text, kTextFitUnbound, size, 0.0f, 0.0f));
        return once.extents.x;
    }
    Font* dynamic = nullptr;
};

TEST_F(TextGeneratorFitTest, ShrinkingInABoxSmallerThanOneLineOfSizeOneGivesNothing)
{
    TextGeneratorData out;
    EXPECT_FALSE(Fit(out, "abc", kTextFitShrink, 16, 500.0f, 0.5f));
    EXPECT_FALSE(out.populated);
}

TEST_F(TextGeneratorFitTest, GrowingStopsAtTheLastSizeThatFits)
{
    // A box as high as one line at 16 but not at 17: growth from 16 lays out at 16.
    const float box = dynamic->GetLineSpacing(16);
    ASSERT_LT(box, dynamic->GetLineSpacing(17));
    TextGeneratorData out;
    ASSERT_TRUE(Fit(out, "abc", kTextFitGrow, 16, 1000.0f, box));
    EXPECT_EQ(out.characters.back().cursorPos.x, WidthAt("abc", 16));
    // Best fit from a size that is too big ends at the largest fitting size below it.
    TextGeneratorData best;
    ASSERT_TRUE(Fit(best, "abc", kTextFitBest, 40, 1000.0f, box));
    EXPECT_EQ(best.characters.back().cursorPos.x, WidthAt("abc", 16));
}

TEST_F(TextGeneratorFitTest, GrowingInAnEndlessBoxEndsAtTheLargestSize)
{
    TextGeneratorData out;
    ASSERT_TRUE(Fit(out, "i", kTextFitGrow, 16, 1e9f, 1e9f));
    EXPECT_EQ(out.characters.back().cursorPos.x, WidthAt("i", kTextFitLargestFontSize));
}
} // namespace
} // namespace TextDrawingTests
