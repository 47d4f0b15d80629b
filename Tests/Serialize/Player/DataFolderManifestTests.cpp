// The Data folder's manifest: written over what the builder wrote, it catches every file emptied, cut,
// changed or removed since, and names it.

#include "Runtime/Serialize/Player/DataFolderManifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace
{
class DataFolderManifestTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/zorva-manifest-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_Folder = pattern;
        std::filesystem::create_directories(m_Folder + "/Managed");
        Write("mainData", std::string(300, 'm'));
        Write("zorva default resources", "resources");
        Write("Managed/ZorvaEngine.dll", "module");
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }
    void Write(const std::string& name, const std::string& content)
    {
        // The stream is a temporary that closes at the end of this statement, so the content has
        // reached the file before a check reads it. Truncating lets the same call create a file or
        // replace a longer one.
        std::ofstream(m_Folder + "/" + name, std::ios::binary | std::ios::trunc) << content;
    }
    std::string m_Folder;
};

TEST_F(DataFolderManifestTest, EveryChangedFileFailsTheCheckByName)
{
    std::string problem;
    // A folder without a manifest has its own result, apart from kFailed, which is for a manifest
    // that does not hold.
    EXPECT_EQ(DataManifestCheck::kNoManifest, CheckDataFolderManifest(m_Folder, &problem));
    std::string error;
    ASSERT_TRUE(WriteDataFolderManifest(m_Folder, &error)) << error;
    EXPECT_EQ(DataManifestCheck::kIntact, CheckDataFolderManifest(m_Folder, &problem)) << problem;

    struct Case
    {
        // The damage only labels a failure message; the file is relative to the test folder and is
        // also the one the problem text must name.
        const char* damage;
        const char* file;
        std::function<void(const std::string& path)> apply;
    };
    const Case cases[] = {
        {"emptied", "mainData", [](const std::string& path) { std::ofstream(path, std::ios::trunc); }},
        {"cut", "zorva default resources", [](const std::string& path) { std::filesystem::resize_file(path, 4); }},
        {"flipped", "mainData",
         [](const std::string& path)
         {
             // Opening for both reading and writing keeps the content, where writing alone would
             // empty the file. Byte 150 of 300 turns from 'm' to 'M', so the size stays the same
             // and only the check sum can tell.
             std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(150);
             file.put('M');
         }},
        {"removed", "Managed/ZorvaEngine.dll", [](const std::string& path) { std::filesystem::remove(path); }},
        {"the manifest emptied", "manifest", [](const std::string& path) { std::ofstream(path, std::ios::trunc); }},
    };
    for (const Case& c : cases)
    {
        // A new manifest over the restored files keeps the cases independent, so a failure can
        // come only from the damage of this round.
        ASSERT_TRUE(WriteDataFolderManifest(m_Folder, &error)) << error;
        const std::string path = m_Folder + "/" + c.file;
        // The content is read after the manifest is written and before the damage, because the
        // manifest is itself one of the damaged files.
        const std::string before = [&]
        {
            std::ifstream in(path, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }();
        c.apply(path);
        problem.clear();
        EXPECT_EQ(DataManifestCheck::kFailed, CheckDataFolderManifest(m_Folder, &problem)) << c.damage;
        EXPECT_NE(std::string::npos, problem.find("\"" + path + "\"")) << c.damage << ": " << problem;
        // This also brings back the removed module, since its folder is still there.
        Write(c.file, before);
    }
}

// A file of several megabytes is measured in pieces: a change in any piece, the last one's end included, or
// bytes added after it fail the check, and the untouched file passes.
TEST_F(DataFolderManifestTest, ALargeFileIsCheckedWhole)
{
    std::string large(9u << 20, '\0');
    // The bytes vary with their position, so the pieces of the file differ from each other.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>((i * 2654435761u) >> 13);
    Write("sharedassets0.assets", large);
    std::string error;
    ASSERT_TRUE(WriteDataFolderManifest(m_Folder, &error)) << error;
    std::string problem;
    EXPECT_EQ(DataManifestCheck::kIntact, CheckDataFolderManifest(m_Folder, &problem)) << problem;
    const std::string path = m_Folder + "/sharedassets0.assets";
    // The positions are the first byte, both sides of the 4 MiB mark, one at 6 MiB and the last
    // byte, 9437183, so a piece that is skipped or cut short would show.
    for (const size_t at : {size_t(0), (size_t(4) << 20) - 1, size_t(4) << 20, size_t(6) << 20, large.size() - 1})
    {
        std::string changed = large;
        // Flipping one bit always gives a different byte and leaves the size alone, so the problem
        // must speak of the check sum. Each round starts from the untouched content, so exactly
        // one byte is wrong.
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        Write("sharedassets0.assets", changed);
        problem.clear();
        EXPECT_EQ(DataManifestCheck::kFailed, CheckDataFolderManifest(m_Folder, &problem)) << "byte " << at;
        EXPECT_NE(std::string::npos, problem.find("check sum")) << problem;
    }
    Write("sharedassets0.assets", large + "x");
    problem.clear();
    EXPECT_EQ(DataManifestCheck::kFailed, CheckDataFolderManifest(m_Folder, &problem));
    EXPECT_NE(std::string::npos, problem.find("\"" + path + "\"")) << problem;
    // Writing the same bytes again passes, although the file has been rewritten many times since
    // the manifest was made: the content counts, not the time of writing.
    Write("sharedassets0.assets", large);
    EXPECT_EQ(DataManifestCheck::kIntact, CheckDataFolderManifest(m_Folder, &problem)) << problem;
}

TEST_F(DataFolderManifestTest, ParsingRefusesMalformedLinesAndPathsOutsideTheFolder)
{
    // The second entry has a space in its path and a size of 0, and both must survive formatting
    // and parsing.
    const std::vector<DataManifestEntry> entries = {{"mainData", 12, 0xdeadbeef}, {"Managed/a b.dll", 0, 1}};
    std::vector<DataManifestEntry> parsed;
    std::string problem;
    ASSERT_TRUE(ParseDataManifest(FormatDataManifest(entries), &parsed, &problem)) << problem;
    ASSERT_EQ(2u, parsed.size());
    EXPECT_EQ("Managed/a b.dll", parsed[1].path);
    EXPECT_EQ(0xdeadbeefu, parsed[0].crc);
    EXPECT_EQ(12u, parsed[0].size);

    // In order: no text, another format number, a missing path, an absolute path, a path that
    // climbs out, a size that is no number, upper-case hex and an empty line. "a/../../b" enters
    // a, returns to the folder and then steps above it.
    for (const char* text : {"", "zorva data manifest 2\n", "zorva data manifest 1\n12 deadbeef\n",
                             "zorva data manifest 1\n12 deadbeef /etc/passwd\n",
                             "zorva data manifest 1\n12 deadbeef a/../../b\n", "zorva data manifest 1\nx deadbeef a\n",
                             "zorva data manifest 1\n12 DEADBEEF a\n", "zorva data manifest 1\n\n"})
    {
        problem.clear();
        EXPECT_FALSE(ParseDataManifest(text, &parsed, &problem)) << text;
        EXPECT_FALSE(problem.empty()) << text;
        // On the first round the list still holds the two entries parsed above, so a refusal must
        // clear what was there and not just add nothing.
        EXPECT_TRUE(parsed.empty()) << text;
    }
}

// A manifest that is missing is told apart from one that is there but no file: the first is named by
// HasDataFolderManifest, the second fails the check by its name instead of throwing out of the reader.
TEST_F(DataFolderManifestTest, AMissingManifestIsNamedAndOneThatIsAFolderFailsTheCheck)
{
    const std::string manifest = m_Folder + "/manifest";
    std::string problem;
    EXPECT_FALSE(HasDataFolderManifest(m_Folder, &problem));
    EXPECT_NE(std::string::npos, problem.find("\"" + manifest + "\" is missing")) << problem;

    // Creating a folder inside it makes the manifest path itself a folder, so something exists
    // under that name but cannot be read as a file.
    std::filesystem::create_directories(manifest + "/inside");
    problem.clear();
    EXPECT_TRUE(HasDataFolderManifest(m_Folder, &problem));
    EXPECT_EQ(DataManifestCheck::kFailed, CheckDataFolderManifest(m_Folder, &problem));
    EXPECT_NE(std::string::npos, problem.find("\"" + manifest + "\" is damaged (it is not a file)")) << problem;
}
} // namespace
