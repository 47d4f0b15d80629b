#include "Runtime/Serialize/Bundles/FileStream.h"
#include "Runtime/Serialize/Bundles/WebArchive.h"
#include "Tests/Serialize/Bundles/WebArchiveBuilder.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace
{
int Parse(const std::vector<uint8_t>& bytes, WebArchiveHeader& header, size_t count)
{
    return ParseWebArchiveHeader(bytes.data(), bytes.data() + count, header);
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Directory bytes from (name, offset, size) records.
std::vector<uint8_t> Directory(const std::vector<std::tuple<std::string, uint32_t, uint32_t>>& records)
{
    std::vector<uint8_t> bytes;
    AppendBigEndianWord(bytes, uint32_t(records.size()));
    for (const auto& [name, offset, size] : records)
    {
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
        AppendBigEndianWord(bytes, offset);
        AppendBigEndianWord(bytes, size);
    }
    return bytes;
}

class DirectoryProbe : public UncompressedFileStream
{
  public:
    DirectoryProbe() : UncompressedFileStream(0) {}
    void AddFile(const core::string& name, uint32_t start, uint32_t end) override
    {
        m_Entries.push_back(WebArchiveFileEntry{name, end, nullptr, start});
    }
};
} // namespace

TEST(WebArchiveHeader, ParsesEveryVersionAndNeedsItsWholeLength)
{
    for (uint32_t version : {1u, 2u, 3u, 4u})
    {
        WebArchiveBuildOptions options;
        options.compressed = true;
        options.version = version;
        options.levelEnds = {10, 20};
        options.levelsBeforeReady = 2;
        const std::vector<uint8_t> header = BuildWebArchiveHeader(options, 30);
        WebArchiveHeader parsed;
        for (size_t count = 0; count < header.size(); ++count)
            EXPECT_EQ(Parse(header, parsed, count), kWebArchiveNeedsMoreData) << version << " " << count;
        ASSERT_EQ(Parse(header, parsed, header.size()), kWebArchiveParsed) << version;
        EXPECT_TRUE(parsed.complete);
        EXPECT_TRUE(parsed.compressed);
        EXPECT_EQ(parsed.version, version);
        EXPECT_EQ(parsed.infoText1, "2.x");
        EXPECT_EQ(parsed.infoText2, "4.0.0");
        EXPECT_EQ(parsed.infoValue, 7u);
        EXPECT_EQ(parsed.headerSize, header.size());
        EXPECT_EQ(parsed.levelsBeforeReady, 2u);
        ASSERT_EQ(parsed.levels.size(), 2u);
        EXPECT_EQ(parsed.levels[1], std::make_pair(101u, 20u));
        EXPECT_EQ(parsed.fileSize, version >= 2 ? header.size() + 30 : 0u);
    }
    WebArchiveBuildOptions v2;
    v2.version = 2;
    WebArchiveBuildOptions v3;
    EXPECT_EQ(BuildWebArchiveHeader(v3, 5).size(), BuildWebArchiveHeader(v2, 5).size() + 4);
}

TEST(WebArchiveHeader, RefusesWhatIsNoArchive)
{
    WebArchiveHeader parsed;
    const std::vector<uint8_t> shortSignature = {'Z', 'o', 'r', 'v', 'a', 'W', 'e', 0, 0, 0, 0, 3};
    EXPECT_EQ(Parse(shortSignature, parsed, shortSignature.size()), kWebArchiveInvalid);

    // Whether bytes can still begin a signature is known from the first ones: other data is refused at once,
    // without a terminating NUL anywhere, and a beginning of a signature waits.
    struct PrefixCase
    {
        std::string bytes;
        int result;
    };
    for (const PrefixCase& c :
         {PrefixCase{std::string(5000, 'z'), kWebArchiveInvalid}, PrefixCase{"Zorvb", kWebArchiveInvalid},
          PrefixCase{"ZorvaWebX", kWebArchiveInvalid}, PrefixCase{"Zorv", kWebArchiveNeedsMoreData},
          PrefixCase{"ZorvaRaw", kWebArchiveNeedsMoreData},
          PrefixCase{std::string("ZorvaWeb\0", 9), kWebArchiveNeedsMoreData}})
        EXPECT_EQ(Parse(Bytes(c.bytes), parsed, c.bytes.size()), c.result) << c.bytes.substr(0, 12);

    WebArchiveBuildOptions tooManyReady;
    tooManyReady.levelEnds = {1, 2};
    tooManyReady.levelsBeforeReady = 3;
    const std::vector<uint8_t> header = BuildWebArchiveHeader(tooManyReady, 2);
    EXPECT_EQ(Parse(header, parsed, header.size()), kWebArchiveInvalid);

    // A raw archive needs its size: version 1 has none.
    WebArchiveBuildOptions rawVersion1;
    rawVersion1.version = 1;
    const std::vector<uint8_t> raw1 = BuildWebArchiveHeader(rawVersion1, 2);
    EXPECT_EQ(Parse(raw1, parsed, raw1.size()), kWebArchiveInvalid);

    // A raw size below the header size.
    std::vector<uint8_t> raw = BuildWebArchiveHeader(WebArchiveBuildOptions{}, 2);
    const size_t fileSizeAt = raw.size() - 8;
    raw[fileSizeAt] = raw[fileSizeAt + 1] = raw[fileSizeAt + 2] = 0;
    raw[fileSizeAt + 3] = 1;
    EXPECT_EQ(Parse(raw, parsed, raw.size()), kWebArchiveInvalid);

    WebArchiveBuildOptions rawOptions;
    const std::vector<uint8_t> rawOk = BuildWebArchiveHeader(rawOptions, 0);
    EXPECT_EQ(Parse(rawOk, parsed, rawOk.size()), kWebArchiveParsed);
    EXPECT_FALSE(parsed.compressed);
}

TEST(WebArchiveHeader, SkipsBytesUpToHeaderSizeAndWaitsForThem)
{
    WebArchiveBuildOptions options;
    options.extraHeaderBytes = 9;
    const std::vector<uint8_t> header = BuildWebArchiveHeader(options, 0);
    WebArchiveHeader parsed;
    EXPECT_EQ(Parse(header, parsed, header.size() - 1), kWebArchiveNeedsMoreData);
    EXPECT_EQ(Parse(header, parsed, header.size()), kWebArchiveParsed);
    EXPECT_EQ(parsed.headerSize, header.size());
}

TEST(WebArchiveDirectory, ReadsEntriesWithinTheBody)
{
    DirectoryProbe probe;
    const std::vector<uint8_t> empty = Directory({});
    EXPECT_TRUE(ReadDirectory(probe, empty.data(), uint32_t(empty.size()), 0));
    EXPECT_TRUE(probe.GetEntries().empty());

    const std::vector<uint8_t> two = Directory({{"CAB-a", 40, 5}, {"CAB-b", 45, 0}, {"CAB-c", 45, 3}});
    EXPECT_TRUE(ReadDirectory(probe, two.data(), uint32_t(two.size()), 48));
    ASSERT_EQ(probe.GetEntries().size(), 3u);
    EXPECT_EQ(probe.GetEntries()[2].name, "CAB-c");
    EXPECT_EQ(probe.GetEntries()[2].start, 45u);
    EXPECT_EQ(probe.GetEntries()[2].end, 48u);
    EXPECT_FALSE(probe.HasError());
}

TEST(WebArchiveDirectory, RefusesBrokenDirectories)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t bodySize;
        const char* error;
    };
    std::vector<uint8_t> truncated = Directory({{"a", 20, 1}});
    truncated.pop_back();
    const std::vector<Case> cases = {
        {"no count", {0, 0}, 100, kWebArchiveCantReadDirectory},
        {"truncated record", truncated, 100, kWebArchiveCantReadDirectory},
        {"name without end", {0, 0, 0, 1, 'a', 'b'}, 100, kWebArchiveCantReadDirectory},
        {"end past body", Directory({{"a", 90, 11}}), 100, kWebArchiveCantReadDirectory},
        {"overflowing end", Directory({{"a", 0xFFFFFFF0u, 0x20}}), 100, kWebArchiveCantReadDirectory},
        {"overlap", Directory({{"a", 20, 10}, {"b", 25, 10}}), 100, kWebArchiveCantReadDirectory},
        {"empty name", Directory({{"", 20, 1}}), 100, kWebArchiveBadEntryName},
        {"absolute name", Directory({{"/etc/x", 20, 1}}), 100, kWebArchiveBadEntryName},
        {"slash", Directory({{"a/b", 20, 1}}), 100, kWebArchiveBadEntryName},
        {"backslash", Directory({{"a\\b", 20, 1}}), 100, kWebArchiveBadEntryName},
        {"parent", Directory({{"..", 20, 1}}), 100, kWebArchiveBadEntryName},
        {"current", Directory({{".", 20, 1}}), 100, kWebArchiveBadEntryName},
    };
    for (const Case& c : cases)
    {
        DirectoryProbe probe;
        EXPECT_FALSE(ReadDirectory(probe, c.bytes.data(), uint32_t(c.bytes.size()), c.bodySize)) << c.what;
        EXPECT_EQ(probe.GetError(), c.error) << c.what;
        EXPECT_TRUE(probe.GetEntries().empty()) << c.what;
    }
    EXPECT_FALSE(IsSafeArchiveEntryName(core::string("a\0b", 3)));
    EXPECT_TRUE(IsSafeArchiveEntryName("CAB-..x"));
}

TEST(WebArchiveCrc, MatchesZlib)
{
    const std::vector<uint8_t> abc = Bytes("abc");
    EXPECT_EQ(Crc32End(Crc32Update(Crc32Begin(), abc.data(), abc.size())), 0x352441C2u);
    std::vector<uint8_t> data(100000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7 + (i >> 9));
    uint32_t crc = Crc32Begin();
    crc = Crc32Update(crc, data.data(), 333);
    crc = Crc32Update(crc, data.data() + 333, data.size() - 333);
    EXPECT_EQ(Crc32End(crc), uint32_t(crc32(0, data.data(), uInt(data.size()))));
}
