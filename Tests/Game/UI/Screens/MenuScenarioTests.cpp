// The Done-when scenario of the menu manager: on level 0 as built, through the real player loop on the manual
// clock, screens change on both layers, dialogs open and the back key is pressed; a per-frame log of the two
// layers (stacks and timers), each group's (shown, active) pair and the hooks and results of the frame is
// compared with the reviewed transcript below.

#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

#include <cstdio>
#include <vector>

namespace
{
// The reviewed transcript. Each line is one frame (0.1 s of real time) after the actions noted on it: the
// screen layer (S) and the overlay layer (O) with their timers (which may end slightly below 0: they are
// never clamped), the (shown, active) pairs of A's, B's and the backdrop's groups, which of the main
// screen, A and B are switched on, then the hooks, actions and results of the frame.
const char* const kExpectedTranscript = R"(frame 1 | S [] 0 | O [] 0 | A(1,0) B(1,0) backdrop(0,1) | on 000 |
frame 2 | S [Main Screen] 0 | O [] 0 | A(1,0) B(1,0) backdrop(0,1) | on 100 | Main Screen shown
frame 3 | S [Main Screen A] 0.2 | O [] 0 | A(1,1) B(1,0) backdrop(0,1) | on 110 | Main Screen hidden; A shown; Push A = 1 0.3; Push B = 0
frame 4 | S [Main Screen A] 0.1 | O [] 0 | A(1,1) B(1,0) backdrop(0,1) | on 110 |
frame 5 | S [Main Screen A] 1.49012e-08 | O [] 0 | A(1,1) B(1,0) backdrop(0,1) | on 110 |
frame 6 | S [Main Screen A] -0.1 | O [] 0 | A(1,1) B(1,0) backdrop(0,1) | on 010 |
frame 7 | S [Main Screen A B] 0.4 | O [] 0 | A(1,0) B(1,1) backdrop(0,1) | on 011 | A hidden; B shown; Push B = 1 0.5
frame 8 | S [Main Screen A B] 0.3 | O [] 0 | A(1,0) B(1,1) backdrop(0,1) | on 011 | Back = 0
frame 9 | S [Main Screen A B] 0.2 | O [] 0 | A(1,0) B(1,1) backdrop(0,1) | on 011 |
frame 10 | S [Main Screen A B] 0.1 | O [] 0 | A(1,0) B(1,1) backdrop(0,1) | on 011 |
frame 11 | S [Main Screen A B] 0 | O [] 0 | A(1,0) B(1,1) backdrop(0,1) | on 001 |
frame 12 | S [Main Screen A] 0.4 | O [] 0 | A(1,1) B(1,0) backdrop(0,1) | on 011 | B hidden; A shown; Back = 1 0.5
frame 13 | S [Main Screen A] 0.3 | O [] 0 | A(1,1) B(1,0) backdrop(0,1) | on 011 |
frame 14 | S [Main Screen A] 0.2 | O [] 0 | A(1,1) B(1,0) backdrop(0,1) | on 011 |
frame 15 | S [Main Screen A] 0.1 | O [] 0 | A(1,1) B(1,0) backdrop(0,1) | on 011 |
frame 16 | S [Main Screen A] 0 | O [] 0 | A(1,1) B(1,0) backdrop(0,1) | on 010 |
frame 17 | S [Main Screen B] 0.4 | O [] 0 | A(1,0) B(1,1) backdrop(0,1) | on 011 | A hidden; B shown; Replace B = 1 0.5
frame 18 | S [A Main Screen B] 0.3 | O [] 0 | A(1,0) B(1,1) backdrop(0,1) | on 011 | Insert A 0
frame 19 | S [A Main Screen B] 0.2 | O [] 0 | A(1,0) B(1,1) backdrop(0,1) | on 011 |
frame 20 | S [A Main Screen B] 0.1 | O [] 0 | A(1,0) B(1,1) backdrop(0,1) | on 011 |
frame 21 | S [A Main Screen B] 0 | O [] 0 | A(1,0) B(1,1) backdrop(0,1) | on 001 |
frame 22 | S [A Main Screen B] 0 | O [] 0 | A(1,0) B(1,1) backdrop(0,1) | on 001 |
frame 23 | S [A Main Screen] 0.4 | O [] 0 | A(1,0) B(1,0) backdrop(0,1) | on 101 | B hidden; Main Screen shown; BackTo Main Screen = 1 0.5
frame 24 | S [A Main Screen] 0.3 | O [] 0 | A(1,0) B(1,0) backdrop(0,1) | on 101 |
frame 25 | S [A Main Screen] 0.2 | O [] 0 | A(1,0) B(1,0) backdrop(0,1) | on 101 |
frame 26 | S [A Main Screen] 0.0999999 | O [] 0 | A(1,0) B(1,0) backdrop(0,1) | on 101 |
frame 27 | S [A Main Screen] 0 | O [] 0 | A(1,0) B(1,0) backdrop(0,1) | on 100 |
frame 28 | S [A Main Screen] 0 | O [Confirm] 0.2 | A(1,0) B(1,0) backdrop(1,1) | on 100 | Confirm shown; PushOverlay Confirm = 1 0.3; Push A = 0; Back = 0; BackTo A = 0; BackToAndPush A B = 0; HandleBack = 0
frame 29 | S [A Main Screen] 0 | O [Confirm] 0.1 | A(1,0) B(1,0) backdrop(1,1) | on 100 |
frame 30 | S [A Main Screen] 0 | O [Confirm] -1.78814e-07 | A(1,0) B(1,0) backdrop(1,1) | on 100 |
frame 31 | S [A Main Screen] 0 | O [Confirm] -1.78814e-07 | A(1,0) B(1,0) backdrop(1,1) | on 100 |
frame 32 | S [A Main Screen] 0 | O [Confirm Notice] 0.2 | A(1,0) B(1,0) backdrop(1,1) | on 100 | Confirm hidden; PushOverlay Notice = 1 0.3
frame 33 | S [A Main Screen] 0 | O [Confirm Notice] 0.1 | A(1,0) B(1,0) backdrop(1,1) | on 100 |
frame 34 | S [A Main Screen] 0 | O [Confirm Notice] 5.96046e-08 | A(1,0) B(1,0) backdrop(1,1) | on 100 |
frame 35 | S [A Main Screen] 0 | O [Confirm Notice] -0.1 | A(1,0) B(1,0) backdrop(1,1) | on 100 |
frame 36 | S [A Main Screen] 0 | O [Confirm Alert] 0.2 | A(1,0) B(1,0) backdrop(1,1) | on 100 | ReplaceOverlay Alert = 1 0.3
frame 37 | S [A Main Screen] 0 | O [Confirm Alert] 0.1 | A(1,0) B(1,0) backdrop(1,1) | on 100 |
frame 38 | S [A Main Screen] 0 | O [Confirm Alert] 5.96046e-08 | A(1,0) B(1,0) backdrop(1,1) | on 100 |
frame 39 | S [A Main Screen] 0 | O [Confirm Alert] -0.0999998 | A(1,0) B(1,0) backdrop(1,1) | on 100 | Notice destroyed
frame 40 | S [A Main Screen] 0 | O [Confirm] 0.2 | A(1,0) B(1,0) backdrop(1,1) | on 100 | Confirm shown; OverlayBackTo Confirm = 1 0.3
frame 41 | S [A Main Screen] 0 | O [Confirm] 0.1 | A(1,0) B(1,0) backdrop(1,1) | on 100 |
frame 42 | S [A Main Screen] 0 | O [Confirm] 5.96046e-08 | A(1,0) B(1,0) backdrop(1,1) | on 100 |
frame 43 | S [A Main Screen] 0 | O [Confirm] -0.0999998 | A(1,0) B(1,0) backdrop(1,1) | on 100 | Alert destroyed
frame 44 | S [A Main Screen] 0 | O [] 0.3 | A(1,0) B(1,0) backdrop(0,1) | on 100 | confirm second; Confirm hidden
frame 45 | S [A Main Screen] 0 | O [] 0.2 | A(1,0) B(1,0) backdrop(0,1) | on 100 |
frame 46 | S [A Main Screen] 0 | O [] 0.1 | A(1,0) B(1,0) backdrop(0,1) | on 100 |
frame 47 | S [A Main Screen] 0 | O [] 2.98023e-07 | A(1,0) B(1,0) backdrop(0,1) | on 100 |
frame 48 | S [A Main Screen] 0 | O [] -0.0999996 | A(1,0) B(1,0) backdrop(0,1) | on 100 |
frame 49 | S [A Main Screen] 0 | O [Quit Dialog] 0.3 | A(1,0) B(1,0) backdrop(1,1) | on 100 |
frame 50 | S [A Main Screen] 0 | O [Quit Dialog] 0.2 | A(1,0) B(1,0) backdrop(1,1) | on 100 |
frame 51 | S [A Main Screen] 0 | O [Quit Dialog] 0.1 | A(1,0) B(1,0) backdrop(1,1) | on 100 |
frame 52 | S [A Main Screen] 0 | O [Quit Dialog] 2.98023e-07 | A(1,0) B(1,0) backdrop(1,1) | on 100 |
frame 53 | S [A Main Screen] 0 | O [Quit Dialog] -0.0999996 | A(1,0) B(1,0) backdrop(1,1) | on 100 |
)";
} // namespace

