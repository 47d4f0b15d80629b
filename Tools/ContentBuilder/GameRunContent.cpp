#include "Tools/ContentBuilder/GameRunContent.h"

#include "Game/Flow/BootScreen.h"
#include "Game/Flow/DailyReward.h"
#include "Game/Flow/DistanceMarker.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/FollowCamera.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/MusicTrack.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/StandIns/BannerStandIns.h"
#include "Game/Flow/StandIns/ItemStandIns.h"
#include "Game/Flow/StandIns/ServiceStandIns.h"
#include "Game/Flow/Tips.h"
#include "Game/UI/Screens/AchievementBanner.h"
#include "Game/UI/Screens/BannerMessages.h"
#include "Game/UI/Screens/CollectionScreen.h"
#include "Game/UI/Screens/DayTiles.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/NotificationBanner.h"
#include "Game/UI/Screens/StandIns/ScreenStandIns.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Tools/ContentBuilder/AudioContent.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
template <class T> T* ScriptObjectOf(Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
}

template <class T> scripthost::ArrayOf<T*>* ArrayOf(const std::vector<T*>& items)
{
    auto* array = scripthost::NewArrayOf<T*>(&scripthost::ClassOf<T>(), static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = items[i];
    return array;
}

// Makes game objects with transforms and behaviours of the game's module into one file: the scene (objects
// of the level) or the shared assets (prefabs).
class RunBuilder
{
  public:
    RunBuilder(ContentSession& session, ContentScripts& scripts) : m_Session(session), m_Scripts(scripts) {}

    MonoScript* Script(const char* className, ContentFile& shared, const char* nameSpace = "")
    {
        const std::string key = std::string(nameSpace) + "." + className;
        auto found = m_ScriptsByName.find(key);
        if (found != m_ScriptsByName.end())
            return found->second;
        MonoScript* script = m_Scripts.CreateScript(m_Session, className, nameSpace);
        if (script != nullptr)
            shared.Add(*script);
        m_ScriptsByName[key] = script;
        return script;
    }

    // A new object with its transform at the position; its components go into `file` with it when
    // Finish is called.
    GameObject* NewObject(const char* name, Vector3f position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        Transform* transform = nullptr;
        GameObject* gameObject = m_Session.CreateGameObject(name, position, &transform);
        if (gameObject != nullptr)
            m_Pending.push_back({gameObject, transform});
        return gameObject;
    }

    template <class T>
    T* AddBehaviour(GameObject& gameObject, const char* className, ContentFile& shared, const char* nameSpace = "")
    {
        MonoScript* script = Script(className, shared, nameSpace);
        MonoBehaviour* behaviour = script != nullptr ? m_Scripts.CreateBehaviour(m_Session, *script) : nullptr;
        if (behaviour == nullptr)
            return nullptr;
        gameObject.AppendComponentNoNotify(behaviour);
        m_Pending.push_back({&gameObject, behaviour});
        return dynamic_cast<T*>(behaviour->GetInstance());
    }

    AudioSource* AddSource(GameObject& gameObject)
    {
        AudioSource* source = m_Session.Create<AudioSource>();
        if (source == nullptr)
            return nullptr;
        source->SetPlayOnAwake(false);
        gameObject.AppendComponentNoNotify(source);
        m_Pending.push_back({&gameObject, source});
        return source;
    }

    // A new object under the parent, assembled as data (the children list and the parent reference).
    GameObject* NewChild(const char* name, GameObject& parent, Vector3f position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        GameObject* child = NewObject(name, position);
        if (child == nullptr)
            return nullptr;
        Transform* parentTransform = parent.GetTransformPtr();
        Transform* childTransform = child->GetTransformPtr();
        parentTransform->GetChildrenForAssembly().push_back(childTransform);
        childTransform->SetParentReferenceForAssembly(parentTransform);
        return child;
    }

    // A trigger box the size of a button, so the toolkit's input camera can hit it and the button is
    // clickable.
    BoxCollider* AddButtonBox(GameObject& gameObject, Vector3f size)
    {
        BoxCollider* box = m_Session.Create<BoxCollider>();
        if (box == nullptr)
            return nullptr;
        box->SetSize(size);
        box->SetIsTrigger(true);
        gameObject.AppendComponentNoNotify(box);
        m_Pending.push_back({&gameObject, box});
        return box;
    }

    // The components made for an object that is in a file already.
    void FinishComponentsOnly(GameObject& gameObject, ContentFile& file) { AddComponentsOf(gameObject, file); }

    // Activates the object and puts it with the components made for it into the file.
    void Finish(GameObject& gameObject, ContentFile& file)
    {
        gameObject.Activate();
        file.Add(gameObject);
        AddComponentsOf(gameObject, file);
    }

    // A prefab of one object (with an optional behaviour) in the shared assets.
    template <class T = ZorvaEngine::MonoBehaviour>
    GameObject* Prefab(const char* name, ContentFile& shared, const char* className = nullptr, T** behaviour = nullptr)
    {
        GameObject* gameObject = NewObject(name);
        if (gameObject == nullptr)
            return nullptr;
        if (className != nullptr)
        {
            T* added = AddBehaviour<T>(*gameObject, className, shared);
            if (added == nullptr)
                return nullptr;
            if (behaviour != nullptr)
                *behaviour = added;
        }
        Finish(*gameObject, shared);
        return gameObject;
    }

  private:
    void AddComponentsOf(GameObject& gameObject, ContentFile& file)
    {
        std::vector<std::pair<GameObject*, Component*>> rest;
        for (const auto& [owner, component] : m_Pending)
            if (owner == &gameObject)
                file.Add(*component);
            else
                rest.push_back({owner, component});
        m_Pending.swap(rest);
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    // Components made and not yet in a file, with their objects.
    std::vector<std::pair<GameObject*, Component*>> m_Pending;
    std::map<std::string, MonoScript*> m_ScriptsByName;
};

template <class T> T* FindBehaviour(ContentFile& file)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object))
            if (auto* instance = dynamic_cast<T*>(behaviour->GetInstance()))
                return instance;
    return nullptr;
}

