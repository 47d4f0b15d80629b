// The FreeType back end over the DejaVu fixture fonts: glyphs as FreeType itself renders them, synthetic
// styles, the rendering modes, and the face search through own faces, fallback fonts and system fonts.

#include "Tests/Serialize/ReportCapture.h"
#include "Tests/Support/TestDataFolder.h"

#include <cmath>
#include <filesystem>

#include "TextTestSupport.h"

#include FT_BITMAP_H

namespace
{
// One glyph in a form both renderers can fill, so that ExpectSameGlyph compares the font's output
// with plain FreeType field by field. Sizes and bearings are whole pixels, and top is the distance
// from the baseline up to the first row.
struct RawGlyph
{
    // Width times rows coverage bytes, top row first, with the row padding dropped; two buffers of
    // different pitch therefore compare equal. Stays empty for a blank glyph.
    std::vector<uint8_t> pixels;
    int width = 0, rows = 0, left = 0, top = 0, advance = 0;
};

// The glyph as plain FreeType calls make it: own library, default transform unless given, the size at 72 dpi.
RawGlyph RenderWithFreeType(const std::string& path, unsigned code, int size, FT_Int32 loadFlags,
                            const FT_Matrix* transform = nullptr)
{
    RawGlyph glyph;
    FT_Library library = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    EXPECT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
    // A null matrix puts back FreeType's identity. The transform acts while a glyph is loaded, so
    // it has to be set before FT_Load_Glyph.
    FT_Set_Transform(face, const_cast<FT_Matrix*>(transform), nullptr);
    // Sizes are 26.6 fixed point, hence the factor 64, and a width of 0 takes the height's value.
    // At 72 dpi a point is a pixel: size 16 passes 1024 and gives a 16 pixel em.
    FT_Set_Char_Size(face, 0, size * 64, 72, 72);
    EXPECT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, code), loadFlags), 0);
    // A glyph that loads as a bitmap is already drawn. For an outline the render mode is taken out
    // of the load flags, so FT_LOAD_TARGET_MONO draws one bit per pixel and the other flags used
    // here draw grey levels.
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP)
        FT_Render_Glyph(face->glyph, static_cast<FT_Render_Mode>(FT_LOAD_TARGET_MODE(loadFlags)));
    FT_Bitmap converted;
    // An initialised empty bitmap lets FT_Bitmap_Done run at the end whether or not a conversion
    // happened.
    FT_Bitmap_Init(&converted);
    FT_Bitmap* bitmap = &face->glyph->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        FT_Bitmap_Convert(library, bitmap, &converted, 4);
        // A converted monochrome bitmap has two grey levels, stored as 0 and 1; 1 * 255 / (2 - 1)
        // stretches them to the 0 and 255 of a grey bitmap.
        for (unsigned i = 0; i < converted.rows * static_cast<unsigned>(converted.pitch); ++i)
            converted.buffer[i] = static_cast<uint8_t>(converted.buffer[i] * 255 / (converted.num_grays - 1));
        bitmap = &converted;
    }
    glyph.width = static_cast<int>(bitmap->width);
    glyph.rows = static_cast<int>(bitmap->rows);
    for (unsigned row = 0; row < bitmap->rows; ++row)
        for (unsigned column = 0; column < bitmap->width; ++column)
            glyph.pixels.push_back(bitmap->buffer[row * bitmap->pitch + column]);
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    // The metrics hold the advance before any transform, in 1/64 pixel, so a bold or italic matrix
    // does not change it. Adding 0.5 rounds to the nearest pixel: 672 / 64 = 10.5 becomes 11.
    glyph.advance = static_cast<int>(std::floor(face->glyph->metrics.horiAdvance / 64.0 + 0.5));
    FT_Bitmap_Done(library, &converted);
    // The glyph's bitmap belongs to the face and the face to the library, so they are released in
    // this order, after the pixels are copied out.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return glyph;
}