class MenuScenarioTest : public ScreenTest
{
  protected:
    void Note(const std::string& text) { m_Notes.push_back(text); }
    void NoteResult(const std::string& call, bool ok, ScreenStack* layer)
    {
        char line[128];
        if (ok && layer != nullptr)
            std::snprintf(line, sizeof(line), "%s = 1 %g", call.c_str(), layer->transitionTimer);
        else
            std::snprintf(line, sizeof(line), "%s = %d", call.c_str(), ok ? 1 : 0);
        Note(line);
    }
    void Watch(MenuScreen* screen, const std::string& name)
    {
        screen->OnShown().Add([this, name] { Note(name + " shown"); });
        screen->OnHidden().Add([this, name] { Note(name + " hidden"); });
    }
    static std::string Stack(ScreenStack* layer)
    {
        std::string text = "[";
        for (size_t i = 0; i < layer->screens.size(); ++i)
            text += (i > 0 ? " " : "") + ScreenName(layer->screens[i]);
        return text + "]";
    }
    static std::string Pair(TransitionGroup* group)
    {
        return "(" + std::to_string(group->IsShown() ? 1 : 0) + "," + std::to_string(group->IsActive() ? 1 : 0) + ")";
    }
    // One frame, then its log line.
    void LoggedFrame()
    {
        Frame();
        // The objects that are on: the main screen, A and B ("-" for a destroyed one).
        std::string on;
        for (MenuScreen* screen : {m_Main, m_A, m_B})
            on += !IsLive(screen) ? "-" : screen->get_gameObject()->get_activeSelf() ? "1" : "0";
        char head[200];
        std::snprintf(head, sizeof(head), "frame %d | S %s %g | O %s %g | A%s B%s backdrop%s | on %s |", ++m_Frame,
                      Stack(m_Menu->screenLayer).c_str(), m_Menu->screenLayer->transitionTimer,
                      Stack(m_Menu->overlayLayer).c_str(), m_Menu->overlayLayer->transitionTimer,
                      Pair(m_GroupA).c_str(), Pair(m_GroupB).c_str(), Pair(m_Menu->overlayBackdrop).c_str(),
                      on.c_str());
        std::string line = head;
        for (auto& [name, dialog] : m_Dialogs)
            if (dialog != nullptr && !IsLive(dialog))
            {
                m_Notes.push_back(name + " destroyed");
                dialog = nullptr;
            }
        for (size_t i = 0; i < m_Notes.size(); ++i)
            line += (i == 0 ? " " : "; ") + m_Notes[i];
        m_Notes.clear();
        m_Transcript += line + "\n";
    }

