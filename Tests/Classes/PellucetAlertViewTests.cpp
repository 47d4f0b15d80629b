// The device-utilities plugin's alerts, prompts and composers over the shell's window: shown while pending, a
// mouse press that ends on one of its buttons presses that button and nothing under the card hears the press,
// typed text fills a prompt's fields, the back key presses the first button, and the card goes at the next
// update.

#include "Classes/Pellucet/PellucetAlertView.h"
#include "Platform/Pellucet/PellucetAlertScreen.h"
#include "Platform/Pellucet/PellucetService.h"
#include "Platform/Shell/ShellWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Global because the message sink is a plain function pointer and has no object to carry the list.
std::vector<std::string> g_Sent;

void RecordSent(const char* object, const char* method, const char* text)
{
    // Gives one string per message, such as PellucetManager.alertViewClickedButton 'OK', so a test
    // can compare target, method, text and order at once.
    g_Sent.push_back(std::string(object) + "." + method + " '" + text + "'");
}

// Stands for the game under the card: it counts what reaches the root view, so a count of zero
// means the card kept every event to itself.
class RootInput : public shell::InputEventHandler
{
  public:
    void OnPointerEvent(const shell::PointerEvent&) override { ++heard; }
    void OnKeyEvent(const shell::KeyEvent&) override { ++heard; }
    int heard = 0;
};

// Each test queues a view with the service, calls UpdatePellucetAlertView to bring the card up,
// sends input through the window and compares g_Sent. A further update is needed to take an
// answered card down.
class PellucetAlertViewTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The service is shared by the whole process, so views left pending by another test have
        // to go first.
        pellucet::Service::Get().Reset();
        pellucet::SetMessageSink(&RecordSent);
        g_Sent.clear();
        m_Root = std::make_shared<shell::View>(1136, 640);
        m_Root->SetInputEventHandler(&m_RootInput);
        m_Window.SetRootView(m_Root);
    }
    void TearDown() override
    {
        // The card is removed here, while the window it lies over still exists; the fixture's
        // members are destroyed only after TearDown.
        RemovePellucetAlertView();
        pellucet::SetMessageSink(nullptr);
        pellucet::Service::Get().Reset();
    }
    // A full click, down and up at the same point, because a button answers only to a press that
    // ends on it.
    void Click(float x, float y)
    {
        for (const shell::PointerAction action : {shell::PointerAction::kDown, shell::PointerAction::kUp})
        {
            shell::PointerEvent event;
            event.action = action;
            event.x = x;
            event.y = y;
            m_Window.DeliverPointerEvent(event);
        }
    }
    // The centre of the shown alert's button (the picture is drawn the same way every time).
    std::pair<float, float> ButtonCentre(size_t index) const
    {
        // The first pending view is the one on screen. at() throws when nothing is pending, so
        // call this only while an alert is shown.
        const pellucet::PendingView alert = pellucet::Service::Get().GetPendingViews().at(0);
        // Must be the window's own size, since the button positions found here are used as window
        // coordinates.
        const pellucet::AlertPicture picture = pellucet::DrawAlert(alert, 1136, 640);
        const pellucet::AlertPicture::Button& b = picture.buttons.at(index);
        return {b.left + b.width / 2.0f, b.top + b.height / 2.0f};
    }

    shell::Window m_Window{1136, 640};
    std::shared_ptr<shell::View> m_Root;
    RootInput m_RootInput;
};

TEST_F(PellucetAlertViewTest, APressOnItsButtonAnswersTheAlertAndNothingUnderItHearsThePress)
{
    pellucet::Service::Get().ShowAlert("Alert", "One button", "[\"OK\"]");
    UpdatePellucetAlertView(m_Window);
    ASSERT_TRUE(IsPellucetAlertShown());
    EXPECT_EQ(m_Window.GetOverlays().size(), 1u);
    // Beside the button: the alert stays, and the game under it hears nothing.
    Click(10.0f, 10.0f);
    // An update does not take the card down by itself: the alert was missed by the click and is
    // still pending.
    UpdatePellucetAlertView(m_Window);
    EXPECT_TRUE(IsPellucetAlertShown());
    EXPECT_TRUE(g_Sent.empty());
    const auto [x, y] = ButtonCentre(0);
    Click(x, y);
    // The message goes out during the click, before the update that removes the card.
    EXPECT_EQ(g_Sent, (std::vector<std::string>{"PellucetManager.alertViewClickedButton 'OK'"}));
    UpdatePellucetAlertView(m_Window);
    EXPECT_FALSE(IsPellucetAlertShown());
    EXPECT_TRUE(m_Window.GetOverlays().empty());
    // Covers both clicks, the one beside the button and the one on it.
    EXPECT_EQ(m_RootInput.heard, 0);
}