// Asks the font for the glyph and turns its answer back into FreeType's terms. RenderGlyph returns
// its own buffer pointer with the row pitch; the bytes are copied here at once.
RawGlyph RenderWithFont(Font& font, unsigned code, int size, int style)
{
    RawGlyph glyph;
    int pitch = 0;
    Rectf vert;
    const uint8_t* pixels =
        font.RenderGlyph(glyph.width, glyph.rows, pitch, vert, glyph.advance, static_cast<int>(code), size, style);
    // A blank glyph comes back as null with its advance still filled in, so only the pixel copy is
    // skipped.
    if (pixels != nullptr)
        for (int row = 0; row < glyph.rows; ++row)
            for (int column = 0; column < glyph.width; ++column)
                glyph.pixels.push_back(pixels[row * pitch + column]);
    glyph.left = static_cast<int>(vert.x);
    // The font gives the top edge relative to its ascent, so the ascent is added back: with an
    // ascent of 3, a vert.y of 9 means a bitmap top of 12.
    glyph.top = static_cast<int>(vert.y + font.GetAscent());
    EXPECT_EQ(vert.width, static_cast<float>(glyph.width));
    // The rectangle starts at the top edge and runs down while y points up, so 9 rows give a
    // height of -9.
    EXPECT_EQ(vert.height, -static_cast<float>(glyph.rows));
    return glyph;
}

// Width and rows are checked besides the pixels because the pixel vector is flat: a 2 x 6 and a 3
// x 4 glyph hold equally many bytes.
void ExpectSameGlyph(const RawGlyph& a, const RawGlyph& b)
{
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.advance, b.advance);
    EXPECT_EQ(a.pixels, b.pixels);
}

using FontFreeTypeTest = FontTest;

// Calls the memory callbacks directly, in FreeType's argument order: for the realloc the old size,
// the new size, then the block.
TEST_F(FontFreeTypeTest, FreeTypeMemoryIsAlignedAndKeepsItsBytesWhenGrown)
{
    auto* block = static_cast<uint8_t*>(FreeTypeAlloc(nullptr, 24));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    for (int i = 0; i < 24; ++i)
        block[i] = static_cast<uint8_t>(i + 1);
    // Growing may move the block, so the old pointer is replaced by the result, and alignment and
    // contents are checked anew.
    block = static_cast<uint8_t*>(FreeTypeRealloc(nullptr, 24, 4096, block));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(block[i], i + 1);
    FreeTypeFree(nullptr, block);
    EXPECT_NE(GetFreeTypeLibrary(), nullptr);
}

TEST_F(FontFreeTypeTest, GlyphsRasteriseAsFreeTypeRendersThem)
{
    Font* font = MakeDynamicFont(kDejaVuSans);
    // An ascent other than 0 makes vert.y differ from the bitmap top, so the comparison also
    // covers the ascent shift.
    font->SetAscent(3.0f);
    struct Case
    {
        unsigned code;
        int size;
        int mode;
        // The FreeType flags the rendering mode has to amount to: modes 0 and 3 unhinted, 1 the
        // default hinting, 2 monochrome.
        FT_Int32 loadFlags;
    };
    const Case cases[] = {
        {'A', 16, 0, FT_LOAD_NO_HINTING}, {'g', 32, 0, FT_LOAD_NO_HINTING},  {0x416, 24, 0, FT_LOAD_NO_HINTING},
        {'Q', 20, 1, FT_LOAD_DEFAULT},    {'&', 13, 2, FT_LOAD_TARGET_MONO}, {'W', 18, 3, FT_LOAD_NO_HINTING},
        {'a', 0, 0, FT_LOAD_NO_HINTING}, // size 0 is the font's size (16)
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.code << " size " << c.size << " mode " << c.mode);
        font->SetFontRenderingMode(c.mode);
        // The font resolves size 0 by itself, but plain FreeType knows nothing of the font's size,
        // so the reference gets 16 spelled out.
        ExpectSameGlyph(RenderWithFont(*font, c.code, c.size, 0),
                        RenderWithFreeType(kDejaVuSans, c.code, c.size ? c.size : 16, c.loadFlags));
    }
    // A monochrome rendering comes out as full coverage or none.
    font->SetFontRenderingMode(2);
    for (uint8_t value : RenderWithFont(*font, '&', 13, 0).pixels)
        EXPECT_TRUE(value == 0 || value == 255);
}

TEST_F(FontFreeTypeTest, UnknownRenderingModeReportsAndRendersUnhinted)
{
    Font* font = MakeDynamicFont(kDejaVuSans);
    font->SetFontRenderingMode(7);
    // Created before the glyph is rendered, since the report is raised during rendering and not
    // when the mode is set.
    ReportCapture reports;
    const RawGlyph glyph = RenderWithFont(*font, 'R', 17, 0);
    EXPECT_EQ(reports.CountOf("Unknown font rendering mode."), 1u);
    ExpectSameGlyph(glyph, RenderWithFreeType(kDejaVuSans, 'R', 17, FT_LOAD_NO_HINTING));
    EXPECT_EQ(GetLoadFlagsForRenderingMode(3), GetLoadFlagsForRenderingMode(0));
}

