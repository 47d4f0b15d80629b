// Every screen of the front end as a new player meets it, in the 1136x640 window the game is laid out for,
// drawn by the shipped program's player loop on Mesa's OpenGL ES 2.0: the tutorial, a run, the in-run menu,
// the record and the summary of the run, the main menu, then each screen the menu leads to, and the main menu in
// French and in Arabic. Each screen is
// shot into the documents folder ("gallery <n> <screen>.png"); with ZORVA_SCREEN_GALLERY set to a folder the
// shots are copied there too, to be looked at:
//   ZORVA_SCREEN_GALLERY=/tmp/gallery build/Tests/Game/Play/GamePlayTests --gtest_filter='ScreenGallery*'
// The screens that no button of a new player's path reaches (the goals, the collection, the leaderboard, the
// pause screen) are pushed through the menu manager from the main menu and left with its back operation.

#include "Classes/ZorvaAppController.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/Player.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MenuScreen.h"
#include "Game/UI/Toolkit/Core/UIDrawBatch.h"
#include "Platform/Clock/ManualClock.h"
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
#include <string>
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

MenuScreen* FindScreen(const std::string& name)
{
    scripthost::ManagedArray* all = api::Resources::FindObjectsOfTypeAll(api::TypeOf<MenuScreen>());
    for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
        if (auto* screen = dynamic_cast<MenuScreen*>(all->At<scripthost::ManagedObject*>(i)))
            if (Utf8(screen->get_gameObject()->get_name()) == name)
                return screen;
    return nullptr;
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

class ScreenGalleryTest : public PlaySessionTest
{
};

TEST_F(ScreenGalleryTest, EveryScreenIsDrawnWithWordsAt1136x640)
{
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    ScopedConsoleCapture console;
    api::SeedRandomGenerator(playsession::kSessionSeed);
    int step = 0;
    long long stepTick = 0;
    size_t pushed = 0;
    std::vector<Shot> shots;
    std::vector<std::string> missing;
    Finger finger(640);
    ZorvaAppController controller;
    RunFingerTicks(controller, "1136x640", 60 * 60, clock, finger,
                   [&](long long tick)
                   {
                       SlopeGameManager* manager = SlopeGameManager::Live();
                       MenuManager* menu = MenuManager::Live();
                       if (manager == nullptr || menu == nullptr || finger.IsDown() || tick < stepTick)
                           return;
                       const auto next = [&](long long wait)
                       {
                           ++step;
                           stepTick = tick + wait;
                       };
                       const auto tap = [&](const char* name, long long wait)
                       {
                           if (!finger.TapObject(name, tick))
                               missing.push_back(name);
                           next(wait);
                       };
                       const auto shot = [&]()
                       {
                           const std::string screen = CurrentScreenName();
                           const std::string file =
                               "gallery " + std::to_string(shots.size() + 1) + " " + screen + ".png";
                           shots.push_back({file, screen, TextVertices()});
                           RequestScreenshot(file.c_str(), 0);
                       };
                       // A shot is taken at the end of its frame: what the next step does waits for a later frame.
                       switch (step)
                       {
                       case 0:
                           if (tick >= 100)
                           {
                               shot();
                               next(20);
                           }
                           break;
                       case 1:
                           tap("Next Button", 60);
                           break;
                       case 2:
                           tap("Next Button", 60);
                           break;
                       case 3:
                           tap("Finish Button", 300);
                           break;
                       case 4:
                           shot();
                           next(20);
                           break;
                       case 5:
                           tap("Pause Button", 60);
                           break;
                       case 6:
                           shot();
                           next(20);
                           break;
                       case 7:
                           tap("Resume Button", 120);
                           break;
                       case 8:
                           if (Player::current != nullptr)
                               manager->OnPlayerDied(Player::current);
                           next(240);
                           break;
                       case 9:
                           shot();
                           next(20);
                           break;
                       case 10:
                           tap("Continue Button", 240);
                           break;
                       case 11:
                           shot();
                           next(20);
                           break;
                       case 12:
                           menu->HandleBack(); // the back key
                           next(240);
                           break;
                       case 13:
                           shot();
                           next(20);
                           break;
                       case 14:
                           // Each further screen over the main menu, then back.
                           if (pushed == std::size(kPushedScreens))
                           {
                               step = 17;
                               break;
                           }
                           if (MenuScreen* screen = FindScreen(kPushedScreens[pushed]))
                               menu->Push(screen);
                           else
                               missing.push_back(kPushedScreens[pushed]);
                           next(90);
                           break;
                       case 15:
                           shot();
                           next(20);
                           break;
                       case 16:
                           menu->Back();
                           ++pushed;
                           step = 14;
                           stepTick = tick + 90;
                           break;
                       case 17:
                           // The main menu in the other two languages, then back to English.
                           tap("French Button", 60);
                           break;
                       case 18:
                           shot();
                           next(20);
                           break;
                       case 19:
                           tap("Arabic Button", 60);
                           break;
                       case 20:
                           shot();
                           next(20);
                           break;
                       case 21:
                           tap("English Button", 60);
                           break;
                       default:
                           break;
                       }
                   });
    WaitForScreenshotWriter();

    EXPECT_EQ(std::vector<std::string>(), missing);
    EXPECT_EQ(8u + std::size(kPushedScreens), shots.size());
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
} // namespace screengallery
