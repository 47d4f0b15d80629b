// Device information: the generation table, the screen density, the rendering resolution of each target,
// the caching of the answers and the per-install identifier.

#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Input/DeviceInformation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>

namespace
{
// The table pins how an unlisted model falls back: one of a known family gets that family's
// catch-all number, such as "iPhone2,2" 10001, "iPad1,2" 10002 and "iPod4,2" 10003, while a name
// of no such family gets 0. "iPad3," has no number after the comma and still gets 12, the answer
// for "iPad3,1".
TEST(DeviceGeneration, FollowsTheModelTable)
{
    struct Case
    {
        const char* model;
        int generation;
    };
    const Case cases[] = {
        {"iPhone2,1", 3},     {"iPhone2,2", 10001},
        {"iPhone3,1", 8},     {"iPhone3,3", 8},
        {"iPhone4,1", 11},    {"iPhone5,1", 13},
        {"iPhone5,2", 13},    {"iPhone5,3", 17},
        {"iPhone5,4", 17},    {"iPhone6,2", 18},
        {"iPhone7,2", 21},    {"iPhone7,1", 22},
        {"iPhone7,3", 10001}, {"iPhone8,1", 10001},
        {"iPod1,1", 4},       {"iPod2,1", 5},
        {"iPod3,1", 6},       {"iPod4,1", 9},
        {"iPod4,2", 10003},   {"iPod5,1", 14},
        {"iPod7,1", 10003},   {"iPad1,1", 7},
        {"iPad1,2", 10002},   {"iPad2,1", 10},
        {"iPad2,4", 10},      {"iPad2,5", 15},
        {"iPad2,7", 15},      {"iPad3,1", 12},
        {"iPad3,3", 12},      {"iPad3,4", 16},
        {"iPad4,1", 19},      {"iPad4,3", 19},
        {"iPad4,4", 20},      {"iPad5,3", 10002},
        {"iPad3,", 12},       {"AppleTV2,1", 0},
        {"x86_64", 0},        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceGenerationFromModel(c.model), c.generation) << c.model;
    EXPECT_EQ(DeviceGenerationFromModel(nullptr), 0);
}

TEST(DeviceGeneration, ScreenDensity)
{
    struct Case
    {
        const char* model;
        float scale;
        float dpi;
    };
    // Each density is a base times the scale: 163 x 2 = 326 for "iPad2,5", 130 x 2 = 260 for
    // "iPad3,4", 160 x 2 = 320 for "iPhone5,2". The products are exact in float, so EXPECT_EQ can
    // compare them.
    const Case cases[] = {
        {"iPad2,5", 2.0f, 326.0f}, {"iPad2,5", 1.0f, 163.0f},   {"iPad3,4", 2.0f, 260.0f},
        {"iPad1,1", 1.0f, 130.0f}, {"iPhone5,2", 2.0f, 320.0f}, {"x86_64", 1.0f, 160.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenDPIFor(c.model, DeviceGenerationFromModel(c.model), c.scale), c.dpi) << c.model;
}

TEST(DeviceGeneration, RenderingResolutionForEachTarget)
{
    struct Case
    {
        int target;
        int generation;
        int screenWidth, screenHeight;
        int width, height;
    };
    // Targets 3 and 4 scale the screen by a factor that depends on the generation: target 3 takes
    // 0.6 on 8 (640 to 384), 0.5 on 7 and 0.75 on 13. Target 7 gives 768 x 1024 even on a smaller
    // 640 x 960 screen. Targets 0, 2 and 8 hand the screen size back, odd numbers included.
    const Case cases[] = {
        {3, 8, 640, 960, 384, 576}, {3, 7, 768, 1024, 384, 512}, {3, 13, 640, 1136, 480, 852},
        {4, 8, 640, 960, 512, 768}, {4, 7, 768, 1024, 576, 768}, {4, 13, 640, 1136, 640, 1136},
        {5, 8, 640, 960, 320, 480}, {6, 7, 768, 1024, 640, 960}, {7, 8, 640, 960, 768, 1024},
        {0, 8, 640, 960, 640, 960}, {2, 8, 641, 961, 641, 961},  {8, 7, 100, 200, 100, 200},
    };
    for (const Case& c : cases)
    {
        // No row expects -1, so a target that left an output unwritten would fail.
        int width = -1;
        int height = -1;
        RenderingResolutionForTarget(c.target, c.generation, c.screenWidth, c.screenHeight, &width, &height);
        EXPECT_EQ(width, c.width) << c.target << " on " << c.generation;
        EXPECT_EQ(height, c.height) << c.target << " on " << c.generation;
    }
}

class DeviceInformationTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so the template has to be a writable array.
        char folder[] = "/tmp/zorva-device-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        m_Settings.hardwareModel = "iPad2,5";
        m_Settings.systemName = "iPhone OS";
        m_Settings.systemVersion = "8.1";
        m_Settings.screenScale = 2.0f;
        // The Library folder does not exist yet: the first request for the identifier has to
        // create it along with the file.
        m_Settings.identifierFile = m_Folder + "/Library/VendorIdentifier";
        Install();
    }
    void TearDown() override
    {
        // Taken back while m_Settings still exists, since its address was handed over in Install.
        SetDeviceSettings(nullptr);
        ResetDeviceInformationCache();
        std::filesystem::remove_all(m_Folder);
    }
    void Install()
    {
        // Both calls are needed after an edit of m_Settings: without the reset, answers cached
        // earlier would still be given.
        SetDeviceSettings(&m_Settings);
        ResetDeviceInformationCache();
    }

