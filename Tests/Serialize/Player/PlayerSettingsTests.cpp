// PlayerSettings: defaults, the stored record and its fix-ups (old target-resolution codes, clamped
// rendering path and colour space, renamed web screen fields), type tree and reference remapping, and the
// queries (autorotation with its report, colour space, rendering path, the slot accessors).

#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"
#include "Runtime/Serialize/SerializationRenames.h"
#include "Runtime/Serialize/Transfer/GenerateIDFunctor.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <gmock/gmock.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "SettingsTestSupport.h"

namespace
{
using PlayerSettingsTest = SettingsTest;

// Record offsets of the first fields: "AndroidProfiler" and its alignment take the first word.
constexpr size_t kTargetResolutionOffset = 16;
// Length word of companyName, so its characters begin at 28. The offset stays constant because the
// fields before it have a fixed size; everything after the strings has to be computed.
constexpr size_t kCompanyNameOffset = 24;

// Offset of m_RenderingPath: after the two strings, the pointer (8), the hotspot (8) and four ints (16).
size_t RenderingPathOffset(const PlayerSettings& settings)
{
    // A string is stored as a 4-byte length followed by its characters, padded to a multiple of 4.
    // "Tumble" takes 4 + 8 = 12 bytes and "Tumblecrest" 4 + 12 = 16, which puts m_RenderingPath at
    // 24 + 12 + 16 + 32 = 84. An empty string still takes 4.
    auto stored = [](const core::string& text) { return 4 + ((text.size() + 3) & ~size_t(3)); };
    return kCompanyNameOffset + stored(settings.companyName) + stored(settings.productName) + 8 + 8 + 16;
}

// Other tests lean on these values: the web screen test expects a width of 1024 to come through
// untouched, and the patched records start from a default object.
TEST_F(PlayerSettingsTest, FactoryGivesTheDefaults)
{
    PlayerSettings* settings = Make<PlayerSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetClassID(), 129);
    EXPECT_TRUE(settings->IsDerivedFrom(GlobalGameManager::kClassID));
    EXPECT_EQ(settings->defaultScreenOrientation, 4);
    EXPECT_EQ(settings->targetDevice, 2);
    EXPECT_EQ(settings->targetGlesGraphics, 1);
    EXPECT_EQ(settings->targetResolution, 0);
    EXPECT_EQ(settings->accelerometerFrequency, 60);
    EXPECT_EQ(settings->defaultScreenWidth, 1024);
    EXPECT_EQ(settings->defaultScreenHeight, 768);
    EXPECT_EQ(settings->defaultScreenWidthWeb, 960);
    EXPECT_EQ(settings->defaultScreenHeightWeb, 600);
    EXPECT_EQ(settings->m_RenderingPath, 1);
    EXPECT_EQ(settings->m_MobileRenderingPath, 1);
    EXPECT_EQ(settings->m_ActiveColorSpace, 0);
    EXPECT_EQ(settings->iosShowActivityIndicatorOnLoading, -1);
    EXPECT_EQ(settings->macFullscreenMode, 2);
    EXPECT_EQ(settings->d3d9FullscreenMode, 1);
    EXPECT_TRUE(settings->m_MTRendering);
    EXPECT_FALSE(settings->m_MobileMTRendering);
    EXPECT_TRUE(settings->enableHWStatistics);
    EXPECT_TRUE(settings->use32BitDisplayBuffer);
    EXPECT_TRUE(settings->m_SupportedAspectRatios.others);
    EXPECT_EQ(settings->iPhoneBundleIdentifier, "com.Company.ProductName");
    EXPECT_TRUE(settings->defaultCursor.IsNull());
    EXPECT_STREQ(settings->GetName(), "PlayerSettings");
}

