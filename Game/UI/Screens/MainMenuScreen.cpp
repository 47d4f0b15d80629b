/*
 * Drives the main menu from three sides: item selections become pictures, toggle buttons become
 * menu manager calls, and showing the screen starts the intro or applies the camera framing.
 * Refresh runs on waking, starting, showing and after a toggle; it reads the item store slots and
 * skips pictures that are already right. Work that must wait runs in two coroutine bodies that
 * hold the screen as owner and call back into it or write its openMode. openMode changes after the
 * manager accepts a screen, so a refused opening leaves the toggles as they were.
 */
#include "Game/UI/Screens/MainMenuScreen.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/FollowCamera.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/GameEnumerator.h"
#include "Game/Flow/VersionNotice.h"
#include "Game/Plugins/Ads/Brandrel.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/Prompts.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

using screens::Present;

namespace
{
// What the menu reads of a selection slot of the item store.
struct SlotView
{
    // Null when the slot has no live selection, so callers need just a null test.
    Item* selected = nullptr;
    int32_t selectedIndex = -1;
    int32_t defaultIndex = 0;
    Item* defaultItem = nullptr;
};

// The slot of the id; false without an item store or such a slot (the store logs the missing slot).
bool ReadSlot(const char* id, SlotView& view)
{
    ItemStore* store = ItemStore::Live();
    ItemGroup* slot = store != nullptr ? store->FindGroup(std::string(id)) : nullptr;
    // The view keeps its initial values here, so a caller must test the result before trusting the
    // indices.
    if (slot == nullptr)
        return false;
    view.selected = Present(slot->Selected) ? slot->Selected : nullptr;
    view.selectedIndex = slot->Current;
    view.defaultIndex = slot->DefaultIndex;
    view.defaultItem = slot->At(slot->DefaultIndex);
    return true;
}

// The item must not be null; the callers test the slot's selection first.
std::string IconNameOf(Item* item)
{
    return flowtext::Utf8(item->IconName);
}

// Switches the whole game object of the component, not just the component; a missing one is
// ignored.
void SetObjectActive(ZorvaEngine::Component* component, bool on)
{
    if (Present(component))
        component->get_gameObject()->SetActive(on);
}

// The first show's intro: two seconds of game time, then its end.
class MainMenuIntro : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(MainMenuIntro, GameEnumerator, "", "MainMenuScreen/<PlayIntro>c__Iterator0")
  public:
    MainMenuScreen* owner = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<MainMenuIntro>& c)
    {
        c.Field<&MainMenuIntro::owner>("<>f__this", scripthost::kFieldPrivate);
    }

  protected:
    // The first call has `from` 0, yields the wait and returns 1; the call after the wait gets 1,
    // ends the intro and finishes.
    int32_t Step(int32_t from) override
    {
        if (from == 0)
        {
            current = ZorvaEngine::WaitForSeconds::Create(MainMenuScreen::kIntroSeconds);
            return 1;
        }
        current = nullptr;
        // The screen can be destroyed during the two seconds, and then nothing is left to end.
        if (Present(owner))
            owner->EndIntro();
        return kFinished;
    }
};

// OpenWhenIdle's body: a frame at a time while the manager transitions, then the change, again every frame
// until it is accepted.
class MainMenuOpenWhenIdle : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(MainMenuOpenWhenIdle, GameEnumerator, "", "MainMenuScreen/<OpenWhenIdle>c__Iterator1")
  public:
    MainMenuScreen* owner = nullptr;
    MenuManager* manager = nullptr;
    MenuScreen* screen = nullptr;
    int32_t mode = 0;
    bool backTo = false;
    static void DeclareScriptMembers(scripthost::ClassBuilder<MainMenuOpenWhenIdle>& c)
    {
        c.Field<&MainMenuOpenWhenIdle::owner>("<>f__this", scripthost::kFieldPrivate)
            .Field<&MainMenuOpenWhenIdle::manager>("<manager>", scripthost::kFieldPrivate)
            .Field<&MainMenuOpenWhenIdle::screen>("screen", scripthost::kFieldPrivate)
            .Field<&MainMenuOpenWhenIdle::mode>("mode", scripthost::kFieldPrivate)
            .Field<&MainMenuOpenWhenIdle::backTo>("backTo", scripthost::kFieldPrivate);
    }

  protected:
    // The step number is ignored: returning 1 simply means trying the same tests again next frame.
    int32_t Step(int32_t) override
    {
        current = nullptr;
        // If the manager or the menu goes away during the wait, the request is dropped without a
        // change of mode.
        if (!Present(manager) || !Present(owner))
            return kFinished;
        if (manager->IsTransitioning())
            return 1;
        // An idle manager can still refuse, for instance while an overlay blocks the screen layer,
        // so a refusal means another frame's wait.
        if (!(backTo ? manager->BackTo(screen) : manager->Push(screen)))
            return 1;
        owner->openMode = mode;
        return kFinished;
    }
};

