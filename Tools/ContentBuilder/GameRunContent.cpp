#include "Tools/ContentBuilder/GameRunContent.h"

#include "Game/Flow/BootScreen.h"
#include "Game/Flow/DailyReward.h"
#include "Game/Flow/DistanceMarker.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/FollowCamera.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/HintEntry.h"
#include "Game/Flow/MusicTrack.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/Tips.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/UI/Panels/RunHud.h"
#include "Game/UI/Screens/AchievementBanner.h"
#include "Game/UI/Screens/BannerMessages.h"
#include "Game/UI/Screens/CollectionScreen.h"
#include "Game/UI/Screens/DayTiles.h"
#include "Game/UI/Screens/FirstRunScreen.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/NotificationBanner.h"
#include "Game/UI/Screens/PlainScreen.h"
#include "Game/UI/Screens/PrizeContentsPopup.h"
#include "Game/UI/Screens/PrizeReveal.h"
#include "Game/UI/Screens/Prompts.h"
#include "Game/UI/Screens/RecordScreen.h"
#include "Game/UI/Screens/RunCoinsLabel.h"
#include "Game/UI/Screens/RunSummaryScreen.h"
#include "Game/UI/Screens/SetCompleteBanner.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Controls/UIValueSlider.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/CurrencyCounter.h"
#include "Game/UI/Widgets/ItemDisplayWidget.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Game/UI/Widgets/LinkButtons.h"
#include "Game/UI/Widgets/LocalizedWidgetText.h"
#include "Game/UI/Widgets/PrizeTierSection.h"
#include "Game/UI/Widgets/SettingToggles.h"
#include "Game/UI/Widgets/SmallWidgets.h"
#include "Game/World/HintCounters.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Tools/ContentBuilder/AnimationContent.h"
#include "Tools/ContentBuilder/AudioContent.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/InterfaceAtlasContent.h"
#include "Tools/ContentBuilder/MountContent.h"
#include "Tools/ContentBuilder/ParticleContent.h"
#include "Tools/ContentBuilder/RunBuilder.h"
#include "Tools/ContentBuilder/ShopArtContent.h"

#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace runcontent;

