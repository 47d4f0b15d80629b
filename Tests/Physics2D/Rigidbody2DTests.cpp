// Rigid bodies in the fixed step: falling, landing and sleeping on an edge, the write-back order by depth,
// interpolation, the reset of a body made non-finite, the mass rule, the script operations, root motion and
// what deactivation does to the colliders of a rigidbody's children.

#include "Runtime/Input/TimeManager.h"
#include "Tests/Physics2D/Physics2DTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
// Drives rigid bodies through the fixed step and compares each body with the Transform that the
// step writes back. Most tests advance the world with Step, while the interpolation tests use
// Frame, which needs a TimeManager to say how many fixed steps a moment in time grants. SetUp
// therefore puts a TimeManager into the manager table after the base fixture is ready, and
// TearDown takes it out before the base fixture goes. FallingBox builds the usual subject, a
// rigidbody with one box.
class Rigidbody2DTest : public Physics2DTest
{
  protected:
    // SetUp produces the TimeManager by its class id, so the class has to be registered before
    // that call.
    void AddTestClassRegistrations() override
    {
        AddClassRegistration(TimeManager::kClassID, &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
    }
    void SetUp() override
    {
        Physics2DTest::SetUp();
        time =
            static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInTable(kTimeManagerSlot, time);
    }
    void TearDown() override
    {
        // The slot is cleared first, so nothing that runs in the base TearDown can reach the
        // TimeManager through the table.
        SetManagerInTable(kTimeManagerSlot, nullptr);
        Physics2DTest::TearDown();
    }
    // One frame at the time: the fixed steps it grants, then the after-steps pass.
    void Frame(double seconds)
    {
        // The time is absolute, not a difference, so calls within a test must pass rising values.
        time->SetTime(seconds);
        // A frame may grant no step at all. The pass after the loop still runs then, and that is
        // what moves an interpolated Transform between two steps.
        while (time->AdvanceFixedStep())
            GetPhysics2DManager()->FixedStep2D();
        GetPhysics2DManager()->AfterFixedSteps2D();
    }
    Rigidbody2D& FallingBox(const char* name, const Vector3f& position, Transform* parent = nullptr)
    {
        GameObject& object = MakeObject(name, position, parent);
        // The rigidbody goes on before the box, so the box finds a body to attach its fixture to
        // when it is added.
        Rigidbody2D& body = Add<Rigidbody2D>(object);
        AddBox(object);
        return body;
    }

    TimeManager* time = nullptr;
};

TEST_F(Rigidbody2DTest, BoxFallsOntoAnEdgeLandsAndSleeps)
{
    AddEdge(MakeObject("ground"), {{-5.0f, 0.0f}, {5.0f, 0.0f}});
    Rigidbody2D& body = FallingBox("box", Vector3f(0.0f, 3.0f, 0.0f));
    Step(400);
    const Vector3f position = body.GetTransformPtr()->GetPosition();
    // The box is 1 high, so at rest on the edge at y 0 its centre is at 0.5; the tolerance leaves
    // room for the small overlap or gap of a resting contact.
    EXPECT_NEAR(position.y, 0.5f, 0.05f);
    EXPECT_FALSE(body.GetBody()->IsAwake());
}

TEST_F(Rigidbody2DTest, BoxThrownUpFromBelowStopsUnderTheEdge)
{
    AddEdge(MakeObject("ground"), {{-5.0f, 0.0f}, {5.0f, 0.0f}});
    Rigidbody2D& body = FallingBox("box", Vector3f(0.0f, -3.0f, 0.0f));
    body.SetVelocity(Vector2f(0.0f, 20.0f));
    // Starts below any height the box can reach, so the first step already replaces it.
    float highest = -100.0f;
    for (int i = 0; i < 100; ++i)
    {
        // One step at a time, because the box falls back after the hit and its final position
        // would not show the peak.
        Step();
        highest = std::max(highest, body.GetTransformPtr()->GetPosition().y);
    }
    // The top of the box meets the edge when its centre is at -0.5. The upper limit shows that it
    // did not pass through, the lower one that it got as far as the edge.
    EXPECT_LT(highest, -0.45f);
    EXPECT_GT(highest, -0.6f);
}

TEST_F(Rigidbody2DTest, ChildRigidbodyIsWrittenAfterItsParent)
{
    Rigidbody2D& parent = FallingBox("parent", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& child = FallingBox("child", Vector3f(3.0f, 0.0f, 0.0f), parent.GetTransformPtr());
    // Gives the child a motion of its own, so its pose differs from what following the parent
    // would give.
    child.SetVelocity(Vector2f(5.0f, 0.0f));
    EXPECT_EQ(GetPhysics2DManager()->FindDepthListOf(parent), 0);
    EXPECT_EQ(GetPhysics2DManager()->FindDepthListOf(child), 1);
    // Writing the parent's Transform carries the child's along. Were the child written first, the
    // parent's move would then shift it away from its body, and the comparisons below would fail.
    Step(3);
    const Vector3f written = child.GetTransformPtr()->GetPosition();
    EXPECT_FLOAT_EQ(written.x, child.GetBody()->GetPosition().x);
    EXPECT_FLOAT_EQ(written.y, child.GetBody()->GetPosition().y);
}

// A kinematic rigidbody below a falling one hears the write-back's move of its Transform and takes its body
// along; with every rigidbody at the root, the write-back skips the rigidbodies' own messages and turns them
// back on afterwards.
TEST_F(Rigidbody2DTest, KinematicChildBodyFollowsItsWrittenParentAndRootsKeepTheirMessages)
{
    const MessageHandlerTable& table = *GetMessageHandlerTable();
    Rigidbody2D& root = FallingBox("root", Vector3f(10.0f, 0.0f, 0.0f));
    Step(2);
    // Looked up after the step has ended, so it shows that the callback is registered again once
    // the write-back is over.
    EXPECT_TRUE(table.HasMessageCallback(Rigidbody2D::kClassID, kTransformChanged.messageID));
    EXPECT_FLOAT_EQ(root.GetTransformPtr()->GetPosition().y, root.GetBody()->GetPosition().y);

    Rigidbody2D& parent = FallingBox("parent", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& child = FallingBox("child", Vector3f(3.0f, 0.0f, 0.0f), parent.GetTransformPtr());
    // A kinematic body does not fall by itself, so any change in its y must have come through the
    // parent's Transform.
    child.SetIsKinematic(true);
    Step(5);
    EXPECT_TRUE(table.HasMessageCallback(Rigidbody2D::kClassID, kTransformChanged.messageID));
    EXPECT_LT(parent.GetBody()->GetPosition().y, -0.01f);
    const Vector3f written = child.GetTransformPtr()->GetPosition();
    // The child sits at (3, 0, 0) from a parent that falls without turning, so both have the same
    // y.
    EXPECT_NEAR(written.y, parent.GetBody()->GetPosition().y, 1e-4f);
    EXPECT_NEAR(child.GetBody()->GetPosition().x, written.x, 1e-4f);
    EXPECT_NEAR(child.GetBody()->GetPosition().y, written.y, 1e-4f);
}

TEST_F(Rigidbody2DTest, DeepHierarchiesShareTheLastDepthList)
{
    Transform* parent = nullptr;
    GameObject* at63 = nullptr;
    GameObject* deepest = nullptr;
    // Builds a chain of 71 objects with depths 0 to 70, each the child of the one before.
    for (int depth = 0; depth <= 70; ++depth)
    {
        GameObject& object = MakeObject("link", Vector3f(0.0f, 0.0f, 0.0f), parent);
        if (depth == 63)
            at63 = &object;
        deepest = &object;
        parent = object.GetTransformPtr();
    }
    Rigidbody2D& body63 = Add<Rigidbody2D>(*at63);
    Rigidbody2D& body70 = Add<Rigidbody2D>(*deepest);
    EXPECT_EQ(GetPhysics2DManager()->FindDepthListOf(body63), 63);
    // Depth 70 is past the last list, 63, and is put into that one.
    EXPECT_EQ(GetPhysics2DManager()->FindDepthListOf(body70), 63);
}

TEST_F(Rigidbody2DTest, InterpolatedPoseLiesBetweenTheStepPoses)
{
    Rigidbody2D& body = FallingBox("box", Vector3f(0.0f, 10.0f, 0.0f));
    body.SetInterpolation(Rigidbody2D::kInterpolate);
    Frame(0.02);
    Frame(0.04);
    const float before = body.GetBody()->GetPosition().y;
    Frame(0.06);
    const float after = body.GetBody()->GetPosition().y;
    // At 0.07 no new step is due, and the moment is halfway between the steps at 0.06 and 0.08.
    // The shown pose trails by one step, so it is halfway between the poses before and after the
    // last step.
    Frame(0.07);
    const float shown = body.GetTransformPtr()->GetPosition().y;
    EXPECT_LT(after, before);
    EXPECT_NEAR(shown, (before + after) * 0.5f, 1e-4f);
}

TEST_F(Rigidbody2DTest, ExtrapolationWithoutSpinKeepsTheBodyRotation)
{
    Rigidbody2D& body = FallingBox("box", Vector3f(0.0f, 10.0f, 0.0f));
    body.GetTransformPtr()->SetRotation(RotationAboutZ(0.5f));
    body.SetInterpolation(Rigidbody2D::kExtrapolate);
    Frame(0.02);
    Frame(0.04);
    Frame(0.05);
    EXPECT_NEAR(ZAngleOfRotation(body.GetTransformPtr()->GetRotation()), 0.5f, 1e-5f);
    // The last step was at 0.04, so at 0.05 the pose is carried 0.01 seconds ahead along the
    // current velocity.
    const float expected = body.GetBody()->GetPosition().y + body.GetVelocity().y * 0.01f;
    EXPECT_NEAR(body.GetTransformPtr()->GetPosition().y, expected, 1e-4f);
}

TEST_F(Rigidbody2DTest, BodyMadeNonFiniteReappearsAtTheOriginAtRest)
{
    Rigidbody2D& body = FallingBox("box", Vector3f(4.0f, 4.0f, 0.0f));
    // Each impulse is a finite float, as the largest is about 3.4e38, but at mass 1 the two add up
    // to a velocity of 6e38, which overflows to infinity.
    body.AddForce(Vector2f(3e38f, 3e38f), Rigidbody2D::kImpulse);
    body.AddForce(Vector2f(3e38f, 3e38f), Rigidbody2D::kImpulse);
    Step();
    const Vector3f position = body.GetTransformPtr()->GetPosition();
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.y, 0.0f);
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    EXPECT_EQ(body.GetAngularVelocity(), 0.0f);
    // A second step shows that the reset body can be simulated again and no infinity is left in
    // it.
    Step();
    EXPECT_TRUE(std::isfinite(body.GetTransformPtr()->GetPosition().y));
}

TEST_F(Rigidbody2DTest, MassComesFromTheComponentAndTriggersAddNothing)
{
    GameObject& object = MakeObject("body");
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    CircleCollider2D& trigger = Add<CircleCollider2D>(object);
    trigger.m_Center = Vector2f(3.0f, 0.0f);
    trigger.SetIsTrigger(true);
    // With only a trigger there is no solid shape to compute from, so mass and inertia are both 1.
    // If the circle at x 3 counted, the centre of mass would move off 0.
    EXPECT_FLOAT_EQ(body.GetBody()->GetMass(), 1.0f);
    EXPECT_FLOAT_EQ(body.GetBody()->GetInertia(), 1.0f);
    EXPECT_EQ(body.GetBody()->GetLocalCenter().x, 0.0f);

    BoxCollider2D& box = AddBox(object, Vector2f(2.0f, 1.0f));
    (void)box;
    const float inertia = body.GetBody()->GetInertia();
    // A solid box has inertia mass * (w * w + h * h) / 12; for 2 by 1 at mass 1 that is 5 / 12,
    // about 0.417.
    EXPECT_NEAR(inertia, (4.0f + 1.0f) / 12.0f, 1e-3f);
    body.SetMass(2.0f);
    EXPECT_FLOAT_EQ(body.GetBody()->GetMass(), 2.0f);
    // Inertia grows in proportion to the mass, so doubling one doubles the other.
    EXPECT_NEAR(body.GetBody()->GetInertia(), 2.0f * inertia, 1e-3f);
    body.SetMass(0.0f);
    // Zero is raised to a small positive mass, as a dynamic body needs one to divide by.
    EXPECT_EQ(body.GetMass(), 0.0001f);

    body.SetFixedAngle(true);
    body.AddTorque(1.0f, Rigidbody2D::kImpulse);
    EXPECT_EQ(body.GetAngularVelocity(), 0.0f);
}

TEST_F(Rigidbody2DTest, ScriptOperations)
{
    Rigidbody2D& body = FallingBox("box", Vector3f(0.0f, 0.0f, 0.0f));
    body.SetAngularVelocity(90.0f);
    EXPECT_NEAR(body.GetAngularVelocity(), 90.0f, 1e-4f);
    // The component speaks in degrees and the body in radians: 90 degrees is pi / 2, about 1.5708.
    EXPECT_NEAR(body.GetBody()->GetAngularVelocity(), 1.5707963f, 1e-6f);

    body.Sleep();
    // A zero velocity leaves a sleeping body asleep; the non-zero one below wakes it.
    body.SetVelocity(Vector2f(0.0f, 0.0f));
    EXPECT_FALSE(body.GetBody()->IsAwake());
    body.SetVelocity(Vector2f(1.0f, 0.0f));
    EXPECT_TRUE(body.GetBody()->IsAwake());

    body.SetIsKinematic(true);
    // Turning kinematic drops the velocity of 1 set above, and the impulse given meanwhile is not
    // saved up for when the body is dynamic again.
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    body.AddForce(Vector2f(10.0f, 0.0f), Rigidbody2D::kImpulse);
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    body.SetIsKinematic(false);
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    body.AddForce(Vector2f(2.0f, 0.0f), Rigidbody2D::kImpulse);
    // An impulse changes the velocity by impulse / mass, here 2 / 1.
    EXPECT_FLOAT_EQ(body.GetVelocity().x, 2.0f);

    body.Sleep();
    body.GetTransformPtr()->SetPosition(Vector3f(7.0f, 1.0f, 0.0f));
    EXPECT_TRUE(body.GetBody()->IsAwake());
    EXPECT_EQ(body.GetBody()->GetPosition().x, 7.0f);
}

TEST_F(Rigidbody2DTest, RootMotionTurnsTheBodyInOneStepAndRestoresItsSpinAtTheNext)
{
    settings->m_Gravity = Vector2f(0.0f, 0.0f);
    // Called after the field is changed so that the running world takes the new gravity; without
    // it the box could still fall during the test.
    settings->AwakeAfterLoad(0);
    Rigidbody2D& body = FallingBox("box", Vector3f(0.0f, 0.0f, 0.0f));
    body.SetAngularVelocity(10.0f);
    RootMotionData motion;
    motion.targetRotation = RotationAboutZ(0.3f);
    // The message carries the struct's address, so motion must outlive the call, and the receiver
    // reports back through didApply.
    MessageData data(kMessageParameterRootMotion, reinterpret_cast<intptr_t>(&motion));
    body.GetGameObject().SendMessage(kAnimatorMoveBuiltin, data);
    EXPECT_EQ(motion.didApply, 1);
    // The spin that scripts see stays 10 while the turn is pending. The body's damping is 0
    // meanwhile, so nothing slows the turn to the target angle.
    EXPECT_NEAR(body.GetAngularVelocity(), 10.0f, 1e-4f);
    EXPECT_EQ(body.GetBody()->GetAngularDamping(), 0.0f);
    // The step turns it; its write-back restores the spin and the damping for the steps after.
    Step();
    EXPECT_NEAR(body.GetBody()->GetAngle(), 0.3f, 1e-4f);
    EXPECT_NEAR(ZAngleOfRotation(body.GetTransformPtr()->GetRotation()), 0.3f, 1e-4f);
    EXPECT_NEAR(body.GetAngularVelocity(), 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(body.GetBody()->GetAngularDamping(), 0.05f);

    RootMotionData handled;
    // Marks the motion as already applied by another receiver, so the rigidbody should leave it
    // alone; the damping would drop to 0 if it started a turn.
    handled.didApply = 1;
    handled.deltaPosition = Vector3f(5.0f, 0.0f, 0.0f);
    MessageData second(kMessageParameterRootMotion, reinterpret_cast<intptr_t>(&handled));
    body.GetGameObject().SendMessage(kAnimatorMoveBuiltin, second);
    EXPECT_EQ(body.GetBody()->GetAngularDamping(), 0.05f);
}

TEST_F(Rigidbody2DTest, DeactivatingARigidbodyMovesChildCollidersUpTheHierarchy)
{
    GameObject& top = MakeObject("top");
    Rigidbody2D& topBody = Add<Rigidbody2D>(top);
    GameObject& middle = MakeObject("middle", Vector3f(0.0f, 0.0f, 0.0f), top.GetTransformPtr());
    Rigidbody2D& middleBody = Add<Rigidbody2D>(middle);
    GameObject& leaf = MakeObject("leaf", Vector3f(1.0f, 0.0f, 0.0f), middle.GetTransformPtr());
    BoxCollider2D& box = AddBox(leaf);
    // A collider belongs to the nearest rigidbody above it, here middle and not top.
    EXPECT_EQ(box.GetAttachedRigidbody(), &middleBody);

    middleBody.Deactivate(kNormalDeactivate);
    EXPECT_EQ(middleBody.GetBody(), nullptr);
    // One fixture, so the old one was neither left beside the new one nor lost on the way.
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    EXPECT_EQ(box.GetAttachedRigidbody(), &topBody);

    topBody.Deactivate(kNormalDeactivate);
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    // With no active rigidbody left above it, the collider becomes static on the shared ground
    // body.
    EXPECT_EQ(box.GetFixtures()[0]->GetBody(), GetPhysics2DGroundBody());
    EXPECT_EQ(box.GetAttachedRigidbody(), nullptr);
}

TEST_F(Rigidbody2DTest, ColliderOnARigidbodyWithoutABodyIsOnTheGround)
{
    GameObject& object = MakeObject("object");
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    // The component is still on the object but has no body, so the box added next has to look at
    // the body and not just at the component.
    body.Deactivate(kNormalDeactivate);
    BoxCollider2D& box = AddBox(object);
    EXPECT_EQ(box.GetAttachedRigidbody(), nullptr);
    EXPECT_EQ(box.GetFixtures().at(0)->GetBody(), GetPhysics2DGroundBody());
}

TEST_F(Rigidbody2DTest, LoadedValuesThatAreNotNumbersTakeTheDefaults)
{
    GameObject& object = MakeObject("loaded");
    auto* body =
        static_cast<Rigidbody2D*>(Object::Produce(Rigidbody2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    body->Reset();
    // NaN makes every ordered comparison false, so a plain range check can let it through.
    body->m_Mass = std::nanf("");
    body->m_LinearDrag = std::nanf("");
    body->m_AngularDrag = -std::numeric_limits<float>::infinity();
    body->m_GravityScale = std::nanf("");
    body->CheckConsistency();
    EXPECT_EQ(body->m_Mass, 1.0f);
    EXPECT_EQ(body->m_LinearDrag, 0.0f);
    EXPECT_EQ(body->m_AngularDrag, 0.0f);
    EXPECT_EQ(body->m_GravityScale, 1.0f);
    // The values are repaired before the component is added, because this is the point where the
    // body is made from them.
    object.AddComponentInternal(body);
    ASSERT_NE(body->GetBody(), nullptr);
    EXPECT_EQ(body->GetBody()->GetMass(), 1.0f);
}

TEST_F(Rigidbody2DTest, ShapesFarFromTheBodyOriginKeepAPositiveInertia)
{
    GameObject& object = MakeObject("body");
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    CircleCollider2D& circle = Add<CircleCollider2D>(object);
    circle.m_Center = Vector2f(1e6f, -1e6f);
    circle.m_Radius = 0.1f;
    // The centre and radius were written straight into the fields, so the fixture is rebuilt to
    // pick them up.
    circle.RecreateFixtures(false, nullptr);
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    EXPECT_EQ(body.GetBody()->GetMass(), 1.0f);
    // The inertia about the body's origin is about 2e12, while the circle's own is 0.5 * 0.1 * 0.1
    // = 0.005. Floats of that size are 131072 apart, so subtracting the offset's part can leave
    // zero or less.
    EXPECT_GT(body.GetBody()->GetInertia(), 0.0f);
    Step();
}
} // namespace