// Fields whose defaults are checked above get different values here, so one that is skipped when
// writing or reading shows up as its default in the copy.
TEST_F(PlayerSettingsTest, RecordLayoutAndByteExactRoundTrip)
{
    PlayerSettings* settings = Make<PlayerSettings>();
    settings->AndroidProfiler = true;
    settings->defaultScreenOrientation = 3;
    // The code has to be one that the mapping leaves alone. With 2 the copy would hold 0, and the
    // byte comparison at the end would fail.
    settings->targetResolution = 5;
    settings->accelerometerFrequency = 30;
    settings->companyName = "Tumble";
    settings->productName = "Tumblecrest";
    // Both numbers have an exact binary form, so the copy can be compared with plain equality.
    settings->cursorHotspot = Vector2f(2.5f, -1.0f);
    // 2 is the highest rendering path and 1 the highest colour space that survive the clamp on
    // reading; larger values would come back changed.
    settings->m_RenderingPath = 2;
    settings->m_MobileRenderingPath = 0;
    settings->m_ActiveColorSpace = 1;
    settings->allowedAutorotateToPortraitUpsideDown = false;
    settings->unnamedPlatformFlag = true;
    // Above the largest signed 32-bit value, so a conversion that saturates or drops the top bit
    // would be noticed.
    settings->xboxSpeechDB = 0xfffffff0u;
    settings->m_SupportedAspectRatios.aspect5by4 = false;
    settings->iPhoneBundleIdentifier = "com.tumble.crest";
    settings->metroEnableLowLatencyPresentationAPI = true;

    const SerializationBuffer record = Write(*settings);
    EXPECT_EQ(record[0], 1);        // AndroidProfiler
    EXPECT_EQ(record[1], 0);        // its alignment
    EXPECT_EQ(IntAt(record, 4), 3); // defaultScreenOrientation
    EXPECT_EQ(IntAt(record, kTargetResolutionOffset), 5);
    EXPECT_EQ(IntAt(record, 20), 30); // accelerometerFrequency
    // The length counts characters only: 6 for "Tumble", without a terminator or the two padding
    // bytes that follow.
    EXPECT_EQ(IntAt(record, kCompanyNameOffset), 6);
    EXPECT_EQ(std::memcmp(record.data() + kCompanyNameOffset + 4, "Tumble", 6), 0);
    // The offset is computed from the strings of the object that was written, so they must not
    // change between Write and this call.
    EXPECT_EQ(IntAt(record, RenderingPathOffset(*settings)), 2);
    EXPECT_EQ(record.size() % 4, 0u);

    PlayerSettings* copy = Load<PlayerSettings>(record);
    EXPECT_EQ(copy->companyName, "Tumble");
    EXPECT_EQ(copy->productName, "Tumblecrest");
    EXPECT_EQ(copy->cursorHotspot.x, 2.5f);
    EXPECT_EQ(copy->cursorHotspot.y, -1.0f);
    EXPECT_EQ(copy->m_MobileRenderingPath, 0);
    EXPECT_FALSE(copy->allowedAutorotateToPortraitUpsideDown);
    EXPECT_TRUE(copy->unnamedPlatformFlag);
    EXPECT_EQ(copy->xboxSpeechDB, 0xfffffff0u);
    EXPECT_FALSE(copy->m_SupportedAspectRatios.aspect5by4);
    EXPECT_EQ(copy->iPhoneBundleIdentifier, "com.tumble.crest");
    EXPECT_TRUE(copy->metroEnableLowLatencyPresentationAPI);
    // Covers the fields that the checks above don't name: a value lost or altered on the way
    // through the copy changes the bytes.
    EXPECT_EQ(Write(*copy), record);
    EXPECT_TRUE(messages.empty());
}

// One row of the mapping test: the code placed in the record and the code the object must hold
// after loading.
struct TargetResolutionCase
{
    int32_t stored;
    int32_t loaded;
};

// GoogleTest finds this overload through the argument's namespace and prints a failing row as "2
// -> 0" instead of as raw bytes.
void PrintTo(const TargetResolutionCase& c, std::ostream* os)
{
    *os << c.stored << " -> " << c.loaded;
}

// TEST_P needs a fixture that offers GetParam, which the plain settings fixture is not declared
// with here, hence a class of its own.
class PlayerSettingsTargetResolutionTest : public SettingsTest,
                                           public ::testing::WithParamInterface<TargetResolutionCase>
{
};

TEST_P(PlayerSettingsTargetResolutionTest, OldCodesAreMappedWhenRead)
{
    PlayerSettings* settings = Make<PlayerSettings>();
    SerializationBuffer record = Write(*settings);
    // The code is patched into the bytes of a default record, so loading has to do the mapping.
    // For the row {1, 6} the word at 16 goes from 0 to 1, the loaded object holds 6, and writing
    // it stores 6.
    PutInt(record, kTargetResolutionOffset, GetParam().stored);
    PlayerSettings* loaded = Load<PlayerSettings>(record);
    EXPECT_EQ(loaded->targetResolution, GetParam().loaded);
    // Writing maps too, and mapping again changes nothing.
    EXPECT_EQ(IntAt(Write(*loaded), kTargetResolutionOffset), GetParam().loaded);
}

