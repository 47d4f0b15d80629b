// Behaviours and the behaviour managers: registration by enabled state and activity, execution order, and
// changes made from inside a step (disable, enable, destroy, re-add), manager destruction.

#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include "BehaviourTestSupport.h"

namespace
{
using BehaviourTest = BehaviourSceneTest;

using Calls = std::vector<std::string>;

// Four behaviours go in with the orders 5, 0, -1, 0 and each step must call them as -1, 0, 0, 5.
// The two at order 0 keep the sequence in which they were added, so s0a stays before s0b. Each
// manager is stepped on its own, so the log holds one block of four calls per phase.
TEST_F(BehaviourTest, StepsCallInExecutionOrderThenRegistrationOrder)
{
    GameObject* go = MakeObject("A");
    AddScript(go, "s5", 5);
    AddScript(go, "s0a", 0);
    AddScript(go, "engine", -1);
    AddScript(go, "s0b", 0);

    GetBehaviourManager().Update();
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    EXPECT_EQ(calls, (Calls{"engine:Update", "s0a:Update", "s0b:Update", "s5:Update", "engine:FixedUpdate",
                            "s0a:FixedUpdate", "s0b:FixedUpdate", "s5:FixedUpdate", "engine:LateUpdate",
                            "s0a:LateUpdate", "s0b:LateUpdate", "s5:LateUpdate"}));

    // The active lists keep their order from step to step.
    calls.clear();
    GetBehaviourManager().Update();
    EXPECT_EQ(calls, (Calls{"engine:Update", "s0a:Update", "s0b:Update", "s5:Update"}));
    // The update manager has no members and calls nothing.
    calls.clear();
    GetUpdateManager().Update();
    EXPECT_TRUE(calls.empty());
}

TEST_F(BehaviourTest, RegistrationFollowsEnabledAndActive)
{
    // The third argument makes the object inactive, so AddScript attaches the behaviour without
    // registering it.
    GameObject* inactive = MakeObject("Off", nullptr, false);
    MonoBehaviour* behaviour = AddScript(inactive, "b");
    EXPECT_FALSE(behaviour->IsAddedToManager());

    // Enabling on an inactive object stores the switch only.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());
    GetBehaviourManager().Update();
    EXPECT_TRUE(calls.empty());

    // Activation registers it.
    inactive->Activate();
    EXPECT_TRUE(behaviour->IsAddedToManager());
    GetBehaviourManager().Update();
    EXPECT_EQ(calls, (Calls{"b:Update"}));

    // Deactivation unregisters but keeps the switch; re-activation registers again.
    calls.clear();
    inactive->Deactivate();
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());
    // The flag above and the list link are separate pieces of state, so both are checked: a node
    // left in a list would still be called by the next Update.
    EXPECT_FALSE(behaviour->updateNode.IsInList());
    GetBehaviourManager().Update();
    EXPECT_TRUE(calls.empty());
    inactive->Activate();
    GetBehaviourManager().Update();
    EXPECT_EQ(calls, (Calls{"b:Update"}));

    // Disabling unregisters; disabling twice costs nothing.
    calls.clear();
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(false);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    GetBehaviourManager().Update();
    EXPECT_TRUE(calls.empty());
}

// What one behaviour does to another (or itself) during the Update step, and what the step and the next one
// call.
struct StepChangeCase
{
    const char* name;
    // Runs inside the first behaviour's Update, with the three behaviours first, second, third.
    std::function<void(MonoBehaviour&, MonoBehaviour&, MonoBehaviour&)> change;
    // Both lists are complete logs compared in order, so a call too many fails a case just as a
    // missing one does.
    Calls firstStep;
    Calls secondStep;
};

