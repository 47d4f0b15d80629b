// The font asset: its stored form (plain, from a resource image, damaged), its type tree, the glyph tables and
// their lookups, the old-format conversion and the font names.

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Serialize/ReportCapture.h"
#include "Tests/Support/SerializedFileRoundTrip.h"
#include "Tests/Support/TestDataFolder.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "TextTestSupport.h"

namespace
{
// Little-endian stream builder for hand-made font records.
struct Bytes
{
    // Padding is counted from the start of this buffer, so a record has to be built in one Bytes
    // from its first field on.
    SerializationBuffer data;
    // Writes the low byte first on any host: 0x01020304 becomes 04 03 02 01. Returns the builder,
    // like the other methods, so that a record reads as one chain in stream order.
    Bytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& U16(uint16_t v)
    {
        data.push_back(static_cast<uint8_t>(v));
        data.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    Bytes& U8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    // Stores the bit pattern and not a converted value: 1.0f is 0x3F800000 and goes out as 00 00
    // 80 3F.
    Bytes& F32(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    // A string is its byte count, its bytes without a terminator, then padding: "Pixel" takes 4 +
    // 5 + 3 = 12 bytes, an empty string just the 4 of its count.
    Bytes& Str(const std::string& s)
    {
        U32(static_cast<uint32_t>(s.size()));
        for (char c : s)
            U8(static_cast<uint8_t>(c));
        return Pad();
    }
    // Adds zeros up to the next multiple of 4, and nothing when the size is one already.
    Bytes& Pad()
    {
        while (data.size() % 4)
            data.push_back(0);
        return *this;
    }
    // One stored glyph: index, uv, vert and width are ten 4-byte values, then the flipped byte and
    // 3 bytes of padding, 44 bytes in all.
    Bytes& Glyph(uint32_t index, float u, float width, bool flipped)
    {
        U32(index).F32(u).F32(0.0f).F32(0.25f).F32(-0.5f);
        F32(1.0f).F32(2.0f).F32(8.0f).F32(-9.0f).F32(width).U8(flipped ? 1 : 0);
        return Pad();
    }
};

// The uv position follows the index, so neighbouring glyphs differ: index 33 gives x = 0.5 and 34
// gives 0.6. Size 0 and style 0 are the font's own.
CharacterInfo GlyphOf(uint32_t index, float width, int size = 0, int style = 0)
{
    CharacterInfo glyph;
    glyph.index = index;
    glyph.uv = Rectf(0.1f * static_cast<float>(index % 7), 0.0f, 0.25f, -0.5f);
    glyph.vert = Rectf(1.0f, 2.0f, 8.0f, -9.0f);
    glyph.width = width;
    glyph.size = size;
    glyph.style = style;
    return glyph;
}

// Prints a node and then its children, two spaces deeper per level, so that a whole tree can be
// compared as one text. Version 1 is left out as the usual case.
std::string DescribeTree(const TypeTree& node, int depth = 0)
{
    std::ostringstream out;
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << node.m_Type.c_str() << ' ' << node.m_Name.c_str();
    if (node.m_Version != 1)
        out << " v" << node.m_Version;
    if (node.m_MetaFlag & kHideInEditorMask)
        out << " meta1";
    if (node.m_MetaFlag & kAlignBytesFlag)
        out << " align";
    out << '\n';
    for (const TypeTree* child : node.m_Children)
        out << DescribeTree(*child, depth + 1);
    return out.str();
}

// Compares just the five glyph fields the stream holds; size, style and last used frame are not
// stored. Exact float comparison is right here because the values are copied as bits, never
// recomputed.
bool SameGlyphs(const core::vector<CharacterInfo>& a, const core::vector<CharacterInfo>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].index != b[i].index || a[i].uv != b[i].uv || a[i].vert != b[i].vert || a[i].width != b[i].width ||
            a[i].flipped != b[i].flipped)
            return false;
    return true;
}

class FontAssetTest : public FontTest
{
  protected:
    // StaticFontArraysComeFromTheResourceImage writes these same values by hand into its record,
    // so a change here has to be made there too. The convert case stays at its default, which
    // makes the font a static one.
    Font* MakeStaticFont()
    {
        Font* font = Make<Font>();
        font->SetName("Pixel");
        font->SetAsciiStartOffset(32);
        font->SetKerning(1.5f);
        font->SetLineSpacing(14.0f);
        font->SetCharacterSpacing(2);
        font->SetCharacterPadding(1);
        font->SetPixelScale(0.25f);
        font->SetFontSize(12);
        font->SetAscent(9.5f);
        font->SetDefaultStyle(2);
        font->SetFontRenderingMode(1);
        // With start offset 32 these are the codes 65, 66 and 332. The first two are answered by
        // the direct table, the third by the sorted set.
        font->GetCharacterRects() = {GlyphOf(33, 6.0f), GlyphOf(34, 7.0f), GlyphOf(300, 8.0f)};
        // One flipped glyph among unflipped ones lets both values of the flag pass through the
        // stream.
        font->GetCharacterRects()[1].flipped = true;
        font->GetKerningValues() = {{{65, 86}, -1.5f}, {{84, 111}, -0.75f}};
        font->GetFontNames() = {"Pixel", "Fallback Sans"};
        return font;
    }