namespace
{
// A distance-marker prefab: the marker and its label on one object.
GameObject* AddMarkerPrefab(RunBuilder& b, ContentFile& shared0, const char* name, bool showBest)
{
    GameObject* marker = b.NewObject(name);
    if (marker == nullptr)
        return nullptr;
    // The label first: the marker writes its text when it is enabled, after the label has woken.
    auto* label = b.AddBehaviour<Toolkit::UITextWidget>(*marker, "UITextWidget", shared0, "Toolkit");
    auto* distance = b.AddBehaviour<DistanceMarker>(*marker, "DistanceMarker", shared0);
    if (distance == nullptr || label == nullptr)
        return nullptr;
    distance->label = label;
    distance->showBest = showBest;
    b.Finish(*marker, shared0);
    return marker;
}

// The main menu's links and its ads placement, the string-table keys of its title and of the tutorial's pages.
constexpr const char* kStorePageUrl = "itms-apps://itunes.apple.com/app/id1000000001";
constexpr const char* kStoreProductId = "1000000001";
constexpr const char* kWebSiteUrl = "https://www.tumblecrest.example/";
constexpr const char* kNewsPageUrl = "https://www.tumblecrest.example/news";
constexpr const char* kMoreGamesPlacement = "more_games";
constexpr const char* kMenuTitleKey = "MENU_TITLE";
constexpr const char* kTutorialPageKeys[] = {"TUTORIAL_PAGE_1", "TUTORIAL_PAGE_2", "TUTORIAL_PAGE_3"};

// Draw orders of the main menu and the tutorial, the run's banner messages, the overlay backdrop, the dialogs
// above it and the full-screen flash above everything (other screens draw below them).
constexpr int32_t kMainMenuDrawOrder = 10;
constexpr int32_t kFirstRunDrawOrder = 20;
constexpr int32_t kBannerDrawOrder = 40;
constexpr int32_t kBackdropDrawOrder = 50;
constexpr int32_t kDialogDrawOrder = 60;
constexpr int32_t kFlashDrawOrder = 100;
// The pause screen and the in-run menu draw over the run's screen and its banners, below the dialogs; their
// dimming covers the widest view the interface's 720 units high are shown at.
constexpr int32_t kPausingScreenDrawOrder = 42;
constexpr int32_t kPausingDimWidth = 1600;
constexpr int32_t kPausingDimHeight = 760;
constexpr const char* kPausedTitleKey = "PAUSE_TITLE";
// Seconds the run's coin count stays after a change: longer than any run.
constexpr float kRunCoinsShowSeconds = 24.0f * 3600.0f;

// One of the menu manager's dialog prefabs: a transient screen that fades in on its own panel, with its
// title, message, picture and one or two buttons with captions.
MessageDialog* AddDialogPrefab(RunBuilder& b, ContentFile& shared0, const char* name, bool twoButtons)
{
    GameObject* root = b.NewObject(name);
    if (root == nullptr)
        return nullptr;
    auto* dialog = b.AddBehaviour<MessageDialog>(*root, "MessageDialog", shared0);
    auto* panel = b.AddBehaviour<Toolkit::UIPanel>(*root, "UIPanel", shared0, "Toolkit");
    auto* group = b.AddBehaviour<TransitionGroup>(*root, "TransitionGroup", shared0);
    auto* fade = b.AddBehaviour<AlphaTransition>(*root, "AlphaTransition", shared0);
    if (dialog == nullptr || panel == nullptr || group == nullptr || fade == nullptr)
        return nullptr;
    dialog->destroyWhenHidden = true;
    panel->drawOrder = kDialogDrawOrder;
    b.Finish(*root, shared0);

    // The dialog's card in the middle of the screen: the title at its top, the message below it and the
    // buttons along its bottom, dark words on the light card and light words on the buttons.
    const ZorvaEngine::Color dark(0.14f, 0.19f, 0.33f, 1.0f);
    const ZorvaEngine::Color light(1.0f, 1.0f, 1.0f, 1.0f);
    if (AddSizedSprite(b, shared0, shared0, *root, "Dialog Card", 680, 470, "Dialog Card", Vector3f(0.0f, 0.0f, 0.0f),
                       nullptr) == nullptr)
        return nullptr;
    auto label = [&](GameObject& parent, const char* labelName, Vector3f position, int32_t width, int32_t size,
                     ZorvaEngine::Color colour) -> Toolkit::UITextWidget*
    {
        GameObject* object = b.NewChild(labelName, parent, position);
        auto* text = object != nullptr
                         ? b.AddBehaviour<Toolkit::UITextWidget>(*object, "UITextWidget", shared0, "Toolkit")
                         : nullptr;
        if (text == nullptr)
            return nullptr;
        text->width = width;
        text->height = size * 3 / 2;
        text->engineFontSize = size;
        text->widgetColor = colour;
        text->drawOrder = 3;
        b.Finish(*object, shared0);
        return text;
    };
    auto button = [&](const char* buttonName, float x, Toolkit::UITextWidget** caption) -> Toolkit::UIClickButton*
    {
        GameObject* object = b.NewChild(buttonName, *root, Vector3f(x, -170.0f, 0.0f));
        auto* click = object != nullptr
                          ? b.AddBehaviour<Toolkit::UIClickButton>(*object, "UIClickButton", shared0, "Toolkit")
                          : nullptr;
        // The button's background is the widget its press tints.
        auto* face = click != nullptr && b.AddButtonBox(*object, Vector3f(240.0f, 76.0f, 0.0f)) != nullptr
                         ? b.AddBehaviour<Toolkit::UISpriteWidget>(*object, "UISpriteWidget", shared0, "Toolkit")
                         : nullptr;
        if (face == nullptr)
            return nullptr;
        face->width = 240;
        face->height = 76;
        face->spriteName = flowtext::Str("Action Button Face");
        face->mode = Toolkit::SpriteMode::NineSlice;
        face->drawOrder = 1;
        b.Finish(*object, shared0);
        *caption = label(*object, "Caption", Vector3f(0.0f, 0.0f, 0.0f), 220, 30, light);
        return *caption != nullptr ? click : nullptr;
    };
    dialog->titleLabel = label(*root, "Title", Vector3f(0.0f, 180.0f, 0.0f), 620, 38, dark);
    dialog->messageLabel = label(*root, "Message", Vector3f(0.0f, -50.0f, 0.0f), 600, 28, dark);
    if (dialog->messageLabel != nullptr)
    {
        dialog->messageLabel->height = 100;
        dialog->messageLabel->maxLines = 3;
    }
    // A dialog with a picture (a theme's) shows it between the title and the message.
    GameObject* pictureObject = b.NewChild("Picture", *root, Vector3f(0.0f, 75.0f, 0.0f));
    dialog->picture =
        pictureObject != nullptr
            ? b.AddBehaviour<Toolkit::UITextureWidget>(*pictureObject, "UITextureWidget", shared0, "Toolkit")
            : nullptr;
    if (dialog->picture == nullptr)
        return nullptr;
    dialog->picture->width = dialog->picture->height = 110;
    dialog->picture->drawOrder = 2;
    b.Finish(*pictureObject, shared0);
    dialog->firstButton = button("First Button", twoButtons ? -140.0f : 0.0f, &dialog->firstCaption);
    if (dialog->titleLabel == nullptr || dialog->messageLabel == nullptr || dialog->firstButton == nullptr)
        return nullptr;
    if (twoButtons && (dialog->secondButton = button("Second Button", 140.0f, &dialog->secondCaption)) == nullptr)
        return nullptr;
    return dialog;
}

// The front end's root: the menu manager with its three dialog prefabs and dialog root, the overlay
// backdrop (fades in behind overlays and switches off when hidden) and the full-screen theme flash.
bool AddFrontEndRoot(RunBuilder& b, ContentFile& level0, ContentFile& shared0, MenuManager& menu)
{
    MessageDialog* notice = AddDialogPrefab(b, shared0, "Notice Dialog", false);
    MessageDialog* confirm = AddDialogPrefab(b, shared0, "Confirm Dialog", true);
    MessageDialog* alert = AddDialogPrefab(b, shared0, "Alert Dialog", false);
    if (notice == nullptr || confirm == nullptr || alert == nullptr)
        return false;
    menu.noticeDialogPrefab = notice;
    menu.confirmDialogPrefab = confirm;
    menu.alertDialogPrefab = alert;

    GameObject* root = FindObjectNamed(level0, "UI Root");
    GameObject* backdrop = root != nullptr ? b.NewChild("Overlay Backdrop", *root) : nullptr;
    auto* backdropPanel =
        backdrop != nullptr ? b.AddBehaviour<Toolkit::UIPanel>(*backdrop, "UIPanel", shared0, "Toolkit") : nullptr;
    if (backdropPanel == nullptr)
        return false;
    backdropPanel->drawOrder = kBackdropDrawOrder;
    auto* backdropGroup = b.AddBehaviour<TransitionGroup>(*backdrop, "TransitionGroup", shared0);
    auto* backdropFade = b.AddBehaviour<AlphaTransition>(*backdrop, "AlphaTransition", shared0);
    if (backdropGroup == nullptr || backdropFade == nullptr)
        return false;
    backdropGroup->deactivateWhenHidden = true;
    // Shown until the first overlay: the backdrop's show is its own fade-in.
    backdropGroup->shown = false;
    backdropGroup->active = true;
    backdropFade->shownAlpha = 0.6f;
    b.Finish(*backdrop, level0);
    menu.overlayBackdrop = backdropGroup;

    GameObject* flash = b.NewChild("Flash", *root);
    auto* flashPanel =
        flash != nullptr ? b.AddBehaviour<Toolkit::UIPanel>(*flash, "UIPanel", shared0, "Toolkit") : nullptr;
    if (flashPanel == nullptr)
        return false;
    flashPanel->drawOrder = kFlashDrawOrder;
    // The flash's group only snaps it hidden when it wakes; FlashColor plays the flash itself.
    auto* flashGroup = b.AddBehaviour<TransitionGroup>(*flash, "TransitionGroup", shared0);
    menu.flash = b.AddBehaviour<FlashTransition>(*flash, "FlashTransition", shared0);
    if (flashGroup == nullptr || menu.flash == nullptr)
        return false;
    flashGroup->shown = false;
    b.Finish(*flash, level0);

    GameObject* dialogs = b.NewChild("Dialogs", *root);
    if (dialogs == nullptr)
        return false;
    b.Finish(*dialogs, level0);
    menu.dialogRoot = ScriptObjectOf<ZorvaEngine::Transform>(dialogs->GetTransformPtr());
    return menu.dialogRoot != nullptr;
}

// A banner message's object under the banner: its panel with a fading group, shown only when presented.
template <class T>
T* AddBannerMessage(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& banner, const char* name,
                    const char* className, GameObject** object)
{
    *object = b.NewChild(name, banner);
    if (*object == nullptr)
        return nullptr;
    auto* panel = b.AddBehaviour<Toolkit::UIPanel>(**object, "UIPanel", shared0, "Toolkit");
    auto* group = b.AddBehaviour<TransitionGroup>(**object, "TransitionGroup", shared0);
    auto* fade = b.AddBehaviour<AlphaTransition>(**object, "AlphaTransition", shared0);
    T* message = b.AddBehaviour<T>(**object, className, shared0);
    if (panel == nullptr || group == nullptr || fade == nullptr || message == nullptr)
        return nullptr;
    panel->drawOrder = kBannerDrawOrder;
    group->shown = false;
    message->group = group;
    b.Finish(**object, level0);
    return message;
}

// The run's screen, the notification banner, with its three messages: the collection banner (today's gift
// with a row of its pieces), the goal banner and the reward message.
NotificationBanner* AddNotificationBanner(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& uiRoot,
                                          const char* name)
{
    GameObject* object = b.NewChild(name, uiRoot, Vector3f(0.0f, 300.0f, 0.0f));
    auto* banner =
        object != nullptr ? b.AddBehaviour<NotificationBanner>(*object, "NotificationBanner", shared0) : nullptr;
    if (banner == nullptr)
        return nullptr;
    b.Finish(*object, level0);

    GameObject* collectionObject = nullptr;
    auto* collection = AddBannerMessage<CollectionBanner>(b, level0, shared0, *object, "Collection Banner",
                                                          "CollectionBanner", &collectionObject);
    GameObject* row = collection != nullptr ? AddPart(b, level0, *collectionObject, "Collection Row") : nullptr;
    if (row == nullptr)
        return nullptr;
    collection->rowParent = TransformOf(row);
    collection->spacing = 100.0f;
    collection->displayTime = 3.0f;

    GameObject* goalObject = nullptr;
    auto* goals = AddBannerMessage<AchievementBanner>(b, level0, shared0, *object, "Goal Banner", "AchievementBanner",
                                                      &goalObject);
    if (goals == nullptr || (goals->label = AddLabel(b, level0, shared0, *goalObject, "Goal Text", 600)) == nullptr)
        return nullptr;
    goals->displayTime = 2.0f;

    GameObject* rewardObject = nullptr;
    auto* reward = AddBannerMessage<SetCompleteBanner>(b, level0, shared0, *object, "Reward Banner",
                                                       "SetCompleteBanner", &rewardObject);
    GameObject* model = reward != nullptr ? AddPart(b, level0, *rewardObject, "Reward Model") : nullptr;
    if (model == nullptr)
        return nullptr;
    reward->modelParent = TransformOf(model);
    reward->displayTime = 3.0f;
    return banner;
}

// The day-tile prefab: the day's picture and label, the next and done markers and the amount of a currency
// pack.
RewardDayTile* AddDayTilePrefab(RunBuilder& b, ContentFile& shared0)
{
    GameObject* root = b.NewObject("Day Tile");
    auto* tile = root != nullptr ? b.AddBehaviour<RewardDayTile>(*root, "RewardDayTile", shared0) : nullptr;
    if (tile == nullptr)
        return nullptr;
    b.Finish(*root, shared0);
    GameObject* pictureObject = b.NewChild("Picture", *root);
    tile->picture =
        pictureObject != nullptr
            ? b.AddBehaviour<Toolkit::UITextureWidget>(*pictureObject, "UITextureWidget", shared0, "Toolkit")
            : nullptr;
    if (tile->picture == nullptr)
        return nullptr;
    b.Finish(*pictureObject, shared0);
    tile->dayLabel = Outlined(AddLabel(b, shared0, shared0, *root, "Day Label", 150, Vector3f(0.0f, -60.0f, 0.0f)));
    GameObject* next = AddPart(b, shared0, *root, "Next Marker");
    GameObject* done = AddPart(b, shared0, *root, "Done Marker");
    GameObject* amount = AddPart(b, shared0, *root, "Amount", Vector3f(0.0f, 60.0f, 0.0f));
    if (tile->dayLabel == nullptr || next == nullptr || done == nullptr || amount == nullptr)
        return nullptr;
    tile->nextMarker = Wrap(next);
    tile->doneMarker = Wrap(done);
    tile->amountGroup = Wrap(amount);
    tile->amountLabel = Outlined(AddLabel(b, shared0, shared0, *amount, "Amount Label", 150));
    return tile->amountLabel != nullptr ? tile : nullptr;
}

// The last day's tile, in the scene: the day's picture, label and name, a spinner and a pulsing part, tinted
// when the day is next.
SpinningDayTile* AddLastDayTile(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& days,
                                Vector3f position)
{
    GameObject* root = b.NewChild("Last Day Tile", days, position);
    auto* tile = root != nullptr ? b.AddBehaviour<SpinningDayTile>(*root, "SpinningDayTile", shared0) : nullptr;
    if (tile == nullptr)
        return nullptr;
    tile->spinSpeed = 30.0f;
    tile->currentSpinSpeed = 90.0f;
    tile->nextColour = ZorvaEngine::Color(1.0f, 0.921568632f, 0.0156862754f, 1.0f);
    b.Finish(*root, level0);
    GameObject* spinner = AddPart(b, level0, *root, "Spinner");
    GameObject* pulse = AddPart(b, level0, *root, "Pulse");
    GameObject* pictureObject = pulse != nullptr ? b.NewChild("Picture", *pulse) : nullptr;
    tile->picture =
        pictureObject != nullptr
            ? b.AddBehaviour<Toolkit::UITextureWidget>(*pictureObject, "UITextureWidget", shared0, "Toolkit")
            : nullptr;
    auto* tint = spinner != nullptr
                     ? b.AddBehaviour<Toolkit::UISpriteWidget>(*spinner, "UISpriteWidget", shared0, "Toolkit")
                     : nullptr;
    if (tile->picture == nullptr || tint == nullptr)
        return nullptr;
    b.Finish(*pictureObject, level0);
    b.FinishComponentsOnly(*spinner, level0);
    tile->tint = tint;
    tile->spinner = TransformOf(spinner);
    tile->pulseTarget = TransformOf(pulse);
    tile->dayLabel = Outlined(AddLabel(b, level0, shared0, *root, "Day Label", 150, Vector3f(0.0f, -60.0f, 0.0f)));
    tile->nameLabel = Outlined(AddLabel(b, level0, shared0, *root, "Name", 150, Vector3f(0.0f, 60.0f, 0.0f)));
    return tile->dayLabel != nullptr && tile->nameLabel != nullptr ? tile : nullptr;
}

// The daily collection's screen: the open panel (title and the row of today's pieces), the waiting panel
// (time left) and the row of day tiles (the day-tile prefab for every day but the last, whose tile is in the
// scene at the row's right end).
bool AddCollectionScreen(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& uiRoot)
{
    GameObject* object = b.NewChild("Collection Screen", uiRoot);
    auto* screen = object != nullptr ? b.AddBehaviour<CollectionScreen>(*object, "CollectionScreen", shared0) : nullptr;
    auto* panel =
        object != nullptr ? b.AddBehaviour<Toolkit::UIPanel>(*object, "UIPanel", shared0, "Toolkit") : nullptr;
    auto* group = object != nullptr ? b.AddBehaviour<TransitionGroup>(*object, "TransitionGroup", shared0) : nullptr;
    auto* fade = object != nullptr ? b.AddBehaviour<AlphaTransition>(*object, "AlphaTransition", shared0) : nullptr;
    if (screen == nullptr || panel == nullptr || group == nullptr || fade == nullptr)
        return false;
    b.Finish(*object, level0);
    GameObject* open = AddPart(b, level0, *object, "Open Panel", Vector3f(0.0f, 150.0f, 0.0f));
    GameObject* waiting = AddPart(b, level0, *object, "Waiting Panel", Vector3f(0.0f, 150.0f, 0.0f));
    GameObject* days = AddPart(b, level0, *object, "Days", Vector3f(0.0f, -150.0f, 0.0f));
    if (open == nullptr || waiting == nullptr || days == nullptr)
        return false;
    screen->openPanel = Wrap(open);
    screen->waitingPanel = Wrap(waiting);
    screen->titleText = AddLabel(b, level0, shared0, *open, "Title", 600, Vector3f(0.0f, 60.0f, 0.0f));
    screen->contentsParent = TransformOf(AddPart(b, level0, *open, "Contents"));
    screen->timeLeftText = AddLabel(b, level0, shared0, *waiting, "Time Left", 300);
    screen->daysParent = TransformOf(days);
    screen->dayTilePrefab = AddDayTilePrefab(b, shared0);
    // Right of the instantiated tiles, which the screen centres: n - 1 of them for the n days' rewards.
    constexpr int32_t kDays = 6;
    const float lastX =
        static_cast<float>(kDays - 1) * screen->daySpacing - static_cast<float>(kDays - 2) / 2.0f * screen->daySpacing;
    screen->lastDayTile = AddLastDayTile(b, level0, shared0, *days, Vector3f(lastX, 0.0f, 0.0f));
    return screen->titleText != nullptr && screen->contentsParent != nullptr && screen->timeLeftText != nullptr &&
           screen->dayTilePrefab != nullptr && screen->lastDayTile != nullptr;
}

// A setting toggle with its on- and off-looks as its children.
template <class T>
bool AddSettingToggle(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& parent, const char* name,
                      const char* className, Vector3f position)
{
    GameObject* object = nullptr;
    auto* toggle = AddButton<T>(b, level0, shared0, parent, name, className, position, "", &object);
    GameObject* on = toggle != nullptr ? AddPart(b, level0, *object, "On") : nullptr;
    GameObject* off = toggle != nullptr ? AddPart(b, level0, *object, "Off") : nullptr;
    if (on == nullptr || off == nullptr)
        return false;
    toggle->onObjects = ArrayOf<ZorvaEngine::GameObject>({Wrap(on)});
    toggle->offObjects = ArrayOf<ZorvaEngine::GameObject>({Wrap(off)});
    return true;
}

// The main menu's outward buttons and its sound and music toggles: a row of settings along the bottom.
bool AddMainMenuButtons(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& menu)
{
    // The interface is laid out on 1280 x 720 units: the row's buttons stay inside the bottom edge.
    GameObject* row = AddPart(b, level0, menu, "Buttons", Vector3f(0.0f, -300.0f, 0.0f));
    if (row == nullptr ||
        !AddSettingToggle<MusicToggle>(b, level0, shared0, *row, "Music Toggle", "MusicToggle",
                                       Vector3f(-420.0f, 0.0f, 0.0f)) ||
        !AddSettingToggle<SoundToggle>(b, level0, shared0, *row, "Sound Toggle", "SoundToggle",
                                       Vector3f(-280.0f, 0.0f, 0.0f)))
        return false;
    auto* store = AddButton<LinkButton>(b, level0, shared0, *row, "Store Page Button", "LinkButton",
                                        Vector3f(-140.0f, 0.0f, 0.0f));
    auto* web = AddButton<WebLinkButton>(b, level0, shared0, *row, "Web Page Button", "WebLinkButton",
                                         Vector3f(0.0f, 0.0f, 0.0f));
    auto* content = AddButton<ContentButton>(b, level0, shared0, *row, "More Games Button", "ContentButton",
                                             Vector3f(140.0f, 0.0f, 0.0f));
    if (store == nullptr || web == nullptr || content == nullptr ||
        AddButton<AchievementsButton>(b, level0, shared0, *row, "Achievements Button", "AchievementsButton",
                                      Vector3f(280.0f, 0.0f, 0.0f)) == nullptr ||
        AddButton<LeaderboardButton>(b, level0, shared0, *row, "Leaderboard Button", "LeaderboardButton",
                                     Vector3f(420.0f, 0.0f, 0.0f)) == nullptr)
        return false;
    // The game's own store page (the product page in the game on systems that have it) with the web page as
    // the link for any other device; the news page opens in the game's web view.
    store->links = ArrayOf<StoreLink>({StoreLink::Create(kStorePageUrl, kStoreProductId, StoreLink::kThisStore),
                                       StoreLink::Create(kWebSiteUrl, "", StoreLink::kAnyDevice)});
    web->links = ArrayOf<StoreLink>({StoreLink::Create(kNewsPageUrl, "", StoreLink::kAnyDevice)});
    content->placement = flowtext::Str(kMoreGamesPlacement);

    // The language choice in the top right corner.
    GameObject* languages = AddPart(b, level0, menu, "Languages", Vector3f(420.0f, 290.0f, 0.0f));
    if (languages == nullptr)
        return false;
    const char* const names[] = {GameConstants::kDefaultLanguage, "French", GameConstants::kShapedLanguage};
    for (int i = 0; i < 3; ++i)
    {
        const std::string objectName = std::string(names[i]) + " Button";
        auto* button = AddButton<LanguageButton>(b, level0, shared0, *languages, objectName.c_str(), "LanguageButton",
                                                 Vector3f(-110.0f + 110.0f * i, 0.0f, 0.0f));
        if (button == nullptr)
            return false;
        button->language = flowtext::Str(names[i]);
    }
    return true;
}

// The main menu under the interface root: its intro group with the title, the three pictures of the
// player's selections and its row of buttons, and beside it the two toggle buttons of its sub-screens (the
// sub-screens come with their own step, which gives them to the menu and shares the toggles' group with them).
// The camera's menu framing is the one the follow camera starts with.
MainMenuScreen* AddMainMenu(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& uiRoot)
{
    GameObject* object = nullptr;
    auto* menu = AddPanelScreen<MainMenuScreen>(b, level0, shared0, uiRoot, "Main Screen", "MainMenuScreen",
                                                kMainMenuDrawOrder, &object);
    if (menu == nullptr)
        return nullptr;
    menu->cameraVector = ZorvaEngine::Vector3(0.0f, 1.0f, -10.0f);
    GameObject* intro = nullptr;
    // The intro appears and goes at once, so the menu changes screens without a wait of its own.
    menu->introGroup = AddSwitchedGroup(b, level0, shared0, *object, "Intro", &intro, Vector3f(0.0f, 250.0f, 0.0f));
    if (menu->introGroup == nullptr || !AddLocalizedLabel(b, level0, shared0, *intro, "Title", kMenuTitleKey, 600))
        return nullptr;
    menu->themePicture = AddPicture(b, level0, shared0, *object, "Theme Picture", Vector3f(0.0f, 100.0f, 0.0f));
    menu->backdropPicture = AddPicture(b, level0, shared0, *object, "Backdrop Picture", Vector3f(0.0f, 0.0f, 0.0f));
    menu->slotPicture = AddPicture(b, level0, shared0, *object, "Slot Picture", Vector3f(150.0f, 0.0f, 0.0f));
    if (menu->themePicture == nullptr || menu->backdropPicture == nullptr || menu->slotPicture == nullptr ||
        !AddMainMenuButtons(b, level0, shared0, *object))
        return nullptr;
    // The two toggle buttons stay while a sub-screen they opened shows (their second press closes it): a
    // group beside the menu that the menu and both sub-screens share.
    GameObject* toggles = b.NewChild("Menu Toggles", uiRoot, Vector3f(0.0f, -200.0f, 0.0f));
    auto* toggleGroup =
        toggles != nullptr ? b.AddBehaviour<TransitionGroup>(*toggles, "TransitionGroup", shared0) : nullptr;
    if (toggleGroup == nullptr)
        return nullptr;
    toggleGroup->deactivateWhenHidden = true;
    toggleGroup->active = false;
    b.Finish(*toggles, level0);
    if (AddHandlerButton(b, level0, shared0, *toggles, "First Toggle", Vector3f(-200.0f, 0.0f, 0.0f), menu,
                         "ToggleFirst") == nullptr ||
        AddHandlerButton(b, level0, shared0, *toggles, "Second Toggle", Vector3f(200.0f, 0.0f, 0.0f), menu,
                         "ToggleSecond") == nullptr)
        return nullptr;
    menu->sharedGroups = ArrayOf<TransitionGroup>({toggleGroup});
    return menu;
}

// A tutorial page prefab: its text.
GameObject* AddTutorialPagePrefab(RunBuilder& b, ContentFile& shared0, const char* name, const char* key)
{
    GameObject* page = b.NewObject(name);
    if (page == nullptr)
        return nullptr;
    b.Finish(*page, shared0);
    return AddLocalizedLabel(b, shared0, shared0, *page, "Text", key, 600) ? page : nullptr;
}

// The tutorial's dot prefab: its selected and its normal look.
PageDot* AddPageDotPrefab(RunBuilder& b, ContentFile& shared0)
{
    PageDot* dot = nullptr;
    GameObject* root = b.Prefab<PageDot>("Tutorial Dot", shared0, "PageDot", &dot);
    if (root == nullptr || dot == nullptr)
        return nullptr;
    for (const char* look : {"Selected", "Normal"})
    {
        GameObject* object = b.NewChild(look, *root);
        auto* sprite = object != nullptr
                           ? b.AddBehaviour<Toolkit::UISpriteWidget>(*object, "UISpriteWidget", shared0, "Toolkit")
                           : nullptr;
        if (sprite == nullptr)
            return nullptr;
        sprite->width = 40;
        sprite->height = 40;
        b.Finish(*object, shared0);
        (look[0] == 'S' ? dot->selectedLook : dot->normalLook) = sprite;
    }
    return dot;
}

// The first-run tutorial under the interface root, on its own panel: its pages (prefabs placed under the page
// parent), the dot row with its background, the previous and next controls, the finish control on the last
// page of a first run and the close control of a completed tutorial. Its parts switch at once.
FirstRunScreen* AddFirstRunScreen(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& uiRoot)
{
    GameObject* object = nullptr;
    auto* screen = AddPanelScreen<FirstRunScreen>(b, level0, shared0, uiRoot, "First Run Screen", "FirstRunScreen",
                                                  kFirstRunDrawOrder, &object);
    if (screen == nullptr)
        return nullptr;

    std::vector<ZorvaEngine::GameObject*> pages;
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = "Tutorial Page " + std::to_string(i + 1);
        pages.push_back(Wrap(AddTutorialPagePrefab(b, shared0, name.c_str(), kTutorialPageKeys[i])));
        if (pages.back() == nullptr)
            return nullptr;
    }
    screen->pagePrefabs = ArrayOf<ZorvaEngine::GameObject>(pages);
    screen->dotPrefab = AddPageDotPrefab(b, shared0);
    GameObject* pageParent = AddPart(b, level0, *object, "Pages", Vector3f(0.0f, 60.0f, 0.0f));
    GameObject* dotParent = AddPart(b, level0, *object, "Dots", Vector3f(0.0f, -200.0f, 0.0f));
    GameObject* background = dotParent != nullptr ? b.NewChild("Dot Background", *dotParent) : nullptr;
    auto* backgroundSprite =
        background != nullptr
            ? b.AddBehaviour<Toolkit::UISpriteWidget>(*background, "UISpriteWidget", shared0, "Toolkit")
            : nullptr;
    if (screen->dotPrefab == nullptr || pageParent == nullptr || backgroundSprite == nullptr)
        return nullptr;
    // Behind the dots.
    backgroundSprite->drawOrder = -1;
    b.Finish(*background, level0);
    screen->dotBackground = backgroundSprite;
    screen->pageParent = TransformOf(pageParent);
    screen->dotParent = TransformOf(dotParent);
    screen->previousButton = AddHandlerButton(b, level0, shared0, *object, "Previous Button",
                                              Vector3f(-300.0f, -200.0f, 0.0f), screen, "PreviousPage");
    screen->nextButton = AddHandlerButton(b, level0, shared0, *object, "Next Button", Vector3f(300.0f, -200.0f, 0.0f),
                                          screen, "NextPage");
    GameObject* finish = nullptr;
    screen->finishGroup =
        AddSwitchedGroup(b, level0, shared0, *object, "Finish Group", &finish, Vector3f(0.0f, -300.0f, 0.0f));
    if (screen->previousButton == nullptr || screen->nextButton == nullptr || screen->finishGroup == nullptr ||
        AddHandlerButton(b, level0, shared0, *finish, "Finish Button", Vector3f(0.0f, 0.0f, 0.0f), screen, "Finish") ==
            nullptr)
        return nullptr;
    // Shown, and active only while a completed tutorial shows; its button closes the screen once the
    // navigation buttons give it a handler.
    GameObject* close = nullptr;
    screen->closeGroup =
        AddSwitchedGroup(b, level0, shared0, *object, "Close Group", &close, Vector3f(400.0f, 300.0f, 0.0f));
    if (screen->closeGroup == nullptr || AddHandlerButton(b, level0, shared0, *close, "Close Button",
                                                          Vector3f(0.0f, 0.0f, 0.0f), nullptr, nullptr) == nullptr)
        return nullptr;
    screen->closeGroup->shown = true;
    return screen;
}

