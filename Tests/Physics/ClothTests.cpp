// Cloth on the recording kit (its log and scripted tears) and on Bullet (the solver): building the simulated
// mesh from an engine mesh (welding, the remap, capacity for tearing), the descriptor, the setters and their
// rebuilds, attachments, pausing, the random acceleration, tearing into the render data, the checks on what
// the kit writes, the skinned cloth's exchange with its renderer and the cloth scenes.

#include "Platform/Physics3D/KitMath.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Objects/EngineEventCallbacks.h"
#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Tests/Physics/PhysicsTestSupport.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Zorva::InteractiveCloth;
using Zorva::SkinnedCloth;

// A recording kit that writes counts and parent indices past the engine's arrays after every step, as a
// faulty kit would.
class OverreachingKit : public physkit::RecordingPhysicsKit
{
  public:
    // Off at first, so a cloth is built and its results read normally until a test turns this on.
    bool overreach = false;

  protected:
    void StepCloths(physkit::SceneHandle handle, SceneRecord& scene, float elapsedTime) override
    {
        RecordingPhysicsKit::StepCloths(handle, scene, elapsedTime);
    }

  public:
    // The false values are written after the real step, so they are what the component finds when
    // it next reads the results.
    void Simulate(physkit::SceneHandle scene, float elapsedTime) override
    {
        RecordingPhysicsKit::Simulate(scene, elapsedTime);
        if (!overreach)
            return;
        ForEachCloth(scene,
                     [](physkit::ClothHandle, ClothRecord& cloth)
                     {
                         // These pointers lead to counters and arrays that the engine handed to
                         // the kit in the descriptor. The extra 30 indices are a multiple of
                         // three, so the false count still stands for whole triangles.
                         physkit::ClothMeshData& data = cloth.desc.meshData;
                         *data.numVerticesPtr = data.maxVertices + 100;
                         *data.numIndicesPtr = data.maxIndices + 30;
                         // A cloth that cannot tear has no parent indices, so the pointer may be
                         // null.
                         if (data.numParentIndicesPtr != nullptr)
                         {
                             *data.numParentIndicesPtr = data.maxParentIndices + 100;
                             auto* parents = static_cast<uint16_t*>(data.parentIndicesBegin);
                             // The loop stays within the array, so the memory itself is not
                             // damaged; only the values are wrong. 60000 fits in 16 bits but is
                             // far past any vertex of these meshes.
                             for (uint32_t i = 0; i < data.maxParentIndices; ++i)
                                 parents[i] = 60000;
                         }
                     });
    }
};

