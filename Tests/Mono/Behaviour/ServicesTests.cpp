// What the core and the serializer reach the script component by: adding a component by script class,
// instantiating a game object with script components, the execution order of the awake queue and the
// object bridge's binding of an existing script instance.

#include "Runtime/Core/Scene/CloneObject.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/ScriptComponentServices.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"

#include <gmock/gmock.h>

#include "BehaviourTestSupport.h"

using ::testing::ElementsAre;

namespace behtest
{
namespace
{
using ServicesTest = BehaviourTest;

// The services take the core's class type while the tests hold a ScriptingClassPtr. The cast
// changes only the static type, not the address, so results can be compared by pointer.
const ScriptingClass* AsCoreClass(ScriptingClassPtr klass)
{
    return reinterpret_cast<const ScriptingClass*>(klass);
}

TEST_F(ServicesTest, AddingAComponentByScriptClassBindsAndAwakensIt)
{
    GameObject* owner = MakeObject("adder");
    Component* added = AddComponent(*owner, MonoBehaviour::kClassID, AsCoreClass(HostClassOf<Recorder>()));
    ASSERT_NE(nullptr, added);
    auto* behaviour = static_cast<MonoBehaviour*>(added);
    EXPECT_EQ(HostClassOf<Recorder>(), behaviour->GetScriptingClass());
    // Both calls have run by the time AddComponent returns, as no frame is played in between.
    EXPECT_THAT(Log(), ElementsAre("adder:Awake", "adder:OnEnable"));

    const IScriptComponentServices& services = GetScriptComponentServices();
    EXPECT_EQ(AsCoreClass(HostClassOf<Recorder>()), services.GetBehaviourScriptClass(behaviour));
    EXPECT_EQ(AsCoreClass(HostClassOf<Recorder>()), services.GetBehaviourInstanceClass(behaviour));
    // The relation is strict: a class given as its own base yields false, as the next line shows
    // with Boss on both sides.
    EXPECT_TRUE(services.IsSubclassOf(AsCoreClass(HostClassOf<Boss>()), AsCoreClass(HostClassOf<IDamageable>())));
    EXPECT_FALSE(services.IsSubclassOf(AsCoreClass(HostClassOf<Boss>()), AsCoreClass(HostClassOf<Boss>())));
    EXPECT_FALSE(services.IsBehaviourBeingDestroyed(behaviour));
}

TEST_F(ServicesTest, InstantiatingCopiesTheScriptAndItsFields)
{
    GameObject* original = MakeObject("original");
    // The two components cover both ways of binding a clone: Stats has a script asset and is found
    // by its ID, Recorder has none.
    MonoBehaviour* stats = AddBehaviourWithScript(original, HostClassOf<Stats>(), 0);
    static_cast<Stats*>(stats->GetInstance())->health = 77;
    MonoBehaviour* recorder = AddBehaviour(original, HostClassOf<Recorder>());
    Log().clear();

    auto* clone = static_cast<GameObject*>(InstantiateObject(*original));
    ASSERT_NE(nullptr, clone);
    // Index 0 is taken before any behaviour is added, so the two behaviours sit at 1 and 2 in the
    // order they were added.
    auto* clonedStats = static_cast<MonoBehaviour*>(clone->GetComponentPtrAtIndex(1));
    auto* clonedRecorder = static_cast<MonoBehaviour*>(clone->GetComponentPtrAtIndex(2));
    EXPECT_EQ(stats->GetScriptInstanceID(), clonedStats->GetScriptInstanceID());
    EXPECT_EQ(77, static_cast<Stats*>(clonedStats->GetInstance())->health);
    // The value was copied, not the instance: original and clone must not share one script object.
    EXPECT_NE(stats->GetInstance(), clonedStats->GetInstance());
    // Without a script asset the clone is bound by the source's class.
    EXPECT_EQ(0, recorder->GetScriptInstanceID());
    EXPECT_EQ(HostClassOf<Recorder>(), clonedRecorder->GetScriptingClass());
    // Two components were cloned but just one Awake and one OnEnable are logged; they carry the
    // clone's name, so the calls ran after the renaming.
    EXPECT_THAT(Log(), ElementsAre("original(Clone):Awake", "original(Clone):OnEnable"));
}

TEST_F(ServicesTest, TheAwakeQueueOrdersScriptComponentsByTheirScriptsExecutionOrder)
{
    GameObject* owner = MakeObject("ordered");
    MonoBehaviour* early = AddBehaviourWithScript(owner, HostClassOf<Stats>(), -20);
    MonoBehaviour* plain = AddBehaviour(owner, HostClassOf<Pickup>());
    // The order is asked for by instance ID. A component without a script asset, or an object that
    // is no script component at all, gives 0 and not an error.
    EXPECT_EQ(-20, GetScriptExecutionOrder(early->GetInstanceID()));
    EXPECT_EQ(0, GetScriptExecutionOrder(plain->GetInstanceID()));
    EXPECT_EQ(0, GetScriptExecutionOrder(owner->GetInstanceID()));
}
TEST_F(ServicesTest, AReloadReleasesTheScriptInstancesAndKeepsTheComponents)
{
    GameObject* owner = MakeObject("reloaded");
    MonoBehaviour* behaviour = AddBehaviourWithScript(owner, HostClassOf<Recorder>(), 3);
    // Fetched before the reload, because afterwards the component no longer leads to the instance.
    ScriptingObject* instance = behaviour->GetCachedScriptingObject();
    // The reload collects the script heap: the test keeps the released instance alive to look at it.
    const ScriptingGCHandle keep = ScriptingGCHandleNew(instance);
    // Drops the lines from adding the component, so that OnDisable is the only one left to
    // compare.
    Log().clear();
    m_Manager->BeginReloadAssembly();
    EXPECT_EQ(nullptr, behaviour->GetInstance());
    EXPECT_EQ(nullptr, behaviour->GetScriptCache());
    // The link is cut on both sides: the component loses its instance, and the instance loses its
    // pointer and ID, so a surviving script object cannot reach the component.
    EXPECT_EQ(nullptr, instance->m_CachedPtr);
    EXPECT_EQ(0, instance->m_InstanceID);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_THAT(Log(), ElementsAre("reloaded:OnDisable"));
    // The component is still registered under its ID; only its script side was released.
    EXPECT_EQ(behaviour, Object::FindLiveObject(behaviour->GetInstanceID()));
    // Freed last, since the checks above read fields of the released instance.
    ScriptingGCHandleFree(keep);
}
} // namespace
} // namespace behtest
