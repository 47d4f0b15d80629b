/*
 * Drives the GUI passes over the registered behaviours and the GUI windows. ProcessInputEvents
 * hands over queued input and Repaint makes a repaint event from the last input; both go through
 * DispatchEvent, which runs a layout step, sorts by depth and then delivers the event front to
 * back or draws back to front. Keyboard focus, named controls and the window list rest in the
 * manager's view state between passes and are moved into the shared GUI state during one. The
 * hooks bind that state and its clip stack around a DoGUI call.
 */
#include "Runtime/IMGUI/GUIManager.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/BehaviourList.h"
#include "Runtime/IMGUI/Base/GUIEventQueue.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/BehaviourGUIHooks.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <algorithm>

namespace
{
GUIManager* g_Manager = nullptr;
GUIManagerHooks g_ManagerHooks;
const char* const kManagerHookNames[] = {"GUIManagerHooks.authorizationDialog"};
static_assert(sizeof(kManagerHookNames) / sizeof(kManagerHookNames[0]) * sizeof(void*) == sizeof(GUIManagerHooks),
              "one seam record per GUI manager hook");
const SeamTableDeclaration kManagerHookSeams("IMGUI", kManagerHookNames);

constexpr int kLayoutType = 1;
constexpr int kSkinMode = 0;

float RealTimeSinceStartup()
{
    const TimeManager* time = GetTimeManagerIfExists();
    return time != nullptr ? static_cast<float>(time->GetRealtime()) : 0.0f;
}

// Turns a stored instance ID back into a behaviour, or null when the object is gone or is of
// another class. The passes keep IDs instead of pointers because a script may destroy a behaviour
// between two calls.
MonoBehaviour* ResolveBehaviour(int instanceID)
{
    Object* object = Object::FindLiveObject(instanceID);
    return object != nullptr && object->IsDerivedFrom(MonoBehaviour::kClassID) ? static_cast<MonoBehaviour*>(object)
                                                                               : nullptr;
}

// The behaviour hooks: DoGUI's calls into the GUI state and clip stack.
// Without a GUI state (before the engine starts or after it stopped) a DoGUI call binds nothing.
void BeginOnGUIHook(BehaviourGUIState& behaviourState)
{
    GUIState* state = GetGUIStatePtr();
    if (state == nullptr)
        return;
    state->clipStack.Begin(*state->currentEvent);
    state->BeginOnGUI(behaviourState);
}

void EndOnGUIHook()
{
    GUIState* state = GetGUIStatePtr();
    // A null behaviourState means that no begin was bound, so there is nothing to end and the clip
    // stack is left alone.
    if (state == nullptr || state->behaviourState == nullptr)
        return;
    state->EndOnGUI();
    state->clipStack.End(*state->currentEvent);
}

void EndOnGUIAfterExceptionHook()
{
    GUIState* state = GetGUIStatePtr();
    if (state == nullptr || state->behaviourState == nullptr)
        return;
    // The exception may have left pushes without their pops. The stack is emptied directly, as End
    // would report them as unbalanced.
    state->clipStack.Reset();
    state->EndOnGUI();
}

bool IsCurrentEventUsedHook()
{
    const GUIState* state = GetGUIStatePtr();
    return state != nullptr && state->currentEvent->type == kGUIEventUsed;
}

void AddBehaviourHook(BehaviourListNode& node)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->AddBehaviour(node);
}
} // namespace

GUIManagerHooks& GetGUIManagerHooks()
{
    return g_ManagerHooks;
}

GUIManager& GetGUIManager()
{
    // Requires an earlier Create; callers that may run before it or after Destroy use
    // GetGUIManagerPtr and test for null.
    return *g_Manager;
}

GUIManager* GetGUIManagerPtr()
{
    return g_Manager;
}

void InstallBehaviourGUIHooks()
{
    BehaviourGUIHooks& hooks = GetBehaviourGUIHooks();
    FillSeamIfEmpty(hooks.addBehaviour, &AddBehaviourHook, "BehaviourGUIHooks.addBehaviour");
    FillSeamIfEmpty(hooks.beginOnGUI, &BeginOnGUIHook, "BehaviourGUIHooks.beginOnGUI");
    FillSeamIfEmpty(hooks.endOnGUI, &EndOnGUIHook, "BehaviourGUIHooks.endOnGUI");
    FillSeamIfEmpty(hooks.endOnGUIAfterException, &EndOnGUIAfterExceptionHook,
                    "BehaviourGUIHooks.endOnGUIAfterException");
    FillSeamIfEmpty(hooks.isCurrentEventUsed, &IsCurrentEventUsedHook, "BehaviourGUIHooks.isCurrentEventUsed");
}

