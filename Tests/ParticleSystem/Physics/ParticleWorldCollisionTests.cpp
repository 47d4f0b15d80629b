// World collision of particles over the physics module's ray-cast service and the Bullet kit: the collision
// module's batch reaches a real static box collider through the IRaycast slot, at qualities 0 and 1, and the
// recorded event names the collider.

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Tests/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ParticleWorldCollisionTest : public PhysicsTestBase<physkit::BulletPhysicsKit>
{
  protected:
    // The particle system's class joins the physics classes before the physics start.
    void BeforeInitializers() override { ParticleSystem::RegisterClass(); }
};
} // namespace

TEST_F(ParticleWorldCollisionTest, FallingParticlesBounceOnAStaticBoxOfTheWorld)
{
    BoxCollider* floor = MakeBox("floor", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f));
    ASSERT_NE(nullptr, GetIRaycast());
    for (int quality : {0, 1})
    {
        SCOPED_TRACE(quality);
        // The module runs on the system's store directly, as inside its update job.
        auto* system = static_cast<ParticleSystem*>(
            Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, system);
        system->GetReadOnlyState().moveWithTransform = false;
        CollisionModule& collision = system->GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = kCollisionWorld;
        collision.quality = quality;
        collision.collisionMessages = true;
        ParticleSystemParticles& ps = system->GetParticles();
        ps.SetCount(3);
        for (size_t i = 0; i < 3; ++i)
        {
            // Where it is after this step of 0.02 s at 5 units per second downwards: it crossed the top.
            ps.position[i] = Vector3f(static_cast<float>(i), -0.04f, 0.0f);
            ps.velocity[i] = Vector3f(0.0f, -5.0f, 0.0f);
            ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            ps.lifetime[i] = ps.startLifetime[i] = 5.0f;
            ps.randomSeed[i] = static_cast<uint32_t>(i);
        }
        if (quality > 0)
            for (size_t i = 0; i < 3; ++i)
                ps.position[i].y = 0.06f; // the lower qualities raycast ahead; this step ends above the top
        system->GetState().rayBudget = 3;
        collision.Update(*system, system->GetReadOnlyState(), system->GetState(), ps, 0, 0.02f);
        if (quality > 0)
        {
            // The surface found ahead is cached and the next step, which crosses it, bounces.
            EXPECT_EQ(3u, collision.GetCache().GetCount()) << "one cell each";
            for (size_t i = 0; i < 3; ++i)
                ps.position[i].y = -0.04f;
            system->GetState().rayBudget = 0;
            collision.Update(*system, system->GetReadOnlyState(), system->GetState(), ps, 0, 0.02f);
        }
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(5.0f, ps.velocity[i].y, 1e-3f) << i;
            EXPECT_GE(ps.position[i].y, 0.0f) << i;
        }
        const auto& events = ps.GetCurrentCollisionEvents();
        ASSERT_EQ(3u, events.size());
        EXPECT_EQ(floor->GetInstanceID(), events[0].colliderInstanceID);
        EXPECT_EQ(floor->GetInstanceID(), events[0].sortKey) << "a collider without a body is its own body";
        EXPECT_NEAR(0.0f, events[0].intersection.y, 1e-3f);
        DestroySingleObject(system);
    }
}
