/*
 * Builds the world the binding tests run in: hand-made bindings and clips, a native component
 * whose transfer describes its fields, script classes declared member by member, and the fixture
 * that brings everything up and down. SetUp depends on its order: script modules and object
 * classes are registered first, then the script host starts on a folder that already holds both
 * manifests, and the binding cache is replaced last. AddScript works only on that prepared state,
 * as it looks up or makes the script asset of a declared class before it produces the component.
 * TearDown starts with the step that SetUp did last.
 */
#include "Tests/Animation/Binding/BindingTestSupport.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Binding/MonoBehaviourAnimationBinding.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Animation/Velarin/ClipFixture.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptComponentTestSupport.h"
#include "Tests/Support/ScriptModuleFolder.h"

namespace bindingtest
{
GenericBinding TransformCurve(const char* path, uint32_t attribute)
{
    GenericBinding binding;
    // The root is written as 0 directly and any other path, such as "Arm", as the CRC-32 of its
    // text. The first character is read without a check, so the path must not be null.
    binding.path = path[0] == '\0' ? 0 : Crc(path);
    binding.attribute = attribute;
    binding.classID = 4;
    return binding;
}

GenericBinding Curve(int classID, uint32_t attribute, uint8_t customType, uint8_t isPPtr, const char* path)
{
    GenericBinding binding;
    binding.path = path[0] == '\0' ? 0 : Crc(path);
    binding.attribute = attribute;
    // The class ID is stored in 16 bits: 65535 still fits, while 65536 would become 0.
    binding.classID = static_cast<uint16_t>(classID);
    binding.customType = customType;
    binding.isPPtrCurve = isPPtr;
    return binding;
}

// The curve counts are not compared with the bindings, so the caller has to keep the two in step
// and in the order streamed, dense, constant.
AnimationClip* MakeCompiledClip(const std::vector<GenericBinding>& bindings, uint32_t streamed, uint32_t dense,
                                const std::vector<float>& constants)
{
    auto* clip =
        static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    clip->Reset();
    velarin::ClipMuscleConstant* constant = clip->CreateCompiledClip(1024);
    velarin_test::ClipParts parts;
    parts.streamedCurves = streamed;
    parts.denseCurves = dense;
    parts.denseFrames = 1;
    // One frame needs one sample per dense curve, so dense = 3 gives three values of 0.5. A higher
    // frame count would need the sample list to grow with it.
    parts.samples.assign(dense, 0.5f);
    parts.constants = constants;
    // The curve data comes from the clip's own allocator and not from a local one, since the clip
    // is handed to the caller and outlives this function.
    constant->m_Clip = velarin_test::MakeClip(clip->GetClipAllocator(), parts);
    for (const GenericBinding& binding : bindings)
        clip->GetBindingConstant().genericBindings.push_back(binding);
    return clip;
}

// The names passed here are the texts that bindings hash, so renaming one changes which attribute
// finds the field.
template <class TransferFunction> void AnimatedFields::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Flag, "m_Flag");
    // The flag is all that sets this byte apart from m_Count: with it the field binds as a
    // boolean, without it the bind answers -1.
    transfer.Transfer(m_Toggle, "m_Toggle", kTreatIntegerAsBooleanMetaFlag);
    transfer.Transfer(m_Count, "m_Count");
    transfer.Transfer(m_Color, "m_Color");
    // A float like m_Speed, but the flag keeps it out of the class's binding table.
    transfer.Transfer(m_Locked, "m_Locked", kNotAnimatableMetaFlag);
    transfer.Transfer(m_Steps, "m_Steps");
}
ZORVA_DEFINE_OBJECT_TRANSFERS(AnimatedFields)

void Glider::DeclareScriptMembers(scripthost::ClassBuilder<Glider>& c)
{
    // gear (a byte) and laps (an integer) are declared like the others although neither can be
    // bound; the cache tests expect -1 for both.
    c.Field<&Glider::speed>("speed")
        .Field<&Glider::gliding>("gliding")
        .Field<&Glider::gear>("gear")
        .Field<&Glider::laps>("laps")
        .Field<&Glider::lift>("lift");
}

void Mover::DeclareScriptMembers(scripthost::ClassBuilder<Mover>& c)
{
    c.Method<&Mover::OnAnimatorMove>("OnAnimatorMove");
}

void AnimatorListener::DeclareScriptMembers(scripthost::ClassBuilder<AnimatorListener>& c)
{
    c.Method<&AnimatorListener::OnAnimatorIK>("OnAnimatorIK").Method<&AnimatorListener::Step>("Step");
}

void Beacon::DeclareScriptMembers(scripthost::ClassBuilder<Beacon>& c)
{
    c.Field<&Beacon::intensity>("intensity").Field<&Beacon::lit>("lit");
}