// ---- The prize reveal, the run summary, the item tile and the in-run widgets

constexpr int32_t kPrizeRevealDrawOrder = 45;
// A prize section's height, and the dark blue of the words on the prize cards.
constexpr float kPrizeSectionHeight = 120.0f;
const ZorvaEngine::Color kPrizeTextColour(0.14f, 0.19f, 0.33f, 1.0f);

// How an item shows in the prize reveal and the reward message: a picture, a count and a name.
ItemDisplayWidget* AddItemDisplayPrefab(RunBuilder& b, ContentFile& shared0)
{
    GameObject* root = b.NewObject("Item Display");
    auto* display = root != nullptr ? b.AddBehaviour<ItemDisplayWidget>(*root, "ItemDisplayWidget", shared0) : nullptr;
    if (display == nullptr)
        return nullptr;
    b.Finish(*root, shared0);
    display->picture = AddPicture(b, shared0, shared0, *root, "Picture", Vector3f(0.0f, 0.0f, 0.0f));
    display->countLabel = AddLabel(b, shared0, shared0, *root, "Count", 120, Vector3f(60.0f, -60.0f, 0.0f));
    display->nameLabel = AddLabel(b, shared0, shared0, *root, "Name", 300, Vector3f(0.0f, -100.0f, 0.0f));
    return display->picture != nullptr && display->countLabel != nullptr && display->nameLabel != nullptr ? display
                                                                                                          : nullptr;
}