// Only 2 and 1 change, to 0 and 6. The rows for 0 and 6 show that the results of the mapping are
// fixed points, so repeated loading and saving is stable; 3 stands for a code the mapping doesn't
// touch.
INSTANTIATE_TEST_SUITE_P(Codes, PlayerSettingsTargetResolutionTest,
                         ::testing::Values(TargetResolutionCase{2, 0}, TargetResolutionCase{1, 6},
                                           TargetResolutionCase{3, 3}, TargetResolutionCase{0, 0},
                                           TargetResolutionCase{6, 6}));

TEST_F(PlayerSettingsTest, WritingMapsAnOldTargetResolutionAfterStoringIt)
{
    // The mapping follows the field's transfer: the record keeps the value it was given, the object holds
    // the mapped one from then on.
    PlayerSettings* settings = Make<PlayerSettings>();
    settings->targetResolution = 2;
    // Write has a side effect on the object: this first record holds 2, but the field is 0 when
    // the call returns. The three checks therefore only work in this order.
    EXPECT_EQ(IntAt(Write(*settings), kTargetResolutionOffset), 2);
    EXPECT_EQ(settings->targetResolution, 0);
    EXPECT_EQ(IntAt(Write(*settings), kTargetResolutionOffset), 0);
}

TEST_F(PlayerSettingsTest, StoredRenderingPathAndColorSpaceAreClamped)
{
    struct Case
    {
        int32_t renderingPath, colorSpace, expectedPath, expectedSpace;
    };
    // The rendering path is limited to 0..2 and the colour space to 0..1. The first row goes over
    // both upper ends (5 becomes 2, 2 becomes 1), the second under both lower ends, and the others
    // include values that must pass unchanged.
    const Case cases[] = {{5, 2, 2, 1}, {-1, -4, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, {2, 7, 2, 1}};
    for (const Case& c : cases)
    {
        // The checks sit in a loop, so without the trace a failure would not tell which row it
        // belongs to.
        SCOPED_TRACE(testing::Message() << "path " << c.renderingPath << " space " << c.colorSpace);
        PlayerSettings* settings = Make<PlayerSettings>();
        SerializationBuffer record = Write(*settings);
        // Valid for the record because it was written from this same object, whose strings set the
        // position.
        const size_t offset = RenderingPathOffset(*settings);
        PutInt(record, offset, c.renderingPath);
        PutInt(record, offset + 8, c.colorSpace); // after m_MobileRenderingPath
        PlayerSettings* loaded = Load<PlayerSettings>(record);
        EXPECT_EQ(loaded->m_RenderingPath, c.expectedPath);
        EXPECT_EQ(loaded->m_ActiveColorSpace, c.expectedSpace);
    }
}

TEST_F(PlayerSettingsTest, ClassInitialisationRegistersTheWebScreenRenames)
{
    const SerializationConversions::FieldRenames& renames = GetSerializationConversions().fieldRenames;
    // Looks a field up by class name and current name and returns the old names registered for it.
    // A field without an entry gives an empty list, so a missing registration fails as an ordinary
    // comparison and the end iterator is never dereferenced.
    auto oldNamesOf = [&](const char* current) -> std::vector<std::string>
    {
        auto found = renames.find({"PlayerSettings", current});
        if (found == renames.end())
            return {};
        return std::vector<std::string>(found->second.begin(), found->second.end());
    };
    // Comparing the whole list also demands that there is exactly one old name.
    EXPECT_EQ(oldNamesOf("defaultScreenWidthWeb"), std::vector<std::string>{"defaultWebScreenWidth"});
    EXPECT_EQ(oldNamesOf("defaultScreenHeightWeb"), std::vector<std::string>{"defaultWebScreenHeight"});
}

TEST_F(PlayerSettingsTest, RecordWrittenUnderTheOldWebScreenNamesFillsTheNewFields)
{
    // Older data stored the web screen size under "defaultWebScreenWidth" and "defaultWebScreenHeight" at
    // the same place of the record; the values land in today's fields.
    PlayerSettings* settings = Make<PlayerSettings>();
    SerializationBuffer record = Write(*settings);
    // The four ints before m_RenderingPath end with the web width and the web height, which puts
    // them 8 and 4 bytes before it.
    const size_t webWidthOffset = RenderingPathOffset(*settings) - 8;
    PutInt(record, webWidthOffset, 1280);
    PutInt(record, webWidthOffset + 4, 720);
    PlayerSettings* loaded = Load<PlayerSettings>(record);
    EXPECT_EQ(loaded->defaultScreenWidthWeb, 1280);
    EXPECT_EQ(loaded->defaultScreenHeightWeb, 720);
    // The ordinary screen width is a separate field and must keep its default when the web size
    // changes.
    EXPECT_EQ(loaded->defaultScreenWidth, 1024);
}

TEST_F(PlayerSettingsTest, TypeTreeNamesEveryStoredField)
{
    PlayerSettings* settings = Make<PlayerSettings>();
    TypeTree tree;
    GenerateTypeTree(*settings, tree, 0);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "PlayerSettings");
    EXPECT_EQ(tree.m_Version, 3);
    // Counts direct children only: the parts of cursorHotspot and m_SupportedAspectRatios belong
    // to their own nodes. Adding or removing a stored field means changing this number. The
    // assertion also stops the test before front() and back() could run on an empty list.
    ASSERT_EQ(tree.m_Children.size(), 61u);
    EXPECT_EQ(tree.m_Children.front()->m_Name, "AndroidProfiler");
    EXPECT_EQ(tree.m_Children.back()->m_Name, "metroEnableLowLatencyPresentationAPI");

    const TypeTree* hotspot = FindTypeTreeNodeByPath(tree, "cursorHotspot");
    ASSERT_NE(hotspot, nullptr);
    EXPECT_EQ(hotspot->m_Type, "Vector2f");
    // Masking first means that all the listed flags must be set while further flags on the node
    // are allowed.
    EXPECT_EQ(hotspot->m_MetaFlag & kCursorHotspotMetaFlags, kCursorHotspotMetaFlags);
    ASSERT_NE(FindTypeTreeNodeByPath(tree, "cursorHotspot.y"), nullptr);

    const TypeTree* cursor = FindTypeTreeNodeByPath(tree, "defaultCursor");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->m_Type, "PPtr<Texture2D>");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "companyName")->m_Type, "string");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "xboxSpeechDB")->m_Type, "unsigned int");
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "Override IPod Music"), nullptr);
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "Prepare IOS For Recording"), nullptr);
    // The tree carries just the current name; the old one lives in the rename table.
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "defaultWebScreenWidth"), nullptr);
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "defaultScreenWidthWeb"), nullptr);

    const TypeTree* ratios = FindTypeTreeNodeByPath(tree, "m_SupportedAspectRatios");
    ASSERT_NE(ratios, nullptr);
    EXPECT_EQ(ratios->m_Type, "AspectRatios");
    std::vector<std::string> names;
    for (const TypeTree* child : ratios->m_Children)
        names.emplace_back(child->m_Name.c_str());
    // Comparing vectors fixes the order of the ratios as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"4:3", "5:4", "16:10", "16:9", "Others"}));
    // Alignment is requested on the last ratio, so whatever follows the group starts on an aligned
    // offset.
    EXPECT_NE(ratios->m_Children.back()->m_MetaFlag & kAlignBytesFlag, 0);
}

