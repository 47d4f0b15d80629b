/*
 * Runs the menus as two stacks, screens below and overlays above, with one timed transition at a
 * time in each stack. A change picks the outgoing and incoming screens, starts their animation,
 * alters the stack at once and leaves the hooks, reports and destruction to FinishTransition when
 * the timer runs out. MenuManager::Update drives both timers, counts the time on screen and sends
 * the back key to the uppermost layer in use. Callers must check the returned bool, because a
 * stack refuses changes during a transition.
 */
#include "Game/UI/Screens/MenuManager.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/GameEnumerator.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Progress/AnalyticsService.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/FirstRunScreen.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <algorithm>
#include <string>

using screens::Present;
using Toolkit::UIToolkitTools;

namespace
{
// The screen or null: a destroyed screen counts as missing wherever the layers compare with null.
MenuScreen* Live(MenuScreen* screen)
{
    return Present(screen) ? screen : nullptr;
}

// Needs a live screen, as its game object's name goes into the report. Without a rank tracker the
// rank is sent as 0.
void ReportScreen(const char* eventName, int32_t value, ScreenStack& layer, MenuScreen* screen)
{
    // The 16-bit number of every report is the player's rank.
    const int32_t rank = Present(RankTracker::Instance) ? RankTracker::Instance->Level : 0;
    // Both strings are kept in locals so that the c_str pointers stay valid during the call.
    const std::string layerName = flowtext::Utf8(layer.layerName);
    const std::string screenName = flowtext::Utf8(screen->get_gameObject()->get_name());
    AnalyticsService::Get()->LogEvent(eventName, value, static_cast<char16_t>(rank), layerName.c_str(),
                                      screenName.c_str());
}

// MenuManager.Start's body: one frame's wait, then the first screen.
class MenuManagerShowFirstScreen : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(MenuManagerShowFirstScreen, GameEnumerator, "", "MenuManager/<Start>c__Iterator0")
  public:
    MenuManager* owner = nullptr;
    MenuScreen* first = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<MenuManagerShowFirstScreen>& c)
    {
        c.Field<&MenuManagerShowFirstScreen::owner>("<>f__this", scripthost::kFieldPrivate)
            .Field<&MenuManagerShowFirstScreen::first>("<first>", scripthost::kFieldPrivate);
    }

  protected:
    // Step 0 just waits; the next one pushes. The push's result is ignored, so a refused first
    // screen is not tried again.
    int32_t Step(int32_t from) override
    {
        current = nullptr;
        if (from == 0)
            return 1;
        if (Present(owner))
            owner->Push(first);
        return kFinished;
    }
};

// ReplaceOverlayWhenIdle's body: a frame at a time while either layer transitions, then one replace.
class MenuManagerReplaceOverlayWhenIdle : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(MenuManagerReplaceOverlayWhenIdle, GameEnumerator, "",
                       "MenuManager/<ReplaceOverlayWhenIdleRoutine>c__Iterator1")
  public:
    MenuManager* owner = nullptr;
    MenuScreen* screen = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<MenuManagerReplaceOverlayWhenIdle>& c)
    {
        c.Field<&MenuManagerReplaceOverlayWhenIdle::owner>("<>f__this", scripthost::kFieldPrivate)
            .Field<&MenuManagerReplaceOverlayWhenIdle::screen>("screen", scripthost::kFieldPrivate);
    }

  protected:
    // The manager's IsTransitioning covers both layers, so a running screen change delays the
    // overlay as well. The replace is tried once: a screen already in the overlay layer is refused
    // and the routine still ends.
    int32_t Step(int32_t) override
    {
        current = nullptr;
        if (!Present(owner))
            return kFinished;
        if (owner->IsTransitioning())
            return 1;
        owner->ReplaceOverlay(screen);
        return kFinished;
    }
};

// Roots the body while this local is its sole holder, up to the point where the coroutine has
// started.
template <class Body> void StartBody(MenuManager& manager, Body* body)
{
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&body));
    manager.StartCoroutine(body);
}
} // namespace

// ---- ScreenStack

ScreenStack* ScreenStack::Create()
{
    return scripthost::Heap::New<ScreenStack>(&scripthost::ClassOf<ScreenStack>());
}

// A destroyed top gives null even when live screens lie beneath it; the search does not go further
// down.
MenuScreen* ScreenStack::Top() const
{
    return screens.empty() ? nullptr : Live(screens.back());
}

// Compares pointers alone, so an entry whose screen was destroyed still counts as contained.
bool ScreenStack::Contains(MenuScreen* screen) const
{
    return std::find(screens.begin(), screens.end(), screen) != screens.end();
}

