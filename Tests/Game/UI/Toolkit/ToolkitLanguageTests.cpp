// The interface root and the toolkit's language table through the real player loop: the root's scale and
// pixel adjustment per height rule, the broadcast through enabled roots only, the language-file reader, the
// table's lookups, an unknown language and the single table kept across scene loads.

#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Layout/LayoutLiterals.h"
#include "Game/UI/Toolkit/Layout/UILanguageBinding.h"
#include "Game/UI/Toolkit/Layout/UILanguageTable.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestScripts.h"
#include "Tools/ContentBuilder/InterfaceRootContent.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
namespace api = ZorvaEngine;
using Toolkit::UILanguageTable;
using Toolkit::UIRootScaler;
using Toolkit::UITextAssetReader;
using Rule = UIRootScaler::HeightRule;

// Creates roots, message probes and language tables by hand, runs frames and reads back scales,
// message counts and looked-up text. MakeRoot and ProbeUnder in the fixture build the scene, and a
// probe's counter shows whether a broadcast came through. Order matters: a root and its probe must
// exist before the table does, or the table's first announcement goes unheard. The language choice
// lives in PlayerPrefs and outlasts a table, so tests that need a first start delete the key
// beforehand. The reader test needs no engine objects and runs without the fixture.
api::ManagedString* LanguageText(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

class ToolkitLanguageTest : public ToolkitTestFixture
{
  protected:
    // The rule is assigned after AddComponent returns, so nothing that runs during the add can see
    // it. Run a frame before checking the scale.
    UIRootScaler* MakeRoot(const char* name, Rule rule = Rule::Fixed)
    {
        api::GameObject* owner = api::GameObject::Create(LanguageText(name));
        auto* root = owner->AddComponent<UIRootScaler>();
        root->heightRule = rule;
        return root;
    }
    // A null parent leaves the probe at the top of the scene, outside every root. Otherwise the
    // probe is added once its object is already in place below the parent.
    static MessageProbe* ProbeUnder(api::GameObject* parent, const char* name)
    {
        api::GameObject* child = api::GameObject::Create(LanguageText(name));
        if (parent != nullptr)
            child->get_transform()->set_parent(parent->get_transform());
        return child->AddComponent<MessageProbe>();
    }
};

// Uses whatever screen the run has, so heights are passed in explicitly or the expectation is
// computed from the screen.
TEST_F(ToolkitLanguageTest, RootScaleAndAdjustmentFollowTheRule)
{
    UIRootScaler* fixed = MakeRoot("Fixed");
    UIRootScaler* alternative = MakeRoot("Alternative", Rule::FixedAlternative);
    UIRootScaler* flexible = MakeRoot("Flexible", Rule::Flexible);
    Frame();
    const int32_t screen = api::Screen::get_height();
    for (UIRootScaler* root : {fixed, alternative})
    {
        EXPECT_EQ(root->GetActiveHeight(), 720);
        // With this scale 720 interface units span 2 world units, which is the full height seen by
        // an orthographic camera of size 1.
        EXPECT_FLOAT_EQ(root->get_transform()->get_localScale().y, 2.0f / 720.0f);
        EXPECT_FLOAT_EQ(root->PixelAdjustmentForHeight(1536), 720.0f / 1536.0f);
    }
    struct Case
    {
        int32_t height;
        float adjustment;
    };
    // The flexible rule clamps the height to 320..1536 and divides by the real height: 2048 gives
    // 1536 / 2048 = 0.75, and 240 gives 320 / 240. A height of 0 is first raised to 2, which
    // avoids a division by zero and gives 320 / 2 = 160.
    for (const Case& c : {Case{640, 1.0f}, Case{2048, 0.75f}, Case{240, 320.0f / 240.0f}, Case{0, 160.0f}})
        EXPECT_FLOAT_EQ(flexible->PixelAdjustmentForHeight(c.height), c.adjustment) << c.height;
    // Repeats the rule's own steps, because the screen's height is not fixed here.
    const int32_t active = std::clamp(std::max(2, screen), 320, 1536);
    EXPECT_EQ(flexible->GetActiveHeight(), active);
    EXPECT_FLOAT_EQ(flexible->get_transform()->get_localScale().x, 2.0f / static_cast<float>(active));

    // A root's scale changed from outside comes back on the next frame.
    fixed->get_transform()->set_localScale(api::Vector3(1.0f, 1.0f, 1.0f));
    Frame();
    EXPECT_FLOAT_EQ(fixed->get_transform()->get_localScale().z, 2.0f / 720.0f);

    MessageProbe* inside = ProbeUnder(fixed->get_gameObject(), "Inside");
    MessageProbe* outside = ProbeUnder(nullptr, "Outside");
    // The adjustment comes from the root above the object. With no root above it, or no object at
    // all, the neutral factor 1 is returned.
    EXPECT_FLOAT_EQ(UIRootScaler::PixelAdjustmentFor(inside->get_gameObject()), fixed->GetPixelAdjustment());
    EXPECT_FLOAT_EQ(UIRootScaler::PixelAdjustmentFor(outside->get_gameObject()), 1.0f);
    EXPECT_FLOAT_EQ(UIRootScaler::PixelAdjustmentFor(nullptr), 1.0f);
}

// Same rules as above, but the screen really changes, so the root has to pick up each new height
// in its own update.
TEST_F(ToolkitLanguageTest, RootScalesFollowEachRulesActiveHeightOnScriptedScreens)
{
    UIRootScaler* fixed = MakeRoot("Fixed");
    UIRootScaler* alternative = MakeRoot("Alternative", Rule::FixedAlternative);
    UIRootScaler* flexible = MakeRoot("Flexible", Rule::Flexible);
    struct Case
    {
        int32_t height;
        int32_t flexibleHeight;
        float flexibleAdjustment;
    };
    // 1536 is the upper limit itself and must pass unclamped, with an adjustment of 1.
    for (const Case& c :
         {Case{640, 640, 1.0f}, Case{2048, 1536, 0.75f}, Case{240, 320, 320.0f / 240.0f}, Case{1536, 1536, 1.0f}})
    {
        SCOPED_TRACE(c.height);
        SetScreenSize(1136, c.height);
        // The scale is refreshed by the frame, so it has to come between the new screen size and
        // the checks.
        Frame();
        ASSERT_EQ(api::Screen::get_height(), c.height);
        for (UIRootScaler* root : {fixed, alternative})
        {
            EXPECT_EQ(root->GetActiveHeight(), 720);
            EXPECT_FLOAT_EQ(root->get_transform()->get_localScale().y, 2.0f / 720.0f);
            // The active height stays at 720, so the adjustment carries the whole difference: 720
            // / 640 = 1.125 on the first screen.
            EXPECT_FLOAT_EQ(root->GetPixelAdjustment(), 720.0f / static_cast<float>(c.height));
        }
        EXPECT_EQ(flexible->GetActiveHeight(), c.flexibleHeight);
        EXPECT_FLOAT_EQ(flexible->get_transform()->get_localScale().x, 2.0f / static_cast<float>(c.flexibleHeight));
        EXPECT_FLOAT_EQ(flexible->GetPixelAdjustment(), c.flexibleAdjustment);
    }
}

// Root and fitter both adjust for the screen's height, so just one of them may act. The root wins:
// it disables the fitter, sets the camera's size to 1 and keeps its own scale.
TEST_F(ToolkitLanguageTest, ARootTakesOverFromAHeightFitterBelowIt)
{
    UIRootScaler* root = MakeRoot("Root");
    api::GameObject* cameraObject = api::GameObject::Create(LanguageText("Camera"));
    cameraObject->get_transform()->set_parent(root->get_transform());
    auto* camera = dynamic_cast<api::Camera*>(cameraObject->AddComponent(LanguageText("Camera")));
    ASSERT_NE(camera, nullptr);
    auto* fitter = cameraObject->AddComponent<Toolkit::UICameraHeightFitter>();
    // Drops earlier reports, so the count below covers these two frames alone.
    ClearReports();
    Frames(2);
    // One warning for two frames: the takeover is reported once and not on every update.
    EXPECT_EQ(CountReports(kLogTypeWarning, Toolkit::RootCameraHelperWarning), 1) << ReportText();
    EXPECT_FALSE(fitter->get_enabled());
    EXPECT_FLOAT_EQ(camera->get_orthographicSize(), 1.0f);
    EXPECT_FLOAT_EQ(root->get_transform()->get_localScale().y, 2.0f / 720.0f);

    // Without a fitter the root scales itself at start.
    UIRootScaler* plain = MakeRoot("Plain");
    // A scale the root would not choose, so the value after the frame must come from the root.
    plain->get_transform()->set_localScale(api::Vector3(1.0f, 1.0f, 1.0f));
    Frame();
    EXPECT_FLOAT_EQ(plain->get_transform()->get_localScale().y, 2.0f / 720.0f);
    // Still the one warning from the first root; a root without a fitter below it adds none.
    EXPECT_EQ(CountReports(kLogTypeWarning, Toolkit::RootCameraHelperWarning), 1);
}

// Checks the stored prefab first and a placed copy afterwards, so a wrong saved field can be told
// apart from wrong behaviour at run time.
TEST_F(ToolkitLanguageTest, TheBuildsInterfaceRootReadsBackWithItsFieldsAndWorksWhenPlaced)
{
    auto* prefab = dynamic_cast<api::GameObject*>(api::Resources::Load(LanguageText("UI/Interface Root")));
    ASSERT_NE(prefab, nullptr);
    const int32_t layer = api::LayerMask::NameToLayer(LanguageText(kInterfaceLayerName));
    // A negative layer would make the shift in the culling mask check below undefined.
    ASSERT_GE(layer, 0);
    auto* scaler = prefab->GetComponent<UIRootScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->heightRule, Rule::Fixed);
    EXPECT_EQ(scaler->fixedHeight, 720);
    EXPECT_EQ(scaler->lowestHeight, 320);
    EXPECT_EQ(scaler->highestHeight, 1536);
    api::Transform* cameraPart = prefab->get_transform()->Find(LanguageText(kInterfaceCameraName));
    api::Transform* panelPart = prefab->get_transform()->Find(LanguageText(kInterfacePanelName));
    ASSERT_NE(cameraPart, nullptr);
    ASSERT_NE(panelPart, nullptr);
    auto* inputCamera = cameraPart->GetComponent<Toolkit::UICamera>();
    ASSERT_NE(inputCamera, nullptr);
    EXPECT_EQ(inputCamera->hitMode, Toolkit::UICamera::WidgetDepth);
    EXPECT_TRUE(inputCamera->touchInput);
    EXPECT_FLOAT_EQ(inputCamera->touchDragStart, 40.0f);
    auto* camera = inputCamera->GetComponent<api::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->get_orthographic());
    EXPECT_FLOAT_EQ(camera->get_orthographicSize(), 1.0f);
    // The mask holds the interface layer's bit and no other; layer 5, for example, would give 32.
    EXPECT_EQ(camera->get_cullingMask(), 1 << layer);
    auto* panel = panelPart->GetComponent<Toolkit::UIPanel>();
    ASSERT_NE(panel, nullptr);
    // The casts to the common base let one loop check that root, camera and panel are on the same
    // layer.
    for (api::Component* part : {static_cast<api::Component*>(scaler), static_cast<api::Component*>(inputCamera),
                                 static_cast<api::Component*>(panel)})
        EXPECT_EQ(part->get_gameObject()->get_layer(), layer);

    // Placed in the scene: the root scales itself, its camera takes the interface layer's input and its panel
    // clips by that camera.
    auto* placed = dynamic_cast<api::GameObject*>(api::Object::Instantiate(prefab));
    ASSERT_NE(placed, nullptr);
    Frames(2);
    EXPECT_FLOAT_EQ(placed->get_transform()->get_localScale().y, 2.0f / 720.0f);
    Toolkit::UICamera* found = Toolkit::UICamera::FindForLayer(layer);
    ASSERT_NE(found, nullptr);
    // The parent check proves that the camera found belongs to the placed copy and not to some
    // other object.
    EXPECT_EQ(found->get_gameObject()->get_transform()->get_parent(), placed->get_transform());
    EXPECT_EQ(found->engineCamera()->get_eventMask(), 0) << "the engine's own mouse events stay off";
    auto* placedPanel = placed->GetComponentInChildren<Toolkit::UIPanel>();
    ASSERT_NE(placedPanel, nullptr);
    EXPECT_EQ(placedPanel->clipCamera, found->engineCamera());
    // Removes the copy together with its camera and panel, so they do not stay in the scene after
    // the test.
    api::Object::Destroy(placed);
    Frame();
}

