// QualitySettings: the default levels, the stored record, the fix-ups of a load (clamped level values, an
// empty list, an out-of-range current index, the "ZorvaGraphicsQuality" preference) and applying a level to
// the textures and the LOD group manager.

#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/PlayerPrefs.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Player/QualitySettings.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "SettingsTestSupport.h"

namespace
{
using QualitySettingsTest = SettingsTest;

// Tests how QualitySettings is filled, stored, repaired on load and applied. Many tests share one
// path: StoredRecord puts levels and an index into a scratch manager and writes it to bytes, then
// Load or LoadInto reads them into a second manager, whose levels are compared with
// kExpectedLevels or a case table. Applying is observed through the static state of Texture and
// through this recorder, which must be registered with SetQualityLODManager before the level is
// applied. It keeps calls as text in order, so one comparison covers values, order and count.
class RecordingLODManager : public IQualityLODManager
{
  public:
    // std::to_string prints a float with six decimals, so a bias of 1.5 is recorded as "bias
    // 1.500000" and the expected strings must be spelled that way.
    void SetLODBias(float bias) override { calls.push_back("bias " + std::to_string(bias)); }
    void SetMaximumLODLevel(int level) override { calls.push_back("max " + std::to_string(level)); }
    std::vector<std::string> calls;
};

// One expected level. The rows below fill it by position, so the order of the members is part of
// the table: swapping two int members still compiles but compares the wrong columns.
struct LevelRow
{
    const char* name;
    int pixelLightCount, shadows, shadowResolution, shadowProjection, shadowCascades;
    float shadowDistance;
    int blendWeights, textureQuality, anisotropicTextures, antiAliasing;
    bool softParticles, softVegetation;
    int vSyncCount;
    float lodBias;
    int maximumLODLevel, particleRaycastBudget;
};

// The position of a row is the index of the level in the default list, and tests rely on it: row 0
// is also what a newly constructed level holds, and kGoodQualityLevel indexes the "Good" row.
// Inserting or moving a row changes what those tests expect.
const LevelRow kExpectedLevels[] = {
    {"Fastest", 0, 0, 0, 1, 1, 15.0f, 1, 1, 0, 0, false, false, 0, 0.3f, 0, 4},
    {"Fast", 0, 0, 0, 1, 1, 20.0f, 2, 0, 0, 0, false, false, 0, 0.4f, 0, 16},
    {"Simple", 1, 1, 0, 1, 1, 20.0f, 2, 0, 1, 0, false, false, 0, 0.7f, 0, 64},
    {"Good", 2, 2, 1, 1, 2, 40.0f, 2, 0, 1, 0, false, true, 1, 1.0f, 0, 256},
    {"Beautiful", 3, 2, 2, 1, 2, 70.0f, 4, 0, 2, 2, true, true, 1, 1.5f, 0, 1024},
    {"Fantastic", 4, 2, 2, 1, 4, 150.0f, 4, 0, 2, 2, true, true, 1, 2.0f, 0, 4096},
};

// Compares all fields of a level with a row. Floats are compared exactly, which works because
// nothing on the tested paths recalculates them. checkName is false for a level that has the
// values of a row but no name.
void ExpectLevel(const QualitySetting& level, const LevelRow& row, bool checkName = true)
{
    SCOPED_TRACE(row.name);
    if (checkName)
    {
        EXPECT_EQ(level.name, row.name);
    }
    EXPECT_EQ(level.pixelLightCount, row.pixelLightCount);
    EXPECT_EQ(level.shadows, row.shadows);
    EXPECT_EQ(level.shadowResolution, row.shadowResolution);
    EXPECT_EQ(level.shadowProjection, row.shadowProjection);
    EXPECT_EQ(level.shadowCascades, row.shadowCascades);
    EXPECT_EQ(level.shadowDistance, row.shadowDistance);
    EXPECT_EQ(level.blendWeights, row.blendWeights);
    EXPECT_EQ(level.textureQuality, row.textureQuality);
    EXPECT_EQ(level.anisotropicTextures, row.anisotropicTextures);
    EXPECT_EQ(level.antiAliasing, row.antiAliasing);
    EXPECT_EQ(level.softParticles, row.softParticles);
    EXPECT_EQ(level.softVegetation, row.softVegetation);
    EXPECT_EQ(level.vSyncCount, row.vSyncCount);
    EXPECT_EQ(level.lodBias, row.lodBias);
    EXPECT_EQ(level.maximumLODLevel, row.maximumLODLevel);
    EXPECT_EQ(level.particleRaycastBudget, row.particleRaycastBudget);
}

// A stored manager with the given levels and current index.
SerializationBuffer StoredRecord(QualitySettings& scratch, const std::vector<QualitySetting>& levels, int current,
                                 int strippedMaximumLODLevel = 0)
{
    // The list is replaced, not extended, so leftovers in the scratch manager don't matter. Tests
    // of the load fix-ups need the raw values in the record, for example index 5 with three
    // levels, so nothing is corrected here.
    scratch.GetQualitySettingsForEditing().assign(levels.begin(), levels.end());
    scratch.SetCurrentIndexForEditing(current);
    scratch.SetStrippedMaximumLODLevelForEditing(strippedMaximumLODLevel);
    return SettingsTest::Write(scratch);
}

QualitySetting Named(const char* name)
{
    QualitySetting level;
    level.name = name;
    return level;
}

TEST_F(QualitySettingsTest, FactoryMadeManagerHasNoLevelsUntilReset)
{
    QualitySettings* settings = Make<QualitySettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetClassID(), 47);
    EXPECT_EQ(settings->GetQualitySettingsCount(), 0);
    EXPECT_EQ(settings->GetStrippedMaximumLODLevel(), 0);