// The stack must not be empty. The screen gets no transition and no hook; it is destroyed here if
// it is of the kind that goes when hidden.
void ScreenStack::DropTop()
{
    MenuScreen* top = screens.back();
    screens.pop_back();
    if (Present(top) && top->DestroyWhenHidden())
        ZorvaEngine::Object::Destroy(top->get_gameObject());
}

// ChangeScreens starts the animation and returns its length, which Update counts down. Either side
// can be null, as when the first screen enters or the last one leaves.
void ScreenStack::Change(MenuScreen* from, MenuScreen* to)
{
    transitionTimer = MenuScreen::ChangeScreens(from, to);
}

bool ScreenStack::Push(MenuScreen* screen)
{
    if (IsTransitioning())
        return false;
    // Pushing the screen that is already on top succeeds without a transition. A null or destroyed
    // screen on an empty stack also matches, so nothing is added then.
    if (Live(screen) == Top())
        return true;
    outgoing = Top();
    incoming = screen;
    Change(outgoing, screen);
    // The old top stays beneath: pushing B on [A] gives [A, B], and a later Pop brings A back.
    screens.push_back(screen);
    // Update acts just on timers above zero, so a change without an animation has to be finished
    // right here.
    if (transitionTimer == 0.0f)
        FinishTransition();
    return true;
}

// Popping [A, B] sends B out and brings A in. Popping the last screen leaves the stack empty with
// no incoming screen, and an empty stack returns false.
bool ScreenStack::Pop()
{
    if (IsTransitioning() || screens.empty())
        return false;
    outgoing = Top();
    screens.pop_back();
    incoming = Top();
    Change(outgoing, incoming);
    if (transitionTimer == 0.0f)
        FinishTransition();
    return true;
}

bool ScreenStack::Replace(MenuScreen* screen)
{
    // Unlike Push, this refuses a screen found anywhere in the stack, the current top included.
    if (IsTransitioning() || Contains(screen))
        return false;
    outgoing = Top();
    // Replacing on [A, B] with C gives [A, C]; on an empty stack there is nothing to take off and
    // C is simply added.
    if (!screens.empty())
        screens.pop_back();
    incoming = screen;
    Change(outgoing, screen);
    screens.push_back(screen);
    if (transitionTimer == 0.0f)
        FinishTransition();
    return true;
}

// From [A, B, C, D] back to B, D animates out, C is dropped silently and B comes in, leaving [A,
// B].
bool ScreenStack::BackTo(MenuScreen* target)
{
    // The Contains test also guarantees that the loop below meets the target before the stack runs
    // empty.
    if (IsTransitioning() || screens.empty() || !Contains(target))
        return false;
    if (screens.back() == target)
        return true;
    outgoing = Top();
    // The visible top is removed by hand, not by DropTop, because it must survive until its exit
    // animation ends; FinishTransition destroys it if needed.
    screens.pop_back();
    // The screens between leave without hooks; transient ones are destroyed now.
    while (screens.back() != target)
        DropTop();
    incoming = target;
    Change(outgoing, target);
    if (transitionTimer == 0.0f)
        FinishTransition();
    return true;
}

// With [A, B, C], anchor A and new screen D, the result is [A, D]: B and C are dropped and D comes
// in. If the anchor is already on top, nothing is dropped and this works like a push.
bool ScreenStack::BackToAndPush(MenuScreen* anchor, MenuScreen* screen)
{
    if (IsTransitioning() || screens.empty() || !Contains(anchor) || Contains(screen))
        return false;
    outgoing = Top();
    // This loop starts with the current top: a transient current screen is destroyed at once.
    while (screens.back() != anchor)
        DropTop();
    incoming = screen;
    // Checked again because the loop may just have destroyed the outgoing screen; the change then
    // runs with nothing leaving.
    Change(Live(outgoing), screen);
    screens.push_back(screen);
    if (transitionTimer == 0.0f)
        FinishTransition();
    return true;
}

// Changes the order alone, with no transition or hooks. The index counts from the bottom and is
// clamped: with two screens, 5 puts the new one on top and -1 at the bottom.
void ScreenStack::Insert(MenuScreen* screen, int32_t index)
{
    const int32_t at = std::clamp(index, 0, Count());
    screens.insert(screens.begin() + at, screen);
}

// With 0.25 left and steps of 0.1, the timer goes to 0.15, 0.05 and then below zero, where the
// transition finishes. After that the outer test keeps it from finishing again until a new timer
// is set.
void ScreenStack::Update(float dt)
{
    if (transitionTimer > 0.0f)
    {
        transitionTimer -= dt;
        if (!(transitionTimer > 0.0f))
            FinishTransition();
    }
}