GUIManager::GUIManager()
{
    // The list is circular and the head is its own neighbour when empty, so "next is the head" is
    // the empty test used throughout.
    m_Behaviours.prev = m_Behaviours.next = &m_Behaviours;
}

GUIManager::~GUIManager()
{
    // Nodes belong to their behaviours and can outlive the manager, so each is unlinked before the
    // head it points to disappears.
    while (m_Behaviours.next != &m_Behaviours)
        m_Behaviours.next->Unlink();
    m_Behaviours.prev = m_Behaviours.next = nullptr;
    if (m_ViewState.windows != nullptr && GetGUIWindowHooks().destroyWindowList != nullptr)
        GetGUIWindowHooks().destroyWindowList(m_ViewState.windows);
}

void GUIManager::Create()
{
    if (g_Manager != nullptr)
        return;
    g_Manager = new GUIManager();
    GUIState::Create();
}

void GUIManager::Destroy()
{
    GUIState::Destroy();
    delete g_Manager;
    g_Manager = nullptr;
}

void GUIManager::AddBehaviour(BehaviourListNode& node)
{
    MoveBehaviourNodeToBack(m_Behaviours, node);
}

int GUIManager::GetRegisteredBehaviourCount() const
{
    int count = 0;
    for (const BehaviourListNode* node = m_Behaviours.next; node != &m_Behaviours; node = node->next)
        ++count;
    return count;
}

bool GUIManager::CallDoGUI(Behaviour& behaviour, int layoutType, int skinMode)
{
    // The cast is unchecked: the behaviour must be a MonoBehaviour, as ResolveBehaviour makes sure
    // for the calls in DispatchEvent. The same holds for GetStateOf.
    return static_cast<MonoBehaviour&>(behaviour).DoGUI(layoutType, skinMode);
}

BehaviourGUIState& GUIManager::GetStateOf(Behaviour& behaviour)
{
    return static_cast<MonoBehaviour&>(behaviour).GetBehaviourGUIState();
}

void GUIManager::ProcessInputEvents()
{
    GUIEventQueue& queue = GetGUIEventQueue();
    // Taken before the walk and with moves included, so the next repaint has the newest pointer
    // position even if nothing but moves arrived or a script pops events.
    if (queue.GetCount() > 0)
        m_LastInputEvent = queue.GetAt(queue.GetCount() - 1);
    // By index, every frame's events stay queued until the player loop clears them; a script that pops one
    // meanwhile shortens the walk.
    for (int i = 0; i < queue.GetCount(); ++i)
    {
        // A copy, since a script called by the dispatch may take events out of the queue.
        const NativeEvent event = queue.GetAt(i);
        if (event.type == kGUIEventMouseMove)
            continue;
        if (event.type == kGUIEventMouseDown || event.type == kGUIEventMouseUp || event.type == kGUIEventKeyDown)
            m_LastInputTime = RealTimeSinceStartup();
        DispatchEvent(event, true);
    }
}

void GUIManager::Repaint()
{
    if (InputManager* input = GetInputManagerIfExists())
        input->SetTextFieldInput(false);
    NativeEvent event = m_LastInputEvent;
    event.type = kGUIEventRepaint;
    DispatchEvent(event, false);
}

void GUIManager::MoveViewStateIn(GUIState& state)
{
    // Windows declared by a GUI call made outside the manager's passes belong to no view: they go now, as the
    // view's own list takes their place.
    if (state.windows != nullptr && state.windows != m_ViewState.windows &&
        GetGUIWindowHooks().destroyWindowList != nullptr)
        GetGUIWindowHooks().destroyWindowList(state.windows);
    state.keyboardControl = m_ViewState.keyboardControl;
    state.keyboardFocusShown = m_ViewState.keyboardFocusShown;
    state.windows = m_ViewState.windows;
    state.namedControls = std::move(m_ViewState.namedControls);
    // The list now has one holder, the GUI state. MoveViewStateOut clears the other side in the
    // same way, so the two never both point at it between the moves.
    m_ViewState.windows = nullptr;
}

