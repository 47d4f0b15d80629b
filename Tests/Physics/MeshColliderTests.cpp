// Cooked meshes and mesh colliders: the memory stream's growth and reads, the cooked-stream checks, cooking
// from engine meshes (strips, single triangles, mirrored transforms, refusals), mesh colliders sharing the
// mesh's kit mesh or cooking private ones, and a body landing on a triangle-mesh ground on Bullet.

#include "Platform/Physics3D/KitMath.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Physics/PhysicsTestSupport.h"

#include <cstring>
#include <set>
#include <tuple>

namespace
{
// --- Memory streams and the cooked-stream format ---------------------------------------------------------------
TEST(MemoryStreamTest, AnOwningStreamGrowsByAPageOrByTwiceALargeStore)
{
    struct Case
    {
        size_t store;
        size_t capacity;
    };
    // The cases sit on both sides of the page size: a store of up to 4096 bytes gets 4096, and one
    // byte more gets twice its own size, 2 * 4097 = 8194.
    const Case cases[] = {{10, 4096}, {4096, 4096}, {4097, 8194}, {5000, 10000}};
    for (const Case& c : cases)
    {
        // A null pointer makes a stream that owns its buffer and grows; a stream given data only
        // reads it.
        MemoryStream stream(nullptr, 0);
        const std::vector<uint8_t> bytes(c.store, 7);
        stream.StoreBuffer(bytes.data(), bytes.size());
        EXPECT_EQ(stream.GetCapacity(), c.capacity) << c.store;
        EXPECT_EQ(stream.GetSize(), c.store);
        EXPECT_EQ(std::memcmp(stream.GetData(), bytes.data(), bytes.size()), 0);
    }
}

// The first four bytes are the number 1, lowest byte first. The second dword needs four bytes
// where two are left, so it gives 0 and does not move, and the word read afterwards still finds
// both nines.
TEST(MemoryStreamTest, AReadPastTheEndLeavesZeroAndThePosition)
{
    const uint8_t data[6] = {1, 0, 0, 0, 9, 9};
    MemoryStream stream(data, sizeof(data));
    EXPECT_EQ(stream.ReadDword(), 1u);
    EXPECT_EQ(stream.ReadDword(), 0u) << "only two bytes are left";
    EXPECT_EQ(stream.GetPosition(), 4u);
    EXPECT_EQ(stream.ReadWord(), 0x0909u);
    // An owning stream reads only what was stored, not the rest of its capacity.
    MemoryStream owned(nullptr, 64);
    // Four bytes are stored in a buffer of 64, so the second read would find room in the buffer
    // but no data, and must stop at the stored size.
    owned.StoreDword(5);
    EXPECT_EQ(owned.ReadDword(), 5u);
    EXPECT_EQ(owned.ReadDword(), 0u);
    EXPECT_EQ(owned.GetPosition(), 4u);
}

TEST(MemoryStreamTest, AStreamOverOutsideDataNeverStores)
{
    uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    MemoryStream stream(data, sizeof(data));
    const std::vector<uint8_t> big(10000, 0xEE);
    stream.StoreBuffer(big.data(), big.size());
    // These four bytes would fit into the eight, so their refusal shows that the stream does not
    // store at all, not merely that it lacks room.
    stream.StoreDword(0xFFFFFFFFu);
    EXPECT_FALSE(stream.OwnsBuffer());
    EXPECT_EQ(stream.GetData(), data);
    EXPECT_EQ(stream.GetCapacity(), sizeof(data));
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[7], 8);
}

