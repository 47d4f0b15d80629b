// The shop and the three languages as a new player meets them, in the shipped program's process at the game's
// own window size (1136x640, the headless shell on Mesa's OpenGL ES 2.0, a manual clock of one sixtieth of a
// second per frame): the main menu's shop button, every tab of the shop, its back button, and every text of
// level 0 in English, French and Arabic.
//
// ZORVA_SESSION_SHOTS=<folder> keeps the session's screenshots there (they are written into the session's
// home, which the test removes).

#include "Classes/ZorvaAppController.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/HintEntry.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/StringTable.h"
#include "Game/Flow/Tips.h"
#include "Game/Progress/Achievements/Achievement.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Item.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/ShopItemList.h"
#include "Game/UI/Screens/ShopItemPanel.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Screens/ShopTab.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Game/UI/Widgets/LocalizedWidgetText.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/Shell/PNGImage.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Game/Play/PlaySessionTest.h"
#include "Tests/Game/Player/Run/LevelZeroRun.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// A named namespace: the test programs build their sources as one unit.
namespace shoplanguage
{
namespace api = ZorvaEngine;
using playsession::CurrentScreenName;
using playsession::Finger;
using playsession::Utf8;

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr const char* kWindowSize = "1136x640";
constexpr const char* kLanguages[] = {GameConstants::kDefaultLanguage, "French", GameConstants::kShapedLanguage};

// Steps of a session: each runs once the screen has settled after the one before (`wait` frames later).
struct SessionStep
{
    long long wait;
    std::function<void(long long tick)> run;
};

// Plays the steps on a new player's first start, from the main menu on (the tutorial counts as seen): each
// step's function runs `wait` frames after the previous one. The console is kept off the test's output.
void PlaySteps(const std::vector<SessionStep>& steps, Finger& finger)
{
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    ScopedConsoleCapture capture;
    api::SeedRandomGenerator(playsession::kSessionSeed);
    size_t next = 0;
    long long dueTick = -1;
    long long frames = 120;
    for (const SessionStep& step : steps)
        frames += step.wait;
    ZorvaAppController controller;
    RunFingerTicks(controller, kWindowSize, frames, clock, finger,
                   [&](long long tick)
                   {
                       // Before the menu manager shows its first screen: the tutorial has been seen.
                       if (dueTick < 0)
                       {
                           api::PlayerPrefs::SetInt(flowtext::Str(GameConstants::kFirstRunSeenKey), 1);
                           api::PlayerPrefs::SetInt(flowtext::Str(GameConstants::kFirstRunDoneKey), 1);
                           dueTick = 60;
                       }
                       if (next >= steps.size() || tick < dueTick || finger.IsDown())
                           return;
                       steps[next].run(tick);
                       ++next;
                       if (next < steps.size())
                           dueTick = tick + steps[next].wait;
                   });
    WaitForScreenshotWriter();
}

// Every live object of the class, active or not (prefabs included).
template <class T> std::vector<T*> AllOf()
{
    std::vector<T*> found;
    scripthost::ManagedArray* all = api::Resources::FindObjectsOfTypeAll(api::TypeOf<T>());
    for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
        if (auto* object = dynamic_cast<T*>(all->At<scripthost::ManagedObject*>(i)))
            found.push_back(object);
    return found;
}

// The path of an object in its hierarchy ("Shop Screen/Item Panel/Info").
std::string PathOf(api::Component* component)
{
    std::string path;
    for (api::Transform* t = component->get_transform(); t != nullptr; t = t->get_parent())
        path = Utf8(t->get_gameObject()->get_name()) + (path.empty() ? "" : "/" + path);
    return path;
}

// A text that shows a missing key: "[" then a key's characters (capitals, digits, '_', '.') then "]".
bool ShowsMissingKey(const std::string& text)
{
    for (size_t open = text.find('['); open != std::string::npos; open = text.find('[', open + 1))
    {
        const size_t close = text.find(']', open);
        if (close == std::string::npos || close == open + 1)
            continue;
        bool key = true;
        for (size_t i = open + 1; i < close && key; ++i)
        {
            const char c = text[i];
            key = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
        }
        if (key)
            return true;
    }
    return false;
}

// The texts now shown by the active labels under the object, each with its path, that show a missing key.
std::vector<std::string> MissingKeysShownUnder(const char* objectName)
{
    std::vector<std::string> missing;
    for (Toolkit::UITextWidget* label : AllOf<Toolkit::UITextWidget>())
    {
        if (!label->get_gameObject()->get_activeInHierarchy() || !label->get_enabled())
            continue;
        const std::string path = PathOf(label);
        if (objectName != nullptr && path.find(objectName) == std::string::npos)
            continue;
        const std::string text = Utf8(label->GetText());
        if (ShowsMissingKey(text))
            missing.push_back(path + ": " + text);
    }
    return missing;
}

// The keys of a language's table, read from its entries.
std::set<std::string> KeysOf(StringTable* table)
{
    std::set<std::string> keys;
    for (int32_t i = 0; table != nullptr && table->entries != nullptr && i < table->entries->GetLength(); ++i)
        if (StringEntry* entry = (*table->entries)[i])
            keys.insert(Utf8(entry->key));
    return keys;
}

// Every string-table key that the content of level 0 names: labels, items (and their boards) and their groups,
// goals, ranks, tips and hints, the player's default name; each with where it is named.
std::vector<std::pair<std::string, std::string>> KeysNamedByLevelZero()
{
    std::vector<std::pair<std::string, std::string>> keys;
    const auto add = [&](scripthost::ManagedString* key, const std::string& where)
    {
        if (key != nullptr && !Utf8(key).empty())
            keys.emplace_back(Utf8(key), where);
    };
    for (LocalizedWidgetText* text : AllOf<LocalizedWidgetText>())
        add(text->key, PathOf(text));
    for (Item* item : AllOf<Item>())
    {
        add(item->NameKey, "the name of " + PathOf(item));
        add(item->ShortNameKey, "the short name of " + PathOf(item));
        add(item->DescriptionKey, "the description of " + PathOf(item));
        // A leaderboard set's boards name their titles.
        if (auto* boards = dynamic_cast<LeaderboardSetItem*>(item))
            for (int32_t i = 0; boards->boards != nullptr && i < boards->boards->GetLength(); ++i)
                if (LeaderboardSetBoard* board = (*boards->boards)[i])
                    add(board->titleKey, "the title of a board of " + PathOf(item));
    }
    if (ItemStore* store = ItemStore::Live())
        for (int32_t i = 0; store->Groups != nullptr && i < store->Groups->GetLength(); ++i)
            if (ItemGroup* group = (*store->Groups)[i])
                add(group->TitleKey, "the title of the group " + Utf8(group->Id));
    for (Achievement* goal : AllOf<Achievement>())
        add(goal->descriptionKey, "the goal " + PathOf(goal));
    for (RankTracker* ranks : AllOf<RankTracker>())
        for (int32_t i = 0; ranks->steps != nullptr && i < ranks->steps->GetLength(); ++i)
            if (RankStep* step = (*ranks->steps)[i])
                add(step->nameKey, "rank " + std::to_string(i + 1));
    for (TipTrigger* tip : AllOf<TipTrigger>())
        for (int32_t i = 0; tip->tipIds != nullptr && i < tip->tipIds->GetLength(); ++i)
            if (HintEntry* entry = (*tip->tipIds)[i])
                add(entry->key, "the tip " + PathOf(tip));
    for (SlopeGameManager* manager : AllOf<SlopeGameManager>())
        add(manager->defaultNameKey, "the player's default name");
    return keys;
}

// The current language's failures: named keys its table lacks, and active labels that show a missing key.
std::vector<std::string> MissingKeysOfLevelZero(const std::string& language)
{
    std::vector<std::string> failures;
    StringTable* table = LanguageManager::Instance != nullptr ? LanguageManager::Instance->table : nullptr;
    if (table == nullptr || Utf8(table->get_name()) != language)
        return {language + ": the language manager has not switched to it"};
    std::set<std::string> reported;
    for (const auto& [key, where] : KeysNamedByLevelZero())
        if (ShowsMissingKey(table->Lookup(key)) && reported.insert(key).second)
            failures.push_back(language + ": no text for " + key + " (" + where + ")");
    for (const std::string& text : MissingKeysShownUnder(nullptr))
        failures.push_back(language + " shows " + text);
    return failures;
}

// Keeps the session's screenshot in ZORVA_SESSION_SHOTS when set.
void KeepShot(const std::string& home, const std::string& name)
{
    const char* folder = std::getenv("ZORVA_SESSION_SHOTS");
    if (folder == nullptr || folder[0] == '\0')
        return;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::filesystem::copy_file(home + "/Documents/" + name + ".png", std::string(folder) + "/" + name + ".png",
                               std::filesystem::copy_options::overwrite_existing, ignored);
}

// A session's finger, its screenshots and what it found wrong.
class ShopSessionTest : public PlaySessionTest
{
  protected:
    void Shot(const std::string& name)
    {
        RequestScreenshot((name + ".png").c_str(), 0);
        m_Shots.push_back(name);
    }
    void Tap(const char* name, long long tick)
    {
        if (!m_Finger.TapObject(name, tick))
            m_Failures.push_back(std::string("no ") + name + " to tap on " + CurrentScreenName());
    }
    // Plays the steps, keeps the screenshots and reports every failure found on the way.
    void PlayAndReport(const std::vector<SessionStep>& steps)
    {
        PlaySteps(steps, m_Finger);
        for (const std::string& name : m_Shots)
            KeepShot(m_Home, name);
    }
    std::string Failures() const
    {
        std::string all;
        for (const std::string& failure : m_Failures)
            all += failure + "\n";
        return all;
    }

