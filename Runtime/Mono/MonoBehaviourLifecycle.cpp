// The script component's lifecycle: awake after load, joining and leaving the callback lists, Awake,
// OnEnable, the delayed Start, the per-frame calls, the GUI and render calls, and the checks before
// destruction and unloading.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/IMGUI/Base/BehaviourGUIState.h"
#include "Runtime/Mono/BehaviourGUIHooks.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourLocal.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"

namespace
{
// Takes a script component from load to destruction by invoking the methods its class defines in
// fixed slots. AddToManagers schedules the delayed Start, links the component into the update,
// render and GUI lists, then runs Awake and OnEnable; RemoveFromManagers undoes this. The list
// callbacks go through EnsureStartCalled first, so Start precedes them, while m_DidAwake and
// m_DidStart keep Awake and Start from running twice. Script code may destroy the component during
// a call, so the script instance is taken beforehand and StillBound tested afterwards. Rendering
// and GUI code is reached through nullable global hooks.
const SeamDeclaration kRenderObjectListHookSeam("SetRenderObjectListHook", "Mono");
RenderObjectListHook g_RenderObjectListHook = nullptr;
const SeamDeclaration kImageEffectHookSeam("SetImageEffectHook", "Mono");
ImageEffectHook g_ImageEffectHook = nullptr;
BehaviourGUIHooks g_GUIHooks;
const char* const kBehaviourGUIHookNames[] = {
    "BehaviourGUIHooks.addBehaviour",           "BehaviourGUIHooks.beginOnGUI",         "BehaviourGUIHooks.endOnGUI",
    "BehaviourGUIHooks.endOnGUIAfterException", "BehaviourGUIHooks.isCurrentEventUsed",
};
// With 8-byte pointers the five names give 5 * 8 = 40 bytes, which must equal the size of the hook
// struct, so adding a hook without its name stops the build.
static_assert(sizeof(kBehaviourGUIHookNames) / sizeof(kBehaviourGUIHookNames[0]) * sizeof(void*) ==
                  sizeof(BehaviourGUIHooks),
              "one seam record per GUI hook");
const SeamTableDeclaration kBehaviourGUIHookSeams("Mono", kBehaviourGUIHookNames);
} // namespace

// Hands out the global table itself, so an installer writes its hooks straight into it. Null
// entries are allowed, because AddToManagers and DoGUI test each one before calling it.
BehaviourGUIHooks& GetBehaviourGUIHooks()
{
    return g_GUIHooks;
}

// Null uninstalls the hook, since both places that call it test the pointer first.
void SetImageEffectHook(ImageEffectHook hook)
{
    g_ImageEffectHook = hook;
}

// The hook is read while a component joins the lists, so installing it does not link components
// that have already joined.
void SetRenderObjectListHook(RenderObjectListHook hook)
{
    g_RenderObjectListHook = hook;
}

namespace
{
// The delayed Start: runs in whichever of the fixed-step, after-Update and start-up passes comes first.
constexpr float kDelayedStartSeconds = -10.0f;
constexpr uint32_t kDelayedStartMode = kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame;

// This function's address is also the key by which RemoveFromManagers cancels the pending call, so
// scheduling and cancelling must name the same function.
void DelayedStartCall(Object* target, void*)
{
    if (target != nullptr)
        static_cast<MonoBehaviour*>(target)->EnsureStartCalled();
}

// Whether the class has a method for the engine message of that name.
bool HasMessageMethod(const MonoBehaviour& behaviour, const char* name)
{
    const MessageHandlerTable* table = GetMessageHandlerTable();
    if (table == nullptr)
        return false;
    const int id = table->FindMessageID(name);
    // A negative ID means the table has no such message; testing it first keeps the lookup from
    // landing in the slots below kMessageSlotBase.
    return id >= 0 && behaviour.GetMethod(kMessageSlotBase + id) != nullptr;
}
} // namespace

// Returns false only when the script method threw. True also covers a missing instance, an empty
// slot and a call refused by Check, so it does not prove that the method ran.
bool MonoBehaviour::CallScriptMethodGuarded(int slot)
{
    ScriptingObject* instance = GetCachedScriptingObject();
    ScriptingMethodPtr method = GetMethod(slot);
    if (instance == nullptr || method == nullptr)
        return true;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = instance;
    invocation.logContext = instance->m_InstanceID;
    invocation.classContext = GetScriptingClass();
    if (!invocation.Check())
        return true;
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}