// Copies the bytes out, because the stream that owns them ends with this function. The tests then
// damage the copy.
std::vector<uint8_t> CookedBytes(const physkit::CookedMesh& mesh)
{
    MemoryStream stream(nullptr, 0);
    physkit::WriteCookedMesh(stream, mesh);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// A small valid mesh as a starting point: a test changes one thing in it or in its bytes, so a
// refusal can have only that cause.
physkit::CookedMesh OneTriangle()
{
    physkit::CookedMesh mesh;
    mesh.points = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh.triangles = {0, 1, 2};
    return mesh;
}

TEST(CookedStreamTest, TheChecksRefuseAWrongHeaderAndCountsBeyondTheSize)
{
    const std::vector<uint8_t> good = CookedBytes(OneTriangle());
    // The undamaged bytes have to pass first, or the refusals below would prove nothing.
    ASSERT_TRUE(physkit::CheckCookedMeshBytes(good.data(), good.size(), physkit::kCookedTriangleMesh));
    EXPECT_FALSE(physkit::CheckCookedMeshBytes(good.data(), good.size(), physkit::kCookedConvexMesh));
    struct Case
    {
        size_t offset;
        uint32_t value;
        const char* what;
    };
    // Each case overwrites one 32-bit field of the header. The last count is chosen for overflow:
    // 0x40000000 triangles of three 4-byte indices are 3 * 2^32 bytes, which is 0 in 32-bit
    // arithmetic, so a size computed that way would seem to fit.
    const Case cases[] = {{0, 0x12345678u, "magic"},
                          {4, 2, "version"},
                          {8, 7, "kind"},
                          {16, 4, "one point too many"},
                          {20, 2, "a second triangle"},
                          {16, 0xFFFFFFFFu, "huge count"},
                          {20, 0x40000000u, "huge triangles"}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        // Works on a fresh copy in every round, so the damage of one case does not carry over to
        // the next.
        std::memcpy(bytes.data() + c.offset, &c.value, sizeof(c.value));
        EXPECT_FALSE(physkit::CheckCookedMeshBytes(bytes.data(), bytes.size(), physkit::kCookedTriangleMesh)) << c.what;
        MemoryStream stream(bytes.data(), bytes.size());
        physkit::CookedMesh read;
        // The reader has to refuse on its own, without relying on the caller having run the check
        // first.
        EXPECT_FALSE(physkit::ReadCookedMesh(stream, read)) << c.what;
    }
    EXPECT_FALSE(physkit::CheckCookedMeshBytes(good.data(), good.size() - 1, physkit::kCookedTriangleMesh));
}

TEST(CookedStreamTest, TheReaderRefusesIndicesAtOrBeyondThePointCountAndNonFinitePoints)
{
    physkit::CookedMesh mesh = OneTriangle();
    // The points are numbered 0 to 2, so 3 is the first index outside, where a comparison that is
    // off by one would let it pass.
    mesh.triangles[2] = 3;
    std::vector<uint8_t> bytes = CookedBytes(mesh);
    // The check passes, since it covers the header and the sizes but not the contents. A bad index
    // is found only when the mesh is read, so passing the check does not make the indices usable.
    EXPECT_TRUE(physkit::CheckCookedMeshBytes(bytes.data(), bytes.size(), physkit::kCookedTriangleMesh));
    MemoryStream stream(bytes.data(), bytes.size());
    physkit::CookedMesh read;
    EXPECT_FALSE(physkit::ReadCookedMesh(stream, read));

    mesh = OneTriangle();
    mesh.points[1].y = std::numeric_limits<float>::infinity();
    bytes = CookedBytes(mesh);
    MemoryStream infinite(bytes.data(), bytes.size());
    EXPECT_FALSE(physkit::ReadCookedMesh(infinite, read));

    bytes = CookedBytes(OneTriangle());
    MemoryStream good(bytes.data(), bytes.size());
    // Reads into the same object as the two refused reads, so nothing of them may be left in the
    // result.
    ASSERT_TRUE(physkit::ReadCookedMesh(good, read));
    EXPECT_EQ(read.triangles, (std::vector<uint32_t>{0, 1, 2}));
}

// --- Cooking and mesh colliders --------------------------------------------------------------------------------
template <class Kit> class MeshColliderTestBase : public PhysicsTestBase<Kit>
{
  protected:
    // With an empty index list SetIndices is not called at all, which gives a mesh that has points
    // but no triangles.
    Mesh* MakeMesh(const char* name, const std::vector<Vector3f>& vertices, const std::vector<uint16_t>& indices,
                   int topology = kMeshTopologyTriangles)
    {
        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetName(name);
        mesh->SetVertices(vertices.data(), vertices.size());
        if (!indices.empty())
            mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, topology, kMeshIndices16Bit);
        return mesh;
    }
    // A flat square of two triangles in the y = 0 plane, wound upwards.
    Mesh* MakeSquare(float half = 1.0f)
    {
        return MakeMesh("square", {{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}},
                        {0, 1, 2, 0, 2, 3});
    }
    Mesh* MakeCube()
    {
        std::vector<Vector3f> corners;
        // The bits of i choose the sides: bit 0 is x, bit 1 is y and bit 2 is z, so corner 5 is
        // (0.5, -0.5, 0.5). The index list below depends on this numbering.
        for (int i = 0; i < 8; ++i)
            corners.push_back(Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
        return MakeMesh("cube", corners, {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                          2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});
    }
    MeshCollider* AddMeshCollider(const char* name, Mesh* mesh, Vector3f position = Vector3f(0, 0, 0))
    {
        GameObject* object = MakeGameObjectFromCode(name);
        object->GetTransformPtr()->SetPosition(position);
        MeshCollider* collider = this->template AddCollider<MeshCollider>(*object);
        // The mesh comes last, when the object is already in place. It may be null, so that a test
        // can change the collider before it gives it a mesh.
        collider->SetSharedMesh(PPtr<Mesh>(mesh));
        return collider;
    }
    // The cooked mesh a cooking leaves in a stream.
    physkit::CookedMesh Cook(Mesh& mesh, bool convex, const Matrix4x4f& transform, int flags, bool& ok)
    {
        // The result of the cooking goes out through ok, and a refused mesh returns an empty one.
        // The test decides whether a refusal is what it wants.
        MemoryStream stream(nullptr, 0);
        ok = CookMesh(mesh, convex, transform, flags, stream);
        physkit::CookedMesh cooked;
        if (ok)
        {
            EXPECT_TRUE(physkit::ReadCookedMesh(stream, cooked));
        }
        return cooked;
    }
    // The triangles as sets of positions (cooking welds and renumbers vertices).
    static std::multiset<std::vector<float>> Triangles(const physkit::CookedMesh& mesh)
    {
        // A multiset, so a triangle cooked twice also counts twice and cannot hide behind its
        // copy.
        std::multiset<std::vector<float>> out;
        // Written as t + 2 < size because size - 2 would wrap around for an empty mesh.
        for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
        {
            std::vector<float> corners;
            // Rotated so the smallest index's point comes first: winding is kept, the start is not.
            size_t first = 0;
            // Triangle {2, 1, 3} is listed as 1, 3, 2, while the reversed {2, 3, 1} gives 1, 2, 3
            // and stays different. The start is chosen by index, so both meshes compared need
            // their vertices in the same order.
            for (size_t k = 1; k < 3; ++k)
                if (mesh.triangles[t + k] < mesh.triangles[t + first])
                    first = k;
            for (size_t k = 0; k < 3; ++k)
            {
                const physkit::Vec3& p = mesh.points[mesh.triangles[t + (first + k) % 3]];
                corners.insert(corners.end(), {p.x, p.y, p.z});
            }
            out.insert(corners);
        }
        return out;
    }
};
using MeshColliderTest = MeshColliderTestBase<physkit::RecordingPhysicsKit>;
using MeshColliderBulletTest = MeshColliderTestBase<physkit::BulletPhysicsKit>;

// Seven strip indices make five triangles: 0 1 2, then 1 2 3, then 2 3 3 and 3 3 4 without area,
// then 3 4 5. Three are left, which is nine indices. Every second triangle of a strip is wound the
// other way, so 1 2 3 has to come out as 2 1 3, as the list has it.
TEST_F(MeshColliderTest, AStripCooksToTheTrianglesOfItsListForm)
{
    const std::vector<Vector3f> vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {2, 0, 1}};
    // The strip repeats index 3 once: the two degenerate triangles it makes are dropped.
    Mesh* strip = MakeMesh("strip", vertices, {0, 1, 2, 3, 3, 4, 5}, kMeshTopologyTriangleStrip);
    Mesh* list = MakeMesh("list", vertices, {0, 1, 2, 2, 1, 3, 3, 4, 5});
    bool stripOk = false, listOk = false;
    const physkit::CookedMesh fromStrip = Cook(*strip, false, Matrix4x4f::identity, 0, stripOk);
    const physkit::CookedMesh fromList = Cook(*list, false, Matrix4x4f::identity, 0, listOk);
    ASSERT_TRUE(stripOk && listOk);
    EXPECT_EQ(fromStrip.triangles.size(), 9u);
    EXPECT_EQ(Triangles(fromStrip), Triangles(fromList));
}