// Every way out of DispatchEvent must come through here. If it were skipped, the next
// MoveViewStateIn would find a list in the state that is not the view's own and destroy it.
void GUIManager::MoveViewStateOut(GUIState& state)
{
    m_ViewState.keyboardControl = state.keyboardControl;
    m_ViewState.keyboardFocusShown = state.keyboardFocusShown;
    m_ViewState.windows = state.windows;
    m_ViewState.namedControls = std::move(state.namedControls);
    state.windows = nullptr;
}

bool GUIManager::HasModalWindow(const GUIState& state) const
{
    const GUIWindowHooks& windows = GetGUIWindowHooks();
    return state.windows != nullptr && windows.hasModalWindow != nullptr && windows.hasModalWindow(*state.windows);
}

void GUIManager::CollectCallList(Component* dialog)
{
    m_CallList.clear();
    if (dialog != nullptr)
    {
        // A dialog takes the whole pass: no registered behaviour is called while it is there.
        m_CallList.push_back(dialog->GetInstanceID());
        return;
    }
    // The safe walk: the list moves to a temporary head and each node goes back before it is visited, so a
    // behaviour that leaves or joins meanwhile does no harm.
    BehaviourListNode pending;
    TakeBehaviourList(pending, m_Behaviours);
    while (pending.next != &pending)
    {
        BehaviourListNode* node = pending.next;
        AddBehaviour(*node);
        if (node->owner != nullptr)
            m_CallList.push_back(node->owner->GetInstanceID());
    }
    pending.prev = pending.next = nullptr;
}

