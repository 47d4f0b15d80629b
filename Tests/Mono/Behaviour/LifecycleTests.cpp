// The script component's lifecycle through player-loop frames: Awake, OnEnable, the delayed Start, the
// per-frame calls in execution order, OnDisable and OnDestroy, with the rules for disabled components,
// components enabled and disabled before their Start, and a throwing Awake.

#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/MonoScript.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "BehaviourTestSupport.h"

using ::testing::ElementsAre;

namespace behtest
{
namespace
{
using LifecycleTest = BehaviourTest;

// The object with the higher execution order is created and added first, so calls made in order of
// creation would fail the test. Start is the exception: it follows the order in which the
// components were added, so late starts before early.
TEST_F(LifecycleTest, FramesCallEveryCallbackInExecutionOrderUntilDestruction)
{
    GameObject* late = MakeObject("late");
    GameObject* early = MakeObject("early");
    AddBehaviourWithScript(late, HostClassOf<Recorder>(), 5);
    EXPECT_THAT(Log(), ElementsAre("late:Awake", "late:OnEnable"));
    AddBehaviourWithScript(early, HostClassOf<Recorder>(), -5);
    // Awake and OnEnable run inside the add call, before any frame, so they are dropped here to
    // leave only what the frames produce.
    Log().clear();

    // Each frame advances the clock by the default 0.02 seconds and yields one fixed step. The
    // first frame logs eight entries, two of them Start, and the second logs six.
    Frame();
    Frame();
    // Start runs in the first pass of the frame that allows it (before the fixed steps), once; the
    // managers then call in ascending execution order.
    EXPECT_THAT(Log(),
                ElementsAre("late:Start", "early:Start", "early:FixedUpdate", "late:FixedUpdate", "early:Update",
                            "late:Update", "early:LateUpdate", "late:LateUpdate", "early:FixedUpdate",
                            "late:FixedUpdate", "early:Update", "late:Update", "early:LateUpdate", "late:LateUpdate"));
    Log().clear();

    // Destruction is immediate, so both callbacks are in the log before another frame runs.
    DestroyObjectImmediate(early);
    EXPECT_THAT(Log(), ElementsAre("early:OnDisable", "early:OnDestroy"));
    Log().clear();
    Frame();
    EXPECT_THAT(Log(), ElementsAre("late:FixedUpdate", "late:Update", "late:LateUpdate"));
    EXPECT_TRUE(ReportsOfType(kLogTypeError).empty());
}

TEST_F(LifecycleTest, AComponentDisabledAtLoadGetsAwakeOnly)
{
    GameObject* owner = MakeObject("off");
    // The last argument creates the component disabled. Awake depends on the game object being
    // active and not on this flag, while OnEnable, Start and the per-frame calls need the
    // component enabled.
    MonoBehaviour* behaviour = AddBehaviour(owner, HostClassOf<Recorder>(), false);
    Frame();
    Frame();
    EXPECT_THAT(Log(), ElementsAre("off:Awake"));
    EXPECT_TRUE(behaviour->DidAwake());
    EXPECT_FALSE(behaviour->DidStart());
}

TEST_F(LifecycleTest, AComponentOnAnInactiveGameObjectIsNotAwokenUntilActivated)
{
    GameObject* owner = MakeObject("sleeper");
    owner->SetActive(false);
    MonoBehaviour* behaviour = AddBehaviour(owner, HostClassOf<Recorder>());
    Frame();
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(behaviour->DidAwake());
    // Activation makes up for the skipped Awake, and the next frame then runs Start and the
    // per-frame calls as for a new component.
    owner->SetActive(true);
    Frame();
    EXPECT_THAT(Log(), ElementsAre("sleeper:Awake", "sleeper:OnEnable", "sleeper:Start", "sleeper:FixedUpdate",
                                   "sleeper:Update", "sleeper:LateUpdate"));
}

TEST_F(LifecycleTest, EnabledAndDisabledBeforeStartGetsStartOnlyOnceEnabledAgain)
{
    GameObject* owner = MakeObject("flip");
    MonoBehaviour* behaviour = AddBehaviour(owner, HostClassOf<Recorder>());
    // Start is still pending at this point, as it waits for a frame. Disabling must keep that
    // frame from running it.
    behaviour->SetEnabled(false);
    Frame();
    EXPECT_THAT(Log(), ElementsAre("flip:Awake", "flip:OnEnable", "flip:OnDisable"));
    EXPECT_FALSE(behaviour->DidStart());
    Log().clear();

    // Enabling again repeats OnEnable but not Awake, and makes Start due once more.
    behaviour->SetEnabled(true);
    Frame();
    EXPECT_THAT(Log(),
                ElementsAre("flip:OnEnable", "flip:Start", "flip:FixedUpdate", "flip:Update", "flip:LateUpdate"));
}

TEST_F(LifecycleTest, AThrowingAwakeLeavesTheComponentDisabledWithoutOnEnableOrStart)
{
    GameObject* owner = MakeObject("thrower");
    // The exception does not leave this call. It is caught during the awake and shows up as the
    // single exception report checked below.
    MonoBehaviour* behaviour = AddBehaviour(owner, HostClassOf<ThrowingAwake>());
    Frame();
    // Disabling takes it out of the managers, which tells an awoken script OnDisable.
    EXPECT_THAT(Log(), ElementsAre("thrower:Awake", "thrower:OnDisable"));
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_EQ(1u, ReportsOfType(kLogTypeException).size());
    Log().clear();
    // Never started, but awoken: OnDestroy is still called.
    DestroyObjectImmediate(owner);
    // OnDisable is not repeated, since the component already left the managers when its Awake
    // failed.
    EXPECT_THAT(Log(), ElementsAre("thrower:OnDestroy"));
}

TEST_F(LifecycleTest, UpdateIsNotCalledWhileTheGameObjectIsInactiveInTheHierarchy)
{
    GameObject* parent = MakeObject("parent");
    GameObject* child = MakeObject("child", parent->GetTransformPtr());
    MonoBehaviour* behaviour = AddBehaviour(child, HostClassOf<Recorder>());
    Frame();
    Log().clear();
    // Only the parent is switched off. The child's component is told at once, without waiting for
    // a frame, and leaves the managers.
    parent->SetActive(false);
    EXPECT_THAT(Log(), ElementsAre("child:OnDisable"));
    EXPECT_FALSE(behaviour->IsAddedToManager());
    Log().clear();
    Frame();
    EXPECT_TRUE(Log().empty());
}

TEST_F(LifecycleTest, AScriptThatDestroysItsGameObjectInOnEnableStopsTheSequence)
{
    GameObject* owner = MakeObject("doomed");
    // The ID has to be read now, because the owner is already destroyed when AddBehaviour returns
    // and its pointer must not be used after that.
    const int id = owner->GetInstanceID();
    AddBehaviour(owner, HostClassOf<SelfDestroying>());
    EXPECT_EQ(nullptr, Object::FindLiveObject(id));
    EXPECT_THAT(Log(), ElementsAre("doomed:Awake", "doomed:OnEnable", "doomed:OnDisable", "doomed:OnDestroy"));
    Frame();
    // Still the same four entries: the frame found no pending Start or update left over from the
    // destroyed component.
    EXPECT_EQ(4u, Log().size());
}

TEST_F(LifecycleTest, ASecondDestructionDuringDestructionIsRefused)
{
    GameObject* owner = MakeObject("twice");
    MonoBehaviour* behaviour = AddBehaviour(owner, HostClassOf<Recorder>());
    // The destruction step is called directly, so the component still exists for the second call.
    // That call is reported and must not reach the script's OnDestroy again.
    behaviour->OnWillDestroy();
    behaviour->OnWillDestroy();
    EXPECT_EQ(1, ReportCount("DestroyImmediate should not be called on the same game object when destroying a "
                             "MonoBehaviour"));
    EXPECT_EQ(1, std::count(Log().begin(), Log().end(), "twice:OnDestroy"));
}

TEST_F(LifecycleTest, AClassWithoutPerFrameMethodsJoinsNoList)
{
    GameObject* owner = MakeObject("quiet");
    MonoBehaviour* behaviour = AddBehaviour(owner, HostClassOf<Messenger>());
    // Being added to the managers means the component is active and enabled. It does not mean that
    // it sits in a per-frame list, as the empty log shows.
    EXPECT_TRUE(behaviour->IsAddedToManager());
    Frame();
    EXPECT_TRUE(Log().empty());
}

TEST_F(LifecycleTest, AStartCoroutineRunsOneStepPerFrame)
{
    GameObject* owner = MakeObject("co");
    AddBehaviour(owner, HostClassOf<StartCoroutine>());
    // The frame that calls Start also runs the first step of the enumerator it returns. The two
    // frames after it run the second step and the one that finds the end.
    Frame();
    EXPECT_THAT(Log(), ElementsAre("co:Start", "StartRoutine:1"));
    Frame();
    Frame();
    EXPECT_THAT(Log(), ElementsAre("co:Start", "StartRoutine:1", "StartRoutine:2", "StartRoutine:end"));
}

TEST_F(LifecycleTest, BindingReportsMissingScriptsAndRefusedClasses)
{
    GameObject* owner = MakeObject("broken");
    // Built by hand because AddBehaviour needs a class, and this component must have none.
    MonoBehaviour* missing =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    missing->Reset();
    owner->AppendComponentNoNotify(missing);
    // No script asset has this ID, so the reference cannot be resolved and the component stays
    // without an instance.
    missing->SetScript(12345);
    EXPECT_EQ(1, ReportCount("The referenced script on this Behaviour is missing!"));
    EXPECT_EQ(nullptr, missing->GetInstance());
    // Awake, a direct Update and a whole frame must all cope with the missing instance. There is
    // no value to check; the test only has to get through these calls.
    missing->AwakeAfterLoad(0);
    missing->Update();
    Frame();

    MonoBehaviour* abstract = AddBehaviour(owner, HostClassOf<AbstractBehaviour>());
    EXPECT_EQ(1, ReportCount("The class named 'Game.AbstractBehaviour' is abstract. The script class can't be "
                             "abstract!"));
    EXPECT_EQ(nullptr, abstract->GetInstance());

    MonoBehaviour* constructed = AddBehaviour(owner, HostClassOf<ThrowingConstructor>());
    // A raising constructor is treated differently from an abstract class: the exception is
    // reported, but the instance is kept.
    EXPECT_NE(nullptr, constructed->GetInstance());
    EXPECT_EQ(1u, ReportsOfType(kLogTypeException).size());
}

TEST_F(LifecycleTest, SettingTheSameScriptAgainKeepsTheInstance)
{
    GameObject* owner = MakeObject("same");
    MonoBehaviour* behaviour = AddBehaviourWithScript(owner, HostClassOf<Recorder>(), 0);
    ScriptingObjectPtr instance = behaviour->GetInstance();
    // Binding anew would create another instance, so the pointer taken before is compared with the
    // one after.
    behaviour->SetScript(behaviour->GetScriptInstanceID());
    EXPECT_EQ(instance, behaviour->GetInstance());
    // Recorder is declared with an empty namespace, so the full name has no prefix, unlike
    // Game.AbstractBehaviour above.
    EXPECT_EQ("Recorder", std::string(behaviour->GetBehaviourFullClassName().c_str()));
    EXPECT_EQ(0, ReportCount("The referenced script on this Behaviour is missing!"));
}

TEST_F(LifecycleTest, AScriptableObjectIsNamedByItsOwnNameAndGetsAwakeAndOnEnable)
{
    MonoBehaviour* data = MakeDetachedBehaviour(HostClassOf<Settings>());
    // With no game object to supply a name, the component's own is used. It must be set before the
    // awake, because the log entries are built from it.
    data->SetName("Audio");
    EXPECT_STREQ("Audio", data->GetName());
    data->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_THAT(Log(), ElementsAre("Audio:Awake", "Audio:OnEnable"));
    Log().clear();
    DestroyObjectImmediate(data);
    EXPECT_THAT(Log(), ElementsAre("Audio:OnDisable", "Audio:OnDestroy"));
}

TEST_F(LifecycleTest, AScriptableObjectAboutToBeUnloadedHearsOnDisableWhenItHasAScript)
{
    MonoBehaviour* unscripted = MakeDetachedBehaviour(HostClassOf<Settings>());
    unscripted->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Log().clear();
    // Without a script asset the notification only answers that the instance is there.
    EXPECT_TRUE(unscripted->WillUnloadScriptableObject());
    EXPECT_TRUE(Log().empty());

    // The order matters: the script asset is registered before the second object is made, so that
    // object picks it up, while the one above was bound by class alone.
    MonoScript* script = CreateMonoScriptForClass(HostClassOf<Settings>());
    RegisterMonoScript(script);
    MonoBehaviour* data = MakeDetachedBehaviour(HostClassOf<Settings>());
    // Stops the test if the script was not picked up, since the notification below would then
    // leave the log empty for another reason.
    ASSERT_EQ(script->GetInstanceID(), data->GetScriptInstanceID());
    data->SetName("Saved");
    data->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Log().clear();
    // Only OnDisable is sent; OnDestroy does not belong to this notification.
    NotifyScriptComponentWillUnload(*data);
    EXPECT_THAT(Log(), ElementsAre("Saved:OnDisable"));
}

TEST_F(LifecycleTest, TheEnabledFlagBindingReadsAndSwitchesTheComponent)
{
    const MonoBehaviourPropertyBinding* binding = GetMonoBehaviourPropertyBinding();
    ASSERT_NE(nullptr, binding);
    GameObject* owner = MakeObject("animated");
    MonoBehaviour* behaviour = AddBehaviour(owner, HostClassOf<Recorder>());
    EXPECT_EQ(1.0f, binding->GetFloatValue(*behaviour));
    // The magnitude decides and the sign is ignored: -0.5 enables, while 0.0005 and -0.001 count
    // as zero. Each case flips the state left by the one before, so a call that did nothing would
    // be noticed.
    const struct
    {
        float value;
        bool enabled;
    } cases[] = {{0.0005f, false}, {-0.5f, true}, {0.0f, false}, {0.002f, true}, {-0.001f, false}};
    for (const auto& c : cases)
    {
        binding->SetFloatValue(*behaviour, c.value);
        EXPECT_EQ(c.enabled, behaviour->GetEnabled()) << c.value;
        // The written value is not kept: after 0.002 the binding reads 1, because it reports the
        // flag.
        EXPECT_EQ(c.enabled ? 1.0f : 0.0f, binding->GetFloatValue(*behaviour)) << c.value;
    }
    EXPECT_TRUE(binding->GenerateBinding("m_Enabled", false));
    EXPECT_FALSE(binding->GenerateBinding("m_Enabled", true));
    EXPECT_FALSE(binding->GenerateBinding("m_Name", false));
    EXPECT_EQ(100001, binding->GetBoundValueKind());
}

TEST_F(LifecycleTest, GuiAndRenderCallsRunStartFirstAndLogAnUnacceptedGuiException)
{
    GameObject* owner = MakeObject("gui");
    MonoBehaviour* behaviour = AddBehaviour(owner, HostClassOf<GuiUser>());
    // No frame has run yet, so Start is still pending and this call has to run it before OnGUI.
    // RenderObject then finds it done and does not repeat it. The result is false even though
    // OnGUI ran.
    EXPECT_FALSE(behaviour->DoGUI(1, 0));
    behaviour->RenderObject();
    EXPECT_THAT(Log(), ElementsAre("gui:Start", "gui:OnGUI", "gui:OnRenderObject"));
    EXPECT_TRUE(ReportsOfType(kLogTypeException).empty());

    // The cast holds because the component was bound to GuiUser above.
    static_cast<GuiUser*>(behaviour->GetInstance())->fail = true;
    // The exception stays inside DoGUI, which logs it and returns false as before.
    EXPECT_FALSE(behaviour->DoGUI(0, 0));
    EXPECT_EQ(1u, ReportsOfType(kLogTypeException).size());

    owner->SetActive(false);
    Log().clear();
    behaviour->RenderObject();
    EXPECT_TRUE(Log().empty());
    // A class without OnGUI draws nothing.
    MonoBehaviour* plain = AddBehaviour(MakeObject("plain"), HostClassOf<Recorder>());
    // Removes the Awake and OnEnable entries of the new component. The empty log below then also
    // shows that DoGUI does not run a pending Start for a class without OnGUI.
    Log().clear();
    EXPECT_FALSE(plain->DoGUI(1, 0));
    EXPECT_TRUE(Log().empty());
}
// The hook is a plain function without captured state, so it collects into this global. The
// pointers are borrowed and may be read only while their components live.
std::vector<BehaviourListNode*> g_JoinedRenderObjectNodes;
void RecordRenderObjectNode(BehaviourListNode& node)
{
    g_JoinedRenderObjectNodes.push_back(&node);
}

TEST_F(LifecycleTest, OnlyBehavioursWithOnRenderObjectJoinTheRenderObjectList)
{
    // The global outlives a single test, so entries from an earlier run are dropped first.
    g_JoinedRenderObjectNodes.clear();
    // The hook must be in place before the components are added, because they join the list during
    // AddBehaviour.
    SetRenderObjectListHook(&RecordRenderObjectNode);
    MonoBehaviour* user = AddBehaviour(MakeObject("gui"), HostClassOf<GuiUser>());
    AddBehaviour(MakeObject("plain"), HostClassOf<Recorder>());
    // Takes the hook out again so that components of later tests are not recorded.
    SetRenderObjectListHook(nullptr);
    ASSERT_EQ(g_JoinedRenderObjectNodes.size(), 1u);
    EXPECT_EQ(g_JoinedRenderObjectNodes[0]->owner, user);
}
} // namespace
} // namespace behtest