    // Every stored field of two fonts.
    static void ExpectSameStoredFields(Font& a, Font& b)
    {
        // Compares the characters, as the two fonts need not return the same pointer. Glyphs are
        // not compared in this helper; the tests do that with SameGlyphs.
        EXPECT_STREQ(a.GetName(), b.GetName());
        EXPECT_EQ(a.GetAsciiStartOffset(), b.GetAsciiStartOffset());
        EXPECT_EQ(a.GetKerning(), b.GetKerning());
        EXPECT_EQ(a.GetLineSpacingValue(), b.GetLineSpacingValue());
        EXPECT_EQ(a.GetCharacterSpacing(), b.GetCharacterSpacing());
        EXPECT_EQ(a.GetCharacterPadding(), b.GetCharacterPadding());
        EXPECT_EQ(a.GetConvertCase(), b.GetConvertCase());
        EXPECT_EQ(a.GetPixelScale(), b.GetPixelScale());
        EXPECT_EQ(a.GetFontSize(), b.GetFontSize());
        EXPECT_EQ(a.GetAscent(), b.GetAscent());
        EXPECT_EQ(a.GetDefaultStyle(), b.GetDefaultStyle());
        EXPECT_EQ(a.GetFontRenderingMode(), b.GetFontRenderingMode());
        EXPECT_EQ(a.GetFontNames(), b.GetFontNames());
        EXPECT_EQ(a.GetFontData(), b.GetFontData());
        // Has to stop the helper on a mismatch, since the loop indexes both vectors by the size of
        // the first.
        ASSERT_EQ(a.GetKerningValues().size(), b.GetKerningValues().size());
        for (size_t i = 0; i < a.GetKerningValues().size(); ++i)
        {
            EXPECT_EQ(a.GetKerningValues()[i].first, b.GetKerningValues()[i].first);
            EXPECT_EQ(a.GetKerningValues()[i].second, b.GetKerningValues()[i].second);
        }
    }
};

TEST_F(FontAssetTest, TypeTreeHasTheStoredFieldsInOrder)
{
    // An empty font is enough: the tree describes the element type of a vector even when the
    // vector holds nothing.
    Font* font = Make<Font>();
    TypeTree tree;
    GenerateTypeTree(*font, tree, 0);
    // The align flag sits on the node after whose data the stream aligns (a string's or a byte vector's
    // array, a glyph's last field).
    const std::string expected = R"(Font Base v4
  string m_Name meta1
    Array Array meta1 align
      int size meta1
      char data meta1
  int m_AsciiStartOffset
  float m_Kerning
  float m_LineSpacing
  int m_CharacterSpacing
  int m_CharacterPadding
  int m_ConvertCase
  PPtr<Material> m_DefaultMaterial
    int m_FileID meta1
    int m_PathID meta1
  vector m_CharacterRects
    Array Array
      int size
      CharacterInfo data v2
        unsigned int index
        Rectf uv
          float x
          float y
          float width
          float height
        Rectf vert
          float x
          float y
          float width
          float height
        float width
        bool flipped align
  PPtr<Texture> m_Texture meta1
    int m_FileID meta1
    int m_PathID meta1
  map m_KerningValues meta1
    Array Array meta1
      int size meta1
      pair data meta1
        pair first meta1
          UInt16 first meta1
          UInt16 second meta1
        float second meta1
  float m_PixelScale meta1 align
  vector m_FontData meta1 align
    Array Array meta1 align
      int size meta1
      char data meta1
  float m_FontSize meta1
  float m_Ascent meta1
  unsigned int m_DefaultStyle meta1
  vector m_FontNames meta1
    Array Array meta1
      int size meta1
      string data meta1
        Array Array meta1 align
          int size meta1
          char data meta1
  vector m_FallbackFonts meta1 align
    Array Array meta1
      int size meta1
      PPtr<Font> data meta1
        int m_FileID meta1
        int m_PathID meta1
  int m_FontRenderingMode
)";
    // Order, types, versions and flags all count, so adding or moving a stored field changes this
    // text. Such a change also breaks the hand-made records in the tests below, which follow the
    // same order.
    EXPECT_EQ(DescribeTree(tree), expected);
}