// The new body is known just to this local until the coroutine starts, so it is rooted for the
// length of the call.
template <class Body> void StartBody(MainMenuScreen& screen, Body* body)
{
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&body));
    screen.StartCoroutine(body);
}
} // namespace

MainMenuScreen* MainMenuScreen::Instance = nullptr;

MainMenuScreen* MainMenuScreen::Live()
{
    return Present(Instance) ? Instance : nullptr;
}

void MainMenuScreen::SetPicture(Toolkit::UITextureWidget* widget, WidgetPicture& picture, const std::string& name)
{
    if (!Present(widget))
        return;
    // The comparison is by texture name, so a repeated refresh does not load the same picture
    // again. A destroyed texture counts as no picture and is loaded anew.
    ZorvaEngine::Texture* shown = widget->GetMainTexture();
    if (Present(shown) && flowtext::Utf8(shown->get_name()) == name)
        return;
    picture.Load(widget, flowtext::Str(name));
}

void MainMenuScreen::Refresh()
{
    RefreshTheme();
    RefreshPictures();
}

void MainMenuScreen::RefreshTheme()
{
    SlotView theme;
    if (!ReadSlot(GameConstants::kThemeGroupId, theme) || theme.selected == nullptr)
        return;
    // A selection already handled is skipped unless it is the slot's default, which is checked at
    // each refresh. With default 0, the same item at index 3 does nothing the second time, while
    // index 0 goes to SetPicture again, whose name test then avoids a reload.
    if (theme.selected != lastThemeItem || theme.selectedIndex == theme.defaultIndex)
    {
        SetPicture(themePicture, themeTexture, IconNameOf(theme.selected));
        lastThemeItem = theme.selected;
    }
}

void MainMenuScreen::RefreshPictures()
{
    if (ItemStore::Live() == nullptr)
        return;
    // No last item is remembered for the backdrop; the name test in SetPicture is what prevents
    // repeated loads.
    SlotView backdrop;
    if (ReadSlot(GameConstants::kMenuBackdropGroupId, backdrop) && backdrop.selected != nullptr)
        SetPicture(backdropPicture, backdropTexture, IconNameOf(backdrop.selected));
    // Needed when the player goes from item B to the default and back to B. The default hid the
    // object but left lastSlotItem at B, so the block below is skipped and this line alone brings
    // B's picture back.
    SetObjectActive(slotPicture, true);
    SlotView slot;
    if (!ReadSlot(GameConstants::kMenuSlotGroupId, slot) || slot.selected == nullptr)
        return;
    if (slot.selected != lastSlotItem || slot.selectedIndex == slot.defaultIndex)
    {
        SetObjectActive(slotPicture, true);
        // The default item is shown as no picture at all. It is not stored in lastSlotItem, which
        // keeps naming the item whose picture the widget was last given.
        if (slot.selected == slot.defaultItem)
            SetObjectActive(slotPicture, false);
        else
        {
            SetPicture(slotPicture, slotTexture, slot.selected->GetPicturePath());
            lastSlotItem = slot.selected;
        }
    }
}

// From mode 0, the first button pushes its screen and sets mode 1; pressed again it closes the
// screen and returns to 0. The second button pressed in mode 1 matches neither branch and just
// refreshes. Without a live manager nothing happens, not even the refresh.
void MainMenuScreen::Toggle(MenuScreen* screen, int32_t mode)
{
    if (MenuManager::Live() == nullptr)
        return;
    if (openMode == 0)
        Open(screen, mode, false);
    else if (openMode == mode)
    {
        // Closing goes through the screen's own back hook, so the screen decides how it leaves;
        // the hook's result is not used.
        if (Present(screen))
            screen->OnBackKey();
        openMode = 0;
    }
    Refresh();
}

void MainMenuScreen::ToggleFirst()
{
    Toggle(firstScreen, 1);
}

void MainMenuScreen::ToggleSecond()
{
    Toggle(secondScreen, 2);
}

void MainMenuScreen::Open(MenuScreen* screen, int32_t mode, bool replace)
{
    MenuManager* manager = MenuManager::Live();
    if (manager == nullptr || !Present(screen))
        return;
    // A refused change keeps the old mode, so the next press of the same button tries to open
    // again.
    if (replace ? manager->ReplaceScreen(screen) : manager->Push(screen))
        openMode = mode;
}

void MainMenuScreen::OpenWhenIdle(MenuScreen* screen, int32_t mode, bool backTo)
{
    MenuManager* manager = MenuManager::Live();
    if (manager == nullptr)
        return;
    // Each call starts its own waiting body with its own copy of the arguments; a later call does
    // not replace an earlier one.
    auto* body = scripthost::Heap::New<MainMenuOpenWhenIdle>(&scripthost::ClassOf<MainMenuOpenWhenIdle>());
    body->owner = this;
    body->manager = manager;
    body->screen = screen;
    body->mode = mode;
    body->backTo = backTo;
    StartBody(*this, body);
}

