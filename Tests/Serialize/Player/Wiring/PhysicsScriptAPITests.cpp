// The physics script API in a started player, over the real 3D and 2D worlds: ray casts by layer mask, the
// rigid body of a hit, the 2D ray intersection into a caller's array, edge points, and a 2D body driven through
// the script side moving on the fixed step.

#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Serialize/Player/Wiring/StartedPlayerOnDataTest.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

namespace
{
namespace api = ZorvaEngine;

// Calls the script-side physics classes from C++ and checks the outcome on the engine components
// behind them. Box builds 3D targets for the ray casts, ScriptOf fetches the script object that
// stands for a component, and Frames runs fixed steps where a test needs motion. A test mostly
// writes through one side and reads through the other, so it covers the link between script object
// and component as well as the physics. The player must be started first, because the script
// classes and both worlds come from it.
class PhysicsScriptAPITest : public StartedPlayerOnDataTest
{
  protected:
    void SetUp() override { StartPlayer("zorva-physics-api"); }
    // The frame time is 0.021 s past the last fixed time, one 0.02 s step and a little over, so
    // count frames give count steps.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            GetTimeManager().SetTime(GetTimeManager().GetFixedTime().curFrameTime + 0.021);
            ASSERT_TRUE(PlayerLoop());
        }
    }
    // Gives null when the script object is of another class than the one asked for, so the tests
    // assert on the result before using it.
    template <class Script> Script* ScriptOf(Object* engine)
    {
        return dynamic_cast<Script*>(static_cast<scripthost::ManagedObject*>(GetOrCreateScriptingObject(engine)));
    }
    BoxCollider* Box(const char* name, const Vector3f& position, uint32_t layer, bool withBody = false)
    {
        GameObject* object = MakeGameObjectFromCode(name);
        object->SetLayer(layer);
        object->GetTransformPtr()->SetPosition(position);
        if (withBody)
        {
            auto* body = static_cast<Rigidbody*>(AddComponent(*object, Rigidbody::kClassID));
            // Without gravity a box with a body stays where it was placed, and the distances in
            // the tests hold.
            body->SetUseGravity(false);
        }
        return static_cast<BoxCollider*>(AddComponent(*object, BoxCollider::kClassID));
    }
};

TEST_F(PhysicsScriptAPITest, RayCastsHitTheBoxesOfTheirMaskAndAMissIsAnEmptyArray)
{
    // The default box is one unit deep, so its front face is at 5 - 0.5 = 4.5; the far box's is at
    // 10 - 0.5 = 9.5.
    Box("near", Vector3f(0.0f, 0.0f, 5.0f), 0);
    Box("far", Vector3f(0.0f, 0.0f, 10.0f), 8, true);
    const api::Vector3 origin(0.0f, 0.0f, 0.0f), forward(0.0f, 0.0f, 1.0f);
    api::RaycastHit hit;
    // A mask of -1 has every bit set and so covers all layers. Both boxes are in the way, and the
    // nearer one must be reported.
    ASSERT_TRUE(api::Physics::Raycast(origin, forward, &hit, 100.0f, -1));
    EXPECT_NEAR(hit.m_Point.z, 4.5f, 1e-3f);
    auto* nearCollider = dynamic_cast<api::Collider*>(static_cast<scripthost::ManagedObject*>(hit.get_collider()));
    ASSERT_NE(nearCollider, nullptr);
    EXPECT_EQ(hit.get_rigidbody(), nullptr) << "a static box has no body";
    // Just bit 8 is set, so the near box on layer 0 is passed over although it stands in front.
    ASSERT_TRUE(api::Physics::Raycast(api::Ray(origin, forward), &hit, 100.0f, 1 << 8));
    EXPECT_NEAR(hit.m_Point.z, 9.5f, 1e-3f) << "only layer 8";
    EXPECT_NE(hit.get_rigidbody(), nullptr) << "the far box's body";
    EXPECT_EQ(api::Physics::RaycastAll(origin, forward, 100.0f, -1)->GetLength(), 2);
    // No box is on layer 3. The result is an array of length 0, not null, so a script can loop
    // over it without a check; the zero direction below must give the same.
    EXPECT_EQ(api::Physics::RaycastAll(origin, forward, 100.0f, 1 << 3)->GetLength(), 0);
    scripthost::ManagedArray* none = api::Physics::RaycastAll(origin, api::Vector3(0.0f, 0.0f, 0.0f), 100.0f, -1);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetLength(), 0);

    // A zero direction: false, and every slot but the collider left alone.
    hit.m_Distance = 42.0f;
    // The value 42 matches neither box's distance, so finding it again proves the slot was not
    // written. The collider is cleared all the same, so a caller that ignores the false result
    // does not read the earlier hit.
    EXPECT_FALSE(api::Physics::Raycast(origin, api::Vector3(0.0f, 0.0f, 0.0f), &hit, 100.0f, -1));
    EXPECT_EQ(hit.m_Distance, 42.0f);
    EXPECT_EQ(hit.get_collider(), nullptr);

    // A destroyed collider: null without asking the collider.
    ASSERT_TRUE(api::Physics::Raycast(origin, forward, &hit, 100.0f, 1 << 8));
    // Just the collider goes; the far box's Rigidbody is still on its object. The hit must
    // nevertheless answer null, as it reaches the body by way of the collider.
    api::Object::DestroyImmediate(
        static_cast<api::Object*>(static_cast<scripthost::ManagedObject*>(hit.get_collider())));
    EXPECT_EQ(hit.get_rigidbody(), nullptr);
}

