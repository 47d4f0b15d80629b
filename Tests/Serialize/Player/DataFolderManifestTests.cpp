// The Data folder's manifest: written over what the builder wrote, it catches every file emptied, cut,
// changed or removed since, and names it.

#include "Runtime/Serialize/Player/DataFolderManifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace
{
class DataFolderManifestTest : public testing::Test
{
  protected:
    void SetUp() override
    {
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
        std::ofstream(m_Folder + "/" + name, std::ios::binary | std::ios::trunc) << content;
    }
    std::string m_Folder;
};

TEST_F(DataFolderManifestTest, EveryChangedFileFailsTheCheckByName)
{
    std::string problem;
    EXPECT_EQ(DataManifestCheck::kNoManifest, CheckDataFolderManifest(m_Folder, &problem));
    std::string error;
    ASSERT_TRUE(WriteDataFolderManifest(m_Folder, &error)) << error;
    EXPECT_EQ(DataManifestCheck::kIntact, CheckDataFolderManifest(m_Folder, &problem)) << problem;

    struct Case
    {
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
             std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(150);
             file.put('M');
         }},
        {"removed", "Managed/ZorvaEngine.dll", [](const std::string& path) { std::filesystem::remove(path); }},
        {"the manifest emptied", "manifest", [](const std::string& path) { std::ofstream(path, std::ios::trunc); }},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(WriteDataFolderManifest(m_Folder, &error)) << error;
        const std::string path = m_Folder + "/" + c.file;
        const std::string before = [&]
        {
            std::ifstream in(path, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }();
        c.apply(path);
        problem.clear();
        EXPECT_EQ(DataManifestCheck::kFailed, CheckDataFolderManifest(m_Folder, &problem)) << c.damage;
        EXPECT_NE(std::string::npos, problem.find("\"" + path + "\"")) << c.damage << ": " << problem;
        Write(c.file, before);
    }
}

TEST_F(DataFolderManifestTest, ParsingRefusesMalformedLinesAndPathsOutsideTheFolder)
{
    const std::vector<DataManifestEntry> entries = {{"mainData", 12, 0xdeadbeef}, {"Managed/a b.dll", 0, 1}};
    std::vector<DataManifestEntry> parsed;
    std::string problem;
    ASSERT_TRUE(ParseDataManifest(FormatDataManifest(entries), &parsed, &problem)) << problem;
    ASSERT_EQ(2u, parsed.size());
    EXPECT_EQ("Managed/a b.dll", parsed[1].path);
    EXPECT_EQ(0xdeadbeefu, parsed[0].crc);
    EXPECT_EQ(12u, parsed[0].size);

    for (const char* text : {"", "zorva data manifest 2\n", "zorva data manifest 1\n12 deadbeef\n",
                             "zorva data manifest 1\n12 deadbeef /etc/passwd\n",
                             "zorva data manifest 1\n12 deadbeef a/../../b\n", "zorva data manifest 1\nx deadbeef a\n",
                             "zorva data manifest 1\n12 DEADBEEF a\n", "zorva data manifest 1\n\n"})
    {
        problem.clear();
        EXPECT_FALSE(ParseDataManifest(text, &parsed, &problem)) << text;
        EXPECT_FALSE(problem.empty()) << text;
        EXPECT_TRUE(parsed.empty()) << text;
    }
}
} // namespace