GameObject* FindObjectNamed(ContentFile& file, const char* name)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (auto* gameObject = dynamic_cast<GameObject*>(entry.object);
            gameObject != nullptr && gameObject->GetName() == core::string(name))
            return gameObject;
    return nullptr;
}

Sound* FindSoundNamed(ContentFile& file, const char* name)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object);
            behaviour != nullptr && behaviour->GetName() == core::string(name))
            if (auto* sound = dynamic_cast<Sound*>(behaviour->GetInstance()))
                return sound;
    return nullptr;
}

ZorvaEngine::GameObject* Wrap(GameObject* gameObject)
{
    return ScriptObjectOf<ZorvaEngine::GameObject>(gameObject);
}

// A distance-marker prefab: the marker and its label on one object.
GameObject* AddMarkerPrefab(RunBuilder& b, ContentFile& shared0, const char* name, bool showBest)
{
    GameObject* marker = b.NewObject(name);
    if (marker == nullptr)
        return nullptr;
    auto* distance = b.AddBehaviour<DistanceMarker>(*marker, "DistanceMarker", shared0);
    auto* label = b.AddBehaviour<TextWidgetStandIn>(*marker, "TextWidgetStandIn", shared0);
    if (distance == nullptr || label == nullptr)
        return nullptr;
    distance->label = label;
    distance->showBest = showBest;
    b.Finish(*marker, shared0);
    return marker;
}