// Writes the menu's offset into the live follow camera. Both ways out of the intro, EndIntro and a
// later OnShow, come through here.
void MainMenuScreen::ApplyCameraVector()
{
    if (FollowCamera* camera = FollowCamera::Live())
        camera->menuOffset = cameraVector;
}

void MainMenuScreen::EndIntro()
{
    ApplyCameraVector();
    if (Present(introGroup))
        introGroup->Hide();
}

void MainMenuScreen::Awake()
{
    MenuScreen::Awake();
    // Set before Refresh, and the latest screen to wake takes over the singleton.
    Instance = this;
    Refresh();
}

void MainMenuScreen::Start()
{
    MenuScreen::Start();
    // Refreshing again picks up an item store that was not live yet in Awake, where the refresh
    // would have done nothing.
    Refresh();
    Brandrel::sendContentRequest(scripthost::NewStringFromUtf8(GameConstants::kMainMenuPlacement), true, true, nullptr);
}

// The result is the quit prompt's own, and MenuManager::HandleBack passes it on to its caller.
bool MainMenuScreen::OnBackKey()
{
    return QuitPrompt::Show();
}

void MainMenuScreen::OnShow()
{
    MenuScreen::OnShow();
    Refresh();
    if (!introShown)
    {
        // Set before the body starts, so a second show within the two seconds takes the other
        // branch. The body still running then repeats the same two steps, framing the camera and
        // hiding the group.
        introShown = true;
        if (Present(introGroup))
            introGroup->Show();
        auto* body = scripthost::Heap::New<MainMenuIntro>(&scripthost::ClassOf<MainMenuIntro>());
        body->owner = this;
        StartBody(*this, body);
    }
    else
    {
        if (Present(introGroup))
            introGroup->Hide();
        ApplyCameraVector();
    }
    if (Present(VersionNotice::Instance))
        VersionNotice::Instance->Check();
}

void MainMenuScreen::OnDestroy()
{
    // Each loaded picture is released together with the widget that shows it.
    slotTexture.Release(slotPicture, true);
    backdropTexture.Release(backdropPicture, true);
    themeTexture.Release(themePicture, true);
    // A newer menu may have taken the singleton in its Awake; in that case it must stay.
    if (Instance == this)
        Instance = nullptr;
}

void MainMenuScreen::DeclareScriptMembers(scripthost::ClassBuilder<MainMenuScreen>& c)
{
    // The quoted names are what the script host is given, so renaming a C++ member does not change
    // them. The picture holders are not declared here; OnDestroy releases them.
    c.Field<&MainMenuScreen::Instance>("<Instance>k__BackingField", scripthost::kFieldPrivate)
        .Field<&MainMenuScreen::introGroup>("introGroup")
        .Field<&MainMenuScreen::secondScreen>("secondScreen")
        .Field<&MainMenuScreen::firstScreen>("firstScreen")
        .Field<&MainMenuScreen::slotPicture>("slotPicture")
        .Field<&MainMenuScreen::backdropPicture>("backdropPicture")
        .Field<&MainMenuScreen::themePicture>("themePicture")
        .Field<&MainMenuScreen::lastSlotItem>("lastSlotItem", scripthost::kFieldPrivate)
        .Field<&MainMenuScreen::lastThemeItem>("lastThemeItem", scripthost::kFieldPrivate)
        .Field<&MainMenuScreen::introShown>("introShown", scripthost::kFieldPrivate)
        .Field<&MainMenuScreen::openMode>("openMode", scripthost::kFieldPrivate)
        .Field<&MainMenuScreen::cameraVector>("cameraVector")
        .Method<&MainMenuScreen::Refresh>("Refresh")
        .Method<&MainMenuScreen::RefreshTheme>("RefreshTheme")
        .Method<&MainMenuScreen::RefreshPictures>("RefreshPictures")
        .Method<&MainMenuScreen::ToggleFirst>("ToggleFirst")
        .Method<&MainMenuScreen::ToggleSecond>("ToggleSecond")
        .Method<&MainMenuScreen::Open>("Open")
        .Method<&MainMenuScreen::OpenWhenIdle>("OpenWhenIdle")
        .Method<&MainMenuScreen::EndIntro>("EndIntro")
        .Method<&MainMenuScreen::Start>("Start")
        .Method<&MainMenuScreen::Awake>("Awake")
        .Method<&MainMenuScreen::OnBackKey>("OnBackKey")
        .Method<&MainMenuScreen::OnShow>("OnShow")
        .Method<&MainMenuScreen::OnDestroy>("OnDestroy");
}

void DeclareMainMenuScreenScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<MainMenuScreen>();
    // The coroutine bodies are script classes as well, since OnShow and OpenWhenIdle allocate them
    // on the script heap by class.
    m.Class<MainMenuIntro>();
    m.Class<MainMenuOpenWhenIdle>();
}
