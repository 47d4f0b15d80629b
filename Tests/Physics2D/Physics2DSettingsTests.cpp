// The 2D physics settings and materials: defaults made from code, the layer matrix query and its error, the
// consistency clamps, gravity pushed into the world, and both classes through the writer and the reader.

#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Physics2D/Physics2DTestSupport.h"

namespace
{
using Physics2DSettingsTest = Physics2DTest;

// Writes the object, makes a second one of the same class and reads the bytes into it. The copy is
// Reset first, so a field that the reader skips shows its default; callers should therefore store
// values that differ from the defaults. The byte counts must match exactly. The copy is not
// destroyed by the callers but stays alive until TearDown.
template <class T> T* RoundTrip(T& object)
{
    SerializationBuffer bytes;
    EXPECT_TRUE(WriteObjectToVector(object, bytes, 0));
    T* copy = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    copy->Reset();
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    return copy;
}

// A set bit in the matrix means that the pair collides, so 32 rows of all ones ignore nothing and
// GetIgnoreLayerCollision answers false, the inverse of the stored bit.
TEST_F(Physics2DSettingsTest, FromCodeHasTheDefaultsAndEveryLayerPairCollides)
{
    EXPECT_EQ(settings->m_Gravity.x, 0.0f);
    EXPECT_EQ(settings->m_Gravity.y, -9.81f);
    EXPECT_EQ(settings->m_VelocityIterations, 8);
    EXPECT_EQ(settings->m_PositionIterations, 3);
    ASSERT_EQ(settings->m_LayerCollisionMatrix.size(), 32u);
    for (uint32_t row : settings->m_LayerCollisionMatrix)
        EXPECT_EQ(row, 0xFFFFFFFFu);
    // Read from the Box2D world itself: SetUp's AwakeAfterLoad must have pushed the gravity there,
    // not just stored it in the settings.
    EXPECT_EQ(GetPhysics2DWorld()->GetB2World().GetGravity().y, -9.81f);
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(4, 31));
}

// Layers run from 0 to 31. An argument outside that range, first or second, gives false with an
// error in the console, so false alone does not tell a colliding pair from a refused query.
TEST_F(Physics2DSettingsTest, LayerQueryReadsOneRowAndRefusesLayersOutsideTheMatrix)
{
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(32, 0));
    EXPECT_TRUE(ConsoleHas("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"));
    // Without this the second check would find the message of the first query.
    console.clear();
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(0, -1));
    EXPECT_TRUE(ConsoleHas("layer numbers must be between 0 and 31"));

    // The first argument picks the row and the second the bit. With bit 9 of row 8 cleared, (8, 9)
    // is ignored, but (9, 8) reads bit 8 of row 9, which is still set. The query does not mirror
    // the matrix, so both bits have to be cleared to ignore a pair in either order.
    settings->m_LayerCollisionMatrix[8] &= ~(1u << 9);
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(8, 9));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(9, 8));
}

// Iteration counts are raised to at least 1 and the sleep time to 0.0001, while the rotation speed
// of 1e9 is cut to 1e6. Gravity passes unchanged at the same magnitude of 1e9, so code that uses
// it must cope with large values.
TEST_F(Physics2DSettingsTest, ConsistencyClampsIterationsAndTuningButNotGravity)
{
    settings->m_VelocityIterations = 0;
    settings->m_PositionIterations = -4;
    settings->m_TimeToSleep = 0.0f;
    settings->m_MaxRotationSpeed = 1e9f;
    settings->m_Gravity = Vector2f(0.0f, -1e9f);
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_VelocityIterations, 1);
    EXPECT_EQ(settings->m_PositionIterations, 1);
    EXPECT_EQ(settings->m_TimeToSleep, 0.0001f);
    EXPECT_EQ(settings->m_MaxRotationSpeed, 1e6f);
    EXPECT_EQ(settings->m_Gravity.y, -1e9f);
}