TEST_F(FontAssetTest, StaticFontRoundTripsThroughASerializedFile)
{
    Font* source = MakeStaticFont();
    ReportCapture reports;
    Object* object = ReadBackThroughSerializedFile(*source, 3);
    ASSERT_NE(object, nullptr);
    Font& back = *static_cast<Font*>(object);
    // Builds the lookup tables from the glyphs just read, which the queries below depend on. The
    // pixel scale is 0.25 and not the old format's -1, so the stored values stay as read.
    back.AwakeAfterLoad(1);
    EXPECT_EQ(reports.Count(), 0u);
    ExpectSameStoredFields(*source, back);
    EXPECT_TRUE(SameGlyphs(source->GetCharacterRects(), back.GetCharacterRects()));
    // The glyph tables answer from what was read (start offset 32: index 33 is code 65).
    EXPECT_TRUE(back.HasCharacterInTexture(65, 0, 0));
    // Code 66 is index 34, whose width of 7 is multiplied by the kerning value of 1.5, giving
    // 10.5.
    EXPECT_EQ(back.GetCharacterWidth(66, 0, 0), 1.5f * 7.0f);
    EXPECT_TRUE(back.HasCharacterInTexture(332, 0, 0)); // index 300 lives in the sorted set
}

TEST_F(FontAssetTest, DynamicFontStoresNoGlyphsAndReadsNoneBack)
{
    Font* source = MakeDynamicFont(kDejaVuSans, {"DejaVu Sans"});
    // Put in by hand so that there is a glyph the writer has to leave out.
    source->GetCharacterRects() = {GlyphOf(65, 9.0f)};
    const SerializationBuffer bytes = [&]
    {
        SerializationBuffer written;
        EXPECT_TRUE(WriteObjectToVector(*source, written, 0));
        return written;
    }();
    // Name (empty), six ints, the material reference, then the glyph count.
    uint32_t glyphCount = 1;
    // An empty name is its 4-byte count, so the glyph count sits at 4 + 24 + 8 = 36.
    std::memcpy(&glyphCount, bytes.data() + 4 + 6 * 4 + 8, 4);
    EXPECT_EQ(glyphCount, 0u);

    // A stored count other than 0 is read past and dropped: glyphs come only on request.
    Bytes stored;
    // Every field up to the glyphs: name, start offset, kerning, line spacing, character spacing,
    // padding, convert case and the two halves of the material reference.
    stored.U32(0).U32(0).F32(1.0f).F32(0.1f).U32(1).U32(0).U32(static_cast<uint32_t>(kDynamicFont)).U32(0).U32(0);
    // Two complete glyphs, 88 bytes after the count. A reader that dropped the count without
    // passing over them would take glyph bytes for the texture reference.
    stored.U32(2).Glyph(65, 0.0f, 9.0f, false).Glyph(66, 0.5f, 7.0f, true);
    stored.U32(0).U32(0).U32(0).F32(0.1f).U32(0).F32(16.0f).F32(0.0f).U32(0).U32(1).Str("Arial").U32(0).U32(0);
    Font* back = Make<Font>();
    ReportCapture reports;
    // The call returns the bytes consumed; reaching the exact end shows that the fields behind the
    // dropped glyphs were read from their right places.
    EXPECT_EQ(ReadObjectFromVector(*back, stored.data, 0), stored.data.size());
    EXPECT_EQ(reports.Count(), 0u);
    EXPECT_TRUE(back->IsDynamic());
    EXPECT_TRUE(back->GetCharacterRects().empty());
    back->AwakeAfterLoad(1);
    // The two queries differ: HasCharacterInTexture wants a glyph that is already there,
    // HasCharacter only whether a dynamic font can be asked for the code.
    EXPECT_FALSE(back->HasCharacterInTexture(65, 0, 0));
    EXPECT_TRUE(back->HasCharacter(65, 0, 0));
    EXPECT_EQ(back->GetFontSize(), 16);
}