    // Reset is what adds the six default levels; making the object alone leaves the list empty.
    settings->Reset();
    ASSERT_EQ(settings->GetQualitySettingsCount(), 6);
    for (int index = 0; index < 6; ++index)
        ExpectLevel(settings->GetQualitySettings()[index], kExpectedLevels[index]);
    EXPECT_EQ(settings->GetCurrentIndex(), 3);
    EXPECT_EQ(settings->GetCurrent().name, "Good");
    EXPECT_EQ(settings->GetShadowDistance(), 40.0f);
}

TEST_F(QualitySettingsTest, ConstructedLevelHoldsTheFastestValues)
{
    // The name is left out of the comparison because a constructed level has the numbers of
    // "Fastest" but an empty name.
    const QualitySetting level;
    EXPECT_TRUE(level.name.empty());
    ExpectLevel(level, kExpectedLevels[0], false);
}

TEST_F(QualitySettingsTest, RecordLayoutAndByteExactRoundTrip)
{
    QualitySettings* settings = Make<QualitySettings>();
    settings->Reset();
    // A value other than the default 0, so the checks below can tell a stored field from an
    // untouched one.
    settings->SetStrippedMaximumLODLevelForEditing(2);
    const SerializationBuffer record = Write(*settings);
    EXPECT_EQ(IntAt(record, 0), 3); // m_CurrentQuality
    EXPECT_EQ(IntAt(record, 4), 6); // level count
    // First level: "Fastest" (4-byte length, 7 bytes and one of alignment), then its values.
    EXPECT_EQ(IntAt(record, 8), 7);
    // The index takes bytes 0 to 3, the count 4 to 7, the name length 8 to 11 and the padded name
    // 12 to 19, so the values of the first level start at 20.
    EXPECT_EQ(IntAt(record, 20), 0); // pixelLightCount
    EXPECT_EQ(IntAt(record, 44), 1); // textureQuality
    // Each level: the name, ten 4-byte values, two bools and alignment, four 4-byte values.
    size_t expectedSize = 12;
    // The starting 12 bytes are the index, the level count and the stripped LOD level at the end.
    // Names are rounded up to a multiple of four: "Fastest" has 7 characters and takes 8, so its
    // level is 4 + 8 + 40 + 4 + 16 = 72 bytes, while "Fast" needs no padding and takes 68. The six
    // levels and the 12 bytes make 444.
    for (const LevelRow& row : kExpectedLevels)
        expectedSize += 4 + ((std::string(row.name).size() + 3) & ~size_t(3)) + 40 + 4 + 16;
    ASSERT_EQ(record.size(), expectedSize);
    EXPECT_EQ(IntAt(record, record.size() - 4), 2); // m_StrippedMaximumLODLevel

    QualitySettings* copy = Make<QualitySettings>();
    LoadInto(*copy, record);
    ASSERT_EQ(copy->GetQualitySettingsCount(), 6);
    for (int index = 0; index < 6; ++index)
        ExpectLevel(copy->GetQualitySettings()[index], kExpectedLevels[index]);
    EXPECT_EQ(copy->GetCurrentIndex(), 3);
    EXPECT_EQ(copy->GetStrippedMaximumLODLevel(), 2);
    // Writing the copy again compares whole records, so it also covers bytes that no field check
    // above looks at.
    EXPECT_EQ(Write(*copy), record);
    EXPECT_TRUE(messages.empty());
}