// The shop lists' tile: picture, name, price row, level pips, badge, balance line, pack amount and the two
// highlight pulses.
ItemTile* AddItemTilePrefab(RunBuilder& b, ContentFile& shared0)
{
    GameObject* root = b.NewObject("Item Tile");
    auto* tile = root != nullptr ? b.AddBehaviour<ItemTile>(*root, "ItemTile", shared0) : nullptr;
    auto* first = root != nullptr
                      ? b.AddBehaviour<Toolkit::UIScaleTween>(*root, "UIScaleTween", shared0, "Toolkit", false)
                      : nullptr;
    auto* second = root != nullptr
                       ? b.AddBehaviour<Toolkit::UIScaleTween>(*root, "UIScaleTween", shared0, "Toolkit", false)
                       : nullptr;
    if (tile == nullptr || first == nullptr || second == nullptr ||
        b.AddButtonBox(*root, Vector3f(200.0f, 240.0f, 0.0f)) == nullptr)
        return nullptr;
    first->endValue = ZorvaEngine::Vector3(1.1f, 1.1f, 1.0f);
    first->lengthSeconds = 0.2f;
    second->endValue = ZorvaEngine::Vector3(1.2f, 1.2f, 1.0f);
    second->lengthSeconds = 0.3f;
    tile->highlightA = first;
    tile->highlightB = second;
    b.Finish(*root, shared0);
    // A card (the badge, in one of its two looks) with the name on top, the picture, then the pack's amount or
    // the level pips, the price and the balance, each on a line of its own; dark text on the light card.
    const ZorvaEngine::Color ink(0.14f, 0.19f, 0.33f, 1.0f);
    auto label = [&](GameObject& parent, const char* name, int32_t width, Vector3f at) -> Toolkit::UITextWidget*
    {
        Toolkit::UITextWidget* text = AddLabel(b, shared0, shared0, parent, name, width, at);
        if (text != nullptr)
        {
            text->height = 28;
            text->widgetColor = ink;
            text->drawOrder = 2;
        }
        return text;
    };
    auto sprite = [&](GameObject& parent, const char* name, Vector3f at, int32_t size) -> Toolkit::UISpriteWidget*
    {
        Toolkit::UISpriteWidget* widget = AddSquareSprite(b, shared0, shared0, parent, name, size, at);
        if (widget != nullptr)
            widget->drawOrder = 1;
        return widget;
    };
    // The parts in the prefab's long-standing order (the card comes after the pips; its draw order puts it under
    // them).
    tile->nameLabel = label(*root, "Name", 168, Vector3f(0.0f, 94.0f, 0.0f));
    tile->picture = AddPicture(b, shared0, shared0, *root, "Picture", Vector3f(0.0f, 22.0f, 0.0f));
    GameObject* priceRow = AddPart(b, shared0, *root, "Price Row", Vector3f(0.0f, -76.0f, 0.0f));
    GameObject* pipRow = AddPart(b, shared0, *root, "Pip Row", Vector3f(0.0f, -48.0f, 0.0f));
    GameObject* balanceRow = AddPart(b, shared0, *root, "Balance Row", Vector3f(0.0f, -102.0f, 0.0f));
    if (tile->nameLabel == nullptr || tile->picture == nullptr || priceRow == nullptr || pipRow == nullptr ||
        balanceRow == nullptr)
        return nullptr;
    tile->picture->width = 110;
    tile->picture->height = 110;
    tile->picture->drawOrder = 1;
    tile->priceRow = Wrap(priceRow);
    tile->pipRow = Wrap(pipRow);
    tile->balanceRow = Wrap(balanceRow);
    tile->priceLabel = label(*priceRow, "Price", 90, Vector3f(14.0f, 0.0f, 0.0f));
    tile->priceIcon = sprite(*priceRow, "Price Icon", Vector3f(-44.0f, 0.0f, 0.0f), 26);
    std::vector<Toolkit::UISpriteWidget*> pips;
    for (int i = 0; i < 5; ++i)
    {
        const std::string name = "Pip " + std::to_string(i + 1);
        pips.push_back(sprite(*pipRow, name.c_str(), Vector3f(-56.0f + 28.0f * static_cast<float>(i), 0.0f, 0.0f), 22));
        if (pips.back() == nullptr)
            return nullptr;
    }
    tile->pips = ArrayOf<Toolkit::UISpriteWidget>(pips);
    tile->badge = AddSizedSprite(b, shared0, shared0, *root, "Badge", 184, 236, ItemTile::kBadgeSprites[0],
                                 Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    if (tile->badge == nullptr)
        return nullptr;
    tile->badge->mode = Toolkit::SpriteMode::NineSlice;
    tile->badge->drawOrder = 0;
    tile->balanceIcon = sprite(*balanceRow, "Balance Icon", Vector3f(-64.0f, 0.0f, 0.0f), 22);
    tile->balanceLabel = label(*balanceRow, "Balance", 130, Vector3f(12.0f, 0.0f, 0.0f));
    tile->quantityLabel = label(*root, "Quantity", 168, Vector3f(0.0f, -48.0f, 0.0f));
    return tile->priceLabel != nullptr && tile->priceIcon != nullptr && tile->balanceIcon != nullptr &&
                   tile->balanceLabel != nullptr && tile->quantityLabel != nullptr
               ? tile
               : nullptr;
}

// A prize list's section (the prizes of one tier) with its tile and divider prefabs: the tier's title, the
// section's background and the header on its left, and the colours of the three tiers.
PrizeTierSection* AddPrizeSectionPrefab(RunBuilder& b, ContentFile& shared0)
{
    PrizeTile* tile = nullptr;
    GameObject* tileObject = b.Prefab<PrizeTile>("Prize Tile", shared0, "PrizeTile", &tile);
    if (tileObject == nullptr || tile == nullptr)
        return nullptr;
    tile->icon = AddPicture(b, shared0, shared0, *tileObject, "Icon", Vector3f(0.0f, 12.0f, 0.0f));
    tile->label = AddLabel(b, shared0, shared0, *tileObject, "Label", 80, Vector3f(0.0f, -44.0f, 0.0f));
    GameObject* divider = b.Prefab("Prize Divider", shared0);
    PrizeTierSection* section = nullptr;
    GameObject* sectionObject = b.Prefab<PrizeTierSection>("Prize Section", shared0, "PrizeTierSection", &section);
    if (tile->icon == nullptr || tile->label == nullptr || divider == nullptr || sectionObject == nullptr ||
        section == nullptr)
        return nullptr;
    tile->icon->width = tile->icon->height = 72;
    tile->label->height = 30;
    tile->label->engineFontSize = 20;
    tile->label->widgetColor = kPrizeTextColour;
    section->tilePrefab = tile;
    section->dividerPrefab = Wrap(divider);
    // The section's origin is its left edge (the pop-up centres it by its width): the tier's header on the
    // left with the tier's name on it, the prizes' card behind the whole width.
    constexpr float kWidth = 600.0f;
    constexpr int32_t kHeaderWidth = 120;
    const auto height = static_cast<int32_t>(kPrizeSectionHeight);
    section->width = kWidth;
    section->titleLabel = AddLabel(b, shared0, shared0, *sectionObject, "Title", kHeaderWidth - 12,
                                   Vector3f(kHeaderWidth / 2.0f, 0.0f, 0.0f));
    const auto sprite = [&](const char* name, int32_t width, float x) -> Toolkit::UISpriteWidget*
    {
        GameObject* object = b.NewChild(name, *sectionObject, Vector3f(x, 0.0f, 0.0f));
        auto* widget = object != nullptr
                           ? b.AddBehaviour<Toolkit::UISpriteWidget>(*object, "UISpriteWidget", shared0, "Toolkit")
                           : nullptr;
        if (widget == nullptr)
            return nullptr;
        widget->width = width;
        widget->height = height;
        widget->spriteName = flowtext::Str(name);
        widget->mode = Toolkit::SpriteMode::NineSlice;
        b.Finish(*object, shared0);
        return widget;
    };
    section->background = sprite("Prize Section Card", static_cast<int32_t>(kWidth), kWidth / 2.0f);
    section->header = sprite("Prize Tier Card", kHeaderWidth, kHeaderWidth / 2.0f);
    if (section->titleLabel == nullptr || section->background == nullptr || section->header == nullptr)
        return nullptr;
    section->background->drawOrder = -1;
    section->titleLabel->drawOrder = 1;
    section->titleLabel->engineFontSize = 24;
    section->titleLabel->widgetColor = kPrizeTextColour;
    const ZorvaEngine::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    section->tierStyles = ArrayOf<PrizeTierStyle>(
        {PrizeTierStyle::Create(PrizeTierLow, white, ZorvaEngine::Color(0.6f, 0.8f, 1.0f, 1.0f)),
         PrizeTierStyle::Create(PrizeTierMiddle, white, ZorvaEngine::Color(0.8f, 0.6f, 1.0f, 1.0f)),
         PrizeTierStyle::Create(PrizeTierTop, white, ZorvaEngine::Color(1.0f, 0.8f, 0.3f, 1.0f))});
    return section->titleLabel != nullptr && section->background != nullptr && section->header != nullptr ? section
                                                                                                          : nullptr;
}

// A coin counter: the label with its counter and audio source, fed by its screen (not following the store).
CurrencyCounter* AddCoinCounter(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& parent,
                                const char* name, Vector3f position, GameObject** made = nullptr)
{
    GameObject* object = b.NewChild(name, parent, position);
    if (made != nullptr)
        *made = object;
    auto* label = object != nullptr ? b.AddBehaviour<Toolkit::UITextWidget>(*object, "UITextWidget", shared0, "Toolkit")
                                    : nullptr;
    auto* counter = object != nullptr ? b.AddBehaviour<CurrencyCounter>(*object, "CurrencyCounter", shared0) : nullptr;
    if (label == nullptr || counter == nullptr || b.AddSource(*object) == nullptr)
        return nullptr;
    label->width = 200;
    label->height = 40;
    counter->followStore = false;
    counter->countClip = nullptr;
    counter->baseLabelWidth = 200;
    counter->maxLabelWidth = 400;
    counter->frameStretch = 1.0f;
    b.Finish(*object, level0);
    return counter;
}

PrizeRevealEntry* AddRevealEntry(RunBuilder& b, ContentFile& level0, GameObject& parent, const char* name,
                                 Vector3f position, float delay, GameObject** made = nullptr)
{
    GameObject* object = AddPart(b, level0, parent, name, position);
    if (made != nullptr)
        *made = object;
    return object != nullptr ? PrizeRevealEntry::Create(TransformOf(object), delay) : nullptr;
}

// The prize reveal under the interface root, off until played: the whole panel is its button; the boxes and
// the prize views with their pop-in entries, the contents pop-up with its section prefab, the coin particles
// flying to the coin counter.
PrizeReveal* AddPrizeReveal(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& uiRoot)
{
    GameObject* object = b.NewChild("Prize Reveal", uiRoot);
    auto* panel =
        object != nullptr ? b.AddBehaviour<Toolkit::UIPanel>(*object, "UIPanel", shared0, "Toolkit") : nullptr;
    auto* reveal = object != nullptr ? b.AddBehaviour<PrizeReveal>(*object, "PrizeReveal", shared0) : nullptr;
    auto* idle = object != nullptr
                     ? b.AddBehaviour<Toolkit::UIScaleTween>(*object, "UIScaleTween", shared0, "Toolkit", false)
                     : nullptr;
    // Switches the panel off when it wakes (a hidden group that deactivates its object): off until played.
    auto* offGroup = object != nullptr ? b.AddBehaviour<TransitionGroup>(*object, "TransitionGroup", shared0) : nullptr;
    if (panel == nullptr || reveal == nullptr || idle == nullptr || offGroup == nullptr ||
        b.AddButtonBox(*object, Vector3f(1136.0f, 640.0f, 0.0f)) == nullptr)
        return nullptr;
    panel->drawOrder = kPrizeRevealDrawOrder;
    offGroup->shown = false;
    offGroup->deactivateWhenHidden = true;
    idle->startValue = ZorvaEngine::Vector3(0.9f, 0.9f, 1.0f);
    idle->endValue = ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f);
    idle->lengthSeconds = 0.2f;
    reveal->idleTween = idle;
    reveal->exit = PrizeRevealExit::Reset;
    b.Finish(*object, level0);

    GameObject* boxesObject = nullptr;
    reveal->boxesGroup =
        AddSwitchedGroup(b, level0, shared0, *object, "Boxes Group", &boxesObject, Vector3f(0.0f, 0.0f, 0.0f));
    if (reveal->boxesGroup == nullptr)
        return nullptr;
    reveal->boxesGroup->shown = true;
    reveal->countLabel = AddLabel(b, level0, shared0, *boxesObject, "Box Count", 120, Vector3f(100.0f, -100.0f, 0.0f));
    PrizeRevealEntry* box = AddRevealEntry(b, level0, *boxesObject, "Box", Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    PrizeRevealEntry* boxLabel =
        AddRevealEntry(b, level0, *boxesObject, "Box Caption", Vector3f(0.0f, -160.0f, 0.0f), 0.1f);
    GameObject* prizeObject = AddPart(b, level0, *object, "Prize View");
    if (reveal->countLabel == nullptr || box == nullptr || boxLabel == nullptr || prizeObject == nullptr)
        return nullptr;
    reveal->boxEntries = ArrayOf<PrizeRevealEntry>({box, boxLabel});
    GameObject* highlight = AddPart(b, level0, *prizeObject, "Highlight");
    GameObject* display = AddPart(b, level0, *prizeObject, "Prize Model");
    GameObject* caption = nullptr;
    PrizeRevealEntry* name =
        AddRevealEntry(b, level0, *prizeObject, "Prize Caption", Vector3f(0.0f, -160.0f, 0.0f), 0.1f, &caption);
    if (highlight == nullptr || display == nullptr || name == nullptr)
        return nullptr;
    reveal->highlight = Wrap(highlight);
    reveal->displayParent = TransformOf(display);
    reveal->prizeEntries = ArrayOf<PrizeRevealEntry>({PrizeRevealEntry::Create(TransformOf(display), 0.0f), name});
    reveal->nameLabel = AddLabel(b, level0, shared0, *caption, "Prize Name", 400);
    reveal->amountLabel = AddLabel(b, level0, shared0, *caption, "Prize Amount", 400, Vector3f(0.0f, -50.0f, 0.0f));
    reveal->picture = AddPicture(b, level0, shared0, *object, "Background", Vector3f(0.0f, 0.0f, 10.0f));
    if (reveal->nameLabel == nullptr || reveal->amountLabel == nullptr || reveal->picture == nullptr)
        return nullptr;

    // The coin particles start at the prize and fly to the coin counter at the top.
    GameObject* origin = b.NewChild("Coin Particles", *object);
    if (origin == nullptr)
        return nullptr;
    ParticleSystemDescription coins;
    coins.looping = true;
    coins.playOnAwake = true;
    coins.startSpeed = 400.0f;
    coins.startLifetime = 1.0f;
    coins.startSize = 24.0f;
    coins.rate = 20.0f;
    ParticleSystem* particles = AddParticleSystem(b.Session(), *origin, coins);
    if (particles == nullptr)
        return nullptr;
    b.AddAppended(*origin, *particles);
    b.Finish(*origin, level0);
    reveal->particleOrigin = TransformOf(origin);
    reveal->particles = ScriptObjectOf<ZorvaEngine::ParticleSystem>(particles);
    GameObject* counterObject = nullptr;
    reveal->coinCounter =
        AddCoinCounter(b, level0, shared0, *object, "Coin Counter", Vector3f(0.0f, 280.0f, 0.0f), &counterObject);
    if (reveal->particles == nullptr || reveal->coinCounter == nullptr)
        return nullptr;
    reveal->particleTarget = TransformOf(counterObject);

    // The contents pop-up: its own switched group, the section prefab and the featured prize.
    GameObject* contentsObject = nullptr;
    reveal->contentsGroup =
        AddSwitchedGroup(b, level0, shared0, *object, "Contents Group", &contentsObject, Vector3f(0.0f, 0.0f, 0.0f));
    auto* popup = contentsObject != nullptr
                      ? b.AddBehaviour<PrizeContentsPopup>(*contentsObject, "PrizeContentsPopup", shared0)
                      : nullptr;
    PrizeTierSection* section =
        reveal->contentsGroup != nullptr && popup != nullptr ? AddPrizeSectionPrefab(b, shared0) : nullptr;
    if (section == nullptr)
        return nullptr;
    b.FinishComponentsOnly(*contentsObject, level0);
    if (!AddPrizeContentsParts(b, level0, shared0, *contentsObject, *popup, *reveal->contentsGroup, *section))
        return nullptr;
    reveal->contentsPopup = popup;
    if (AddHandlerButton(b, level0, shared0, *boxesObject, "Contents Button", Vector3f(300.0f, -250.0f, 0.0f), reveal,
                         "ShowContents") == nullptr ||
        AddHandlerButton(b, level0, shared0, *contentsObject, "Close Contents Button", Vector3f(300.0f, -250.0f, 0.0f),
                         reveal, "HideContents") == nullptr)
        return nullptr;
    return reveal;
}

// The run summary: the score, the run's coins and the coin total counting up, and the rating prompt.
RunSummaryScreen* AddRunSummary(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& uiRoot)
{
    GameObject* object = nullptr;
    auto* screen = AddPanelScreen<RunSummaryScreen>(b, level0, shared0, uiRoot, "Run Summary Screen",
                                                    "RunSummaryScreen", kMainMenuDrawOrder, &object);
    if (screen == nullptr)
        return nullptr;
    screen->countSpeed = 1000.0f;
    screen->scoreText = AddLabel(b, level0, shared0, *object, "Score", 300, Vector3f(0.0f, 100.0f, 0.0f));
    screen->coinsText = AddLabel(b, level0, shared0, *object, "Run Coins", 300, Vector3f(0.0f, 20.0f, 0.0f));
    screen->coinCounter = AddCoinCounter(b, level0, shared0, *object, "Coin Total", Vector3f(0.0f, -60.0f, 0.0f));
    screen->ratePrompt =
        AddButton<RatePrompt>(b, level0, shared0, *object, "Rate Button", "RatePrompt", Vector3f(0.0f, -200.0f, 0.0f));
    return screen->scoreText != nullptr && screen->coinsText != nullptr && screen->coinCounter != nullptr &&
                   screen->ratePrompt != nullptr
               ? screen
               : nullptr;
}

// The run's coin label, distance label and upgrade gauge on the run's screen.
bool AddInRunWidgets(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& hud)
{
    GameObject* coinsObject = nullptr;
    TransitionGroup* coinsGroup =
        AddSwitchedGroup(b, level0, shared0, hud, "Run Coins", &coinsObject, Vector3f(-400.0f, 0.0f, 0.0f));
    if (coinsGroup == nullptr)
        return false;
    // The label's object stays on (it listens); only its group's object switches.
    GameObject* labelObject = b.NewChild("Run Coins Label", hud, Vector3f(-400.0f, -40.0f, 0.0f));
    auto* coins =
        labelObject != nullptr ? b.AddBehaviour<RunCoinsLabel>(*labelObject, "RunCoinsLabel", shared0) : nullptr;
    if (coins == nullptr)
        return false;
    coins->group = coinsGroup;
    // Once the first coin of a run has shown the count, it stays for the rest of the run: a count that came and
    // went between coins read as a counter gone blank.
    coins->showDuration = kRunCoinsShowSeconds;
    b.Finish(*labelObject, level0);
    coins->label = AddLabel(b, level0, shared0, *coinsObject, "Coins", 160);

    GameObject* distanceObject = b.NewChild("Distance", hud, Vector3f(400.0f, 0.0f, 0.0f));
    auto* distanceText =
        distanceObject != nullptr
            ? b.AddBehaviour<Toolkit::UITextWidget>(*distanceObject, "UITextWidget", shared0, "Toolkit")
            : nullptr;
    if (distanceText == nullptr || b.AddBehaviour<DistanceLabel>(*distanceObject, "DistanceLabel", shared0) == nullptr)
        return false;
    distanceText->width = 200;
    distanceText->height = 40;
    b.Finish(*distanceObject, level0);

    GameObject* gaugeObject = b.NewChild("Upgrade Gauge", hud, Vector3f(400.0f, -50.0f, 0.0f));
    if (gaugeObject == nullptr ||
        b.AddBehaviour<Toolkit::UIValueSlider>(*gaugeObject, "UIValueSlider", shared0, "Toolkit") == nullptr ||
        b.AddBehaviour<UpgradeGauge>(*gaugeObject, "UpgradeGauge", shared0) == nullptr)
        return false;
    b.Finish(*gaugeObject, level0);
    return coins->label != nullptr;
}

// The in-run menu, which pauses the run while it shows, and the pause screen that a run left for it shows
// over the main menu (the game goes on behind it): a dimmed backdrop over the whole view and a card with the
// screen's title, as tall as the screen's buttons need (units, from the card's top at 195); their buttons come
// with the navigation buttons' step.
PlainScreen* AddPausingScreen(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& uiRoot,
                              const char* name, bool pauseGame, int32_t cardHeight)
{
    GameObject* object = nullptr;
    auto* screen =
        AddPanelScreen<PlainScreen>(b, level0, shared0, uiRoot, name, "PlainScreen", kPausingScreenDrawOrder, &object);
    if (screen == nullptr)
        return nullptr;
    screen->pauseGame = pauseGame;
    Toolkit::UISpriteWidget* dim =
        AddSizedSprite(b, level0, shared0, *object, "Dim", kPausingDimWidth, kPausingDimHeight, kInterfaceWhiteSprite,
                       Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    constexpr float kCardTop = 195.0f;
    Toolkit::UISpriteWidget* card =
        AddSizedSprite(b, level0, shared0, *object, "Pause Card", 460, cardHeight, "Pause Card",
                       Vector3f(0.0f, kCardTop - static_cast<float>(cardHeight) * 0.5f, 0.0f), nullptr);
    if (dim == nullptr || card == nullptr ||
        !AddLocalizedLabel(b, level0, shared0, *object, "Title", kPausedTitleKey, 420, Vector3f(0.0f, 170.0f, 0.0f)))
        return nullptr;
    dim->widgetColor = ZorvaEngine::Color(0.05f, 0.08f, 0.2f, 0.55f);
    dim->drawOrder = -2;
    card->drawOrder = -1;
    return screen;
}

bool AddPrizeAndSummaryContent(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& uiRoot,
                               SlopeGameManager& manager)
{
    if (AddItemDisplayPrefab(b, shared0) == nullptr || AddItemTilePrefab(b, shared0) == nullptr ||
        AddPrizeReveal(b, level0, shared0, uiRoot) == nullptr)
        return false;
    manager.endScreenC = AddRunSummary(b, level0, shared0, uiRoot);
    GameObject* hud = FindObjectNamed(level0, "HUD Screen");
    return manager.endScreenC != nullptr && hud != nullptr && AddInRunWidgets(b, level0, shared0, *hud);
}

bool AddMenu(RunBuilder& b, ContentFile& level0, ContentFile& shared0, SlopeGameManager& manager)
{
    GameObject* resultObject = b.NewObject("Result Screen");
    auto* result =
        resultObject != nullptr ? b.AddBehaviour<RecordScreen>(*resultObject, "RecordScreen", shared0) : nullptr;
    if (result == nullptr)
        return false;
    result->maxLength = 12;
    manager.resultScreen = result;
    b.Finish(*resultObject, level0);

    GameObject* uiRoot = b.NewObject("UI Root");
    if (uiRoot == nullptr ||
        b.AddBehaviour<Toolkit::UIRootScaler>(*uiRoot, "UIRootScaler", shared0, "Toolkit") == nullptr)
        return false;
    b.Finish(*uiRoot, level0);
    GameObject* menuObject = b.NewChild("Menu Manager", *uiRoot);
    auto* menu = menuObject != nullptr ? b.AddBehaviour<MenuManager>(*menuObject, "MenuManager", shared0) : nullptr;
    if (menu == nullptr)
        return false;
    if (!AddFrontEndRoot(b, level0, shared0, *menu))
        return false;
    b.Finish(*menuObject, level0);
    MainMenuScreen* mainMenu = AddMainMenu(b, level0, shared0, *uiRoot);
    menu->firstRunScreen = AddFirstRunScreen(b, level0, shared0, *uiRoot);
    if (mainMenu == nullptr || menu->firstRunScreen == nullptr)
        return false;
    menu->startScreen = mainMenu;
    manager.mainScreen = mainMenu;
    manager.pauseScreen = AddPausingScreen(b, level0, shared0, *uiRoot, "Pause Screen", false, 300);
    manager.runMenuScreen = AddPausingScreen(b, level0, shared0, *uiRoot, "Run Menu Screen", true, 460);
    if (manager.pauseScreen == nullptr || manager.runMenuScreen == nullptr)
        return false;
    manager.hudScreen = AddNotificationBanner(b, level0, shared0, *uiRoot, "HUD Screen");
    return manager.hudScreen != nullptr && AddCollectionScreen(b, level0, shared0, *uiRoot) &&
           AddPrizeAndSummaryContent(b, level0, shared0, *uiRoot, manager);
}

bool AddManager(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    GameObject* object = b.NewObject("Game Manager");
    auto* manager =
        object != nullptr ? b.AddBehaviour<SlopeGameManager>(*object, "SlopeGameManager", shared0) : nullptr;
    if (manager == nullptr)
        return false;
    manager->defaultNameKey = flowtext::Str(GameConstants::kDefaultNameKey);
    manager->scoreBoardKey = flowtext::Str(GameConstants::kScoreBoardKey);
    manager->startObjectPrefab = Wrap(b.Prefab("Start Gate", shared0));
    manager->runStartPrefab = Wrap(b.Prefab("Start Banner", shared0));
    manager->bestMarkerPrefab = Wrap(AddMarkerPrefab(b, shared0, "Best Marker", true));
    // The menu's background set: snow trees a little behind the view's left edge.
    SpawnSet* trees = nullptr;
    ZorvaEngine::GameObject* tree = Wrap(b.Prefab("Snow Tree", shared0));
    if (tree == nullptr || b.Prefab<SpawnSet>("Background Trees", shared0, "SpawnSet", &trees) == nullptr ||
        trees == nullptr)
        return false;
    trees->prefabs = ArrayOf<ZorvaEngine::GameObject>({tree});
    trees->leadDistance = 10.0f;
    trees->alignToGround = true;
    manager->backgroundSets = ArrayOf<SpawnSet>({trees});
    manager->menuMusic = FindBehaviour<LoopMusicTrack>(level0);
    manager->gameMusic = FindBehaviour<SequencedMusicTrack>(level0);
    manager->runStartSound = FindSoundNamed(shared0, "Whoosh");
    if (manager->startObjectPrefab == nullptr || manager->runStartPrefab == nullptr ||
        manager->bestMarkerPrefab == nullptr || manager->menuMusic == nullptr || manager->gameMusic == nullptr ||
        manager->runStartSound == nullptr || !AddMenu(b, level0, shared0, *manager))
        return false;
    b.Finish(*object, level0);
    return true;
}

// The in-run hint panel under the interface root: its fading group (hidden until a hint comes), the icon and
// the text (the text's object is switched off for hints without text).
HintPanel* AddHintPanel(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    GameObject* root = FindObjectNamed(level0, "UI Root");
    GameObject* object = root != nullptr ? b.NewChild("Hint Panel", *root, Vector3f(0.0f, 200.0f, 0.0f)) : nullptr;
    if (object == nullptr || b.AddBehaviour<Toolkit::UIPanel>(*object, "UIPanel", shared0, "Toolkit") == nullptr)
        return nullptr;
    auto* fade = b.AddBehaviour<AlphaTransition>(*object, "AlphaTransition", shared0);
    auto* group = b.AddBehaviour<TransitionGroup>(*object, "TransitionGroup", shared0);
    auto* panel = b.AddBehaviour<HintPanel>(*object, "HintPanel", shared0);
    if (fade == nullptr || group == nullptr || panel == nullptr)
        return nullptr;
    group->shown = false;
    GameObject* iconObject = b.NewChild("Icon", *object, Vector3f(-160.0f, 0.0f, 0.0f));
    auto* icon = iconObject != nullptr
                     ? b.AddBehaviour<Toolkit::UISpriteWidget>(*iconObject, "UISpriteWidget", shared0, "Toolkit")
                     : nullptr;
    if (icon == nullptr)
        return nullptr;
    b.Finish(*iconObject, level0);
    GameObject* textObject = b.NewChild("Text", *object, Vector3f(40.0f, 0.0f, 0.0f));
    auto* label = textObject != nullptr
                      ? b.AddBehaviour<Toolkit::UITextWidget>(*textObject, "UITextWidget", shared0, "Toolkit")
                      : nullptr;
    if (label == nullptr)
        return nullptr;
    label->width = 280;
    label->height = 40;
    b.Finish(*textObject, level0);
    panel->panel = group;
    panel->iconSprite = icon;
    panel->label = label;
    panel->labelObject = Wrap(textObject);
    b.Finish(*object, level0);
    return panel;
}

bool AddTips(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    HintPanel* panel = AddHintPanel(b, level0, shared0);
    if (panel == nullptr)
        return false;

    struct TipDescription
    {
        const char* name;
        std::vector<const char*> keys;
    };
    const TipDescription tips[] = {{"Tip Jump", {"TIP_JUMP"}}, {"Tip Coins", {"TIP_COINS", "TIP_COINS_MORE"}}};
    std::vector<TipTrigger*> templates;
    for (const TipDescription& tip : tips)
    {
        TipTrigger* trigger = nullptr;
        if (b.Prefab<TipTrigger>(tip.name, shared0, "TipTrigger", &trigger) == nullptr || trigger == nullptr)
            return false;
        std::vector<HintEntry*> entries;
        for (const char* key : tip.keys)
            entries.push_back(HintEntry::Create(key));
        trigger->tipIds = ArrayOf<HintEntry>(entries);
        templates.push_back(trigger);
    }
    // The hint counters, each waiting for one situation of the run: a freeze, a landed flip, a belly slide, a rock
    // hit, a muted start, the sled and its cargo, the serpent, a power stage, a jelly cube, the snowball.
    bool made = true;
    const auto counter = [&](auto* kind, const char* name, const char* className, const char* key, HintIcon icon)
    {
        using T = std::remove_pointer_t<decltype(kind)>;
        T* instance = nullptr;
        if (!made || b.template Prefab<T>(name, shared0, className, &instance) == nullptr || instance == nullptr)
        {
            made = false;
            return static_cast<T*>(nullptr);
        }
        instance->tipIds = ArrayOf<HintEntry>({HintEntry::Create(key, icon)});
        templates.push_back(instance);
        return instance;
    };
    counter(static_cast<FreezeHintCounter*>(nullptr), "Hint Freeze", "FreezeHintCounter", "HINT_FREEZE", HintIconTap);
    counter(static_cast<FlipLandingHintCounter*>(nullptr), "Hint Flips", "FlipLandingHintCounter", "HINT_FLIPS",
            HintIconFlip);
    counter(static_cast<BellyslideHintCounter*>(nullptr), "Hint Belly Slide", "BellyslideHintCounter",
            "HINT_BELLY_SLIDE", HintIconHold);
    if (auto* hazard = counter(static_cast<HazardHintCounter*>(nullptr), "Hint Rocks", "HazardHintCounter",
                               "HINT_HAZARD", HintIconDanger))
        hazard->hazardKey = flowtext::Str("rock");
    if (auto* start = counter(static_cast<RunStartHintCounter*>(nullptr), "Hint Sound", "RunStartHintCounter",
                              "HINT_RUN_START", HintIconInfo))
        start->onlyWhenMuted = true;
    if (auto* cargo = counter(static_cast<AttachmentHintCounter*>(nullptr), "Hint Sled Cargo", "AttachmentHintCounter",
                              "HINT_SLED_CARGO", HintIconItem))
    {
        cargo->attachmentIds = ArrayOf<scripthost::ManagedString>({flowtext::Str(kSledCrateName)});
        cargo->formKey = flowtext::Str(kSledFormKey);
    }
    if (auto* layers = counter(static_cast<CarriedLayerHintCounter*>(nullptr), "Hint Serpent",
                               "CarriedLayerHintCounter", "HINT_SERPENT", HintIconItem))
        layers->formKey = flowtext::Str(kSerpentFormKey);
    if (auto* stage = counter(static_cast<PowerStageHintCounter*>(nullptr), "Hint Power Stage", "PowerStageHintCounter",
                              "HINT_POWER_STAGE", HintIconFlip))
        stage->minStage = 1;
    counter(static_cast<JellyCubeHintCounter*>(nullptr), "Hint Jelly Cube", "JellyCubeHintCounter", "HINT_JELLY_CUBE",
            HintIconTap);
    if (auto* sled = counter(static_cast<FormReplacedHintCounter*>(nullptr), "Hint Sled", "FormReplacedHintCounter",
                             "HINT_SLED", HintIconJump))
        sled->formKey = flowtext::Str(kSledFormKey);
    if (auto* snowball = counter(static_cast<SnowballHintCounter*>(nullptr), "Hint Snowball", "SnowballHintCounter",
                                 "HINT_SNOWBALL", HintIconInfo))
        snowball->formKey = flowtext::Str(PlayerConstants::kSnowballFormKey);
    if (auto* spent = counter(static_cast<MountSpentHintCounter*>(nullptr), "Hint Sled Spent", "MountSpentHintCounter",
                              "HINT_SLED_SPENT", HintIconInfo))
        spent->formKey = flowtext::Str(kSledFormKey);
    if (!made)
        return false;
    GameObject* object = b.NewObject("Tip Manager");
    auto* manager = object != nullptr ? b.AddBehaviour<TipManager>(*object, "TipManager", shared0) : nullptr;
    if (manager == nullptr)
        return false;
    manager->templates = ArrayOf<TipTrigger>(templates);
    manager->display = panel;
    b.Finish(*object, level0);
    return true;
}

// A gift piece: its object name is the piece's name, and its root is the collection slot the banner and the
// collection screen show for it, with the marker that is on once the piece has been collected.
GameObject* AddGiftPiecePrefab(RunBuilder& b, ContentFile& shared0, const char* name)
{
    CollectionSlot* slot = nullptr;
    GameObject* piece = b.Prefab<CollectionSlot>(name, shared0, "CollectionSlot", &slot);
    GameObject* marker = piece != nullptr ? AddPart(b, shared0, *piece, "Collected Marker") : nullptr;
    if (slot == nullptr || marker == nullptr)
        return nullptr;
    slot->collectedMarker = Wrap(marker);
    return piece;
}

bool AddDailyReward(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    auto* banner = FindBehaviour<NotificationBanner>(level0);
    auto* hint = FindBehaviour<CollectionBanner>(level0);
    auto* message = FindBehaviour<SetCompleteBanner>(level0);
    if (banner == nullptr || hint == nullptr || message == nullptr)
        return false;

    std::vector<ZorvaEngine::GameObject*> pieces;
    for (const char* name : {"Gift Piece Hat", "Gift Piece Scarf", "Gift Piece Boots"})
        pieces.push_back(Wrap(AddGiftPiecePrefab(b, shared0, name)));
    DailyGift* gift = nullptr;
    if (b.Prefab<DailyGift>("Daily Gift", shared0, "DailyGift", &gift) == nullptr || gift == nullptr)
        return false;
    gift->pieces = ArrayOf<ZorvaEngine::GameObject>(pieces);

    // Each day's reward is a free pack of coins.
    std::vector<Item*> rewards;
    const int32_t amounts[] = {50, 100, 150, 200, 300, 500};
    for (int32_t amount : amounts)
    {
        CurrencyPackItem* reward = nullptr;
        const std::string name = "Daily Coins " + std::to_string(amount);
        if (b.Prefab<CurrencyPackItem>(name.c_str(), shared0, "CurrencyPackItem", &reward) == nullptr ||
            reward == nullptr)
            return false;
        reward->currencyKind = 0;
        reward->amount = amount;
        reward->NameKey = flowtext::Str(GameConstants::kDailyCoinsNameKey);
        // The day's tile shows the pack's picture.
        reward->IconName = flowtext::Str(shopart::kCoinPackPicture);
        // The reward message shows the pack through the item display, counting its coins.
        ItemDisplay* display = ItemDisplay::Create();
        display->widgetPrefab = FindBehaviourNamed<ItemDisplayWidget>(shared0, "Item Display");
        display->nameKey = flowtext::Str(GameConstants::kDailyCoinsNameKey);
        display->count = amount;
        reward->RewardIcon = display;
        rewards.push_back(reward);
    }
    GameObject* object = b.NewObject("Daily Reward");
    auto* daily = object != nullptr ? b.AddBehaviour<DailyReward>(*object, "DailyReward", shared0) : nullptr;
    if (daily == nullptr)
        return false;
    daily->giftPrefabs = ArrayOf<DailyGift>({gift});
    daily->rewards = ArrayOf<Item>(rewards);
    daily->giftHint = hint;
    daily->rewardMessage = message;
    daily->banner = banner;
    b.Finish(*object, level0);
    return true;
}

bool AddMarkerAndCamera(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    if (AddMarkerPrefab(b, shared0, "Distance Marker", false) == nullptr)
        return false;

    GameObject* camera = FindObjectNamed(level0, "Main Camera");
    auto* follow = camera != nullptr ? b.AddBehaviour<FollowCamera>(*camera, "FollowCamera", shared0) : nullptr;
    if (follow == nullptr)
        return false;
    // The idle framings keep the camera where the scene puts it (one metre up, ten back).
    follow->menuOffset = ZorvaEngine::Vector3(0.0f, 1.0f, -10.0f);
    follow->idleOffset = ZorvaEngine::Vector3(0.0f, 1.0f, -10.0f);
    follow->rigOffset = ZorvaEngine::Vector3(0.0f, 1.0f, -10.0f);
    // The run's framings for the camera's 60 degree view on a wide screen: the skier a third of the way in from
    // the left with the slope ahead in view, farther back as the avalanche closes in and as the slope ahead
    // rises (the class's own framings, ten units ahead and ten back, put the skier on the screen's left edge).
    // Even the widest keeps the skier a figure a player reads (some 35 pixels of a 640 pixel high screen) and
    // within kFollowCameraWidestDistance, the view the terrain worlds keep built.
    follow->farOffsetLow = ZorvaEngine::Vector3(6.0f, 1.0f, -16.0f);
    follow->nearOffsetLow = ZorvaEngine::Vector3(8.0f, 1.0f, -24.0f);
    follow->farOffsetHigh = ZorvaEngine::Vector3(14.0f, -6.0f, -34.0f);
    follow->nearOffsetHigh = ZorvaEngine::Vector3(16.0f, -8.0f, -kFollowCameraWidestDistance);
    // The camera object is in the level already: only its new behaviour joins the file.
    for (const ContentFile::Entry& entry : level0.GetObjects())
        if (entry.object == camera)
        {
            b.FinishComponentsOnly(*camera, level0);
            return true;
        }
    return false;
}
} // namespace

bool AddRunContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    RunBuilder builder(session, scripts);
    return AddManager(builder, level0, shared0) && AddTips(builder, level0, shared0) &&
           AddDailyReward(builder, level0, shared0) && AddMarkerAndCamera(builder, level0, shared0);
}

