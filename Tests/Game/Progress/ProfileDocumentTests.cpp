// The profile document: writing, scrambling and reading back, and documents that end early or carry damage.

#include "Game/Progress/ProgressTexts.h"
#include "Tests/Game/Progress/ProfileDocumentCheck.h"
#include "Tests/Game/Progress/ProgressTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace progresstest
{
namespace
{
using Bytes = std::vector<uint8_t>;
namespace Texts = ProgressTexts;

// Serves as the document's header, its 11 raw bytes opening the image, and as the key of the
// scrambling, so a document must be read under the very name it was written with.
constexpr const char* kName = "iPhone-0123";

// The plain image of the profile.
Bytes PlainImage(const Profile& profile)
{
    BinaryStreamWriter writer;
    const int32_t written = profile.WriteTo(writer);
    // The count WriteTo answers must match the bytes in the stream, also when the image ends
    // early, as it does with an unwritable creation date.
    EXPECT_EQ(static_cast<int32_t>(writer.GetLength()), written);
    return writer.GetBytes();
}

// Works on its own copy, so callers can go on cutting or comparing the plain bytes. Scrambling
// twice with one name gives the plain bytes back, so the same helper also unscrambles.
Bytes Scrambled(const std::string& name, Bytes image)
{
    Profile::Scramble(name, image);
    return image;
}

// A profile holding something in every table.
Profile FullProfile()
{
    Profile p(kName);
    // The six kinds get -250, -150, -50, 50, 150 and 250, so amounts on both sides of zero are
    // stored.
    for (int32_t kind = 0; kind < kCurrencyKindCount; ++kind)
        p.SetCurrency(static_cast<CurrencyKind>(kind), 100 * kind - 250);
    p.SetInt("level", 7);
    p.SetInt("negative", -9);
    p.SetFloat("volume", 0.25f);
    // NaN is unequal to itself, so a plain == on this value would fail even after a correct read.
    p.SetFloat("nan", std::nanf(""));
    p.SetString("player", "Ann \xC3\xA9");
    // Longer than 127 bytes, so its length prefix, which carries seven bits a byte, takes two
    // bytes instead of one.
    p.SetString("long", std::string(200, 'x'));
    p.RecordStat("jumps", "red", 5);
    p.RecordStat("jumps", "blue", 2);
    // An empty entry name is a key like any other: it is stored as a zero length with no
    // characters after it.
    p.RecordStat("jumps", "", 1);
    p.RecordStat("falls", "ice", 3);
    p.RecordScore("slope", "first", 90.5f);
    p.RecordScore("slope", "second", 10.0f)->Reported = true;
    p.RecordScore("other", "only", -1.0f);
    p.AddMergedDevice("iPad-9");
    p.AddMergedDevice("iPod-2");
    p.Counters["runs"] = 12;
    p.Counters["crashes"] = -1;
    p.CreatedDate = DateTime::FromParts(2013, 5, 17, 8, 30, 0, DateTimeKind::Utc);
    p.CreatedDateKnown = 1;
    return p;
}

// The date is stored even when the tables are empty, so it is fixed here; the layout test expects
// this very day back from the image.
Profile EmptyProfile()
{
    Profile p(kName);
    p.CreatedDate = DateTime::FromParts(2014, 1, 2);
    return p;
}

class ProfileDocumentTest : public ProgressTest
{
  protected:
    // Takes a plain image, which tests can cut or edit freely, and scrambles it with the name it
    // is read under, so the header check passes when the image begins with that name. A
    // StreamReadError from the reader goes through to the caller.
    std::unique_ptr<Profile> Read(const Bytes& plain, const std::string& name = kName)
    {
        Bytes bytes = Scrambled(name, plain);
        return Profile::FromBytes(name, bytes, m_Modified, true);
    }

    // Where each section of the profile's image ends (sections 1 to 11).
    static std::vector<size_t> SectionEnds(const Profile& profile)
    {
        // Section n ends at index n - 1: ends[4] is the end of section 5 and the start of section
        // 6. The offsets fit the profile as it is now; changing its tables afterwards moves them.
        std::vector<size_t> ends;
        BinaryStreamWriter w;
        w.WriteBytes(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(profile.Name.data()), profile.Name.size()));
        ends.push_back(w.GetLength());
        const Bytes image = PlainImage(profile);
        // Walk the image with a reader, section by section.
        BinaryStreamReader r(image);
        r.ReadBytes(profile.Name.size());
        // The currencies have no count in front: they are six int32, 24 bytes, whatever the
        // profile holds.
        for (int i = 0; i < 6; ++i)
            r.ReadInt32();
        ends.push_back(r.GetPosition());
        // A table is an int32 count followed by its entries, so an empty one still takes 4 bytes.
        // A call moves the shared reader on and adds one boundary, so the calls below must stay in
        // the stored order.
        const auto table = [&](const std::function<void()>& entry)
        {
            const int32_t count = r.ReadInt32();
            for (int32_t i = 0; i < count; ++i)
                entry();
            ends.push_back(r.GetPosition());
        };
        table([&] { r.ReadString(), r.ReadInt32(); });
        table([&] { r.ReadString(), r.ReadFloat(); });
        table([&] { r.ReadString(), r.ReadString(), r.ReadInt64(); });
        // Statistics: a group is its name, three int32 and an entry count, then for an entry again
        // a name and three int32. With one-letter names and one entry that is 2 + 12 + 4 + 2 + 12
        // = 32 bytes.
        table(
            [&]
            {
                r.ReadString();
                r.ReadInt32(), r.ReadInt32(), r.ReadInt32();
                const int32_t entries = r.ReadInt32();
                for (int32_t e = 0; e < entries; ++e)
                    r.ReadString(), r.ReadInt32(), r.ReadInt32(), r.ReadInt32();
            });
        // Score boards: an entry is its name, score and reported flag. The flag comes last, so the
        // final byte of this section is the flag of the last entry of the last board, if that
        // board has one.
        table(
            [&]
            {
                r.ReadString();
                const int32_t entries = r.ReadInt32();
                for (int32_t e = 0; e < entries; ++e)
                    r.ReadString(), r.ReadFloat(), r.ReadBool();
            });
        table([&] { r.ReadString(); });
        // The creation date's flag and the date itself are single values without a count. They get
        // separate boundaries because a document may end between them.
        r.ReadInt32();
        ends.push_back(r.GetPosition());
        r.ReadInt64();
        ends.push_back(r.GetPosition());
        table([&] { r.ReadString(), r.ReadInt32(); });
        // The walk must use up the whole image. If the writer's layout changes and this walk does
        // not, it fails here instead of quietly giving the tests wrong places to cut.
        EXPECT_EQ(image.size(), r.GetPosition());
        return ends;
    }

    // Read hands this to FromBytes and the tests expect it back as Timestamp. It differs from the
    // creation dates used here, so mixing up the two would show.
    const DateTime m_Modified = DateTime::FromParts(2020, 3, 4, 5, 6, 7, DateTimeKind::Utc);
};

TEST_F(ProfileDocumentTest, EveryTableReadsBackFieldByField)
{
    struct Case
    {
        const char* what;
        // A plain function pointer: the lambdas below convert to it because they capture nothing.
        Profile (*make)();
    };
    const Case cases[] = {
        {"every table", &FullProfile},
        {"empty tables", &EmptyProfile},
        {"a defaulted creation date",
         []
         {
             Profile p = FullProfile();
             p.CreatedDateKnown = 0;
             return p;
         }},
        {"a name outside ASCII",
         []
         {
             // Four characters but 11 bytes in UTF-8, so a header measured in characters would end
             // in the wrong place.
             Profile p("\xE5\x90\x8D\xE5\x89\x8D-\xF0\x9F\x98\x80");
             p.SetInt("k", 1);
             p.CreatedDate = DateTime::FromParts(2015, 6, 1);
             return p;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Profile written = c.make();
        // Read under the profile's own name, since the last case is not called kName and would
        // otherwise fail at the header.
        std::unique_ptr<Profile> read = Read(PlainImage(written), written.Name);
        ASSERT_NE(nullptr, read);
        ExpectSameStoredFields(written, *read);
        EXPECT_EQ(m_Modified, read->Timestamp);
        EXPECT_TRUE(read->NeedsWriteBack);
    }
    EXPECT_TRUE(m_Lines.empty());
}

TEST_F(ProfileDocumentTest, ScoreEntriesReadInStoredOrderWithRankZero)
{
    Profile written = FullProfile();
    // Stored out of order on purpose: the reader keeps the order it finds.
    std::vector<ScoreEntryRef>& slope = written.ScoreBoards.at("slope").Entries;
    std::swap(slope[0], slope[1]);
    std::unique_ptr<Profile> read = Read(PlainImage(written));
    ASSERT_NE(nullptr, read);
    const std::vector<ScoreEntryRef>& entries = read->ScoreBoards.at("slope").Entries;
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("second", entries[0]->Name);
    EXPECT_TRUE(entries[0]->Reported);
    EXPECT_EQ("first", entries[1]->Name);
    EXPECT_FALSE(entries[1]->Reported);
    // The rank is not part of the image, so an entry starts at 0 wherever it stands in the list.
    EXPECT_EQ(0, entries[1]->Rank);
}

TEST_F(ProfileDocumentTest, AnEmptyProfileHasTheDocumentedLayout)
{
    const Bytes image = PlainImage(EmptyProfile());
    const size_t name = std::string(kName).size();
    // The name, 24 bytes of currency, six empty counts for sections 3 to 8, then the flag, the
    // date and the counters' count: 11 + 24 + 24 + 4 + 8 + 4 = 75 bytes. Asserted first because
    // the checks below index into the image.
    ASSERT_EQ(name + 24 + 6 * 4 + 4 + 8 + 4, image.size());
    EXPECT_EQ(Bytes(kName, kName + name), Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(name)));
    // These 48 bytes are the six zero currencies and the six zero counts.
    for (size_t i = name; i < name + 48; ++i)
    {
        EXPECT_EQ(0, image[i]) << i;
    }
    BinaryStreamReader r(std::span<const uint8_t>(image).subspan(name + 48));
    // The flag is 1 although EmptyProfile never sets it: a profile made with a name starts with
    // its creation date known.
    EXPECT_EQ(1, r.ReadInt32());
    EXPECT_EQ(DateTime::FromParts(2014, 1, 2).ToFileTimeUtc(), r.ReadInt64());
    EXPECT_EQ(0, r.ReadInt32());
}

TEST_F(ProfileDocumentTest, ScramblingHidesTheImageAndUndoesItself)
{
    const Bytes plain = PlainImage(FullProfile());
    const Bytes scrambled = Scrambled(kName, plain);
    EXPECT_NE(plain, scrambled);
    EXPECT_EQ(plain, Scrambled(kName, scrambled));
    // The two names differ in their last character alone, and that must already change the result.
    EXPECT_NE(scrambled, Scrambled("iPhone-0124", plain));

    Profile named(kName);
    Bytes through = plain;
    // The member forms take the key from the profile's own name and must give the same bytes as
    // the static Scramble, or documents written one way could not be read the other.
    named.ScrambleImage(through);
    EXPECT_EQ(scrambled, through);
    named.UnscrambleImage(through);
    EXPECT_EQ(plain, through);

    // One-character names, and an empty name changes nothing.
    EXPECT_EQ(plain, Scrambled("a", Scrambled("a", plain)));
    EXPECT_EQ(plain, Scrambled("", plain));
}

TEST_F(ProfileDocumentTest, BoolBytesAboveOneAndTrailingBytes)
{
    Profile written = EmptyProfile();
    written.RecordScore("b", "e", 1.0f)->Reported = true;
    Bytes image = PlainImage(written);
    const std::vector<size_t> ends = SectionEnds(written);
    // The reported flag is the last byte of section 7.
    ASSERT_EQ(1, image[ends[6] - 1]);
    // A stored 2 must read as true, just as 1 does. The edit keeps the length, so the boundaries
    // stay valid.
    image[ends[6] - 1] = 2;
    std::unique_ptr<Profile> read = Read(image);
    ASSERT_NE(nullptr, read);
    EXPECT_TRUE(read->ScoreBoards.at("b").Entries.at(0)->Reported);

    const Profile full = FullProfile();
    Bytes padded = PlainImage(full);
    // The reader stops after the counters, so these 37 bytes are neither taken as data nor logged
    // as damage.
    padded.insert(padded.end(), 37, 0);
    read = Read(padded);
    ASSERT_NE(nullptr, read);
    ExpectSameStoredFields(full, *read);
    EXPECT_TRUE(m_Lines.empty());
}

TEST_F(ProfileDocumentTest, AnotherNameFailsAtTheHeader)
{
    const Bytes image = PlainImage(FullProfile());
    struct Case
    {
        const char* what;
        std::string writtenAs;
        std::string readAs;
    };
    // Names that merely begin alike must fail too: sharing the first characters is not enough to
    // pass the header check.
    const Case cases[] = {
        {"another device", kName, "iPhone-9999"},
        {"a longer name", kName, std::string(kName) + "0"},
        {"a shorter name", kName, "iPhone"},
    };
    for (const Case& c : cases)
    {
        // The count below must be this case's own single line, so lines of the case before are
        // dropped.
        m_Lines.clear();
        Bytes bytes = Scrambled(c.writtenAs, image);
        EXPECT_EQ(nullptr, Profile::FromBytes(c.readAs, bytes, m_Modified, false)) << c.what;
        EXPECT_EQ(1u, CountLinesWith("is not for profile '" + c.readAs + "'")) << c.what;
    }
    m_Lines.clear();
    // Two bytes cannot hold the 11-byte header. That gives null and a logged line, not the
    // StreamReadError that a cut soon after a whole header gives.
    Bytes tiny = {1, 2};
    EXPECT_EQ(nullptr, Profile::FromBytes(kName, tiny, m_Modified, false));
    EXPECT_EQ(1u, CountLinesWith("is not for profile"));
}

TEST_F(ProfileDocumentTest, DocumentsEndingAtASectionBoundaryKeepDefaults)
{
    const Profile written = FullProfile();
    const Bytes image = PlainImage(written);
    const std::vector<size_t> ends = SectionEnds(written);
    struct Case
    {
        int sections;
        bool stats, boards, devices, flag;
    };
    // Five sections are the least that give a profile. The columns tell which of sections 6 to 9
    // lie before the cut: with 7, the statistics and boards are there, the devices and the flag
    // are not.
    const Case cases[] = {
        {5, false, false, false, false}, {6, true, false, false, false}, {7, true, true, false, false},
        {8, true, true, true, false},    {9, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sections);
        m_Lines.clear();
        const Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(ends[c.sections - 1]));
        std::unique_ptr<Profile> read = Read(cut);
        ASSERT_NE(nullptr, read);
        EXPECT_TRUE(m_Lines.empty());
        EXPECT_EQ(written.Currency, read->Currency);
        EXPECT_EQ(written.Ints, read->Ints);
        EXPECT_EQ(written.Strings.size(), read->Strings.size());
        EXPECT_EQ(c.stats ? written.Stats.size() : 0u, read->Stats.size());
        EXPECT_EQ(c.boards ? written.ScoreBoards.size() : 0u, read->ScoreBoards.size());
        EXPECT_EQ(c.devices ? written.MergedDevices.size() : 0u, read->MergedDevices.size());
        EXPECT_EQ(c.flag ? 1 : 0, read->CreatedDateKnown);
        // The date comes after the flag, so no case here reaches it and the default stands in
        // place of the 2013 date written. With nine sections the flag is therefore 1 beside a
        // default date.
        EXPECT_EQ(Profile::DefaultDocumentCreatedDate, read->CreatedDate);
        EXPECT_EQ("2012-04-26 00:00:00", read->CreatedDate.ToText());
        EXPECT_TRUE(read->Counters.empty());
        EXPECT_EQ(0, read->PendingChanges);
        EXPECT_EQ(m_Modified, read->Timestamp);
    }
}

TEST_F(ProfileDocumentTest, AFlagWithFiveBytesAfterItKeepsTheDefaultDate)
{
    const Profile written = FullProfile();
    const Bytes image = PlainImage(written);
    const std::vector<size_t> ends = SectionEnds(written);
    // ends[8] is the end of the flag. Five of the date's eight bytes follow, too few to try it, so
    // the reading stops silently and keeps the flag.
    const Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(ends[8] + 5));
    std::unique_ptr<Profile> read = Read(cut);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(1, read->CreatedDateKnown);
    EXPECT_EQ(Profile::DefaultDocumentCreatedDate, read->CreatedDate);
    EXPECT_TRUE(read->Counters.empty());
    EXPECT_TRUE(m_Lines.empty());
}