void ScreenStack::FinishTransition()
{
    // The arriving screen is told and reported before the leaving one. A side that is missing or
    // was destroyed during the animation is skipped.
    if (MenuScreen* in = Live(incoming))
    {
        in->OnTransitionDone(false);
        ReportScreen(GameConstants::kScreenShownEvent, 0, *this, in);
    }
    if (MenuScreen* out = Live(outgoing))
    {
        out->OnTransitionDone(true);
        // The leaving report carries the time on screen in whole seconds, so it must come before
        // the reset below and before the screen is destroyed.
        ReportScreen(GameConstants::kScreenLeftEvent, ZorvaEngine::Mathf::RoundToInt(timeOnScreen), *this, out);
        if (out->DestroyWhenHidden())
            ZorvaEngine::Object::Destroy(out->get_gameObject());
        timeOnScreen = 0.0f;
        // Cleared so that a later finish does not tell or report the same screen as leaving twice.
        outgoing = nullptr;
    }
}

// The stack is a native vector and not a declared field, so its screens are marked here; otherwise
// the collector would not see the stack's references.
void ScreenStack::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (MenuScreen* screen : screens)
        tracer.Mark(screen);
}

void ScreenStack::DeclareScriptMembers(scripthost::ClassBuilder<ScreenStack>& c)
{
    c.Field<&ScreenStack::incoming>("incoming", scripthost::kFieldPrivate)
        .Field<&ScreenStack::outgoing>("outgoing", scripthost::kFieldPrivate)
        .Field<&ScreenStack::layerName>("layerName", scripthost::kFieldPrivate)
        .Field<&ScreenStack::transitionTimer>("transitionTimer", scripthost::kFieldPrivate)
        .Field<&ScreenStack::timeOnScreen>("timeOnScreen", scripthost::kFieldPrivate)
        .Method<&ScreenStack::Top>("Top")
        .Method<&ScreenStack::IsTransitioning>("IsTransitioning")
        .Method<&ScreenStack::Contains>("Contains")
        .Method<&ScreenStack::Push>("Push")
        .Method<&ScreenStack::Pop>("Pop")
        .Method<&ScreenStack::Replace>("Replace")
        .Method<&ScreenStack::BackTo>("BackTo")
        .Method<&ScreenStack::BackToAndPush>("BackToAndPush")
        .Method<&ScreenStack::Insert>("Insert")
        .Method<&ScreenStack::Update>("Update")
        .Method<&ScreenStack::FinishTransition>("FinishTransition");
}

// ---- MenuManager

MenuManager* MenuManager::Instance = nullptr;

MenuManager* MenuManager::Live()
{
    return Present(Instance) ? Instance : nullptr;
}

// Both layers exist from construction on, which is why the methods below use them without null
// tests.
MenuManager::MenuManager() : screenLayer(ScreenStack::Create()), overlayLayer(ScreenStack::Create()) {}

// Looks at the screen layer alone; an open overlay does not change the answer.
MenuScreen* MenuManager::GetCurrentScreen()
{
    return screenLayer->Top();
}

bool MenuManager::IsTransitioning()
{
    return screenLayer->IsTransitioning() || overlayLayer->IsTransitioning();
}

// The overlay test comes first, so a blocked call never touches the screen layer. Back, BackTo and
// BackToAndPush follow the same pattern.
bool MenuManager::Push(MenuScreen* screen)
{
    return !OverlayBlocks() && screenLayer->Push(screen);
}

bool MenuManager::Back()
{
    return !OverlayBlocks() && screenLayer->Pop();
}

bool MenuManager::BackTo(MenuScreen* screen)
{
    return !OverlayBlocks() && screenLayer->BackTo(screen);
}

bool MenuManager::BackToAndPush(MenuScreen* anchor, MenuScreen* screen)
{
    return !OverlayBlocks() && screenLayer->BackToAndPush(anchor, screen);
}

// Does not ask OverlayBlocks, so the screen under an overlay can be exchanged while the overlay
// stays open.
bool MenuManager::ReplaceScreen(MenuScreen* screen)
{
    return screenLayer->Replace(screen);
}

void MenuManager::InsertScreen(MenuScreen* screen, int32_t index)
{
    screenLayer->Insert(screen, index);
}

bool MenuManager::IsInStack(MenuScreen* screen)
{
    return screenLayer->Contains(screen);
}

// Returns what the screen's back hook returns, or false when blocked or without a live screen. The
// key is not passed to an overlay here; Update does that for the real key.
bool MenuManager::HandleBack()
{
    if (OverlayBlocks())
        return false;
    MenuScreen* current = screenLayer->Top();
    return current != nullptr && current->OnBackKey();
}

