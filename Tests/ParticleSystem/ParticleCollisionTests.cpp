// The collision module on systems running through the player loop with jobs on the worker threads: planes
// given by Transforms, and a fake physics world of planes and boxes with chosen IDs and layers behind the
// IRaycast slot, at qualities 0, 1 and 2: the response, lifetime loss with the collision sub-emitters, the kill
// speed, the shared cache surfaces, the raycast budget, and the collision messages.

#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Tests/ParticleSystem/ParticleModuleTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace
{
using SystemSetup = std::function<void(ParticleSystem&)>;

// A world of axis-aligned boxes (each with its IDs, layer and whether it is static), answering the batch
// raycast as the physics kit does: the nearest hit per segment in the mask, segments of 1e-6 or less skipped.
class FakeWorld : public IRaycast
{
  public:
    // The bounds are in world space. The layer is a bit index into the raycast's mask, so it must
    // lie in 0 to 31.
    struct Box
    {
        Vector3f min, max;
        int colliderID;
        int bodyID;
        int layer;
        bool isStatic;
    };

    // Each segment is clipped against the three slabs of every box, with t running from 0 at the
    // start to 1 at the end. A box is hit when the latest entry comes no later than the earliest
    // exit. Misses write nothing, so results can be fewer than segments and are matched to them by
    // segmentIndex; the loop stops once resultCapacity is reached.
    int BatchRaycast(const RaycastSegment* segments, int segmentCount, BatchRayHit* results, int resultCapacity,
                     uint32_t layerMask, bool staticOnly) override
    {
        ++batches;
        // Every requested segment counts, also one that is skipped below for its length.
        rays += segmentCount;
        int written = 0;
        for (int s = 0; s < segmentCount && written < resultCapacity; ++s)
        {
            const Vector3f a = segments[s].start;
            const Vector3f d = segments[s].end - a;
            if (Magnitude(d) <= 1e-6f)
                continue;
            float best = std::numeric_limits<float>::max();
            BatchRayHit hit;
            for (const Box& box : boxes)
            {
                if ((layerMask & (1u << box.layer)) == 0 || (staticOnly && !box.isStatic))
                    continue;
                // Starting at 0 limits hits to the segment itself. A segment that begins inside a
                // box never raises tNear, so axis stays -1 and the box gives no hit.
                float tNear = 0.0f, tFar = 1.0f;
                int axis = -1;
                float sign = 0.0f;
                bool miss = false;
                for (int k = 0; k < 3 && !miss; ++k)
                {
                    // A segment parallel to this slab would divide by almost zero. It can only hit
                    // if its start already lies between the two faces.
                    if (std::fabs(d[k]) < 1e-12f)
                    {
                        miss = a[k] < box.min[k] || a[k] > box.max[k];
                        continue;
                    }
                    // For the floor box (y from -1 to 0) and a segment from y = 0.5 to -0.5, d is
                    // -1, t0 = 1.5 and t1 = 0.5. They are swapped, the entry is at 0.5 through the
                    // upper face, and the normal becomes (0, 1, 0).
                    float t0 = (box.min[k] - a[k]) / d[k], t1 = (box.max[k] - a[k]) / d[k];
                    float s0 = -1.0f;
                    if (t0 > t1)
                    {
                        std::swap(t0, t1);
                        s0 = 1.0f;
                    }
                    // The slab entered last is the face that is really struck, so its axis and
                    // sign give the normal.
                    if (t0 > tNear)
                    {
                        tNear = t0;
                        axis = k;
                        sign = s0;
                    }
                    tFar = std::min(tFar, t1);
                    miss = tNear > tFar;
                }
                // With >= the first box in the list wins when two are hit at the same distance.
                if (miss || axis < 0 || tNear >= best)
                    continue;
                best = tNear;
                hit.segmentIndex = s;
                hit.hit.point = a + d * tNear;
                hit.hit.normal = Vector3f(0.0f, 0.0f, 0.0f);
                hit.hit.normal[axis] = sign;
                hit.hit.colliderInstanceID = box.colliderID;
                hit.hit.bodyInstanceID = box.bodyID;
            }
            // best keeps its starting value when no box was hit, and then no result is written for
            // the segment.
            if (best < std::numeric_limits<float>::max())
                results[written++] = hit;
        }
        return written;
    }

    std::vector<Box> boxes;
    // The counters are atomic because systems update on worker threads and may raycast at the same
    // time. The box list has no such protection, so tests change it only between frames.
    std::atomic<int> batches{0};
    std::atomic<int> rays{0};
};

// A quaternion holds the half angle, here 0.7853982 or 45 degrees; the result takes (0, 0, 1) to
// (0, -1, 0).
Quaternionf Downwards()
{
    // 90 degrees about x: the emitter's z axis points down.
    return Quaternionf(std::sin(0.7853982f), 0.0f, 0.0f, std::cos(0.7853982f));
}
} // namespace

