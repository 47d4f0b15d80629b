// The rating prompt and the quit confirmation through the real player loop over level 0: the rating keys in
// the game-state store (one per short version, one for a decline), the dialog each opens from the menu
// manager's confirm prefab and what its buttons and the back key do. The application's version comes from
// the test's own natives under the shell's entry-point names; the store page is recorded, nothing opens.

#include "Game/Plugins/AppVersion.h"
#include "Game/Plugins/StoreKitBinding.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Profile.h"
#include "Game/UI/Screens/Prompts.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"
#include "Tests/Game/UI/Screens/VersionNative.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;

// An empty optional makes the native answer null and a set one makes it answer a copy, so a test
// can switch between a known and a missing build version. SetUp sets it again, so a reset does not
// reach the next test.
std::optional<std::string> g_BuildVersion;
std::vector<std::string> g_StorePages;
std::vector<std::string> g_OpenedUrls;

// As the shell's natives answer: a copy made with malloc, or null.
char* Copy(const std::optional<std::string>& text)
{
    if (!text)
        return nullptr;
    // The extra byte takes the terminator, which memcpy then copies with the text: "210" needs
    // four bytes.
    char* copy = static_cast<char*>(std::malloc(text->size() + 1));
    std::memcpy(copy, text->c_str(), text->size() + 1);
    return copy;
}
char* BuildVersion()
{
    return Copy(g_BuildVersion);
}
void RecordStorePage(const char* productId)
{
    g_StorePages.emplace_back(productId);
}
void RecordOpenedUrl(const char* url)
{
    g_OpenedUrls.emplace_back(url);
}

class PromptTest : public ScreenTest::Started
{
  protected:
    // The base start comes first because the prompt and the menu need a running level. After a
    // fatal failure there is nothing to set up on, so the rest is skipped. The recorded pages and
    // URLs are globals and are cleared here, or a test would see its predecessor's entries.
    void SetUp() override
    {
        ScreenTest::Started::SetUp();
        if (HasFatalFailure())
            return;
        GameStateStore::SetLocalProfile(std::make_unique<Tumblecrest::Profile>("PromptTest"));
        versiontest::shortVersion = "2.1";
        g_BuildVersion = "210";
        g_StorePages.clear();
        g_OpenedUrls.clear();
        using scripthost::InternalCallFunction;
        scripthost::AddInternalCall(AppVersion::kShortVersionEntryPoint,
                                    reinterpret_cast<InternalCallFunction>(&versiontest::ShortVersion));
        scripthost::AddInternalCall(AppVersion::kBuildVersionEntryPoint,
                                    reinterpret_cast<InternalCallFunction>(&BuildVersion));
        scripthost::AddInternalCall(StoreKitBinding::kDisplayStoreEntryPoint,
                                    reinterpret_cast<InternalCallFunction>(&RecordStorePage));
        GetPlayerShellServices().openURL = &RecordOpenedUrl;
        m_Prompt = NewBehaviour<RatePrompt>("Rate Prompt");
        // One link is enough for the rating. Its second argument, "7", is the product id that the
        // tests later expect in g_StorePages.
        m_Prompt->links = scripthost::NewArrayOf<StoreLink*>(&scripthost::ClassOf<StoreLink>(), 1);
        (*m_Prompt->links)[0] = StoreLink::Create("itms-apps://store.test/id7", "7", StoreLink::kThisStore);
    }

    // The prompt's dialog, opened and settled.
    MessageDialog* OpenRating()
    {
        // The dialog is read straight after Show, while it is still opening, and the half second
        // then lets the menu's transition end so that a button or the back key can act on it. The
        // result is null when nothing opened, which callers must check.
        m_Prompt->Show();
        MessageDialog* dialog = m_Menu->GetOpenDialog();
        RunFor(0.5);
        return dialog;
    }
    static std::string Text(Toolkit::UITextWidget* label) { return flowtext::Utf8(label->GetText()); }
    int32_t DialogCount() const { return m_Menu->DialogRoot()->get_childCount(); }

    RatePrompt* m_Prompt = nullptr;
};
} // namespace

TEST_F(PromptTest, TheVersionKeyCarriesTheShortVersionAndAMissingOneCountsAsEmpty)
{
    EXPECT_EQ(AppVersion::GetShortAppVersion(), std::optional<std::string>("2.1"));
    EXPECT_EQ(AppVersion::GetAppVersion(), std::optional<std::string>("210"));
    EXPECT_EQ(RatePrompt::GetVersionKey(), std::string(GameConstants::kRatedVersionKeyPrefix) + "2.1");
    // With no short version the key is the bare prefix. Nothing is stored under it here, so asking
    // is still allowed.
    versiontest::shortVersion.reset();
    g_BuildVersion.reset();
    EXPECT_EQ(AppVersion::GetShortAppVersion(), std::nullopt);
    EXPECT_EQ(AppVersion::GetAppVersion(), std::nullopt);
    EXPECT_EQ(RatePrompt::GetVersionKey(), GameConstants::kRatedVersionKeyPrefix);
    EXPECT_TRUE(RatePrompt::CanAsk());
}