// Probes sit directly under a root, two levels down, under a disabled root and outside all roots,
// so each way of being reached or missed has its own counter.
TEST_F(ToolkitLanguageTest, BroadcastReachesEnabledRootsAndTheirDescendantsOnly)
{
    UIRootScaler* first = MakeRoot("First");
    UIRootScaler* second = MakeRoot("Second");
    MessageProbe* onFirst = ProbeUnder(first->get_gameObject(), "OnFirst");
    MessageProbe* deep = ProbeUnder(onFirst->get_gameObject(), "Deep");
    MessageProbe* onSecond = ProbeUnder(second->get_gameObject(), "OnSecond");
    MessageProbe* loose = ProbeUnder(nullptr, "Loose");
    // Disables the root component while its object stays active, so it is the component's state
    // that keeps the message out.
    second->set_enabled(false);
    Frame();

    UIRootScaler::BroadcastToRoots(Toolkit::LanguageChangedMessage, first);
    EXPECT_EQ(onFirst->received, 1);
    EXPECT_EQ(deep->received, 1);
    EXPECT_EQ(deep->argument, first);
    EXPECT_EQ(onSecond->received, 0);
    EXPECT_EQ(loose->received, 0);

    ClearReports();
    // A null argument is refused with one error and nothing is sent, so the count for the first
    // root stays at 1.
    UIRootScaler::BroadcastToRoots(Toolkit::LanguageChangedMessage, nullptr);
    EXPECT_EQ(CountReports(kLogTypeError, Toolkit::BroadcastMissingArgumentError), 1) << ReportText();
    EXPECT_EQ(onFirst->received, 1);

    // A destroyed root still listed is skipped.
    api::Object::DestroyImmediate(first->get_gameObject());
    second->set_enabled(true);
    UIRootScaler::BroadcastToRoots(Toolkit::LanguageChangedMessage, second);
    // The count is 1 and not 2: the broadcast sent while this root was disabled is not delivered
    // later.
    EXPECT_EQ(onSecond->received, 1);
}

