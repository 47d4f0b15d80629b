/*
 * Joins the screen classes to the rest of the game: it declares them to the script module and
 * installs two link objects through which the game flow reaches the menu manager and the
 * notification banner. The links take plain MonoBehaviour pointers, convert them to the concrete
 * screen or banner class, and forward the call. They hold no state and look the manager up on each
 * call, so a missing manager or a behaviour of the wrong type leads to a null, a false or no
 * action in most calls rather than a failed cast.
 */
#include "Game/UI/Screens/ScreenClasses.h"

#include "Game/Flow/BannerLink.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/FrontEnd.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/UI/Screens/AchievementBanner.h"
#include "Game/UI/Screens/BannerMessages.h"
#include "Game/UI/Screens/CollectionScreen.h"
#include "Game/UI/Screens/ContinueOfferScreen.h"
#include "Game/UI/Screens/DayTiles.h"
#include "Game/UI/Screens/FirstRunScreen.h"
#include "Game/UI/Screens/GoalList.h"
#include "Game/UI/Screens/GoalProgress.h"
#include "Game/UI/Screens/HintScreen.h"
#include "Game/UI/Screens/ItemChoiceTiles.h"
#include "Game/UI/Screens/LeaderboardEntryPanel.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MenuSubScreens.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/NavigationButtons.h"
#include "Game/UI/Screens/NotificationBanner.h"
#include "Game/UI/Screens/OfferScreens.h"
#include "Game/UI/Screens/PlainScreen.h"
#include "Game/UI/Screens/PrizeContentsPopup.h"
#include "Game/UI/Screens/PrizeReveal.h"
#include "Game/UI/Screens/Prompts.h"
#include "Game/UI/Screens/RankUpPopup.h"
#include "Game/UI/Screens/RecordScreen.h"
#include "Game/UI/Screens/RunCoinsLabel.h"
#include "Game/UI/Screens/RunSummaryScreen.h"
#include "Game/UI/Screens/ScreenAnchor.h"
#include "Game/UI/Screens/SetCompleteBanner.h"
#include "Game/UI/Screens/ShopItemList.h"
#include "Game/UI/Screens/ShopItemPanel.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Screens/ShopTab.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Screens/ViewportTransitions.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