    int m_Frame = 0;
    std::vector<std::string> m_Notes;
    std::vector<std::pair<std::string, MessageDialog*>> m_Dialogs;
    std::string m_Transcript;
    MenuScreen* m_Main = nullptr;
    MenuScreen* m_A = nullptr;
    MenuScreen* m_B = nullptr;
    TransitionGroup* m_GroupA = nullptr;
    TransitionGroup* m_GroupB = nullptr;
};

TEST_F(MenuScenarioTest, ScreensDialogsAndTheBackKeyOnBothLayersFollowTheReviewedTranscript)
{
    MenuScreen* mainScreen = m_Menu->startScreen;
    ASSERT_NE(mainScreen, nullptr);
    PlainScreen* a = FadingScreen("A", 0.3f);
    PlainScreen* b = FadingScreen("B", 0.5f);
    m_Main = mainScreen;
    m_A = a;
    m_B = b;
    m_GroupA = a->GetComponent<TransitionGroup>();
    m_GroupB = b->GetComponent<TransitionGroup>();
    Watch(mainScreen, "Main Screen");
    Watch(a, "A");
    Watch(b, "B");

    // The start screen comes one frame after start.
    LoggedFrame();
    LoggedFrame();
    NoteResult("Push A", m_Menu->Push(a), m_Menu->screenLayer);
    NoteResult("Push B", m_Menu->Push(b), nullptr);
    for (int i = 0; i < 4; ++i)
        LoggedFrame();
    NoteResult("Push B", m_Menu->Push(b), m_Menu->screenLayer);
    LoggedFrame();
    NoteResult("Back", m_Menu->Back(), nullptr);
    for (int i = 0; i < 4; ++i)
        LoggedFrame();
    NoteResult("Back", m_Menu->Back(), m_Menu->screenLayer);
    for (int i = 0; i < 5; ++i)
        LoggedFrame();
    NoteResult("Replace B", m_Menu->ReplaceScreen(b), m_Menu->screenLayer);
    LoggedFrame();
    m_Menu->InsertScreen(a, 0);
    Note("Insert A 0");
    for (int i = 0; i < 5; ++i)
        LoggedFrame();
    NoteResult("BackTo Main Screen", m_Menu->BackTo(mainScreen), m_Menu->screenLayer);
    for (int i = 0; i < 5; ++i)
        LoggedFrame();

    // A confirm dialog blocks the screen layer's navigation (a replace still works); the backdrop fades in.
    MessageDialog* confirm = OpenDialog(
        m_Menu->ConfirmDialogPrefab(), "Confirm", [this] { Note("confirm first"); },
        [this]
        {
            Note("confirm second");
            m_Menu->PopOverlay();
        });
    ASSERT_NE(confirm, nullptr);
    // Kept when it leaves (unlike the prefab's transient dialogs), so a dialog can cover it and it comes back.
    confirm->destroyWhenHidden = false;
    Watch(confirm, "Confirm");
    m_Dialogs.push_back({"Confirm", confirm});
    Note(std::string("Confirm ") + (confirm->IsShown() ? "shown" : "not shown"));
    NoteResult("PushOverlay Confirm", true, m_Menu->overlayLayer);
    NoteResult("Push A", m_Menu->Push(a), nullptr);
    NoteResult("Back", m_Menu->Back(), nullptr);
    NoteResult("BackTo A", m_Menu->BackTo(a), nullptr);
    NoteResult("BackToAndPush A B", m_Menu->BackToAndPush(a, b), nullptr);
    NoteResult("HandleBack", m_Menu->HandleBack(), nullptr);
    for (int i = 0; i < 4; ++i)
        LoggedFrame();
    // A notice over it leaves the backdrop alone; an alert replaces the notice; back to the confirm dialog.
    MessageDialog* notice = OpenDialog(m_Menu->NoticeDialogPrefab(), "Notice", nullptr, nullptr);
    ASSERT_NE(notice, nullptr);
    m_Dialogs.push_back({"Notice", notice});
    NoteResult("PushOverlay Notice", true, m_Menu->overlayLayer);
    for (int i = 0; i < 4; ++i)
        LoggedFrame();
    MessageDialog* alert = HierarchyUtils::InstantiateAttached(m_Menu->AlertDialogPrefab(), m_Menu->DialogRoot(), true);
    ASSERT_NE(alert, nullptr);
    alert->get_gameObject()->set_name(flowtext::Str("Alert"));
    m_Dialogs.push_back({"Alert", alert});
    NoteResult("ReplaceOverlay Alert", m_Menu->ReplaceOverlay(alert), m_Menu->overlayLayer);
    for (int i = 0; i < 4; ++i)
        LoggedFrame();
    NoteResult("OverlayBackTo Confirm", m_Menu->OverlayBackTo(confirm), m_Menu->overlayLayer);
    for (int i = 0; i < 4; ++i)
        LoggedFrame();
    // The back key goes to the dialog: its second action closes it and the backdrop fades out.
    GetInputManager().SetKeyState(27, true);
    LoggedFrame();
    GetInputManager().SetKeyState(27, false);
    for (int i = 0; i < 4; ++i)
        LoggedFrame();
    // Without an overlay the back key reaches the current screen: the main menu opens the quit prompt on the
    // overlay layer (its fade brings the backdrop back).
    GetInputManager().SetKeyState(27, true);
    LoggedFrame();
    GetInputManager().SetKeyState(27, false);
    for (int i = 0; i < 4; ++i)
        LoggedFrame();
    EXPECT_EQ(m_Transcript, kExpectedTranscript);
    if (m_Transcript != kExpectedTranscript)
        std::printf("%s", m_Transcript.c_str());
}