// One input holds every case, so the expected pairs also show which lines yield nothing: the
// comment despite its equals sign, the blank line, and lines lacking a key, a value or an equals
// sign.
TEST(ToolkitLanguageReaderTest, ReadsPairsCommentsEscapesAndLineEnds)
{
    // A later "title" replaces the earlier one. A line splits at its first equals sign and both
    // sides are trimmed, so "sum" becomes "x = y". A backslash followed by n turns into a line
    // break. Each invalid UTF-8 byte becomes U+FFFD, while the bracket between the two survives.
    // The last line counts without a line end.
    const std::string file = "\t// a comment = skipped\r\n"
                             "title = First\r\n"
                             "\r\n"
                             "\ttitle=Second\n"
                             "sum = x = y \n"
                             "empty =\n"
                             "= nokey\n"
                             "noequals\n"
                             "lines = one\\ntwo\\nthree\n"
                             "bad = \xC3(\xFF\n"
                             "last = tail";
    UITextAssetReader reader(file);
    const UITextAssetReader::Pairs pairs = reader.ReadKeyValuePairs();
    const UITextAssetReader::Pairs expected = {
        {"title", "Second"}, {"sum", "x = y"}, {"lines", "one\ntwo\nthree"}, {"bad", "\xEF\xBF\xBD(\xEF\xBF\xBD"},
        {"last", "tail"},
    };
    EXPECT_EQ(pairs, expected);
    EXPECT_FALSE(reader.HasMore());
    EXPECT_TRUE(UITextAssetReader(std::string(), false).ReadKeyValuePairs().empty());
}