TEST_F(QualitySettingsTest, ReadingResizesTheListToTheStoredCount)
{
    QualitySettings* scratch = Make<QualitySettings>();
    const SerializationBuffer record = StoredRecord(*scratch, {Named("Low"), Named("High")}, 1);
    QualitySettings* loaded = Make<QualitySettings>();
    // Starts with the six default levels, so the read has to shrink the list to two and replace
    // the names, not just fill an empty list.
    loaded->Reset();
    LoadInto(*loaded, record);
    ASSERT_EQ(loaded->GetQualitySettingsCount(), 2);
    EXPECT_EQ(loaded->GetQualitySettings()[0].name, "Low");
    EXPECT_EQ(loaded->GetCurrent().name, "High");
}

// One row of the clamp table: the member to change, the value put into the record and the value
// expected after the load. Doubles hold both the int and the float members.
struct ClampCase
{
    const char* field;
    double stored;
    double loaded;
};

// Reads a member of a level by its name, and first sets it when write is given. This lets a single
// test body serve all rows of the clamp table. The name must match one of the branches; a new
// clamped member needs a branch here too.
double Field(QualitySetting& level, const std::string& field, const double* write = nullptr)
{
    // A generic lambda, because the members differ in type. It takes the member by reference so
    // that the write reaches the level, and converts the double to that member's own type.
    auto access = [&](auto& member)
    {
        if (write != nullptr)
            member = static_cast<std::remove_reference_t<decltype(member)>>(*write);
        return static_cast<double>(member);
    };
    if (field == "pixelLightCount")
        return access(level.pixelLightCount);
    if (field == "shadows")
        return access(level.shadows);
    if (field == "shadowResolution")
        return access(level.shadowResolution);
    if (field == "shadowProjection")
        return access(level.shadowProjection);
    if (field == "shadowCascades")
        return access(level.shadowCascades);
    if (field == "shadowDistance")
        return access(level.shadowDistance);
    if (field == "blendWeights")
        return access(level.blendWeights);
    if (field == "textureQuality")
        return access(level.textureQuality);
    if (field == "anisotropicTextures")
        return access(level.anisotropicTextures);
    if (field == "antiAliasing")
        return access(level.antiAliasing);
    if (field == "vSyncCount")
        return access(level.vSyncCount);
    if (field == "lodBias")
        return access(level.lodBias);
    if (field == "maximumLODLevel")
        return access(level.maximumLODLevel);
    if (field == "particleRaycastBudget")
        return access(level.particleRaycastBudget);
    // A misspelled name in the table fails the test here instead of passing by chance with 0.
    ADD_FAILURE() << "no field " << field;
    return 0.0;
}

// GoogleTest finds this function by argument lookup, so it has to stay in the namespace of
// ClampCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const ClampCase& c, std::ostream* os)
{
    *os << c.field << " " << c.stored << " -> " << c.loaded;
}

// SettingsTest already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class QualityClampTest : public SettingsTest, public ::testing::WithParamInterface<ClampCase>
{
};

