// The scene API from a behaviour run by the player loop: a test behaviour registered with the host moves its
// own transform in Update and drives a 2D body (kinematic switch, velocity, impulse) in FixedUpdate.

#include "Platform/Clock/Clock.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Support/PlayerDataFolderTest.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

namespace
{
namespace api = ZorvaEngine;

// Walks along the world z axis in Update; in its first fixed steps makes its body dynamic, gives it a sideways
// velocity and an upward impulse.
class Walker : public api::MonoBehaviour
{
    // Ties the C++ class to its script class and base, which is what the test's TypeOf<Walker>
    // lookup relies on.
    ZORVA_SCRIPT_CLASS(Walker, api::MonoBehaviour, "", "Walker")
  public:
    int32_t updates = 0;
    int32_t fixedSteps = 0;
    void Update()
    {
        ++updates;
        // The 2D body works in x and y, so a walk along z does not compete with it: Update and the
        // physics can move one transform and still be told apart. World space keeps the direction
        // fixed however the object is turned.
        get_transform()->Translate(api::Vector3(0.0f, 0.0f, 0.1f), api::CoordinateSpace::World);
    }
    void FixedUpdate()
    {
        auto* body = dynamic_cast<api::Rigidbody2D*>(get_rigidbody2D());
        // The null check comes first, so steps without a body are not counted. The counter is
        // raised after the comparison, so 0 lets the first step through and later ones return here
        // while still counting.
        if (body == nullptr || fixedSteps++ != 0)
            return;
        // The body starts out kinematic and must be made dynamic first, because an impulse has no
        // effect on a kinematic body.
        body->set_isKinematic(false);
        body->set_velocity(api::Vector2(3.0f, 0.0f));
        body->AddForce(api::Vector2(0.0f, 20.0f), 1);
    }
    // The callbacks are declared under the names the engine calls them by; a method left out here
    // would be plain C++ that the host does not know.
    static void DeclareScriptMembers(scripthost::ClassBuilder<Walker>& c)
    {
        c.Field<&Walker::updates>("updates")
            .Field<&Walker::fixedSteps>("fixedSteps")
            .Method<&Walker::Update>("Update")
            .Method<&Walker::FixedUpdate>("FixedUpdate");
    }
};

void DeclareWalkerModule(scripthost::ModuleBuilder& m)
{
    m.Class<Walker>();
}

// One function is handed over for registration, so it has to bring in both the engine's calls and
// the player's.
void RegisterSceneAPITestInternalCalls()
{
    RegisterAllScriptInterfaceInternalCalls();
    RegisterPlayerInternalCalls();
}

// Starts a player by hand instead of through a shared start, because its own script module has to
// be registered before the host comes up. The manual clock is in place before SetUp runs, so the
// player sees no other time, and Frames moves it on.
class SceneAPIBehaviourTest : public PlayerDataFolderTest
{
  protected:
    void SetUp() override
    {
        MakeDataFolder("zorva-scene-api");
        // A fatal failure inside MakeDataFolder leaves just that function, so it has to be asked
        // for here before the folder is used.
        if (HasFatalFailure())
            return;
        // Both modules and the internal calls are registered before the host starts, since it
        // takes them up from there.
        scripthost::RegisterModule("SceneAPITestScripts.dll", &DeclareWalkerModule);
        RegisterZorvaEngineScriptModule();
        SetScriptInterfaceInternalCallRegistration(&RegisterSceneAPITestInternalCalls);
        ASSERT_TRUE(StartScriptHostOn(m_Data + "/Managed"));
        ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data.c_str(), m_Bundle.c_str()));
        ASSERT_TRUE(PlayerInitEngineGraphics());
        LoadFirstLevel();
        // Set last, so that TearDown does not shut down a player whose start failed halfway.
        m_Started = true;
    }
    void TearDown() override
    {
        if (m_Started)
        {
            EXPECT_TRUE(ShutdownPlayer(true, true));
            // The shell services outlive the player, so they go back to their defaults for the
            // next test.
            GetPlayerShellServices() = PlayerShellServices();
        }
        // Done even after a failed start, because the hook is set before the first assertion that
        // can end SetUp.
        SetScriptInterfaceInternalCallRegistration(nullptr);
        RemoveDataFolder();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Clock.Advance(0.02);
            ASSERT_TRUE(PlayerLoop());
        }
    }

    // Declared before the scope that refers to it: members are destroyed in reverse order, so the
    // clock outlives its use as the source.
    ManualClock m_Clock{100.0};
    ScopedClockSource m_ClockScope{m_Clock};
    bool m_Started = false;
};

TEST_F(SceneAPIBehaviourTest, ABehaviourMovesItsTransformAndDrivesItsBodyOnTheFixedStep)
{
    GameObject* owner = MakeGameObjectFromCode("walker");
    auto* body = static_cast<Rigidbody2D*>(AddComponent(*owner, Rigidbody2D::kClassID));
    // Kinematic to begin with, so that finding it dynamic at the end proves FixedUpdate ran and
    // reached the body.
    body->SetIsKinematic(true);
    AddComponent(*owner, BoxCollider2D::kClassID);
    auto* wrapper = dynamic_cast<api::GameObject*>(GetOrCreateScriptingObject(owner));
    ASSERT_NE(wrapper, nullptr);
    auto* walker = dynamic_cast<Walker*>(wrapper->AddComponent(api::TypeOf<Walker>()));
    ASSERT_NE(walker, nullptr);
    // Ten frames of 0.02 s walk 10 * 0.1 = 1.0 along z, and at a speed of 3 the body covers about
    // 0.6 along x. The limits of 0.5 and 0.2 leave room for a few frames or steps less.
    Frames(10);
    EXPECT_GT(walker->updates, 0);
    EXPECT_GT(walker->fixedSteps, 0);
    EXPECT_FALSE(body->GetIsKinematic());
    const Vector3f position = owner->GetTransformPtr()->GetPosition();
    EXPECT_GT(position.z, 0.5f) << "walked in Update";
    EXPECT_GT(position.x, 0.2f) << "pushed by the velocity set in FixedUpdate";
    EXPECT_GT(body->GetVelocity().x, 1.0f);
}
} // namespace
