// The 3D physics in a started player: the start publishes the module, so bodies made at run time fall and
// settle on static boxes and on mesh colliders through the player loop's fixed steps, and a contact record
// becomes the script Collision its receiving side sees.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Physics/CollisionScriptTypes.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Serialize/Player/Wiring/StartedPlayerOnDataTest.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

namespace
{
// Drops 3D boxes onto two kinds of ground and checks where they come to rest, with the game time
// set by hand so that each frame brings a fixed step. The fixture starts the player and offers
// Frames for the stepping and MakeFallingBox for the moving objects, whose Transform is all the
// fall test has to watch. The contact test leaves the loop out: it fills a record by hand and asks
// the physics module for the script object as seen from either side.
class Physics3DPlayerLoopTest : public StartedPlayerOnDataTest
{
  protected:
    void SetUp() override { StartPlayer("zorva-physics3d"); }

    // Each frame is set 0.021 s past the last fixed time, which passes the next 0.02 s step by
    // 0.001. Counting from the fixed time keeps that excess from adding up to an extra step.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            GetTimeManager().SetTime(GetTimeManager().GetFixedTime().curFrameTime + 0.021);
            ASSERT_TRUE(PlayerLoop());
        }
    }
    // The body uses gravity by default, which is what makes the box fall once frames run. The
    // scene owns the object, so the reference is good while the object exists.
    Transform& MakeFallingBox(const char* name, const Vector3f& position)
    {
        GameObject* object = MakeGameObjectFromCode(name);
        object->GetTransformPtr()->SetPosition(position);
        AddComponent(*object, Rigidbody::kClassID);
        AddComponent(*object, BoxCollider::kClassID);
        return *object->GetTransformPtr();
    }
};

TEST_F(Physics3DPlayerLoopTest, TheStartPublishesTheModule)
{
    EXPECT_NE(GetIPhysics(), nullptr);
    EXPECT_TRUE(IsSeamFilledByProduction("ModuleHookTable.physicsFixedStep"));
}

TEST_F(Physics3DPlayerLoopTest, BoxesFallAndSettleOnABoxAndOnAMeshGround)
{
    GameObject* ground = MakeGameObjectFromCode("ground");
    // A box one unit high centred at -0.5 has its top face at y = 0, level with the mesh ground,
    // so both falling boxes share one expected height.
    ground->GetTransformPtr()->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
    auto* box = static_cast<BoxCollider*>(AddComponent(*ground, BoxCollider::kClassID));
    box->SetSize(Vector3f(10.0f, 1.0f, 10.0f));

    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f corners[4] = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    // Both triangles are wound so that their normals point up, towards the falling box: for 0, 1,
    // 2 the edges (0, 0, 10) and (10, 0, 10) have the cross product (0, 100, 0). Reversing the
    // order would turn the surface to face down.
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(corners, 4);
    mesh->SetIndices(triangles, 6, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    GameObject* floor = MakeGameObjectFromCode("floor");
    // Each ground is 10 units wide, so this one spans x = 15 to 25 and the other -5 to 5. Neither
    // falling box can land on the wrong one.
    floor->GetTransformPtr()->SetPosition(Vector3f(20.0f, 0.0f, 0.0f));
    auto* meshCollider = static_cast<MeshCollider*>(AddComponent(*floor, MeshCollider::kClassID));
    meshCollider->SetSharedMesh(PPtr<Mesh>(mesh));
    // Stop here if the mesh gave no shape; otherwise the box would drop through and the failure
    // would show up later as a wrong height.
    ASSERT_NE(meshCollider->GetShape(), 0u);
    EXPECT_TRUE(meshCollider->SharesKitMesh());

    Transform& onBox = MakeFallingBox("on box", Vector3f(0.0f, 3.0f, 0.0f));
    Transform& onMesh = MakeFallingBox("on mesh", Vector3f(20.0f, 3.0f, 0.0f));
    Frames(10);
    EXPECT_LT(onBox.GetPosition().y, 3.0f);
    // The fall of 2.5 units takes about 0.7 s and 200 steps are 4 s, so the boxes have time to
    // settle. One that missed its ground would be far below zero by then.
    Frames(200);
    EXPECT_NEAR(onBox.GetPosition().y, 0.5f, 0.05f);
    EXPECT_NEAR(onMesh.GetPosition().y, 0.5f, 0.05f);
}

TEST_F(Physics3DPlayerLoopTest, AContactRecordBecomesTheCollisionItsReceiverSees)
{
    const ScriptCoreClassTable& classes = GetMonoManagerPtr()->GetCoreClassTable();
    ASSERT_NE(classes.collision, nullptr);
    ASSERT_NE(classes.contactPoint, nullptr);
    GameObject* a = MakeGameObjectFromCode("a");
    GameObject* b = MakeGameObjectFromCode("b");
    ContactRecord record;
    // Object a has a body and b has just a collider, so the two receivers must see different rigid
    // bodies: b sees a's, and a sees none.
    record.body0 = static_cast<Rigidbody*>(AddComponent(*a, Rigidbody::kClassID));
    record.collider0 = static_cast<Collider*>(AddComponent(*a, BoxCollider::kClassID));
    record.collider1 = static_cast<Collider*>(AddComponent(*b, SphereCollider::kClassID));
    record.relativeVelocity = Vector3f(1.0f, -2.0f, 3.0f);
    record.points.push_back({record.collider0, record.collider1, Vector3f(0, 1, 0), Vector3f(0, 1, 0)});
    record.points.push_back({record.collider0, record.collider1, Vector3f(4, 5, 6), Vector3f(0, 0, 1)});
    // Unswapped, the receiver is collider0 and the collision names collider1; swapped, the roles
    // change over.
    for (const bool side1 : {false, true})
    {
        record.swapped = side1;
        auto* collision = static_cast<ZorvaEngine::Collision*>(GetIPhysics()->CreateScriptCollision(record));
        ASSERT_NE(collision, nullptr);
        EXPECT_EQ(GetScriptingObjectClass(collision), classes.collision);
        // The other side's velocity minus the receiver's.
        const float sign = side1 ? 1.0f : -1.0f;
        // The recorded y of -2 stays -2 for side 1 and becomes 2 for side 0.
        EXPECT_EQ(collision->m_RelativeVelocity[1], -2.0f * sign);
        EXPECT_EQ(collision->m_Rigidbody, side1 ? GetOrCreateScriptingObject(record.body0) : nullptr);
        EXPECT_EQ(collision->m_Collider, GetOrCreateScriptingObject(side1 ? record.collider0 : record.collider1));
        ASSERT_EQ(ScriptingArrayLength(collision->m_Contacts), 2);
        const auto* second = static_cast<const ZorvaEngine::ContactPoint*>(
            ScriptingArrayElementAddress(collision->m_Contacts, 1, sizeof(ZorvaEngine::ContactPoint)));
        EXPECT_EQ(second->m_Point[2], 6.0f);
        // Normals follow the opposite rule to the velocity: the recorded z of 1 stays 1 for side 0
        // and becomes -1 for side 1.
        EXPECT_EQ(second->m_Normal[2], -sign) << "side 1 sees the normals reversed";
        EXPECT_EQ(second->m_ThisCollider, GetOrCreateScriptingObject(side1 ? record.collider1 : record.collider0));
        EXPECT_EQ(second->m_OtherCollider, GetOrCreateScriptingObject(side1 ? record.collider0 : record.collider1));
    }
}
} // namespace