TEST_F(PhysicsScriptAPITest, TheColliderAndBoxMembersReachTheComponents)
{
    // Made with a body, so that the attached body can be seen both present and, after the collider
    // is disabled, gone.
    BoxCollider* engine = Box("box", Vector3f(0.0f, 0.0f, 0.0f), 0, true);
    auto* box = ScriptOf<api::BoxCollider>(engine);
    ASSERT_NE(box, nullptr);
    box->set_size(api::Vector3(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(engine->GetSize(), Vector3f(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(box->get_size().y, 4.0f);
    box->set_center(api::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(box->get_center().x, 1.0f);
    // The centre is local and the bounds are in the world; they agree here because the object sits
    // unrotated at the origin.
    EXPECT_NEAR(box->get_bounds().get_center().x, 1.0f, 1e-4f);
    EXPECT_NE(box->get_attachedRigidbody(), nullptr);
    box->set_isTrigger(true);
    EXPECT_TRUE(engine->GetIsTrigger());
    // Disabling comes last because it takes the shape away, which the attached body is looked up
    // through.
    box->set_enabled(false);
    EXPECT_FALSE(box->get_enabled());
    EXPECT_EQ(box->get_attachedRigidbody(), nullptr) << "no shape, no body";
}

TEST_F(PhysicsScriptAPITest, TheRayIntersectionFillsOnlyTheCallersArrayAndEdgesNeedTwoPoints)
{
    GameObject* ground = MakeGameObjectFromCode("ground");
    auto* edgeEngine = static_cast<EdgeCollider2D*>(AddComponent(*ground, EdgeCollider2D::kClassID));
    const Vector2f points[2] = {{-5.0f, 0.0f}, {5.0f, 0.0f}};
    ASSERT_TRUE(edgeEngine->SetPoints(points, 2));
    GameObject* target = MakeGameObjectFromCode("target");
    AddComponent(*target, BoxCollider2D::kClassID);
    Frames(1);
    const api::Ray ray(api::Vector3(0.0f, 0.0f, -10.0f), api::Vector3(0.0f, 0.0f, 1.0f));
    // The caller's array sets the limit. A null array and one of length 0 both give 0 hits, and
    // neither is an error.
    EXPECT_EQ(api::Physics2D::GetRayIntersectionNonAlloc(ray, nullptr, 100.0f, -1), 0);
    ScriptingClassPtr hitClass = GetMonoManagerPtr()->GetCoreClassTable().raycastHit2D;
    EXPECT_EQ(api::Physics2D::GetRayIntersectionNonAlloc(ray, CreateScriptingArray(hitClass, 0), 100.0f, -1), 0);
    // The hits are written into the array as structs, so it has to be made of the hit class
    // itself; the slot is then read back in place by its address.
    ScriptingArrayPtr one = CreateScriptingArray(hitClass, 1);
    ASSERT_EQ(api::Physics2D::GetRayIntersectionNonAlloc(ray, one, 100.0f, -1), 1);
    const auto* first =
        static_cast<const api::RaycastHit2D*>(ScriptingArrayElementAddress(one, 0, sizeof(api::RaycastHit2D)));
    EXPECT_NE(first->get_collider(), nullptr);

    auto* edge = ScriptOf<api::EdgeCollider2D>(edgeEngine);
    ASSERT_NE(edge, nullptr);
    std::vector<std::string> console;
    CaptureConsoleLines(&console);
    // One point cannot form an edge. The setter returns nothing, so the console is the place where
    // the refusal shows.
    ScriptingArrayPtr single = CreateScriptingArray(&scripthost::ClassOf<api::Vector2>(), 1);
    edge->set_points(single);
    // Capturing ends before the local vector goes out of scope; otherwise later lines would be
    // written to a dead object.
    CaptureConsoleLines(nullptr);
    bool reported = false;
    for (const std::string& line : console)
        reported = reported || line.find("Invalid points assigned to 2D edge collider.") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(edgeEngine->GetPoints().size(), 2u) << "the old shape stays";
}

TEST_F(PhysicsScriptAPITest, ABodyDrivenFromTheScriptSideMovesOnTheFixedStep)
{
    GameObject* object = MakeGameObjectFromCode("puck");
    auto* engine = static_cast<Rigidbody2D*>(AddComponent(*object, Rigidbody2D::kClassID));
    AddComponent(*object, BoxCollider2D::kClassID);
    auto* body = ScriptOf<api::Rigidbody2D>(engine);
    ASSERT_NE(body, nullptr);
    body->set_isKinematic(true);
    body->set_velocity(api::Vector2(2.0f, 0.0f));
    // Ten steps at 2 units per second are 0.2 s and 0.4 units, so the 0.3 limit leaves room for a
    // step or two less.
    Frames(10);
    EXPECT_GT(object->GetTransformPtr()->GetPosition().x, 0.3f) << "a kinematic body follows its velocity";
    EXPECT_NEAR(object->GetTransformPtr()->GetPosition().y, 0.0f, 1e-4f) << "and does not fall";
    body->set_isKinematic(false);
    // Clearing the velocity leaves the impulse as the one thing that can lift the body against
    // gravity.
    body->set_velocity(api::Vector2(0.0f, 0.0f));
    body->AddForce(api::Vector2(0.0f, 50.0f), 1);
    // Read after the impulse but before the frames: an impulse changes the velocity at once, while
    // the position changes in the steps.
    const float before = object->GetTransformPtr()->GetPosition().y;
    Frames(2);
    EXPECT_GT(object->GetTransformPtr()->GetPosition().y, before) << "the impulse lifts it";
    body->set_angularVelocity(90.0f);
    EXPECT_NEAR(body->get_angularVelocity(), 90.0f, 1e-3f);
    body->AddTorque(1.0f, 0);
    // Sleep comes after the torque, since a torque added later could wake the body again.
    body->Sleep();
    EXPECT_FALSE(engine->GetBody()->IsAwake());
}
} // namespace
