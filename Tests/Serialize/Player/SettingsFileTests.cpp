// Both settings managers stored in a serialized file, as the content builder writes "mainData", and read
// back through the serialized-file reader with the loader's fix-ups.

#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Input/PlayerPrefs.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"
#include "Runtime/Serialize/Player/QualitySettings.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

#include "SettingsTestSupport.h"

namespace
{
using SettingsFileTest = SettingsTest;

// The pointer starts null and stays so if the reader produces nothing; the fix-ups are then
// skipped and the caller's assertion reports the null. The consistency check runs before the
// awake, the same order as in SettingsTest::LoadInto.
Object* ReadFromFile(SerializedFile& file, int32_t pathID)
{
    Object* object = nullptr;
    file.ReadObject(pathID, 0, kCreateObjectDefault, false, object);
    if (object != nullptr)
    {
        object->CheckConsistency();
        object->AwakeAfterLoad(0);
    }
    return object;
}

TEST_F(SettingsFileTest, ManagersStoredInAMainDataFileLoadWithTheirFixUps)
{
    PlayerSettings* player = Make<PlayerSettings>();
    // These values go straight into the fields. The loaded object is expected to hold 6 and 2 in
    // their place, while the product name and the rotation flag must come back unchanged.
    player->targetResolution = 1;
    player->m_RenderingPath = 5;
    player->productName = "Tumblecrest";
    player->allowedAutorotateToLandscapeLeft = false;
    QualitySettings* quality = Make<QualitySettings>();
    QualitySetting level;
    level.name = "Only";
    level.shadowCascades = 3;
    level.antiAliasing = 6;
    quality->GetQualitySettingsForEditing().push_back(level);
    // Index 4 points past the single level stored here, so the loaded settings are expected to
    // fall back to index 0.
    quality->SetCurrentIndexForEditing(4);

    SerializedFileWriter writer;
    // The path IDs 1 and 2 are the keys used for every lookup in the opened file below.
    writer.AddObject(1, *player);
    writer.AddObject(2, *quality);
    SerializationBuffer bytes;
    ASSERT_TRUE(writer.WriteToBuffer(bytes));
    // Like the stored index, the preference lies outside the one available level, so neither of
    // them may survive as the current index.
    PlayerPrefs::SetInt("ZorvaGraphicsQuality", 7);

    SerializedFile file;
    // The call takes the address of a pointer, hence the local variable. The buffer is declared
    // before the file and so is destroyed after it.
    uint8_t* block = bytes.data();
    ASSERT_TRUE(file.OpenFromMemory(&block, bytes.size(), 0, 0));
    EXPECT_EQ(file.GetClassID(1), PlayerSettings::kClassID);
    EXPECT_EQ(file.GetClassID(2), QualitySettings::kClassID);

    Object* loadedPlayer = ReadFromFile(file, 1);
    Object* loadedQuality = ReadFromFile(file, 2);
    ASSERT_NE(loadedPlayer, nullptr);
    ASSERT_NE(loadedQuality, nullptr);
    // The two getters below find the managers through this table, so the slots must be filled
    // before they are called.
    SetManagerInTable(kPlayerSettingsSlot, loadedPlayer);
    SetManagerInTable(kQualitySettingsSlot, loadedQuality);
    EXPECT_TRUE(messages.empty());

    PlayerSettings* settings = GetPlayerSettings();
    ASSERT_EQ(settings, loadedPlayer);
    EXPECT_EQ(settings->targetResolution, 6);
    EXPECT_EQ(settings->m_RenderingPath, 2);
    EXPECT_EQ(settings->productName, "Tumblecrest");
    EXPECT_FALSE(settings->GetAutoRotationAllowed(3));

    QualitySettings* levels = GetQualitySettings();
    ASSERT_EQ(levels, loadedQuality);
    ASSERT_EQ(levels->GetQualitySettingsCount(), 1);
    EXPECT_EQ(levels->GetCurrentIndex(), 0);
    EXPECT_EQ(levels->GetCurrent().name, "Only");
    // Both counts drop to the next lower power of two: 3 cascades become 2, and 6 samples become
    // 4.
    EXPECT_EQ(levels->GetCurrent().shadowCascades, 2);
    EXPECT_EQ(levels->GetCurrent().antiAliasing, 4);
}
TEST_F(SettingsFileTest, ManagersMissingFromTheMainDataAreCreatedFromCode)
{
    // No file is registered: the manager loader makes both from code (reset, then awakened), and the
    // preference still picks the level.
    PlayerPrefs::SetInt("ZorvaGraphicsQuality", 1);
    core::string error;
    ASSERT_TRUE(PlayerLoadGlobalManagers(error, "mainData")) << error;
    // Comparing the whole vector fixes the order of the two lines as well, and fails if anything
    // else is printed.
    EXPECT_EQ(consoleLines, (std::vector<std::string>{"Loading manager failed, creating from code 129\n",
                                                      "Loading manager failed, creating from code 47\n"}));

    PlayerSettings* settings = GetPlayerSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->defaultScreenOrientation, 4);
    EXPECT_EQ(settings->iPhoneBundleIdentifier, "com.Company.ProductName");

    QualitySettings* levels = GetQualitySettings();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->GetQualitySettingsCount(), kDefaultQualityLevelCount);
    EXPECT_EQ(levels->GetCurrentIndex(), 1);
    EXPECT_EQ(levels->GetCurrent().name, "Fast");
}
} // namespace
