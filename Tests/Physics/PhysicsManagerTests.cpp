// The physics manager and materials on the recording kit: the kit's start-up, the settings that live in the
// kit, the layer matrix, the default material, the materials' kit descriptions and the scene rebuild after a
// level's objects were unloaded.

#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/EngineEventCallbacks.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/SerializationRenames.h"
#include "Tests/Physics/PhysicsTestSupport.h"

namespace
{
// Each test acts through the manager, a material or an engine event and then reads the kit back:
// its call log, its parameters, its collision flags or its stored materials. The log grows from
// start-up on, so a test that counts calls clears it first, unless it means to count start-up
// itself. The awakenings are called by hand, because changing a public field alone does not touch
// the kit.
class PhysicsManagerTest : public PhysicsTestBase<physkit::RecordingPhysicsKit>
{
  protected:
    // Reads a material back from the main scene as the kit holds it. A failed read only marks the
    // test as failed and still returns the description, so pass an index known to exist.
    physkit::MaterialDesc KitMaterial(int index)
    {
        physkit::MaterialDesc desc;
        EXPECT_TRUE(kit.SaveMaterial(GetPhysicsScene(), static_cast<physkit::MaterialIndex>(index), desc));
        return desc;
    }
};

TEST_F(PhysicsManagerTest, StartUpCreatesTheSDKTheScenesAndTheInterfaces)
{
    EXPECT_TRUE(IsPhysicsKitRunning());
    // The whole text of the call is compared, so a changed start-up argument fails here, and so
    // does any kit call made before the SDK exists.
    EXPECT_EQ(kit.GetLog()[0], "CreateSDK 02080300 65536 256 2048 0 80000000 128 ffffffff");
    EXPECT_NE(GetPhysicsScene(), 0u);
    EXPECT_NE(GetSecondaryPhysicsScene(), 0u);
    EXPECT_GE(GetClothSceneSlotCount(), 1);
    EXPECT_LE(GetClothSceneSlotCount(), 32);
    EXPECT_NE(GetIRaycast(), nullptr);
    ASSERT_NE(GetIPhysics(), nullptr);
    EXPECT_EQ(GetIPhysics()->GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    // Actor groups 0..2 report nothing, start and end of touch, and touch as well.
    EXPECT_EQ(kit.GetActorGroupPairFlags(GetPhysicsScene(), 0, 0), 0u);
    // 14 is 6 with the bit 8 added: a pair with group 2 also reports lasting touch, while group 0
    // with group 1 reports only its start and end.
    EXPECT_EQ(kit.GetActorGroupPairFlags(GetPhysicsScene(), 0, 1), 6u);
    EXPECT_EQ(kit.GetActorGroupPairFlags(GetPhysicsScene(), 1, 2), 14u);
    // The matrix is symmetric, so each pair of the 32 layers is set once, a layer with itself
    // included: 32 * 33 / 2 = 528 calls, and 529 with the one for the shape group.
    EXPECT_EQ(kit.CountCalls("SetGroupCollisionFlag"), 1 + 32 * 33 / 2) << "shape group 3, then the layer matrix";
    EXPECT_EQ(KitMaterial(2).flags, physkit::kMaterialDisableFriction);
    EXPECT_EQ(kit.GetParameter(physkit::kParamSkinWidth), 0.01f);
    EXPECT_EQ(kit.GetParameter(physkit::kParamAsynchronousMeshCreation), 0.0f);
}

TEST_F(PhysicsManagerTest, KitSettingsPassThroughTheTransfer)
{
    PhysicsManager::KitSettings settings;
    settings.bounceThreshold = 2.0f;
    settings.sleepVelocity = 0.15f;
    manager->WriteKitSettings(settings);
    // The kit takes the threshold negated and the sleep velocity squared: 2 becomes -2, and 0.15
    // becomes 0.15 * 0.15 = 0.0225.
    EXPECT_EQ(kit.GetParameter(physkit::kParamBounceThreshold), -2.0f);
    EXPECT_FLOAT_EQ(kit.GetParameter(physkit::kParamDefaultSleepLinVelSquared), 0.0225f);

    struct Case
    {
        int stored, loaded;
    };
    // The iteration count is held within 1 to 100: 0 is raised to 1, 500 is cut to 100, and 12
    // passes unchanged.
    for (const Case c : {Case{0, 1}, Case{500, 100}, Case{12, 12}})
    {
        manager->m_SolverIterationCount = c.stored;
        SerializationBuffer bytes;
        ASSERT_TRUE(WriteObjectToVector(*manager, bytes, 0));
        // A value outside the range, so that a read which leaves the field alone cannot pass for a
        // correct one.
        manager->m_SolverIterationCount = -5;
        ReadObjectFromVector(*manager, bytes, 0);
        EXPECT_EQ(manager->m_SolverIterationCount, c.loaded);
    }
    // The manager has now been written and read three times, and reading the settings takes the
    // root of the kit's 0.0225 again.
    EXPECT_FLOAT_EQ(manager->ReadKitSettings().sleepVelocity, 0.15f);

    RunClassInitializers();
    const SerializationConversions& conversions = GetSerializationConversions();
    // Renames are keyed by class and current field name, and the entry holds the former spellings.
    // The misspelled names below are therefore deliberate keys, and correcting them would break
    // the check.
    const auto renamed = conversions.fieldRenames.find(std::make_pair("PhysicsManager", "m_BounceThreshold"));
    ASSERT_NE(renamed, conversions.fieldRenames.end());
    EXPECT_EQ(renamed->second.count("m_BounceTreshold"), 1u);
    const auto bouncyness = conversions.fieldRenames.find(std::make_pair("PhysicMaterial", "bounciness"));
    ASSERT_NE(bouncyness, conversions.fieldRenames.end());
    EXPECT_EQ(bouncyness->second.count("bouncyness"), 1u);
}

TEST_F(PhysicsManagerTest, ALayerRowLackingABitLetsThoseLayersPassAndBitsBelowTheDiagonalAreNotRead)
{
    manager->m_LayerCollisionMatrix[3] &= ~(1u << 5);
    manager->m_LayerCollisionMatrix[7] &= ~(1u << 2); // below the diagonal: not read
    // Awakening is what carries the matrix into the kit; the two edits above have no effect there
    // until now.
    manager->AwakeAfterLoad(0);
    const physkit::SceneHandle scene = GetPhysicsScene();
    EXPECT_FALSE(kit.GetGroupCollisionFlag(scene, 3, 5));
    EXPECT_FALSE(kit.GetGroupCollisionFlag(scene, 5, 3));
    // The pair 2 and 7 is decided by row 2, bit 7, which is still set. The bit cleared in row 7 is
    // the mirrored one.
    EXPECT_TRUE(kit.GetGroupCollisionFlag(scene, 2, 7));
    EXPECT_TRUE(kit.GetGroupCollisionFlag(scene, 3, 4));
    // A matrix read short of rows leaves the missing layers colliding.
    manager->m_LayerCollisionMatrix.resize(4);
    manager->AwakeAfterLoad(0);
    // With four rows left, row 20 does not exist, so this pair has to take the colliding default
    // instead of reading past the end.
    EXPECT_TRUE(kit.GetGroupCollisionFlag(scene, 20, 30));
}

TEST_F(PhysicsManagerTest, MaterialsGiveTheirKitDescriptions)
{
    struct Case
    {
        float bounciness, restitution;
    };
    // Bounciness is clamped to 0 to 1. NaN compares false with every bound, so a plain clamp could
    // let it through; it has to end as 0.
    for (const Case c :
         {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}})
    {
        PhysicMaterial* material = MakeMaterial();
        material->m_Bounciness = c.bounciness;
        material->AwakeAfterLoad(0);
        // Index 0 is the default material and the scene's own two come next, so a material of the
        // game lies above 2.
        ASSERT_GT(material->GetMaterialIndex(), 2);
        EXPECT_EQ(KitMaterial(material->GetMaterialIndex()).restitution, c.restitution) << c.bounciness;
    }
    PhysicMaterial* material = MakeMaterial();
    // A second direction only 0.05 long counts as none: the anisotropic flag stays off and the
    // direction is passed as zero.
    material->m_FrictionDirection2 = Vector3f(0.05f, 0.0f, 0.0f);
    material->AwakeAfterLoad(0);
    physkit::MaterialDesc desc = KitMaterial(material->GetMaterialIndex());
    EXPECT_EQ(desc.flags & physkit::kMaterialAnisotropic, 0u);
    EXPECT_EQ(desc.dirOfAnisotropy.x, 0.0f);
    // A usable direction is normalised, so a length of 2 reaches the kit as 1. Awakening the same
    // material again has to replace the earlier description.
    material->m_FrictionDirection2 = Vector3f(0.0f, 2.0f, 0.0f);
    material->AwakeAfterLoad(0);
    desc = KitMaterial(material->GetMaterialIndex());
    EXPECT_EQ(desc.flags & physkit::kMaterialAnisotropic, physkit::kMaterialAnisotropic);
    EXPECT_EQ(desc.dirOfAnisotropy.y, 1.0f);
    EXPECT_EQ(desc.dirOfAnisotropy.x, 0.0f);

    // A description the kit refuses is reported through the kit's output stream; the material stays without.
    PhysicMaterial* refused = MakeMaterial("refused");
    refused->m_DynamicFriction = -1.0f;
    refused->AwakeAfterLoad(0);
    EXPECT_TRUE(Reported("Supplied material descriptor is invalid."));
    EXPECT_FALSE(refused->HasKitMaterial());
    // A material that never had a kit material answers -1. One that loses it in a scene rebuild
    // answers 0 instead, as the rebuild test shows.
    EXPECT_EQ(refused->GetMaterialIndex(), -1);

    // A collider passes its material's index to its shape; without one, index 0.
    BoxCollider* box = MakeBox("box", Vector3f(0, 0, 0));
    EXPECT_EQ(kit.GetShapeMaterial(box->GetShape()), 0);
    // The shape exists already, so the new index has to reach it at once, without another
    // awakening.
    box->SetMaterial(material);
    EXPECT_EQ(kit.GetShapeMaterial(box->GetShape()), material->GetMaterialIndex());
}

TEST_F(PhysicsManagerTest, TheDefaultMaterial)
{
    physkit::MaterialDesc builtIn = KitMaterial(0);
    EXPECT_FLOAT_EQ(builtIn.dynamicFriction, 0.6f);
    EXPECT_FLOAT_EQ(builtIn.staticFriction, 0.6f);
    EXPECT_EQ(builtIn.restitution, 0.0f);

    PhysicMaterial* material = MakeMaterial("ice");
    material->m_DynamicFriction = 0.05f;
    material->m_Bounciness = 0.5f;
    // The manager names the material before that material has awoken. Both awakenings run before
    // the checks, so these do not tell which of the two wrote index 0.
    manager->m_DefaultMaterial = material;
    manager->AwakeAfterLoad(0);
    material->AwakeAfterLoad(0);
    EXPECT_FLOAT_EQ(KitMaterial(0).dynamicFriction, 0.05f);
    EXPECT_FLOAT_EQ(KitMaterial(0).restitution, 0.5f);
}

TEST_F(PhysicsManagerTest, AfterALevelIsUnloadedTheEmptyMainSceneIsRebuiltWithNewKitMaterials)
{
    PhysicMaterial* first = MakeMaterial("first");
    first->m_DynamicFriction = 0.1f;
    first->AwakeAfterLoad(0);
    PhysicMaterial* second = MakeMaterial("second");
    second->AwakeAfterLoad(0);
    BoxCollider* box = MakeBox("box", Vector3f(0, 0, 0));
    const physkit::SceneHandle before = GetPhysicsScene();

    // A scene still holding an actor is kept.
    GetEngineEventCallbacks().Invoke(EngineEventCallbacks::kObjectsUnloaded);
    EXPECT_EQ(GetPhysicsScene(), before);

    // Destroying the game object takes the collider and its actor along, which leaves the scene
    // empty and lets the next event rebuild it.
    DestroyObjectImmediate(&box->GetGameObject());
    kit.ClearLog();
    GetEngineEventCallbacks().Invoke(EngineEventCallbacks::kObjectsUnloaded);
    EXPECT_NE(GetPhysicsScene(), before);
    EXPECT_EQ(kit.CountCalls("ReleaseScene"), 1);
    EXPECT_EQ(kit.CountCalls("CreateScene"), 1);
    EXPECT_EQ(kit.CountCalls("CreateMaterial"), 2 + 2) << "the scene's own two, then one per material";
    // Kit materials belong to a scene, so the old ones went with it. The index is asked for again
    // because the new scene may number them differently.
    ASSERT_TRUE(first->HasKitMaterial());
    EXPECT_FLOAT_EQ(KitMaterial(first->GetMaterialIndex()).dynamicFriction, 0.1f);
    EXPECT_TRUE(second->HasKitMaterial());
    EXPECT_FLOAT_EQ(KitMaterial(0).dynamicFriction, 0.6f);

    // A material the new scene refuses falls back to the default index (the scene's own two, the material's
    // re-creation and its awakening are refused).
    kit.RefuseNext("CreateMaterial", 4);
    // Only the first material may remain, or the four refusals would not add up: two for the
    // scene, one for the re-creation and one for the awakening.
    DestroyObjectImmediate(second);
    GetEngineEventCallbacks().Invoke(EngineEventCallbacks::kObjectsUnloaded);
    EXPECT_TRUE(Reported("Invalid physics material first"));
    EXPECT_FALSE(first->HasKitMaterial());
    EXPECT_EQ(first->GetMaterialIndex(), 0);
}

class PhysicsWithoutKitTest : public PhysicsTestBase<physkit::RecordingPhysicsKit>
{
  protected:
    // The refusal has to be in place before the initializers run, since CreateSDK is the first
    // call that start-up makes to the kit.
    void BeforeInitializers() override { kit.RefuseNext("CreateSDK"); }
};

TEST_F(PhysicsWithoutKitTest, AKitThatFailsToStartLeavesTheEngineWithoutPhysics)
{
    EXPECT_TRUE(Reported("Couldn't load physics"));
    EXPECT_FALSE(IsPhysicsKitRunning());
    EXPECT_EQ(GetPhysicsScene(), 0u);
    // Components can still be made without a kit; they just get no shape. Queries then find
    // nothing, and both step hooks return without simulating.
    BoxCollider* box = MakeBox("box", Vector3f(0, 0, 0));
    EXPECT_EQ(box->GetShape(), 0u);
    RaycastHit hit;
    EXPECT_FALSE(manager->Raycast(Ray(Vector3f(0, 0, -5), Vector3f(0, 0, 1)), 10.0f, hit));
    PhysicsFixedStep();
    PhysicsWhileTimeStandsStill();
    EXPECT_EQ(kit.CountCalls("Simulate"), 0);
}

TEST_F(PhysicsManagerTest, WithTransformNotificationsOffCollidersIgnoreTheirTransforms)
{
    BoxCollider* box = MakeBox("box", Vector3f(0, 0, 0));
    Transform& transform = *box->GetGameObject().GetTransformPtr();
    const Ray touch(Vector3f(0, 0, -10), Vector3f(0, 0, 1));
    RaycastHit hit;
    manager->SetTransformNotifications(false);
    EXPECT_FALSE(manager->GetTransformNotifications());
    transform.SetPosition(Vector3f(5, 0, 0));
    EXPECT_TRUE(manager->Raycast(touch, 100.0f, hit)) << "the shape stays where it was";
    manager->SetTransformNotifications(true);
    // The second move is what brings the shape along. The test does not settle whether switching
    // notifications on would by itself catch up with the move to 5.
    transform.SetPosition(Vector3f(6, 0, 0));
    EXPECT_FALSE(manager->Raycast(touch, 100.0f, hit));
    EXPECT_TRUE(manager->Raycast(Ray(Vector3f(6, 0, -10), Vector3f(0, 0, 1)), 100.0f, hit));
}

TEST_F(PhysicsManagerTest, TheStepHooksStepTheMainScene)
{
    kit.ClearLog();
    PhysicsFixedStep();
    EXPECT_EQ(kit.CountCalls("Simulate"), 1);
    EXPECT_EQ(kit.CountCalls("FetchResults"), 1);
    // Colliders would ignore later moves if a step left the notifications off, so they must be on
    // again when it returns.
    EXPECT_TRUE(manager->GetTransformNotifications());
    PhysicsWhileTimeStandsStill();
    // Searching backwards from position 0 tests for a prefix. Simulate has to be the fourth call
    // from the end, so a kit call added after it in the step shifts this index.
    EXPECT_EQ(kit.GetLog()[kit.GetLog().size() - 4].rfind("Simulate", 0), 0u);
    EXPECT_NE(kit.GetLog()[kit.GetLog().size() - 4].find(" 0"), std::string::npos);
}
} // namespace