class ParticleCollisionTest : public ParticleModuleTest
{
  protected:
    void TearDown() override
    {
        // The slot holds the address of m_World, a member of this fixture, so it is emptied before
        // the fixture goes away.
        SetIRaycast(nullptr);
        ParticleModuleTest::TearDown();
    }

    // A world-space system at height y whose particles fall straight down at the given speed.
    ParticleSystem& Falling(const char* name, float y, float speed, const SystemSetup& more = {})
    {
        ParticleSystem& system = MakeSystem(name,
                                            [speed, more](ParticleSystem& s)
                                            {
                                                QuietSystem(s);
                                                s.GetReadOnlyState().moveWithTransform = false;
                                                s.GetInitialModule().startSpeed.scalar = speed;
                                                s.GetCollisionModule().SetEnabled(true);
                                                // The test's own settings are applied last and so
                                                // win over the ones above.
                                                if (more)
                                                    more(s);
                                            });
        system.GetGameObject().GetTransformPtr()->SetPositionAndRotation(Vector3f(0.0f, y, 0.0f), Downwards());
        return system;
    }

    // A plane Transform at the origin facing up.
    GameObject& Floor()
    {
        GameObject* floor = MakeGameObjectFromCode("floor");
        m_GameObjects.push_back(floor);
        return *floor;
    }

    // The fake world with a static floor box (top at y = 0) whose collider and body are the game object's
    // Transform, so the messages reach that game object.
    GameObject& WorldFloor(int layer = 0)
    {
        GameObject& floor = Floor();
        const int id = floor.GetTransformPtr()->GetInstanceID();
        m_World.boxes.push_back(
            {Vector3f(-100.0f, -1.0f, -100.0f), Vector3f(100.0f, 0.0f, 100.0f), id, id, layer, true});
        // WorldFloor only appends its box, so a test that calls it again has to clear the list in
        // between.
        SetIRaycast(&m_World);
        return floor;
    }

    FakeWorld m_World;
};

TEST_F(ParticleCollisionTest, APlaneReflectsWithBounceAndDampenAndSendsNothing)
{
    GameObject& floor = Floor();
    ParticleSystem& system = Falling("plane", 1.0f, 10.0f,
                                     [&floor](ParticleSystem& s)
                                     {
                                         CollisionModule& c = s.GetCollisionModule();
                                         c.planes[0] = floor.GetTransformPtr();
                                         // Dampen 0.5 turns the arriving 10 into 5. Bounce stays
                                         // at its default, which takes nothing more from the
                                         // reflected speed.
                                         c.dampen = 0.5f;
                                         c.collisionMessages = true;
                                     });
    // One frame runs before the emission so that the system has taken up the transform that
    // Falling set after creating it.
    Frame(0.02);
    system.Emit(1);
    float lowest = 1.0f;
    // At 10 units per second a step covers 0.2, so the plane 1 unit below is reached after about
    // five of the 15 frames and the rest show the way back up.
    for (int f = 0; f < 15; ++f)
    {
        Frame(0.02);
        lowest = std::min(lowest, system.GetParticles().position[0].y);
    }
    ASSERT_EQ(1u, system.GetParticles().GetCount());
    EXPECT_GE(lowest, 0.0f);
    EXPECT_NEAR(5.0f, system.GetParticles().velocity[0].y, 1e-4f) << "reflected at half the speed";
    // Messages are switched on, yet hits on planes record no events and send nothing; only the
    // world collision does.
    EXPECT_TRUE(system.GetParticles().GetCurrentCollisionEvents().empty());
    EXPECT_TRUE(system.GetParticles().GetPreviousCollisionEvents().empty());
    EXPECT_TRUE(ParticleCollisionMessages().empty());
}