// Follows one table through its whole life. The steps build on each other: each count and stored
// value depends on the calls before it.
TEST_F(ToolkitLanguageTest, TableLooksUpBroadcastsLoadsAndSurvivesLevelLoads)
{
    UIRootScaler* root = MakeRoot("Root");
    MessageProbe* probe = ProbeUnder(root->get_gameObject(), "Label");
    Frame();
    api::PlayerPrefs::DeleteKey(LanguageText(Toolkit::LanguageKey));

    // A table left over from elsewhere would already have made its first announcement and spoil
    // the counts below.
    ASSERT_FALSE(UILanguageTable::HasInstance());
    // The first call creates the table and loads a language before it returns; the probe has its
    // message without a frame in between.
    UILanguageTable* table = UILanguageTable::GetInstance();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(UILanguageTable::GetInstance(), table);
    EXPECT_EQ(scripthost::StringToUtf8(table->get_gameObject()->get_name()), Toolkit::LanguageTableObjectName);
    // Without a stored choice the default language's file is loaded from the build's resources, announced
    // and stored.
    EXPECT_EQ(scripthost::StringToUtf8(table->activeLanguage), Toolkit::DefaultLanguageName);
    EXPECT_EQ(probe->received, 1);
    EXPECT_EQ(table->Lookup("RANK_2"), "Snow Bunny");
    EXPECT_EQ(scripthost::StringToUtf8(api::PlayerPrefs::GetString(LanguageText(Toolkit::LanguageKey))),
              Toolkit::DefaultLanguageName);
    table->SetLanguage(LanguageText("French"));
    EXPECT_EQ(probe->received, 2);
    EXPECT_EQ(table->Lookup("RANK_2"), "Lapin des neiges");
    EXPECT_EQ(table->Lookup("TIP_JUMP"), "Maintiens l'écran pour sauter plus loin") << "UTF-8 text";
    probe->received = 0;

    // A key with " Mobile" appended takes precedence over the plain key here, so "a" yields "A for
    // devices", while "b" has no such variant and yields its own value.
    table->LoadEntries(LanguageText("Test"),
                       UITextAssetReader("a = A\na Mobile = A for devices\nb = B\n").ReadKeyValuePairs());
    EXPECT_EQ(probe->received, 1);
    EXPECT_EQ(probe->argument, table);
    // Entries handed in directly are stored as the player's choice too, under the name given.
    EXPECT_EQ(scripthost::StringToUtf8(api::PlayerPrefs::GetString(LanguageText(Toolkit::LanguageKey))), "Test");
    EXPECT_EQ(table->Lookup("a"), "A for devices");
    EXPECT_EQ(table->Lookup("b"), "B");
    // A missing key comes back unchanged, so a gap in a language file shows up as the key on
    // screen.
    EXPECT_EQ(table->Lookup("missing"), "missing");
    EXPECT_EQ(UILanguageTable::Translate("b"), "B");

    // The active language again: nothing happens.
    table->SetLanguage(LanguageText("Test"));
    EXPECT_EQ(probe->received, 1);
    EXPECT_EQ(table->Lookup("b"), "B");

    // A language without a file (and a path, never looked up) empties the table and forgets the choice.
    for (const char* name : {"Nowhere", "../Test"})
    {
        // A failed load sends no message, so the count stays at 1. The name of the active language
        // also stays "Test", although its entries are gone and lookups return their keys.
        table->SetLanguage(LanguageText(name));
        EXPECT_EQ(probe->received, 1);
        EXPECT_EQ(table->Lookup("b"), "b");
        EXPECT_EQ(scripthost::StringToUtf8(table->activeLanguage), "Test");
        EXPECT_FALSE(api::PlayerPrefs::HasKey(LanguageText(Toolkit::LanguageKey)));
    }

    // A second table removes its own object; the first stays current.
    api::GameObject* other = api::GameObject::Create(LanguageText("Other"));
    other->AddComponent<UILanguageTable>();
    // The frame lets the removal of the second table's object take effect.
    Frame();
    EXPECT_EQ(UILanguageTable::GetInstance(), table);
    EXPECT_FALSE(Toolkit::UIToolkitTools::IsPresent(other));

    // The table's object survives a level load and stays the only one.
    api::Application::LoadLevel(1);
    // The level change needs frames to complete; the assertion on the loaded level makes sure that
    // it really happened.
    Frames(3);
    ASSERT_EQ(api::Application::get_loadedLevel(), 1);
    ASSERT_TRUE(Toolkit::UIToolkitTools::IsPresent(table));
    EXPECT_EQ(UILanguageTable::GetInstance(), table);
    EXPECT_EQ(Toolkit::UIToolkitTools::FindAllOfType<UILanguageTable>()->GetLength(), 1);
    api::Object::Destroy(table->get_gameObject());
    Frame();
    // Destroying the current table also clears the instance, and asking for it does not create a
    // new one.
    EXPECT_FALSE(UILanguageTable::HasInstance());
}