void GUIManager::DispatchEvent(const NativeEvent& input, bool fromInput)
{
    GUIState& state = GetGUIState();
    state.SetEvent(input);
    // A reference to the shared event, not a copy: type changes made here are what the controls
    // see, and their use of the event shows up here.
    NativeEvent& event = *state.currentEvent;
    MoveViewStateIn(state);

    Component* dialog = g_ManagerHooks.authorizationDialog != nullptr ? g_ManagerHooks.authorizationDialog() : nullptr;
    if (dialog != nullptr && !dialog->IsDerivedFrom(MonoBehaviour::kClassID))
        dialog = nullptr;
    if (m_Behaviours.next == &m_Behaviours && dialog == nullptr)
    {
        m_MouseUsedLastPass = false;
        MoveViewStateOut(state);
        return;
    }

    // Worked out before any script runs, because handlers may change the event's type. The shift
    // bit alone decides the direction: modifiers 0x1 give -1, 0x40 gives 1, whichever of the two
    // characters came.
    int tabDirection = 0;
    if (event.type == kGUIEventKeyDown && (event.character == 9 || event.character == 25))
        tabDirection = (event.modifiers & kGUIModifierShift) != 0 ? -1 : 1;

    CollectCallList(dialog);
    const GUIWindowHooks& windows = GetGUIWindowHooks();
    // Decided once from the windows of the previous pass, so a modal window opened during layout
    // does not change the rules halfway through this one.
    const bool ignoreModal = !HasModalWindow(state);
    const bool hasModal = !ignoreModal;

    // The layout step: every behaviour sees the layout event once and leaves its depth.
    m_DepthList.clear();
    // The shared event is relabelled for the layout step, so its real type is kept here, restored
    // after the sort, and used below where handlers may have changed event.type.
    const int ownType = event.type;
    event.type = kGUIEventLayout;
    if (windows.beginWindows != nullptr)
        windows.beginWindows(state, true, ignoreModal);
    for (const int32_t instanceID : m_CallList)
    {
        MonoBehaviour* behaviour = ResolveBehaviour(instanceID);
        if (behaviour == nullptr)
            continue;
        behaviour->DoGUI(kLayoutType, kSkinMode);
        // The depth is read straight after the call, before the next behaviour can set its own.
        m_DepthList.push_back(GUIDepthEntry{state.depth, instanceID, &CallDoGUI, &GetStateOf});
    }
    // The window calls run outside any DoGUI, so they need a clip stack of their own.
    state.clipStack.Begin(event);
    if (windows.endWindows != nullptr)
        windows.endWindows(state, ignoreModal);
    state.clipStack.End(event);
    // Smallest depth first, which is the front. Equal depths keep their call order: A 0, B -1, C 0
    // gives B, A, C. Input visits them in that order and repaint in reverse, so the behaviour
    // drawn last gets input first.
    std::stable_sort(m_DepthList.begin(), m_DepthList.end(),
                     [](const GUIDepthEntry& a, const GUIDepthEntry& b) { return a.depth < b.depth; });
    event.type = ownType;

    bool used = false;
    if (fromInput)
    {
        state.mouseUsed = m_MouseUsedLastPass ? 1 : 0;
        bool windowsHadEvent = false;
        const size_t count = m_DepthList.size();
        for (size_t i = 0; i < count && !used; ++i)
        {
            const GUIDepthEntry& entry = m_DepthList[i];
            bool windowsFirst = false;
            // Windows take part once in the walk, around a single behaviour call. With a modal
            // window that is the first entry; otherwise it is the first entry with a depth above
            // 0, or the last entry if there is none. Depths -1, 0, 2 give the third entry; -1, 0
            // give the second.
            if (!windowsHadEvent)
                windowsFirst = hasModal ? i == 0 : (entry.depth > 0 || i + 1 == count);
            if (windowsFirst && windows.beginWindows != nullptr)
                windows.beginWindows(state, true, ignoreModal);
            if (MonoBehaviour* behaviour = ResolveBehaviour(entry.instanceID))
                used = entry.call(*behaviour, kLayoutType, kSkinMode);
            if (windowsFirst)
            {
                windowsHadEvent = true;
                if (windows.endWindows != nullptr)
                    windows.endWindows(state, ignoreModal);
            }
        }
        // A press that no behaviour used clears the keyboard focus. The saved type is tested
        // because event.type may read as used by now.
        if (ownType == kGUIEventMouseDown && !used)
            state.keyboardControl = 0;
        // A used press or release is remembered: the flag is stored at the end of the pass and
        // handed to the next input pass, until a repaint clears it.
        if ((ownType == kGUIEventMouseDown || ownType == kGUIEventMouseUp) && used)
            state.mouseUsed = 1;
    }
    else
    {
        state.mouseUsed = 0;
        m_MouseUsedLastPass = false;
        if (windows.beginWindows != nullptr)
            windows.beginWindows(state, true, ignoreModal);
        // Back to front. The windows go in front of the behaviours of depth 1 and more and behind those of
        // depth 0 and less.
        bool windowsDrawn = false;
        const auto drawWindows = [&]
        {
            windowsDrawn = true;
            state.clipStack.Begin(event);
            if (windows.endWindows != nullptr)
                windows.endWindows(state, ignoreModal);
            state.clipStack.End(event);
        };
        // The index is tested and then lowered, so the loop ends after entry 0 without the
        // unsigned index going below it. Depths -1, 0, 2 draw as 2, the windows, 0, -1.
        for (size_t i = m_DepthList.size(); i-- > 0;)
        {
            const GUIDepthEntry& entry = m_DepthList[i];
            if (!windowsDrawn && entry.depth <= 0)
                drawWindows();
            if (MonoBehaviour* behaviour = ResolveBehaviour(entry.instanceID))
                entry.call(*behaviour, kLayoutType, kSkinMode);
        }
        // Reached when every depth is above 0 or the list is empty; the windows then come in front
        // of everything drawn so far.
        if (!windowsDrawn)
            drawWindows();
        // The modal window is drawn after the behaviours and the other windows, so it covers them
        // all.
        if (hasModal)
        {
            state.clipStack.Begin(event);
            if (windows.drawModalWindow != nullptr)
                windows.drawModalWindow(state);
            state.clipStack.End(event);
        }
    }

    if (tabDirection != 0 && !used && !m_DepthList.empty())
    {
        core::vector<const BehaviourGUIState*, kMemUtility> candidates;
        BehaviourGUIState* focusedWindow = state.windows != nullptr && windows.focusedWindowState != nullptr
                                               ? windows.focusedWindowState(*state.windows)
                                               : nullptr;
        // While a window has focus, tab moves among that window's controls only. Otherwise the
        // controls of all behaviours that still exist are offered, in depth order from the front.
        if (focusedWindow != nullptr)
            candidates.push_back(focusedWindow);
        else
            for (const GUIDepthEntry& entry : m_DepthList)
                if (MonoBehaviour* behaviour = ResolveBehaviour(entry.instanceID))
                    candidates.push_back(&entry.state(*behaviour));
        state.keyboardControl =
            GUIState::NextKeyboardControl(candidates.data(), static_cast<int>(candidates.size()), tabDirection > 0);
    }

    // The list must be back in the view state first, as the handle release below works on the
    // view's copy of the pointer.
    MoveViewStateOut(state);
    if (m_ViewState.windows != nullptr && windows.releaseHandles != nullptr)
        windows.releaseHandles(*m_ViewState.windows);
    m_MouseUsedLastPass = state.mouseUsed != 0;
}