// Each case has a, b and c at the same order and makes its change once, from inside a's Update.
// The first step shows what a walk already under way does with the change, the second shows the
// list it leaves behind. The rule in both: a behaviour that leaves before its turn is not called
// any more, and one that joins waits for the next step.
TEST_F(BehaviourTest, ChangesDuringAStep)
{
    const std::vector<StepChangeCase> cases = {
        {"disables itself",
         [](MonoBehaviour& a, MonoBehaviour&, MonoBehaviour&) { a.SetEnabled(false); },
         {"a:Update", "b:Update", "c:Update"},
         {"b:Update", "c:Update"}},
        {"disables a later one",
         [](MonoBehaviour&, MonoBehaviour& b, MonoBehaviour&) { b.SetEnabled(false); },
         {"a:Update", "c:Update"},
         {"a:Update", "c:Update"}},
        {"enables a disabled one",
         [](MonoBehaviour&, MonoBehaviour&, MonoBehaviour& c) { c.SetEnabled(true); },
         {"a:Update", "b:Update"},
         {"a:Update", "b:Update", "c:Update"}},
        {"destroys a later one",
         [](MonoBehaviour&, MonoBehaviour& b, MonoBehaviour&) { DestroyObjectImmediate(&b); },
         {"a:Update", "c:Update"},
         {"a:Update", "c:Update"}},
        {"removes and re-adds itself",
         [](MonoBehaviour& a, MonoBehaviour&, MonoBehaviour&)
         {
             // The managers are called directly, without touching the enabled switch. Re-adding
             // puts a behind b and c, so the next step runs b, c, a; in the current step a must
             // not be called a second time although it now stands at the end.
             a.RemoveFromManagers();
             a.AddToManagers();
         },
         {"a:Update", "b:Update", "c:Update"},
         {"b:Update", "c:Update", "a:Update"}},
    };
    // All cases share the same managers, so each takes its surviving behaviours out again at the
    // end. Leftovers would add their calls to the lists of the next case.
    for (const StepChangeCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // One game object per behaviour, so that destroying one leaves the others in place.
        MonoBehaviour* a = AddScript(MakeObject("A"), "a");
        MonoBehaviour* b = AddScript(MakeObject("B"), "b");
        MonoBehaviour* c = AddScript(MakeObject("C"), "c");
        // Read now, while all three exist: the case that destroys a later one frees b during the
        // step, and its ID could not be asked for afterwards.
        const int instanceIDs[] = {a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()};
        // The case is found by its name text, so renaming it in the table means changing it here
        // too. Otherwise c would start enabled and already be called in the first step.
        const bool cStartsDisabled = std::string(testCase.name) == "enables a disabled one";
        if (cStartsDisabled)
            c->SetEnabled(false);
        bool done = false;
        // a also runs in the second step, and `done` keeps the change from being repeated there.
        // Without it the destroy case would pass on b after it was freed.
        a->onUpdate = [&]
        {
            if (!done)
                testCase.change(*a, *b, *c);
            done = true;
        };
        calls.clear();
        GetBehaviourManager().Update();
        EXPECT_EQ(calls, testCase.firstStep);
        calls.clear();
        GetBehaviourManager().Update();
        EXPECT_EQ(calls, testCase.secondStep);
        // No case destroys a, so the pointer is still good. The callback refers to locals of this
        // iteration and has to go before they do.
        a->onUpdate = nullptr;
        // By instance ID: a destroyed behaviour must not be touched again.
        for (int instanceID : instanceIDs)
            if (MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::FindLiveObject(instanceID)))
                behaviour->RemoveFromManagers();
    }
}

// late sits on an inactive object, so it is not registered when the step begins. Activating it
// from inside first's Update brings in order 7 while the manager is walking its orders. Since 7
// lies after 0, a walk that picked up new orders would call late in the same step; it has to wait
// for the next one.
TEST_F(BehaviourTest, OrderCreatedDuringTheStepRunsNextStep)
{
    GameObject* go = MakeObject("A");
    MonoBehaviour* first = AddScript(go, "first", 0);
    MonoBehaviour* late = AddScript(MakeObject("B", nullptr, false), "late", 7);
    first->onUpdate = [&] { late->GetGameObject().Activate(); };
    GetBehaviourManager().Update();
    EXPECT_EQ(calls, (Calls{"first:Update"}));
    first->onUpdate = nullptr;
    calls.clear();
    GetBehaviourManager().Update();
    EXPECT_EQ(calls, (Calls{"first:Update", "late:Update"}));
    // One entry per distinct order: 0 from first and 7 from late.
    EXPECT_EQ(GetBehaviourManager().GetOrderCount(), 2);
}