// Covers the fallback when neither a stored choice nor the initial language can be used: the first
// entry of the asset list decides.
TEST_F(ToolkitLanguageTest, AFirstStartWithoutAStoredChoiceLoadsAndStoresTheFirstListedFile)
{
    api::PlayerPrefs::DeleteKey(LanguageText(Toolkit::LanguageKey));
    // Gives null when the resource is absent or is not a text asset.
    const auto file = [](const char* name)
    { return dynamic_cast<api::TextAsset*>(api::Resources::Load(LanguageText(name))); };
    ASSERT_NE(file("French"), nullptr) << "the build's language files are resources";
    api::GameObject* owner = api::GameObject::Create(LanguageText("Languages"));
    // An inactive object holds back the table's startup until its fields are filled. On an active
    // one the table would start during AddComponent, before it has its initial language and file
    // list.
    owner->SetActive(false);
    auto* table = owner->AddComponent<UILanguageTable>();
    table->initialLanguage = LanguageText("Nowhere");
    table->languageAssets = scripthost::NewArrayOf<api::TextAsset*>(&scripthost::ClassOf<api::TextAsset>(), 2);
    (*table->languageAssets)[0] = file("French");
    (*table->languageAssets)[1] = file("English");
    // Startup runs inside this call, so the checks below need no frame.
    owner->SetActive(true);
    EXPECT_EQ(UILanguageTable::GetInstance(), table);
    EXPECT_EQ(scripthost::StringToUtf8(table->activeLanguage), "French");
    EXPECT_EQ(scripthost::StringToUtf8(api::PlayerPrefs::GetString(LanguageText(Toolkit::LanguageKey))), "French");
    EXPECT_EQ(table->Lookup("RANK_1"), "Débutant");
    // Switches to the second listed file, which shows that the list serves later changes and not
    // just the first start.
    table->SetLanguage(LanguageText("English"));
    EXPECT_EQ(table->Lookup("RANK_1"), "Beginner");
    api::Object::Destroy(owner);
    Frame();
}
} // namespace
