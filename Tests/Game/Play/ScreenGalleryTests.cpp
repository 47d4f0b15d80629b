// Every screen of the front end as a new player meets it, in the 1136x640 window the game is laid out for,
// drawn by the shipped program's player loop on Mesa's OpenGL ES 2.0: the tutorial, a run, the in-run menu,
// the record and the summary of the run, the main menu, then each screen the menu leads to, and the main menu in
// French and in Arabic. Each screen is
// shot into the documents folder ("gallery <walk>.<n> <screen>.png"); with ZORVA_SCREEN_GALLERY set to a folder the
// shots are copied there too, to be looked at:
//   ZORVA_SCREEN_GALLERY=/tmp/gallery build/Tests/Game/Play/GamePlayTests --gtest_filter='ScreenGallery*'
// The screens that no button of a new player's path reaches (the goals, the collection, the leaderboard, the
// pause screen) are pushed through the menu manager from the main menu and left with its back operation.

#include "Classes/KeyboardDelegate.h"
#include "Classes/ZorvaAppController.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/Player.h"
#include "Game/Progress/Achievements/Achievement.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/Progress/Item.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MenuScreen.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Toolkit/Core/UIDrawBatch.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Game/Play/PlaySessionTest.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace screengallery
{
namespace api = ZorvaEngine;
using playsession::CurrentScreenName;
using playsession::FailureLines;
using playsession::Finger;
using playsession::Utf8;

// The screens pushed from the main menu, by object name.
const char* const kPushedScreens[] = {"Shop Screen", "Content Screen",     "Theme Screen", "Collection Screen",
                                      "Goal Screen", "Leaderboard Screen", "Pause Screen"};

// The loaded object of the type with that object name (game objects' components by their object's name).
template <class T> T* FindNamed(const std::string& name)
{
    scripthost::ManagedArray* all = api::Resources::FindObjectsOfTypeAll(api::TypeOf<T>());
    for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
        if (auto* object = dynamic_cast<T*>(all->At<scripthost::ManagedObject*>(i)))
        {
            api::Object* named = object;
            if constexpr (std::is_base_of_v<api::Component, T>)
                named = object->get_gameObject();
            if (Utf8(named->get_name()) == name)
                return object;
        }
    return nullptr;
}

MenuScreen* FindScreen(const std::string& name)
{
    return FindNamed<MenuScreen>(name);
}

// The vertices of text the interface's batches hold now.
int TextVertices()
{
    int vertices = 0;
    Toolkit::GrowableList<Toolkit::UIDrawBatch*>* batches = Toolkit::UIDrawBatch::GetAllBatches();
    for (int32_t i = 0; batches != nullptr && i < batches->count; ++i)
    {
        Toolkit::UIDrawBatch* batch = (*batches)[i];
        if (!api::Object::op_Implicit(batch) || batch->batchMaterial == nullptr ||
            Utf8(batch->batchMaterial->get_name()).find("Font") == std::string::npos)
            continue;
        int most = 0;
        for (api::Mesh* mesh : {batch->meshA, batch->meshB})
            if (mesh != nullptr)
                most = std::max(most, static_cast<int>(mesh->get_vertexCount()));
        vertices += most;
    }
    return vertices;
}

struct Shot
{
    std::string file;
    std::string screen;
    int textVertices = 0;
};

// One step of the gallery's walk: what it does, and the ticks the next step waits.
struct Step
{
    std::function<void(long long tick)> act;
    long long wait = 20;
};

enum class Walk;

class ScreenGalleryTest : public PlaySessionTest
{
  protected:
    void WalkTheGallery(Walk walk);
};

// The gallery's four walks, each a session of its own: a walk of all of them played minutes of frames at the
// full window in one process, which a loaded machine could not finish in a test's time.
enum class Walk
{
    NewPlayersPath, // the tutorial, a run, its menu, the record with the name entry, the summary, the main menu
    ShopScreens,    // from the main menu (the tutorial counts as seen): the shop, the collection and the themes
    OtherScreens,   // from the main menu: the collection screen, the goals, the leaderboard and the pause screen
    Languages,      // the main menu in French and in Arabic, then in English again
};

void ScreenGalleryTest::WalkTheGallery(Walk walk)
{
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    ScopedConsoleCapture console;
    api::SeedRandomGenerator(playsession::kSessionSeed);
    std::vector<Shot> shots;
    std::vector<std::string> missing;
    std::vector<std::string> wrongScreens;
    bool nameAsked = false;
    Finger finger(640);
    // A shot of the current screen (its name and what it shows in the file's name); it is taken at the end of
    // its frame, so what the next step does waits for a later frame.
    const auto shot = [&](const std::string& what)
    {
        return Step{[&, what](long long)
                    {
                        const std::string screen = CurrentScreenName() + (what.empty() ? "" : " " + what);
                        const std::string file = "gallery " + std::to_string(static_cast<int>(walk) + 1) + "." +
                                                 std::to_string(shots.size() + 1) + " " + screen + ".png";
                        shots.push_back({file, screen, TextVertices()});
                        RequestScreenshot(file.c_str(), 0);
                    },
                    20};
    };
    const auto tap = [&](const char* name, long long wait)
    {
        return Step{[&, name](long long tick)
                    {
                        if (!finger.TapObject(name, tick))
                            missing.push_back(name);
                    },
                    wait};
    };
    const auto act = [](std::function<void()> body, long long wait) {
        return Step{[body](long long) { body(); }, wait};
    };

    std::vector<Step> path = {
        shot(""),
        tap("Next Button", 60),
        tap("Next Button", 60),
        tap("Finish Button", 300),
        shot(""),
        tap("Pause Button", 60),
        shot(""),
        tap("Resume Button", 120),
        act(
            []
            {
                if (Player::current != nullptr)
                    SlopeGameManager::Live()->OnPlayerDied(Player::current);
            },
            240),
        // The record's name is a field: a tap opens the keyboard, and the name typed shows on the record and
        // becomes the player's.
        shot(""),
        tap("Name Field", 30),
        shot("name entry"),
        act(
            [&]
            {
                nameAsked = KeyboardDelegate::Instance().active();
                KeyboardDelegate::Instance().setText("Ada");
                KeyboardDelegate::Instance().textInputDone();
            },
            30),
        shot("named"),
        tap("Continue Button", 240),
        shot(""),
        act([] { MenuManager::Live()->HandleBack(); }, 240), // the back key
        shot(""),
    };
    std::vector<Step> steps;
    if (walk == Walk::NewPlayersPath)
        steps = path;
    // The screen the walk expects to be on (a mismatch is kept with the step's reason).
    const auto expectScreen = [&](const char* screen, const char* why)
    {
        return act(
            [&, screen, why]
            {
                if (CurrentScreenName() != screen)
                    wrongScreens.push_back(std::string(why) + ": " + CurrentScreenName());
            },
            1);
    };
    for (const char* name : kPushedScreens)
    {
        const std::string screen = name;
        const bool shopSide = screen == "Shop Screen" || screen == "Content Screen" || screen == "Theme Screen";
        if (walk != (shopSide ? Walk::ShopScreens : Walk::OtherScreens))
            continue;
        // The main menu's two sub-screens open from its toggles, which stay over them: the toggle of the
        // open one closes it, the other one waits until then.
        const char* toggle = screen == "Content Screen" ? "First Toggle"
                             : screen == "Theme Screen" ? "Second Toggle"
                                                        : nullptr;
        if (screen == "Goal Screen")
            // Every goal finished: the goal screen ticks them, moves them one by one into the rank bar and, the
            // bar full, ranks the player up with the rank's reward.
            steps.push_back(act(
                [&]
                {
                    AchievementTracker* tracker = AchievementTracker::Instance;
                    if (tracker == nullptr || tracker->ActiveGoals.empty())
                        missing.push_back("a goal to finish");
                    for (size_t i = 0; tracker != nullptr && i < tracker->ActiveGoals.size(); ++i)
                        tracker->ActiveGoals[i]->Complete();
                },
                10));
        if (toggle != nullptr)
            steps.push_back(tap(toggle, 90));
        else
            // Each further screen over the main menu, then back.
            steps.push_back(act(
                [&, name]
                {
                    if (MenuScreen* pushed = FindScreen(name))
                        MenuManager::Live()->Push(pushed);
                    else
                        missing.push_back(name);
                },
                90));
        steps.push_back(shot(""));
        if (screen == "Goal Screen")
        {
            // The first goal's tick has flown into the bar's first slot; the third fills the bar.
            steps.push_back(Step{[](long long) {}, 60});
            steps.push_back(shot("goal filled"));
            steps.push_back(Step{[](long long) {}, 170});
            steps.push_back(shot("rank up"));
            // The rank's reward on its card, then its coins counting into the balance.
            steps.push_back(Step{[](long long) {}, 80});
            steps.push_back(shot("rank reward"));
            steps.push_back(Step{[](long long) {}, 60});
            steps.push_back(shot("rank reward counted"));
        }
        if (screen == "Shop Screen")
        {
            // The mystery box: what it may hold, and its purchase with too few coins (a new player has nine).
            steps.push_back(act(
                [&]
                {
                    auto* shop = dynamic_cast<ShopScreen*>(FindScreen("Shop Screen"));
                    Item* box = FindNamed<Item>("Mystery Box Pack");
                    if (shop != nullptr && box != nullptr)
                        shop->SelectItem(box, true);
                    else
                        missing.push_back("Mystery Box Pack");
                },
                60));
            steps.push_back(tap("Contents Button", 60));
            steps.push_back(shot("contents"));
            steps.push_back(tap("Close Contents Button", 40));
            steps.push_back(tap("Action Button", 60));
            steps.push_back(shot("too few coins"));
            steps.push_back(tap("First Button", 60));
            steps.push_back(shot("after the message"));
        }
        if (screen == "Content Screen")
        {
            steps.push_back(tap("Second Toggle", 60));
            steps.push_back(expectScreen("Content Screen", "the themes' toggle over the open collection"));
        }
        if (screen == "Theme Screen")
        {
            // A theme the player does not own asks whether to get it in the shop; "Cancel" stays here.
            steps.push_back(tap("Theme Tile 1", 60));
            steps.push_back(shot("locked theme"));
            steps.push_back(tap("Second Button", 60));
            steps.push_back(expectScreen("Theme Screen", "the locked theme's cancel"));
        }
        if (toggle != nullptr)
            steps.push_back(tap(toggle, 90));
        else
            steps.push_back(act([] { MenuManager::Live()->Back(); }, 90));
        steps.push_back(expectScreen("Main Screen", name));
    }
    // The main menu in the other two languages, then back in English.
    for (const char* language : {"French Button", "Arabic Button", "English Button"})
    {
        if (walk != Walk::Languages)
            break;
        if (steps.empty())
            steps.push_back(shot(""));
        steps.push_back(tap(language, 60));
        steps.push_back(shot(""));
    }

    // The session plays the frames its steps wait, and a few more for the last shot to be written.
    const long long firstTick = 100;
    long long frames = firstTick + 30;
    for (const Step& step : steps)
        frames += step.wait;
    size_t next = 0;
    long long nextTick = firstTick;
    ZorvaAppController controller;
    RunFingerTicks(controller, "1136x640", frames, clock, finger,
                   [&](long long tick)
                   {
                       // The walks from the main menu start where a player who has seen the tutorial does: the
                       // preferences say so before the menu manager shows its first screen.
                       if (walk != Walk::NewPlayersPath && tick == 0)
                       {
                           api::PlayerPrefs::SetInt(scripthost::NewStringFromUtf8(GameConstants::kFirstRunSeenKey), 1);
                           api::PlayerPrefs::SetInt(scripthost::NewStringFromUtf8(GameConstants::kFirstRunDoneKey), 1);
                       }
                       if (SlopeGameManager::Live() == nullptr || MenuManager::Live() == nullptr || finger.IsDown() ||
                           tick < nextTick || next == steps.size())
                           return;
                       steps[next].act(tick);
                       nextTick = tick + steps[next].wait;
                       ++next;
                   });
    WaitForScreenshotWriter();

    EXPECT_EQ(steps.size(), next) << "every step ran";
    EXPECT_EQ(std::vector<std::string>(), missing);
    EXPECT_EQ(std::vector<std::string>(), wrongScreens);
    if (walk == Walk::NewPlayersPath)
    {
        EXPECT_TRUE(nameAsked) << "a tap on the record's name opens the keyboard";
        EXPECT_EQ("Ada", Utf8(api::PlayerPrefs::GetString(
                             scripthost::NewStringFromUtf8(GameConstants::kPlayerNamePreference))));
    }
    const char* gallery = std::getenv("ZORVA_SCREEN_GALLERY");
    for (const Shot& s : shots)
    {
        const std::string path = m_Home + "/Documents/" + s.file;
        EXPECT_TRUE(std::filesystem::exists(path)) << s.file;
        EXPECT_GT(s.textVertices, 0) << s.screen << " names what it shows in words";
        if (gallery != nullptr && *gallery != '\0' && std::filesystem::exists(path))
        {
            std::filesystem::create_directories(gallery);
            std::filesystem::copy_file(path, std::filesystem::path(gallery) / s.file,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    EXPECT_EQ(std::vector<std::string>(), FailureLines(console.GetText()));
}

TEST_F(ScreenGalleryTest, TheNewPlayersPathIsDrawnWithWordsAt1136x640)
{
    WalkTheGallery(Walk::NewPlayersPath);
}

TEST_F(ScreenGalleryTest, TheShopAndTheMenusSubScreensAreDrawnWithWordsAt1136x640)
{
    WalkTheGallery(Walk::ShopScreens);
}

TEST_F(ScreenGalleryTest, TheGoalsAndTheOtherScreensOverTheMainMenuAreDrawnWithWordsAt1136x640)
{
    WalkTheGallery(Walk::OtherScreens);
}

TEST_F(ScreenGalleryTest, TheMainMenuIsDrawnWithWordsInEveryLanguageAt1136x640)
{
    WalkTheGallery(Walk::Languages);
}
} // namespace screengallery