namespace
{
constexpr const char* kEngineModule = "ZorvaEngine.dll";
constexpr const char* kGameModule = "Assembly-CSharp.dll";

// Each class is declared after its base, from Object down to ScriptMonoBehaviour. The game
// module's behaviours derive from the last one, so they build on this module.
void DeclareEngineModule(scripthost::ModuleBuilder& m)
{
    const scripthost::HostClass* object = &scripthost::ClassOf<scripthost::ManagedObject>();
    m.Class<ZorvaEngine::Object>("ZorvaEngine", "Object", object)
        .Field<&ZorvaEngine::Object::m_InstanceID>("m_InstanceID", scripthost::kFieldPrivate)
        .Field<&ZorvaEngine::Object::m_CachedPtr>("m_CachedPtr", scripthost::kFieldPrivate);
    m.Class<ZorvaEngine::Component>("ZorvaEngine", "Component", &scripthost::ClassOf<ZorvaEngine::Object>());
    m.Class<ZorvaEngine::GameObject>("ZorvaEngine", "GameObject", &scripthost::ClassOf<ZorvaEngine::Object>());
    m.Class<ZorvaEngine::Transform>("ZorvaEngine", "Transform", &scripthost::ClassOf<ZorvaEngine::Component>());
    m.Class<ScriptBehaviour>();
    m.Class<ScriptMonoBehaviour>();
    ZorvaEngine::DeclareSmallScriptTypes(m);
}

void DeclareGameModule(scripthost::ModuleBuilder& m)
{
    m.Class<Glider>();
    m.Class<Beacon>();
    m.Class<Mover>();
    m.Class<AnimatorListener>();
}

void RegisterModulesOnce()
{
    // SetUp runs for each test, but the module registrations last as long as the process, so the
    // flag lets only the first call through.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    scripthost::RegisterModule(kEngineModule, &DeclareEngineModule);
    scripthost::RegisterModule(kGameModule, &DeclareGameModule);
}
} // namespace

void BindingTest::SetUp()
{
    RegisterModulesOnce();
    // What an earlier test in the same process left behind is cleared before the object module is
    // initialized again.
    CleanupActiveObjectLists();
    CleanupObjectModule();
    InitializeObjectModule();
    scripttest::AddScriptSceneClassRegistrations();
    AddClassRegistration(AnimatedFields::kClassID, &AnimatedFields::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MoreAnimatedFields::kClassID, &MoreAnimatedFields::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Motion::kClassID, &Motion::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(AnimationClip::kClassID, &AnimationClip::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
    ProvideScriptAssetClassRegistrations();
    AddClassRegistration(TextAsset::kClassID, &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MonoScript::kClassID, &MonoScript::RegisterClass, nullptr, nullptr, nullptr);
    // A second round is needed for the classes added after the first one ran: the script asset
    // classes, TextAsset and MonoScript.
    RunClassRegistrations();
    BuildManagerClassIDTable();
    InvalidateComponentRules();
    Behaviour::InitializeClass();
    MonoBehaviour::InitializeClass();
    scripttest::CreateScriptComponentMessageTable();

    const std::string managed = MakeManagedBundleFolder(m_Folders, "zorva-animation-binding");
    ASSERT_FALSE(managed.empty());
    WriteScriptModuleManifest(managed, kEngineModule);
    WriteScriptModuleManifest(managed, kGameModule);
    SetConsoleHook(&QuietConsole);
    // A failed ASSERT returns from SetUp at once; GoogleTest then skips the test body but still
    // calls TearDown.
    ASSERT_TRUE(StartScriptHostOn(managed));
    // The manager's assembly list keeps the editor module's place (second) even where it is absent.
    MakeAwakeMonoManager({kEngineModule, "ZorvaEditor.dll", kGameModule});
    scripttest::InstallPlayerLoopManagers();

    // Every test starts from an empty cache, as start-up makes it.
    DestroyGenericAnimationBindingCache();
    CreateGenericAnimationBindingCache();
    // This registers with the current cache, so it has to follow the creation above. It is the one
    // registration a test finds at its start.
    RegisterMonoBehaviourAnimationBinding();
}

void BindingTest::TearDown()
{
    UnregisterMonoBehaviourAnimationBinding();
    scripttest::TearDownScriptScene(m_Folders.bundle);
}

MonoBehaviour* BindingTest::AddScript(GameObject* owner, ScriptingClassPtr klass)
{
    // The script asset is reused when the class already has one, so two Glider components refer to
    // the same MonoScript.
    MonoScript* script = FindMonoScriptForClass(klass);
    if (script == nullptr)
    {
        script = CreateMonoScriptForClass(klass);
        RegisterMonoScript(script);
    }
    auto* behaviour =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->Reset();
    owner->AppendComponentNoNotify(behaviour);
    // The script is set before the awake call, so that the component wakes with its class known.
    // Tests read GetInstance() right after this returns.
    behaviour->SetScript(script->GetInstanceID());
    behaviour->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return behaviour;
}
} // namespace bindingtest