TEST_F(ParticleCollisionTest, LosingTheWholeLifetimeKillsAfterTheCollisionSubEmittersFired)
{
    for (int quality : {-1, 0, 1, 2}) // -1: the planes
    {
        SCOPED_TRACE(quality);
        GameObject& floor = quality < 0 ? Floor() : WorldFloor();
        ParticleSystem& sub = MakeSystem("splash",
                                         [](ParticleSystem& s)
                                         {
                                             QuietSystem(s);
                                             // A single burst of 5 makes the count below exact: 5
                                             // particles mean that the sub-emitter fired once, 0
                                             // that it did not fire and 10 that it fired twice.
                                             s.GetEmissionModule().GetSettings().burstsInUse = 1;
                                             s.GetEmissionModule().GetSettings().burstCount[0] = 5;
                                         });
        // From 1.9 at 2 units per second a step covers 0.04, so the contact comes in step 48 of
        // 60, in the middle of a step (1.9 / 0.04 = 47.5) and not at its end.
        ParticleSystem& system = Falling("drop", 1.9f, 2.0f,
                                         [&](ParticleSystem& s)
                                         {
                                             CollisionModule& c = s.GetCollisionModule();
                                             c.type = quality < 0 ? kCollisionPlanes : kCollisionWorld;
                                             c.quality = std::max(0, quality);
                                             c.planes[0] = floor.GetTransformPtr();
                                             c.energyLossOnCollision = 1.0f;
                                             s.GetSubModule().SetEnabled(true);
                                             s.GetSubModule().subEmitters[kSubEmitterCollision][0] = &sub;
                                         });
        Frame(0.02);
        system.Emit(1);
        Frames(60, 0.02);
        // The drop must be gone and its splash present: a particle removed before its collision
        // was handed on would leave the sub-system empty.
        EXPECT_EQ(0u, system.GetParticles().GetCount());
        EXPECT_EQ(5u, sub.GetParticles().GetCount());
        // The tolerance is little more than one step of 0.04.
        for (size_t i = 0; i < sub.GetParticles().GetCount(); ++i)
            EXPECT_NEAR(0.0f, sub.GetParticles().position[i].y, 0.05f) << "at the contact";
        // The next pass adds a floor with new IDs at the same place. If the old box stayed, it
        // would win the tie and report the previous floor.
        m_World.boxes.clear();
    }
}

TEST_F(ParticleCollisionTest, AParticleLeavingSlowerThanTheKillSpeedDies)
{
    GameObject& floor = WorldFloor();
    (void)floor;
    auto killing = [](ParticleSystem& s)
    {
        CollisionModule& c = s.GetCollisionModule();
        c.type = kCollisionWorld;
        c.dampen = 0.5f;
        // The limit is held against the speed after the bounce: 2 * 0.5 = 1 is below 2 and kills,
        // 6 * 0.5 = 3 is above it and survives.
        c.minKillSpeed = 2.0f;
    };
    ParticleSystem& slow = Falling("slow", 0.5f, 2.0f, killing); // leaves at 1
    ParticleSystem& fast = Falling("fast", 0.5f, 6.0f, killing); // leaves at 3
    Frame(0.02);
    slow.Emit(1);
    fast.Emit(1);
    // The slow particle covers 0.04 a step and needs 13 steps to the floor, the fast one 0.12 and
    // 5, so 20 frames are enough for both.
    Frames(20, 0.02);
    EXPECT_EQ(0u, slow.GetParticles().GetCount());
    ASSERT_EQ(1u, fast.GetParticles().GetCount());
    EXPECT_NEAR(3.0f, fast.GetParticles().velocity[0].y, 1e-3f);
}

TEST_F(ParticleCollisionTest, ParticlesOfOneCellAndDirectionShareACachedSurface)
{
    WorldFloor();
    // Six particles, a budget of four rays: the last two bounce on the surface the first ones cached.
    ParticleSystem& system = Falling("cached", 1.5f, 5.0f,
                                     [](ParticleSystem& s)
                                     {
                                         s.GetCollisionModule().type = kCollisionWorld;
                                         s.GetCollisionModule().quality = 1;
                                     });
    Frame(0.02);
    // All six start at the same point with the same velocity, which puts them in one cell with one
    // direction.
    system.Emit(6);
    EXPECT_EQ(0u, system.GetCollisionModule().GetCache().GetCount());
    Frame(0.02);
    // The particles are still about 1.4 above the floor after this step of 0.1, so the ray looks
    // far ahead of the step and the surface is cached long before the contact.
    EXPECT_EQ(1u, system.GetCollisionModule().GetCache().GetCount()) << "one cell, one direction, one surface";
    EXPECT_EQ(4, m_World.rays.load());
    // The contact comes after about 15 steps of 0.1. Particles without a surface of their own or
    // from the cache would fall through and fail the two checks below.
    Frames(20, 0.02);
    ASSERT_EQ(6u, system.GetParticles().GetCount());
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_GT(system.GetParticles().velocity[i].y, 0.0f) << i;
        EXPECT_GE(system.GetParticles().position[i].y, -1e-3f) << i;
    }
}

