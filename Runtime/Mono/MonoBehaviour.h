#pragma once
// MonoBehaviour (class 114): the component that carries one script instance. It binds the native
// component to a managed object of a script class, holds that class's method cache, and is the object
// through which the engine calls the script: the lifecycle and per-frame calls, engine messages, calls by
// name and coroutines. Without a game object it hosts a scriptable object (script kind 1).
//
// Files: MonoBehaviour.cpp (data, binding, names, destruction, registration, the services the core and
// the serializer reach it by), MonoBehaviourLifecycle.cpp (awake, enable, Start, per-frame calls, GUI and
// render calls, destruction checks), MonoBehaviourMessages.cpp (engine messages, calls by name,
// coroutines), MonoBehaviourTransfer.cpp (the four transfers).
//
// Every call into a script may destroy the component (or its game object) from the script side; every
// call site checks afterwards that the instance still holds its native object before it goes on.

#include "Platform/Audio/AudioKit.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class AudioCustomFilter;
struct BehaviourGUIState;
class MonoScript;

class MonoBehaviour : public Behaviour, public CoroutineOwner
{
    ZORVA_DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour, 114, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit MonoBehaviour(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~MonoBehaviour() override;

    // --- Object, Component and Behaviour operations --------------------------------------------------------
    void AwakeAfterLoad(int awakeMode) override;
    void ResetFromContext() override {}
    // The game object's name when there is one, else m_Name.
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool HasScriptLayout() const override { return true; }
    // The supported-messages mask (collision, will-render, animator, 2D collision bits).
    uint32_t GetSupportedMessages() override;
    // The check before destruction: OnDisable / OnDisableINTERNAL (scriptable objects) and OnDestroy.
    void OnWillDestroy() override;
    // Stops the coroutines (unless the kind is 1), then leaves the managers.
    void Deactivate(int operation) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    // --- Script binding --------------------------------------------------------------------------------------
    // The cache's class, null without a cache.
    ScriptingClassPtr GetScriptingClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }
    // The cache's kind, -1 without a cache.
    int GetScriptKindOfBehaviour() const
    {
        return m_ScriptCache != nullptr ? m_ScriptCache->scriptKind : kScriptKindUnclassified;
    }
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // The managed script instance (the Object base's wrapper), or null.
    ScriptingObjectPtr GetInstance() const;
    // True while the instance exists and still points back at this component.
    bool HasLiveInstance() const;
    // The method of a fixed slot or message slot of the bound class, null without instance or method.
    ScriptingMethodPtr GetMethod(int slot) const;

    int GetScriptInstanceID() const { return m_Script; }
    // The script asset, resolved (and loaded when needed); null when m_Script names none.
    MonoScript* GetScript() const;
    // "Namespace.Class" (or the bare class name) for messages; "" when nothing is known.
    core::string GetBehaviourFullClassName() const;
    // The class name of the script asset, else the runtime name of the cache's class, else "".
    core::string GetScriptClassNameForMessages() const;

    // Sets m_Script and rebinds; the ID already held only re-checks the binding. Returns the bound class.
    ScriptingClassPtr SetScript(int scriptInstanceID, ScriptingObjectPtr instance = nullptr);
    // Binds by class (through its script asset when it has one).
    void SetScriptByClass(ScriptingClassPtr klass, ScriptingObjectPtr instance = nullptr);
    // Instantiation: the source's script asset when it resolves, else its class.
    void CopyScriptFrom(const MonoBehaviour& source);
    // Reset, reset from context, awake with mode 4 (scriptable objects created from script).
    void ResetAndAwake();
    // Drops the script instance and the method slots, keeping the component (script reload).
    void ReleaseScriptInstance();