TEST_F(FontAssetTest, StaticFontArraysComeFromTheResourceImage)
{
    Font* source = MakeStaticFont();
    // These bytes end the image, so a count of 6 instead of 5 runs exactly one byte past it.
    source->GetFontData() = {'a', 'b', 'c', 'd', 'e'};
    // The image: the glyphs, the kerning entries and the font bytes, back to back.
    Bytes image;
    const uint32_t glyphOffset = 0;
    for (const CharacterInfo& glyph : source->GetCharacterRects())
    {
        image.U32(glyph.index).F32(glyph.uv.x).F32(glyph.uv.y).F32(glyph.uv.width).F32(glyph.uv.height);
        image.F32(glyph.vert.x).F32(glyph.vert.y).F32(glyph.vert.width).F32(glyph.vert.height).F32(glyph.width);
        image.U8(glyph.flipped ? 1 : 0).Pad();
    }
    // Three glyphs of 44 bytes put the kerning entries at 132; two entries of 8 bytes put the font
    // bytes at 148, and the image ends at 153.
    const uint32_t kerningOffset = static_cast<uint32_t>(image.data.size());
    for (const KerningEntry& entry : source->GetKerningValues())
        image.U16(entry.first.first).U16(entry.first.second).F32(entry.second);
    const uint32_t dataOffset = static_cast<uint32_t>(image.data.size());
    for (char c : source->GetFontData())
        image.U8(static_cast<uint8_t>(c));
    const uint32_t imageSize = static_cast<uint32_t>(image.data.size());

    struct Case
    {
        const char* what;
        // Offsets are counted from the start of the image. Each failing case spoils one array and
        // leaves the other two valid.
        uint32_t glyphAt, kerningAt, dataAt, dataCount;
        bool intact;
    };
    // The last case is about overflow: 0xFFFFFFF0 + 132 wraps to 116 in 32 bits, which lies inside
    // the 153-byte image, so the bounds check must not rely on such a sum.
    const Case cases[] = {
        {"every array inside the image", glyphOffset, kerningOffset, dataOffset, 5, true},
        {"font bytes running past the image", glyphOffset, kerningOffset, dataOffset, 6, false},
        {"kerning offset past the image", glyphOffset, imageSize + 4, dataOffset, 5, false},
        {"glyph offset near the top of the range", 0xFFFFFFF0u, kerningOffset, dataOffset, 5, false},
    };
    const std::string folder = MakeTestDataFolder("zorva-font-image");
    ASSERT_FALSE(folder.empty());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes record;
        record.Str("Pixel").U32(32).F32(1.5f).F32(14.0f).U32(2).U32(1).U32(0).U32(0).U32(0);
        // With a resource image an array is stored as its count and an offset, and no elements
        // follow in the record. The kerning entries and the font bytes below have the same form.
        record.U32(3).U32(c.glyphAt);
        record.U32(0).U32(0);
        record.U32(2).U32(c.kerningAt);
        record.F32(0.25f);
        record.U32(c.dataCount).U32(c.dataAt);
        record.F32(12.0f).F32(9.5f).U32(2);
        // Names are stored in the record itself, not in the image; then come an empty fallback
        // list and rendering mode 1.
        record.U32(2).Str("Pixel").Str("Fallback Sans").U32(0).U32(1);
        SerializedFileWriter writer;
        writer.AddObjectData(3, Font::kClassID, record.data.data(), record.data.size());
        const std::string path = folder + "/fonts.assets";
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
        {
            // The inner scope closes the stream, so that the image is fully written before
            // ResourceImage opens it.
            std::ofstream out(path + ".resG", std::ios::binary);
            out.write(reinterpret_cast<const char*>(image.data.data()), static_cast<std::streamsize>(imageSize));
        }
        // Declared before the SerializedFile that gets a pointer to it, so it is destroyed after
        // that file.
        ResourceImage resource((path + ".resG").c_str(), false);
        ResourceImage* images[3] = {&resource, nullptr, nullptr};
        SerializedFile file;
        ASSERT_TRUE(file.OpenForRead(path.c_str(), images, 4096, 4, 0));
        Object* object = nullptr;
        // Starts after the file is open, so only reports from reading the object are counted.
        ReportCapture reports;
        file.ReadObject(3, 0, kCreateObjectDefault, true, object);
        ASSERT_NE(object, nullptr);
        Font& back = *static_cast<Font*>(object);
        if (c.intact)
        {
            EXPECT_EQ(reports.Count(), 0u);
            ExpectSameStoredFields(*source, back);
            EXPECT_TRUE(SameGlyphs(source->GetCharacterRects(), back.GetCharacterRects()));
        }
        else
        {
            // The array that does not fit is refused with a report and stays empty; the rest is read.
            EXPECT_GE(reports.Count(), 1u);
            // The names and the size come after the three arrays in the record, so right values
            // show that a refused array did not shift the reading position.
            EXPECT_EQ(back.GetFontNames(), source->GetFontNames());
            EXPECT_EQ(back.GetFontSize(), 12);
            const bool glyphsOk = c.glyphAt == glyphOffset;
            const bool kerningOk = c.kerningAt == kerningOffset;
            const bool dataOk = c.dataCount == 5;
            // Refusal is all or nothing: a bad array ends up empty, not cut to the part that fits.
            EXPECT_EQ(back.GetCharacterRects().size(), glyphsOk ? 3u : 0u);
            EXPECT_EQ(back.GetKerningValues().size(), kerningOk ? 2u : 0u);
            EXPECT_EQ(back.GetFontData().size(), dataOk ? 5u : 0u);
        }
        DestroySingleObject(object);
    }
    RemoveTestDataFolder(folder);
}