// Each field is pushed past one end of its range: friction below its floor of 0, bounciness above
// its ceiling of 1.
TEST_F(Physics2DSettingsTest, MaterialConsistencyKeepsFrictionAndBouncinessInRange)
{
    auto* material = static_cast<PhysicsMaterial2D*>(
        Object::Produce(PhysicsMaterial2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    EXPECT_EQ(material->friction, 0.4f);
    EXPECT_EQ(material->bounciness, 0.0f);
    material->friction = -1.0f;
    material->bounciness = 1.5f;
    material->CheckConsistency();
    EXPECT_EQ(material->friction, 0.0f);
    EXPECT_EQ(material->bounciness, 1.0f);
}

// The values set here differ from the defaults, so one lost on the way would come back as its
// reset value and fail.
TEST_F(Physics2DSettingsTest, BothClassesRoundTripThroughTheWriterAndReader)
{
    settings->m_Gravity = Vector2f(1.0f, -3.0f);
    settings->m_VelocityIterations = 11;
    settings->m_TimeToSleep = 2.5f;
    settings->m_DeleteStopsCallbacks = false;
    settings->m_LayerCollisionMatrix[8] = 0x1234u;
    Physics2DSettings* copy = RoundTrip(*settings);
    EXPECT_EQ(copy->m_Gravity.x, 1.0f);
    EXPECT_EQ(copy->m_Gravity.y, -3.0f);
    EXPECT_EQ(copy->m_VelocityIterations, 11);
    // Not set above: the iteration count of 3 and, below, the true trigger flag are defaults that
    // must survive next to changed neighbours.
    EXPECT_EQ(copy->m_PositionIterations, 3);
    EXPECT_EQ(copy->m_TimeToSleep, 2.5f);
    EXPECT_FALSE(copy->m_DeleteStopsCallbacks);
    EXPECT_TRUE(copy->m_RaycastsHitTriggers);
    // An assertion rather than an expectation, since row 8 is indexed next and a short matrix
    // would be read past its end.
    ASSERT_EQ(copy->m_LayerCollisionMatrix.size(), 32u);
    EXPECT_EQ(copy->m_LayerCollisionMatrix[8], 0x1234u);

    auto* material = static_cast<PhysicsMaterial2D*>(
        Object::Produce(PhysicsMaterial2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    material->friction = 0.7f;
    material->bounciness = 0.25f;
    PhysicsMaterial2D* materialCopy = RoundTrip(*material);
    EXPECT_EQ(materialCopy->friction, 0.7f);
    EXPECT_EQ(materialCopy->bounciness, 0.25f);
}

// AwakeAfterLoad applies the new gravity. Two bodies are put to sleep, one with a gravity scale of
// 0, to tell apart which of them the change concerns.
TEST_F(Physics2DSettingsTest, NewGravityWakesSleepingBodiesThatFeelIt)
{
    GameObject& felt = MakeObject("felt");
    Rigidbody2D& feltBody = Add<Rigidbody2D>(felt);
    GameObject& floating = MakeObject("floating", Vector3f(5.0f, 0.0f, 0.0f));
    Rigidbody2D& floatingBody = Add<Rigidbody2D>(floating);
    floatingBody.SetGravityScale(0.0f);
    feltBody.Sleep();
    floatingBody.Sleep();

    // The gravity does change here, from -9.81 to 0, but zero gravity moves nothing, so the
    // sleeping body is left asleep.
    settings->m_Gravity = Vector2f(0.0f, 0.0f);
    settings->AwakeAfterLoad(0);
    EXPECT_FALSE(feltBody.GetBody()->IsAwake());

    // A gravity along x must wake a body as well as one along y. The floating body has scale 0,
    // feels none of it and sleeps on.
    settings->m_Gravity = Vector2f(2.0f, 0.0f);
    settings->AwakeAfterLoad(0);
    EXPECT_TRUE(feltBody.GetBody()->IsAwake());
    EXPECT_FALSE(floatingBody.GetBody()->IsAwake());
    EXPECT_EQ(GetPhysics2DWorld()->GetB2World().GetGravity().x, 2.0f);
}

// Covers both ways the threshold travels: AwakeAfterLoad updates fixtures that already exist, from
// 1 to 3.5, without their being rebuilt by the test.
TEST_F(Physics2DSettingsTest, VelocityThresholdReachesEveryFixture)
{
    GameObject& ground = MakeObject("ground");
    BoxCollider2D& box = AddBox(ground);
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    EXPECT_EQ(box.GetFixtures()[0]->GetRestitutionThreshold(), 1.0f);
    settings->m_VelocityThreshold = 3.5f;
    settings->AwakeAfterLoad(0);
    EXPECT_EQ(box.GetFixtures()[0]->GetRestitutionThreshold(), 3.5f);
    // Made after the change, so its fixture has to take the threshold from the settings at
    // creation.
    BoxCollider2D& later = AddBox(MakeObject("later", Vector3f(4.0f, 0.0f, 0.0f)));
    EXPECT_EQ(later.GetFixtures()[0]->GetRestitutionThreshold(), 3.5f);
}
} // namespace
