/*
 * Binds a native component to its managed script instance, undoes that binding, and gives the
 * engine core the services through which it asks about scripts. A change of script goes through
 * RebindWithClass, which leaves the managers, drops the old audio filter, wrapper and method
 * cache, takes the cache of the new class, makes or adopts an instance and rejoins the managers.
 * The binding is the cached wrapper, m_ScriptCache and m_Methods together; ReleaseBinding clears
 * all of them, and GetMethod answers only while all are set. Teardown deletes the audio filter
 * before the binding. InitializeClass installs the services and hooks, and CleanupClass takes them
 * out again.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/ScriptComponentServices.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/IMGUI/Base/BehaviourGUIState.h"
#include "Runtime/Mono/AudioCustomFilter.h"
#include "Runtime/Mono/MonoBehaviourLocal.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/SerializationRenames.h"

namespace
{
// Joins namespace and class name with a dot: "Game" and "Player" give "Game.Player", an empty
// namespace gives just "Player", and a null class gives an empty string.
core::string FullNameOfClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return core::string();
    if (klass->nameSpace.empty())
        return core::string(klass->name.c_str());
    return core::string(klass->nameSpace.c_str()) + "." + klass->name.c_str();
}

// The core and the script host use different types for the same class pointer. This cast and its
// counterpart below change only the type, so null stays null, and a pointer must really come from
// the other side before it is converted.
ScriptingClassPtr ToHostClass(const ScriptingClass* klass)
{
    return reinterpret_cast<ScriptingClassPtr>(klass);
}

const ScriptingClass* ToCoreClass(ScriptingClassPtr klass)
{
    return reinterpret_cast<const ScriptingClass*>(klass);
}

// The class ID check is what makes the static_cast valid; null and components of other classes
// give null, so callers need only one test.
MonoBehaviour* AsBehaviour(Component* component)
{
    if (component == nullptr || !component->IsDerivedFrom(MonoBehaviour::kClassID))
        return nullptr;
    return static_cast<MonoBehaviour*>(component);
}

// The classes of an array of System.Type objects (entries whose type has no class stay null).
void ClassesOfTypeArray(ScriptingArrayPtr types, core::vector<const ScriptingClass*>& output)
{
    // Entries are appended, so whatever the output held before stays in front. A type without a
    // class still takes its place as null, which keeps the order of the array.
    const int count = ScriptingArrayLength(types);
    for (int i = 0; i < count; ++i)
        output.push_back(ToCoreClass(ScriptingClassFromTypeObject(GetScriptingArrayObjectElement(types, i))));
}

// What the core's scene code, the serializer and the object bridge reach the script component by.
class MonoBehaviourServices final : public IScriptComponentServices
{
  public:
    // Strict test: a class is not a subclass of itself, and null on either side answers false.
    bool IsSubclassOf(const ScriptingClass* klass, const ScriptingClass* base) const override
    {
        return klass != nullptr && base != nullptr && klass != base &&
               ToHostClass(klass)->IsSubclassOf(ToHostClass(base), true);
    }
    core::string GetClassName(const ScriptingClass* klass) const override
    {
        return klass != nullptr ? core::string(ToHostClass(klass)->name.c_str()) : core::string();
    }
    core::string GetClassNamespace(const ScriptingClass* klass) const override
    {
        return klass != nullptr ? core::string(ToHostClass(klass)->nameSpace.c_str()) : core::string();
    }
    // Answers null while there is no script manager, so it can be called before the manager exists
    // or after it is gone.
    const ScriptingClass* ClassIDToScriptingClass(int classID) const override
    {
        MonoManager* manager = GetMonoManagerPtr();
        return manager != nullptr ? ToCoreClass(manager->ClassIDToScriptingClass(classID)) : nullptr;
    }
    Object* FindScriptForClass(const ScriptingClass* klass) const override
    {
        return FindMonoScriptForClass(ToHostClass(klass));
    }
    Object* FindScriptByClassName(const char* className) const override { return FindMonoScriptByClassName(className); }
    const ScriptingClass* GetScriptClass(Object* script) const override
    {
        MonoScript* asset = AsScript(script);
        return asset != nullptr ? ToCoreClass(asset->GetScriptClass()) : nullptr;
    }
    // Turns the script's class and kind into a status number: 0 means a behaviour that can be
    // used, negative values say why not. An interface, for example, has the abstract kind and
    // gives -5, while an abstract class gives -4.
    int GetScriptStatus(Object* script) const override
    {
        MonoScript* asset = AsScript(script);
        ScriptingClassPtr klass = asset != nullptr ? asset->GetScriptClass() : nullptr;
        // Covers both an object that is no script asset and an asset without a class. It must come
        // first, because the switch below uses the asset and the class without further tests.
        if (klass == nullptr)
            return -1;
        switch (asset->GetScriptKind())
        {
        case kScriptKindBehaviour:
            return 0;
        case kScriptKindAbstract:
            return klass->IsInterface() ? -5 : -4;
        case kScriptKindGeneric:
            return -6;
        // Any kind not listed above, a scriptable object's included, ends here.
        default:
            return -2;
        }
    }
    bool IsEditorScript(Object* script) const override
    {
        MonoScript* asset = AsScript(script);
        return asset != nullptr && asset->IsEditorScript();
    }
    core::string GetScriptFullClassName(Object* script) const override
    {
        MonoScript* asset = AsScript(script);
        return asset != nullptr ? asset->GetScriptFullClassName() : core::string();
    }
    // Asks the managed attribute helper, which answers with a System.Type object that is turned
    // back into a class. A missing helper method or an exception in it gives null, the exception
    // being neither logged nor passed on.
    const ScriptingClass* GetDisallowMultipleClass(const ScriptingClass* klass) const override
    {
        const ScriptCoreClassTable* core = CoreClasses();
        if (klass == nullptr || core == nullptr ||
            core->attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion == nullptr)
            return nullptr;
        ScriptingInvocation invocation(core->attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion);
        invocation.AddObject(GetScriptingTypeObject(ToHostClass(klass)));
        ScriptingExceptionPtr exception = nullptr;
        ScriptingObjectPtr type = invocation.Invoke(&exception);
        return exception == nullptr ? ToCoreClass(ScriptingClassFromTypeObject(type)) : nullptr;
    }
    // Adds nothing when the class requires no components or the lookup failed; the caller cannot
    // tell the two apart.
    void GetRequiredComponentTypes(const ScriptingClass* klass,
                                   core::vector<const ScriptingClass*>& types) const override
    {
        if (ScriptingArrayPtr array = MonoBehaviour::GetRequiredComponents(ToHostClass(klass)))
            ClassesOfTypeArray(array, types);
    }
    // The script asset has precedence over the bound class. Once the asset resolves, its answer
    // stands even when it is null; the cache's class is used only without an asset.
    const ScriptingClass* GetBehaviourScriptClass(Component* behaviour) const override
    {
        MonoBehaviour* component = AsBehaviour(behaviour);
        if (component == nullptr)
            return nullptr;
        if (MonoScript* script = component->GetScript())
            return ToCoreClass(script->GetScriptClass());
        return ToCoreClass(component->GetScriptingClass());
    }
    // Unlike GetBehaviourScriptClass, this needs an existing managed instance and reports the
    // class actually bound, not the one the asset names.
    const ScriptingClass* GetBehaviourInstanceClass(Component* behaviour) const override
    {
        MonoBehaviour* component = AsBehaviour(behaviour);
        return component != nullptr && component->GetInstance() != nullptr ? ToCoreClass(component->GetScriptingClass())
                                                                           : nullptr;
    }
    Object* GetBehaviourScript(Component* behaviour) const override
    {
        MonoBehaviour* component = AsBehaviour(behaviour);
        return component != nullptr ? component->GetScript() : nullptr;
    }
    bool IsBehaviourBeingDestroyed(Component* behaviour) const override
    {
        MonoBehaviour* component = AsBehaviour(behaviour);
        return component != nullptr && component->IsDestroying();
    }
    // A null script becomes instance ID 0, the value GetScript treats as no script.
    void SetBehaviourScript(Component* behaviour, Object* script) const override
    {
        if (MonoBehaviour* component = AsBehaviour(behaviour))
            component->SetScript(script != nullptr ? script->GetInstanceID() : 0);
    }
    void SetBehaviourScriptClass(Component* behaviour, const ScriptingClass* klass) const override
    {
        if (MonoBehaviour* component = AsBehaviour(behaviour))
            component->SetScriptByClass(ToHostClass(klass));
    }
    // The message goes in as an argument of "%s", so a percent sign in it is printed and not read
    // as a format. The leading :: selects the global function; without it the name would resolve
    // to this method.
    void RaiseZorvaException(const char* message) const override { ::RaiseZorvaException("%s", message); }

  private:
    static MonoScript* AsScript(Object* object)
    {
        return object != nullptr && object->IsDerivedFrom(MonoScript::kClassID) ? static_cast<MonoScript*>(object)
                                                                                : nullptr;
    }
};

// Has no data members and lives as long as the program, so the pointer installed by
// InitializeClass stays valid until CleanupClass removes it.
const MonoBehaviourServices s_Services;

// Components that are no script behaviours, and behaviours whose script does not resolve, count as
// order 0.
int ExecutionOrderOfComponent(Object& component)
{
    if (!component.IsDerivedFrom(MonoBehaviour::kClassID))
        return 0;
    MonoScript* script = static_cast<MonoBehaviour&>(component).GetScript();
    return script != nullptr ? script->m_ExecutionOrder : 0;
}

// For managed objects that a script created itself: the instance is passed along, so the rebind
// adopts it instead of making a new one and running the constructor. Other components are ignored.
void BindScriptInstance(Object* component, ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    if (component != nullptr && component->IsDerivedFrom(MonoBehaviour::kClassID))
        static_cast<MonoBehaviour*>(component)->SetScriptByClass(klass, instance);
}
} // namespace

MonoBehaviour::MonoBehaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

MonoBehaviour::~MonoBehaviour()
{
    // The mixer thread may be in the filter's callback: releasing its unit waits for it, and must come before
    // the script object goes.
    DeleteAudioCustomFilter();
    {
        // Other threads make wrappers under this lock; the binding and the coroutines go under it too.
        InstanceIdMapLock lock;
        ReleaseBinding();
        StopAllCoroutines();
    }
    // The list nodes are members of this object, so each must leave its list before the memory
    // goes. The GUI node is taken out before the GUI state is freed.
    m_RenderObjectNode.Unlink();
    m_GUINode.Unlink();
    delete m_GUIState;
    m_GUIState = nullptr;
    m_LateUpdateNode.Unlink();
    m_FixedUpdateNode.Unlink();
    m_UpdateNode.Unlink();
    // Records are reference counted and may outlive the behaviour through a pending wake-up or a
    // script object. Any still linked is taken off the ring, whose head is a member here, and
    // loses its owner pointer, which marks it as stopped.
    while (Coroutine* coroutine = m_Coroutines.Front())
    {
        coroutine->RemoveFromList();
        coroutine->behaviour = nullptr;
    }
}

const char* MonoBehaviour::GetName() const
{
    if (GameObject* owner = GetGameObjectPtr())
        return owner->GetName();
    return m_Name.c_str();
}

// With a game object the name is the game object's and m_Name is left alone. Without one, null is
// stored as an empty name.
void MonoBehaviour::SetName(const char* name)
{
    if (GameObject* owner = GetGameObjectPtr())
        owner->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

ScriptingObjectPtr MonoBehaviour::GetInstance() const
{
    return GetCachedScriptingObject();
}

// A wrapper alone is not enough: ReleaseBinding sets its m_CachedPtr to null, and a script may
// keep such a managed object long after the native side let go of it.
bool MonoBehaviour::HasLiveInstance() const
{
    const ScriptingObject* instance = GetCachedScriptingObject();
    return instance != nullptr && instance->m_CachedPtr != nullptr;
}

// m_Methods serves as a switch here, the lookup itself goes through the cache. After a class of
// the wrong kind or a failed instantiation the cache stays set but m_Methods is null, so no method
// of that class is handed out.
ScriptingMethodPtr MonoBehaviour::GetMethod(int slot) const
{
    if (m_Methods == nullptr || m_ScriptCache == nullptr || GetCachedScriptingObject() == nullptr)
        return nullptr;
    return m_ScriptCache->GetMethod(slot);
}

// ID 0 means no script and skips the lookup. The type check guards against an ID that now names an
// object of another class.
MonoScript* MonoBehaviour::GetScript() const
{
    if (m_Script == 0)
        return nullptr;
    Object* object = InstanceIDToObjectThreadSafe(m_Script);
    return object != nullptr && object->IsDerivedFrom(MonoScript::kClassID) ? static_cast<MonoScript*>(object)
                                                                            : nullptr;
}

core::string MonoBehaviour::GetBehaviourFullClassName() const
{
    if (MonoScript* script = GetScript())
        return script->GetScriptFullClassName();
    return FullNameOfClass(GetScriptingClass());
}

core::string MonoBehaviour::GetScriptClassNameForMessages() const
{
    if (MonoScript* script = GetScript())
        return script->GetScriptClassName();
    if (ScriptingClassPtr klass = GetScriptingClass())
        return core::string(klass->name.c_str());
    return core::string();
}

int MonoBehaviour::GetExecutionOrder() const
{
    MonoScript* script = GetScript();
    return script != nullptr ? script->m_ExecutionOrder : 0;
}

// Stays silent and returns the class when a cache with a class is bound; otherwise it warns, with
// this component as the context of the message.
ScriptingClassPtr MonoBehaviour::ReportMissingScriptIfUnbound()
{
    if (ScriptingClassPtr klass = GetScriptingClass())
        return klass;
    ReportMessage("The referenced script on this Behaviour is missing!", 0, "", 0, kModeWarning, GetInstanceID());
    return nullptr;
}

ScriptingClassPtr MonoBehaviour::SetScript(int scriptInstanceID, ScriptingObjectPtr instance)
{
    if (scriptInstanceID == m_Script)
        return ReportMissingScriptIfUnbound();
    // The ID must be stored before the rebind, because RebindWithClass reads the class from
    // GetScript. That is also why null can be passed as the class.
    m_Script = scriptInstanceID;
    RebindWithClass(nullptr, instance);
    return GetScriptingClass();
}

// Prefers the route through the class's script asset, so that m_Script refers to it. A null class
// changes nothing and only checks the present binding.
void MonoBehaviour::SetScriptByClass(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    if (klass == nullptr)
    {
        ReportMissingScriptIfUnbound();
        return;
    }
    const core::string name = FullNameOfClass(klass);
    if (MonoScript* script = FindMonoScriptForClass(klass))
    {
        const int kind = script->GetScriptKind();
        // A kind that cannot be instantiated is reported here, but the code still goes on to the
        // rebind at the end, which tests the kind again for the new cache.
        if (!IsInstantiableScriptKind(kind))
        {
            ReportMessage(FormatString("Instance of %s couldn't be created. The the script class needs to derive "
                                       "from ScriptableObject.",
                                       name.c_str())
                              .c_str(),
                          0, "", 0, kModeError);
        }
        else if (script->GetScriptClass() != nullptr)
        {
            SetScript(script->GetInstanceID(), instance);
            return;
        }
        else
        {
            ReportMessage(FormatString("Instance of %s couldn't be created. All script needs to successfully "
                                       "compile first!",
                                       name.c_str())
                              .c_str(),
                          0, "", 0, kModeError);
        }
    }
    // Reached by a class without a script asset and after either error above; only the successful
    // asset route returned early.
    RebindWithClass(klass, instance);
}

// Cuts the link from both ends: the managed object forgets its instance ID and native pointer,
// then the component forgets the wrapper. Scripts still holding the managed object therefore see
// it as dead. Calling it with nothing bound does nothing.
void MonoBehaviour::ReleaseBinding()
{
    if (ScriptingObject* wrapper = GetCachedScriptingObject())
    {
        wrapper->m_InstanceID = 0;
        wrapper->m_CachedPtr = nullptr;
        Object::SetCachedScriptingObject(this, nullptr);
    }
    // m_Methods points into the cache's method table, so it is cleared before the reference is
    // given up. The member is emptied first as well, so the component never holds a cache it has
    // already released.
    m_Methods = nullptr;
    if (m_ScriptCache != nullptr)
    {
        MonoScriptCache* cache = m_ScriptCache;
        m_ScriptCache = nullptr;
        ReleaseMonoScriptCache(cache);
    }
}

// The member is cleared before the delete, so a query made while the filter is being destroyed
// finds none. Without a filter this does nothing.
void MonoBehaviour::DeleteAudioCustomFilter()
{
    AudioCustomFilter* filter = m_AudioCustomFilter;
    m_AudioCustomFilter = nullptr;
    delete filter;
}

// Conditions are checked only when the filter is first made: the class needs the audio method and
// the game object must be active. A filter that exists is used as it is. Each failure returns an
// empty handle, and a later call tries again.
audiokit::DSPHandle MonoBehaviour::GetOrCreateCustomFilterDSP()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return audiokit::DSPHandle{};
    if (m_AudioCustomFilter == nullptr)
    {
        GameObject* owner = GetGameObjectPtr();
        if (GetMethod(kSlotAudioFilterRead) == nullptr || owner == nullptr || !owner->IsActiveInHierarchy())
            return audiokit::DSPHandle{};
        m_AudioCustomFilter = audio->CreateAudioCustomFilter(*this);
        if (m_AudioCustomFilter == nullptr)
            return audiokit::DSPHandle{};
    }
    return audio->GetOrCreateCustomFilterDSP(*m_AudioCustomFilter);
}

audiokit::DSPHandle MonoBehaviour::GetCustomFilterDSP() const
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr || m_AudioCustomFilter == nullptr)
        return audiokit::DSPHandle{};
    return audio->GetCustomFilterDSP(*m_AudioCustomFilter);
}

// May create the filter and its unit, even to switch the bypass off. When no unit can be had, the
// request is dropped and not remembered.
void MonoBehaviour::SetCustomFilterBypass(bool bypass)
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return;
    if (const audiokit::DSPHandle dsp = GetOrCreateCustomFilterDSP())
        audio->SetCustomFilterBypass(dsp, bypass);
}

void MonoBehaviour::ReleaseScriptInstance()
{
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
    {
        // The added flag is cleared and nothing here sets it again, so the component stays out of
        // the managers after its instance is gone.
        m_IsAdded = 0;
        RemoveFromManagers();
    }
    StopAllCoroutines();
    DeleteAudioCustomFilter();
    ReleaseBinding();
}

// The component leaves the managers first, so that no per-frame call meets a half-made binding.
// Whether it was added is remembered for the end; since m_IsAdded is not cleared up front, the
// failing returns below clear it themselves.
void MonoBehaviour::RebindWithClass(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        RemoveFromManagers();

    DeleteAudioCustomFilter();
    ReleaseBinding();

    // The class of a resolved script asset replaces the one passed in, even when the asset has no
    // class. The argument counts only when m_Script leads to no asset.
    if (MonoScript* script = GetScript())
        klass = script->GetScriptClass();
    MonoScriptCache* cache = CreateOrFindMonoScriptCache(klass, this);
    RetainMonoScriptCache(cache);
    m_ScriptCache = cache;

    const int kind = GetScriptKindOfBehaviour();
    // The new cache is kept although no instance is made, so the class and kind can still be
    // queried. m_Methods is still null from ReleaseBinding, which keeps GetMethod from answering.
    if (!IsInstantiableScriptKind(kind))
    {
        const core::string name = GetBehaviourFullClassName();
        ReportMessage(GetScriptKindErrorText(kind, name.c_str()).c_str(), 0, "", 0, kModeWarning, GetInstanceID());
        if (wasAdded)
            m_IsAdded = 0;
        return;
    }
    // Set before the instance is bound and constructed, so that method lookups already work if the
    // constructor calls back into the component.
    m_Methods = cache->methods.data();

    if (instance != nullptr)
    {
        // The script made the managed object itself; its constructor has run already.
        BindScriptingWrapper(instance, this);
    }
    else
    {
        ScriptingObjectPtr created = NewScriptingObject(cache->klass);
        if (created == nullptr)
        {
            ReportMessage(FormatString("The script behaviour '%s' could not be instantiated!",
                                       GetBehaviourFullClassName().c_str())
                              .c_str(),
                          0, "", 0, kModeWarning, GetInstanceID());
            m_Methods = nullptr;
            if (wasAdded)
                m_IsAdded = 0;
            return;
        }
        // Binding comes before the constructor, so constructor code that uses the component finds
        // its native side. When nothing comes back from the binding, the constructor is not run.
        ScriptingObjectPtr bound = BindScriptingWrapper(created, this);
        if (bound != nullptr)
        {
            // An exception in the constructor is only logged; the instance stays bound and the
            // rebind carries on.
            if (ScriptingExceptionPtr exception = ScriptingInvokeDefaultConstructor(bound))
                LogScriptException(exception, GetScriptingWrapperInstanceID(bound), "");
        }
    }

    // Joins the managers again only if it was in them before and the instance still points at this
    // component, which a constructor may have changed.
    if (wasAdded && HasLiveInstance())
        AddToManagers();
}

// Copies only which script is used, not the source's field values; this component gets an instance
// of its own.
void MonoBehaviour::CopyScriptFrom(const MonoBehaviour& source)
{
    if (MonoScript* script = source.GetScript())
        SetScript(script->GetInstanceID());
    else
        SetScriptByClass(source.GetScriptingClass());
}

void MonoBehaviour::ResetAndAwake()
{
    Reset();
    ResetFromContext();
    AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// Null stands for a null class, core classes that are not available, a missing helper method or an
// exception in it. Callers must test the result before using it as an array.
ScriptingArrayPtr MonoBehaviour::GetRequiredComponents(ScriptingClassPtr klass)
{
    const ScriptCoreClassTable* core = CoreClasses();
    if (klass == nullptr || core == nullptr || core->attributeHelperEngine_GetRequiredComponents == nullptr)
        return nullptr;
    ScriptingInvocation invocation(core->attributeHelperEngine_GetRequiredComponents);
    invocation.AddObject(GetScriptingTypeObject(klass));
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    if (exception != nullptr)
        return nullptr;
    return static_cast<ScriptingArrayPtr>(result);
}

void MonoBehaviour::InitializeClass()
{
    RegisterRenamedSerializedField("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    RegisterRenamedSerializedField("GUISkin", "customStyles", "m_CustomStyles");
    // One handler for every script-callable message; the table asks the query which components take one.
    RegisterAllMessagesHandler(kClassID, &HandleScriptMessage, &CanHandleScriptMessage);
    CreateMonoBehaviourPropertyBinding();
    // From here on the core can reach script components. These setters take plain pointers to
    // static objects and functions, so no ownership passes.
    SetScriptComponentServices(&s_Services);
    SetScriptExecutionOrderFunction(&ExecutionOrderOfComponent);
    SetBindScriptInstanceFunction(&BindScriptInstance);
    MarkSeamFilledByProduction("SetScriptComponentServices");
    MarkSeamFilledByProduction("SetBindScriptInstanceFunction");
}

// Sets the hooks back to null in the reverse order of their installation, so the core no longer
// calls into this class once it is cleaned up.
void MonoBehaviour::CleanupClass()
{
    DestroyMonoBehaviourPropertyBinding();
    SetBindScriptInstanceFunction(nullptr);
    SetScriptExecutionOrderFunction(nullptr);
    SetScriptComponentServices(nullptr);
}

// Only hands over the function pointers; none of them is called here.
void ProvideMonoBehaviourClassRegistration()
{
    ProvideClassRegistration(MonoBehaviour::kClassID, &MonoBehaviour::RegisterClass, &MonoBehaviour::InitializeClass,
                             nullptr, &MonoBehaviour::CleanupClass);
}