bool MenuManager::PushOverlay(MenuScreen* screen)
{
    // Read before the push, because the backdrop appears just with the first overlay and not with
    // those stacked on it.
    const bool wasEmpty = overlayLayer->screens.empty();
    const bool ok = overlayLayer->Push(screen);
    // The layer stays in transition for the longer of the two animations: a 0.2 second screen with
    // a 0.3 second backdrop gives 0.3.
    if (wasEmpty && ok && Present(overlayBackdrop))
        overlayLayer->transitionTimer = ZorvaEngine::Mathf::Max(overlayLayer->transitionTimer, overlayBackdrop->Show());
    return ok;
}

bool MenuManager::PopOverlay()
{
    // With no overlay open there is nothing to close, which counts as success here, whereas the
    // stack's own Pop would return false.
    if (overlayLayer->screens.empty())
        return true;
    const bool ok = overlayLayer->Pop();
    // The backdrop goes away with the last overlay, and again the longer animation sets the timer.
    if (ok && overlayLayer->screens.empty() && Present(overlayBackdrop))
        overlayLayer->transitionTimer = ZorvaEngine::Mathf::Max(overlayLayer->transitionTimer, overlayBackdrop->Hide());
    return ok;
}

bool MenuManager::ReplaceOverlay(MenuScreen* screen)
{
    return overlayLayer->Replace(screen);
}

// The target stays in the layer, so the layer cannot become empty and the backdrop is left alone.
bool MenuManager::OverlayBackTo(MenuScreen* screen)
{
    return overlayLayer->BackTo(screen);
}

bool MenuManager::OverlayBackToAndPush(MenuScreen* anchor, MenuScreen* screen)
{
    return overlayLayer->BackToAndPush(anchor, screen);
}

MessageDialog* MenuManager::GetOpenDialog()
{
    // Null when the top overlay is missing or of another type; a dialog covered by another overlay
    // is not found.
    return dynamic_cast<MessageDialog*>(overlayLayer->Top());
}

void MenuManager::ReplaceOverlayWhenIdle(MenuScreen* screen)
{
    auto* body = scripthost::Heap::New<MenuManagerReplaceOverlayWhenIdle>(
        &scripthost::ClassOf<MenuManagerReplaceOverlayWhenIdle>());
    body->owner = this;
    body->screen = screen;
    StartBody(*this, body);
}

void MenuManager::FlashThemeColour()
{
    ItemStore* store = ItemStore::Live();
    if (store == nullptr || !Present(flash))
        return;
    // The cast gives null when nothing is selected or the item is not a ThemeItem, and then there
    // is no flash.
    auto* theme = dynamic_cast<ThemeItem*>(store->SelectedOf(GameConstants::kThemeGroupId));
    if (Present(theme))
        flash->FlashColor(theme->flashColour);
}

void MenuManager::Awake()
{
    Instance = this;
    // The layer names go into the screen reports, so they are set before Start can bring in a
    // screen.
    screenLayer->layerName = flowtext::Str(GameConstants::kScreenLayerName);
    overlayLayer->layerName = flowtext::Str(GameConstants::kOverlayLayerName);
    // The flag keeps a repeated Awake from adding a second handler, whose token would overwrite
    // the first and leave that one impossible to remove.
    if (!themeHandlerAdded)
    {
        // Bound to this manager; removed again when the manager is destroyed.
        MenuManager* self = this;
        themeAppliedToken = ThemeItem::Applied.Add(
            [self]
            {
                if (Present(self))
                    self->FlashThemeColour();
            });
        themeHandlerAdded = true;
    }
}

void MenuManager::Start()
{
    // The first-run screen wins until it has been seen, then the start screen. If it is unset, the
    // start screen is used at once; with neither, the stack stays empty.
    MenuScreen* first = nullptr;
    if (Present(firstRunScreen) && !FirstRunScreen::HasBeenSeen())
        first = firstRunScreen;
    else if (Present(startScreen))
        first = startScreen;
    if (first == nullptr)
        return;
    auto* body = scripthost::Heap::New<MenuManagerShowFirstScreen>(&scripthost::ClassOf<MenuManagerShowFirstScreen>());
    body->owner = this;
    body->first = first;
    StartBody(*this, body);
}