// Notes every ID it is asked about and answers with that ID plus 100. A test can then see both
// which references were visited and whether the answer was written back.
class RecordingIDFunctor : public GenerateIDFunctor
{
  public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, int32_t) override
    {
        seen.push_back(oldInstanceID);
        return oldInstanceID + 100;
    }
    std::vector<int32_t> seen;
};

TEST_F(PlayerSettingsTest, ReferenceRemappingVisitsOnlyTheDefaultCursor)
{
    PlayerSettings* settings = Make<PlayerSettings>();
    settings->defaultCursor.SetInstanceID(1234);
    RecordingIDFunctor functor;
    PPtrRemapTransfer transfer(0, true);
    // The functor is handed over by address, so it has to outlive the remapping call.
    transfer.SetGenerateIDFunctor(&functor);
    settings->TransferRemapReferences(transfer);
    // A list of exactly one ID shows that no other reference was visited and that the cursor was
    // not visited twice. The answer 1234 + 100 must then be stored in the pointer.
    EXPECT_EQ(functor.seen, std::vector<int32_t>{1234});
    EXPECT_EQ(settings->defaultCursor.GetInstanceID(), 1334);
}

TEST_F(PlayerSettingsTest, AutoRotationAllowedPerOrientation)
{
    PlayerSettings* settings = Make<PlayerSettings>();
    // The indices are 0 portrait, 1 portrait upside down, 2 landscape right and 3 landscape left.
    // With alternating values, mixing up neighbours such as 2 and 3 gives a wrong answer.
    settings->allowedAutorotateToPortrait = true;
    settings->allowedAutorotateToPortraitUpsideDown = false;
    settings->allowedAutorotateToLandscapeRight = true;
    settings->allowedAutorotateToLandscapeLeft = false;
    EXPECT_TRUE(settings->GetAutoRotationAllowed(0));
    EXPECT_FALSE(settings->GetAutoRotationAllowed(1));
    EXPECT_TRUE(settings->GetAutoRotationAllowed(2));
    EXPECT_FALSE(settings->GetAutoRotationAllowed(3));
    EXPECT_TRUE(messages.empty());

    // Turning on the two flags that were off shows that the earlier false answers came from the
    // flags and not from the index.
    settings->allowedAutorotateToPortraitUpsideDown = true;
    settings->allowedAutorotateToLandscapeLeft = true;
    EXPECT_TRUE(settings->GetAutoRotationAllowed(1));
    EXPECT_TRUE(settings->GetAutoRotationAllowed(3));
}