TEST_F(PellucetAlertViewTest, TheBackKeyPressesTheFirstButtonAndTheNextAlertFollows)
{
    pellucet::Service::Get().ShowAlert("First", "Two buttons", "[\"Cancel\",\"OK\"]");
    // Waits behind the first alert; one card is shown at a time.
    pellucet::Service::Get().ShowAlert("Second", "Two buttons", "[\"No\",\"Yes\"]");
    UpdatePellucetAlertView(m_Window);
    ASSERT_TRUE(IsPellucetAlertShown());
    // Key code 27 is the back key. The card takes both the down and the up event, yet the pair
    // sends a single message.
    EXPECT_TRUE(m_Window.DeliverKeyEvent(shell::KeyEvent{27, true}));
    EXPECT_TRUE(m_Window.DeliverKeyEvent(shell::KeyEvent{27, false}));
    EXPECT_EQ(g_Sent, (std::vector<std::string>{"PellucetManager.alertViewClickedButton 'Cancel'"}));
    UpdatePellucetAlertView(m_Window);
    ASSERT_TRUE(IsPellucetAlertShown()) << "the second alert";
    // The second alert is now the first pending view, so index 1 is its "Yes".
    const auto [x, y] = ButtonCentre(1);
    Click(x, y);
    EXPECT_EQ(g_Sent.back(), "PellucetManager.alertViewClickedButton 'Yes'");
    UpdatePellucetAlertView(m_Window);
    EXPECT_FALSE(IsPellucetAlertShown());
    EXPECT_EQ(m_RootInput.heard, 0);
}
TEST_F(PellucetAlertViewTest, APromptTakesTheTypedTextsAndReturnConfirmsThem)
{
    pellucet::Service::Get().ShowPrompt("Sign in", "Two fields", {"Name", "Password"}, false);
    UpdatePellucetAlertView(m_Window);
    ASSERT_TRUE(IsPellucetAlertShown());
    // "Ann" and "e" make "Anne", and the backspace leaves "Ann". The tab moves to the second
    // field, where the backspace has to remove the whole two-byte é and not just its last byte, so
    // "s" and "cret" make "scret".
    for (const char* text : {"Ann", "e", "\b", "\t", "s\xC3\xA9", "\b", "cret"})
        EXPECT_TRUE(m_Window.DeliverTextInput(text)) << text;
    EXPECT_TRUE(g_Sent.empty());
    EXPECT_TRUE(m_Window.DeliverTextInput("\n"));
    // The button's message comes first, then the texts of the fields in order, joined by "|||".
    EXPECT_EQ(g_Sent, (std::vector<std::string>{"PellucetManager.alertViewClickedButton 'OK'",
                                                "PellucetManager.alertPromptEnteredText 'Ann|||scret'"}));
    UpdatePellucetAlertView(m_Window);
    EXPECT_FALSE(IsPellucetAlertShown());
    // No card takes text now.
    EXPECT_FALSE(m_Window.DeliverTextInput("x"));
}

TEST_F(PellucetAlertViewTest, AComposersSendAndCancelCloseItWithTheirResults)
{
    // Button 0 cancels and button 1 sends. In each case the dismissal is reported before the
    // result.
    const struct
    {
        bool mail;
        size_t button;
        std::vector<std::string> sent;
    } cases[] = {
        {true,
         1,
         {"PellucetManager.dismissingViewController ''", "PellucetManager.mailComposerFinishedWithResult 'Sent'"}},
        {true,
         0,
         {"PellucetManager.dismissingViewController ''", "PellucetManager.mailComposerFinishedWithResult 'Cancelled'"}},
        {false,
         1,
         {"PellucetManager.dismissingViewController ''", "PellucetManager.smsComposerFinishedWithResult 'Sent'"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mail ? "mail" : "text message") + ", button " + std::to_string(c.button));
        // The whole list is compared for each case, so messages of the case before must not
        // remain.
        g_Sent.clear();
        if (c.mail)
        {
            pellucet::PendingView composer;
            composer.to = "friend@example.test";
            composer.subject = "My run";
            composer.body = "Look at this.";
            pellucet::Service::Get().ShowMailComposer(composer);
        }
        else
            pellucet::Service::Get().ShowSmsComposer("[\"5550100\"]", "Look at this.");
        UpdatePellucetAlertView(m_Window);
        ASSERT_TRUE(IsPellucetAlertShown());
        const auto [x, y] = ButtonCentre(c.button);
        Click(x, y);
        EXPECT_EQ(g_Sent, c.sent);
        // Also clears the way for the next case, whose composer needs a card of its own.
        UpdatePellucetAlertView(m_Window);
        EXPECT_FALSE(IsPellucetAlertShown());
    }
    EXPECT_EQ(m_RootInput.heard, 0);
}
} // namespace