TEST_F(PromptTest, RatingOpensTheStorePageAndMarksThisVersionUntilTheShortVersionChanges)
{
    ASSERT_TRUE(RatePrompt::CanAsk());
    MessageDialog* dialog = OpenRating();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(NameOf(dialog->get_gameObject()), GameConstants::kRateDialogName);
    EXPECT_EQ(dialog->get_transform()->get_parent(), m_Menu->DialogRoot());
    EXPECT_EQ(Text(dialog->titleLabel), "Enjoying Tumblecrest?");
    EXPECT_EQ(Text(dialog->firstCaption), "Rate now");
    EXPECT_EQ(Text(dialog->secondCaption), "No, thanks");
    dialog->OnFirstButton();
    EXPECT_EQ(g_StorePages, (std::vector<std::string>{"7"}));
    // No frame has run since the button, so the mark must be written by the button's handler
    // itself and not when the dialog closes.
    EXPECT_FALSE(RatePrompt::CanAsk());
    RunFor(0.5);
    EXPECT_EQ(m_Menu->GetOpenDialog(), nullptr) << "the rate action closes the dialog";
    EXPECT_FALSE(IsLive(dialog)) << "a transient screen goes once it has left";
    versiontest::shortVersion = "2.2";
    EXPECT_TRUE(RatePrompt::CanAsk()) << "a new version asks again";
}

TEST_F(PromptTest, DecliningByButtonOrByTheBackKeyNeverAsksAgain)
{
    for (bool byBackKey : {false, true})
    {
        SCOPED_TRACE(byBackKey);
        // Each pass needs its own profile: with the first pass's decline still stored, the
        // back-key pass would succeed even if the key wrote nothing.
        GameStateStore::SetLocalProfile(std::make_unique<Tumblecrest::Profile>("PromptTest"));
        MessageDialog* dialog = OpenRating();
        ASSERT_NE(dialog, nullptr);
        if (byBackKey)
            PressBackKey();
        else
            dialog->OnSecondButton();
        RunFor(0.5);
        EXPECT_EQ(m_Menu->GetOpenDialog(), nullptr);
        EXPECT_TRUE(g_StorePages.empty());
        // A decline is not tied to the version it was made in. The empty version is included
        // because its key is the bare prefix.
        for (const char* version : {"2.1", "3.0", ""})
        {
            versiontest::shortVersion = version;
            EXPECT_FALSE(RatePrompt::CanAsk()) << version;
        }
        // The inner loop leaves the version empty, so it is put back before the next pass opens
        // its dialog.
        versiontest::shortVersion = "2.1";
    }
}

TEST_F(PromptTest, AnyStoredValueOfTheVersionKeyCounts)
{
    // A zero is stored on purpose: the presence of the key decides, not its value.
    GameStateStore::SetInt(RatePrompt::GetVersionKey(), 0);
    EXPECT_FALSE(RatePrompt::CanAsk());
}

TEST_F(PromptTest, ARefusedPushDestroysTheRatingDialogAtOnceAndWritesNothing)
{
    const int32_t before = DialogCount();
    // This dialog is still on its way in when the prompt tries to open its own, which is what
    // makes the menu refuse the second push.
    MessageDialog* first = OpenDialog(m_Menu->ConfirmDialogPrefab(), "Other", nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(m_Menu->IsTransitioning());
    m_Prompt->Show();
    EXPECT_EQ(m_Menu->GetOpenDialog(), first);
    // A frame of no length lets the pending destruction happen without moving the first dialog's
    // transition on. Of the two dialogs made, one is left, hence before + 1.
    Frame(0.0);
    EXPECT_EQ(DialogCount(), before + 1) << "the refused dialog is gone";
    EXPECT_TRUE(RatePrompt::CanAsk());
}

TEST_F(PromptTest, TheQuitPromptOpensNothingWhileTheMenuTransitionsAndSharesOneQuitCallback)
{
    const int32_t before = DialogCount();
    PlainScreen* fading = FadingScreen("Fading", 0.3f);
    ASSERT_TRUE(m_Menu->Push(fading));
    ASSERT_TRUE(m_Menu->IsTransitioning());
    EXPECT_FALSE(QuitPrompt::Show());
    EXPECT_EQ(DialogCount(), before) << "nothing is made";
    // Half a second outlasts the 0.3 s fade, so the next Show meets a menu at rest.
    RunFor(0.5);

    ASSERT_TRUE(QuitPrompt::Show());
    MessageDialog* dialog = m_Menu->GetOpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(NameOf(dialog->get_gameObject()), GameConstants::kQuitDialogName);
    EXPECT_EQ(Text(dialog->titleLabel), "Leave the slope?");
    EXPECT_EQ(Text(dialog->firstCaption), "Quit");
    // The pointer is kept to compare with the one after the second Show, which must reuse the
    // callback and not build another.
    const QuitPrompt::Callback* cached = QuitPrompt::CachedQuitCallback();
    ASSERT_NE(cached, nullptr);
    RunFor(0.5);
    dialog->OnSecondButton();
    RunFor(0.5);
    EXPECT_EQ(m_Menu->GetOpenDialog(), nullptr);
    EXPECT_EQ(m_Menu->GetCurrentScreen(), fading) << "back to the screen below";
    EXPECT_FALSE(GetInputManager().ShouldQuit());

    // The same prompt is opened a second time because the first was answered with the other
    // button; this one goes through the quit path.
    ASSERT_TRUE(QuitPrompt::Show());
    EXPECT_EQ(QuitPrompt::CachedQuitCallback(), cached);
    m_Menu->GetOpenDialog()->OnFirstButton();
    EXPECT_TRUE(GetInputManager().ShouldQuit());
    // The quit request lives in the shared input manager and would outlast this test if it were
    // left set.
    GetInputManager().SetShouldQuit(false);
}
