// The system font lookup: the files a folder yields, the table of known files, the family names read with
// FreeType, and the rules of the (family, style) map.

#include "Runtime/Core/Files/PathNames.h"
#include "Tests/Support/TestDataFolder.h"

#include <filesystem>

#include "TextTestSupport.h"

namespace
{
// Describes its own table rows by hand instead of loading a band, and points the font folder at a
// new directory for each test.
class SystemFontsTest : public FontTest
{
  protected:
    void SetUp() override
    {
        FontTest::SetUp();
        m_Folder = MakeTestDataFolder("zorva-font-folder");
        ASSERT_FALSE(m_Folder.empty());
        SetSystemFontFolderOverride(m_Folder.c_str());
    }
    void TearDown() override
    {
        RemoveTestDataFolder(m_Folder);
        FontTest::TearDown();
    }
    // One letter is no font, so the file counts as listed but can't supply a family name by
    // itself.
    std::string Touch(const std::string& name)
    {
        std::ofstream(m_Folder + "/" + name) << "x";
        return m_Folder + "/" + name;
    }
    void Copy(const std::string& source, const std::string& name)
    {
        // copy_file throws if the source is missing or the target exists, which fails the test at
        // once.
        std::filesystem::copy_file(source, m_Folder + "/" + name);
    }
    // The key is the file name without extension. A second call for the same face replaces the
    // row. The row keeps the name pointers, so the strings must outlive the table's use of them;
    // string literals do.
    static void Describe(const std::string& file, int face, const char* family, const char* style, int styleFlags,
                         int faceFlags = FT_FACE_FLAG_SCALABLE)
    {
        (*GetSystemFontTable())[file.c_str()][face] = SystemFontFace{family, style, styleFlags, faceFlags};
    }
    std::string m_Folder;
};

TEST_F(SystemFontsTest, OnlyFontFileExtensionsAreListedInPathOrder)
{
    const std::string a = Touch("A.TTF");
    const std::string b = Touch("B.Otf");
    const std::string c = Touch("C.dfont");
    Touch("D.pfb");
    Touch("E");
    const std::string f = Touch("F.ttc");
    core::vector<core::string> paths;
    // Must be gone afterwards: the listing replaces the contents of its output and does not append
    // to them.
    paths.push_back("left over");
    ListSystemFontFiles(paths);
    // The comparison includes the order. D.pfb and the file without an extension are left out.
    EXPECT_EQ(paths, (core::vector<core::string>{a.c_str(), b.c_str(), c.c_str(), f.c_str()}));
    EXPECT_EQ(*GetSystemFontFolders(), core::vector<core::string>{m_Folder.c_str()});

    // The device's folder is absent here and yields nothing.
    ClearSystemFontFolderOverride();
    ListSystemFontFiles(paths);
    EXPECT_TRUE(paths.empty());
    // The folder is still named even though it yields no files.
    EXPECT_EQ(*GetSystemFontFolders(), core::vector<core::string>{kSystemFontFolder});
}

TEST_F(SystemFontsTest, TheTableAnswersForTheFilesItKnows)
{
    // Faces 0 and 3 leave a gap on purpose. The face count is the highest index plus one, so it is
    // 4 here and not the 2 rows present.
    Describe("Helvetica", 0, "Helvetica", "Regular", 0);
    Describe("Helvetica", 3, "Helvetica", "Bold Oblique", 3);
    core::string family = "untouched", styleName = "untouched";
    long styleFlags = -1, faceFlags = -1;
    int faceCount = -1;
    bool found = true;
    // The file is unknown, so none of the outputs may change, which the following checks confirm.
    EXPECT_FALSE(LookupSystemFontTable("Courier", family, styleName, styleFlags, faceFlags, 0, faceCount, found));
    EXPECT_EQ(family, "untouched");
    EXPECT_EQ(faceCount, -1);
    EXPECT_TRUE(found);

    // Face 1 lies in the gap: the file is known and the count is given, but the face is not found
    // and the names stay as they were.
    EXPECT_TRUE(LookupSystemFontTable("Helvetica", family, styleName, styleFlags, faceFlags, 1, faceCount, found));
    EXPECT_EQ(faceCount, 4);
    EXPECT_FALSE(found);
    EXPECT_EQ(family, "untouched");
    // The outputs carry over from the miss above, where found became false, so finding it true now
    // shows that it was written.
    EXPECT_TRUE(LookupSystemFontTable("Helvetica", family, styleName, styleFlags, faceFlags, 3, faceCount, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(family, "Helvetica");
    EXPECT_EQ(styleName, "Bold Oblique");
    EXPECT_EQ(styleFlags, 3);
}

TEST_F(SystemFontsTest, AFileUnknownToTheTableIsOpenedOncePerFace)
{
    Copy(kDejaVuSans, "DejaVuSans.ttf");
    Copy(kDejaVuSansBold, "DejaVuSans-Bold.ttf");
    Touch("Damaged.ttf");
    const int opensBefore = GetSystemFontFaceOpenCount();
    BuildSystemFontMap();
    // One open for each of the two real fonts and one failed attempt on the damaged file, which
    // counts too but adds no entry.
    EXPECT_EQ(GetSystemFontFaceOpenCount() - opensBefore, 3);
    const SystemFontMap& map = GetSystemFontMap();
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(FaceKey("DejaVu Sans", 0)).path, (m_Folder + "/DejaVuSans.ttf").c_str());
    // Style 1 is the engine's bold, which differs from FreeType's bold bit.
    EXPECT_EQ(map.at(FaceKey("DejaVu Sans", 1)).path, (m_Folder + "/DejaVuSans-Bold.ttf").c_str());
}

TEST_F(SystemFontsTest, ACollectionListedInTheTableIsVisitedFaceByFace)
{
    // The file holds no font, so all the faces and names come from the rows below.
    Touch("Collection.ttc");
    const char* const families[] = {"Zero", "One", "Two", "Three", "Four"};
    for (int face = 0; face < 5; ++face)
        Describe("Collection", face, families[face], "Regular", 0);
    // Replaces the row the loop wrote for face 2.
    Describe("Collection", 2, "Two", "Regular", 0, 0); // not scalable: skipped
    const int opensBefore = GetSystemFontFaceOpenCount();
    BuildSystemFontMap();
    EXPECT_EQ(GetSystemFontFaceOpenCount(), opensBefore); // the table answered, nothing was opened
    const SystemFontMap& map = GetSystemFontMap();
    EXPECT_EQ(map.size(), 4u);
    // The visit must go on past the skipped face, and the entry keeps the original index 4 and not
    // its place among the four that remain.
    EXPECT_EQ(map.at(FaceKey("Four", 0)).faceIndex, 4);
    EXPECT_EQ(map.count(FaceKey("Two", 0)), 0u);
}

TEST_F(SystemFontsTest, TheFirstFaceOfAKeyStaysUnlessALaterOneHasTheCanonicalStyleName)
{
    struct Case
    {
        const char* what;
        const char* firstStyle;
        const char* laterStyle;
        long styleFlags;
        const char* winner;
    };
    // A.ttf is visited first because files come in path order. The later face wins only if its
    // style name is exactly the canonical one for its style; "regular" in lower case is not. With
    // "Heavy" then "Bold" under the bold flag, B takes the key.
    const Case cases[] = {
        {"a later regular face replaces a light one", "Light", "Regular", 0, "B"},
        {"a later light face does not replace", "Regular", "Light", 0, "A"},
        {"two light faces keep the first", "Light", "Light", 0, "A"},
        {"the canonical name is exact", "Light", "regular", 0, "A"},
        {"a later bold face of the bold key", "Heavy", "Bold", FT_STYLE_FLAG_BOLD, "B"},
        {"bold italic by its name", "Black Italic", "Bold Italic", FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC, "B"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Drops the rows of the case before; the two files are simply written again.
        GetSystemFontTable()->clear();
        Touch("A.ttf");
        Touch("B.ttf");
        Describe("A", 0, "Heiti TC", c.firstStyle, c.styleFlags);
        Describe("B", 0, "Heiti TC", c.laterStyle, c.styleFlags);
        BuildSystemFontMap();
        // The map is keyed by the engine's style, so the FreeType flags have to be converted
        // before the search.
        const int style = EngineStyleFromFreeType(c.styleFlags);
        // Only the file name is compared, as the folder is created at run time.
        EXPECT_EQ(PathLastComponent(GetSystemFontMap().at(FaceKey("Heiti TC", style)).path),
                  core::string(c.winner) + ".ttf");
    }
}

TEST_F(SystemFontsTest, FallbackFamiliesAndStyleConversion)
{
    // The order is part of the expectation, since vectors compare element by element.
    const core::vector<core::string> expected = {"Arial",
                                                 "Arial Unicode MS",
                                                 "Microsoft Sans Serif",
                                                 "Microsoft YaHei",
                                                 "Gulim",
                                                 "MS Gothic",
                                                 "Hiragino Kaku Gothic ProN",
                                                 "Heiti TC",
                                                 "AppleGothic",
                                                 ".LastResort",
                                                 "LastResort"};
    EXPECT_EQ(GetFallbackFontNames(), expected);
    EXPECT_EQ(EngineStyleFromFreeType(0), 0);
    // FreeType has italic as 1 and bold as 2, while the engine's bold is 1, so flags passed on
    // unconverted would swap the two styles. Both together and none at all are checked as well.
    EXPECT_EQ(EngineStyleFromFreeType(FT_STYLE_FLAG_ITALIC), kFontStyleItalic);
    EXPECT_EQ(EngineStyleFromFreeType(FT_STYLE_FLAG_BOLD), kFontStyleBold);
    EXPECT_EQ(EngineStyleFromFreeType(FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC), kFontStyleBoldAndItalic);
}
} // namespace