TEST_P(QualityClampTest, StoredValueIsBroughtIntoRange)
{
    const ClampCase& c = GetParam();
    QualitySettings* scratch = Make<QualitySettings>();
    // The other members keep the valid "Good" values, so only the member under test is out of
    // range.
    QualitySetting level = GetDefaultQualityLevel(kGoodQualityLevel);
    Field(level, c.field, &c.stored);
    const SerializationBuffer record = StoredRecord(*scratch, {level}, 0);
    QualitySettings* loaded = Load<QualitySettings>(record);
    ASSERT_EQ(loaded->GetQualitySettingsCount(), 1);
    // A copy, because Field takes a level it may change.
    QualitySetting result = loaded->GetQualitySettings()[0];
    EXPECT_EQ(Field(result, c.field), c.loaded);
}

// Three members do more than clip to their ends: shadowCascades and blendWeights go down to the
// nearest of 1, 2 and 4, so 3 becomes 2, and antiAliasing to the nearest of 0, 2, 4 and 8, so 1
// becomes 0 and 7 becomes 4. pixelLightCount has only its lower bound tested, and
// particleRaycastBudget passes unchanged, even when negative.
INSTANTIATE_TEST_SUITE_P(
    Fields, QualityClampTest,
    ::testing::Values(
        ClampCase{"pixelLightCount", -2, 0}, ClampCase{"pixelLightCount", 9, 9}, ClampCase{"shadows", -1, 0},
        ClampCase{"shadows", 3, 2}, ClampCase{"shadowResolution", 4, 3}, ClampCase{"shadowResolution", -1, 0},
        ClampCase{"shadowProjection", 2, 1}, ClampCase{"shadowProjection", -1, 0}, ClampCase{"shadowCascades", 0, 1},
        ClampCase{"shadowCascades", 3, 2}, ClampCase{"shadowCascades", 4, 4}, ClampCase{"shadowCascades", 9, 4},
        ClampCase{"shadowDistance", -5, 0}, ClampCase{"shadowDistance", 12.5, 12.5}, ClampCase{"blendWeights", 0, 1},
        ClampCase{"blendWeights", 3, 2}, ClampCase{"blendWeights", 5, 4}, ClampCase{"textureQuality", 11, 10},
        ClampCase{"textureQuality", -1, 0}, ClampCase{"anisotropicTextures", 4, 3},
        ClampCase{"anisotropicTextures", -1, 0}, ClampCase{"antiAliasing", 1, 0}, ClampCase{"antiAliasing", 2, 2},
        ClampCase{"antiAliasing", 3, 2}, ClampCase{"antiAliasing", 4, 4}, ClampCase{"antiAliasing", 6, 4},
        ClampCase{"antiAliasing", 7, 4}, ClampCase{"antiAliasing", 8, 8}, ClampCase{"antiAliasing", 16, 8},
        ClampCase{"antiAliasing", -3, 0}, ClampCase{"vSyncCount", 3, 2}, ClampCase{"vSyncCount", -1, 0},
        ClampCase{"lodBias", -1, 0}, ClampCase{"lodBias", 0, 0}, ClampCase{"lodBias", 0.25, 0.25},
        ClampCase{"maximumLODLevel", 8, 7}, ClampCase{"maximumLODLevel", -1, 0},
        ClampCase{"particleRaycastBudget", -7, -7}, ClampCase{"particleRaycastBudget", 100000, 100000}),
    [](const ::testing::TestParamInfo<ClampCase>& info)
    {
        // Test names must be unique within the suite and members occur in several rows, so the row
        // index is added, as in pixelLightCount_0 and pixelLightCount_1.
        std::string name = std::string(info.param.field) + "_" + std::to_string(info.index);
        return name;
    });

