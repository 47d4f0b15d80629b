/*
 * Turns meshes into physics-kit cloth and carries the simulated vertices back to whatever draws
 * them. A shared base builds welded arrays from the source mesh, cooks a kit mesh from them and
 * gives the kit pointers into those same arrays, so they must keep their size and place while the
 * kit cloth lives. The interactive kind works in world space, can tear and attaches to colliders.
 * The skinned kind receives skinned positions as constraints in UpdateClothFromSkin, and ReadBack
 * writes the result over the skin's buffers. Setters store the clamped value first and reach the
 * kit only while a kit cloth exists.
 */
#include "Runtime/Physics/Cloth.h"

#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Objects/EngineEventCallbacks.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ZORVA_DEFINE_OBJECT_TRANSFERS(Zorva::Cloth)
ZORVA_DEFINE_OBJECT_TRANSFERS(Zorva::InteractiveCloth)
ZORVA_DEFINE_OBJECT_TRANSFERS(Zorva::SkinnedCloth)

namespace Zorva
{
namespace
{
constexpr float kClothWakeCounter = 0.4f;

// The shared xorshift generator of every cloth (main thread only).
struct ClothRandom
{
    // The four words are the whole state, so assigning a fresh instance restarts the sequence.
    // They must not all be zero, because xorshift would then yield nothing but zeros.
    uint32_t x = 1, y = 0x6C078966u, z = 0x714ACB3Fu, w = 0xDBFFE6DCu;
};
ClothRandom& Random()
{
    static ClothRandom s_Random;
    return s_Random;
}

// A draw's low 23 bits as a number in [0, 1] (all bits set gives 1 exactly in single precision).
float RandomUnit(uint32_t draw)
{
    // The factor lies a hair above 2^-23, which is why 0x7FFFFF rounds up to a full 1; 0x400000
    // gives about 0.5.
    return static_cast<float>(draw & 0x7FFFFFu) * 1.1920930e-7f;
}

void ReportClothError(const char* message, int instanceID)
{
    ReportMessage(message, 0, "", 0, kModeError, instanceID);
}

// The clamping of the setters: the messages are errors, the clamped value is what is stored.
float ClampAbove0(float value, int instanceID)
{
    // Zero takes this branch too, unlike in ClampAtLeast0: it is reported and comes back as 0.
    if (value <= 0.0f)
    {
        ReportClothError("value must be greater than 0", instanceID);
        return 0.0f;
    }
    return value;
}
float ClampAtLeast0(float value, int instanceID)
{
    if (value < 0.0f)
    {
        ReportClothError("value must be greater than or equal to 0", instanceID);
        return 0.0f;
    }
    return value;
}
float ClampAtMost1(float value, int instanceID)
{
    if (value > 1.0f)
    {
        ReportClothError("value must be smaller than or equal to 1", instanceID);
        return 1.0f;
    }
    return value;
}

bool SameColor(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool SameVector(const Vector2f& a, const Vector2f& b)
{
    return a.x == b.x && a.y == b.y;
}

// Sizes the output to the larger of room and filled, then copies at most filled entries. With room
// 8, filled 4 and a source of 6, the output has 8 entries, of which the first 4 are copied; the
// tail waits for torn vertices. An empty source leaves the output empty, which later code reads as
// "the mesh has no such attribute".
template <class T> void CopyInMeshOrder(core::vector<T>& out, const core::vector<T>& source, size_t room, size_t filled)
{
    out.clear();
    if (source.empty())
        return;
    out.resize(std::max(room, filled));
    std::copy(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(std::min(filled, source.size())),
              out.begin());
}

// The stride is in bytes and the buffer may interleave other data, so the vector is copied
// bytewise and needs no alignment.
Vector3f LoadVector(const uint8_t* base, int stride, size_t index)
{
    Vector3f v;
    std::memcpy(&v, base + index * static_cast<size_t>(stride), sizeof(v));
    return v;
}

void StoreVector(uint8_t* base, int stride, size_t index, const Vector3f& v)
{
    std::memcpy(base + index * static_cast<size_t>(stride), &v, sizeof(v));
}
} // namespace

// --- Cloth ----------------------------------------------------------------------------------------------------
Cloth::Cloth(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Cloth::~Cloth()
{
    // The subclass has released its kit cloth already; nothing of the kit outlives the component.
    m_ClothNode.Unlink();
}

// One xorshift step: the oldest word x is mixed into t before the words move down by one, and the
// new w is both the result and part of the next state. All cloths share the sequence, so the order
// in which they draw decides the values each one gets.
uint32_t Cloth::DrawClothRandom()
{
    ClothRandom& r = Random();
    const uint32_t t = r.x ^ (r.x << 11);
    r.x = r.y;
    r.y = r.z;
    r.z = r.w;
    r.w = r.w ^ (r.w >> 19) ^ t ^ (t >> 8);
    return r.w;
}

void Cloth::ResetClothRandom()
{
    Random() = ClothRandom();
}

// Restarting the generator at each level load gives the same sequence of draws after every load.
// CleanupClass must unregister the same function.
void Cloth::InitializeClass()
{
    ResetClothRandom();
    GetEngineEventCallbacks().Register(EngineEventCallbacks::kLevelLoaded, &Cloth::ResetClothRandom);
}

void Cloth::CleanupClass()
{
    GetEngineEventCallbacks().Unregister(EngineEventCallbacks::kLevelLoaded, &Cloth::ResetClothRandom);
}

// Writes the fields only. A kit cloth that already exists gets these values when AwakeAfterLoad
// passes them through the setters.
void Cloth::Reset()
{
    Behaviour::Reset();
    m_BendingStiffness = 0.0f;
    m_StretchingStiffness = 1.0f;
    m_Damping = 0.0f;
    m_Thickness = 0.2f;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
    m_RandomAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
}

// Brings the kit in line with freshly loaded fields. An inactive object loses its kit cloth, an
// active one keeps a living cloth and marks it dirty so that FixedUpdate wakes it, and one without
// a cloth gets it from Create. The pause comes last because a cloth just created knows nothing of
// the component being disabled or paused.
void Cloth::AwakeAfterLoad(int awakeMode)
{
    if (m_Cloth != 0)
    {
        SetThickness(m_Thickness);
        SetBendingStiffness(m_BendingStiffness);
        SetStretchingStiffness(m_StretchingStiffness);
        SetDamping(m_Damping);
        SetUseGravity(m_UseGravity);
        SetSelfCollision(m_SelfCollision);
    }
    Behaviour::AwakeAfterLoad(awakeMode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        Release();
    else if (m_Cloth != 0)
        m_Dirty = true;
    else
        Create();
    if (!GetEnabled() || m_PauseCount != 0)
        Pause();
}

void Cloth::Deactivate(int operation)
{
    Behaviour::Deactivate(operation);
    Release();
}

void Cloth::AddToManagers()
{
    GetFixedBehaviourManager().AddBehaviour(m_ClothNode, -1);
}

void Cloth::RemoveFromManagers()
{
    BaseBehaviourManager::RemoveBehaviour(m_ClothNode);
}

// Maps each draw from [0, 1] to a factor from 1 down to -1 and adds that share of the random
// acceleration. With external 1, random 2 and a draw of 0.25 the result is 1 + 2 * 0.5 = 2. The
// braces evaluate the draws from left to right, so x, y and z take consecutive numbers.
Vector3f Cloth::RandomizedAcceleration()
{
    const float r[3] = {RandomUnit(DrawClothRandom()), RandomUnit(DrawClothRandom()), RandomUnit(DrawClothRandom())};
    Vector3f a;
    a.x = m_ExternalAcceleration.x + m_RandomAcceleration.x * (1.0f - 2.0f * r[0]);
    a.y = m_ExternalAcceleration.y + m_RandomAcceleration.y * (1.0f - 2.0f * r[1]);
    a.z = m_ExternalAcceleration.z + m_RandomAcceleration.z * (1.0f - 2.0f * r[2]);
    return a;
}

void Cloth::FixedUpdate()
{
    if (m_Cloth != 0)
    {
        physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
        kit.SetClothExternalAcceleration(m_Cloth, ToKit(RandomizedAcceleration()));
        // A changed setting has to wake a cloth that the kit let fall asleep, or the change would
        // not show. A paused cloth stays asleep; the flag may still be cleared below, since Resume
        // wakes the cloth itself.
        if (m_Dirty && !m_AsleepByPause)
            kit.WakeUpCloth(m_Cloth, kClothWakeCounter);
    }
    m_Dirty = false;
}

void Cloth::SetEnabled(bool enabled)
{
    // Leaving early on an unchanged state keeps the pause count balanced: only a real change may
    // add or take one.
    if (enabled == GetEnabled())
        return;
    Behaviour::SetEnabled(enabled);
    SetPaused(!enabled);
}

// Pauses nest: two calls with true bring the count from 0 to 2, the first false leaves 1 and the
// cloth still paused, and the second reaches 0 and resumes it. The count moves even without a kit
// cloth, so that AwakeAfterLoad can pause one that is created later.
void Cloth::SetPaused(bool pause)
{
    m_PauseCount += pause ? 1 : -1;
    if (m_Cloth == 0)
        return;
    if (m_PauseCount != 0)
        Pause();
    else
        Resume();
}

void Cloth::Pause()
{
    if (m_Cloth == 0)
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    // m_AsleepByPause records that the pause, not the kit, put the cloth to sleep. A cloth already
    // at rest is left unmarked, so Resume does not wake it needlessly.
    if (!kit.IsClothSleeping(m_Cloth))
    {
        m_AsleepByPause = true;
        kit.PutClothToSleep(m_Cloth);
    }
}

void Cloth::Resume()
{
    if (!m_AsleepByPause)
        return;
    m_AsleepByPause = false;
    if (m_Cloth != 0)
        physkit::GetPhysicsKit().WakeUpCloth(m_Cloth, kClothWakeCounter);
}

// Frees the kit cloth together with its cooked mesh. The mesh handle has to be read while the
// cloth still exists, and the cloth goes before the mesh it uses. All counts drop to zero, so
// UpdateRenderData finds nothing new until the next build; a second call finds no handle and only
// repeats the resets.
void Cloth::Release()
{
    if (m_Cloth != 0)
    {
        physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
        const physkit::ClothMeshHandle mesh = kit.GetClothMesh(m_Cloth);
        kit.ReleaseCloth(m_Cloth);
        kit.ReleaseClothMesh(mesh);
        m_Cloth = 0;
        m_ClothScene = 0;
    }
    m_AsleepByPause = false;
    m_NumSimulatedVertices = m_KitVertexCount = m_NumRenderVertices = 0;
    m_NumSimulatedIndices = m_KitIndexCount = m_NumRenderIndices = m_KitParentIndexCount = 0;
}

// Reads the current flags and changes just the given one, so that the settings kept in the other
// bits survive.
void Cloth::ChangeKitFlag(uint32_t flag, bool value)
{
    if (m_Cloth == 0)
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    const uint32_t flags = kit.GetClothFlags(m_Cloth);
    kit.SetClothFlags(m_Cloth, value ? (flags | flag) : (flags & ~flag));
}

void Cloth::SetThickness(float value)
{
    value = ClampAbove0(value, GetInstanceID());
    // The flag is only ever raised here, never lowered, so an earlier change still waiting for
    // FixedUpdate is not lost when this value stays the same.
    m_Dirty = m_Dirty || value != m_Thickness;
    m_Thickness = value;
    if (m_Cloth != 0)
    {
        physkit::GetPhysicsKit().SetClothValue(m_Cloth, physkit::kClothThickness, value);
        physkit::GetPhysicsKit().SetClothValue(m_Cloth, physkit::kClothSelfCollisionThickness, value);
    }
}

// Zero is expressed by switching the bending flag off rather than by sending a zero. For example
// 0.3 sends the value and raises the flag, 1.5 is stored and sent as 1, and 0 only lowers the
// flag. SetDamping works the same way.
void Cloth::SetBendingStiffness(float value)
{
    value = ClampAtMost1(ClampAtLeast0(value, GetInstanceID()), GetInstanceID());
    m_Dirty = m_Dirty || value != m_BendingStiffness;
    m_BendingStiffness = value;
    if (m_Cloth == 0)
        return;
    if (value > 0.0f)
        physkit::GetPhysicsKit().SetClothValue(m_Cloth, physkit::kClothBendingStiffness, value);
    ChangeKitFlag(physkit::kClothBending, value > 0.0f);
}

void Cloth::SetStretchingStiffness(float value)
{
    value = ClampAtMost1(ClampAbove0(value, GetInstanceID()), GetInstanceID());
    m_Dirty = m_Dirty || value != m_StretchingStiffness;
    m_StretchingStiffness = value;
    if (m_Cloth != 0)
        physkit::GetPhysicsKit().SetClothValue(m_Cloth, physkit::kClothStretchingStiffness, value);
}

void Cloth::SetDamping(float value)
{
    value = ClampAtMost1(ClampAtLeast0(value, GetInstanceID()), GetInstanceID());
    m_Dirty = m_Dirty || value != m_Damping;
    m_Damping = value;
    if (m_Cloth == 0)
        return;
    if (value > 0.0f)
        physkit::GetPhysicsKit().SetClothValue(m_Cloth, physkit::kClothDampingCoefficient, value);
    ChangeKitFlag(physkit::kClothDamping, value > 0.0f);
}

void Cloth::SetUseGravity(bool value)
{
    m_Dirty = m_Dirty || value != m_UseGravity;
    m_UseGravity = value;
    ChangeKitFlag(physkit::kClothGravity, value);
}

void Cloth::SetSelfCollision(bool value)
{
    m_Dirty = m_Dirty || value != m_SelfCollision;
    m_SelfCollision = value;
    ChangeKitFlag(physkit::kClothSelfCollision, value);
}

// Fills the simulation arrays, and where needed separate render arrays, from the source mesh;
// false means there is nothing to cook. capacityFactor 2 reserves room for as many torn vertices
// as there are simulated ones. With 100 mesh vertices welded to 80, the simulation arrays hold 160
// entries and separate render arrays hold 100 + 80 = 180. keepRemap keeps the table from mesh
// vertex to welded vertex and makes no render arrays.
bool Cloth::BuildClothMeshData(bool worldSpace, bool keepRemap, int capacityFactor)
{
    Mesh* mesh = m_SourceMesh.Resolve();
    if (mesh == nullptr)
        return false;
    CollisionMeshData data;
    if (!ExtractCollisionMeshData(*mesh, data, &m_Remap))
        return false;
    const uint32_t meshVertices = mesh->GetVertexCount();
    const uint32_t simulated = static_cast<uint32_t>(data.vertices.size());
    const uint32_t capacity = simulated * static_cast<uint32_t>(capacityFactor);
    // Torn vertices are numbered on from the welded ones: every one of them must stay within 16-bit indices.
    if (capacity > kMaxClothVertices)
    {
        ReportClothError("Cloth mesh has too many vertices for tearing: with room for its torn vertices it passes "
                         "the 65536 vertices that 16-bit indices reach.",
                         GetInstanceID());
        m_Remap.clear();
        return false;
    }
    m_NumSimulatedVertices = simulated;
    m_NumSimulatedIndices = static_cast<uint32_t>(data.indices.size());

    core::vector<Vector2f> uv0, uv1;
    core::vector<ColorRGBA32> colors;
    mesh->GetUv(0, uv0);
    mesh->GetUv(1, uv1);
    mesh->GetColors32(colors);
    if (!keepRemap)
    {
        // Without the remap, welded vertex w is drawn with the attributes of mesh vertex w. The
        // table can therefore go only if every vertex past the simulated count has the same UVs
        // and colours as the one it welds to; a single UV seam keeps it.
        bool drop = meshVertices <= simulated;
        if (!drop)
        {
            drop = true;
            for (uint32_t v = simulated; v < meshVertices && drop; ++v)
            {
                const uint16_t w = m_Remap[v];
                // An attribute takes part only when it has one entry per mesh vertex, which also
                // keeps both indices in range.
                if ((uv0.size() == meshVertices && !SameVector(uv0[v], uv0[w])) ||
                    (uv1.size() == meshVertices && !SameVector(uv1[v], uv1[w])) ||
                    (colors.size() == meshVertices && !SameColor(colors[v], colors[w])))
                    drop = false;
            }
        }
        if (drop)
            m_Remap.clear();
    }

    m_Vertices = std::move(data.vertices);
    // The arrays get their full capacity now, because the kit is given their addresses and sizes
    // and they cannot grow once it writes to them.
    m_Vertices.resize(capacity);
    m_Normals.assign(capacity, Vector3f(0.0f, 0.0f, 0.0f));
    m_Indices = std::move(data.indices);
    m_Indices.resize(static_cast<size_t>(m_NumSimulatedIndices) * static_cast<size_t>(capacityFactor), 0);
    // Parent indices matter only when vertices can tear. Left empty, they make FillClothDesc pass
    // no parent array at all.
    if (capacityFactor < 2)
        m_ParentIndices.clear();
    else
        m_ParentIndices.assign(capacity, 0);

    size_t renderRoom = capacity;
    if (!m_Remap.empty() && !keepRemap)
    {
        // The mesh's own triangles in mesh vertex numbering.
        m_RenderIndices.clear();
        // Submeshes of other topologies are skipped, and a trailing incomplete triangle is cut
        // off: 10 indices contribute 9.
        for (uint32_t subMesh = 0; subMesh < mesh->GetSubMeshCount(); ++subMesh)
        {
            const SubMesh& sub = mesh->GetSubMeshFast(subMesh);
            const uint16_t* indices = mesh->GetSubMeshIndexStart(subMesh);
            if (indices != nullptr && sub.topology == kMeshTopologyTriangles)
                m_RenderIndices.insert(m_RenderIndices.end(), indices, indices + (sub.indexCount / 3) * 3);
        }
        m_NumRenderIndices = static_cast<uint32_t>(m_RenderIndices.size());
        m_RenderIndices.resize(m_RenderIndices.size() + static_cast<size_t>(capacityFactor - 1) * m_NumSimulatedIndices,
                               0);
        renderRoom = meshVertices + static_cast<size_t>(capacityFactor - 1) * simulated;
        m_RenderVertices.assign(renderRoom, Vector3f(0.0f, 0.0f, 0.0f));
        m_RenderNormals.assign(renderRoom, Vector3f(0.0f, 0.0f, 0.0f));
        m_NumRenderVertices = meshVertices;
        m_DrawPositions = &m_RenderVertices;
        m_DrawNormals = &m_RenderNormals;
        m_DrawIndices = &m_RenderIndices;
    }
    else
    {
        m_RenderVertices = core::vector<Vector3f>();
        m_RenderNormals = core::vector<Vector3f>();
        m_RenderIndices = core::vector<uint16_t>();
        // Here the simulation arrays are drawn directly, so the draw pointers refer to them and no
        // second copy has to be kept in step.
        m_NumRenderVertices = simulated;
        m_NumRenderIndices = m_NumSimulatedIndices;
        m_DrawPositions = &m_Vertices;
        m_DrawNormals = &m_Normals;
        m_DrawIndices = &m_Indices;
    }

    core::vector<Vector3f> normals;
    mesh->GetNormals(normals);
    const bool hasNormals = normals.size() == meshVertices && meshVertices > 0;
    if (hasNormals)
    {
        // Without a remap the first simulated normals are taken as they stand. With one, several
        // mesh vertices may write to the same welded normal, and the last of them wins.
        if (m_Remap.empty())
            std::copy(normals.begin(), normals.begin() + std::min<size_t>(simulated, normals.size()),
                      m_Normals.begin());
        else
            for (uint32_t i = 0; i < meshVertices; ++i)
                m_Normals[m_Remap[i]] = normals[i];
    }
    else
        ReportMessage("Cloth simulation requires normals!", 0, "", 0, kModeWarning, GetInstanceID());

    core::vector<Vector4f> tangents;
    mesh->GetTangents(tangents);
    // A cloth that keeps its remap writes back into the skin's own vertex buffers, so it needs no
    // attribute copies here.
    if (!keepRemap)
    {
        CopyInMeshOrder(m_UV0, uv0, renderRoom, m_NumRenderVertices);
        CopyInMeshOrder(m_UV1, uv1, renderRoom, m_NumRenderVertices);
        CopyInMeshOrder(m_Colors, colors, renderRoom, m_NumRenderVertices);
        CopyInMeshOrder(m_Tangents, tangents, renderRoom, m_NumRenderVertices);
    }
    else
    {
        m_UV0.clear();
        m_UV1.clear();
        m_Colors.clear();
        m_Tangents.clear();
    }

    // Positions take the full matrix including scale, while normals and tangents take the one
    // without scale so that they are only turned. Skinned cloth skips this, as its positions
    // arrive anew from the skin.
    if (worldSpace)
    {
        Transform* transform = GetGameObject().GetTransformPtr();
        const Matrix4x4f toWorld = transform->GetLocalToWorldMatrix();
        const Matrix4x4f rotation = transform->GetLocalToWorldMatrixNoScale();
        for (uint32_t i = 0; i < simulated; ++i)
            m_Vertices[i] = toWorld.MultiplyPoint3(m_Vertices[i]);
        if (hasNormals)
            for (uint32_t i = 0; i < simulated; ++i)
                m_Normals[i] = rotation.MultiplyVector3(m_Normals[i]);
        for (size_t i = 0; i < std::min<size_t>(simulated, m_Tangents.size()); ++i)
        {
            Vector3f t = rotation.MultiplyVector3(Vector3f(m_Tangents[i].x, m_Tangents[i].y, m_Tangents[i].z));
            const float length = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
            // A tangent of almost no length becomes zero instead of being divided by its length; w
            // is carried over unchanged.
            t = length > 1e-5f ? Vector3f(t.x / length, t.y / length, t.z / length) : Vector3f(0.0f, 0.0f, 0.0f);
            m_Tangents[i] = Vector4f(t.x, t.y, t.z, m_Tangents[i].w);
        }
    }
    // Starting at the simulated count means that nothing looks torn: CheckTorn and
    // UpdateRenderData react only once the kit writes a larger number here.
    m_KitVertexCount = simulated;
    return true;
}

// Cooks into a memory stream and creates the kit mesh from it, logging an error and returning 0 if
// either step fails. The caller owns the mesh until CreateCloth succeeds; after that Release finds
// it through the cloth and frees it.
physkit::ClothMeshHandle Cloth::CookClothMesh(bool tearable)
{
    physkit::ClothMeshDesc desc;
    desc.numVertices = m_NumSimulatedVertices;
    desc.numTriangles = m_NumSimulatedIndices / 3;
    desc.pointStrideBytes = sizeof(Vector3f);
    desc.triangleStrideBytes = 3 * sizeof(uint16_t);
    desc.points = m_Vertices.data();
    desc.triangles = m_Indices.data();
    desc.flags = physkit::kClothMesh16BitIndices | (tearable ? physkit::kClothMeshTearable : 0u);
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    MemoryStream stream(nullptr, 0);
    physkit::ClothMeshHandle mesh = 0;
    if (kit.CookClothMesh(desc, stream))
    {
        // Cooking leaves the stream at its end, so it must go back to the start before the mesh is
        // read from it.
        stream.Rewind();
        mesh = kit.CreateClothMesh(stream);
    }
    if (mesh == 0)
        ReportClothError("Failed cooking cloth", GetInstanceID());
    return mesh;
}

// Describes the cloth to the kit. The descriptor holds addresses of this object's arrays and of
// its count fields, through which the kit reports vertices and indices, so BuildClothMeshData must
// have run and the component must outlive the kit cloth.
void Cloth::FillClothDesc(physkit::ClothDesc& desc, bool tearable)
{
    physkit::ClothMeshData& data = desc.meshData;
    data.verticesPosBegin = m_Vertices.data();
    data.verticesPosByteStride = sizeof(Vector3f);
    data.verticesNormalBegin = m_Normals.empty() ? nullptr : m_Normals.data();
    data.verticesNormalByteStride = sizeof(Vector3f);
    data.maxVertices = static_cast<uint32_t>(m_Vertices.size());
    data.numVerticesPtr = &m_KitVertexCount;
    data.indicesBegin = m_Indices.data();
    data.indicesByteStride = sizeof(uint16_t);
    data.maxIndices = static_cast<uint32_t>(m_Indices.size());
    data.numIndicesPtr = &m_KitIndexCount;
    if (!m_ParentIndices.empty())
    {
        data.parentIndicesBegin = m_ParentIndices.data();
        data.parentIndicesByteStride = sizeof(uint16_t);
        data.maxParentIndices = static_cast<uint32_t>(m_ParentIndices.size());
        data.numParentIndicesPtr = &m_KitParentIndexCount;
    }
    data.flags = physkit::kClothMesh16BitIndices;
    GameObject* gameObject = GetGameObjectPtr();
    desc.collisionGroup = static_cast<uint16_t>(gameObject != nullptr ? gameObject->GetLayer() : 0);
    // The mesh is cooked as part of filling the descriptor. A zero handle here is how Create
    // learns of the failure and gives up.
    desc.clothMesh = CookClothMesh(tearable);
    desc.bendingStiffness = m_BendingStiffness;
    desc.stretchingStiffness = m_StretchingStiffness;
    desc.dampingCoefficient = m_Damping;
    desc.thickness = m_Thickness;
    desc.selfCollisionThickness = m_Thickness;
    desc.userData = this;
    if (m_BendingStiffness > 0.0f)
        desc.flags |= physkit::kClothBending;
    if (m_Damping > 0.0f)
        desc.flags |= physkit::kClothDamping;
    // Gravity is both set and cleared explicitly, so the outcome does not depend on the
    // descriptor's default flags.
    if (m_UseGravity)
        desc.flags |= physkit::kClothGravity;
    else
        desc.flags &= ~static_cast<uint32_t>(physkit::kClothGravity);
    if (m_SelfCollision)
        desc.flags |= physkit::kClothSelfCollision;
}

// Takes over what the kit has written since the last call: first the vertices added by tearing
// with their attributes, then positions and normals if there is a remap, then the added indices.
void Cloth::UpdateRenderData()
{
    // What the kit wrote is checked against the arrays before anything is copied through it.
    const uint32_t capacity = static_cast<uint32_t>(m_Vertices.size());
    const uint32_t kitVertices = std::min(m_KitVertexCount, capacity);
    // Torn vertices follow the simulated ones in the kit's numbering and the render vertices in
    // the draw numbering. With 100 simulated, a remap of 140 and a kit count of 103, kit vertices
    // 100 to 102 become render vertices 140 to 142, and the remap gains the entries 100, 101 and
    // 102. Without a remap both numberings are the same and b equals s.
    if (kitVertices > m_NumSimulatedVertices)
    {
        const uint32_t s = m_NumSimulatedVertices;
        uint32_t n = kitVertices - s;
        const uint32_t b = m_Remap.empty() ? s : static_cast<uint32_t>(m_Remap.size());
        // The render arrays have room for as many torn vertices as the simulated ones.
        const size_t room = m_DrawPositions->size();
        n = static_cast<uint32_t>(std::min<size_t>(n, room > b ? room - b : 0));
        if (!m_Remap.empty())
            for (uint32_t k = 0; k < n; ++k)
                m_Remap.push_back(static_cast<uint16_t>(s + k));
        const uint32_t parents =
            std::min<uint32_t>(m_KitParentIndexCount, static_cast<uint32_t>(m_ParentIndices.size()));
        for (uint32_t k = 0; k < n; ++k)
        {
            const uint32_t vertex = s + k;
            // The kit gave no parent for this vertex, so there is nothing to copy its attributes
            // from.
            if (vertex >= parents)
                continue;
            uint32_t parent = m_ParentIndices[vertex];
            // The parent's attributes are at its render vertex: the same number without a remap, the first mesh
            // vertex that welds to it with one.
            if (!m_Remap.empty())
            {
                // Only entries from before this call are searched. If none matches, the result is
                // b, which the range check below rejects.
                const auto at = std::find(m_Remap.begin(), m_Remap.begin() + b, static_cast<uint16_t>(parent));
                parent = static_cast<uint32_t>(at - m_Remap.begin());
            }
            if (parent >= b)
                continue;
            auto copy = [&](auto& array)
            {
                // An attribute the mesh lacks has an empty array, and this bounds check then skips
                // it.
                if (b + k < array.size() && parent < array.size())
                    array[b + k] = array[parent];
            };
            copy(m_UV0);
            copy(m_UV1);
            copy(m_Colors);
            copy(m_Tangents);
        }
        // Moving the counts forward makes each torn vertex get its attributes just once; the next
        // call starts after these.
        m_NumSimulatedVertices = s + n;
        m_NumRenderVertices += n;
    }
    const uint32_t kitIndices = std::min(m_KitIndexCount, static_cast<uint32_t>(m_Indices.size()));
    if (!m_Remap.empty())
    {
        const size_t count = std::min<size_t>(m_NumRenderVertices, std::min(m_Remap.size(), m_RenderVertices.size()));
        // Spreads every welded vertex to all render vertices that share it, so both sides of a UV
        // seam get the same position and normal and the surface stays closed there.
        for (size_t i = 0; i < count; ++i)
        {
            const uint16_t v = m_Remap[i];
            if (v < m_Vertices.size())
            {
                m_RenderVertices[i] = m_Vertices[v];
                m_RenderNormals[i] = m_Normals[v];
            }
        }
        if (kitIndices > m_NumSimulatedIndices)
        {
            const uint32_t added = std::min<uint32_t>(
                kitIndices - m_NumSimulatedIndices,
                static_cast<uint32_t>(m_RenderIndices.size()) -
                    std::min<uint32_t>(m_NumRenderIndices, static_cast<uint32_t>(m_RenderIndices.size())));
            std::copy(m_Indices.begin() + m_NumSimulatedIndices, m_Indices.begin() + m_NumSimulatedIndices + added,
                      m_RenderIndices.begin() + m_NumRenderIndices);
            m_NumRenderIndices += added;
            m_NumSimulatedIndices = kitIndices;
        }
    }
    else if (kitIndices > m_NumSimulatedIndices)
    {
        // The kit writes straight into the arrays that are drawn, so only the counts need to
        // follow.
        m_NumSimulatedIndices = kitIndices;
        m_NumRenderIndices = kitIndices;
    }
}

// --- InteractiveCloth -----------------------------------------------------------------------------------------
InteractiveCloth::InteractiveCloth(MemLabelIdentifier label, ObjectCreationMode mode) : Cloth(label, mode) {}

// The kit cloth has to go here, while the arrays and counts it was given still exist; the base
// destructor does not release it.
InteractiveCloth::~InteractiveCloth()
{
    m_ClothNode.Unlink();
    Release();
}

void InteractiveCloth::Reset()
{
    Cloth::Reset();
    m_Friction = 0.5f;
    m_Density = 1.0f;
    m_Pressure = 0.0f;
    m_CollisionResponse = 0.0f;
    m_AttachmentTearFactor = 0.5f;
    m_AttachmentResponse = 0.2f;
    m_TearFactor = 0.0f;
    m_AttachedColliders.clear();
}

void InteractiveCloth::AddToManagers()
{
    GetFixedBehaviourManager().AddBehaviour(m_ClothNode, -1);
}

void InteractiveCloth::RemoveFromManagers()
{
    BaseBehaviourManager::RemoveBehaviour(m_ClothNode);
}

// A different mesh calls for a rebuild, which reads all values from the fields; otherwise the
// setters push them one by one, and SetTearFactor or SetDensity may still rebuild. The base runs
// last, so it decides by the object's active state whether the resulting cloth stays.
void InteractiveCloth::AwakeAfterLoad(int awakeMode)
{
    if (m_Cloth != 0)
    {
        if (m_Mesh != m_BuiltMesh)
            Create();
        SetFriction(m_Friction);
        SetPressure(m_Pressure);
        SetCollisionResponse(m_CollisionResponse);
        SetAttachmentTearFactor(m_AttachmentTearFactor);
        SetAttachmentResponse(m_AttachmentResponse);
        SetTearFactor(m_TearFactor);
        SetDensity(m_Density);
    }
    Cloth::AwakeAfterLoad(awakeMode);
}

void InteractiveCloth::Create()
{
    Release();
    // Recorded before any early return, so AwakeAfterLoad compares against the mesh last tried,
    // even if no cloth came of it.
    m_BuiltMesh = m_Mesh;
    m_SourceMesh = m_Mesh;
    if (m_Mesh.Resolve() == nullptr)
        return;
    // A rebuilt cloth starts whole, so pressure may act on it again.
    m_Torn = false;
    if (!BuildClothMeshData(true, false, m_TearFactor > 0.0f ? 2 : 1))
        return;
    physkit::ClothDesc desc;
    FillClothDesc(desc, true);
    if (desc.clothMesh == 0)
        return;
    desc.density = m_Density;
    desc.pressure = m_Pressure;
    desc.friction = m_Friction;
    // The stored factor counts from 0 and the kit receives it plus 1: 0.5 is sent as 1.5.
    // SetTearFactor and SetAttachmentTearFactor add the same 1 and must stay in step with this.
    if (m_TearFactor > 0.0f)
        desc.tearFactor = m_TearFactor + 1.0f;
    desc.collisionResponseCoefficient = m_CollisionResponse;
    desc.attachmentTearFactor = m_AttachmentTearFactor + 1.0f;
    desc.attachmentResponseCoefficient = m_AttachmentResponse;
    if (m_Pressure > 0.0f)
        desc.flags |= physkit::kClothPressure;
    if (m_CollisionResponse > 0.0f)
        desc.flags |= physkit::kClothCollisionTwoWay;
    if (m_TearFactor > 0.0f)
        desc.flags |= physkit::kClothTearable;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    const physkit::SceneHandle scene = GetPhysicsScene();
    m_Cloth = scene != 0 ? kit.CreateCloth(scene, desc) : 0;
    if (m_Cloth == 0)
    {
        // No cloth has taken over the cooked mesh, so it must be freed here or it would leak;
        // Release looks for meshes only through a living cloth.
        kit.ReleaseClothMesh(desc.clothMesh);
        return;
    }
    m_ClothScene = scene;
    // Attachments belong to the kit cloth and are lost with it, so each rebuild makes them again
    // from the stored list.
    for (const ClothAttachment& attachment : m_AttachedColliders)
        AttachToCollider(attachment.m_Collider.Resolve(), attachment.m_Tearable, attachment.m_TwoWayInteraction);
}

// A null collider counts as success, since an empty slot in the list is no failure. False means
// that the collider has no shape or that there is no kit cloth. The dirty flag makes the next
// FixedUpdate wake the cloth so that it reacts to the new attachment.
bool InteractiveCloth::AttachToCollider(Collider* collider, bool tearable, bool twoWay)
{
    if (collider == nullptr)
        return true;
    const physkit::ShapeHandle shape = collider->CreateIfNeeded();
    if (shape == 0 || m_Cloth == 0)
        return false;
    physkit::GetPhysicsKit().AttachClothToShape(m_Cloth, shape,
                                                (twoWay ? physkit::kClothAttachmentTwoWay : 0u) |
                                                    (tearable ? physkit::kClothAttachmentTearable : 0u));
    m_Dirty = true;
    return true;
}

// More kit vertices than simulated ones means the cloth has torn. Pressure is then switched off,
// and m_Torn keeps SetPressure from turning it on again until Create builds a whole cloth.
void InteractiveCloth::CheckTorn()
{
    if (m_KitVertexCount > m_NumSimulatedVertices)
    {
        m_Torn = true;
        ChangeKitFlag(physkit::kClothPressure, false);
    }
}

void InteractiveCloth::FixedUpdate()
{
    Cloth::FixedUpdate();
    if (m_Cloth != 0)
        CheckTorn();
}

void InteractiveCloth::UpdateRenderData()
{
    // Must come before the base call, which raises the simulated count to the kit's and would hide
    // the tear from this check.
    CheckTorn();
    Cloth::UpdateRenderData();
}

// Beyond sleeping, the paused cloth is made static and stops colliding. The flags are set even if
// the cloth was already asleep, when the base changes nothing.
void InteractiveCloth::Pause()
{
    Cloth::Pause();
    if (m_Cloth != 0)
    {
        ChangeKitFlag(physkit::kClothStatic, true);
        ChangeKitFlag(physkit::kClothDisableCollision, true);
    }
}

// The base may return early for a cloth that the pause did not put to sleep, so both flags are
// cleared here regardless.
void InteractiveCloth::Resume()
{
    Cloth::Resume();
    if (m_Cloth != 0)
    {
        ChangeKitFlag(physkit::kClothStatic, false);
        ChangeKitFlag(physkit::kClothDisableCollision, false);
    }
}

void InteractiveCloth::SetFriction(float value)
{
    value = ClampAtMost1(ClampAtLeast0(value, GetInstanceID()), GetInstanceID());
    m_Dirty = m_Dirty || value != m_Friction;
    m_Friction = value;
    if (m_Cloth != 0)
        physkit::GetPhysicsKit().SetClothValue(m_Cloth, physkit::kClothFriction, value);
}

void InteractiveCloth::SetDensity(float value)
{
    value = ClampAbove0(value, GetInstanceID());
    m_Dirty = m_Dirty || value != m_Density;
    m_Density = value;
    // Density is fixed when the kit cloth is created, so a differing value means a rebuild, which
    // starts again from the source mesh's shape. Comparing with the kit's own value avoids that
    // when nothing has changed.
    if (m_Cloth != 0 && physkit::GetPhysicsKit().GetClothValue(m_Cloth, physkit::kClothDensity) != value)
        Create();
}

void InteractiveCloth::SetPressure(float value)
{
    value = ClampAtLeast0(value, GetInstanceID());
    m_Dirty = m_Dirty || value != m_Pressure;
    m_Pressure = value;
    if (m_Cloth == 0)
        return;
    // On a torn cloth the new pressure is stored but not applied; the next Create uses it.
    const bool on = value > 0.0f && !m_Torn;
    if (on)
        physkit::GetPhysicsKit().SetClothValue(m_Cloth, physkit::kClothPressureValue, value);
    ChangeKitFlag(physkit::kClothPressure, on);
}

void InteractiveCloth::SetCollisionResponse(float value)
{
    value = ClampAtLeast0(value, GetInstanceID());
    m_Dirty = m_Dirty || value != m_CollisionResponse;
    m_CollisionResponse = value;
    if (m_Cloth == 0)
        return;
    if (value > 0.0f)
        physkit::GetPhysicsKit().SetClothValue(m_Cloth, physkit::kClothCollisionResponseCoefficient, value);
    ChangeKitFlag(physkit::kClothCollisionTwoWay, value > 0.0f);
}

void InteractiveCloth::SetTearFactor(float value)
{
    value = ClampAtLeast0(value, GetInstanceID());
    m_Dirty = m_Dirty || value != m_TearFactor;
    m_TearFactor = value;
    if (m_Cloth == 0)
        return;
    const bool tearable = (physkit::GetPhysicsKit().GetClothFlags(m_Cloth) & physkit::kClothTearable) != 0;
    // Crossing zero changes both the flag and the room reserved for torn vertices, so the cloth is
    // rebuilt: 0 to 0.5 rebuilds, while 0.5 to 0.8 only sends 1.8.
    if (tearable != (value > 0.0f))
        Create();
    else if (value > 0.0f)
        physkit::GetPhysicsKit().SetClothValue(m_Cloth, physkit::kClothTearFactor, value + 1.0f);
}

void InteractiveCloth::SetAttachmentTearFactor(float value)
{
    value = ClampAtLeast0(value, GetInstanceID());
    m_Dirty = m_Dirty || value != m_AttachmentTearFactor;
    m_AttachmentTearFactor = value;
    if (m_Cloth != 0 && value > 0.0f)
        physkit::GetPhysicsKit().SetClothValue(m_Cloth, physkit::kClothAttachmentTearFactor, value + 1.0f);
}

void InteractiveCloth::SetAttachmentResponse(float value)
{
    value = ClampAtMost1(ClampAtLeast0(value, GetInstanceID()), GetInstanceID());
    m_Dirty = m_Dirty || value != m_AttachmentResponse;
    m_AttachmentResponse = value;
    if (m_Cloth != 0)
        physkit::GetPhysicsKit().SetClothValue(m_Cloth, physkit::kClothAttachmentResponseCoefficient, value);
}

// --- SkinnedCloth ---------------------------------------------------------------------------------------------
SkinnedCloth::SkinnedCloth(MemLabelIdentifier label, ObjectCreationMode mode) : Cloth(label, mode) {}

// Called from here, Release is still this class's override, which also clears the renderer's
// pointer to the cloth. From the base destructor that override could no longer be reached.
SkinnedCloth::~SkinnedCloth()
{
    m_Coefficients.clear();
    m_ClothNode.Unlink();
    Release();
}

void SkinnedCloth::Reset()
{
    Cloth::Reset();
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
    m_Coefficients.clear();
    // A reset of a cloth the kit already simulates (adding the component resets it once more after its
    // first awake made the kit cloth) refills the list with the default entry for every simulated vertex at
    // once: left empty, scripts would read no coefficients until the next blend step sent them again.
    if (m_Cloth != 0)
        ApplyCoefficients();
}

// Runs from the late manager instead of the fixed one, because LateUpdate works with the frame's
// delta time.
void SkinnedCloth::AddToManagers()
{
    GetLateBehaviourManager().AddBehaviour(m_ClothNode, -1);
}

void SkinnedCloth::RemoveFromManagers()
{
    BaseBehaviourManager::RemoveBehaviour(m_ClothNode);
}

SkinnedMeshRenderer* SkinnedCloth::GetSkinnedMeshRenderer() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<SkinnedMeshRenderer*>(gameObject->FindComponentDerivedFrom(SkinnedMeshRenderer::kClassID))
               : nullptr;
}

// Without a renderer or root the origin is returned every time, so LateUpdate sees no movement.
Vector3f SkinnedCloth::RootPosition() const
{
    SkinnedMeshRenderer* renderer = GetSkinnedMeshRenderer();
    Transform* root = renderer != nullptr ? renderer->GetRootTransform() : nullptr;
    return root != nullptr ? root->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void SkinnedCloth::SetRendererLink(bool linked)
{
    if (linked)
    {
        if (SkinnedMeshRenderer* renderer = GetSkinnedMeshRenderer())
            LinkRenderer(*renderer);
        return;
    }
    // The linked renderer is found again by its instance ID: when the game object goes, its renderer may have
    // gone before this cloth, and the game object's component list still names it.
    Object* object = m_LinkedRenderer != 0 ? Object::FindLiveObject(m_LinkedRenderer) : nullptr;
    // Cleared before the lookup is judged, so a repeated unlink finds no ID and does nothing.
    m_LinkedRenderer = 0;
    if (object == nullptr || !object->IsDerivedFrom(SkinnedMeshRenderer::kClassID))
        return;
    auto* renderer = static_cast<SkinnedMeshRenderer*>(object);
    // The renderer may point to another cloth by now, and that link must not be cut.
    if (renderer->GetCloth() == this)
        renderer->SetCloth(nullptr);
}

void SkinnedCloth::LinkRenderer(SkinnedMeshRenderer& renderer)
{
    renderer.SetCloth(this);
    m_LinkedRenderer = renderer.GetInstanceID();
}

// Rebuilds the kit cloth from the renderer's current mesh. Release comes first and also cuts the
// renderer link, which is why LinkRenderer has to follow it.
void SkinnedCloth::Create()
{
    Release();
    SkinnedMeshRenderer* renderer = GetSkinnedMeshRenderer();
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return;
    // The motion history restarts at the present position; otherwise the first LateUpdate would
    // take the distance from an old one as speed.
    m_PreviousRootPosition = RootPosition();
    m_PreviousU = Vector3f(0.0f, 0.0f, 0.0f);
    LinkRenderer(*renderer);
    m_SourceMesh = PPtr<Mesh>(mesh);
    // Mesh space, since the skin supplies the positions; the remap is kept because
    // UpdateClothFromSkin and ReadBack need an entry for each mesh vertex; and there is no room
    // for tearing.
    if (!BuildClothMeshData(false, true, 1))
        return;
    physkit::ClothDesc desc;
    FillClothDesc(desc, false);
    if (desc.clothMesh == 0)
        return;
    desc.flags |= physkit::kClothDisableCollision;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    const physkit::SceneHandle scene = PickClothScene();
    m_Cloth = scene != 0 ? kit.CreateCloth(scene, desc) : 0;
    if (m_Cloth == 0)
        kit.ReleaseClothMesh(desc.clothMesh);
    else
        m_ClothScene = scene;
    ApplyCoefficients();
    m_OutPositions = m_OutNormals = m_OutTangents = nullptr;
    m_OutStride = 0;
}

// The output pointers belong to the caller of UpdateClothFromSkin. Once they are null, ReadBack
// does nothing.
void SkinnedCloth::Release()
{
    Cloth::Release();
    SetRendererLink(false);
    m_OutPositions = m_OutNormals = m_OutTangents = nullptr;
}

// Fits the list to the simulated vertices, keeping existing entries, and sends it to the kit.
// While blending, a scaled copy is sent so that the stored distances stay as they were set: at
// blend 0.5 a maxDistance of 2 goes out as 1, and at 0 no vertex may leave its skinned position.
// The casts need both coefficient types to have the same layout.
void SkinnedCloth::ApplyCoefficients()
{
    m_Coefficients.resize(m_NumSimulatedVertices);
    if (m_Cloth == 0 || m_Coefficients.empty())
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    if (m_ConstraintBlend == 1.0f)
    {
        kit.SetClothConstrainCoefficients(
            m_Cloth, reinterpret_cast<const physkit::ClothConstrainCoefficients*>(m_Coefficients.data()),
            sizeof(ClothConstrainCoefficients));
        return;
    }
    core::vector<ClothConstrainCoefficients> scaled = m_Coefficients;
    for (ClothConstrainCoefficients& c : scaled)
        c.maxDistance *= m_ConstraintBlend;
    kit.SetClothConstrainCoefficients(m_Cloth,
                                      reinterpret_cast<const physkit::ClothConstrainCoefficients*>(scaled.data()),
                                      sizeof(ClothConstrainCoefficients));
}

void SkinnedCloth::LateUpdate()
{
    const TimeManager* time = GetTimeManagerIfExists();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const float inverseDt = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    if (m_Cloth != 0)
    {
        const float r[3] = {RandomUnit(DrawClothRandom()), RandomUnit(DrawClothRandom()),
                            RandomUnit(DrawClothRandom())};
        const Vector3f p = RootPosition();
        // This is the root's velocity reversed, since the cloth should lag behind the movement.
        // Without a time manager the inverse delta is 0, and only the external and random parts
        // remain.
        const Vector3f u = (m_PreviousRootPosition - p) * inverseDt;
        const Vector3f uOld = m_PreviousU;
        const float speed = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
        float a[3];
        // Adds a drag that grows with the square of the speed and a push against the root's
        // acceleration. If the root starts from rest and moves 0.1 along x in 0.1 s, u.x is -1; at
        // scales 0.5 and 1 the drag gives -0.5 and the acceleration term -(0 + 1) * 10 = -10, so x
        // gains -10.5.
        for (int i = 0; i < 3; ++i)
            a[i] = m_ExternalAcceleration[i] + m_RandomAcceleration[i] * (1.0f - 2.0f * r[i]) +
                   u[i] * speed * m_WorldVelocityScale - (uOld[i] - u[i]) * inverseDt * m_WorldAccelerationScale;
        m_PreviousRootPosition = p;
        m_PreviousU = u;
        physkit::GetPhysicsKit().SetClothExternalAcceleration(m_Cloth, physkit::Vec3{a[0], a[1], a[2]});
    }
    if (m_ConstraintBlend != m_TargetBlend)
    {
        if (m_BlendTime == 0.0f)
            m_ConstraintBlend = m_TargetBlend;
        else
        {
            // With a blend time of 0.1 and frames of 0.02 each step is 0.2, so a full blend takes
            // about five frames. The min and max stop at the target exactly, which the comparison
            // above needs in order to end the blend.
            const float step = dt / m_BlendTime;
            m_ConstraintBlend = m_ConstraintBlend < m_TargetBlend ? std::min(m_TargetBlend, m_ConstraintBlend + step)
                                                                  : std::max(m_TargetBlend, m_ConstraintBlend - step);
        }
        ApplyCoefficients();
        // A finished fade-out disables the component. The target is tested as well, because a
        // fade-in also stands at 0 when its first frame has no delta time.
        if (m_ConstraintBlend == 0.0f && m_TargetBlend == 0.0f)
            SetEnabled(false);
    }
}

// Enabling starts with the cloth held to the skin and frees it over 0.1 s, so it does not jump.
// The root may have moved meanwhile, so the motion history restarts. Disabling cuts the renderer
// link.
void SkinnedCloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Cloth::SetEnabled(enabled);
    if (!enabled)
    {
        SetRendererLink(false);
        return;
    }
    m_ConstraintBlend = 0.0f;
    m_TargetBlend = 1.0f;
    m_BlendTime = 0.1f;
    m_FirstUpdate = true;
    SetRendererLink(true);
    m_PreviousRootPosition = RootPosition();
    m_PreviousU = Vector3f(0.0f, 0.0f, 0.0f);
}

// Takes the skinned vertices into the welded arrays, hands them to the kit as constraints and
// remembers the caller's buffers. ReadBack later writes into those buffers, so they must stay
// valid and writable until then.
void SkinnedCloth::UpdateClothFromSkin(const Vector3f* positions, const Vector3f* normals, const Vector4f* tangents,
                                       int stride)
{
    SkinnedMeshRenderer* renderer = GetSkinnedMeshRenderer();
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (positions == nullptr || mesh == nullptr)
        return;
    if (mesh != m_SourceMesh.Resolve() || mesh->GetVertexCount() != m_Remap.size())
        Create();
    // The rebuild may have failed. Without one remap entry per mesh vertex, or with a stride too
    // small for a vector, the loops would run outside the buffers.
    if (m_Remap.size() != mesh->GetVertexCount() || stride < static_cast<int>(sizeof(Vector3f)))
        return;
    Transform* root = renderer->GetRootTransform();
    Quaternionf q = root != nullptr ? root->GetRotation() : Quaternionf::identity;
    // Negating x, y and z gives the conjugate, which is the inverse of a unit rotation.
    q.x = -q.x;
    q.y = -q.y;
    q.z = -q.z;
    m_InverseRootRotation = QuaternionToMatrix3x3(q);
    const uint8_t* positionBytes = reinterpret_cast<const uint8_t*>(positions);
    const uint8_t* normalBytes = reinterpret_cast<const uint8_t*>(normals);
    for (size_t i = 0; i < m_Remap.size(); ++i)
    {
        const uint16_t v = m_Remap[i];
        if (v >= m_Vertices.size())
            continue;
        m_Vertices[v] = LoadVector(positionBytes, stride, i);
        if (normals != nullptr)
            m_Normals[v] = LoadVector(normalBytes, stride, i);
    }
    if (m_Cloth != 0)
    {
        physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
        // On the first update after enabling, the cloth itself is placed on the skin; otherwise it
        // would have to be pulled there from wherever it was last simulated.
        if (m_FirstUpdate)
        {
            m_FirstUpdate = false;
            kit.SetClothPositions(m_Cloth, m_Vertices.data(), sizeof(Vector3f));
        }
        kit.SetClothConstrainPositions(m_Cloth, m_Vertices.data(), sizeof(Vector3f));
        if (normals != nullptr)
            kit.SetClothConstrainNormals(m_Cloth, m_Normals.data(), sizeof(Vector3f));
    }
    m_OutPositions = const_cast<uint8_t*>(positionBytes);
    m_OutNormals = const_cast<uint8_t*>(normalBytes);
    m_OutTangents = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(tangents));
    m_OutStride = stride;
}

// Turns the simulated vertices by the inverse root rotation and writes them over the skin's
// output. The arrays are turned in place, so it should run once for each time they are filled; a
// second run would turn the same data again.
void SkinnedCloth::ReadBack()
{
    if (m_OutPositions == nullptr)
        return;
    const uint32_t count = std::min<uint32_t>(m_NumSimulatedVertices, static_cast<uint32_t>(m_Vertices.size()));
    for (uint32_t i = 0; i < count; ++i)
    {
        m_Vertices[i] = m_InverseRootRotation.MultiplyVector3(m_Vertices[i]);
        m_Normals[i] = m_InverseRootRotation.MultiplyVector3(m_Normals[i]);
    }
    for (size_t i = 0; i < m_Remap.size(); ++i)
    {
        const uint16_t v = m_Remap[i];
        // Such a mesh vertex keeps the value the skin wrote for it.
        if (v >= count)
            continue;
        StoreVector(m_OutPositions, m_OutStride, i, m_Vertices[v]);
        if (m_OutNormals != nullptr)
            StoreVector(m_OutNormals, m_OutStride, i, m_Normals[v]);
    }
    // Tangents are not simulated: the skin's own are only turned like the positions, and w stays
    // as it is.
    if (m_OutTangents != nullptr)
        for (size_t i = 0; i < m_Remap.size(); ++i)
        {
            Vector4f t;
            std::memcpy(&t, m_OutTangents + i * static_cast<size_t>(m_OutStride), sizeof(t));
            const Vector3f r = m_InverseRootRotation.MultiplyVector3(Vector3f(t.x, t.y, t.z));
            t = Vector4f(r.x, r.y, r.z, t.w);
            std::memcpy(m_OutTangents + i * static_cast<size_t>(m_OutStride), &t, sizeof(t));
        }
}
} // namespace Zorva
