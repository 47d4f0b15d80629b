// The particle script API called by a behaviour in the player loop: the operations over a system's tree of
// child systems, liveness, emission, and the wait for the frame's worker updates before a call touches a
// system.

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ScriptInterface/ParticleAPI.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <cmath>
#include <limits>

namespace
{
using namespace scriptapitest;
using ScriptSystem = ZorvaEngine::ParticleSystem;

::ParticleSystem& Engine(ScriptSystem* system)
{
    // The cached pointer is dereferenced unchecked, so this is only for systems that have not been
    // destroyed.
    return *static_cast<::ParticleSystem*>(system->m_CachedPtr);
}

class ParticleScriptAPITest : public ScriptAPIPlayerTest
{
  protected:
    // A system on a new game object, stopped and cleared, its transform under the parent when given.
    ScriptSystem* NewSystem(const char* name, ZorvaEngine::GameObject* parent = nullptr)
    {
        auto* owner = ZorvaEngine::GameObject::Create(S(name));
        if (parent != nullptr)
            SetParent(owner, parent);
        auto* system = dynamic_cast<ScriptSystem*>(owner->AddComponent(ZorvaEngine::TypeOf<ScriptSystem>()));
        // Stopping and clearing give each test an idle, empty system, so later playing flags and
        // particle counts come from the test's own calls. The false argument keeps both calls to
        // this system.
        system->Stop(false);
        system->Clear(false);
        return system;
    }
    static void SetParent(ZorvaEngine::GameObject* child, ZorvaEngine::GameObject* parent)
    {
        auto* childTransform = static_cast<::GameObject*>(child->m_CachedPtr)->GetTransformPtr();
        auto* parentTransform = static_cast<::GameObject*>(parent->m_CachedPtr)->GetTransformPtr();
        childTransform->SetParent(parentTransform);
    }
};

TEST_F(ParticleScriptAPITest, TheTreeOfSystemsEndsAtAChildWithoutOne)
{
    InUpdate(
        [&]
        {
            ScriptSystem* root = NewSystem("Root");
            ZorvaEngine::GameObject* rootObject = root->get_gameObject();
            ScriptSystem* direct = NewSystem("Direct", rootObject);
            // Plain carries no particle system and sits between Root and Deep, which makes the gap
            // in the tree that the test is about.
            auto* plain = ZorvaEngine::GameObject::Create(S("Plain"));
            SetParent(plain, rootObject);
            ScriptSystem* deep = NewSystem("Deep", plain);

            auto* systems = ScriptSystem::CollectSystems(root);
            ASSERT_NE(systems, nullptr);
            // The array holds Root first and then Direct. Deep has a system but is left out,
            // because the walk does not continue below Plain.
            ASSERT_EQ(systems->GetLength(), 2);
            EXPECT_EQ((*systems)[0], root);
            EXPECT_EQ((*systems)[1], direct);
            EXPECT_EQ(ScriptSystem::CollectSystems(nullptr), nullptr);

            root->Play(true);
            EXPECT_TRUE(Engine(root).GetState().playing);
            EXPECT_TRUE(Engine(direct).GetState().playing);
            EXPECT_FALSE(Engine(deep).GetState().playing);

            // Called without an argument, Stop reaches the children too, as the check on Direct
            // shows.
            root->Stop();
            EXPECT_TRUE(Engine(root).GetState().stopEmitting);
            EXPECT_TRUE(Engine(direct).GetState().stopEmitting);

            // A dead parent with a live child is alive with its children, not alone.
            root->Clear();
            EXPECT_FALSE(root->IsAlive(false));
            // Only the child gets particles, so the same root is dead when asked alone and alive
            // when its children count.
            direct->Emit(3);
            EXPECT_EQ(Engine(direct).GetParticles().GetCount(), 3u);
            EXPECT_TRUE(root->IsAlive());
            EXPECT_TRUE(direct->IsAlive(true));
            root->Clear(true);
            EXPECT_EQ(Engine(direct).GetParticles().GetCount(), 0u);
            EXPECT_FALSE(root->IsAlive(true));

            // Playing without children plays the system only.
            root->Play(false);
            EXPECT_TRUE(Engine(root).GetState().playing);
            // Direct was playing earlier in this test. False here shows that it has stopped since
            // and that Play(false) did not start it again.
            EXPECT_FALSE(Engine(direct).GetState().playing);

            root->set_enableEmission(false);
            EXPECT_FALSE(root->get_enableEmission());
            root->set_startLifetime(2.5f);
            EXPECT_EQ(root->get_startLifetime(), 2.5f);
            // Compared with the engine module's own value, so the check does not depend on what
            // the default speed is.
            EXPECT_EQ(root->get_startSpeed(), Engine(root).GetInitialModule().startSpeed.scalar);
        });
}

TEST_F(ParticleScriptAPITest, ADestroyedSystemRaisesBeforeAnythingAndItsTreeIsNull)
{
    InUpdate(
        [&]
        {
            ScriptSystem* system = NewSystem("Gone");
            ZorvaEngine::Object::DestroyImmediate(system);
            // Both values are tried, so the exception must come whether or not the call would go
            // on to the children.
            for (bool withChildren : {true, false})
            {
                std::string exceptionClass;
                RaisedMessage([&] { system->Play(withChildren); }, &exceptionClass);
                EXPECT_EQ(exceptionClass, "System.NullReferenceException") << withChildren;
                // Emptied so that the class name left by Play cannot satisfy the check on IsAlive.
                exceptionClass.clear();
                RaisedMessage([&] { system->IsAlive(withChildren); }, &exceptionClass);
                EXPECT_EQ(exceptionClass, "System.NullReferenceException") << withChildren;
            }
            std::string floatClass;
            RaisedMessage([&] { system->get_startSpeed(); }, &floatClass);
            EXPECT_EQ(floatClass, "System.NullReferenceException");
        });
}

TEST_F(ParticleScriptAPITest, ACallFromLateUpdateSeesTheFrameUpdateFinished)
{
    // Declared outside the callbacks because the system is made in one frame's update, used in a
    // later LateUpdate and read again after that frame.
    ScriptSystem* system = nullptr;
    InUpdate(
        [&]
        {
            system = NewSystem("Busy");
            Engine(system).GetEmissionModule().GetSettings().rate.SetScalar(1000.0f);
            system->set_enableEmission(true);
            system->Play();
        });
    // Starts at zero, so the check after the frame also fails if the callback never runs.
    size_t seenInLateUpdate = 0;
    InLateUpdate(
        [&]
        {
            // The frame's update jobs were submitted before LateUpdate; the call waits for them.
            EXPECT_TRUE(system->IsAlive(false));
            // Read after IsAlive has waited for the jobs; read earlier, the count could still be
            // changing on a worker.
            seenInLateUpdate = Engine(system).GetParticles().GetCount();
        });
    EXPECT_GT(seenInLateUpdate, 0u);
    // Nothing emitted between the call and the end of the frame.
    EXPECT_EQ(Engine(system).GetParticles().GetCount(), seenInLateUpdate);
}

TEST(ParticleEmitterCount, TheDrawnCountIsSaturatedBeforeItIsTruncated)
{
    struct Case
    {
        float drawn;
        int32_t count;
    };
    // Truncation goes toward zero, so -2.9 gives -2 and not -3. Converting a float outside the
    // integer's range is undefined in C++, so values such as 3.0e9 and infinity must be clamped to
    // the limits before the conversion. NaN compares false with every bound, so clamping alone
    // does not settle it; the expected count is 0.
    const Case cases[] = {
        {2.9f, 2},
        {-2.9f, -2},
        {0.0f, 0},
        {3.0e9f, std::numeric_limits<int32_t>::max()},
        {-3.0e9f, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZorvaEngine::SaturatedEmissionCount(c.drawn), c.count) << c.drawn;
}
} // namespace