TEST_F(FontAssetTest, DamagedCountsAndSizesAreRefused)
{
    struct Case
    {
        const char* what;
        float storedSize;
        uint32_t glyphCount;
        // Checked only where the glyph count is 0; with a false count the record ends right after
        // it and holds no size.
        int expectedSize;
    };
    // Converting a float outside the int range, or one that is not a number, is undefined in C++.
    // The reader therefore has to clamp to the limits and turn NaN into 0 before it converts.
    const Case cases[] = {
        {"a glyph count far beyond the stream", 12.0f, 0x10000000u, 12},
        {"a font size beyond int", 1e20f, 0, std::numeric_limits<int32_t>::max()},
        {"a font size below int", -1e20f, 0, std::numeric_limits<int32_t>::min()},
        {"a font size that is not a number", std::numeric_limits<float>::quiet_NaN(), 0, 0},
        {"a fractional font size truncates", 15.9f, 0, 15},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes record;
        // The convert case is 0, a static font, so the glyph count is meant to be used; a dynamic
        // font would drop its glyphs anyway.
        record.U32(0).U32(0).F32(1.0f).F32(0.1f).U32(1).U32(0).U32(0).U32(0).U32(0);
        // 0x10000000 glyphs of 44 bytes would be over 11 GB, and no byte follows the count.
        record.U32(c.glyphCount);
        if (c.glyphCount == 0)
        {
            record.U32(0).U32(0).U32(0).F32(0.1f).U32(0).F32(c.storedSize).F32(0.0f).U32(0).U32(0).U32(0).U32(0);
        }
        Font* back = Make<Font>();
        ReportCapture reports;
        // The font is not awakened, so the size is checked just as the reader left it.
        ReadObjectFromVector(*back, record.data, 0);
        EXPECT_TRUE(back->GetCharacterRects().empty());
        if (c.glyphCount == 0)
            EXPECT_EQ(back->GetFontSize(), c.expectedSize);
        else
            EXPECT_GE(reports.Count(), 1u);
        DestroySingleObject(back);
    }
}