TEST_F(QualitySettingsTest, NaNDistanceAndBiasBecomeZero)
{
    // NaN answers false to every ordered comparison, so a clamp written with the comparisons the
    // wrong way round would let it through. The clamp function is called directly here, without a
    // record.
    QualitySetting level = GetDefaultQualityLevel(0);
    level.shadowDistance = std::numeric_limits<float>::quiet_NaN();
    level.lodBias = std::numeric_limits<float>::quiet_NaN();
    ClampQualitySetting(level);
    EXPECT_EQ(level.shadowDistance, 0.0f);
    EXPECT_EQ(level.lodBias, 0.0f);
}

TEST_F(QualitySettingsTest, EmptyStoredListEndsWithOneGoodLevel)
{
    QualitySettings* scratch = Make<QualitySettings>();
    // Index 3 is stored with no levels. After the load has added its one level, the index must be
    // 0 to fit the new list.
    const SerializationBuffer record = StoredRecord(*scratch, {}, 3);
    QualitySettings* loaded = Load<QualitySettings>(record);
    ASSERT_EQ(loaded->GetQualitySettingsCount(), 1);
    ExpectLevel(loaded->GetQualitySettings()[0], kExpectedLevels[kGoodQualityLevel]);
    EXPECT_EQ(loaded->GetCurrentIndex(), 0);
}

TEST_F(QualitySettingsTest, LevelCountBeyondTheRecordIsRefused)
{
    // Two stored levels whose count claims one more than the record can hold (each takes 64 bytes at
    // least): nothing is read into the list, and the load ends with the single "Good" level.
    QualitySettings* scratch = Make<QualitySettings>();
    SerializationBuffer record = StoredRecord(*scratch, {QualitySetting(), QualitySetting()}, 0);
    // Overwrites the level count at offset 4. Two nameless levels make a record of 12 + 2 * 64 =
    // 140 bytes; three would need 192 bytes after offset 8, where only 132 are left.
    PutInt(record, 4, 3);
    QualitySettings* loaded = Load<QualitySettings>(record);
    // Exactly one report is expected: the refused count must not lead to further errors from the
    // fields read after it.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Position out of bounds!"), std::string::npos) << messages[0];
    ASSERT_EQ(loaded->GetQualitySettingsCount(), 1);
    EXPECT_EQ(loaded->GetCurrent().name, "Good");
}

TEST_F(QualitySettingsTest, StoredCurrentIndexIsClampedToTheList)
{
    struct Case
    {
        int stored, loaded;
    };
    // With three levels the valid indices are 0 to 2, so 5 ends at 2 and -4 at 0, while 1 and 2
    // stay as stored.
    for (const Case& c : {Case{5, 2}, Case{-4, 0}, Case{1, 1}, Case{2, 2}})
    {
        SCOPED_TRACE(c.stored);
        QualitySettings* scratch = Make<QualitySettings>();
        const SerializationBuffer record = StoredRecord(*scratch, {Named("A"), Named("B"), Named("C")}, c.stored);
        QualitySettings* loaded = Load<QualitySettings>(record);
        EXPECT_EQ(loaded->GetCurrentIndex(), c.loaded);
    }
}

TEST_F(QualitySettingsTest, GraphicsQualityPreferenceOverridesTheStoredIndex)
{
    struct Case
    {
        bool hasPreference;
        int preference;
        int loaded;
    };
    // Stored index 1 of three levels.
    for (const Case& c : {Case{false, 0, 1}, Case{true, -3, 0}, Case{true, 0, 0}, Case{true, 2, 2}, Case{true, 9, 2}})
    {
        // The preference is clamped like a stored index: 9 ends at 2 and -3 at 0. A preference of
        // 0 must still win over the stored 1, so "not set" and 0 have to be told apart.
        SCOPED_TRACE(testing::Message() << c.hasPreference << " " << c.preference);
        // Preferences outlast a round of the loop, so each round clears the key before setting its
        // own.
        PlayerPrefs::DeleteKey("ZorvaGraphicsQuality");
        if (c.hasPreference)
            PlayerPrefs::SetInt("ZorvaGraphicsQuality", c.preference);
        QualitySettings* scratch = Make<QualitySettings>();
        const SerializationBuffer record = StoredRecord(*scratch, {Named("A"), Named("B"), Named("C")}, 1);
        QualitySettings* loaded = Load<QualitySettings>(record);
        EXPECT_EQ(loaded->GetCurrentIndex(), c.loaded);
    }
}

