/*
 * Holds the state of the running GUI pass, gives controls their IDs and decides which events they
 * see. SetEvent loads the event, BeginOnGUI binds a behaviour's control list, and GetControlID
 * walks that list until EndOnGUI unbinds it. On key-downs the walk also notes the neighbours of
 * the focused control, which NextKeyboardControl turns into a tab target. g_State lives from
 * Create to Destroy, while the permanent state, the master event and the table of script events
 * are function statics that outlast it.
 */
#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include <unordered_map>

namespace
{
GUIState* g_State = nullptr;
GUIWindowHooks g_WindowHooks;
const char* const kWindowHookNames[] = {
    "GUIWindowHooks.beginWindows",   "GUIWindowHooks.endWindows",         "GUIWindowHooks.drawModalWindow",
    "GUIWindowHooks.hasModalWindow", "GUIWindowHooks.focusedWindowState", "GUIWindowHooks.releaseHandles",
    "GUIWindowHooks.focusWindow",    "GUIWindowHooks.destroyWindowList",
};
// Compares sizes only: a hook added without a name stops the build, but names in the wrong order
// do not.
static_assert(sizeof(kWindowHookNames) / sizeof(kWindowHookNames[0]) * sizeof(void*) == sizeof(GUIWindowHooks),
              "one seam record per window hook");
const SeamTableDeclaration kWindowHookSeams("IMGUI", kWindowHookNames);

GUIPermanentState& Permanent()
{
    // Kept over Destroy and Create, so nextPermanentID goes on counting and IDs handed out earlier
    // are not issued again.
    static GUIPermanentState* s_Permanent = new GUIPermanentState();
    return *s_Permanent;
}

// Maps each script-allocated record to the script object that owns it.
std::unordered_map<const NativeEvent*, const void*>& ScriptEvents()
{
    static std::unordered_map<const NativeEvent*, const void*> s_Events;
    return s_Events;
}
} // namespace

GUIWindowHooks& GetGUIWindowHooks()
{
    return g_WindowHooks;
}

// Valid only between Create and Destroy; code that may run outside that span uses GetGUIStatePtr
// and tests for null.
GUIState& GetGUIState()
{
    return *g_State;
}

GUIState* GetGUIStatePtr()
{
    return g_State;
}

NativeEvent& GUIState::GetMasterEvent()
{
    static NativeEvent* s_Master = new NativeEvent();
    return *s_Master;
}

void GUIState::Create()
{
    if (g_State != nullptr)
        return;
    g_State = new GUIState();
    g_State->permanent = &Permanent();
    g_State->currentEvent = &GetMasterEvent();
}

void GUIState::Destroy()
{
    if (g_State == nullptr)
        return;
    // The state holds the window list as a raw pointer, so the list has to go before the state is
    // deleted.
    if (g_State->windows != nullptr && g_WindowHooks.destroyWindowList != nullptr)
        g_WindowHooks.destroyWindowList(g_State->windows);
    delete g_State;
    g_State = nullptr;
}

bool GUIState::IsIssuedEvent(const NativeEvent* event)
{
    return event != nullptr && (event == &GetMasterEvent() || ScriptEvents().count(event) != 0);
}

void GUIState::RegisterScriptEvent(NativeEvent* event, const void* owner)
{
    // Registering an address again replaces its owner.
    ScriptEvents()[event] = owner;
}

bool GUIState::IsScriptEventOwnedBy(const NativeEvent* event, const void* owner)
{
    const auto found = ScriptEvents().find(event);
    return found != ScriptEvents().end() && found->second == owner;
}

void GUIState::UnregisterScriptEvent(NativeEvent* event)
{
    ScriptEvents().erase(event);
    // Without this step currentEvent would be left pointing at a record its owner is about to free
    // or has freed.
    if (g_State != nullptr && g_State->currentEvent == event)
        g_State->currentEvent = &GetMasterEvent();
}

void GUIState::SetEvent(const NativeEvent& event)
{
    // The script call comes first because the copy below goes to whatever record currentEvent
    // points at. Without a runtime or the method, the event lands in the record that is current
    // already.
    if (const MonoManager* manager = GetMonoManagerPtr())
        if (ScriptingMethodPtr method = manager->GetCoreClassTable().event_Internal_MakeMasterEventCurrent)
        {
            ScriptingInvocationNoArgs invocation(method);
            invocation.InvokeNoExceptionOut();
        }
    *currentEvent = event;
}

void GUIState::BeginOnGUI(BehaviourGUIState& state)
{
    // From here GetControlID serves this behaviour's list; with no list bound it hands out
    // permanent IDs instead.
    behaviourState = &state;
    color = backgroundColor = contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    enabled = 1;
    changed = 0;
    depth = 1;
    state.Reset();
    ++onGUIDepth;
}

void GUIState::EndOnGUI()
{
    // A name no control has taken is dropped here, so it cannot stick to the first control of the
    // next behaviour. The depth is left alone, because the caller reads it after the call.
    nextControlName.reset();
    mouseTooltip.reset();
    keyboardTooltip.reset();
    behaviourState = nullptr;
    --onGUIDepth;
}