TEST_F(MeshColliderTest, OneTriangleCooksTwiceAndAMirroredTransformFlipsTheNormals)
{
    Mesh* mesh = MakeMesh("one", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
    bool ok = false;
    const physkit::CookedMesh plain = Cook(*mesh, false, Matrix4x4f::identity, 0, ok);
    ASSERT_TRUE(ok);
    // The mesh has one triangle, but six indices are expected: the same triangle twice, with the
    // same winding.
    EXPECT_EQ(plain.triangles, (std::vector<uint32_t>{0, 1, 2, 0, 1, 2}));

    Matrix4x4f mirror = Matrix4x4f::identity;
    // Negates x, so the corner (1, 0, 0) moves to (-1, 0, 0) and the triangle turns over.
    mirror.Get(0, 0) = -1.0f;
    const physkit::CookedMesh mirrored = Cook(*mesh, false, mirror, 1 | kCookMirrored, ok);
    ASSERT_TRUE(ok);
    EXPECT_NE(mirrored.flags & physkit::kMeshFlipNormals, 0u);
    // The mirrored triangle's normal, wound as cooked, still points the same way as the original's.
    auto normal = [](const physkit::CookedMesh& m)
    {
        const physkit::Vec3 a = m.points[m.triangles[0]], b = m.points[m.triangles[1]], c = m.points[m.triangles[2]];
        return physkit::Cross(b - a, c - a);
    };
    EXPECT_GT(normal(plain).y, 0.0f);
    EXPECT_GT(normal(mirrored).y, 0.0f);
    EXPECT_EQ(mirrored.points[2].x, -1.0f) << "the vertices are transformed";
}

TEST_F(MeshColliderTest, MeshesThatCannotBeCookedReportWhy)
{
    Mesh* hidden = MakeSquare();
    // The square is valid in every other way, so only the missing read access can stop it.
    hidden->SetIsReadable(false);
    Mesh* lines = MakeMesh("lines", {{0, 0, 0}, {1, 0, 0}}, {0, 1}, kMeshTopologyLines);
    Mesh* empty = MakeMesh("empty", {}, {});
    struct Case
    {
        Mesh* mesh;
        const char* message;
    } cases[] = {
        {hidden, "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible"},
        {lines, "Failed to extract collision data: non-triangle mesh."},
        {empty, nullptr},
    };
    for (const Case& c : cases)
    {
        // The error list gathers over the cases; without clearing it, the message of an earlier
        // mesh would count for the next one, and the silent case could not be tested.
        PhysicsTestErrors().clear();
        bool ok = true;
        Cook(*c.mesh, false, Matrix4x4f::identity, 0, ok);
        EXPECT_FALSE(ok) << c.mesh->GetName();
        // A null message stands for a refusal that must report nothing.
        if (c.message != nullptr)
            EXPECT_TRUE(Reported(c.message)) << c.mesh->GetName();
        else
            EXPECT_TRUE(PhysicsTestErrors().empty()) << "a mesh without vertices fails silently";
    }
}

// Follows a cooked stream from the mesh to the kit. The caller owns both the stream and the kit
// mesh, under separate handles, and has to give back each of them by itself.
TEST_F(MeshColliderTest, TheModuleChecksACookedStreamBeforeMakingAKitMesh)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    Mesh* square = MakeSquare();
    const uint32_t stream = physics->CookMeshToNewStream(*square, kKitTriangleMesh);
    ASSERT_NE(stream, 0u);
    MemoryStream* memory = static_cast<PhysicsModule*>(physics)->FindCookedStream(stream);
    ASSERT_NE(memory, nullptr);
    // A stream cut short makes no mesh, and the kit never reads it.
    std::vector<uint8_t> cut(memory->GetData(), memory->GetData() + memory->GetSize() - 4);
    MemoryStream shortStream(cut.data(), cut.size());
    // Emptied so that the count below covers only the short stream. Zero calls means that the
    // module refused it before the kit was asked.
    kit.ClearLog();
    EXPECT_EQ(PhysicsModule::CreateKitMeshFromMemoryStream(kKitTriangleMesh, shortStream), 0u);
    EXPECT_EQ(kit.CountCalls("CreateTriangleMesh"), 0);
    // A refusal for the wrong kind must leave the stream usable, since the next line makes a
    // triangle mesh from the same one.
    EXPECT_EQ(physics->CreateKitMeshFromStream(kKitConvexMesh, stream), 0u) << "the wrong kind";
    const uint32_t mesh = physics->CreateKitMeshFromStream(kKitTriangleMesh, stream);
    ASSERT_NE(mesh, 0u);
    EXPECT_EQ(kit.GetMeshTriangleCount(mesh), 2u);
    // The stream goes first while the mesh is still in use: the kit mesh does not depend on the
    // stream it was made from. The count of 0 at the end shows that nothing else holds it.
    physics->DeleteCookedStream(stream);
    EXPECT_EQ(static_cast<PhysicsModule*>(physics)->FindCookedStream(stream), nullptr);
    physics->ReleaseKitTriangleMesh(mesh);
    EXPECT_EQ(kit.GetMeshCount(), 0);
}