namespace
{
// Turns anything that is not a live MenuScreen into null. A null argument is fine too, since
// dynamic_cast of null yields null.
MenuScreen* AsScreen(ZorvaEngine::MonoBehaviour* behaviour)
{
    auto* screen = dynamic_cast<MenuScreen*>(behaviour);
    return flowtext::IsLive(screen) ? screen : nullptr;
}

// The game flow's view of the live menu manager.
class MenuManagerLink final : public FrontEndLink
{
  public:
    bool HasMenuManager() override { return MenuManager::Live() != nullptr; }
    ZorvaEngine::MonoBehaviour* GetCurrentScreen() override
    {
        MenuManager* m = MenuManager::Live();
        return m != nullptr ? m->GetCurrentScreen() : nullptr;
    }
    bool IsInStack(ZorvaEngine::MonoBehaviour* screen) override
    {
        MenuManager* m = MenuManager::Live();
        // The conversion is tested first, so the manager is asked only about a real screen;
        // anything else is reported as not in the stack.
        return m != nullptr && AsScreen(screen) != nullptr && m->IsInStack(AsScreen(screen));
    }
    bool Push(ZorvaEngine::MonoBehaviour* screen) override
    {
        MenuManager* m = MenuManager::Live();
        // Without a manager the answer is false. With one, a behaviour that is not a live
        // MenuScreen reaches Push as null, and the result is whatever Push returns for it. BackTo
        // and BackToAndPush forward their arguments in the same way.
        return m != nullptr && m->Push(AsScreen(screen));
    }
    bool Back() override
    {
        MenuManager* m = MenuManager::Live();
        return m != nullptr && m->Back();
    }
    bool BackTo(ZorvaEngine::MonoBehaviour* screen) override
    {
        MenuManager* m = MenuManager::Live();
        return m != nullptr && m->BackTo(AsScreen(screen));
    }
    bool BackToAndPush(ZorvaEngine::MonoBehaviour* anchor, ZorvaEngine::MonoBehaviour* screen) override
    {
        MenuManager* m = MenuManager::Live();
        // The two arguments are converted separately, so either can arrive as null while the other
        // is valid.
        return m != nullptr && m->BackToAndPush(AsScreen(anchor), AsScreen(screen));
    }
    void FlashThemeColour() override
    {
        if (MenuManager* m = MenuManager::Live())
            m->FlashThemeColour();
    }
    // Builds a message dialog from the manager's alert prefab, fills it in and pushes it as an
    // overlay. The caller gets the dialog only when it was really pushed; a missing manager, a
    // missing prefab, a failed instantiation or a refused push all return null.
    ZorvaEngine::MonoBehaviour* OpenAlert(const char* objectName, scripthost::ManagedString* title,
                                          scripthost::ManagedString* message,
                                          scripthost::ManagedString* buttonText) override
    {
        MenuManager* m = MenuManager::Live();
        if (m == nullptr || !flowtext::IsLive(m->AlertDialogPrefab()))
            return nullptr;
        MessageDialog* dialog = HierarchyUtils::InstantiateAttached(m->AlertDialogPrefab(), m->DialogRoot(), true);
        if (dialog == nullptr)
            return nullptr;
        dialog->get_gameObject()->set_name(flowtext::Str(objectName));
        dialog->Setup(title, message, buttonText, nullptr, nullptr, nullptr);
        // Set after the dialog has been attached under the dialog root, so its local scale is
        // exactly 1 whatever the instantiation left there.
        dialog->get_transform()->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
        if (m->PushOverlay(dialog))
            return dialog;
        // The dialog already exists in the hierarchy when the push is refused. The caller gets
        // null and could not remove it, so its whole object is destroyed here.
        ZorvaEngine::Object::Destroy(dialog->get_gameObject());
        return nullptr;
    }
    void ShowRecordEntry(ZorvaEngine::MonoBehaviour* screen, int32_t mode, float score,
                         const LeaderboardScore& entry) override
    {
        // A null from AsScreen passes through the cast as null, so a dead screen or one of another
        // class is ignored. ShowRecord below applies the same test and differs in the kind of
        // entry it hands over.
        if (auto* record = dynamic_cast<RecordScreen*>(AsScreen(screen)))
            record->ShowEntry(mode, score, entry);
    }
    void ShowRecord(ZorvaEngine::MonoBehaviour* screen, int32_t mode, float score,
                    const Tumblecrest::ScoreEntryRef& entry) override
    {
        if (auto* record = dynamic_cast<RecordScreen*>(AsScreen(screen)))
            record->ShowRecord(mode, score, entry);
    }
};

// Lives as long as the program, so the pointer given to InstallLink stays valid without anyone
// owning it.
MenuManagerLink g_MenuManagerLink;

// The same conversion as AsScreen for any target class: null unless the behaviour is a T and still
// live.
template <class T> T* LiveAs(ZorvaEngine::MonoBehaviour* behaviour)
{
    auto* typed = dynamic_cast<T*>(behaviour);
    return flowtext::IsLive(typed) ? typed : nullptr;
}

// The game flow's view of the notification banner and its messages.
class NotificationBannerLink final : public BannerLink
{
  public:
    bool IsQueued(ZorvaEngine::MonoBehaviour* banner, ZorvaEngine::MonoBehaviour* message) override
    {
        auto* live = LiveAs<NotificationBanner>(banner);
        // Only the banner must be live. The message is checked for its type alone, and one of
        // another class is looked up as null.
        return live != nullptr && live->IsQueued(dynamic_cast<BannerMessage*>(message));
    }
    void Show(ZorvaEngine::MonoBehaviour* banner, ZorvaEngine::MonoBehaviour* message) override
    {
        auto* live = LiveAs<NotificationBanner>(banner);
        // Both sides must be live before anything is shown; a message destroyed in the meantime is
        // dropped silently.
        if (auto* liveMessage = LiveAs<BannerMessage>(message); live != nullptr && liveMessage != nullptr)
            live->Show(liveMessage);
    }
    void SetCollection(ZorvaEngine::MonoBehaviour* collectionBanner, DailyGift* gift) override
    {
        // Each of the remaining calls fits one banner class. A behaviour of another class converts
        // to null and the call does nothing, so passing the wrong banner gives no error.
        if (auto* live = LiveAs<CollectionBanner>(collectionBanner))
            live->SetCollection(gift);
    }
    void RefreshMarks(ZorvaEngine::MonoBehaviour* collectionBanner) override
    {
        if (auto* live = LiveAs<CollectionBanner>(collectionBanner))
            live->RefreshMarks();
    }
    void SetReward(ZorvaEngine::MonoBehaviour* rewardMessage, Item* reward) override
    {
        if (auto* live = LiveAs<SetCompleteBanner>(rewardMessage))
            live->Setup(reward);
    }
    void AddGoal(ZorvaEngine::MonoBehaviour* goalBanner, Achievement* goal) override
    {
        if (auto* live = LiveAs<AchievementBanner>(goalBanner))
            live->Add(goal);
    }
};

NotificationBannerLink g_NotificationBannerLink;
} // namespace