// Makes the call without Check and without telling the caller about an exception. Callers that
// must react to a throwing script use CallScriptMethodGuarded instead.
void MonoBehaviour::CallPlain(int slot)
{
    ScriptingObject* instance = GetCachedScriptingObject();
    ScriptingMethodPtr method = GetMethod(slot);
    if (instance == nullptr || method == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = instance;
    invocation.logContext = GetInstanceID();
    invocation.classContext = GetScriptingClass();
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
}

void MonoBehaviour::CallAwake()
{
    // Set before the call, and even when the class has no Awake, because this flag also decides
    // whether OnDisable and the destroy callback may run later.
    m_DidAwake = true;
    if (GetMethod(kSlotAwake) == nullptr)
        return;
    ScriptingObject* instance = GetCachedScriptingObject();
    // An Awake that throws disables the component, which makes AddToManagers stop before OnEnable.
    // StillBound comes first because Awake may have destroyed the component, and SetEnabled would
    // then run on a dead object.
    if (!CallScriptMethodGuarded(kSlotAwake) && StillBound(instance))
        SetEnabled(false);
}

// Reached from the delayed call and from the per-frame, GUI and render callbacks; whichever comes
// first runs Start and the others return at once.
void MonoBehaviour::EnsureStartCalled()
{
    if (m_DidStart)
        return;
    // Set before any script code runs, so a callback re-entered from Main or Start does not start
    // the component again.
    m_DidStart = true;
    ScriptingObject* instance = GetCachedScriptingObject();
    if (ScriptingMethodPtr main = GetMethod(kSlotCoroutineMain))
    {
        // Main runs before Start when the class has both, and either may return an enumerator that
        // becomes a coroutine. Main may destroy the component, so Start's slot is read only after
        // the check.
        CallMethodOrCoroutine(main, nullptr);
        if (!StillBound(instance))
            return;
    }
    if (ScriptingMethodPtr start = GetMethod(kSlotCoroutineStart))
        CallMethodOrCoroutine(start, nullptr);
}

// Picks who runs Awake. An enabled component on an active object goes straight to the base class,
// and AddToManagers calls Awake when it joins the lists. A disabled one on an active object gets
// Awake here without OnEnable. On an inactive object m_DidAwake stays false, so Awake is still
// owed when the object is activated.
void MonoBehaviour::AwakeAfterLoad(int awakeMode)
{
    if (GameObject* owner = GetGameObjectPtr())
        owner->UpdateSupportedMessages();
    ScriptingObject* instance = GetCachedScriptingObject();
    if (instance != nullptr)
    {
        const bool active = IsGameObjectActive(*this);
        constexpr int kAnimationPropertiesMode = 0x10;
        if ((awakeMode & kAnimationPropertiesMode) != 0 && active &&
            GetMethod(kSlotDidApplyAnimationProperties) != nullptr)
        {
            CallPlain(kSlotDidApplyAnimationProperties);
            if (!StillBound(instance))
                return;
        }
        if (m_Enabled && active)
        {
            Behaviour::AwakeAfterLoad(awakeMode);
            return;
        }
        if (!m_DidAwake)
        {
            const bool scriptable = GetScriptKindOfBehaviour() == kScriptKindScriptableObject;
            // A behaviour without a game object counts as inactive, so scriptable objects need
            // their own condition to be awakened.
            if (active || scriptable)
            {
                CallAwake();
                if (!StillBound(instance))
                    return;
            }
            // A scriptable object gets OnEnable here directly after Awake; the m_DidAwake test
            // around this block keeps a second load from repeating both.
            if (scriptable && GetMethod(kSlotOnEnable) != nullptr)
            {
                CallScriptMethodGuarded(kSlotOnEnable);
                if (!StillBound(instance))
                    return;
            }
        }
    }
    Behaviour::AwakeAfterLoad(awakeMode);
}

// Builds the mask from the methods the script class really has. A class with OnCollisionExit and
// OnAnimatorMove, for example, yields 0x2 | 0x40 = 0x42, and a component without an instance
// yields 0.
uint32_t MonoBehaviour::GetSupportedMessages()
{
    if (GetCachedScriptingObject() == nullptr)
        return 0;
    uint32_t mask = 0;
    if (HasMessageMethod(*this, "OnCollisionStay"))
        mask |= 0x1;
    // Enter and Exit share one bit while Stay has its own; the three 2D collision messages below
    // all share 0x100.
    if (HasMessageMethod(*this, "OnCollisionEnter") || HasMessageMethod(*this, "OnCollisionExit"))
        mask |= 0x2;
    if (HasMessageMethod(*this, "OnWillRenderObject"))
        mask |= 0x10;
    if (HasMessageMethod(*this, "OnAnimatorMove"))
        mask |= 0x40;
    if (HasMessageMethod(*this, "OnAnimatorIK"))
        mask |= 0x80;
    if (HasMessageMethod(*this, "OnCollisionEnter2D") || HasMessageMethod(*this, "OnCollisionExit2D") ||
        HasMessageMethod(*this, "OnCollisionStay2D"))
        mask |= 0x100;
    return mask;
}

void MonoBehaviour::OnWillDestroy()
{
    // A script can ask for destruction again from inside its own OnDisable or destroy callback.
    // The flag turns that nested request into an error message instead of a second round of
    // callbacks.
    if (m_IsDestroying)
    {
        ReportMessage("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour",
                      0, "", 0, kModeError);
        return;
    }
    m_IsDestroying = true;
    ScriptingObject* instance = GetCachedScriptingObject();
    // A component that never ran Awake gets no destroy callback either, which keeps the two
    // paired.
    if (instance == nullptr || !m_DidAwake)
        return;
    // Ordinary components get OnDisable from RemoveFromManagers; scriptable objects get it here,
    // before the destroy callback. Each step rechecks the binding because the previous one may
    // have destroyed the object.
    if (GetScriptKindOfBehaviour() == kScriptKindScriptableObject)
    {
        CallScriptMethodGuarded(kSlotOnDisable);
        if (StillBound(instance))
            CallScriptMethodGuarded(kSlotOnDisableInternal);
    }
    if (StillBound(instance))
        CallScriptMethodGuarded(kSlotDestroy);
}

// Returns whether the object still exists after its disable callbacks. With no instance or no
// script there is nothing to call and the answer is true. The destroy slot is not called on this
// path.
bool MonoBehaviour::WillUnloadScriptableObject()
{
    ScriptingObject* instance = GetCachedScriptingObject();
    if (instance == nullptr || GetScript() == nullptr)
        return true;
    if (GetScriptKindOfBehaviour() == kScriptKindScriptableObject)
    {
        CallScriptMethodGuarded(kSlotOnDisable);
        if (StillBound(instance))
            CallScriptMethodGuarded(kSlotOnDisableInternal);
    }
    return StillBound(instance);
}

// Accepts any object and ignores those that are not script components, so the class check must
// precede the cast. The result is dropped.
void NotifyScriptComponentWillUnload(Object& scriptComponent)
{
    if (scriptComponent.IsDerivedFrom(MonoBehaviour::kClassID))
        static_cast<MonoBehaviour&>(scriptComponent).WillUnloadScriptableObject();
}

void MonoBehaviour::Deactivate(int operation)
{
    // Kind 1 keeps the coroutines running through the deactivation.
    if (operation != 1)
        StopAllCoroutines();
    Behaviour::Deactivate(operation);
}

// Runs the owed Start before the first frame callback. Start may destroy the component or
// deactivate its object, so the binding is tested first, then the slot and the active state, and
// the callback is skipped if one of them fails.
void MonoBehaviour::CallPerFrame(int slot)
{
    ScriptingObject* instance = GetCachedScriptingObject();
    if (instance == nullptr)
        return;
    EnsureStartCalled();
    if (!StillBound(instance) || GetMethod(slot) == nullptr || !IsGameObjectActive(*this))
        return;
    CallPlain(slot);
}

void MonoBehaviour::Update()
{
    CallPerFrame(kSlotUpdate);
}

void MonoBehaviour::FixedUpdate()
{
    CallPerFrame(kSlotFixedUpdate);
}

void MonoBehaviour::LateUpdate()
{
    CallPerFrame(kSlotLateUpdate);
}

// The order matters: the component is already scheduled and linked when Awake and OnEnable run, so
// a script that disables itself there can be unlinked again by RemoveFromManagers. Nothing after
// such a call may run unless the component is still bound and enabled.
void MonoBehaviour::AddToManagers()
{
    ScriptingObject* instance = GetCachedScriptingObject();
    if (instance == nullptr)
        return;
    // Classes with neither Start nor Main skip the delayed call. If Start has already run, the
    // call finds m_DidStart set and does nothing.
    if (GetMethod(kSlotCoroutineStart) != nullptr || GetMethod(kSlotCoroutineMain) != nullptr)
        if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
            delayed->ScheduleCall(&DelayedStartCall, this, kDelayedStartSeconds, nullptr, 0.0f, nullptr,
                                  kDelayedStartMode);

    if (AreBehaviourManagersCreated())
    {
        const int order = GetExecutionOrder();
        // Only classes that define the callback join its list, so the others cost nothing per
        // frame. All three lists use the same execution order.
        if (GetMethod(kSlotUpdate) != nullptr)
            GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
        if (GetMethod(kSlotFixedUpdate) != nullptr)
            GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
        if (GetMethod(kSlotLateUpdate) != nullptr)
            GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    }
    // The render-object list belongs to the render manager (through the hook the player installs), the GUI
    // list to the GUI manager.
    if (g_RenderObjectListHook != nullptr && GetMethod(kSlotRenderObject) != nullptr)
        g_RenderObjectListHook(m_RenderObjectNode);
    if (g_GUIHooks.addBehaviour != nullptr && GetMethod(kSlotGUI) != nullptr)
        g_GUIHooks.addBehaviour(m_GUINode);

    // On later enables m_DidAwake is already true, so only OnEnable runs.
    if (!m_DidAwake)
    {
        CallAwake();
        if (!StillBound(instance) || !m_Enabled)
            return;
    }
    if (GetMethod(kSlotOnEnable) != nullptr && IsGameObjectActive(*this))
    {
        CallPlain(kSlotOnEnable);
        if (!StillBound(instance) || !m_Enabled)
            return;
    }
    // Image effects (OnRenderImage on a camera's game object) join the camera's effect chain.
    if (g_ImageEffectHook != nullptr && GetMethod(kSlotRenderImage) != nullptr)
        g_ImageEffectHook(*this, true);
    // Reached only when Awake and OnEnable left the component alive and enabled;
    // RemoveFromManagers sets the bypass back to true.
    SetCustomFilterBypass(false);
}

// Leaves the lists before any script code runs, so a component is no longer in them when its
// OnDisable executes.
void MonoBehaviour::RemoveFromManagers()
{
    m_UpdateNode.Unlink();
    m_FixedUpdateNode.Unlink();
    m_LateUpdateNode.Unlink();
    m_GUINode.Unlink();
    m_RenderObjectNode.Unlink();
    if (g_ImageEffectHook != nullptr)
        g_ImageEffectHook(*this, false);
    ScriptingObject* instance = GetCachedScriptingObject();
    if (instance == nullptr)
        return;
    // OnDisable answers an earlier Awake, so a component that never woke up is skipped. The
    // internal slot follows the script's own OnDisable and needs a fresh binding check.
    if (StillBound(instance) && m_DidAwake)
    {
        if (GetMethod(kSlotOnDisable) != nullptr)
            CallScriptMethodGuarded(kSlotOnDisable);
        if (StillBound(instance) && GetMethod(kSlotOnDisableInternal) != nullptr)
            CallScriptMethodGuarded(kSlotOnDisableInternal);
    }
    // Cancels a Start that has not come due. m_DidStart stays false in that case, so the next
    // AddToManagers schedules it again.
    if (StillBound(instance) && (GetMethod(kSlotCoroutineStart) != nullptr || GetMethod(kSlotCoroutineMain) != nullptr))
        if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
            delayed->CancelCalls(this, &DelayedStartCall);
    if (StillBound(instance))
        SetCustomFilterBypass(true);
}

BehaviourGUIState& MonoBehaviour::GetBehaviourGUIState()
{
    // Allocated on the first request and reused afterwards, so the GUI state persists between GUI
    // calls.
    if (m_GUIState == nullptr)
        m_GUIState = new BehaviourGUIState();
    return *m_GUIState;
}

// Returns true only when OnGUI finished without an exception and the hook reports the current
// event as used. A missing method, a destroyed component or an exception gives false.
bool MonoBehaviour::DoGUI(int layoutType, int skinMode)
{
    ScriptingObject* instance = GetCachedScriptingObject();
    ScriptingMethodPtr onGUI = GetMethod(kSlotGUI);
    if (instance == nullptr || onGUI == nullptr)
        return false;
    EnsureStartCalled();
    if (!StillBound(instance))
        return false;
    const ScriptCoreClassTable* core = GetMonoManagerPtr() != nullptr ? &GetMonoManager().GetCoreClassTable() : nullptr;
    // Copied now because OnGUI may destroy the component. After that call the code uses only
    // locals and globals, and this ID still names the behaviour in the log.
    const int instanceID = GetInstanceID();
    // The begin hook runs before the script-side BeginGUI, and the normal exit closes them in
    // reverse: EndGUI, then the end hook.
    if (g_GUIHooks.beginOnGUI != nullptr)
        g_GUIHooks.beginOnGUI(GetBehaviourGUIState());
    if (core != nullptr && core->guiUtility_BeginGUI != nullptr)
    {
        ScriptingInvocation begin(core->guiUtility_BeginGUI);
        begin.AddInt(skinMode);
        begin.AddInt(instanceID);
        begin.AddInt(layoutType);
        begin.Invoke(nullptr);
    }
    ScriptingInvocationNoArgs call(onGUI);
    call.object = instance;
    call.logContext = instanceID;
    // Logging is held back because the exception may be an expected way out of the GUI call; the
    // decision falls below.
    call.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    if (exception == nullptr)
    {
        if (core != nullptr && core->guiUtility_EndGUI != nullptr)
        {
            ScriptingInvocation end(core->guiUtility_EndGUI);
            end.AddInt(layoutType);
            end.Invoke(nullptr);
        }
        if (g_GUIHooks.endOnGUI != nullptr)
            g_GUIHooks.endOnGUI();
        return g_GUIHooks.isCurrentEventUsed != nullptr && g_GUIHooks.isCurrentEventUsed();
    }
    // The script-side GUI decides whether it expected the exception (its own way of leaving a GUI call);
    // anything else is logged against this behaviour.
    ScriptingExceptionPtr endException = nullptr;
    // Stays null when the script-side method cannot be found. The native hook still runs then, so
    // its begin call is closed on this path too.
    ScriptingObjectPtr accepted = nullptr;
    if (ScriptingMethodPtr end = GetMonoManagerPtr() != nullptr
                                     ? GetMonoManager().FindEngineStaticMethod("GUIUtility", "EndGUIFromException")
                                     : nullptr)
    {
        ScriptingInvocation endCall(end);
        endCall.AddObject(exception);
        accepted = endCall.Invoke(&endException);
    }
    if (g_GUIHooks.endOnGUIAfterException != nullptr)
        g_GUIHooks.endOnGUIAfterException();
    if (!IsBoxedTrue(accepted))
        LogScriptException(exception, instanceID, "");
    return false;
}

void MonoBehaviour::RenderObject()
{
    ScriptingObject* instance = GetCachedScriptingObject();
    if (instance == nullptr)
        return;
    EnsureStartCalled();
    // The binding is tested before the slot because Start may just have destroyed the component.
    if (!StillBound(instance) || GetMethod(kSlotRenderObject) == nullptr)
        return;
    if (IsGameObjectActive(*this))
        CallPlain(kSlotRenderObject);
}

void MonoBehaviour::RenderImage(Object* source, Object* destination)
{
    ScriptingObject* instance = GetCachedScriptingObject();
    if (instance == nullptr)
        return;
    EnsureStartCalled();
    ScriptingMethodPtr method = GetMethod(kSlotRenderImage);
    if (!StillBound(instance) || method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.logContext = GetInstanceID();
    // The script method receives the script-side wrappers of source and destination, in that
    // order.
    invocation.AddObject(GetOrCreateScriptingObject(source));
    invocation.AddObject(GetOrCreateScriptingObject(destination));
    invocation.Invoke(nullptr);
}