// An unscaled collider borrows the kit mesh that belongs to the mesh, and a scaled one owns a
// private copy with the scale in its points. The mesh count follows this from 1 to 2 and back, so
// both a leak and an early release would show.
TEST_F(MeshColliderTest, UnscaledCollidersShareTheMeshsKitMeshAndAScaledOneCooksItsOwn)
{
    Mesh* square = MakeSquare();
    MeshCollider* a = AddMeshCollider("a", square);
    MeshCollider* b = AddMeshCollider("b", square, Vector3f(5, 0, 0));
    ASSERT_NE(a->GetShape(), 0u);
    ASSERT_NE(b->GetShape(), 0u);
    EXPECT_TRUE(a->SharesKitMesh());
    EXPECT_EQ(kit.GetShapeMesh(a->GetShape()), kit.GetShapeMesh(b->GetShape()));
    EXPECT_EQ(kit.GetShapeMesh(a->GetShape()), square->GetKitShapes().GetTriangleHandle());
    EXPECT_EQ(kit.GetMeshCount(), 1);

    // No awake is called: changing the scale has to rebuild the shape by itself.
    b->GetGameObject().GetTransformPtr()->SetLocalScale(Vector3f(2, 2, 2));
    ASSERT_NE(b->GetShape(), 0u);
    EXPECT_FALSE(b->SharesKitMesh());
    EXPECT_NE(kit.GetShapeMesh(b->GetShape()), kit.GetShapeMesh(a->GetShape()));
    EXPECT_EQ(kit.GetMeshCount(), 2);
    // The square runs from -1 to 1, so it is 2 wide and 4 after scaling by 2. The position cancels
    // out in the difference.
    const physkit::Bounds bounds = kit.GetShapeWorldBounds(b->GetShape());
    EXPECT_FLOAT_EQ(bounds.max.x - bounds.min.x, 4.0f) << "the scale is baked in";

    b->GetGameObject().GetTransformPtr()->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_TRUE(b->SharesKitMesh());
    EXPECT_EQ(kit.GetShapeMesh(b->GetShape()), kit.GetShapeMesh(a->GetShape()));
    EXPECT_EQ(kit.GetMeshCount(), 1) << "the private kit mesh went with its shape";

    // Destroying one of the two users must not release the mesh that the other still refers to.
    DestroyObjectImmediate(&a->GetGameObject());
    EXPECT_NE(kit.GetShapeMesh(b->GetShape()), 0u);
    EXPECT_EQ(kit.GetMeshCount(), 1) << "the shared kit mesh stays with the mesh";
}