// Every screen class needs its Declare call in this list to be known to the script module, so a
// new screen class has to be added here as well as included above.
void RegisterScreenClasses(scripthost::ModuleBuilder& m)
{
    DeclareTransitionScriptClasses(m);
    DeclareViewportTransitionScriptClasses(m);
    DeclareScreenAnchorScriptClasses(m);
    DeclareMenuScreenScriptClasses(m);
    DeclareMenuManagerScriptClasses(m);
    DeclareMessageDialogScriptClasses(m);
    DeclareBannerMessageScriptClasses(m);
    DeclareNotificationBannerScriptClasses(m);
    DeclareAchievementBannerScriptClasses(m);
    DeclareDayTileScriptClasses(m);
    DeclareCollectionScreenScriptClasses(m);
    DeclarePromptScriptClasses(m);
    DeclareFirstRunScreenScriptClasses(m);
    DeclareMainMenuScreenScriptClasses(m);
    DeclareSetCompleteBannerScriptClasses(m);
    DeclareRunCoinsLabelScriptClasses(m);
    DeclarePrizeContentsPopupScriptClasses(m);
    DeclarePrizeRevealScriptClasses(m);
    DeclareRunSummaryScreenScriptClasses(m);
    DeclareGoalListScriptClasses(m);
    DeclareRankUpPopupScriptClasses(m);
    DeclareGoalProgressScriptClasses(m);
    DeclareShopTabScriptClasses(m);
    DeclareShopItemListScriptClasses(m);
    DeclareShopItemPanelScriptClasses(m);
    DeclareShopScreenScriptClasses(m);
    DeclareNavigationButtonScriptClasses(m);
    DeclarePlainScreenScriptClasses(m);
    DeclareHintScreenScriptClasses(m);
    DeclareLeaderboardEntryPanelScriptClasses(m);
    DeclareRecordScreenScriptClasses(m);
    DeclareItemChoiceTileScriptClasses(m);
    DeclareOfferScreenScriptClasses(m);
    DeclareContinueOfferScreenScriptClasses(m);
    DeclareMenuSubScreenScriptClasses(m);
    // Installed once the classes are declared. From here on the game flow's calls arrive in the
    // two link objects above, which find the live manager or banner themselves.
    FrontEnd::InstallLink(&g_MenuManagerLink);
    Banners::InstallLink(&g_NotificationBannerLink);
}

void ResetScreenStaticsForTests()
{
    // Clears the pointers only; nothing here destroys the objects they referred to, so a test
    // remains responsible for those it created.
    MenuManager::Instance = nullptr;
    MainMenuScreen::Instance = nullptr;
    QuitPrompt::ResetForTests();
}