// The nodes are members of the behaviour and outlive the manager's lists. Destroying the manager
// has to unlink them, or they would keep pointing into freed lists.
TEST_F(BehaviourTest, DestroyingTheManagerUnlinksItsMembers)
{
    MonoBehaviour* behaviour = AddScript(MakeObject("A"), "a");
    ASSERT_TRUE(behaviour->updateNode.IsInList());
    DestroyBehaviourManagers();
    EXPECT_FALSE(behaviour->updateNode.IsInList());
    EXPECT_FALSE(behaviour->fixedNode.IsInList());
    // The managers are reached through global accessors, so they are created again for whatever
    // runs after this point.
    CreateBehaviourManagers();
}

TEST_F(BehaviourTest, FreedBehaviourLeavesItsLists)
{
    GameObject* go = MakeObject("A");
    AddScript(go, "a");
    MonoBehaviour* doomed = AddScript(go, "doomed");
    AddScript(go, "c");
    // Freed without the destruction rules (no deactivation first): its nodes unlink themselves.
    go->RemoveComponentAtIndex(go->GetComponentIndex(doomed));
    // The game object no longer lists the component here, so it keeps no pointer to the freed
    // memory.
    DestroySingleObject(doomed);
    GetBehaviourManager().Update();
    EXPECT_EQ(calls, (Calls{"a:Update", "c:Update"}));
}

TEST_F(BehaviourTest, EnabledSwitchTravelsThroughTheTransfer)
{
    GameObject* go = MakeObject("A");
    MonoBehaviour* source = AddScript(go, "a");
    source->SetEnabled(false);
    source->m_Value = 42;
    SerializationBuffer data;
    WriteObjectToVector(*source, data, kCopyObjectData);
    // m_Enabled, three padding bytes, the reference (two words) and the value.
    EXPECT_EQ(data.size(), 4u + 8u + 4u);
    // The switch is the first byte of the data; the next test overwrites it at the same offset.
    EXPECT_EQ(data[0], 0u);

    // The copy is not attached to a game object, which is enough for comparing the fields that the
    // read fills in.
    MonoBehaviour* copy =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromVector(*copy, data, kCopyObjectData);
    EXPECT_FALSE(copy->GetEnabled());
    EXPECT_EQ(copy->m_Value, 42);
    DestroySingleObject(copy);
}

// Loaded data may hold any byte for the switch, here 142 instead of 1. It must count as plain
// "on": if awake took it for a state different from the registered one, the behaviour would be
// added again.
TEST_F(BehaviourTest, AStoredSwitchOfAnyNonzeroByteJoinsTheManagersOnce)
{
    GameObject* go = MakeObject("A");
    MonoBehaviour* behaviour = AddScript(go, "a");
    ASSERT_TRUE(behaviour->IsAddedToManager());
    SerializationBuffer data;
    WriteObjectToVector(*behaviour, data, kCopyObjectData);
    data[0] = 142;
    ReadObjectFromVector(*behaviour, data, kCopyObjectData);
    // Taken after the first registration and after the read, so an increase could only come from
    // the two awakes below.
    const int added = behaviour->timesAddedToManagers;
    behaviour->AwakeAfterLoad(0);
    behaviour->AwakeAfterLoad(0);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_EQ(behaviour->timesAddedToManagers, added);
    GetBehaviourManager().Update();
    EXPECT_EQ(calls, (Calls{"a:Update"}));
}
} // namespace

namespace
{
TEST_F(BehaviourTest, TypeTreesOfTheBehaviourAndTheDelayedCallManager)
{
    MonoBehaviour* behaviour = AddScript(MakeObject("A"), "a");
    TypeTree tree;
    GenerateTypeTree(*behaviour, tree, 0);
    EXPECT_EQ(tree.m_Type, "MonoBehaviour");
    const TypeTree* enabled = FindTypeTreeNodeByPath(tree, "m_Enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->m_Type, "UInt8");
    EXPECT_EQ(enabled->m_ByteSize, 1);
    // The mask asks for both bits of 0x101 and lets other flag bits pass.
    EXPECT_EQ(enabled->m_MetaFlag & 0x101, 0x101);

    // The manager is serialized without any fields of its own, so its tree is the root node alone.
    Object* manager = Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    TypeTree managerTree;
    GenerateTypeTree(*manager, managerTree, 0);
    EXPECT_EQ(managerTree.m_Type, "DelayedCallManager");
    EXPECT_TRUE(managerTree.m_Children.empty());
    DestroySingleObject(manager);
}
} // namespace