// Draw orders of the run's banner messages, the overlay backdrop, the dialogs above it and the full-screen
// flash above everything (screens draw below them).
constexpr int32_t kBannerDrawOrder = 40;
constexpr int32_t kBackdropDrawOrder = 50;
constexpr int32_t kDialogDrawOrder = 60;
constexpr int32_t kFlashDrawOrder = 100;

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

    auto label = [&](GameObject& parent, const char* labelName) -> Toolkit::UITextWidget*
    {
        GameObject* object = b.NewChild(labelName, parent);
        auto* text = object != nullptr
                         ? b.AddBehaviour<Toolkit::UITextWidget>(*object, "UITextWidget", shared0, "Toolkit")
                         : nullptr;
        if (text != nullptr)
            b.Finish(*object, shared0);
        return text;
    };
    auto button = [&](const char* buttonName, Toolkit::UITextWidget** caption) -> Toolkit::UIClickButton*
    {
        GameObject* object = b.NewChild(buttonName, *root);
        auto* click = object != nullptr
                          ? b.AddBehaviour<Toolkit::UIClickButton>(*object, "UIClickButton", shared0, "Toolkit")
                          : nullptr;
        // The button's background is the widget its press tints.
        if (click == nullptr || b.AddButtonBox(*object, Vector3f(200.0f, 60.0f, 0.0f)) == nullptr ||
            b.AddBehaviour<Toolkit::UISpriteWidget>(*object, "UISpriteWidget", shared0, "Toolkit") == nullptr)
            return nullptr;
        b.Finish(*object, shared0);
        *caption = label(*object, "Caption");
        return *caption != nullptr ? click : nullptr;
    };
    dialog->titleLabel = label(*root, "Title");
    dialog->messageLabel = label(*root, "Message");
    GameObject* pictureObject = b.NewChild("Picture", *root);
    dialog->picture =
        pictureObject != nullptr
            ? b.AddBehaviour<Toolkit::UITextureWidget>(*pictureObject, "UITextureWidget", shared0, "Toolkit")
            : nullptr;
    if (dialog->picture == nullptr)
        return nullptr;
    b.Finish(*pictureObject, shared0);
    dialog->firstButton = button("First Button", &dialog->firstCaption);
    if (dialog->titleLabel == nullptr || dialog->messageLabel == nullptr || dialog->firstButton == nullptr)
        return nullptr;
    if (twoButtons && (dialog->secondButton = button("Second Button", &dialog->secondCaption)) == nullptr)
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

// A child with a text label of the width given.
Toolkit::UITextWidget* AddLabel(RunBuilder& b, ContentFile& file, ContentFile& shared0, GameObject& parent,
                                const char* name, int32_t width, Vector3f position = Vector3f(0.0f, 0.0f, 0.0f))
{
    GameObject* object = b.NewChild(name, parent, position);
    auto* label = object != nullptr ? b.AddBehaviour<Toolkit::UITextWidget>(*object, "UITextWidget", shared0, "Toolkit")
                                    : nullptr;
    if (label == nullptr)
        return nullptr;
    label->width = width;
    label->height = 40;
    b.Finish(*object, file);
    return label;
}

// A plain child (a parent of a row, a marker, a panel).
GameObject* AddPart(RunBuilder& b, ContentFile& file, GameObject& parent, const char* name,
                    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f))
{
    GameObject* object = b.NewChild(name, parent, position);
    if (object != nullptr)
        b.Finish(*object, file);
    return object;
}