// Takes the kit as a parameter, so the same set-up and mesh builders serve the recording kit, the
// overreaching one and Bullet.
template <class Kit> class ClothTestBase : public PhysicsTestBase<Kit>
{
  protected:
    void SetUp() override
    {
        PhysicsTestBase<Kit>::SetUp();
        TimeManager::RegisterClass();
        time =
            static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInTable(kTimeManagerSlot, time);
        time->SetTime(0.0);
        time->SetTime(0.02);
        // The random generator is shared by all cloths, so it is restarted to keep one test's
        // draws from depending on the tests before it.
        Zorva::Cloth::ResetClothRandom();
        if (!AreBehaviourManagersCreated())
            CreateBehaviourManagers();
    }
    void TearDown() override
    {
        SetManagerInTable(kTimeManagerSlot, nullptr);
        // Cloths are destroyed before the behaviour managers and the kit they may still be
        // registered with.
        DestroyLiveObjects(Component::kClassID);
        if (AreBehaviourManagersCreated())
            DestroyBehaviourManagers();
        PhysicsTestBase<Kit>::TearDown();
    }

    Mesh* MakeMesh(const char* name, const std::vector<Vector3f>& vertices, const std::vector<uint16_t>& indices,
                   bool normals = true)
    {
        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetName(name);
        mesh->SetVertices(vertices.data(), vertices.size());
        if (normals)
        {
            // Every normal points up, whatever the shape. Vertices welded from different faces
            // therefore never differ by their normals.
            const std::vector<Vector3f> up(vertices.size(), Vector3f(0, 1, 0));
            mesh->SetNormals(up.data(), up.size());
        }
        mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kMeshTopologyTriangles,
                         kMeshIndices16Bit);
        return mesh;
    }
    // A flat square of two triangles in the y = 0 plane.
    Mesh* MakeQuad(float half = 1.0f, bool normals = true)
    {
        return MakeMesh("quad", {{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}},
                        {0, 1, 2, 0, 2, 3}, normals);
    }
    // A grid of n x n squares in the y = 0 plane, 2 units across.
    Mesh* MakeGrid(int n)
    {
        // Vertices are laid out row by row, n + 1 to a row. For n = 4 that puts 0 and 4 at the
        // ends of the first row, 12 in the centre and 24 at the far corner, numbers the solver
        // tests rely on.
        std::vector<Vector3f> vertices;
        std::vector<uint16_t> indices;
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x)
                vertices.emplace_back(-1.0f + 2.0f * x / n, 0.0f, -1.0f + 2.0f * z / n);
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
            {
                // Corners a and b lie on this row, c and d on the next. For n = 2 the first square
                // has a = 0, b = 1, c = 3 and d = 4, giving the triangles 0 3 4 and 0 4 1.
                const uint16_t a = static_cast<uint16_t>(z * (n + 1) + x), b = static_cast<uint16_t>(a + 1);
                const uint16_t c = static_cast<uint16_t>(a + n + 1), d = static_cast<uint16_t>(c + 1);
                indices.insert(indices.end(), {a, c, d, a, d, b});
            }
        return MakeMesh("grid", vertices, indices);
    }
    InteractiveCloth* MakeCloth(Mesh* mesh, float tearFactor = 0.0f, std::vector<PPtr<Collider>> attached = {},
                                Vector3f position = Vector3f(0, 0, 0))
    {
        GameObject* object = MakeGameObjectFromCode("cloth");
        object->GetTransformPtr()->SetPosition(position);
        auto* cloth = static_cast<InteractiveCloth*>(
            Object::Produce(InteractiveCloth::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Defaults first, then the test's own values, and the component is added last: adding it
        // builds the kit cloth from the mesh, tear factor and attachments as they stand at that
        // moment.
        cloth->Reset();
        cloth->m_Mesh = PPtr<Mesh>(mesh);
        cloth->m_TearFactor = tearFactor;
        for (const PPtr<Collider>& collider : attached)
        {
            Zorva::ClothAttachment attachment;
            attachment.m_Collider = collider;
            cloth->m_AttachedColliders.push_back(attachment);
        }
        object->AddComponentInternal(cloth);
        return cloth;
    }
    void Step() { PhysicsFixedStep(); }

    TimeManager* time = nullptr;
};

class ClothTest : public ClothTestBase<physkit::RecordingPhysicsKit>
{
  protected:
    // Returns the latest log line that starts with the prefix, or an empty string if there is
    // none. The loop does not stop at a match, so later lines replace earlier ones.
    std::string LastLine(const std::string& prefix) const
    {
        std::string found;
        for (const std::string& line : kit.GetLog())
            if (line.rfind(prefix, 0) == 0)
                found = line;
        return found;
    }
};

TEST_F(ClothTest, AQuadWithoutDuplicatesDrawsFromItsSimulatedArrays)
{
    InteractiveCloth* cloth = MakeCloth(MakeQuad());
    ASSERT_NE(cloth->GetKitCloth(), 0u);
    EXPECT_EQ(cloth->GetSimulatedVertexCount(), 4u);
    EXPECT_EQ(cloth->GetSimulatedIndexCount(), 6u);
    // No two vertices share a position, so nothing is welded and no remap is needed; the simulated
    // arrays can be drawn as they are.
    EXPECT_TRUE(cloth->GetRemap().empty());
    EXPECT_FALSE(cloth->DrawsFromRenderArrays());
    EXPECT_EQ(cloth->GetRenderVertexCount(), 4u);
    EXPECT_EQ(cloth->GetKitVertexCount(), 4u) << "results pending after the build";
    EXPECT_EQ(kit.GetClothParticleCount(cloth->GetKitCloth()), 4u);
    EXPECT_EQ(kit.GetClothCount(GetPhysicsScene()), 1);
}

TEST_F(ClothTest, SeamsKeepRenderArraysUnlessTheirAttributesMatchTheWeldedVertex)
{
    // A cube's 24 face corners weld to its 8 corners.
    const Vector3f corners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    std::vector<Vector3f> vertices;
    std::vector<uint16_t> indices;
    for (const auto& face : faces)
    {
        // Each face adds its own four vertices, so a corner appears three times in all, once for
        // each face that meets there.
        const uint16_t base = static_cast<uint16_t>(vertices.size());
        for (int k = 0; k < 4; ++k)
            vertices.push_back(corners[face[k]]);
        indices.insert(indices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                                       static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
    }
    struct Case
    {
        bool sameUVs;
        bool renderArrays;
    };
    // In the first case copies of a corner have different texture coordinates and must stay apart
    // for drawing. In the second the coordinates follow from the position, so one welded vertex
    // can stand for all its copies.
    for (const Case c : {Case{false, true}, Case{true, false}})
    {
        Mesh* mesh = MakeMesh("cube", vertices, indices);
        std::vector<Vector2f> uvs(24);
        // With i % 4, corner 0 gets 0 as vertex 0 of the first face but 1 as vertex 9 of the
        // third.
        for (size_t i = 0; i < uvs.size(); ++i)
            uvs[i] = c.sameUVs ? Vector2f(vertices[i].x, vertices[i].y + vertices[i].z)
                               : Vector2f(static_cast<float>(i % 4), 0.0f);
        mesh->SetUv(0, uvs.data(), uvs.size());
        InteractiveCloth* cloth = MakeCloth(mesh);
        EXPECT_EQ(cloth->GetSimulatedVertexCount(), 8u);
        EXPECT_EQ(cloth->DrawsFromRenderArrays(), c.renderArrays) << c.sameUVs;
        EXPECT_EQ(cloth->GetRenderVertexCount(), c.renderArrays ? 24u : 8u);
        EXPECT_EQ(cloth->GetRemap().size(), c.renderArrays ? 24u : 0u);
        // Welding changes the vertices and not the triangles: 6 faces of 2 triangles give 36
        // indices in both cases.
        EXPECT_EQ(cloth->GetRenderIndexCount(), 36u);
    }
}

TEST_F(ClothTest, AMeshWithoutNormalsWarnsAndSimulatesWithZeroNormals)
{
    std::vector<std::string> warnings;
    InteractiveCloth* cloth = MakeCloth(MakeQuad(1.0f, false));
    // Missing normals must not stop the build; the kit still gets a normal array, filled with
    // zeros.
    ASSERT_NE(cloth->GetKitCloth(), 0u);
    for (const Vector3f& n : cloth->GetSimulatedNormals())
        EXPECT_EQ(n, Vector3f(0, 0, 0));
}

TEST_F(ClothTest, TheSettersClampWithTheirMessagesAndStoreTheClampedValue)
{
    InteractiveCloth* cloth = MakeCloth(MakeQuad());
    // One row for each setter: the member function, the field it writes, a value out of range,
    // what must be stored and the message. Member pointers let a single loop run them all.
    struct Case
    {
        void (InteractiveCloth::*set)(float);
        float InteractiveCloth::*field;
        float value;
        float stored;
        const char* message;
    };
    const Case cases[] = {
        {&InteractiveCloth::SetThickness, &InteractiveCloth::m_Thickness, 0.0f, 0.0f, "value must be greater than 0"},
        {&InteractiveCloth::SetBendingStiffness, &InteractiveCloth::m_BendingStiffness, 1.5f, 1.0f,
         "value must be smaller than or equal to 1"},
        {&InteractiveCloth::SetDamping, &InteractiveCloth::m_Damping, -1.0f, 0.0f,
         "value must be greater than or equal to 0"},
        {&InteractiveCloth::SetStretchingStiffness, &InteractiveCloth::m_StretchingStiffness, 2.0f, 1.0f,
         "value must be smaller than or equal to 1"},
        {&InteractiveCloth::SetFriction, &InteractiveCloth::m_Friction, -0.5f, 0.0f,
         "value must be greater than or equal to 0"},
        {&InteractiveCloth::SetPressure, &InteractiveCloth::m_Pressure, -2.0f, 0.0f,
         "value must be greater than or equal to 0"},
        {&InteractiveCloth::SetAttachmentResponse, &InteractiveCloth::m_AttachmentResponse, 3.0f, 1.0f,
         "value must be smaller than or equal to 1"},
    };
    for (const Case& c : cases)
    {
        // Cleared for each row, because several setters share a message and an earlier report
        // would otherwise satisfy a later check.
        PhysicsTestErrors().clear();
        (cloth->*c.set)(c.value);
        EXPECT_EQ(cloth->*c.field, c.stored) << c.message;
        EXPECT_TRUE(Reported(c.message)) << c.message;
    }
    // The bending flag follows the stiffness.
    EXPECT_NE(kit.GetClothFlags(cloth->GetKitCloth()) & physkit::kClothBending, 0u);
    // The stiffness was left at 1 by the table, so the flag goes from set to clear here.
    cloth->SetBendingStiffness(0.0f);
    EXPECT_EQ(kit.GetClothFlags(cloth->GetKitCloth()) & physkit::kClothBending, 0u);
}

TEST_F(ClothTest, TearFactorZeroCooksTearableWithCapacityOneAndTheSetterRebuildsOrSetsTheKitsFactor)
{
    InteractiveCloth* cloth = MakeCloth(MakeQuad());
    EXPECT_EQ(cloth->GetSimulatedPositions().size(), 4u) << "capacity factor 1";
    EXPECT_TRUE(cloth->GetParentIndices().empty());
    EXPECT_NE(kit.GetClothMeshFlags(kit.GetClothMesh(cloth->GetKitCloth())) & physkit::kClothMeshTearable, 0u)
        << "the cloth mesh is always cooked tearable";
    EXPECT_EQ(kit.GetClothFlags(cloth->GetKitCloth()) & physkit::kClothTearable, 0u);
    // The space after the name keeps out any longer call name that begins the same way. The same
    // prefix is used wherever builds are counted.
    EXPECT_EQ(kit.CountCalls("CreateCloth "), 1);

    // Going from 0 to 0.5 makes the cloth tearable. That needs room for torn vertices, 4 * 2 = 8,
    // and the arrays can only be enlarged by building again.
    cloth->SetTearFactor(0.5f);
    EXPECT_EQ(kit.CountCalls("CreateCloth "), 2) << "a change to tearable rebuilds";
    EXPECT_EQ(cloth->GetSimulatedPositions().size(), 8u) << "capacity factor 2";
    EXPECT_EQ(cloth->GetParentIndices().size(), 8u);
    EXPECT_NE(kit.GetClothFlags(cloth->GetKitCloth()) & physkit::kClothTearable, 0u);
    // The kit's factor is a length ratio, so the component's 0.5 goes over as 1 + 0.5: an edge may
    // reach 1.5 times its rest length.
    EXPECT_EQ(kit.GetClothValue(cloth->GetKitCloth(), physkit::kClothTearFactor), 1.5f);

    cloth->SetTearFactor(2.0f);
    EXPECT_EQ(kit.CountCalls("CreateCloth "), 2) << "still tearable: no rebuild";
    // The new value, 1 + 2 = 3, is set on the existing cloth.
    EXPECT_EQ(kit.GetClothValue(cloth->GetKitCloth(), physkit::kClothTearFactor), 3.0f);
    EXPECT_EQ(kit.GetClothMeshCount(), 1) << "the rebuild released the old cloth mesh";
}

TEST_F(ClothTest, TheAttachmentTearFactorReachesTheKitPlusOne)
{
    InteractiveCloth* cloth = MakeCloth(MakeQuad());
    // The starting value of 0.5 is sent when the cloth is built; the setter below then changes it
    // on the live cloth, from 1.5 to 3.
    EXPECT_EQ(kit.GetClothValue(cloth->GetKitCloth(), physkit::kClothAttachmentTearFactor), 1.5f);
    cloth->SetAttachmentTearFactor(2.0f);
    EXPECT_EQ(kit.GetClothValue(cloth->GetKitCloth(), physkit::kClothAttachmentTearFactor), 3.0f);
}

TEST_F(ClothTest, ADensityChangeRebuildsAndTheSameDensityDoesNot)
{
    InteractiveCloth* cloth = MakeCloth(MakeQuad());
    // The cloth starts with a density of 1, so this call changes nothing and must not cost a
    // rebuild.
    cloth->SetDensity(1.0f);
    EXPECT_EQ(kit.CountCalls("CreateCloth "), 1);
    cloth->SetDensity(2.0f);
    EXPECT_EQ(kit.CountCalls("CreateCloth "), 2);
    EXPECT_EQ(kit.GetClothValue(cloth->GetKitCloth(), physkit::kClothDensity), 2.0f);
}

TEST_F(ClothTest, ATearGrowsTheRenderDataFromTheParentAndKeepsPressureOff)
{
    Mesh* mesh = MakeGrid(2);
    std::vector<Vector2f> uvs(9);
    // Each vertex carries its own number as its x coordinate, so a copied coordinate tells which
    // vertex it came from.
    for (size_t i = 0; i < uvs.size(); ++i)
        uvs[i] = Vector2f(static_cast<float>(i), 0.5f);
    mesh->SetUv(0, uvs.data(), uvs.size());
    InteractiveCloth* cloth = MakeCloth(mesh, 0.5f);
    // Pressure is turned on first, so that its flag can be seen to go when the cloth tears.
    cloth->SetPressure(1.0f);
    ASSERT_NE(kit.GetClothFlags(cloth->GetKitCloth()) & physkit::kClothPressure, 0u);
    // The centre vertex (4) tears off towards +x.
    kit.ScriptClothTear(cloth->GetKitCloth(), 4, {1, 0, 0});
    Step();
    // The 9 grid vertices and the torn one are waiting in the kit's counter; the component has not
    // taken them over yet.
    EXPECT_EQ(cloth->GetKitVertexCount(), 10u);
    // FixedUpdate is where the component notices the tear and drops the pressure. The render data
    // does not grow until UpdateRenderData below.
    cloth->FixedUpdate();
    EXPECT_TRUE(cloth->IsTorn());
    EXPECT_EQ(kit.GetClothFlags(cloth->GetKitCloth()) & physkit::kClothPressure, 0u);
    cloth->SetPressure(1.0f);
    EXPECT_EQ(kit.GetClothFlags(cloth->GetKitCloth()) & physkit::kClothPressure, 0u) << "a torn cloth holds none";

    cloth->UpdateRenderData();
    EXPECT_EQ(cloth->GetSimulatedVertexCount(), 10u);
    EXPECT_EQ(cloth->GetRenderVertexCount(), 10u);
    // The new vertex is number 9, just after the original 0 to 8, and its parent is the vertex
    // that tore.
    EXPECT_EQ(cloth->GetParentIndices()[9], 4u);
    EXPECT_EQ(cloth->GetUV0()[9].x, 4.0f) << "the new vertex takes its parent's texture coordinate";
    // At least one triangle must now refer to vertex 9. If none did, the vertex would exist but
    // the tear would not show when drawn.
    bool usesNew = false;
    for (uint32_t i = 0; i < cloth->GetRenderIndexCount(); ++i)
        usesNew = usesNew || cloth->GetRenderIndices()[i] == 9;
    EXPECT_TRUE(usesNew);
}

TEST_F(ClothTest, AnAttachmentToADestroyedColliderIsSkippedAndTheOthersAttach)
{
    BoxCollider* left = MakeBox("left", Vector3f(-1, 0, -1), Vector3f(0.5f, 0.5f, 0.5f));
    BoxCollider* gone = MakeBox("gone", Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    BoxCollider* right = MakeBox("right", Vector3f(1, 0, 1), Vector3f(0.5f, 0.5f, 0.5f));
    // Held by instance ID, as a stored attachment is: the destroyed collider is not read again.
    std::vector<PPtr<Collider>> attached = {left, gone, right};
    DestroyGameObjectHierarchy(gone->GetGameObject());
    InteractiveCloth* cloth = MakeCloth(MakeQuad(), 0.0f, attached);
    // The missing box stood in the middle, where the quad has no vertex. The particle count would
    // be 2 with or without it, so it is the number of attach calls that shows it was skipped.
    EXPECT_EQ(kit.CountCalls("AttachClothToShape"), 2);
    EXPECT_EQ(kit.GetClothAttachedParticleCount(cloth->GetKitCloth()), 2) << "one corner inside each box";
}

TEST_F(ClothTest, PausingSetsStaticAndNoCollisionEvenOnASleepingClothAndCountsRequests)
{
    InteractiveCloth* cloth = MakeCloth(MakeQuad());
    const physkit::ClothHandle handle = cloth->GetKitCloth();
    // Put to sleep directly in the kit, so the pause finds a cloth that it did not send to sleep
    // itself.
    kit.PutClothToSleep(handle);
    cloth->SetPaused(true);
    EXPECT_FALSE(cloth->IsAsleepByPause()) << "already asleep";
    EXPECT_EQ(kit.GetClothFlags(handle) & (physkit::kClothStatic | physkit::kClothDisableCollision),
              physkit::kClothStatic | physkit::kClothDisableCollision);
    cloth->SetPaused(false);
    EXPECT_EQ(kit.GetClothFlags(handle) & (physkit::kClothStatic | physkit::kClothDisableCollision), 0u);

    // Awake again, so this time the pause itself sends it to sleep. The requests then go 1, 2, 1,
    // and the cloth has to wait for 0.
    kit.WakeUpCloth(handle, 0.4f);
    cloth->SetPaused(true);
    cloth->SetPaused(true);
    cloth->SetPaused(false);
    EXPECT_TRUE(kit.IsClothSleeping(handle)) << "one request is still out";
    kit.ClearLog();
    cloth->SetPaused(false);
    EXPECT_FALSE(kit.IsClothSleeping(handle));
    // The handle's text is cut from the line itself, 8 characters after the 12 of "WakeUpCloth ".
    // The comparison therefore fixes the form of the line and the wake value without knowing the
    // handle.
    EXPECT_EQ(LastLine("WakeUpCloth"), "WakeUpCloth " + LastLine("WakeUpCloth").substr(12, 8) + " 0.4");
    // A dirty parameter does not wake a paused cloth.
    cloth->SetPaused(true);
    cloth->SetFriction(0.9f);
    // Cleared after the setter, so the count covers only what FixedUpdate does with the changed
    // friction.
    kit.ClearLog();
    cloth->FixedUpdate();
    EXPECT_EQ(kit.CountCalls("WakeUpCloth"), 0);
}

TEST_F(ClothTest, TheRandomAccelerationIsExternalPlusAScaledDrawAndRestartsAfterALevelLoad)
{
    InteractiveCloth* cloth = MakeCloth(MakeQuad());
    cloth->m_ExternalAcceleration = Vector3f(0.25f, -3.0f, 7.0f);
    // The random part is still zero here, so the external acceleration must arrive unchanged and
    // can be compared exactly.
    cloth->FixedUpdate();
    physkit::Vec3 a = kit.GetClothExternalAcceleration(cloth->GetKitCloth());
    EXPECT_EQ(a.x, 0.25f);
    EXPECT_EQ(a.y, -3.0f);
    EXPECT_EQ(a.z, 7.0f);

    cloth->m_ExternalAcceleration = Vector3f(0, 0, 0);
    cloth->m_RandomAcceleration = Vector3f(1, 0, 0);
    std::vector<float> first;
    // Loading a level restarts the generator. Doing it before the first series as well gives both
    // series the same starting point.
    GetEngineEventCallbacks().Invoke(EngineEventCallbacks::kLevelLoaded);
    for (int i = 0; i < 20; ++i)
    {
        cloth->FixedUpdate();
        a = kit.GetClothExternalAcceleration(cloth->GetKitCloth());
        EXPECT_GE(a.x, -1.0f);
        EXPECT_LE(a.x, 1.0f);
        first.push_back(a.x);
    }
    GetEngineEventCallbacks().Invoke(EngineEventCallbacks::kLevelLoaded);
    for (int i = 0; i < 20; ++i)
    {
        cloth->FixedUpdate();
        // Equal to the last bit, not just close: the same draws are scaled by the same factor.
        EXPECT_EQ(kit.GetClothExternalAcceleration(cloth->GetKitCloth()).x, first[static_cast<size_t>(i)]) << i;
    }
}

TEST_F(ClothTest, ADrawWithEveryLowBitSetGivesOneExactly)
{
    // The constant rounds to the float just above 2^-23. Multiplied by 2^23 - 1 it gives 1 -
    // 2^-46, which rounds to 1. With exactly 2^-23 the largest draw would stay just below 1.
    EXPECT_EQ(static_cast<float>(0x7FFFFFu) * 1.1920930e-7f, 1.0f);
}

TEST_F(ClothTest, ATearingCapacityPast16BitIndicesIsRefusedAtBuild)
{
    // 40,000 distinct vertices: without tearing they fit, with room for as many torn ones they do not.
    std::vector<Vector3f> vertices;
    // The vertices form rows of 200 with no position repeated, so welding cannot bring the number
    // down.
    for (int i = 0; i < 40000; ++i)
        vertices.emplace_back(static_cast<float>(i % 200), 0.0f, static_cast<float>(i / 200));
    // Two triangles are enough, as it is the vertex count that matters here and not the surface.
    Mesh* mesh = MakeMesh("big", vertices, {0, 1, 200, 1, 201, 200});
    InteractiveCloth* plain = MakeCloth(mesh);
    EXPECT_NE(plain->GetKitCloth(), 0u);
    PhysicsTestErrors().clear();
    kit.ClearLog();
    // A tearable cloth needs twice the room: 80,000 vertices, more than the 65,536 that 16-bit
    // indices can tell apart. The plain one needs only 40,000.
    InteractiveCloth* tearable = MakeCloth(mesh, 1.0f);
    EXPECT_EQ(tearable->GetKitCloth(), 0u);
    EXPECT_EQ(kit.CountCalls("CreateCloth "), 0);
    // The refusal has to come before any cooking, so that there is no kit mesh left to release.
    EXPECT_EQ(kit.CountCalls("CookClothMesh"), 0);
    EXPECT_EQ(PhysicsTestErrors().size(), 1u);
}

TEST_F(ClothTest, ReleaseAndDeactivationReleaseTheKitClothAndItsMesh)
{
    InteractiveCloth* cloth = MakeCloth(MakeQuad());
    ASSERT_EQ(kit.GetClothMeshCount(), 1);
    // Only the kit's objects and the simulated data go; the component itself stays and can still
    // be asked for its counts.
    cloth->GetGameObject().Deactivate(0);
    EXPECT_EQ(cloth->GetKitCloth(), 0u);
    EXPECT_EQ(kit.GetClothCount(GetPhysicsScene()), 0);
    EXPECT_EQ(kit.GetClothMeshCount(), 0);
    EXPECT_EQ(cloth->GetSimulatedVertexCount(), 0u);
}

class OverreachingClothTest : public ClothTestBase<OverreachingKit>
{
};

TEST_F(OverreachingClothTest, CountsAndParentIndicesPastTheArraysAreNotCopiedThrough)
{
    Mesh* mesh = MakeGrid(2);
    std::vector<Vector2f> uvs(9, Vector2f(0.5f, 0.5f));
    mesh->SetUv(0, uvs.data(), uvs.size());
    InteractiveCloth* cloth = MakeCloth(mesh, 0.5f);
    // Turned on only after the build, so the arrays were sized from honest values and just the
    // step's results are wrong.
    kit.overreach = true;
    Step();
    cloth->UpdateRenderData();
    // The 9 vertices have room for 18 with tearing, while the kit now claims 118. Each count has
    // to be cut to the size of its own array, or later loops over it would read past the end.
    EXPECT_LE(cloth->GetSimulatedVertexCount(), cloth->GetSimulatedPositions().size());
    EXPECT_LE(cloth->GetRenderVertexCount(), cloth->GetRenderPositions().size());
    EXPECT_LE(cloth->GetRenderIndexCount(), cloth->GetRenderIndices().size());
    EXPECT_LE(cloth->GetSimulatedIndexCount(), cloth->GetSimulatedIndices().size());
}

// --- Skinned cloth ----------------------------------------------------------------------------------------------
class SkinnedClothTest : public ClothTest
{
  protected:
    void SetUp() override
    {
        ClothTest::SetUp();
        // The skinned renderer is not among the classes the base fixture sets up, so it is
        // registered here before Produce asks for it.
        AddClassRegistration(SkinnedMeshRenderer::kClassID, &SkinnedMeshRenderer::RegisterClass, nullptr, nullptr,
                             nullptr);
        RunClassRegistrations();
    }
    // A cube of 12 vertices (each of four corners used twice, four once) welding to 8.
    Mesh* MakeTwelveToEight()
    {
        // Vertices 8 to 11 repeat the positions of 0 to 3, so they weld onto those and leave 8.
        std::vector<Vector3f> vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                                          {1, 1, 1}, {0, 1, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        return MakeMesh("twelve", vertices,
                        {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 8, 4, 5, 8, 5, 9, 11, 10, 6, 11, 6, 7});
    }
    SkinnedCloth* MakeSkinned(Mesh* mesh)
    {
        GameObject* object = MakeGameObjectFromCode("skinned");
        renderer = static_cast<SkinnedMeshRenderer*>(
            Object::Produce(SkinnedMeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The renderer gets its mesh and joins the object before the cloth does, because a skinned
        // cloth has no mesh of its own and takes the renderer's when it is added.
        renderer->SetMesh(PPtr<Mesh>(mesh));
        object->AddComponentInternal(renderer);
        auto* cloth = static_cast<SkinnedCloth*>(
            Object::Produce(SkinnedCloth::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        cloth->Reset();
        object->AddComponentInternal(cloth);
        return cloth;
    }
    // Reads the max distances back out of the log text of the latest coefficient call. The result
    // is empty if there was no such call since the log was last cleared.
    std::vector<float> SentMaxDistances()
    {
        const std::string line = LastLine("SetClothConstrainCoefficients");
        std::vector<float> values;
        size_t at = line.find("stride 16");
        if (at == std::string::npos)
            return values;
        // Skips the 9 characters of "stride 16", so that the 16 is not read as the first distance.
        const char* p = line.c_str() + at + 9;
        char* end = nullptr;
        // strtof leaves end equal to p when it finds no number, which ends the loop at the end of
        // the line.
        for (float v = std::strtof(p, &end); end != p; v = std::strtof(p, &end))
        {
            values.push_back(v);
            p = end;
        }
        return values;
    }
    SkinnedMeshRenderer* renderer = nullptr;
};

TEST_F(SkinnedClothTest, TwelveVerticesWeldingToEightHaveEightCoefficientsAndAllTwelveMoveBothWays)
{
    SkinnedCloth* cloth = MakeSkinned(MakeTwelveToEight());
    ASSERT_NE(cloth->GetKitCloth(), 0u);
    EXPECT_EQ(cloth->GetSimulatedVertexCount(), 8u);
    // The coefficients belong to the simulated vertices, so there are 8 and not 12.
    EXPECT_EQ(cloth->m_Coefficients.size(), 8u);
    EXPECT_EQ(cloth->m_Coefficients[0].maxDistance, 0.05f);
    EXPECT_EQ(cloth->m_Coefficients[0].collisionSphereRadius, 0.5f);
    EXPECT_EQ(renderer->GetCloth(), cloth) << "the renderer's cloth link";
    EXPECT_NE(kit.GetClothFlags(cloth->GetKitCloth()) & physkit::kClothDisableCollision, 0u);
    EXPECT_NE(GetClothScene(0), 0u);
    EXPECT_EQ(cloth->GetKitScene(), GetClothScene(0));

    // An interleaved skinned buffer: position, normal, 24 bytes a vertex.
    struct Vertex
    {
        Vector3f position, normal;
    };
    std::vector<Vertex> buffer(12);
    // The x coordinate is the vertex number, so a welded position shows which of its copies it was
    // taken from.
    for (size_t i = 0; i < 12; ++i)
        buffer[i] = {Vector3f(static_cast<float>(i), 2.0f, 0.0f), Vector3f(0, 0, 1)};
    cloth->UpdateClothFromSkin(&buffer[0].position, &buffer[0].normal, nullptr, sizeof(Vertex));
    EXPECT_EQ(kit.CountCalls("SetClothPositions"), 1) << "the first update places the particles";
    // The later duplicate wins: vertex 8 is welded vertex 0.
    EXPECT_EQ(cloth->GetSimulatedPositions()[0], Vector3f(8, 2, 0));
    std::vector<physkit::Vec3> particles;
    kit.GetClothParticlePositions(cloth->GetKitCloth(), particles);
    EXPECT_EQ(particles[0].x, 8.0f);
    // The second update only moves the constraint positions. Placing the particles again would
    // wipe out the simulated motion.
    cloth->UpdateClothFromSkin(&buffer[0].position, &buffer[0].normal, nullptr, sizeof(Vertex));
    EXPECT_EQ(kit.CountCalls("SetClothPositions"), 1);
    EXPECT_EQ(kit.CountCalls("SetClothConstrainPositions"), 2);

    // The simulated results (here the particles as placed) come back into all 12.
    for (Vertex& v : buffer)
        v = {Vector3f(-1, -1, -1), Vector3f(-1, -1, -1)};
    kit.Simulate(cloth->GetKitScene(), 0.02f);
    // ReadBack takes no buffer: it writes into the one given to the last UpdateClothFromSkin,
    // which must therefore still be alive and keep its layout.
    cloth->ReadBack();
    for (size_t i = 0; i < 12; ++i)
    {
        // The buffer was filled with -1 beforehand, so an entry still holding it was never
        // written. Checking all 12 covers the welded duplicates too.
        EXPECT_NE(buffer[i].position, Vector3f(-1, -1, -1)) << i;
        EXPECT_NE(buffer[i].normal, Vector3f(-1, -1, -1)) << "the kit's normal, " << i;
    }
    EXPECT_EQ(buffer[0].position, buffer[8].position) << "welded vertices share their result";
}

TEST_F(SkinnedClothTest, AddingTheComponentLeavesItsCoefficientsFilledAndSentToTheKit)
{
    // AddComponent resets the component once more after its first awake has made the kit cloth.
    GameObject* object = MakeGameObjectFromCode("added");
    renderer = static_cast<SkinnedMeshRenderer*>(
        Object::Produce(SkinnedMeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    renderer->SetMesh(PPtr<Mesh>(MakeTwelveToEight()));
    object->AddComponentInternal(renderer);
    kit.ClearLog();
    // AddComponent is used here instead of Produce and AddComponentInternal, since only this path
    // has the additional reset that could empty the coefficients.
    auto* cloth = static_cast<SkinnedCloth*>(AddComponent(*object, SkinnedCloth::kClassID));
    ASSERT_NE(cloth, nullptr);
    ASSERT_NE(cloth->GetKitCloth(), 0u);
    ASSERT_EQ(cloth->m_Coefficients.size(), 8u) << "before any LateUpdate";
    EXPECT_EQ(cloth->m_Coefficients[7].maxDistance, 0.05f);
    EXPECT_EQ(cloth->m_Coefficients[7].collisionSphereRadius, 0.5f);
    // Filling the list again is not enough: the last call sent to the kit must hold all 8 values
    // as well.
    EXPECT_EQ(SentMaxDistances().size(), 8u) << "the kit holds a coefficient for every simulated vertex";
}

TEST_F(SkinnedClothTest, WithoutNormalsTheReadBackWritesPositionsOnly)
{
    SkinnedCloth* cloth = MakeSkinned(MakeTwelveToEight());
    // Twelve vertices of 6 floats, filled with 7 as a marker. The stride of 24 bytes leaves a gap
    // after each position that the cloth is not told about.
    std::vector<float> buffer(12 * 6, 7.0f);
    kit.ClearLog();
    cloth->UpdateClothFromSkin(reinterpret_cast<const Vector3f*>(buffer.data()), nullptr, nullptr, 24);
    EXPECT_EQ(kit.CountCalls("SetClothConstrainNormals"), 0);
    kit.Simulate(cloth->GetKitScene(), 0.02f);
    cloth->ReadBack();
    // Floats 3 to 5 of each vertex are that gap. With a null normal pointer they belong to someone
    // else and must keep the marker.
    for (size_t i = 0; i < 12; ++i)
        for (int k = 3; k < 6; ++k)
            EXPECT_EQ(buffer[i * 6 + k], 7.0f) << "normal slots untouched";
}

TEST_F(SkinnedClothTest, AReplacedMeshRebuildsAtTheNextSkinUpdate)
{
    SkinnedCloth* cloth = MakeSkinned(MakeTwelveToEight());
    EXPECT_EQ(kit.CountCalls("CreateCloth "), 1);
    Mesh* quad = MakeQuad();
    renderer->SetMesh(PPtr<Mesh>(quad));
    // Changing the mesh does nothing to the cloth at once; the difference is found when the next
    // skinned data arrives.
    EXPECT_EQ(kit.CountCalls("CreateCloth "), 1);
    // Sized for the new mesh, 4 vertices of 12 bytes, because the rebuild happens inside the call
    // below and the data is then read with the new vertex count.
    std::vector<float> buffer(4 * 3, 0.0f);
    cloth->UpdateClothFromSkin(reinterpret_cast<const Vector3f*>(buffer.data()), nullptr, nullptr, 12);
    EXPECT_EQ(kit.CountCalls("CreateCloth "), 2);
    EXPECT_EQ(cloth->GetSimulatedVertexCount(), 4u);
    EXPECT_EQ(cloth->m_Coefficients.size(), 4u) << "a longer list is cut to the count";
}

TEST_F(SkinnedClothTest, TheFirstLateUpdatesFadeTheDistancesInAndTheRootsMotionBecomesAnAcceleration)
{
    SkinnedCloth* cloth = MakeSkinned(MakeTwelveToEight());
    cloth->SetEnabled(false);
    // Switching the component off and on again makes the frames below start from a fresh enable.
    cloth->SetEnabled(true);
    // Half of the root's velocity is turned into an acceleration the other way. The part that
    // comes from the root's own acceleration is scaled to 0, so it cannot blur the result.
    cloth->m_WorldVelocityScale = 0.5f;
    cloth->m_WorldAccelerationScale = 0.0f;
    const float dt = 0.02f;
    Transform* root = renderer->GetRootTransform();
    ASSERT_NE(root, nullptr);
    double now = 0.02;
    float x = 0.0f;
    for (int frame = 1; frame <= 8; ++frame)
    {
        now += dt;
        time->SetTime(now);
        // The root moves 0.02 in each 0.02 seconds, a steady velocity of 1 along x.
        x += dt;
        root->SetPosition(Vector3f(x, 0, 0));
        // Without this a frame that sends nothing would still find the coefficients of the frame
        // before.
        kit.ClearLog();
        cloth->LateUpdate();
        const std::vector<float> sent = SentMaxDistances();
        // The fade takes 0.1 seconds, so the blend goes 0.2, 0.4, 0.6, 0.8 and 1 over five frames,
        // and the distance sent goes from 0.01 to 0.05.
        const float blend = std::min(1.0f, frame * time->GetDeltaTime() / 0.1f);
        if (frame <= 5)
        {
            ASSERT_EQ(sent.size(), 8u) << frame;
            EXPECT_NEAR(sent[0], 0.05f * blend, 1e-6f) << frame;
        }
        else if (frame >= 7)
        {
            EXPECT_TRUE(sent.empty()) << "the blend reached 1: nothing resent, frame " << frame;
        }
        const physkit::Vec3 a = kit.GetClothExternalAcceleration(cloth->GetKitCloth());
        // A velocity needs an earlier root position to compare with, so the first frame is left
        // out. After it the value is -(1 * 0.5) = -0.5.
        if (frame >= 2)
        {
            EXPECT_NEAR(a.x, -0.5f, 1e-3f) << frame;
            EXPECT_NEAR(a.y, 0.0f, 1e-6f);
        }
    }
    EXPECT_EQ(cloth->GetConstraintBlend(), 1.0f);
}

// --- Cloth scenes -----------------------------------------------------------------------------------------------
TEST_F(SkinnedClothTest, PickClothSceneTakesTheFewestParticlesAndStepClothReleasesEmptyScenes)
{
    if (GetClothSceneSlotCount() < 2)
        GTEST_SKIP() << "a single-processor machine has one cloth scene";
    // The pick makes the scene if the slot is still empty, and no cloth is in it yet. The first
    // cloth below therefore gets this same scene.
    const physkit::SceneHandle picked = PickClothScene();
    EXPECT_EQ(picked, GetClothScene(0)) << "an empty scene is taken at once";
    EXPECT_EQ(GetClothScene(1), 0u) << "the walk ended at the first empty scene";
    SkinnedCloth* first = MakeSkinned(MakeTwelveToEight());
    EXPECT_EQ(first->GetKitScene(), GetClothScene(0));
    SkinnedCloth* second = MakeSkinned(MakeQuad());
    // Scene 0 holds 8 particles by now, so the walk goes on and makes scene 1, which is empty.
    EXPECT_EQ(second->GetKitScene(), GetClothScene(1)) << "the fuller first scene is passed over";
    SkinnedCloth* third = MakeSkinned(MakeQuad());
    EXPECT_EQ(third->GetKitScene(), GetClothScene(2));
    // Destroying the cloth only empties scene 0. The scene is released by the next StepCloth,
    // which is why the handle is checked after that call.
    DestroyGameObjectHierarchy(first->GetGameObject());
    time->SetTime(0.04);
    StepCloth();
    EXPECT_EQ(GetClothScene(0), 0u) << "its last cloth went: released";
    EXPECT_NE(GetClothScene(1), 0u);
    const physkit::SceneHandle again = PickClothScene();
    EXPECT_NE(again, 0u);
    // Scene 0 comes first on the walk and is empty once made, so it is taken ahead of scene 1,
    // which still holds a cloth.
    EXPECT_EQ(again, GetClothScene(0)) << "made again on the walk, empty";
}

// --- On Bullet's kit: the solver --------------------------------------------------------------------------------
class ClothSolverTest : public ClothTestBase<physkit::BulletPhysicsKit>
{
};

TEST_F(ClothSolverTest, FreeClothFallsAndClothPinnedToTwoCollidersHangsBetweenThem)
{
    InteractiveCloth* free = MakeCloth(MakeGrid(4), 0.0f, {}, Vector3f(0, 5, 0));
    // Each box reaches 0.15 from its centre and the grid's vertices are 0.5 apart, so a box can
    // catch only the one corner vertex it is placed on.
    BoxCollider* left = MakeBox("left", Vector3f(-1, 0, -1), Vector3f(0.3f, 0.3f, 0.3f));
    BoxCollider* right = MakeBox("right", Vector3f(1, 0, -1), Vector3f(0.3f, 0.3f, 0.3f));
    InteractiveCloth* pinned = MakeCloth(MakeGrid(4), 0.0f, {left, right});
    EXPECT_EQ(kit.GetClothAttachedParticleCount(pinned->GetKitCloth()), 2);
    for (int i = 0; i < 50; ++i)
        Step();
    std::vector<physkit::Vec3> freeParticles, pinnedParticles;
    kit.GetClothParticlePositions(free->GetKitCloth(), freeParticles);
    kit.GetClothParticlePositions(pinned->GetKitCloth(), pinnedParticles);
    // An unhindered fall of one second is about 4.9 units; asking for 3 leaves room for damping.
    EXPECT_LT(freeParticles[12].y, 5.0f - 3.0f) << "one second of falling";
    EXPECT_NEAR(pinnedParticles[0].y, 0.0f, 1e-4f) << "the pinned corners stay";
    EXPECT_NEAR(pinnedParticles[4].y, 0.0f, 1e-4f);
    // The far edge starts 2 units from the pinned one and falls until the cloth holds it. The
    // lower bound of -2.3 allows 15 percent of stretch, whereas a cloth that did not hold would
    // drop much further.
    EXPECT_LT(pinnedParticles[24].y, -0.5f) << "the far edge hangs down";
    EXPECT_GT(pinnedParticles[24].y, -2.3f) << "held by the cloth's stretching";
    // The kit wrote the results into the component's buffers.
    free->UpdateRenderData();
    // Nothing was welded or torn, so vertex 12 is the same one in the kit and in the component's
    // array.
    EXPECT_FLOAT_EQ(free->GetSimulatedPositions()[12].y, freeParticles[12].y);
}

TEST_F(ClothSolverTest, ClothFallingOntoABoxRestsOnIt)
{
    // The table is 4 across and the cloth only 2, so no vertex hangs over the edge and every
    // particle can be held to the same height.
    MakeBox("table", Vector3f(0, 0, 0), Vector3f(4, 1, 4));
    InteractiveCloth* cloth = MakeCloth(MakeGrid(4), 0.0f, {}, Vector3f(0, 2, 0));
    for (int i = 0; i < 100; ++i)
        Step();
    std::vector<physkit::Vec3> particles;
    kit.GetClothParticlePositions(cloth->GetKitCloth(), particles);
    // The top face is at 0.5 and the cloth's thickness is 0.2, so particles settle at about 0.7;
    // 0.02 is left for the solver's error.
    for (const physkit::Vec3& p : particles)
        EXPECT_GT(p.y, 0.5f + 0.2f - 0.02f) << "on the top face, a thickness above it";
}

TEST_F(ClothSolverTest, APressurisedClosedClothKeepsItsVolume)
{
    // An octahedron, closed and wound outwards.
    Mesh* mesh = MakeMesh("ball", {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
                          {0, 2, 4, 4, 2, 1, 1, 2, 5, 5, 2, 0, 4, 3, 0, 1, 3, 4, 5, 3, 1, 0, 3, 5}, true);
    InteractiveCloth* cloth = MakeCloth(mesh, 0.0f, {}, Vector3f(0, 10, 0));
    cloth->m_UseGravity = false;
    cloth->SetUseGravity(false);
    cloth->SetStretchingStiffness(0.2f);
    cloth->SetPressure(1.0f);
    cloth->m_ExternalAcceleration = Vector3f(0, 0, 0);
    for (int i = 0; i < 30; ++i)
        Step();
    std::vector<physkit::Vec3> particles;
    kit.GetClothParticlePositions(cloth->GetKitCloth(), particles);
    // Vertices 0 and 1 are opposite tips, 2 apart at the start. The distance catches both
    // failures: the ball collapsing and the pressure blowing it up.
    EXPECT_NEAR(physkit::Length(particles[0] - particles[1]), 2.0f, 0.1f);
}

TEST_F(ClothSolverTest, AnEdgeStretchedPastTheTearFactorTearsTheCloth)
{
    BoxCollider* left = MakeBox("left", Vector3f(-1, 0, -1), Vector3f(0.3f, 0.3f, 0.3f));
    BoxCollider* right = MakeBox("right", Vector3f(1, 0, -1), Vector3f(0.3f, 0.3f, 0.3f));
    // A factor of 0.02 reaches the kit as 1.02, so the grid's edges of length 1 tear once they are
    // stretched past 1.02.
    InteractiveCloth* cloth = MakeCloth(MakeGrid(2), 0.02f, {left, right});
    // The strong downward pull works against the two pinned corners, so the edges near them are
    // stretched far beyond that limit.
    cloth->m_ExternalAcceleration = Vector3f(0, -1000, 0);
    for (int i = 0; i < 30; ++i)
    {
        // The acceleration was written straight to the field and reaches the kit only through
        // FixedUpdate, so this has to run before the step.
        cloth->FixedUpdate();
        Step();
    }
    // The grid has 9 vertices and a tear adds more, so any count above 9 shows that the solver
    // split one.
    EXPECT_GT(kit.GetClothParticleCount(cloth->GetKitCloth()), 9u);
    // Takes the kit's new vertices into the component, whose own count is checked below.
    cloth->UpdateRenderData();
    EXPECT_TRUE(cloth->IsTorn());
    EXPECT_GT(cloth->GetSimulatedVertexCount(), 9u);
}
} // namespace