void MenuManager::Update()
{
    const float dt = Toolkit::UIRealClock::GetDeltaTime();
    // Transitions advance before the key is read, so one that ends in this frame no longer blocks
    // a back press.
    overlayLayer->Update(dt);
    screenLayer->Update(dt);
    MenuScreen* overlayTop = overlayLayer->Top();
    // Time counts for the uppermost layer in use, so a screen's time stands still while an overlay
    // covers it.
    if (overlayTop != nullptr)
        overlayLayer->timeOnScreen += dt;
    else if (screenLayer->Top() != nullptr)
        screenLayer->timeOnScreen += dt;
    if (ZorvaEngine::Input::GetKeyDown(GameConstants::kBackKeyCode))
    {
        // An overlay takes the key even if its hook does nothing with it; the screen beneath is
        // not asked. OverlayBlocks is not consulted here.
        if (overlayTop != nullptr)
            overlayTop->OnBackKey();
        else if (MenuScreen* current = screenLayer->Top())
            current->OnBackKey();
    }
}

void MenuManager::OnDestroy()
{
    // The handler holds a plain pointer to this manager, so it has to leave the event before the
    // manager is gone.
    if (themeHandlerAdded)
        ThemeItem::Applied.Remove(themeAppliedToken);
    themeHandlerAdded = false;
    // Left alone if another manager has become the instance since.
    if (Instance == this)
        Instance = nullptr;
}

void MenuManager::DeclareScriptMembers(scripthost::ClassBuilder<MenuManager>& c)
{
    // The layers are declared as fields, and each layer then marks the screens in its own stack.
    // The prefab and root accessors are declared under `get_` names.
    c.Field<&MenuManager::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&MenuManager::firstRunScreen>("firstRunScreen")
        .Field<&MenuManager::startScreen>("startScreen")
        .Field<&MenuManager::noticeDialogPrefab>("noticeDialogPrefab")
        .Field<&MenuManager::confirmDialogPrefab>("confirmDialogPrefab")
        .Field<&MenuManager::alertDialogPrefab>("alertDialogPrefab")
        .Field<&MenuManager::dialogRoot>("dialogRoot")
        .Field<&MenuManager::flash>("flash")
        .Field<&MenuManager::screenLayer>("screenLayer", scripthost::kFieldPrivate)
        .Field<&MenuManager::overlayBackdrop>("overlayBackdrop")
        .Field<&MenuManager::overlayLayer>("overlayLayer", scripthost::kFieldPrivate)
        .Method<&MenuManager::GetCurrentScreen>("GetCurrentScreen")
        .Method<&MenuManager::IsTransitioning>("IsTransitioning")
        .Method<&MenuManager::Push>("Push")
        .Method<&MenuManager::Back>("Back")
        .Method<&MenuManager::BackTo>("BackTo")
        .Method<&MenuManager::BackToAndPush>("BackToAndPush")
        .Method<&MenuManager::ReplaceScreen>("ReplaceScreen")
        .Method<&MenuManager::InsertScreen>("InsertScreen")
        .Method<&MenuManager::IsInStack>("IsInStack")
        .Method<&MenuManager::HandleBack>("HandleBack")
        .Method<&MenuManager::PushOverlay>("PushOverlay")
        .Method<&MenuManager::PopOverlay>("PopOverlay")
        .Method<&MenuManager::ReplaceOverlay>("ReplaceOverlay")
        .Method<&MenuManager::OverlayBackTo>("OverlayBackTo")
        .Method<&MenuManager::OverlayBackToAndPush>("OverlayBackToAndPush")
        .Method<&MenuManager::GetOpenDialog>("GetOpenDialog")
        .Method<&MenuManager::ReplaceOverlayWhenIdle>("ReplaceOverlayWhenIdle")
        .Method<&MenuManager::FlashThemeColour>("FlashThemeColour")
        .Method<&MenuManager::NoticeDialogPrefab>("get_NoticeDialogPrefab")
        .Method<&MenuManager::ConfirmDialogPrefab>("get_ConfirmDialogPrefab")
        .Method<&MenuManager::AlertDialogPrefab>("get_AlertDialogPrefab")
        .Method<&MenuManager::DialogRoot>("get_DialogRoot")
        .Method<&MenuManager::Awake>("Awake")
        .Method<&MenuManager::Start>("Start")
        .Method<&MenuManager::Update>("Update")
        .Method<&MenuManager::OnDestroy>("OnDestroy");
}

void DeclareMenuManagerScriptClasses(scripthost::ModuleBuilder& m)
{
    // The stack is registered as a class of its own because the manager's constructor allocates
    // both layers on the script heap.
    m.Class<ScreenStack>();
    m.Class<MenuManager>();
    m.Class<MenuManagerShowFirstScreen>();
    m.Class<MenuManagerReplaceOverlayWhenIdle>();
}
