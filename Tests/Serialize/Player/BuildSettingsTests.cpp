// Build settings: level files built at awake, level names and indices, class hashes, the stored layout.

#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/Player/BuildSettings.h"

#include "PlayerTestSupport.h"

namespace
{
using BuildSettingsTest = PlayerTest;

TEST_F(BuildSettingsTest, LevelFilesNamesAndIndices)
{
    InstallBuildSettings({"Assets/Scenes/Menu.scene", "Assets/Scenes/Slope.unity", "Assets/Other/Bonus.level"});
    const BuildSettings* build = GetBuildSettings();
    ASSERT_NE(build, nullptr);
    // The first level lives in "mainData" and the numbered files start after it, so level n above
    // 0 is file "level(n-1)": index 2 gives "level1". An index outside the list, on either side,
    // gives an empty path.
    EXPECT_EQ(build->GetLevelPathName(0), "mainData");
    EXPECT_EQ(build->GetLevelPathName(1), "level0");
    EXPECT_EQ(build->GetLevelPathName(2), "level1");
    EXPECT_EQ(build->GetLevelPathName(3), "");
    EXPECT_EQ(build->GetLevelPathName(-1), "");
    // The name is the path without its folders and its extension, whatever the extension is:
    // "Assets/Scenes/Slope.unity" gives "Slope".
    EXPECT_EQ(build->GetLevelName(1), "Slope");
    EXPECT_EQ(build->GetLevelName(5), "");
    // The lookup by name ignores case, and an unknown name gives -1, which is no valid index.
    for (const char* name : {"Slope", "slope", "SLOPE"})
        EXPECT_EQ(build->GetLevelIndexByName(name), 1) << name;
    EXPECT_EQ(build->GetLevelIndexByName("Bonus"), 2);
    EXPECT_EQ(build->GetLevelIndexByName("Missing"), -1);
    EXPECT_EQ(build->GetLevelCount(), 3);
}

TEST_F(BuildSettingsTest, AnEmptyLevelListHasOneEmptyLevelInMainData)
{
    InstallBuildSettings({});
    const BuildSettings* build = GetBuildSettings();
    EXPECT_EQ(build->GetLevelCount(), 1);
    EXPECT_EQ(build->GetLevelName(0), "");
    EXPECT_EQ(build->GetLevelPathName(0), "mainData");
}

TEST_F(BuildSettingsTest, ClassHashesAreFoundByHalvingAndAbsentOnesAreZero)
{
    InstallBuildSettings({"A"});
    BuildSettings* build = GetBuildSettings();
    // The pairs are set directly here, so they must be listed in ascending class ID order for the
    // halving search to work.
    build->runtimeClassHashes.pairs = {{1, 11u}, {4, 44u}, {114, 0xDEADBEEFu}};
    EXPECT_EQ(build->GetClassHash(4), 44u);
    EXPECT_EQ(build->GetClassHash(114), 0xDEADBEEFu);
    // 2 falls in the gap between 1 and 4, and 500 lies past the last pair, so the search ends
    // without a match in both ways.
    EXPECT_EQ(build->GetClassHash(2), 0u);
    EXPECT_EQ(build->GetClassHash(500), 0u);
}

TEST_F(BuildSettingsTest, StoredLayoutRoundTripsWithItsDefaults)
{
    BuildSettings* build =
        static_cast<BuildSettings*>(Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_TRUE(build->enableDynamicBatching);
    EXPECT_TRUE(build->isDebugBuild);
    EXPECT_TRUE(build->usesOnMouseEvents);
    EXPECT_FALSE(build->isEmbedded);
    EXPECT_EQ(build->m_Version, "1.6.0");
    build->levels = {"One", "Two"};
    build->usesOnMouseEvents = false;
    build->m_Version = "4.6.1";
    build->runtimeClassHashes.pairs = {{1, 7u}};
    SerializationBuffer bytes;
    WriteObjectToVector(*build, bytes, 0);
    // Two levels (4 + 4 + 3 + 4 + 3 with padding), 14 switches, padding to 4, the version, the reserved
    // text, one hash pair.
    const size_t levels = 4 + (4 + 4) + (4 + 4);
    // The 14 switches are one byte each and follow 20 bytes of levels; 2 bytes of padding bring
    // them to 36. Version, reserved text and hash pair add 12, 4 and 12, so the whole object takes
    // 64 bytes.
    const size_t switches = 14 + 2;
    EXPECT_EQ(bytes.size(), levels + switches + (4 + 8) + 4 + (4 + 8));
    EXPECT_EQ(bytes[levels + 0], 1);  // reserved switch 1
    EXPECT_EQ(bytes[levels + 2], 0);  // reserved switch 3
    EXPECT_EQ(bytes[levels + 13], 0); // usesOnMouseEvents

    BuildSettings* loaded =
        static_cast<BuildSettings*>(Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromVector(*loaded, bytes, 0);
    // Reading restores only the stored fields. The level files are built at awake, so the path
    // check below depends on this call.
    loaded->AwakeAfterLoad(0);
    EXPECT_EQ(loaded->levels.size(), 2u);
    EXPECT_FALSE(loaded->usesOnMouseEvents);
    EXPECT_EQ(loaded->m_Version, "4.6.1");
    EXPECT_EQ(loaded->GetClassHash(1), 7u);
    EXPECT_EQ(loaded->GetLevelPathName(1), "level0");
    EXPECT_EQ(loaded->GetVersionNumber(), VersionStringToNumber("4.6.1"));
}
} // namespace
