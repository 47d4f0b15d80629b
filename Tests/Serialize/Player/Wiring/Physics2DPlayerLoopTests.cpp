// The 2D physics in a started player: the start publishes the module and fills its two loop hooks, so
// bodies made at run time fall, land, sleep, interpolate and recover through the player loop's fixed steps.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Collision2DScriptTypes.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Serialize/Player/Wiring/StartedPlayerOnDataTest.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Runs 2D bodies through real player frames by setting the game time by hand before PlayerLoop, so
// the fixed steps that fall due do the moving. The fixture starts a player for each test, MakeBox
// and MakeGround put objects in its scene, and Frames carries them over a chosen number of steps.
// The tests then compare the Transform, which is the shown pose, with the physics body behind it.
// The last test runs no frames: it fills a report by hand and passes it to the function that makes
// the script object.
class Physics2DPlayerLoopTest : public StartedPlayerOnDataTest
{
  protected:
    void SetUp() override { StartPlayer("zorva-physics2d"); }

    // One player frame at the game time given (the real clock adds a little).
    void FrameAt(double seconds)
    {
        GetTimeManager().SetTime(seconds);
        // A fatal assertion leaves just this helper, so after a failed frame the calling test
        // still goes on.
        ASSERT_TRUE(PlayerLoop());
    }
    // Frames of one fixed step each: the next step's time, and the offset past it.
    void Frames(int count, double offset = 0.001)
    {
        // The target counts from the last fixed time, not from the last frame, so the offset does
        // not pile up. With the fixed time at 1.00 the frame lands on 1.021: the step at 1.02 is
        // due and the one at 1.04 is not.
        for (int i = 0; i < count; ++i)
            FrameAt(GetTimeManager().GetFixedTime().curFrameTime + 0.02 + offset);
    }
    // The position is set before the body is added, so no later move has to reach the physics. The
    // object belongs to the scene, and the reference holds as long as the object lives.
    Rigidbody2D& MakeBox(const char* name, const Vector3f& position)
    {
        GameObject* object = MakeGameObjectFromCode(name);
        object->GetTransformPtr()->SetPosition(position);
        auto* body = static_cast<Rigidbody2D*>(AddComponent(*object, Rigidbody2D::kClassID));
        AddComponent(*object, BoxCollider2D::kClassID);
        return *body;
    }
    // The ground has no Rigidbody2D, so it stays put. Its edge lies at y = 0 from x = -10 to 10,
    // which is the height the resting positions in the tests are worked out from.
    void MakeGround()
    {
        GameObject* ground = MakeGameObjectFromCode("ground");
        auto* edge = static_cast<EdgeCollider2D*>(AddComponent(*ground, EdgeCollider2D::kClassID));
        const Vector2f points[2] = {{-10.0f, 0.0f}, {10.0f, 0.0f}};
        ASSERT_TRUE(edge->SetPoints(points, 2));
    }
};

TEST_F(Physics2DPlayerLoopTest, TheStartPublishesTheModuleAndFillsItsHooks)
{
    ASSERT_NE(GetIPhysics2D(), nullptr);
    EXPECT_TRUE(IsSeamFilledByProduction("SetIPhysics2D"));
    EXPECT_TRUE(IsSeamFilledByProduction("ModuleHookTable.physics2DFixedStep"));
    EXPECT_TRUE(IsSeamFilledByProduction("ModuleHookTable.physics2DAfterFixedSteps"));
    EXPECT_TRUE(IsSeamFilledByProduction("SetCollision2DScriptObjectFactory"));
    ASSERT_NE(GetPhysics2DSettingsPtr(), nullptr);
    EXPECT_EQ(GetPhysics2DSettingsPtr()->m_Gravity.y, -9.81f);
}

TEST_F(Physics2DPlayerLoopTest, ABoxFallsOntoAnEdgeLandsAndSleeps)
{
    MakeGround();
    Rigidbody2D& body = MakeBox("box", Vector3f(0.0f, 3.0f, 0.0f));
    // Ten steps are 0.2 s, a drop of about 0.2 units, so the box is still in the air here and this
    // shows just that the fall has begun.
    Frames(10);
    EXPECT_LT(body.GetTransformPtr()->GetPosition().y, 3.0f);
    // The 2.5 units down to contact take about 0.7 s, or 36 steps. The 300 steps are 6 s, which
    // leaves the box over 5 s to come to rest and fall asleep.
    Frames(300);
    // The centre of a box one unit high rests half a unit above the edge; the tolerance allows for
    // the small gap or overlap a contact solver leaves.
    EXPECT_NEAR(body.GetTransformPtr()->GetPosition().y, 0.5f, 0.05f);
    EXPECT_FALSE(body.GetBody()->IsAwake());
}