TEST_F(FontAssetTest, CaseConversionMapsCodesToIndices)
{
    struct Case
    {
        int convertCase;
        int code;
        int index;
    };
    // Mode 1 makes upper case, 2 lower case, and 0 and 7 leave the code alone. Converting first
    // narrows the code to a signed char: 0x141 becomes 0x41, which is 'A', and 0xE9 becomes -0x17,
    // so the index is -23 - 32 = -55. Without conversion 0x141 stays whole and gives 289.
    const Case cases[] = {
        {0, 'a', 'a' - 32},    {0, 'A', 'A' - 32},     {1, 'a', 'A' - 32},   {1, 'A', 'A' - 32},
        {2, 'a', 'a' - 32},    {2, 'A', 'a' - 32},     {1, 0x141, 'A' - 32}, {2, 0x141, 'a' - 32},
        {1, 0xE9, -0x17 - 32}, {0, 0x141, 0x141 - 32}, {7, 'A', 'A' - 32},
    };
    Font* font = Make<Font>();
    font->SetAsciiStartOffset(32);
    for (const Case& c : cases)
    {
        font->SetConvertCase(c.convertCase);
        EXPECT_EQ(font->CharacterToIndex(c.code), c.index) << c.convertCase << " " << c.code;
    }
}

TEST_F(FontAssetTest, LookupsFollowTheDirectTableAndTheSortedSet)
{
    Font* font = Make<Font>();
    font->SetFontSize(12);
    // The start offset is left at its default, so codes and indices are the same here. The last
    // glyph has the index -1 as an unsigned value.
    font->GetCharacterRects() = {GlyphOf('a', 5.0f), GlyphOf('b', 0.0f), GlyphOf(0x3A9, 11.0f),
                                 GlyphOf(0xFFFFFFFFu, 3.0f)};
    // The glyph vector was changed directly, and lookups use tables made from it, so they have to
    // be rebuilt after every such edit.
    font->RebuildCharacterLookup();
    // An index of -1 takes its position in the vector.
    EXPECT_EQ(font->GetCharacterRects()[3].index, 3u);

    ReportCapture reports;
    EXPECT_TRUE(font->HasCharacterInTexture('a', 12, 0)); // the font's own size counts as the default
    EXPECT_FALSE(font->HasCharacterInTexture('b', 0, 0)); // width 0 in the direct table is absent
    EXPECT_TRUE(font->HasCharacterInTexture(0x3A9, 0, 0));
    EXPECT_TRUE(font->HasCharacterInTexture(3, 0, 0));
    EXPECT_FALSE(font->HasCharacterInTexture('z', 0, 0));
    EXPECT_EQ(reports.Count(), 0u);
    EXPECT_EQ(font->GetCharacterWidth('z', 0, 0), 0.0f);

    // A style or size override on a static font is reported once per lookup and answers the regular glyph.
    EXPECT_TRUE(font->HasCharacterInTexture('a', 0, 1));
    // The second override after the one above, which makes two reports. The width is that of the
    // regular glyph, as size 20 is not looked for.
    EXPECT_EQ(font->GetCharacterWidth('a', 20, 0), 5.0f);
    EXPECT_EQ(reports.CountOf("Font size and style overrides are only supported for dynamic fonts."), 2u);

    Rectf vert, uv;
    // Starts as true so that the check below proves the missing glyph's answer was written and not
    // just left over.
    bool flipped = true;
    font->GetCharacterRenderInfo('q', 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf());
    EXPECT_EQ(uv, Rectf());
    EXPECT_FALSE(flipped);
    font->GetCharacterRenderInfo(0x3A9, 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf(1.0f, 2.0f, 8.0f, -9.0f));

    // The sorted set: a later glyph of the same key does not replace the first; sizes and styles are keys.
    font->GetCharacterRects().push_back(GlyphOf(0x3A9, 99.0f));
    // Makes the font dynamic, after which size and style are part of the lookup and no longer
    // reported as unsupported.
    font->SetConvertCase(kDynamicFont);
    font->GetCharacterRects().push_back(GlyphOf('a', 7.0f, 24, 0));
    font->GetCharacterRects().push_back(GlyphOf('a', 8.0f, 0, 1));
    font->RebuildCharacterLookup();
    EXPECT_EQ(font->GetCharacterWidth(0x3A9, 0, 0), 11.0f);
    EXPECT_EQ(font->GetCharacterWidth('a', 24, 0), 7.0f);
    EXPECT_EQ(font->GetCharacterWidth('a', 0, 1), 8.0f);
    // A dynamic font does not fall back to the regular glyph: style 2 has no entry, so the width
    // is 0 although 'a' exists in other styles.
    EXPECT_EQ(font->GetCharacterWidth('a', 0, 2), 0.0f);
    // Still the two reports from the static lookups; the four dynamic ones added none.
    EXPECT_EQ(reports.CountOf("Font size and style overrides are only supported for dynamic fonts."), 2u);

    // A dynamic font has every code from 32 up, whatever its file holds.
    EXPECT_TRUE(font->HasCharacter(32, 0, 0));
    EXPECT_FALSE(font->HasCharacter(31, 0, 0));
}