bool AddBootSceneContent(ContentSession& session, ContentScripts& scripts, ContentFile& level1, ContentFile& shared1)
{
    RunBuilder builder(session, scripts);
    const SynthesisedSoundDescription voice = {"Boot Voice", 330.0f, 0.5f, 22050, 22050, 1, false};
    AudioClip* clip = AddSynthesisedClip(session, shared1, voice);
    GameObject* object = builder.NewObject("Boot Screen");
    if (clip == nullptr || object == nullptr || builder.AddSource(*object) == nullptr)
        return false;
    auto* boot = builder.AddBehaviour<BootScreen>(*object, "BootScreen", shared1);
    auto* ready = builder.AddBehaviour<ReadySignal>(*object, "ReadySignal", shared1);
    if (boot == nullptr || ready == nullptr)
        return false;
    boot->voiceClips = ArrayOf<ZorvaEngine::AudioClip>({ScriptObjectOf<ZorvaEngine::AudioClip>(clip)});
    // The screen's intro: a half-second rise of the screen (shorter than the voice line), which the boot screen
    // plays first and waits for.
    content::ClipDescription intro;
    intro.name = "Boot Intro";
    intro.wrapMode = 1;
    intro.curves.push_back({"", 4, "m_LocalPosition.y", AnimationCurve()});
    intro.curves.back().curve.AddKey(Keyframe(0.0f, -0.5f, 1.0f, 1.0f));
    intro.curves.back().curve.AddKey(Keyframe(0.5f, 0.0f, 1.0f, 1.0f));
    AnimationClip* introClip = content::MakeAnimationClip(session, intro);
    if (introClip == nullptr || builder.AddAnimation(*object, {introClip}) == nullptr)
        return false;
    shared1.Add(*introClip);
    builder.Finish(*object, level1);
    return true;
}