TEST_F(QualitySettingsTest, PreferenceOfAnotherKindLeavesTheStoredIndex)
{
    // The text "2" would select the third level if it were converted to a number; index 1 must
    // stay.
    PlayerPrefs::SetString("ZorvaGraphicsQuality", "2");
    QualitySettings* scratch = Make<QualitySettings>();
    const SerializationBuffer record = StoredRecord(*scratch, {Named("A"), Named("B"), Named("C")}, 1);
    EXPECT_EQ(Load<QualitySettings>(record)->GetCurrentIndex(), 1);
}

TEST_F(QualitySettingsTest, AwakeningAppliesTheCurrentLevel)
{
    RecordingLODManager lod;
    SetQualityLODManager(&lod);
    QualitySettings* scratch = Make<QualitySettings>();
    QualitySetting level = Named("Chosen");
    // The chosen values differ from those of a constructed level where they are checked, except
    // textureQuality, so applying "Other" by mistake would show.
    level.anisotropicTextures = 2;
    level.textureQuality = 1;
    level.lodBias = 1.5f;
    level.maximumLODLevel = 1;
    const SerializationBuffer record = StoredRecord(*scratch, {Named("Other"), level}, 1, 3);
    // Only calls made by the load below should count.
    lod.calls.clear();

    QualitySettings* loaded = Load<QualitySettings>(record);
    EXPECT_EQ(loaded->GetCurrent().name, "Chosen");
    EXPECT_EQ(Texture::GetAnisotropicFiltering(), 2);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
    int minAniso = 0;
    int maxAniso = 0;
    Texture::GetAnisoLimits(minAniso, maxAniso);
    // Setting 2 raises the lower limit to the forced level, whereas setting 0 in the next test
    // holds both limits at 1.
    EXPECT_EQ(minAniso, Texture::kForcedMinAnisoLevel);
    EXPECT_EQ(maxAniso, Texture::kMaxAnisoLevel);
    // The stripped maximum LOD level wins over the level's own when higher.
    EXPECT_EQ(lod.calls, (std::vector<std::string>{"bias 1.500000", "max 3"}));
}

TEST_F(QualitySettingsTest, ApplySettingsPushesTheCurrentLevel)
{
    RecordingLODManager lod;
    SetQualityLODManager(&lod);
    QualitySettings* settings = Make<QualitySettings>();
    settings->Reset();
    settings->SetCurrentIndexForEditing(0); // "Fastest"
    // With no previous level and expensive changes left out, the textures and the LOD manager
    // still get their values.
    settings->ApplySettings(-1, false);
    EXPECT_EQ(Texture::GetAnisotropicFiltering(), 0);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
    int minAniso = 0;
    int maxAniso = 0;
    Texture::GetAnisoLimits(minAniso, maxAniso);
    EXPECT_EQ(minAniso, 1);
    EXPECT_EQ(maxAniso, 1);
    EXPECT_EQ(lod.calls, (std::vector<std::string>{"bias 0.300000", "max 0"}));

    settings->SetCurrentIndexForEditing(4); // "Beautiful"
    // The opposite case of the awakening test: the stripped level is 0, so the level's own 5 is
    // the larger and is passed on.
    settings->GetQualitySettingsForEditing()[4].maximumLODLevel = 5;
    lod.calls.clear();
    settings->ApplySettings(0, false);
    EXPECT_EQ(Texture::GetAnisotropicFiltering(), 2);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 0);
    EXPECT_EQ(lod.calls, (std::vector<std::string>{"bias 1.500000", "max 5"}));
}

TEST_F(QualitySettingsTest, WithoutALODManagerOnlyTheTexturesChange)
{
    QualitySettings* settings = Make<QualitySettings>();
    settings->Reset();
    settings->SetCurrentIndexForEditing(0);
    settings->ApplySettings(-1, false);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
}

