// The plugin managers' base in the started player: one callback object per manager class under the kit's
// root, kept across a level load through the real loader, renamed by its awake when placed by hand, made
// again after the root is destroyed; native messages reaching a manager through the player loop's drain;
// the coroutine host and the main-thread work queue.

#include "Game/Tween/PluginKit/MainThreadDispatcher.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/SceneQueries.h"
#include "Runtime/Mono/PluginMessageQueue.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/TextFormat.h"
#include "Tests/Game/Tween/PluginKit/PluginKitTestSupport.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace pluginkit
{
namespace
{
using ZorvaEngine::GameObject;
using ZorvaEngine::Object;

// Drives the plugin managers' base inside a started player: a test touches or initialises a
// manager, then finds the resulting objects by name and checks their parents and their number.
// Messages, queued work and level loads take effect in the frames the test runs, so a check placed
// before a frame describes the pending state and one placed after it the outcome.
class PluginManagerBaseTest : public PluginKitPlayerTest
{
  protected:
    // Compares by the engine's equality operator instead of the raw pointers, so two references
    // are judged by the engine's own idea of one object.
    static bool Same(Object* a, Object* b) { return Object::op_Equality(a, b); }
    static GameObject* ParentOf(GameObject* object)
    {
        // An object at the top of the hierarchy has no parent transform. Returning null for it
        // lets a test assert that the kit's root hangs under nothing.
        ZorvaEngine::Transform* parent = object->get_transform()->get_parent();
        return parent != nullptr ? parent->get_gameObject() : nullptr;
    }
    template <class T> static int32_t CountLoaded()
    {
        return Object::FindObjectsOfType(ZorvaEngine::TypeOf<T>())->GetLength();
    }
};

TEST_F(PluginManagerBaseTest, TouchedManagersGetNamedObjectsUnderOneRootThatSurviveALevelLoad)
{
    // The precondition for the rest: level 0 brings no kit root of its own, so the one found below
    // was made by the touches.
    EXPECT_EQ(nullptr, Find(KitRootName));
    ProbeManager::Touch();
    OtherProbeManager::Touch();
    // The second touch of the same class must change nothing; the counts of 1 below would read 2
    // if it made another object.
    ProbeManager::Touch();

    GameObject* root = Find(KitRootName);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(nullptr, ParentOf(root));
    GameObject* first = Find("ProbeManager");
    GameObject* second = Find("Probes.OtherProbeManager");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(Same(root, ParentOf(first)));
    EXPECT_TRUE(Same(root, ParentOf(second)));
    EXPECT_NE(nullptr, first->GetComponent<ProbeManager>());
    EXPECT_NE(nullptr, second->GetComponent<OtherProbeManager>());
    EXPECT_EQ(1, CountLoaded<ProbeManager>());
    EXPECT_EQ(1, CountLoaded<OtherProbeManager>());

    ZorvaEngine::Application::LoadLevel(1);
    Frames(3);
    // Stops the test when the level has not changed, because the survival checks below would
    // otherwise pass without a load having happened.
    ASSERT_EQ(1, ZorvaEngine::Application::get_loadedLevel());
    // Compares with the objects found before the load. A root destroyed and made again under the
    // same name would fail here.
    EXPECT_TRUE(Same(root, Find(KitRootName)));
    EXPECT_TRUE(Same(first, Find("ProbeManager")));
    EXPECT_TRUE(Same(root, ParentOf(Find("Probes.OtherProbeManager"))));
    EXPECT_EQ(1, CountLoaded<ProbeManager>());
    EXPECT_EQ(1, CountLoaded<OtherProbeManager>());
    // Initialize reports a failure as a warning instead of raising it, so an empty list shows that
    // both managers were set up without one.
    EXPECT_TRUE(ReportsOf(kLogTypeWarning).empty());
}

TEST_F(PluginManagerBaseTest, AManagerPlacedByHandIsRenamedByItsAwakeAndGetsNoSecondObject)
{
    GameObject* placed = GameObject::Create(Text("Placed by hand"));
    placed->AddComponent<ProbeManager>();
    // No frame has run since the component was added, so the awake, and the renaming in it,
    // happens inside AddComponent.
    EXPECT_EQ("ProbeManager", NameOf(placed));

    // Initialisation looks for a loaded manager of the type first. It finds the placed one and
    // stops there, which is why the count stays 1.
    ProbeManager::Touch();
    EXPECT_EQ(1, CountLoaded<ProbeManager>());
    EXPECT_TRUE(Same(placed, Find("ProbeManager")));
    // Nothing was made, the root neither.
    EXPECT_EQ(nullptr, Find(KitRootName));

    // The awake kept it across level loads as well.
    ZorvaEngine::Application::LoadLevel(1);
    Frames(3);
    EXPECT_TRUE(Same(placed, Find("ProbeManager")));
}

TEST_F(PluginManagerBaseTest, WithTheRootDestroyedTheNextInitializeMakesItAgain)
{
    ProbeManager::Touch();
    GameObject* root = Find(KitRootName);
    ASSERT_NE(nullptr, root);
    // Takes effect at once and takes the child objects along, so the object of ProbeManager is
    // gone too before the next line runs.
    Object::DestroyImmediate(root);
    EXPECT_EQ(nullptr, Find(KitRootName));

    // Uses the other manager because the class initialiser of ProbeManager has already run, and
    // touching that class again would not reach Initialize.
    OtherProbeManager::Touch();
    GameObject* again = Find(KitRootName);
    ASSERT_NE(nullptr, again);
    // The base must not go on handing out the destroyed root: its getter and the search by name
    // have to agree on the new one.
    EXPECT_TRUE(Same(again, PluginManagerBase::GetRootObject()));
    EXPECT_TRUE(Same(again, ParentOf(Find("Probes.OtherProbeManager"))));

    // The manager whose object went with the old root: its class initialiser has run, Initialize makes a
    // new object under the new root.
    EXPECT_EQ(nullptr, Find("ProbeManager"));
    PluginManagerBase::Initialize(ZorvaEngine::TypeOf<ProbeManager>());
    EXPECT_TRUE(Same(again, ParentOf(Find("ProbeManager"))));
}

// The error raised inside Initialize must not reach the caller. It becomes one warning, which
// names the type as the object's name and again as the receiver of the messages.
TEST_F(PluginManagerBaseTest, AFailingInitializeLogsOneWarningNamingTheTypeTwice)
{
    // Not an engine object type: the search for a loaded object raises.
    PluginManagerBase::Initialize(ZorvaEngine::TypeOf<ProbeSteps>());
    const std::vector<std::string> warnings = ReportsOf(kLogTypeWarning);
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ("PluginManagerBase: could not create the callback object of ProbeSteps; native messages to "
              "ProbeSteps will not arrive",
              warnings[0]);
    EXPECT_EQ(nullptr, Find("ProbeSteps"));
}

TEST_F(PluginManagerBaseTest, ANativeMessageReachesTheManagerWhenThePlayerLoopDrainsTheQueue)
{
    // Messages are addressed by object name and method name, so the manager's object has to exist
    // under its class name before they are drained.
    ProbeManager::Touch();
    ZorvaSendMessage("ProbeManager", "nativeAnswered", "signed in");
    ZorvaSendMessage("ProbeManager", "nativeAnswered", "");
    // Sending only puts the message in the queue. The method runs when the player loop drains it,
    // not inside the sender's call.
    EXPECT_TRUE(ProbeLog().empty());
    Frame();
    // The empty text is delivered like any other, which is why the second entry ends in a space
    // with nothing after it.
    EXPECT_EQ((std::vector<std::string>{"ProbeManager.nativeAnswered signed in", "ProbeManager.nativeAnswered "}),
              ProbeLog());
    // Another frame shows that the drain emptied the queue: a message left in it would give a
    // third entry.
    Frame();
    EXPECT_EQ(2u, ProbeLog().size());
}

TEST_F(PluginManagerBaseTest, TheExtraComponentIsOneCoroutineHostWhoseCoroutinesRunAcrossFrames)
{
    KitCoroutineHost* host = PluginManagerBase::GetExtraComponent();
    ASSERT_NE(nullptr, host);
    // A host exists already, so this call must leave it alone. The same pointer and the component
    // count of 1 below show that it does.
    PluginManagerBase::EnsureExtraComponent();
    EXPECT_EQ(host, PluginManagerBase::GetExtraComponent());
    GameObject* root = Find(KitRootName);
    ASSERT_NE(nullptr, root);
    EXPECT_TRUE(Same(root, host->get_gameObject()));
    EXPECT_EQ(1, root->GetComponents<KitCoroutineHost>()->GetLength());

    auto* steps = scripthost::Heap::New<ProbeSteps>(&scripthost::ClassOf<ProbeSteps>());
    steps->steps = 3;
    host->StartCoroutine(steps);
    EXPECT_EQ(1, steps->taken); // the first step runs inside the start
    // One of the three steps was taken in the start, so two remain for these four frames. The
    // spare frames show that the coroutine stops at 3.
    Frames(4);
    EXPECT_EQ(3, steps->taken);

    // Kept across a level load with the root.
    ZorvaEngine::Application::LoadLevel(1);
    Frames(2);
    EXPECT_EQ(host, PluginManagerBase::GetExtraComponent());
}

TEST_F(PluginManagerBaseTest, GetDispatcherFindsOrMakesOneAndTheIdleCheckDisablesItWhenNothingIsPending)
{
    // DispatcherInstance reports what is stored and makes nothing, unlike GetDispatcher, so it is
    // null before the first request.
    EXPECT_EQ(nullptr, PluginManagerBase::DispatcherInstance());
    GameObject* elsewhere = GameObject::Create(Text("Elsewhere"));
    auto* loaded = elsewhere->AddComponent<MainThreadDispatcher>();
    // A dispatcher already loaded on any object is adopted and stored, and for that reason no kit
    // root appears.
    EXPECT_EQ(loaded, PluginManagerBase::GetDispatcher());
    EXPECT_EQ(loaded, PluginManagerBase::DispatcherInstance());
    EXPECT_EQ(nullptr, Find(KitRootName));

    Object::DestroyImmediate(elsewhere);
    // The stored dispatcher went with its object. GetDispatcher has to notice this and make a new
    // one on the kit's root.
    MainThreadDispatcher* made = PluginManagerBase::GetDispatcher();
    ASSERT_NE(nullptr, made);
    // A script object can outlive its engine object, so a non-null pointer is not enough; the
    // engine's comparison also asks whether the component is alive.
    EXPECT_TRUE(Object::op_Inequality(made, nullptr));
    EXPECT_TRUE(Same(Find(KitRootName), made->get_gameObject()));
    EXPECT_EQ(made, PluginManagerBase::GetDispatcher());

    int ran = 0;
    made->Enqueue([&ran] { ++ran; });
    made->DisableWhenIdle();
    // One action is pending, so the idle check must leave the component enabled: a disabled one
    // would get no update in which to run it.
    EXPECT_TRUE(made->get_enabled());
    Frame();
    EXPECT_EQ(1, ran);
    made->DisableWhenIdle();
    EXPECT_FALSE(made->get_enabled());

    // The application's quit message carries the idle check.
    made->set_enabled(true);
    MessageData none;
    BroadcastToAllGameObjects(kPlayerQuit, none);
    EXPECT_FALSE(made->get_enabled());
}

TEST_F(PluginManagerBaseTest, WorkFromAnyThreadRunsOnTheMainThreadInEnqueueOrderInTheNextUpdate)
{
    MainThreadDispatcher* dispatcher = PluginManagerBase::GetDispatcher();
    std::vector<std::string> ran;
    std::vector<std::thread::id> threads;
    std::thread worker(
        [&]
        {
            // Each action takes its own copy of the counter, because it runs long after its
            // iteration has ended.
            for (int i = 0; i < 5; ++i)
                dispatcher->Enqueue(
                    [&ran, &threads, i]
                    {
                        ran.push_back("worker " + std::to_string(i));
                        threads.push_back(std::this_thread::get_id());
                    });
        });
    // Joining before the next enqueue fixes the order: the worker's five actions are in the queue
    // before the main thread's one.
    worker.join();
    // An action that queues more work: it runs in a later update.
    dispatcher->Enqueue(
        [&ran, dispatcher]
        {
            ran.push_back("main");
            dispatcher->Enqueue([&ran] { ran.push_back("later"); });
        });
    // Five actions from the worker and one from the main thread; none has run yet.
    EXPECT_EQ(6u, dispatcher->GetPendingCount());
    EXPECT_TRUE(ran.empty());
    Frame();
    // "later" is missing although it was queued during this update. Only what was pending when the
    // update began is run, so an action that queues itself again cannot hold up the frame.
    EXPECT_EQ((std::vector<std::string>{"worker 0", "worker 1", "worker 2", "worker 3", "worker 4", "main"}), ran);
    for (const std::thread::id& id : threads)
        EXPECT_EQ(std::this_thread::get_id(), id);
    Frame();
    EXPECT_EQ(7u, ran.size());
    EXPECT_EQ("later", ran.back());
}

TEST_F(PluginManagerBaseTest, AnActionThatRaisesIsLoggedAndNoActionRunsTwice)
{
    MainThreadDispatcher* dispatcher = PluginManagerBase::GetDispatcher();
    std::vector<std::string> ran;
    dispatcher->Enqueue([&ran] { ran.push_back("before"); });
    dispatcher->Enqueue(
        [&ran]
        {
            ran.push_back("raises");
            scripthost::RaiseNew<scripthost::ArgumentException>("queued work failed");
        });
    dispatcher->Enqueue([&ran] { ran.push_back("after"); });
    Frame();
    // The raised exception ends this update's work, so "after" has to wait for the next frame.
    EXPECT_EQ((std::vector<std::string>{"before", "raises"}), ran);
    const std::vector<std::string> exceptions = ReportsOf(kLogTypeException);
    ASSERT_EQ(1u, exceptions.size());
    EXPECT_NE(std::string::npos, exceptions[0].find("queued work failed")) << exceptions[0];
    Frame();
    // The raising action was taken off the queue although it failed: "raises" appears once, and
    // the action behind it now gets its turn.
    EXPECT_EQ((std::vector<std::string>{"before", "raises", "after"}), ran);
    Frame();
    EXPECT_EQ(3u, ran.size());
}
} // namespace
} // namespace pluginkit