TEST_F(ProfileDocumentTest, EndingAfterTheCreationDateLogsTheCountersStep)
{
    const Profile written = FullProfile();
    const Bytes image = PlainImage(written);
    const std::vector<size_t> ends = SectionEnds(written);
    // The date is whole and nothing follows it. Once the date is read the counters are tried
    // whatever is left, so this document logs a line where the shorter ones above stay silent.
    const Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(ends[9]));
    std::unique_ptr<Profile> read = Read(cut);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(written.CreatedDate, read->CreatedDate);
    EXPECT_TRUE(read->Counters.empty());
    EXPECT_EQ(1u, m_Lines.size());
    EXPECT_EQ(1u, CountLinesWith(std::string("reading the ") + Texts::kSectionCounters + " failed"));
}

TEST_F(ProfileDocumentTest, ACutInsideASectionLogsItAndKeepsWhatWasRead)
{
    const Profile written = FullProfile();
    const Bytes image = PlainImage(written);
    const std::vector<size_t> ends = SectionEnds(written);
    struct Case
    {
        int section;      // the section the cut falls in (6 to 11)
        const char* name; // the step that logs it, null when the reading just stops
    };
    const Case cases[] = {
        {6, Texts::kSectionStatistics},
        {7, Texts::kSectionScoreBoards},
        {8, Texts::kSectionMergedDevices},
        {9, nullptr},
        {10, nullptr},
        {11, Texts::kSectionCounters},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.section);
        // Section 6, for example, runs from ends[4] to ends[5].
        const size_t begin = ends[static_cast<size_t>(c.section - 2)];
        const size_t end = ends[static_cast<size_t>(c.section - 1)];
        // Tries every length strictly inside the section. The boundaries are left out because a
        // document ending exactly there behaves differently and has its own tests.
        for (size_t length = begin + 1; length < end; ++length)
        {
            m_Lines.clear();
            const Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length));
            std::unique_ptr<Profile> read = Read(cut);
            ASSERT_NE(nullptr, read) << length;
            // Sections 6 to 8 and the flag are read only when a whole count (4 bytes) is left, and the date
            // only when 8 bytes are: shorter rests end the reading without a word. The counters are always
            // tried.
            const bool logged = c.name != nullptr && (c.section == 11 || length - begin >= 4);
            if (!logged)
            {
                EXPECT_TRUE(m_Lines.empty()) << length;
            }
            else
            {
                ASSERT_EQ(1u, m_Lines.size()) << length;
                EXPECT_EQ(1u, CountLinesWith(std::string("reading the ") + c.name + " failed")) << length;
            }
            // Earlier sections are whole; the cut one keeps at most what it holds.
            EXPECT_EQ(written.Strings.size(), read->Strings.size());
            if (c.section > 6)
            {
                EXPECT_EQ(written.Stats.size(), read->Stats.size());
            }
            if (c.section > 7)
            {
                EXPECT_EQ(written.ScoreBoards.size(), read->ScoreBoards.size());
            }
            if (c.section > 8)
            {
                EXPECT_EQ(written.MergedDevices, read->MergedDevices);
            }
            EXPECT_LE(read->Stats.size(), written.Stats.size());
            EXPECT_LE(read->ScoreBoards.size(), written.ScoreBoards.size());
            EXPECT_LE(read->MergedDevices.size(), written.MergedDevices.size());
            EXPECT_LE(read->Counters.size(), written.Counters.size());
        }
    }
}