    std::string m_Folder;
    DeviceSettings m_Settings;
};

TEST_F(DeviceInformationTest, AnswersComeFromTheSettingsAndAreCached)
{
    EXPECT_STREQ(ShellHardwareModel(), "iPad2,5");
    EXPECT_STREQ(ShellSystemName(), "iPhone OS");
    EXPECT_STREQ(ShellSystemVersion(), "8.1");
    EXPECT_EQ(ShellDeviceGeneration(), 15);
    EXPECT_EQ(ShellScreenDPI(), 326.0f);
    int width = 0;
    int height = 0;
    // Generation 15 takes the factor 0.75 for target 3: 1536 becomes 1152 and 2048 becomes 1536.
    ShellRenderingResolutionForTarget(3, 1536, 2048, &width, &height);
    EXPECT_EQ(width, 1152);
    EXPECT_EQ(height, 1536);

    // Cached for the process: a change of settings shows only after the cache is reset.
    DeviceSettings other = m_Settings;
    other.hardwareModel = "iPhone3,1";
    // The copied screenScale is still 2, but without a known scale the density is worked out with
    // 1, hence 160 and not 320 below.
    other.hasScreenScale = false;
    SetDeviceSettings(&other);
    EXPECT_STREQ(ShellHardwareModel(), "iPad2,5");
    EXPECT_EQ(ShellDeviceGeneration(), 15);
    ResetDeviceInformationCache();
    EXPECT_STREQ(ShellHardwareModel(), "iPhone3,1");
    EXPECT_EQ(ShellDeviceGeneration(), 8);
    EXPECT_EQ(ShellScreenDPI(), 160.0f);
    // "other" dies at the end of this body, before TearDown runs, so the fixture's settings go
    // back in first.
    SetDeviceSettings(&m_Settings);
}

TEST_F(DeviceInformationTest, MissingSystemQueriesGiveNoString)
{
    // An empty text in the settings stands for a query without an answer and comes out as null,
    // not as "".
    m_Settings.systemName.clear();
    m_Settings.systemVersion.clear();
    m_Settings.hasVendorIdentifier = false;
    Install();
    EXPECT_EQ(ShellSystemName(), nullptr);
    EXPECT_EQ(ShellSystemVersion(), nullptr);
    EXPECT_EQ(ShellDeviceUniqueIdentifier(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(m_Settings.identifierFile));
}

TEST_F(DeviceInformationTest, UniqueIdentifierIsARandomPerInstallValueKeptByTheInstall)
{
    // Copied into a string, so the later comparisons do not lean on a pointer obtained before a
    // cache reset.
    const std::string first = ShellDeviceUniqueIdentifier();
    EXPECT_TRUE(IsWellFormedVendorIdentifier(first)) << first;
    ASSERT_TRUE(std::filesystem::exists(m_Settings.identifierFile));

    // A later run of the same install reads it back.
    ResetDeviceInformationCache();
    EXPECT_EQ(std::string(ShellDeviceUniqueIdentifier()), first);

    // Another install (another identifier file) gets its own.
    m_Settings.identifierFile = m_Folder + "/Other/VendorIdentifier";
    Install();
    const std::string second = ShellDeviceUniqueIdentifier();
    EXPECT_TRUE(IsWellFormedVendorIdentifier(second));
    EXPECT_NE(second, first);

    // A damaged file is replaced by a new identifier.
    std::ofstream(m_Settings.identifierFile) << "00:11:22:33:44:55\n";
    // Without this reset the cached second identifier would be answered and the damaged file never
    // read.
    ResetDeviceInformationCache();
    const std::string third = ShellDeviceUniqueIdentifier();
    EXPECT_TRUE(IsWellFormedVendorIdentifier(third));
    EXPECT_NE(third, second);
    // Asking once more from the file shows that the replacement was also stored; otherwise each
    // run would get a new one.
    ResetDeviceInformationCache();
    EXPECT_EQ(std::string(ShellDeviceUniqueIdentifier()), third);
}

TEST(VendorIdentifier, WellFormedTexts)
{
    struct Case
    {
        const char* text;
        bool wellFormed;
    };
    // The accepted form is 36 characters: upper-case hexadecimal in groups of 8-4-4-4-12, the
    // third group starting with 4 and the fourth with 8 to B. So "3968" and "C776" fail, as does a
    // moved hyphen that keeps the length.
    const Case cases[] = {
        {"0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0", true},  {"0F1E2D3C-4B5A-4968-B776-A5B4C3D2E1F0", true},
        {"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0", false}, {"0F1E2D3C-4B5A-3968-8776-A5B4C3D2E1F0", false},
        {"0F1E2D3C-4B5A-4968-C776-A5B4C3D2E1F0", false}, {"0F1E2D3C4B5A-4968-8776-A5B4C3D2E1F0-", false},
        {"0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F", false},  {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWellFormedVendorIdentifier(c.text), c.wellFormed) << c.text;
    // Several draws, because digits left wholly random would still show a valid version and
    // variant once in 64 tries (1/16 x 1/4).
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(IsWellFormedVendorIdentifier(MakeRandomVendorIdentifier()));
}
} // namespace