TEST_F(FontAssetTest, ScriptCharacterInfoReplacesAndReadsGlyphs)
{
    Font* font = Make<Font>();
    font->SetKerning(2.0f);
    core::vector<CharacterInfo> glyphs = {GlyphOf(0xFFFFFFFFu, 4.0f), GlyphOf('m', 6.0f)};
    // The frame belongs to the font's own bookkeeping, so a value passed in has to come back as 0.
    glyphs[1].lastUsedFrame = 77;
    glyphs[1].flipped = true;
    // Replaces the glyphs and rebuilds the lookup itself, so no separate rebuild is needed before
    // the query. An index of -1 becomes the position, here 0.
    font->SetCharacterInfos(glyphs);
    EXPECT_EQ(font->GetCharacterRects()[0].index, 0u);
    EXPECT_EQ(font->GetCharacterRects()[1].lastUsedFrame, 0);

    CharacterInfo info;
    ASSERT_TRUE(font->GetCharacterInfo('m', 0, 0, info));
    EXPECT_EQ(info.index, static_cast<uint32_t>('m'));
    EXPECT_EQ(info.width, 12.0f); // through the kerning multiplier
    // Only the width goes through the multiplier; the rectangles come back as they were given.
    EXPECT_EQ(info.vert, glyphs[1].vert);
    EXPECT_EQ(info.uv, glyphs[1].uv);
    EXPECT_TRUE(info.flipped);
    EXPECT_FALSE(font->GetCharacterInfo('n', 0, 0, info));
}

TEST_F(FontAssetTest, LineSpacingScalesWithTheSize)
{
    Font* font = Make<Font>();
    font->SetLineSpacing(10.0f);
    font->SetFontSize(12);
    EXPECT_EQ(font->GetLineSpacing(0), 10.0f);
    // The spacing belongs to size 12, so size 24 gives 10 * 24 / 12 = 20, and LineHeightToFontSize
    // goes back from 20 to 24. A requested size of 0 means the font's own.
    EXPECT_EQ(font->GetLineSpacing(24), 20.0f);
    EXPECT_EQ(font->LineHeightToFontSize(20.0f), 24.0f);
    font->SetFontSize(0);
    // With a font size of 0 there is nothing to scale by, so the spacing comes back unscaled
    // instead of being divided by 0.
    EXPECT_EQ(font->GetLineSpacing(24), 10.0f);
}