TEST_F(ProfileDocumentTest, ACutInsideTheStatisticsKeepsTheGroupsReadBeforeIt)
{
    Profile written = EmptyProfile();
    written.RecordStat("a", "x", 1);
    written.RecordStat("b", "y", 2);
    const Bytes image = PlainImage(written);
    const std::vector<size_t> ends = SectionEnds(written);
    // Group "a" is 4 (count) + 2 + 12 + 4 + 2 + 12 bytes; cut in the middle of "b".
    const size_t cutAt = ends[4] + 4 + 32 + 10;
    Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cutAt));
    std::unique_ptr<Profile> read = Read(cut);
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(1u, read->Stats.size());
    EXPECT_EQ(1, read->Stats.at("a").Entries.at("x").Total);
    EXPECT_EQ(1u, m_Lines.size());
}

TEST_F(ProfileDocumentTest, AnImageShorterThanItsFirstFiveSectionsGivesNoProfile)
{
    const Profile written = FullProfile();
    const Bytes image = PlainImage(written);
    const std::vector<size_t> ends = SectionEnds(written);
    // Starts where the header is whole, since a shorter image is refused as another profile's.
    // Sections 2 to 5 have no defaults to fall back on, so a cut among them throws instead of
    // returning null; a caller of FromBytes has to handle both.
    for (size_t length = ends[0]; length < ends[4]; ++length)
    {
        const Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(Read(cut), StreamReadError) << length;
    }
}