TEST_F(QualitySettingsTest, AwakeningWithoutLevelsTouchesNothing)
{
    // A manager straight from the factory has no level to apply.
    PlayerPrefs::SetInt("ZorvaGraphicsQuality", 4);
    RecordingLODManager lod;
    SetQualityLODManager(&lod);
    QualitySettings* settings = Make<QualitySettings>();
    // Awakened directly and not through Load, since loading an empty list adds a "Good" level and
    // there would be something to apply.
    settings->AwakeAfterLoad(0);
    // The preference of 4 is ignored because there is no list to clamp it to.
    EXPECT_EQ(settings->GetCurrentIndex(), 0);
    EXPECT_TRUE(lod.calls.empty());
    // With an empty list GetCurrent still answers a level, with the constructed values: no name
    // and a shadow distance of 15.
    EXPECT_EQ(settings->GetCurrent().name, "");
    EXPECT_EQ(settings->GetShadowDistance(), 15.0f);
}

TEST_F(QualitySettingsTest, TypeTreeCarriesVersionsAndMetaFlags)
{
    QualitySettings* settings = Make<QualitySettings>();
    TypeTree tree;
    GenerateTypeTree(*settings, tree, 0);
    EXPECT_EQ(tree.m_Type, "QualitySettings");
    EXPECT_EQ(tree.m_Version, 5);
    ASSERT_EQ(tree.m_Children.size(), 3u);
    EXPECT_EQ(tree.m_Children[0]->m_Name, "m_CurrentQuality");
    // Masked, so that other flags on the same node don't affect the check.
    EXPECT_EQ(tree.m_Children[0]->m_MetaFlag & 2048, 2048);
    EXPECT_EQ(tree.m_Children[1]->m_Name, "m_QualitySettings");
    EXPECT_EQ(tree.m_Children[1]->m_Type, "vector");
    EXPECT_EQ(tree.m_Children[1]->m_MetaFlag & 2048, 2048);
    EXPECT_EQ(tree.m_Children[2]->m_Name, "m_StrippedMaximumLODLevel");
    EXPECT_EQ(tree.m_Children[2]->m_MetaFlag & 2048, 0);

    const TypeTree* level = FindTypeTreeNodeByPath(tree, "m_QualitySettings.Array.data");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_Type, "QualitySetting");
    EXPECT_EQ(level->m_Version, 2);
    // The name, ten 4-byte values, two bools and four more 4-byte values, the same fields the
    // record size is computed from.
    ASSERT_EQ(level->m_Children.size(), 17u);
    for (const TypeTree* field : level->m_Children)
    {
        SCOPED_TRACE(field->m_Name.c_str());
        // softVegetation carries one more low bit than the others: 2049 is 2048 + 1. The mask
        // 0xfff keeps flags above the low twelve bits out of the comparison.
        const int32_t expected = field->m_Name == "softVegetation" ? 2049 : 2048;
        EXPECT_EQ(field->m_MetaFlag & 0xfff, expected);
    }
    EXPECT_EQ(FindTypeTreeNodeByPath(*level, "shadowDistance")->m_Type, "float");
    // The alignment flag sits on the second of the two bools, which is why the pair takes four
    // bytes in the record and vSyncCount starts on a 4-byte boundary.
    EXPECT_NE(FindTypeTreeNodeByPath(*level, "softVegetation")->m_MetaFlag & kAlignBytesFlag, 0);
    EXPECT_NE(FindTypeTreeNodeByPath(*level, "particleRaycastBudget")->m_MetaFlag & kAlignBytesFlag, 0);
}

TEST_F(QualitySettingsTest, SlotAccessorsAnswerTheManagerInSlotEleven)
{
    // An empty slot answers null, so this must run before the manager is installed.
    EXPECT_EQ(GetQualitySettings(), nullptr);
    QualitySettings* settings = Make<QualitySettings>();
    SetManagerInTable(kQualitySettingsSlot, settings);
    EXPECT_EQ(GetQualitySettings(), settings);
    EXPECT_EQ(GetQualitySettingsPtr(), settings);
}
} // namespace