TEST_F(Physics2DPlayerLoopTest, ABoxThrownUpFromBelowStopsUnderTheEdge)
{
    MakeGround();
    Rigidbody2D& body = MakeBox("box", Vector3f(0.0f, -3.0f, 0.0f));
    // At 20 units per second the box covers 0.4 units a step and meets the edge after about 7
    // steps. Without the edge it would be near y = 14 after the 60 steps, so passing through could
    // not go unnoticed.
    body.SetVelocity(Vector2f(0.0f, 20.0f));
    // Lower than the box can get in 60 steps, so the first frame replaces it.
    float highest = -100.0f;
    for (int i = 0; i < 60; ++i)
    {
        // One step per call, because the box drops again after the hit and its last position would
        // not tell how high it came.
        Frames(1);
        highest = std::max(highest, body.GetTransformPtr()->GetPosition().y);
    }
    // The top face touches the edge when the centre is at -0.5. Anything above -0.45 means it
    // pushed through, and anything below -0.6 means it never arrived.
    EXPECT_LT(highest, -0.45f);
    EXPECT_GT(highest, -0.6f);
}

TEST_F(Physics2DPlayerLoopTest, AnInterpolatedPoseLiesBetweenTheStepPoses)
{
    Rigidbody2D& body = MakeBox("box", Vector3f(0.0f, 50.0f, 0.0f));
    body.SetInterpolation(Rigidbody2D::kInterpolate);
    Frames(5);
    // Half a step past the last fixed step: the shown pose lies between the poses before and after it.
    Frames(1, 0.01);
    // The snapshot holds the pose before the latest step and the body the pose after it. Six steps
    // of falling give a speed of about 1.18, so the two lie about 0.024 apart and the shown pose
    // about halfway.
    const float before = body.m_SnapshotPosition.y;
    const float after = body.GetBody()->GetPosition().y;
    const float shown = body.GetTransformPtr()->GetPosition().y;
    EXPECT_LT(after, before);
    EXPECT_LT(shown, before);
    EXPECT_GT(shown, after);
}

TEST_F(Physics2DPlayerLoopTest, ABodyMadeNonFiniteReappearsAtTheOriginAtRest)
{
    Rigidbody2D& body = MakeBox("box", Vector3f(5.0f, 5.0f, 0.0f));
    Frames(2);
    // Each impulse is finite, as 3e38 is below the float limit of about 3.4e38, but two of them
    // add up to 6e38 and overflow to infinity.
    body.AddForce(Vector2f(3e38f, -3e38f), Rigidbody2D::kImpulse);
    body.AddForce(Vector2f(3e38f, -3e38f), Rigidbody2D::kImpulse);
    Frames(1);
    const Vector3f position = body.GetTransformPtr()->GetPosition();
    // Exact zeros are expected because the recovery assigns the pose and velocity. A step's worth
    // of gravity left in the velocity would already fail the check.
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.y, 0.0f);
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    EXPECT_EQ(body.GetVelocity().y, 0.0f);
}

TEST_F(Physics2DPlayerLoopTest, ACollisionReportBecomesACollision2DSeenFromTheReceiver)
{
    const ScriptCoreClassTable& classes = GetMonoManagerPtr()->GetCoreClassTable();
    ASSERT_NE(classes.collision2D, nullptr);
    ASSERT_NE(classes.contactPoint2D, nullptr);
    GameObject* a = MakeGameObjectFromCode("a");
    GameObject* b = MakeGameObjectFromCode("b");
    Collision2DReport report;
    report.colliderA = static_cast<Collider2D*>(AddComponent(*a, BoxCollider2D::kClassID));
    report.colliderB = static_cast<Collider2D*>(AddComponent(*b, BoxCollider2D::kClassID));
    report.pointCount = 2;
    report.normal = Vector2f(0.0f, 1.0f);
    report.points[0] = Vector2f(1.0f, 2.0f);
    report.points[1] = Vector2f(3.0f, 4.0f);
    report.relativeVelocity = Vector2f(5.0f, -6.0f);
    // One report is read from both sides. With sideA 1 the velocity (5, -6) arrives as (-5, 6) and
    // the normal (0, 1) as (0, -1); with sideA 0 both arrive as recorded. The contact points are
    // the same for both.
    for (const uint8_t sideA : {uint8_t(1), uint8_t(0)})
    {
        report.sideA = sideA;
        auto* collision = static_cast<ZorvaEngine::Collision2D*>(CreateCollision2DScriptObject(report));
        ASSERT_NE(collision, nullptr);
        EXPECT_EQ(GetScriptingObjectClass(collision), classes.collision2D);
        const float sign = sideA ? -1.0f : 1.0f;
        EXPECT_EQ(collision->m_RelativeVelocityX, 5.0f * sign);
        EXPECT_EQ(collision->m_RelativeVelocityY, -6.0f * sign);
        ASSERT_EQ(ScriptingArrayLength(collision->m_Contacts), 2);
        // The elements are structs stored in the array itself, so the address depends on the
        // element size. Reading index 1 checks that spacing, which index 0 would not.
        const auto* second = static_cast<const ZorvaEngine::ContactPoint2D*>(
            ScriptingArrayElementAddress(collision->m_Contacts, 1, sizeof(ZorvaEngine::ContactPoint2D)));
        EXPECT_EQ(second->m_PointX, 3.0f);
        EXPECT_EQ(second->m_PointY, 4.0f);
        EXPECT_EQ(second->m_NormalY, 1.0f * sign);
        EXPECT_EQ(second->m_Collider, collision->m_Collider);
    }
}
} // namespace