// A document made by hand: the header, 24 bytes of currency, empty sections 3 to 5, then the given bytes.
Bytes HandMade(const Bytes& rest)
{
    BinaryStreamWriter w;
    w.WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kName), std::string(kName).size()));
    // A zero currency and an empty table's count are the same 4 bytes, so nine zeros cover
    // sections 2 to 5.
    for (int i = 0; i < 6 + 3; ++i)
        w.WriteInt32(0);
    // Added raw, without a length in front, so the given bytes begin at the statistics' count.
    w.WriteBytes(rest);
    return w.GetBytes();
}

// Goes through the writer, so hand-made documents get the same byte order as real ones.
Bytes Int32Bytes(int32_t value)
{
    BinaryStreamWriter w;
    w.WriteInt32(value);
    return w.GetBytes();
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(ProfileDocumentTest, DamagedDocumentsFailTheirSectionOnly)
{
    const Bytes zero = Int32Bytes(0);
    const Bytes dateOfDocument = []
    {
        BinaryStreamWriter w;
        w.WriteInt64(DateTime::FromParts(2013, 1, 1).ToFileTimeUtc());
        return w.GetBytes();
    }();
    struct Case
    {
        const char* what;
        // Starts at section 6, in the stored order: statistics, score boards, merged devices,
        // flag, date, counters.
        Bytes rest;
        const char* failedSection; // null: nothing logged
        // Counters expected in the profile, which shows whether the reading went on after the
        // failed section.
        size_t counters;
    };
    // The prefix 0x7F announces 127 bytes where one is left. In the last case the two ints of -1
    // form the int64 date -1; the date step has taken its eight bytes before it fails, so the
    // count 1 and the counter "c" = 4 are still read from the right place.
    const Case cases[] = {
        {"negative counts read as empty sections",
         Join({Int32Bytes(-1), Int32Bytes(-5), Int32Bytes(std::numeric_limits<int32_t>::min()), Int32Bytes(1),
               dateOfDocument, Int32Bytes(-2)}),
         nullptr, 0},
        {"a huge statistics count over a short image", Join({Int32Bytes(std::numeric_limits<int32_t>::max())}),
         Texts::kSectionStatistics, 0},
        // The failed prefix uses up its five bytes; the one byte after it is too short for a board count.
        {"a six-byte length prefix", Join({Int32Bytes(1), Bytes{0x81, 0x81, 0x81, 0x81, 0x81, 0x01}}),
         Texts::kSectionStatistics, 0},
        {"a length prefix beyond the bytes left", Join({zero, Int32Bytes(1), Bytes{0x7F, 'a'}}),
         Texts::kSectionScoreBoards, 0},
        {"a negative creation date",
         Join({zero, zero, zero, Int32Bytes(1), Int32Bytes(-1), Int32Bytes(-1), Int32Bytes(1), Bytes{0x01, 'c'},
               Int32Bytes(4)}),
         Texts::kSectionCreatedDate, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Lines.clear();
        std::unique_ptr<Profile> read = Read(HandMade(c.rest));
        ASSERT_NE(nullptr, read);
        if (c.failedSection == nullptr)
        {
            EXPECT_TRUE(m_Lines.empty());
        }
        else
        {
            EXPECT_EQ(1u, m_Lines.size());
            EXPECT_EQ(1u, CountLinesWith(std::string("reading the ") + c.failedSection + " failed"));
        }
        EXPECT_EQ(c.counters, read->Counters.size());
    }
}

TEST_F(ProfileDocumentTest, AnUnwritableCreationDateEndsTheImageAfterTheFlag)
{
    Profile written = FullProfile();
    // File times count from the year 1601, so 1500 has none and writing the date fails. By then
    // the flag is in the stream; the counters, which would follow the date, are left out as well.
    written.CreatedDate = DateTime::FromParts(1500, 1, 1);
    const Bytes image = PlainImage(written);
    EXPECT_EQ(1u, CountLinesWith("writing the creation date failed"));
    EXPECT_EQ(1u, CountLinesWith("creation date 1500-01-01 00:00:00"));
    // Drops the writer's messages, so the next check speaks for the reader alone and the count for
    // the unnamed profile further down starts from nothing.
    m_Lines.clear();
    std::unique_ptr<Profile> read = Read(image);
    ASSERT_NE(nullptr, read);
    EXPECT_TRUE(m_Lines.empty());
    EXPECT_EQ(1, read->CreatedDateKnown);
    EXPECT_EQ(Profile::DefaultDocumentCreatedDate, read->CreatedDate);
    // The two counters of the full profile are lost with the date, and the reader has no sign of
    // it: to it the document simply ends after the flag.
    EXPECT_TRUE(read->Counters.empty());
    EXPECT_EQ(written.MergedDevices, read->MergedDevices);

    // A profile made without a name has no creation date at all.
    const Profile unnamed;
    // Called for what it logs; the image itself is not used.
    PlainImage(unnamed);
    EXPECT_EQ(1u, CountLinesWith("writing the creation date failed"));
}
TEST_F(ProfileDocumentTest, TheFuzzCheckHoldsForFixedInputs)
{
    Bytes whole = PlainImage(FullProfile());
    // The check puts its own name's header in front of an input, so inputs made from an image must
    // leave theirs out.
    const size_t header = std::string(kName).size();
    Profile named(progressfuzz::kFuzzProfileName);
    named.SetInt("a", 1);
    // The check compares written images byte by byte, so a NaN score can match itself there.
    named.RecordScore("b", "x", std::nanf(""));
    // Set directly, so that one device stands twice in the image. Whatever the reader makes of
    // that, the image written from its profile must read back unchanged.
    named.MergedDevices = {"dup", "dup"};
    const Bytes own = PlainImage(named);
    // The empty input leaves a bare header, which gives no profile. Of the 100 zeros, 24 + 24 + 4
    // + 8 + 4 = 64 fill the sections and 36 trail behind. The 0xFF inputs lose their first byte
    // and are taken as stored documents of 0 and 99 bytes. Dropping 3 bytes cuts into the last
    // counter's value.
    const std::vector<Bytes> inputs = {
        {},
        {0xFF},
        Bytes(100, 0x00),
        Bytes(100, 0xFF),
        Bytes(whole.begin() + static_cast<std::ptrdiff_t>(header), whole.end()),
        Bytes(whole.begin() + static_cast<std::ptrdiff_t>(header), whole.end() - 3),
        Bytes(own.begin() + static_cast<std::ptrdiff_t>(std::string(progressfuzz::kFuzzProfileName).size()), own.end()),
    };
    for (const Bytes& input : inputs)
    {
        // data() of the empty input may be null; the check looks at the size before it reads the
        // first byte.
        EXPECT_TRUE(progressfuzz::CheckProfileDocument(input.data(), input.size())) << input.size();
    }
}

} // namespace
} // namespace progresstest