TEST_F(FontFreeTypeTest, SyntheticStylesApplyOnlyWhereTheFaceLacksThem)
{
    // Matrix entries are 16.16 fixed point in the order xx, xy, yx, yy: 0x14000 is 1.25 and 0x4000
    // is 0.25. Bold widens x, italic shifts x by a quarter of y. The point (8, 16) goes to x = 10
    // in bold, 12 in italic and 14 in both.
    const FT_Matrix bold = {0x14000, 0, 0, 0x10000};
    const FT_Matrix italic = {0x10000, 0x4000, 0, 0x10000};
    const FT_Matrix boldItalic = {0x14000, 0x4000, 0, 0x10000};
    Font* regular = MakeDynamicFont(kDejaVuSans);
    ExpectSameGlyph(RenderWithFont(*regular, 'H', 24, kFontStyleBold),
                    RenderWithFreeType(kDejaVuSans, 'H', 24, FT_LOAD_NO_HINTING, &bold));
    ExpectSameGlyph(RenderWithFont(*regular, 'H', 24, kFontStyleItalic),
                    RenderWithFreeType(kDejaVuSans, 'H', 24, FT_LOAD_NO_HINTING, &italic));
    ExpectSameGlyph(RenderWithFont(*regular, 'H', 24, kFontStyleBoldAndItalic),
                    RenderWithFreeType(kDejaVuSans, 'H', 24, FT_LOAD_NO_HINTING, &boldItalic));

    // A bold-only file: stored under its own style and under style 0, plain requests without synthetic bold.
    Font* boldOnly = MakeDynamicFont(kDejaVuSansBold);
    EXPECT_EQ(boldOnly->GetFontNames().front(), "DejaVu Sans");
    EXPECT_EQ(boldOnly->GetFaceMap().count(FaceKey("DejaVu Sans", 1)), 1u);
    EXPECT_EQ(boldOnly->GetFaceMap().count(FaceKey("DejaVu Sans", 0)), 1u);
    ExpectSameGlyph(RenderWithFont(*boldOnly, 'H', 24, 0),
                    RenderWithFreeType(kDejaVuSansBold, 'H', 24, FT_LOAD_NO_HINTING));
    // The face is bold already, so the glyph must match the untransformed one; a synthetic bold on
    // top would widen it by another quarter.
    ExpectSameGlyph(RenderWithFont(*boldOnly, 'H', 24, kFontStyleBold),
                    RenderWithFreeType(kDejaVuSansBold, 'H', 24, FT_LOAD_NO_HINTING));
}

TEST_F(FontFreeTypeTest, SpaceHasAnAdvanceAndNoPixels)
{
    Font* font = MakeDynamicFont(kDejaVuSans);
    int width = -1, rows = -1, pitch = 0, advance = 0;
    Rectf vert;
    // Null alone does not mean a missing glyph: a space has no pixels either, and its advance
    // tells that it was found.
    EXPECT_EQ(font->RenderGlyph(width, rows, pitch, vert, advance, ' ', 20, 0), nullptr);
    EXPECT_EQ(advance, RenderWithFreeType(kDejaVuSans, ' ', 20, FT_LOAD_NO_HINTING).advance);
    EXPECT_GT(advance, 0);
    // A code no face holds gives nothing.
    EXPECT_EQ(font->RenderGlyph(width, rows, pitch, vert, advance, 0x10FFFD, 20, 0), nullptr);
}

// Gives each test a system font folder of its own, empty until UseSystemFonts or the test itself
// puts files there.
class FontFaceSearchTest : public FontTest
{
  protected:
    void SetUp() override
    {
        FontTest::SetUp();
        m_Folder = MakeTestDataFolder("zorva-system-fonts");
        // A failed assertion in SetUp keeps the test body from running, so no file is ever written
        // under an empty folder path.
        ASSERT_FALSE(m_Folder.empty());
    }
    void TearDown() override
    {
        RemoveTestDataFolder(m_Folder);
        FontTest::TearDown();
    }
    // Each pair is a source file and its name in the test folder. copy_file throws when the target
    // exists, so a name can be used once per test.
    void UseSystemFonts(std::initializer_list<std::pair<std::string, std::string>> files)
    {
        for (const auto& [source, name] : files)
            std::filesystem::copy_file(source, m_Folder + "/" + name);
        SetSystemFontFolderOverride(m_Folder.c_str());
        DestroySystemFontMap(); // the next search builds it over this folder
    }
    std::string m_Folder;
};