TEST_F(FontAssetTest, OldFormatFontsTakeTheirScaleFromTheTexture)
{
    struct Case
    {
        const char* what;
        int textureWidth; // -1: no texture
        float scale;
    };
    // The scale is one over the texture width, and 1 where there is no usable width. All factors
    // are powers of two, so the exact comparisons below hold.
    const Case cases[] = {
        {"a 512-wide texture", 512, 1.0f / 512.0f},
        {"a texture of width 0", 0, 1.0f},
        {"no texture", -1, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Font* font = Make<Font>();
        if (c.textureWidth >= 0)
        {
            Texture2D* texture = Make<Texture2D>(kMemTexture);
            ASSERT_TRUE(texture->InitTexture(c.textureWidth, 4, kTexFormatAlpha8, 0, 1));
            font->SetTexture(PPtr<Texture>(texture->GetInstanceID()));
        }
        // A pixel scale of -1 marks the old format, in which sizes are fractions of the texture.
        // The texture has to be set before AwakeAfterLoad, which converts them.
        font->SetPixelScale(-1.0f);
        font->SetLineSpacing(0.5f);
        font->GetCharacterRects() = {GlyphOf(65, 0.25f), GlyphOf(66, 0.125f)};
        font->AwakeAfterLoad(1);
        EXPECT_EQ(font->GetPixelScale(), c.scale);
        for (const CharacterInfo& glyph : font->GetCharacterRects())
        {
            // The old rectangle is replaced, whatever it held: for 512 pixels it becomes 0, 0,
            // 512, -512.
            EXPECT_EQ(glyph.vert, Rectf(0.0f, 0.0f, 1.0f / c.scale, -1.0f / c.scale));
            EXPECT_TRUE(std::isfinite(glyph.width));
        }
        // Widths and line spacing are divided by the scale: 0.25 becomes 128 pixels and a spacing
        // of 0.5 becomes 256.
        EXPECT_EQ(font->GetCharacterRects()[0].width, 0.25f / c.scale);
        EXPECT_EQ(font->GetLineSpacingValue(), 0.5f / c.scale);
        // Removes this round's font and texture before the next case makes its own.
        DestroyLiveObjects();
    }
}

// Global so that the hook's lambda can count without capturing; set to 0 at the start of the test
// that uses it.
int g_MeshRefreshes = 0;

// A texture reset drops every glyph: a marker glyph tells whether one ran.
void PutMarkerGlyph(Font& font)
{
    font.GetCharacterRects() = {GlyphOf(65, 0.25f)};
    font.RebuildCharacterLookup();
}

TEST_F(FontAssetTest, FontNamesResetTheTextureOnlyWhenTheyChange)
{
    g_MeshRefreshes = 0;
    GetFontHooks().refreshAllTextMeshes = [] { ++g_MeshRefreshes; };
    ReportCapture reports;

    Font* dynamic = Make<Font>();
    dynamic->SetConvertCase(kDynamicFont);
    // Put in before the call so that the empty glyph list afterwards proves the reset ran.
    PutMarkerGlyph(*dynamic);
    dynamic->AwakeAfterLoad(0); // no names yet: "Arial" is given, the texture made, the meshes refreshed
    EXPECT_EQ(reports.CountOf("Font does not contain font names!"), 1u);
    EXPECT_EQ(dynamic->GetFontNames(), core::vector<core::string>{"Arial"});
    EXPECT_TRUE(dynamic->GetCharacterRects().empty());
    EXPECT_EQ(g_MeshRefreshes, 1);

    PutMarkerGlyph(*dynamic);
    dynamic->SetFontNames({"Verdana", "Arial"});
    EXPECT_TRUE(dynamic->GetCharacterRects().empty());
    PutMarkerGlyph(*dynamic);
    // The same names in the same order leave the marker in place, so setting them again does not
    // throw away rendered glyphs.
    dynamic->SetFontNames({"Verdana", "Arial"});
    EXPECT_EQ(dynamic->GetCharacterRects().size(), 1u);
    // Differs in one letter of the second name, with the count and the first name unchanged, so
    // the comparison has to cover every name in full. The marker is still there from before.
    dynamic->SetFontNames({"Verdana", "Arialx"});
    EXPECT_TRUE(dynamic->GetCharacterRects().empty());

    Font* bitmap = Make<Font>();
    PutMarkerGlyph(*bitmap);
    // A static font refuses names: it reports, keeps its empty list and does not touch its glyphs.
    bitmap->SetFontNames({"Verdana"});
    EXPECT_EQ(reports.CountOf("Font.names can only be set for dynamic fonts."), 1u);
    EXPECT_TRUE(bitmap->GetFontNames().empty());
    EXPECT_EQ(bitmap->GetCharacterRects().size(), 1u);
    bitmap->AwakeAfterLoad(1); // bit 0: no mesh refresh
    // Still 1 from the first AwakeAfterLoad: the resets made by SetFontNames did not call this
    // hook either.
    EXPECT_EQ(g_MeshRefreshes, 1);
}
} // namespace