ZorvaEngine::Transform* TransformOf(GameObject* gameObject)
{
    return gameObject != nullptr ? ScriptObjectOf<ZorvaEngine::Transform>(gameObject->GetTransformPtr()) : nullptr;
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
    auto* reward = AddBannerMessage<SetCompleteBannerStandIn>(b, level0, shared0, *object, "Reward Banner",
                                                              "SetCompleteBannerStandIn", &rewardObject);
    if (reward == nullptr)
        return nullptr;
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
    tile->dayLabel = AddLabel(b, shared0, shared0, *root, "Day Label", 150, Vector3f(0.0f, -60.0f, 0.0f));
    GameObject* next = AddPart(b, shared0, *root, "Next Marker");
    GameObject* done = AddPart(b, shared0, *root, "Done Marker");
    GameObject* amount = AddPart(b, shared0, *root, "Amount", Vector3f(0.0f, 60.0f, 0.0f));
    if (tile->dayLabel == nullptr || next == nullptr || done == nullptr || amount == nullptr)
        return nullptr;
    tile->nextMarker = Wrap(next);
    tile->doneMarker = Wrap(done);
    tile->amountGroup = Wrap(amount);
    tile->amountLabel = AddLabel(b, shared0, shared0, *amount, "Amount Label", 150);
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
    tile->dayLabel = AddLabel(b, level0, shared0, *root, "Day Label", 150, Vector3f(0.0f, -60.0f, 0.0f));
    tile->nameLabel = AddLabel(b, level0, shared0, *root, "Name", 150, Vector3f(0.0f, 60.0f, 0.0f));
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

bool AddMenu(RunBuilder& b, ContentFile& level0, ContentFile& shared0, SlopeGameManager& manager)
{
    struct ScreenSlot
    {
        const char* name;
        ZorvaEngine::MonoBehaviour* SlopeGameManager::*field;
    };
    const ScreenSlot screens[] = {
        {"Main Screen", &SlopeGameManager::mainScreen},         {"HUD Screen", &SlopeGameManager::hudScreen},
        {"Pause Screen", &SlopeGameManager::pauseScreen},       {"Run Menu Screen", &SlopeGameManager::runMenuScreen},
        {"Continue Screen", &SlopeGameManager::continueScreen}, {"End Screen A", &SlopeGameManager::endScreenA},
        {"End Screen B", &SlopeGameManager::endScreenB},        {"End Screen C", &SlopeGameManager::endScreenC},
    };
    MenuScreen* mainScreen = nullptr;
    for (const ScreenSlot& slot : screens)
    {
        // The run's screen is the notification banner, under the interface root (below).
        if (slot.field == &SlopeGameManager::hudScreen)
            continue;
        GameObject* object = b.NewObject(slot.name);
        auto* screen = object != nullptr
                           ? b.AddBehaviour<PlaceholderScreenStandIn>(*object, "PlaceholderScreenStandIn", shared0)
                           : nullptr;
        if (screen == nullptr)
            return false;
        manager.*slot.field = screen;
        if (slot.field == &SlopeGameManager::mainScreen)
            mainScreen = screen;
        b.Finish(*object, level0);
    }
    GameObject* resultObject = b.NewObject("Result Screen");
    auto* result = resultObject != nullptr
                       ? b.AddBehaviour<RecordScreenStandIn>(*resultObject, "RecordScreenStandIn", shared0)
                       : nullptr;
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
    menu->startScreen = mainScreen;
    if (!AddFrontEndRoot(b, level0, shared0, *menu))
        return false;
    b.Finish(*menuObject, level0);
    manager.hudScreen = AddNotificationBanner(b, level0, shared0, *uiRoot, "HUD Screen");
    return manager.hudScreen != nullptr && AddCollectionScreen(b, level0, shared0, *uiRoot);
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

bool AddTips(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    GameObject* panelObject = b.NewObject("Hint Panel");
    auto* panel =
        panelObject != nullptr ? b.AddBehaviour<HintPanelStandIn>(*panelObject, "HintPanelStandIn", shared0) : nullptr;
    if (panel == nullptr)
        return false;
    b.Finish(*panelObject, level0);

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
    auto* message = FindBehaviour<SetCompleteBannerStandIn>(level0);
    if (banner == nullptr || hint == nullptr || message == nullptr)
        return false;

    std::vector<ZorvaEngine::GameObject*> pieces;
    for (const char* name : {"Gift Piece Hat", "Gift Piece Scarf", "Gift Piece Boots"})
        pieces.push_back(Wrap(AddGiftPiecePrefab(b, shared0, name)));
    DailyGift* gift = nullptr;
    if (b.Prefab<DailyGift>("Daily Gift", shared0, "DailyGift", &gift) == nullptr || gift == nullptr)
        return false;
    gift->pieces = ArrayOf<ZorvaEngine::GameObject>(pieces);

    std::vector<ItemStandIn*> rewards;
    const int32_t amounts[] = {50, 100, 150, 200, 300, 500};
    for (int32_t amount : amounts)
    {
        CurrencyPackItemStandIn* reward = nullptr;
        const std::string name = "Daily Coins " + std::to_string(amount);
        if (b.Prefab<CurrencyPackItemStandIn>(name.c_str(), shared0, "CurrencyPackItemStandIn", &reward) == nullptr ||
            reward == nullptr)
            return false;
        reward->costKind = 0;
        reward->cost = amount;
        reward->currencyKind = 0;
        reward->amount = amount;
        reward->nameKey = flowtext::Str(GameConstants::kDailyCoinsNameKey);
        rewards.push_back(reward);
    }
    GameObject* object = b.NewObject("Daily Reward");
    auto* daily = object != nullptr ? b.AddBehaviour<DailyReward>(*object, "DailyReward", shared0) : nullptr;
    if (daily == nullptr)
        return false;
    daily->giftPrefabs = ArrayOf<DailyGift>({gift});
    daily->rewards = ArrayOf<ItemStandIn>(rewards);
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
    builder.Finish(*object, level1);
    return true;
}