    // The component types the class requires (AttributeHelperEngine.GetRequiredComponents), or null.
    static ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass);

    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    bool IsDestroying() const { return m_IsDestroying; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }

    // --- Lifecycle calls ----------------------------------------------------------------------------------
    // Guarded no-argument call of a slot's method; false when it raised (the exception is logged).
    bool CallScriptMethodGuarded(int slot);
    // Awake; an exception disables the behaviour.
    void CallAwake();
    // Main, then Start, once (each may start a coroutine).
    void EnsureStartCalled();
    // One OnGUI call of the GUI pass (start-up methods first when not started): the GUI binds the behaviour's
    // control-ID state, GUIUtility.BeginGUI(skinMode, instance ID, layoutType), OnGUI, then GUIUtility.EndGUI
    // (layoutType), or GUIUtility.EndGUIFromException with an exception it raised (logged unless that answers
    // true). Returns whether the current event was used; false after an exception or without OnGUI.
    bool DoGUI(int layoutType, int skinMode);
    // The behaviour's control-ID list and tab scan, made empty on first use, freed with the behaviour.
    BehaviourGUIState& GetBehaviourGUIState();
    // The render-object call of the render manager.
    void RenderObject();
    // The image-effect call: OnRenderImage with the wrappers of the two textures.
    void RenderImage(Object* source, Object* destination);
    // Before the unused-asset pass deletes a scriptable object: OnDisable / OnDisableINTERNAL. Returns
    // whether the instance still holds its native object.
    bool WillUnloadScriptableObject();

    // --- Audio filter ("OnAudioFilterRead") -------------------------------------------------------------------
    // The script filter's kit unit: with the audio module, the companion is made when missing, only when the
    // class has "OnAudioFilterRead" and the game object is active in the hierarchy; none otherwise.
    audiokit::DSPHandle GetOrCreateCustomFilterDSP();
    // The existing companion's unit, or none.
    audiokit::DSPHandle GetCustomFilterDSP() const;
    // Bypasses (or not) the unit of GetOrCreateCustomFilterDSP.
    void SetCustomFilterBypass(bool bypass);
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }

    // --- Messages and calls by name (MonoBehaviourMessages.cpp) --------------------------------------------
    // The instance method of exactly that name from the cache, null without instance or method.
    ScriptingMethodPtr FindMethodInCache(const char* name) const;
    // Calls the method with no or one argument (converted to the parameter, else through
    // SetupCoroutine.InvokeMember); the result, or null.
    ScriptingObjectPtr CallMethodWithArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                              ScriptingExceptionPtr* exception);
    // Calls the method; a returned enumerator starts as a coroutine, which is returned.
    Coroutine* CallMethodOrCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument);
    // Invoke-by-name without arguments (delayed invocations): true when such a method was found and called.
    bool CallMethodByNameWithoutArguments(const char* name);
    Coroutine* StartCoroutineIfEnumerator(ScriptingMethodPtr method, ScriptingObjectPtr result);
    // Null when the coroutine ended in its first step, waits on nothing, or could not start.
    Coroutine* StartCoroutineFromEnumerator(ScriptingObjectPtr enumerator, ScriptingMethodPtr producer);
    Coroutine* StartCoroutineByName(const char* name, ScriptingObjectPtr argument);
    // A Coroutine script object, or null (inactive game object, finished coroutine).
    ScriptingObjectPtr StartCoroutineAuto(ScriptingObjectPtr enumerator);
    void StopCoroutineByName(const char* name);
    void StopAllCoroutines();
    CoroutineList& GetCoroutineList() { return m_Coroutines; }

    // --- CoroutineOwner ---------------------------------------------------------------------------------------
    Object* GetCoroutineTarget() override { return this; }
    ScriptingClassPtr GetCoroutineScriptClass() override { return GetScriptingClass(); }

    // Registers class 114 (Behaviour first when missing). Its initialisation registers the message handler
    // (with the engine's registered forwarders), the renamed serialized fields, and installs the component's
    // services for the core, the serializer and the object bridge; its clean-up removes the services.
    static void RegisterClass() { RegisterObjectClass<MonoBehaviour>(); }
    static void InitializeClass();
    static void CleanupClass();

    // The name of the component's own data (scriptable objects); m_Script is the asset's instance ID.
    int32_t m_Script = 0;
    core::string m_Name;

  private:
    friend struct MonoBehaviourAccess;
    template <class TransferFunction> void TransferEngineFields(TransferFunction& transfer, int32_t& script);

    void RebindWithClass(ScriptingClassPtr klass, ScriptingObjectPtr instance);
    void ReleaseBinding();
    // The companion goes before the script object it calls.
    void DeleteAudioCustomFilter();
    // The missing-script report; returns the bound class.
    ScriptingClassPtr ReportMissingScriptIfUnbound();
    void CallPerFrame(int slot);
    void CallPlain(int slot);
    void RemoveCoroutine(Coroutine& coroutine);
    int GetExecutionOrder() const;

    MonoScriptCache* m_ScriptCache = nullptr;
    const ScriptingMethodPtr* m_Methods = nullptr;
    CoroutineList m_Coroutines;
    BehaviourListNode m_UpdateNode{this};
    BehaviourListNode m_FixedUpdateNode{this};
    BehaviourListNode m_LateUpdateNode{this};
    BehaviourListNode m_GUINode{this};
    BehaviourListNode m_RenderObjectNode{this};
    bool m_DidAwake = false;
    bool m_DidStart = false;
    bool m_UseGUILayout = true;
    bool m_IsDestroying = false;
    AudioCustomFilter* m_AudioCustomFilter = nullptr; // owned
    BehaviourGUIState* m_GUIState = nullptr;          // owned
};

// The component's script instance bound to the component; null for a component without script.
inline ScriptingObjectPtr GetScriptInstanceOf(MonoBehaviour* behaviour)
{
    return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
}

// Where a behaviour whose class has OnRenderObject joins the render manager's list when it is added to the
// managers (the cameras rank above the script runtime, so the player installs it). Without it the node stays
// unlinked.
using RenderObjectListHook = void (*)(BehaviourListNode& node);
void SetRenderObjectListHook(RenderObjectListHook hook);
// Behaviours with OnRenderImage join (attach true) and leave their camera's image-effect chain through this
// hook, which the camera side fills.
using ImageEffectHook = void (*)(MonoBehaviour& behaviour, bool attach);
void SetImageEffectHook(ImageEffectHook hook);

// Engine messages (registered for class 114 as its all-messages handler): delivers the message to the
// script method of its slot, with the argument the message data carries.
void HandleScriptMessage(Object* component, int messageID, MessageData& data);
// True when the component has an instance and its class has a method for the message.
bool CanHandleScriptMessage(Object* component, int messageID, MessageData& data);
// Registers the two functions above for class 114 in forwarders of the caller's own (the class's
// initialisation registers them with the engine's forwarders).
void RegisterMonoBehaviourMessageHandlers(MessageForwarders& forwarders);

// The unused-asset pass's notification before it deletes a script component without game object (the
// release hook of SetUnusedAssetScriptHooks, which the player installs): WillUnloadScriptableObject.
void NotifyScriptComponentWillUnload(Object& scriptComponent);

// A Coroutine script object carrying the record (the record learns a script object refers to it); null
// for null.
ScriptingObjectPtr MakeCoroutineScriptObject(Coroutine* coroutine);

// Offers MonoBehaviour to the class registration lists (ProvideMonoClassRegistrations calls it).
void ProvideMonoBehaviourClassRegistration();
