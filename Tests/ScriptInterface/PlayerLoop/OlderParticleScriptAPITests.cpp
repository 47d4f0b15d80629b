// The older particle components through their script classes in the player loop: the emitter's drawn
// emission, its switch after a move, clearing, the cap, and the animator's autodestruct flag.

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"

#include <cmath>

namespace
{
using namespace scriptapitest;

// Puts an ellipsoid emitter and a particle animator on one new game object and drives them through
// script calls made in update callbacks. Emission settings are written straight to the engine
// emitter, which the script getters and Emit must then reflect. The test that moves the object
// also runs plain frames between its steps and reads the engine's positions at the end.
class OlderParticleScriptAPITest : public ScriptAPIPlayerTest
{
  protected:
    void SetUp() override
    {
        ScriptAPIPlayerTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before objects are created.
        if (HasFatalFailure())
            return;
        m_Owner = ZorvaEngine::GameObject::Create(S("Sparks"));
        m_Emitter = dynamic_cast<ZorvaEngine::ParticleEmitter*>(m_Owner->AddComponent(S("EllipsoidParticleEmitter")));
        ASSERT_NE(m_Emitter, nullptr);
        m_Animator = dynamic_cast<ZorvaEngine::ParticleAnimator*>(m_Owner->AddComponent(S("ParticleAnimator")));
        ASSERT_NE(m_Animator, nullptr);
    }
    ::ParticleEmitter& Engine() { return *static_cast<::ParticleEmitter*>(m_Emitter->m_CachedPtr); }

    ZorvaEngine::GameObject* m_Owner = nullptr;
    ZorvaEngine::ParticleEmitter* m_Emitter = nullptr;
    ZorvaEngine::ParticleAnimator* m_Animator = nullptr;
};

TEST_F(OlderParticleScriptAPITest, EmitDrawsBetweenTheEmissionsTruncatesAndKeepsTheCap)
{
    InUpdate(
        [&]
        {
            m_Emitter->set_emit(false);
            EXPECT_FALSE(m_Emitter->get_emit());
            m_Emitter->ClearParticles();
            // Equal bounds leave the random draw a single value. 2.9 truncates to 2, where
            // rounding would give 3.
            Engine().GetSettings().minEmission = 2.9f;
            Engine().GetSettings().maxEmission = 2.9f;
            EXPECT_FLOAT_EQ(m_Emitter->get_minEmission(), 2.9f);
            EXPECT_FLOAT_EQ(m_Emitter->get_maxEmission(), 2.9f);
            m_Emitter->Emit();
            EXPECT_EQ(m_Emitter->get_particleCount(), 2);
            m_Emitter->ClearParticles();
            EXPECT_EQ(m_Emitter->get_particleCount(), 0);

            // A count beyond the 32-bit range saturates, and the emitter holds at most 16250 particles.
            Engine().GetSettings().minEmission = 3.0e9f;
            Engine().GetSettings().maxEmission = 3.0e9f;
            m_Emitter->Emit();
            EXPECT_EQ(m_Emitter->get_particleCount(), 16250);
            m_Emitter->ClearParticles();
        });
}

TEST_F(OlderParticleScriptAPITest, SwitchingOnAfterAMoveEmitsNothingAlongThePath)
{
    // Emission is off before the object moves, so the move happens while nothing is being emitted.
    InUpdate([&] { m_Emitter->set_emit(false); });
    Frame();
    auto* transform = static_cast<::GameObject*>(m_Owner->m_CachedPtr)->GetTransformPtr();
    transform->SetPosition(Vector3f(100.0f, 0.0f, 0.0f));
    Frame();
    InUpdate(
        [&]
        {
            m_Emitter->ClearParticles();
            Engine().GetSettings().minEmission = 500.0f;
            Engine().GetSettings().maxEmission = 500.0f;
            m_Emitter->set_emit(true);
            EXPECT_TRUE(m_Emitter->get_emit());
        });
    Frame();
    // Without particles the position checks below would say nothing about emission.
    ASSERT_GT(Engine().GetParticleCount(), 0u);
    EXPECT_EQ(Engine().GetEmitterPosition().x, 100.0f);
    // Equal previous and current positions leave a path of zero length to emit along. A previous
    // position still at the place before the move would fail here.
    EXPECT_EQ(Engine().GetPreviousEmitterPosition().x, 100.0f);
}

TEST_F(OlderParticleScriptAPITest, AutodestructReadsBackAsStored)
{
    InUpdate(
        [&]
        {
            EXPECT_FALSE(m_Animator->get_autodestruct());
            m_Animator->set_autodestruct(true);
            EXPECT_TRUE(m_Animator->get_autodestruct());
            // Storing false again shows that the flag can be cleared as well as set.
            m_Animator->set_autodestruct(false);
            EXPECT_FALSE(m_Animator->get_autodestruct());
        });
}
} // namespace