bool AddPrizeContentsParts(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& contents,
                           PrizeContentsPopup& popup, TransitionGroup& group, PrizeTierSection& section)
{
    popup.group = &group;
    popup.sectionPrefab = &section;
    // One tier's section below the other, each as high as its card, on a card that hides what lies behind.
    popup.sectionSpacing = -(kPrizeSectionHeight + 12.0f);
    Toolkit::UISpriteWidget* card = AddSizedSprite(b, level0, shared0, contents, "Contents Card", 900, 560,
                                                   "Contents Card", Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    GameObject* sections = AddPart(b, level0, contents, "Sections", Vector3f(0.0f, 120.0f, 0.0f));
    popup.featuredName = AddLabel(b, level0, shared0, contents, "Featured Name", 400, Vector3f(0.0f, -200.0f, 0.0f));
    popup.featuredDescription =
        AddLabel(b, level0, shared0, contents, "Featured Description", 600, Vector3f(0.0f, -250.0f, 0.0f));
    // No pack of the game has a featured prize: the picture's object stays off (an empty picture draws a white
    // box) until the pop-up shows one.
    GameObject* featured = b.NewChild("Featured Picture", contents, Vector3f(0.0f, -100.0f, 0.0f));
    popup.featuredPicture =
        featured != nullptr ? b.AddBehaviour<Toolkit::UITextureWidget>(*featured, "UITextureWidget", shared0, "Toolkit")
                            : nullptr;
    if (popup.featuredPicture != nullptr)
    {
        b.Finish(*featured, level0);
        featured->Deactivate();
    }
    if (card == nullptr || sections == nullptr || popup.featuredName == nullptr ||
        popup.featuredDescription == nullptr || popup.featuredPicture == nullptr)
        return false;
    card->mode = Toolkit::SpriteMode::NineSlice;
    card->drawOrder = -2;

    for (Toolkit::UITextWidget* text : {popup.featuredName, popup.featuredDescription})
        text->widgetColor = kPrizeTextColour;
    popup.sectionParent = TransformOf(sections);
    return true;
}