TEST_F(FontFaceSearchTest, AFamilyNamedWithItsStyleFindsTheStyledSystemFace)
{
    // Both faces are present, so a match with the bold file shows that the style came out of the
    // family name although style 0 is requested.
    UseSystemFonts({{kDejaVuSans, "DejaVuSans.ttf"}, {kDejaVuSansBold, "DejaVuSans-Bold.ttf"}});
    Font* font = MakeDynamicFont("", {"DejaVu Sans Bold"});
    ExpectSameGlyph(RenderWithFont(*font, 'k', 22, 0),
                    RenderWithFreeType(kDejaVuSansBold, 'k', 22, FT_LOAD_NO_HINTING));
    EXPECT_EQ(font->GetFaceMap().count(FaceKey("DejaVu Sans", 1)), 1u);
}

TEST_F(FontFaceSearchTest, AnUnreadableFontFileAnswersFromFallbacksAndSystemFonts)
{
    Font* fallback = MakeDynamicFont(kDejaVuSansBold);
    ReportCapture reports;
    Font* broken = Make<Font>();
    broken->SetConvertCase(kDynamicFont);
    broken->SetFontSize(16);
    // Not a font file, so AwakeAfterLoad cannot open a face from it and the font is left with its
    // names and fallbacks.
    broken->GetFontData() = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    broken->GetFontNames() = {"DejaVu Sans"};
    broken->GetFallbackFonts().push_back(PPtr<Font>(fallback->GetInstanceID()));
    broken->AwakeAfterLoad(1);
    EXPECT_EQ(reports.CountOf("Failed to load font from memory"), 1u);
    EXPECT_TRUE(broken->GetFaceMap().empty());
    // The fallback font's faces serve the family.
    ExpectSameGlyph(RenderWithFont(*broken, 'x', 19, 0),
                    RenderWithFreeType(kDejaVuSansBold, 'x', 19, FT_LOAD_NO_HINTING));

    // Without the fallback, the system fonts do; the face they open is kept in the font's own map.
    broken->GetFallbackFonts().clear();
    // Only the regular file is offered now, whereas the fallback was bold, so the glyph itself
    // tells which source answered.
    UseSystemFonts({{kDejaVuSans, "DejaVuSans.ttf"}});
    ExpectSameGlyph(RenderWithFont(*broken, 'x', 19, 0), RenderWithFreeType(kDejaVuSans, 'x', 19, FT_LOAD_NO_HINTING));
    EXPECT_NE(broken->GetFaceMap().at(FaceKey("DejaVu Sans", 0)), nullptr);
}

TEST_F(FontFaceSearchTest, AMissingCharacterIsLookedForInTheFallbackFamilies)
{
    // "Arial" is the first fallback family; a system face of that family answers a name that has none.
    UseSystemFonts({{kDejaVuSans, "DejaVuSans.ttf"}});
    SystemFontTable& table = *GetSystemFontTable();
    // Relabels the file as family "Arial" in the built table, so no real Arial is needed. This has
    // to follow UseSystemFonts, which throws the table away.
    table["DejaVuSans"][0] = SystemFontFace{"Arial", "Regular", 0, FT_FACE_FLAG_SCALABLE};
    Font* font = MakeDynamicFont("", {"Nonexistent Family"});
    ExpectSameGlyph(RenderWithFont(*font, 'e', 15, 0), RenderWithFreeType(kDejaVuSans, 'e', 15, FT_LOAD_NO_HINTING));
    EXPECT_EQ(font->GetFaceMap().count(FaceKey("Arial", 0)), 1u);
}

TEST_F(FontFaceSearchTest, ASystemFaceThatFailsToOpenIsRememberedAsMissing)
{
    UseSystemFonts({});
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the table is asked for.
    std::ofstream(m_Folder + "/Broken.ttf") << "not a font";
    SystemFontTable& table = *GetSystemFontTable();
    table["Broken"][0] = SystemFontFace{"Broken Sans", "Regular", 0, FT_FACE_FLAG_SCALABLE};
    Font* font = MakeDynamicFont("", {"Broken Sans"});
    int width = 0, rows = 0, pitch = 0, advance = 0;
    Rectf vert;
    EXPECT_EQ(font->RenderGlyph(width, rows, pitch, vert, advance, 'a', 12, 0), nullptr);
    ASSERT_EQ(font->GetFaceMap().count(FaceKey("Broken Sans", 0)), 1u);
    // The key is present with a null face, which differs from an absent key: absent means not
    // looked up yet, null means tried and failed.
    EXPECT_EQ(font->GetFaceMap().at(FaceKey("Broken Sans", 0)), nullptr);
}
} // namespace