TEST_F(MeshColliderTest, AfterTheMeshChangesNewCollidersCookPrivateCopies)
{
    Mesh* square = MakeSquare();
    MeshCollider* first = AddMeshCollider("first", square);
    ASSERT_TRUE(first->SharesKitMesh());
    const std::vector<Vector3f> moved = {{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}};
    // New vertices leave the kit mesh cooked earlier out of date. It is marked stale, and a
    // collider added from now on must cook its own from the new points rather than share the old
    // one.
    square->SetVertices(moved.data(), moved.size());
    ASSERT_TRUE(square->GetKitShapes().IsStale());
    MeshCollider* second = AddMeshCollider("second", square);
    ASSERT_NE(second->GetShape(), 0u);
    EXPECT_FALSE(second->SharesKitMesh());
}

TEST_F(MeshColliderTest, TheSameMeshAgainDoesNothingAndAnotherMeshRebuilds)
{
    Mesh* square = MakeSquare();
    MeshCollider* collider = AddMeshCollider("floor", square);
    const physkit::ShapeHandle shape = collider->GetShape();
    kit.ClearLog();
    collider->SetSharedMesh(PPtr<Mesh>(square));
    EXPECT_EQ(collider->GetShape(), shape);
    // An empty log is stricter than an equal handle: setting the same mesh must not reach the kit
    // at all.
    EXPECT_TRUE(kit.GetLog().empty());
    collider->SetSharedMesh(PPtr<Mesh>(MakeSquare(3.0f)));
    EXPECT_NE(collider->GetShape(), shape);
    // Counted since the log was cleared, so the one static actor belongs to the change to the
    // larger square.
    EXPECT_EQ(kit.CountCalls("CreateStaticActor"), 1);
}