int GUIState::GetControlID(int hint, int focusType, const Rectf& rect, bool hasRect)
{
    if (behaviourState == nullptr)
        return GetPermanentControlID();
    BehaviourGUIState& state = *behaviourState;
    const bool focusable = focusType != kGUIFocusNamedOnly && focusType != kGUIFocusPassive;
    int id = -1;
    GUIControlEntry* used = nullptr;
    // On a used event the list is neither searched nor extended and the position stays put, so the
    // ID remains -1.
    if (currentEvent->type != kGUIEventUsed)
    {
        const int count = static_cast<int>(state.controls.size());
        // The search starts after the last match and may skip entries. With hints 10, 20, 30 and
        // position 0, a request for 20 takes the second entry and moves the position to 2; a later
        // request for 10 finds nothing and gets a new entry.
        for (int i = state.position; i < count; ++i)
            if (state.controls[static_cast<size_t>(i)].hint == hint)
            {
                used = &state.controls[static_cast<size_t>(i)];
                state.position = i + 1;
                break;
            }
        if (used == nullptr)
        {
            state.controls.push_back(
                GUIControlEntry{hint, GetPermanentControlID(), focusable, Rectf(-1.0f, -1.0f, -1.0f, -1.0f)});
            // Taken after the push, as growing the vector can move its entries.
            used = &state.controls.back();
            state.position = static_cast<int>(state.controls.size());
        }
        id = used->id;
    }

    // Tab scan. With focusable controls 5, 6, 7 and the focus on 6, it leaves first 5, previous 5,
    // next 7 and last 7.
    if (currentEvent->type == kGUIEventKeyDown && enabled != 0 && focusable)
    {
        if (state.scanState == kGUIScanFoundFocus)
        {
            state.next = id;
            state.scanState = kGUIScanFoundNext;
        }
        else if (state.scanState == kGUIScanSearching)
        {
            if (state.first == -1)
                state.first = id;
            if (id == keyboardControl)
            {
                state.scanState = kGUIScanFoundFocus;
                state.hasKeyboardControl = true;
            }
            else
                state.previous = id;
        }
        state.last = id;
    }

    // Layout events are left out because control positions are not settled until layout is done.
    if (hasRect && used != nullptr && currentEvent->type != kGUIEventLayout && currentEvent->type != kGUIEventUsed &&
        focusable)
        used->rect = rect;

    // A passive control leaves the waiting name for the next control that may take one.
    if (focusType != kGUIFocusPassive && nextControlName.has_value())
    {
        if (namedControls == nullptr)
            namedControls = std::make_unique<GUINamedControls>();
        namedControls->Set(*nextControlName, id, runningWindowID);
        nextControlName.reset();
    }
    return id;
}

int GUIState::NextKeyboardControl(const BehaviourGUIState* const* states, int count, bool forward)
{
    if (count <= 0)
        return 0;
    int holder = -1;
    for (int i = 0; i < count; ++i)
        if (states[i]->hasKeyboardControl)
        {
            holder = i;
            break;
        }
    if (forward)
    {
        if (holder >= 0 && states[holder]->next != -1)
            return states[holder]->next;
        // Starts after the holder and wraps round to it: holder 1 of 3 gives the order 2, 0, 1.
        const int start = holder >= 0 ? holder + 1 : 0;
        for (int step = 0; step < count; ++step)
        {
            const BehaviourGUIState* state = states[(start + step) % count];
            if (state->first != -1)
                return state->first;
        }
        return 0;
    }
    if (holder >= 0 && states[holder]->previous != -1)
        return states[holder]->previous;
    // Backward from the state before the holder (the last when none holds it), ending with the holder itself
    // (the first state when none holds it).
    const int start = holder >= 0 ? holder - 1 + count : count - 1;
    // Adding count keeps the index from going negative. Holder 1 of 3 gives start 3 and the order
    // 0, 2, 1.
    for (int step = 0; step < count; ++step)
    {
        const BehaviourGUIState* state = states[(start - step + count) % count];
        if (state->last != -1)
            return state->last;
    }
    return 0;
}

int GUIState::GetEventType(const NativeEvent& event) const
{
    const int type = event.type;
    if (enabled == 0)
        return type == kGUIEventRepaint || type == kGUIEventLayout || type == kGUIEventUsed ? type : kGUIEventIgnore;
    if (clipStack.IsPointerInside())
        return type;
    // Outside the clip only these types are hidden; others, such as kGUIEventMouseDrag, still
    // pass.
    if (type == kGUIEventMouseDown || type == kGUIEventMouseUp || type == kGUIEventDragUpdated ||
        type == kGUIEventDragPerform)
        return kGUIEventIgnore;
    return type;
}

int GUIState::GetTypeForControl(const NativeEvent& event, int controlID) const
{
    const int hot = permanent->hotControl;
    // With no captured pointer the general filter decides. Otherwise the hot control gets pointer
    // and key events even outside the clip, so a drag can leave its area.
    if (hot == 0)
        return GetEventType(event);
    const int type = event.type;
    const bool inside = clipStack.IsPointerInside();
    if (type == kGUIEventKeyDown || type == kGUIEventKeyUp || type == kGUIEventScrollWheel)
    {
        if (enabled == 0)
            return kGUIEventIgnore;
        return inside || controlID == hot || controlID == keyboardControl ? type : kGUIEventIgnore;
    }
    // The range test relies on the numeric order of the event types.
    if (type >= kGUIEventMouseDown && type <= kGUIEventMouseDrag)
    {
        if (enabled == 0)
            return kGUIEventIgnore;
        return inside || controlID == hot ? type : kGUIEventIgnore;
    }
    return type;
}

void GUIState::FocusControl(const core::string& name)
{
    const GUINamedControls::Entry* entry = namedControls != nullptr ? namedControls->Find(name) : nullptr;
    // An unknown name clears the keyboard focus and unfocuses every window.
    keyboardControl = entry != nullptr ? entry->controlID : 0;
    if (g_WindowHooks.focusWindow != nullptr)
        g_WindowHooks.focusWindow(*this, entry != nullptr ? entry->windowID : -1);
}

core::string GUIState::GetNameOfFocusedControl() const
{
    return namedControls != nullptr ? namedControls->FindNameOfControl(keyboardControl) : core::string();
}