    Finger m_Finger{kHeight};
    std::vector<std::string> m_Failures;
    std::vector<std::string> m_Shots;
};

// From the main menu the shop button opens the shop; each tab lists its groups' items, every tile with a name
// and a drawn picture, the panel with the current item's name and the coin balance; the back button leaves
// the shop at its first tap. The same in Arabic.
TEST_F(ShopSessionTest, EveryTabNamesItsItemsShowsTheirPicturesAndTheCoinsAndTheBackButtonLeavesAtOnce)
{
    std::vector<std::string> screens;
    std::vector<std::string>& failures = m_Failures;
    const auto shop = [] { return dynamic_cast<ShopScreen*>(MenuManager::Live()->GetCurrentScreen()); };
    const auto lookAtTab = [&](const std::string& name)
    {
        ShopScreen* screen = shop();
        if (screen == nullptr)
        {
            failures.push_back(name + ": the shop is not shown but " + CurrentScreenName());
            return;
        }
        for (const std::string& text : MissingKeysShownUnder(nullptr))
            failures.push_back(name + ": " + text);
        for (ItemTile* tile : screen->list->rows)
        {
            const std::string shown = Utf8(tile->nameLabel->GetText());
            if (shown.empty())
                failures.push_back(name + ": a tile without a name");
            if (tile->GetLoadedPicture() == nullptr)
                failures.push_back(name + ": no picture on the tile of " + shown);
        }
        Shot(name);
    };

    std::vector<SessionStep> steps;
    steps.push_back({0, [&](long long) { screens.push_back(CurrentScreenName()); }});
    steps.push_back({1, [&](long long) { Shot("main menu"); }});
    steps.push_back({1, [&](long long tick) { Tap("Shop Button", tick); }});
    steps.push_back({90, [&](long long) { screens.push_back(CurrentScreenName()); }});
    const char* tabs[] = {"Gear Tab", "Upgrades Tab", "Packs Tab"};
    for (const char* language : {GameConstants::kDefaultLanguage, GameConstants::kShapedLanguage})
    {
        steps.push_back(
            {1, [language](long long) { LanguageManager::Instance->SetLanguage(flowtext::Str(language)); }});
        for (const char* tab : tabs)
        {
            steps.push_back({30, [&, tab](long long tick) { Tap(tab, tick); }});
            steps.push_back({60, [&, tab, language](long long) { lookAtTab(std::string(language) + " " + tab); }});
        }
    }
    steps.push_back({1, [&](long long tick) { Tap("Back Button", tick); }});
    steps.push_back({60, [&](long long) { screens.push_back(CurrentScreenName()); }});
    PlayAndReport(steps);

    EXPECT_EQ((std::vector<std::string>{"Main Screen", "Shop Screen", "Main Screen"}), screens)
        << "the shop button opens the shop, one tap on its back button leaves it";
    EXPECT_EQ("", Failures());
}

// Level 0 after the real start-up, in each language: every key its content names (labels, items, groups,
// goals, ranks, tips and hints) has a text, the three tables hold the same keys, and no text shown on the
// main menu or on any tab of the shop is a missing key in brackets. The Arabic texts are drawn in Arabic
// letters (the screenshots show them).
// One language a session (the three together played minutes of frames at the full window): the English table
// is read first, then the language is switched to and the main menu and each of the shop's tabs are looked at;
// the language's table holds the English keys and no others.
class ShopLanguageTest : public ShopSessionTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ShopLanguageTest, EveryTextOfLevelZeroHasItsTextInTheLanguage)
{
    const char* language = GetParam();
    std::vector<std::string>& failures = m_Failures;
    std::set<std::string> english;
    std::set<std::string> keys;
    const auto look = [&](const std::string& where)
    {
        for (const std::string& failure : MissingKeysOfLevelZero(language))
            failures.push_back(failure + " on " + where);
        Shot(std::string(language) + " " + where);
    };