TEST_F(PlayerSettingsTest, OrientationOutOfRangeReportsAndAnswersFalse)
{
    PlayerSettings* settings = Make<PlayerSettings>();
    // 4 is the first value past the valid range 0..3, although it is also the default of
    // defaultScreenOrientation; -1 checks the lower end.
    for (int orientation : {4, -1, 100})
    {
        // Both lists are compared as a whole, so what the previous pass left in them would break
        // the next one.
        messages.clear();
        consoleLines.clear();
        EXPECT_FALSE(settings->GetAutoRotationAllowed(orientation));
        EXPECT_EQ(messages, std::vector<std::string>{"orientation out of range"});
        ASSERT_EQ(consoleLines.size(), 1u);
        EXPECT_THAT(consoleLines[0], ::testing::StartsWith("orientation out of range"));
        // The expected text contains a fixed line number and an empty file name, which leaves two
        // spaces after "Filename:". A report with another number fails here.
        EXPECT_THAT(consoleLines[0], ::testing::EndsWith("(Filename:  Line: 198)\n\n"));
    }
}

TEST_F(PlayerSettingsTest, ValidatedColorSpaceNeedsSRGBSupport)
{
    PlayerSettings* settings = Make<PlayerSettings>();
    settings->m_ActiveColorSpace = 1;
    GfxCapabilities& caps = GetGraphicsCaps();
    // The capabilities are global, so the old value is saved and put back at the end. The checks
    // in between use EXPECT because an ASSERT would leave the function before the value is
    // restored.
    const bool savedSRGB = caps.hasSRGB;
    caps.hasSRGB = false;
    EXPECT_EQ(settings->GetValidatedColorSpace(), 0);
    caps.hasSRGB = true;
    EXPECT_EQ(settings->GetValidatedColorSpace(), 1);
    // Support alone does not switch the colour space: a setting of 0 stays 0 with hasSRGB on.
    settings->m_ActiveColorSpace = 0;
    EXPECT_EQ(settings->GetValidatedColorSpace(), 0);
    caps.hasSRGB = savedSRGB;
}

TEST_F(PlayerSettingsTest, RuntimeRenderingPathIsTheMobileOne)
{
    PlayerSettings* settings = Make<PlayerSettings>();
    // The two paths differ so that the answer reveals which field was read.
    settings->m_RenderingPath = 2;
    settings->m_MobileRenderingPath = 0;
    EXPECT_EQ(settings->GetRuntimeRenderingPath(), 0);
}

TEST_F(PlayerSettingsTest, SlotAccessorsAnswerTheManagerInSlotZero)
{
    // With an empty slot both accessors answer null, so this must be checked before the manager is
    // installed.
    EXPECT_EQ(GetPlayerSettings(), nullptr);
    EXPECT_EQ(GetPlayerSettingsPtr(), nullptr);
    PlayerSettings* settings = Make<PlayerSettings>();
    SetManagerInTable(kPlayerSettingsSlot, settings);
    EXPECT_EQ(GetPlayerSettings(), settings);
    EXPECT_EQ(GetPlayerSettingsPtr(), settings);
    // Installing a manager records its class ID next to the pointer, and the two have to agree.
    EXPECT_EQ(GetManagerTable().classIDs[kPlayerSettingsSlot], PlayerSettings::kClassID);
}
} // namespace