TEST_F(ParticleCollisionTest, LowQualityRaycastsOneFrameInFiveAndTheLayerMaskFilters)
{
    WorldFloor(3);
    ParticleSystem& masked = Falling("masked", 1.0f, 5.0f,
                                     [](ParticleSystem& s)
                                     {
                                         s.GetCollisionModule().type = kCollisionWorld;
                                         // Every layer but 3, the one the floor was given.
                                         s.GetCollisionModule().collidesWith.m_Bits = ~(1u << 3);
                                     });
    Frame(0.02);
    masked.Emit(1);
    // Without a collision the particle falls 20 * 0.1 = 2 units, from 1 to -1.
    Frames(20, 0.02);
    EXPECT_LT(masked.GetParticles().position[0].y, -0.5f) << "the floor's layer is not in the mask";

    // The masked system has raycast too, so the count starts again for the second half.
    m_World.batches = 0;
    // At 0.5 units per second the particle falls only 0.2 in 20 frames and never reaches the
    // floor, so no bounce disturbs the count.
    ParticleSystem& low = Falling("low", 1.0f, 0.5f,
                                  [](ParticleSystem& s)
                                  {
                                      s.GetCollisionModule().type = kCollisionWorld;
                                      s.GetCollisionModule().quality = 2;
                                  });
    // The masked system still has its particle and would add its own batches in the frames below.
    masked.GetCollisionModule().SetEnabled(false);
    Frame(0.02);
    low.Emit(1);
    Frames(20, 0.02);
    // The frame before the emission is the first one, so the 20 after it are frames 2 to 21, which
    // contain four multiples of five.
    EXPECT_EQ(4, m_World.batches.load()) << "frames 5, 10, 15 and 20 of the low-quality system";
}

TEST_F(ParticleCollisionTest, ThreeHitsOnOneColliderSendOneMessageToEachGameObject)
{
    GameObject& floor = WorldFloor();
    // A step covers 0.1, so after two steps the particles are 0.05 above the floor and the third
    // one crosses it.
    ParticleSystem& system = Falling("messenger", 0.25f, 5.0f,
                                     [](ParticleSystem& s)
                                     {
                                         s.GetCollisionModule().type = kCollisionWorld;
                                         s.GetCollisionModule().collisionMessages = true;
                                     });
    Frame(0.02);
    system.Emit(3);
    Frames(3, 0.02); // the hits happen in the third step
    // The three hits share one collider and are merged: one message goes to the system's object,
    // naming the floor, and one to the floor, naming the system's object.
    ASSERT_EQ(2u, ParticleCollisionMessages().size());
    EXPECT_EQ(&system.GetGameObject(), ParticleCollisionMessages()[0].receiver);
    EXPECT_EQ(&floor, ParticleCollisionMessages()[0].argument);
    EXPECT_EQ(&floor, ParticleCollisionMessages()[1].receiver);
    EXPECT_EQ(&system.GetGameObject(), ParticleCollisionMessages()[1].argument);
    // Once the frame is over, the events of its step are found in the previous list, which is
    // where they are read for the messages.
    const auto& events = system.GetParticles().GetPreviousCollisionEvents();
    ASSERT_EQ(3u, events.size());
    EXPECT_NEAR(0.0f, events[0].intersection.y, 1e-3f);
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), events[0].normal);
    // An event holds the velocity at arrival, before the reflection turns it upwards.
    EXPECT_NEAR(-5.0f, events[0].velocity.y, 1e-4f);
    Frames(3, 0.02);
    EXPECT_EQ(2u, ParticleCollisionMessages().size()) << "no hits, no more messages";
}

TEST_F(ParticleCollisionTest, WithoutARaycastSlotThereIsNoWorldCollision)
{
    // No world is registered in this test, so the slot is empty and the particle falls from 0.3 to
    // about -0.7 as if the module were off.
    ParticleSystem& system =
        Falling("nowhere", 0.3f, 5.0f, [](ParticleSystem& s) { s.GetCollisionModule().type = kCollisionWorld; });
    Frame(0.02);
    system.Emit(1);
    Frames(10, 0.02);
    EXPECT_LT(system.GetParticles().position[0].y, -0.5f);
}

TEST(ParticleCollisionModuleTest, StoredValuesAreClamped)
{
    CollisionModule module;
    module.dampen = 1.5f;
    module.bounce = -1.0f;
    module.energyLossOnCollision = 3.0f;
    module.particleRadius = 0.0f;
    // Dampen and energy loss are held in 0 to 1, bounce in 0 to 2, and the radius is raised to at
    // least 0.01.
    module.CheckConsistency();
    EXPECT_EQ(1.0f, module.dampen);
    EXPECT_EQ(0.0f, module.bounce);
    EXPECT_EQ(1.0f, module.energyLossOnCollision);
    EXPECT_EQ(0.01f, module.particleRadius);
    // The first pass covered the lower limit of bounce, this one covers the upper.
    module.bounce = 2.5f;
    module.CheckConsistency();
    EXPECT_EQ(2.0f, module.bounce);
    // By default the mask has every bit set, so a new module collides with all 32 layers.
    EXPECT_EQ(0xFFFFFFFFu, CollisionModule().collidesWith.m_Bits);
}