TEST_F(MeshColliderTest, AMeshWithoutTrianglesHasNoShapeAndTriesAgainWhenMoved)
{
    Mesh* mesh = MakeMesh("points only", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {});
    MeshCollider* collider = AddMeshCollider("floor", mesh);
    EXPECT_EQ(collider->GetShape(), 0u);
    // The mesh counts as in use although it gave no shape, so the collider knows what to try again
    // with.
    EXPECT_EQ(collider->GetMeshInUse(), mesh->GetInstanceID());
    const uint16_t triangle[3] = {0, 1, 2};
    // Adding triangles does not wake the collider, so the shape is still missing right after it.
    // Moving the object is what starts the next attempt.
    mesh->SetIndices(triangle, 3, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    EXPECT_EQ(collider->GetShape(), 0u);
    collider->GetGameObject().GetTransformPtr()->SetPosition(Vector3f(0, 1, 0));
    EXPECT_NE(collider->GetShape(), 0u);
}

TEST_F(MeshColliderTest, ConvexLoadedOverATriangleShapeRebuildsAsConvex)
{
    Mesh* cube = MakeCube();
    MeshCollider* collider = AddMeshCollider("cube", cube);
    ASSERT_NE(collider->GetShape(), 0u);
    EXPECT_EQ(kit.GetShapeKind(collider->GetShape()), physkit::kShapeTriangleMesh);
    collider->m_Convex = true; // as loaded data would set it
    // The collider has a live triangle shape here, and a shape cannot change its kind in place, so
    // the awake has to replace it. The new one uses the convex handle of the mesh, which is kept
    // apart from the triangle handle.
    collider->AwakeAfterLoad(0);
    ASSERT_NE(collider->GetShape(), 0u);
    EXPECT_EQ(kit.GetShapeKind(collider->GetShape()), physkit::kShapeConvex);
    EXPECT_EQ(kit.GetShapeMesh(collider->GetShape()), cube->GetKitShapes().GetConvexHandle());
    collider->m_SmoothSphereCollisions = true;
    collider->AwakeAfterLoad(0);
    EXPECT_EQ(kit.GetShapeMeshFlags(collider->GetShape()), physkit::kMeshSmoothSphereCollisions);
    EXPECT_EQ(GetIPhysics()->GetMeshColliderMesh(*collider), cube->GetInstanceID());
}

// The mesh is destroyed while the collider is alive. The shape has to go with it, or it would
// refer to a kit mesh that no longer exists.
TEST_F(MeshColliderTest, TheMeshGoingAwayReleasesTheShape)
{
    Mesh* square = MakeSquare();
    MeshCollider* collider = AddMeshCollider("floor", square);
    ASSERT_NE(collider->GetShape(), 0u);
    DestroyObjectImmediate(square);
    EXPECT_EQ(collider->GetShape(), 0u);
    EXPECT_EQ(kit.GetMeshCount(), 0);
}

TEST_F(MeshColliderBulletTest, ABoxLandsOnATriangleMeshGroundAndOnAConvexOne)
{
    for (const bool convex : {false, true})
    {
        Mesh* ground = convex ? MakeCube() : MakeSquare(10.0f);
        // The first ground is not removed between the rounds and covers x from -10 to 10. At x =
        // 20 the second one, 10 wide, lies from 15 to 25 and does not touch it.
        MeshCollider* floor = AddMeshCollider("ground", nullptr, Vector3f(convex ? 20.0f : 0.0f, 0, 0));
        floor->SetConvex(convex);
        if (convex)
            floor->GetGameObject().GetTransformPtr()->SetLocalScale(Vector3f(10, 1, 10));
        // Set after the convex flag and the scale, so the shape is made once from the final
        // settings.
        floor->SetSharedMesh(PPtr<Mesh>(ground));
        ASSERT_NE(floor->GetShape(), 0u);
        GameObject* box = MakeGameObjectFromCode("box");
        box->GetTransformPtr()->SetPosition(Vector3f(convex ? 20.0f : 0.0f, 2.0f, 0));
        auto* body =
            static_cast<Rigidbody*>(Object::Produce(Rigidbody::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        body->Reset();
        box->AddComponentInternal(body);
        body->AwakeAfterLoad(0);
        BoxCollider* collider = AddCollider<BoxCollider>(*box);
        collider->AwakeAfterLoad(0);
        for (int i = 0; i < 200; ++i)
            PhysicsFixedStep();
        // The cube reaches 0.5 above its centre and its y scale stays 1, while the square lies at
        // 0. The box rests half its height above that, at 1.0 or 0.5, after falling from 2.
        const float top = convex ? 0.5f : 0.0f;
        EXPECT_NEAR(box->GetTransformPtr()->GetPosition().y, top + 0.5f, 0.1f) << convex;
    }
}
} // namespace