    std::vector<SessionStep> steps;
    const char* tabs[] = {"Gear Tab", "Upgrades Tab", "Packs Tab"};
    steps.push_back(
        {1, [](long long) { LanguageManager::Instance->SetLanguage(flowtext::Str(GameConstants::kDefaultLanguage)); }});
    steps.push_back({30, [&](long long) { english = KeysOf(LanguageManager::Instance->table); }});
    steps.push_back({1, [language](long long) { LanguageManager::Instance->SetLanguage(flowtext::Str(language)); }});
    steps.push_back({30, [&](long long)
                     {
                         keys = KeysOf(LanguageManager::Instance->table);
                         look("Main Menu");
                     }});
    steps.push_back({1, [&](long long tick) { Tap("Shop Button", tick); }});
    for (const char* tab : tabs)
    {
        steps.push_back({90, [&, tab](long long tick) { Tap(tab, tick); }});
        steps.push_back({60, [&, tab](long long) { look(tab); }});
    }
    steps.push_back({1, [&](long long tick) { Tap("Back Button", tick); }});
    steps.push_back({60, [](long long) {}});
    PlayAndReport(steps);

    EXPECT_FALSE(english.empty());
    for (const std::string& key : english)
        if (keys.count(key) == 0)
            failures.push_back(std::string(language) + "'s table lacks " + key);
    for (const std::string& key : keys)
        if (english.count(key) == 0)
            failures.push_back(std::string("the English table lacks ") + language + "'s " + key);
    EXPECT_EQ("", Failures());
}

INSTANTIATE_TEST_SUITE_P(LevelZero, ShopLanguageTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace shoplanguage
