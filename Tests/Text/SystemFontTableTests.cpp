// The built-in system font table: the band the OS-version flags select, what the lookup answers from it, the
// rows themselves, and the registry built over files the table knows.

#include "Runtime/Input/OSVersionFlags.h"
#include "Runtime/Text/SystemFontTableRows.h"
#include "Tests/Support/TestDataFolder.h"

#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "TextTestSupport.h"

namespace
{
// Every output of one lookup, with marks that show which were written.
struct TableAnswer
{
    // The return value of the lookup. The other fields start with marks that no expected answer
    // uses, apart from found, which starts true so that a face miss shows as a change to false.
    bool known = false;
    core::string family = "untouched";
    core::string styleName = "untouched";
    long styleFlags = -1;
    long faceFlags = -1;
    int faceCount = -1;
    bool found = true;
};

// Each call starts from a new answer, so marks overwritten by an earlier lookup can't hide a
// missing write in this one.
TableAnswer Lookup(const char* fileKey, int faceIndex)
{
    TableAnswer a;
    a.known = LookupSystemFontTable(fileKey, a.family, a.styleName, a.styleFlags, a.faceFlags, faceIndex, a.faceCount,
                                    a.found);
    return a;
}

// The table maps a file key to a map from face index to face, so the faces are the sum of the
// inner sizes.
size_t CountFaces(const SystemFontTable& table)
{
    size_t faces = 0;
    for (const auto& file : table)
        faces += file.second.size();
    return faces;
}

// Works on the shared system font table and the shared OS-version flags. A test picks a system
// with StartOnSystem, and its first lookup then fills the table from the band for that version.
class SystemFontTableTest : public FontTest
{
  protected:
    void TearDown() override
    {
        // The flags outlive the fixture, so they are emptied here to keep one test's version from
        // choosing the band of the next.
        SetOSVersionFlags("");
        FontTest::TearDown();
    }
    // A fresh, empty table on a system of the given version.
    static void StartOnSystem(const char* version)
    {
        // Setting the version is not enough: a table that already has rows keeps them whatever the
        // flags say, so it must be emptied too. The table has to exist at this point, as it is
        // used without a null check.
        SetOSVersionFlags(version);
        GetSystemFontTable()->clear();
    }
    // Checks a full hit. The face count is that of the whole file, not the index asked for.
    static void ExpectFace(const TableAnswer& a, int faceCount, const char* family, const char* style, long styleFlags,
                           long faceFlags)
    {
        EXPECT_TRUE(a.known);
        EXPECT_TRUE(a.found);
        EXPECT_EQ(a.faceCount, faceCount);
        EXPECT_EQ(a.family, family);
        EXPECT_EQ(a.styleName, style);
        EXPECT_EQ(a.styleFlags, styleFlags);
        EXPECT_EQ(a.faceFlags, faceFlags);
    }
    // An unknown file returns false and writes no output. This differs from a known file without
    // the wanted face, which returns true, gives the face count and sets found to false.
    static void ExpectUntouchedMiss(const TableAnswer& a)
    {
        EXPECT_FALSE(a.known);
        EXPECT_EQ(a.family, "untouched");
        EXPECT_EQ(a.styleName, "untouched");
        EXPECT_EQ(a.styleFlags, -1);
        EXPECT_EQ(a.faceFlags, -1);
        EXPECT_EQ(a.faceCount, -1);
        EXPECT_TRUE(a.found);
    }
};

TEST_F(SystemFontTableTest, TheSystemVersionSelectsOneBand)
{
    struct Case
    {
        const char* version;
        size_t files;
        size_t faces;
        int alNileFaces; // 0: absent
    };
    // Both ends of the bands are covered: 4.3.5 still uses the 4.2 rows, 9.3 and 10.0 use those of
    // 8.0, and 4.1.9 or no version at all selects nothing. The "10.0" row also shows that versions
    // compare as numbers, since as text it would sort below "4.2".
    const Case cases[] = {
        {"4.2", 88, 174, 0},  {"4.3.5", 88, 174, 0}, {"5.0", 95, 187, 0},    {"5.1.1", 95, 187, 0},
        {"6.1", 96, 221, 0},  {"7.0", 119, 301, 2},  {"7.1.2", 119, 301, 2}, {"8.0", 123, 297, 2},
        {"9.3", 123, 297, 2}, {"10.0", 123, 297, 2}, {"4.1.9", 0, 0, 0},     {"", 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        StartOnSystem(c.version);
        // The lookup must come before the size checks, because it is what fills the table just
        // emptied.
        const TableAnswer alNile = Lookup("AlNile", 0);
        EXPECT_EQ(GetSystemFontTable()->size(), c.files);
        EXPECT_EQ(CountFaces(*GetSystemFontTable()), c.faces);
        if (c.alNileFaces == 0)
        {
            // The bands before 7.0 have no such file, so the lookup misses although the table is
            // filled.
            ExpectUntouchedMiss(alNile);
        }
        else
        {
            ExpectFace(alNile, c.alNileFaces, "Al Nile", "Regular", 0, 2073);
        }
    }
}

TEST_F(SystemFontTableTest, BelowTheFirstBandEveryLookupFillsAgainAndTheTableStaysEmpty)
{
    StartOnSystem("4.1");
    // "Arial" is asked twice so that a repeated fill attempt is covered as well as a first one.
    for (const char* key : {"Arial", "AlNile", "Arial"})
    {
        ExpectUntouchedMiss(Lookup(key, 0));
        EXPECT_TRUE(GetSystemFontTable()->empty());
    }
    // The flags are read on every fill, so an empty table still takes a band once the flags allow one.
    SetOSVersionFlags("4.3");
    // The table isn't cleared in between; the lookup finds it empty, reads the new flags and loads
    // the 88 files of the first band.
    EXPECT_TRUE(Lookup("Arial", 0).known);
    EXPECT_EQ(GetSystemFontTable()->size(), 88u);
}

TEST_F(SystemFontTableTest, AFilledTableKeepsItsBandWhateverTheLaterFills)
{
    StartOnSystem("8.0");
    // Fills directly here, without a lookup; the loop below goes through both ways in.
    FillSystemFontTable(*GetSystemFontTable());
    // The names are kept as const char*, so comparing two snapshots compares addresses and not
    // letters. They are equal only if each face still points to the very same strings, which is
    // stricter than equal text.
    std::vector<std::tuple<core::string, int, const char*, const char*, int, int>> before;
    for (const auto& [key, faces] : *GetSystemFontTable())
        for (const auto& [index, face] : faces)
            before.emplace_back(key, index, face.familyName, face.styleName, face.styleFlags, face.faceFlags);

    // The same version, two that select other bands and one that selects none, all without
    // clearing the table.
    for (const char* version : {"8.0", "4.2", "7.1", ""})
    {
        SCOPED_TRACE(version);
        SetOSVersionFlags(version);
        FillSystemFontTable(*GetSystemFontTable());
        Lookup("Arial", 0);
        std::vector<std::tuple<core::string, int, const char*, const char*, int, int>> after;
        for (const auto& [key, faces] : *GetSystemFontTable())
            for (const auto& [index, face] : faces)
                after.emplace_back(key, index, face.familyName, face.styleName, face.styleFlags, face.faceFlags);
        EXPECT_EQ(after, before);
    }
    // The flags are empty by now, so this answer can come only from the rows loaded for 8.0.
    ExpectFace(Lookup("AlNile", 1), 2, "Al Nile", "Bold", 2, 2073);
}

TEST_F(SystemFontTableTest, TheLookupAnswersFacesAndFaceMissesOfTheLoadedBand)
{
    struct Case
    {
        const char* version;
        const char* key;
        int faceIndex;
        bool found;
        int faceCount;
        const char* family;
        const char* style;
        long styleFlags;
        long faceFlags;
    };
    // The face index runs from 0 to the count minus one: with 13 faces, 12 is the last hit, while
    // 13 and -1 both miss but still report 13. Several keys appear under two versions because
    // their rows differ by band, such as "STHeiti-Light" with 4 faces on 4.2 and 10 on 7.0. The
    // null names of the two misses are not read.
    const Case cases[] = {
        {"8.0", "_H_HelveticaNeue", 12, true, 13, ".Helvetica Neue Interface", "Bold Italic", 3, 2137},
        {"8.0", "_H_HelveticaNeue", 13, false, 13, nullptr, nullptr, 0, 0},
        {"8.0", "_H_HelveticaNeue", -1, false, 13, nullptr, nullptr, 0, 0},
        {"7.1", "_H_HelveticaNeueInterface", 0, true, 7, ".Helvetica Neue Interface", "Regular", 0, 2137},
        {"7.1", "_H_HelveticaNeueInterface", 1, true, 7, ".Helvetica Neue Interface", "Regular", 0, 2137},
        {"8.0", "_H_HelveticaNeueInterface", 1, true, 6, ".Helvetica Neue Interface", "Regular", 0, 2137},
        {"7.0", "Keycaps", 0, true, 4, ".Keycaps", "Keys", 2, 2137},
        {"7.0", "Keycaps", 3, true, 4, ".Keycaps", "Thin", 2, 2137},
        {"8.1", "Keycaps", 1, true, 4, ".Keycaps", "Popups", 0, 2137},
        {"8.1", "Keycaps", 3, true, 4, ".Keycaps", "Thin", 0, 2137},
        {"6.0", "PhoneKeyCaps", 0, true, 1, ".PhoneKeyCaps", "Regular", 2, 2137},
        {"8.0", "PhoneKeyCaps", 0, true, 1, ".PhoneKeyCaps", "Regular", 0, 2137},
        {"4.2", "STHeiti-Light", 3, true, 4, "Heiti J", "Light", 0, 2075},
        {"7.0", "STHeiti-Light", 9, true, 10, ".Heiti J", "Light", 0, 2105},
        {"5.0", "AppleGothic", 0, true, 1, "AppleGothic", "Regular", 0, 537},
        {"4.2", "AppleGothic", 0, true, 1, "AppleGothic", "Regular", 0, 2105},
        {"8.0", "Kohinoor", 0, true, 1, "Kohinoor Devanagari", "Book", 0, 601},
        {"8.0", "Savoye", 1, true, 2, ".Savoye LET CC.", "Plain", 0, 2073},
        {"8.0", "GeezaProBold", 0, true, 1, "Geeza Pro", "Bold", 0, 2073},
        {"8.0", "Zapfino", 0, true, 1, "Zapfino", "Regular", 1, 2073},
        {"8.0", "AppleColorEmoji@2x", 0, true, 1, "Apple Color Emoji", "Regular", 0, 2105},
        {"8.0", "CourierNew", 0, true, 1, "Courier New", "Regular", 0, 2079},
        {"8.0", "CourierNewBold", 0, true, 1, "Courier New", "Bold", 2, 2077},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.version << " " << c.key << " face " << c.faceIndex);
        // Needed for each row, since the table would otherwise keep the band of the row before.
        StartOnSystem(c.version);
        const TableAnswer a = Lookup(c.key, c.faceIndex);
        if (c.found)
        {
            ExpectFace(a, c.faceCount, c.family, c.style, c.styleFlags, c.faceFlags);
        }
        else
        {
            // The file is known although the face is not, so the count is written while the names
            // and flags keep their marks.
            EXPECT_TRUE(a.known);
            EXPECT_FALSE(a.found);
            EXPECT_EQ(a.faceCount, c.faceCount);
            EXPECT_EQ(a.family, "untouched");
            EXPECT_EQ(a.styleFlags, -1);
        }
    }
}

TEST_F(SystemFontTableTest, KeysAreExact)
{
    StartOnSystem("8.0");
    // Shows that the table is filled and has this key, so the misses below come from the spelling
    // alone.
    EXPECT_TRUE(Lookup("Arial", 0).known);
    // Case, extension, trailing space and folder all count. A caller has to cut a path down to the
    // bare file name before it asks.
    for (const char* key : {"arial", "ARIAL", "Arial.ttf", "Arial ", "/System/Library/Fonts/Cache/Arial", ""})
    {
        SCOPED_TRACE(key);
        ExpectUntouchedMiss(Lookup(key, 0));
    }
}

// Reads the static rows of all bands directly, so neither the version flags nor the filled table
// play a part.
TEST_F(SystemFontTableTest, TheRowsKeepTheTablesInvariants)
{
    // The sets count a key, family or face once even if several bands repeat it, while the map
    // counts each row of each band.
    std::set<std::string> keys, families;
    std::set<std::pair<std::string, int>> pairs;
    std::map<int, int> rowsByFaceFlags;
    for (int band = 0; band < kSystemFontBandCount; ++band)
    {
        SCOPED_TRACE(band);
        const SystemFontBandRows& rows = kSystemFontBandRows[band];
        int faces = 0;
        for (int file = 0; file < rows.fileCount; ++file)
        {
            const SystemFontFileRows& f = rows.files[file];
            if (file > 0)
            {
                // The keys are wrapped in std::string so that their text is compared and not their
                // addresses.
                EXPECT_LT(std::string(rows.files[file - 1].fileKey), std::string(f.fileKey)); // sorted, unique
            }
            EXPECT_GT(f.faceCount, 0) << f.fileKey;
            keys.insert(f.fileKey);
            for (int face = 0; face < f.faceCount; ++face)
            {
                const SystemFontFace& row = f.faces[face];
                // The registry skips a face without this flag, so such a row would never give a
                // font.
                EXPECT_TRUE(row.faceFlags & FT_FACE_FLAG_SCALABLE) << f.fileKey << " " << face;
                // FreeType uses two style bits, italic as 1 and bold as 2, so 0 to 3 are all the
                // combinations.
                EXPECT_TRUE(row.styleFlags >= 0 && row.styleFlags <= 3) << f.fileKey << " " << face;
                // Fatal, because building a std::string from a null pointer below is undefined.
                ASSERT_NE(row.familyName, nullptr);
                ASSERT_NE(row.styleName, nullptr);
                families.insert(row.familyName);
                pairs.emplace(f.fileKey, face);
                ++rowsByFaceFlags[row.faceFlags];
            }
            faces += f.faceCount;
        }
        // The band stores its face total separately from the rows, and the two must agree.
        EXPECT_EQ(faces, rows.faceCount);
    }
    // These totals pin the table's contents; whoever changes the rows on purpose has to count them
    // again.
    EXPECT_EQ(keys.size(), 176u);
    EXPECT_EQ(pairs.size(), 455u);
    EXPECT_EQ(families.size(), 106u);
    // Row counts by face flags. They add up to 1180, the same as the face totals of the bands in
    // the version test: 174 + 187 + 221 + 301 + 297.
    const std::map<int, int> expectedRowsByFaceFlags = {{2137, 525}, {2073, 472}, {2105, 73}, {57, 41},
                                                        {2077, 27},  {2139, 16},  {2075, 11}, {2079, 5},
                                                        {2107, 5},   {537, 4},    {601, 1}};
    EXPECT_EQ(rowsByFaceFlags, expectedRowsByFaceFlags);
}

TEST_F(SystemFontTableTest, FontCleanupFreesTheFilledTable)
{
    StartOnSystem("7.0");
    Lookup("Arial", 0);
    // Makes sure there is a filled table to free; with an empty one the cleanup would prove
    // little.
    ASSERT_EQ(GetSystemFontTable()->size(), 119u);
    CleanupDynamicFonts();
    // The cleanup leaves a null pointer and not an empty table. The flags still say 7.0, so the
    // miss that follows is due to the missing table and not to the version.
    EXPECT_EQ(GetSystemFontTable(), nullptr);
    ExpectUntouchedMiss(Lookup("Arial", 0)); // no table, no answer

    // A new start has an empty table again, which the next lookup fills.
    InitializeDynamicFonts();
    ASSERT_NE(GetSystemFontTable(), nullptr);
    EXPECT_TRUE(GetSystemFontTable()->empty());
    EXPECT_TRUE(Lookup("Arial", 0).known);
    // The flags were not touched by the cleanup, so the refill takes the 7.0 band again.
    EXPECT_EQ(GetSystemFontTable()->size(), 119u);
}

// Adds a folder of its own that stands in for the system's, so the registry is built from files
// the test puts there.
class SystemFontRegistryTest : public SystemFontTableTest
{
  protected:
    void SetUp() override
    {
        SystemFontTableTest::SetUp();
        m_Folder = MakeTestDataFolder("zorva-system-fonts");
        // A fatal failure in SetUp keeps the test body from running. With an empty folder name the
        // files would be written to the root directory.
        ASSERT_FALSE(m_Folder.empty());
        SetSystemFontFolderOverride(m_Folder.c_str());
    }
    void TearDown() override
    {
        RemoveTestDataFolder(m_Folder);
        SystemFontTableTest::TearDown();
    }
    // The content is no font, so a family registered for such a file must have come from the
    // table. The stream is a temporary and closes at the end of its statement, so the file is
    // complete when the path is returned.
    std::string Touch(const std::string& name)
    {
        std::ofstream(m_Folder + "/" + name) << "no font here";
        return m_Folder + "/" + name;
    }
    std::string m_Folder;
};

TEST_F(SystemFontRegistryTest, KnownFilesRegisterFromTheTableAndOthersAreReadWithFreeType)
{
    StartOnSystem("8.0");
    // The table answers by the name without its extension, and the extension is accepted in any
    // mix of cases.
    const std::string alNile = Touch("AlNile.ttc");
    const std::string helvetica = Touch("_H_Helvetica.TTC");
    const std::string courier = Touch("CourierNewBold.Ttf");
    const std::string georgia = Touch("Georgia.dfont");
    Touch("Verdana.pfb");   // not a font file extension
    Touch("TimesNewRoman"); // no extension
    Touch("AcademyEngraved.ttf.bak");
    const std::string dejaVu = m_Folder + "/DejaVuSans.ttf";
    // The table has no such key, so the family and the bold style must be read from the font
    // inside the file.
    const std::string dejaVuBold = m_Folder + "/SomeSystemFace.otf";
    std::filesystem::copy_file(kDejaVuSans, dejaVu);
    std::filesystem::copy_file(kDejaVuSansBold, dejaVuBold);

    // The counter keeps running across tests, so only the difference is meaningful.
    const int opensBefore = GetSystemFontFaceOpenCount();
    BuildSystemFontMap();
    EXPECT_EQ(GetSystemFontFaceOpenCount() - opensBefore, 2); // only the two DejaVu copies were opened

    struct Case
    {
        const char* family;
        int style;
        std::string path;
        int faceIndex;
    };
    // One file can supply several keys: the Helvetica collection gives four styles of one family
    // from faces 0 to 3 and two of another from faces 6 and 7.
    const Case cases[] = {
        {"Al Nile", 0, alNile, 0},
        {"Al Nile", kFontStyleBold, alNile, 1},
        {"Helvetica", 0, helvetica, 0},
        {"Helvetica", kFontStyleBold, helvetica, 1},
        {"Helvetica", kFontStyleItalic, helvetica, 2},
        {"Helvetica", kFontStyleBoldAndItalic, helvetica, 3},
        {".Helvetica Light", 0, helvetica, 6},
        {".Helvetica Light", kFontStyleItalic, helvetica, 7},
        {"Courier New", kFontStyleBold, courier, 0},
        {"Georgia", 0, georgia, 0},
        {"DejaVu Sans", 0, dejaVu, 0},
        {"DejaVu Sans", kFontStyleBold, dejaVuBold, 0},
    };
    const SystemFontMap& map = GetSystemFontMap();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.family << " " << c.style);
        auto entry = map.find(FaceKey(c.family, c.style));
        // Fatal, since the lines below read through the iterator; a missing key ends the whole
        // test and not just this row.
        ASSERT_NE(entry, map.end());
        EXPECT_EQ(entry->second.path, c.path.c_str());
        EXPECT_EQ(entry->second.faceIndex, c.faceIndex);
    }
    for (const char* family : {"Verdana", "Times New Roman", "Academy Engraved LET"})
    {
        EXPECT_EQ(map.count(FaceKey(family, 0)), 0u) << family;
    }
    // The rows above are the complete registry, so an extra key from a rejected file or an
    // unlisted face fails here.
    EXPECT_EQ(map.size(), std::size(cases));
}
} // namespace
