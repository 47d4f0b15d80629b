// The main menu's News button, as a player meets it in the 1136x640 window of the shipped program's process:
// it opens the device-utilities plugin's full-screen web page on the game's news address, the shell draws that
// page over the game (the in-process news page with its address in the title bar), a touch on the page's body
// does nothing, and a touch on "Close" closes it: the plugin's manager hears "dismissingViewController" and the
// player is back on the menu. With ZORVA_SCREEN_GALLERY set to a folder the shown page is copied there as
// "news page.png", to be looked at.

#include "Classes/Pellucet/PellucetWebPageView.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/Pellucet/PellucetService.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Game/Play/PlaySessionTest.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using playsession::CurrentScreenName;

class NewsPageSessionTest : public PlaySessionTest
{
};

// The methods the plugin's manager was sent while the recorder was in place; each is passed on.
std::vector<std::string> g_ManagerMessages;
pellucet::MessageSink g_PassOn = nullptr;

void RecordAndPassOn(const char* object, const char* method, const char* text)
{
    g_ManagerMessages.push_back(std::string(object) + "." + method);
    if (g_PassOn != nullptr)
        g_PassOn(object, method, text);
}

// The web pages the plugin has pending: "<address> controls|no controls" each.
std::vector<std::string> PendingWebPages()
{
    std::vector<std::string> pages;
    for (const pellucet::PendingView& view : pellucet::Service::Get().GetPendingViews())
        if (view.kind == pellucet::ViewKind::kWebPage)
            pages.push_back(view.url + (view.showControls ? " controls" : " no controls"));
    return pages;
}

TEST_F(NewsPageSessionTest, TheNewsButtonShowsTheNewsPageOverTheGameAndItsCloseButtonLeadsBackToTheMenu)
{
    playsession::StepSession session;
    ScopedConsoleCapture console;
    std::vector<std::string> seen;
    std::vector<std::string> pages;
    std::string menuScreen;
    ZorvaAppController controller;
    g_ManagerMessages.clear();
    RunFingerTicks(controller, "1136x640", 60 * 30, session.clock, session.finger,
                   session.Steps(
                       [&](long long tick)
                       {
                           switch (session.step)
                           {
                           case 7:
                               menuScreen = CurrentScreenName();
                               seen.push_back(IsPellucetWebPageShown() ? "page before any button" : "menu");
                               session.Tap("Web Page Button", 60);
                               break;
                           case 8:
                               seen.push_back(IsPellucetWebPageShown() ? "page" : "no page");
                               pages = PendingWebPages();
                               if (IsPellucetWebPageShown())
                                   playsession::CopyToGallery(GetPellucetWebPageFile(), "news page.png");
                               // A touch on the page's text is the page's, not the game's.
                               session.finger.Down(568.0f, 640.0f - 300.0f, tick, 4);
                               session.Next(30);
                               break;
                           case 9:
                               seen.push_back(IsPellucetWebPageShown() ? "page" : "no page");
                               g_PassOn = pellucet::GetMessageSink();
                               pellucet::SetMessageSink(&RecordAndPassOn);
                               // "Close" is at the left of the title bar (the finger's origin is bottom left).
                               session.finger.Down(16.0f + 75.0f, 640.0f - (14.0f + 30.0f), tick, 4);
                               session.Next(60);
                               break;
                           case 10:
                               pellucet::SetMessageSink(g_PassOn);
                               seen.push_back(IsPellucetWebPageShown() ? "still shown" : "menu");
                               seen.push_back(CurrentScreenName() == menuScreen ? "same screen" : CurrentScreenName());
                               session.Next(1);
                               break;
                           default:
                               playsession::EndSession();
                               break;
                           }
                       }));
    if (pellucet::GetMessageSink() == &RecordAndPassOn)
        pellucet::SetMessageSink(g_PassOn);
    EXPECT_EQ(std::vector<std::string>(), session.missing);
    EXPECT_EQ((std::vector<std::string>{"menu", "page", "page", "menu", "same screen"}), seen);
    EXPECT_EQ((std::vector<std::string>{"https://www.tumblecrest.example/news no controls"}), pages);
    EXPECT_TRUE(PendingWebPages().empty());
    EXPECT_EQ((std::vector<std::string>{"PellucetManager.dismissingViewController"}), g_ManagerMessages);
    // The manager's object was there to take it, though no script of the game had used the manager.
    EXPECT_EQ(std::string::npos, console.GetText().find("SendMessage: object")) << console.GetText();
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console.GetText()));
    RemovePellucetWebPageView();
}
} // namespace
