#pragma once
// Mesh (class 43): the triangle-mesh asset. Owns its VertexData, a 16-bit index buffer cut into contiguous
// submeshes, local bounds, skinning data (bone influences, bind poses, bone name hashes) and the vertex
// buffer it hands to the device. Edits only raise dirty flags and tell the mesh's users ("OnDidModifyMesh",
// "OnDidModifyMeshBounds", "OnDidModifyMeshDelete"); the vertex buffer is brought up to date when a renderer
// asks for it while drawing (GetVertexBuffer). Main thread only.
//
// Loaded data is outside input: submesh ranges are checked against the index buffer and indices against the
// vertex count wherever they are followed, so a damaged record reads as empty instead of out of bounds.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Mesh/BlendShapeData.h"
#include "Runtime/Mesh/MeshKitShapes.h"
#include "Runtime/Mesh/VertexData.h"

#include <cstdint>

class VBO;
struct MessageIdentifier;
struct MinMaxAABB;

enum MeshTopology : int32_t
{
    kMeshTopologyTriangles = 0,
    kMeshTopologyTriangleStrip = 1,
    kMeshTopologyQuads = 2,
    kMeshTopologyLines = 3,
    kMeshTopologyLineStrip = 4,
    kMeshTopologyPoints = 5,
};

// Options of Mesh::SetIndices.
enum MeshSetIndicesOptions : uint32_t
{
    kMeshIndices16Bit = 0x1,            // the source holds 16-bit indices (else 32-bit, stored truncated)
    kMeshIndicesDirtyCollision = 0x4,   // mark the collision data dirty
    kMeshIndicesOnlyReserve = 0x8,      // make the room only: no null check, no range check, no copy
    kMeshIndicesWholeMeshBounds = 0x10, // submesh 0 takes the whole mesh's range and bounds
    kMeshIndicesCallerBounds = 0x20,    // the caller gives the submesh its bounds (SetSubMeshBounds) afterwards
};

// Four weights and four bone indices per vertex (the script BoneWeight layout).
struct BoneInfluence
{
    float weight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t boneIndex[4] = {0, 0, 0, 0};
};

// The two heaviest influences, renormalised.
struct BoneInfluence2
{
    float weight[2] = {0.0f, 0.0f};
    int32_t boneIndex[2] = {0, 0};
};

// The skinning kernels read these records as they are laid out here.
static_assert(sizeof(BoneInfluence) == 32 && sizeof(BoneInfluence2) == 16, "skinning kernel influence layouts");

// A node of a mesh's user list: the object told about the mesh's changes.
struct MeshUserNode
{
    MeshUserNode* prev = this;
    MeshUserNode* next = this;
    Object* owner = nullptr;

    explicit MeshUserNode(Object* user = nullptr) : owner(user) {}
    ~MeshUserNode() { Unlink(); }
    MeshUserNode(const MeshUserNode&) = delete;
    MeshUserNode& operator=(const MeshUserNode&) = delete;
    bool IsLinked() const { return next != this; }
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
};

// A one-frame renderer drawing a mesh: told when the mesh goes away and when its bounds change.
class MeshIntermediateUser
{
  public:
    virtual ~MeshIntermediateUser() { m_Node.Unlink(); }
    virtual void OnMeshReleased() = 0;
    virtual void OnMeshBoundsChanged() {}

  private:
    friend class Mesh;
    struct Node
    {
        Node* prev = this;
        Node* next = this;
        MeshIntermediateUser* owner = nullptr;
        void Unlink()
        {
            prev->next = next;
            next->prev = prev;
            prev = next = this;
        }
    };
    Node m_Node;
};

class Mesh : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(Mesh, NamedObject, 43, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr uint32_t kMaxVertexCount = 65535;

    explicit Mesh(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Mesh() override;

    void ReleaseMainThreadResources() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadOffThread() override;
    void CheckConsistency() override {}
    bool QueryClassFlag() const override { return true; }
    int GetRuntimeMemorySize() const override;

    static void RegisterClass() { RegisterObjectClass<Mesh>(); }

    // Stored form "Mesh" (version 8, MeshSerialization.cpp): the plain arrays, or at mesh compression 1 to 3
    // the packed "m_CompressedMesh" with the plain arrays stored empty (in-memory copies keep them plain).
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // ---- Vertices --------------------------------------------------------------------------------------
    void SetVertices(const Vector3f* data, size_t count);
    void SetNormals(const Vector3f* data, size_t count);
    void SetTangents(const Vector4f* data, size_t count);
    void SetUv(int set, const Vector2f* data, size_t count);
    void SetColors(const ColorRGBAf* data, size_t count);
    void SetColors32(const ColorRGBA32* data, size_t count);
    // Copies of a channel (vertex-count elements) into the output, emptied first; empty when absent.
    void GetVertices(core::vector<Vector3f>& out) const;
    void GetNormals(core::vector<Vector3f>& out) const;
    void GetTangents(core::vector<Vector4f>& out) const;
    void GetUv(int set, core::vector<Vector2f>& out) const;
    void GetColors(core::vector<ColorRGBAf>& out) const;
    void GetColors32(core::vector<ColorRGBA32>& out) const;

    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    uint32_t GetAvailableChannels() const { return m_VertexData.GetChannelMask(); }
    const VertexData& GetVertexData() const { return m_VertexData; }
    VertexData& GetVertexDataForWriting() { return m_VertexData; }

    // Resizes with the mesh's own layouts (or the given ones); answers the channels that were added. A block made
    // anew gets the channels' default values, unless the caller writes every vertex itself (fillDefaults false).
    uint32_t ResizeVertices(uint32_t count, uint32_t channels);
    uint32_t ResizeVertices(uint32_t count, uint32_t channels, const VertexStreamsLayout& streams,
                            const VertexChannelsLayout& formats, bool fillDefaults = true);
    void UpdateVertexLayout() { ResizeVertices(GetVertexCount(), GetAvailableChannels()); }
    const VertexStreamsLayout& GetStreamsLayout() const;
    const VertexChannelsLayout& GetChannelsLayout() const;
    void SetChannelsDirty(uint32_t changedChannels, bool indicesChanged);

    // ---- Indices and submeshes -------------------------------------------------------------------------
    bool SetIndices(const void* source, uint32_t count, uint32_t subMesh, int topology, uint32_t options);
    // All submeshes' triangles (the output emptied first), or one submesh's.
    void GetTriangles(core::vector<uint32_t>& out) const;
    void GetTriangles(core::vector<uint32_t>& out, uint32_t subMesh) const;
    // Appends one submesh's triangles.
    void GetTrianglesOfSubMesh(uint32_t subMesh, core::vector<uint32_t>& out) const;
    void GetIndices(core::vector<uint32_t>& out, uint32_t subMesh) const;
    void SetSubMeshCount(uint32_t count);
    uint32_t GetSubMeshCount() const { return static_cast<uint32_t>(m_SubMeshes.size()); }
    const SubMesh& GetSubMeshFast(uint32_t index) const { return m_SubMeshes[index]; }
    // Address of the submesh's first index; null when the buffer is empty or the submesh lies outside it.
    const uint16_t* GetSubMeshIndexStart(uint32_t subMesh) const;
    uint32_t GetPrimitiveCount() const;
    const core::vector<uint8_t, kMemVertexData>& GetIndexBuffer() const { return m_IndexBuffer; }
    // Lays the index buffer out as submeshes of triangles with the given index counts, one after another
    // (the submesh count becomes the number of counts), and answers where their 16-bit indices go, all of them
    // in submesh order (null when there are none). For a caller that writes the indices itself: it writes
    // every one of them, each below the vertex count, and then gives every submesh its vertex range
    // (SetSubMeshVertexRange) and its box (SetSubMeshBounds), which SetIndices would have measured.
    uint16_t* LayOutTriangleIndices(const uint32_t* indexCounts, uint32_t subMeshCount);
    void SetSubMeshVertexRange(uint32_t subMesh, uint32_t firstVertex, uint32_t vertexCount);
    // Replaces the index buffer's bytes with count 16-bit indices, keeping the submesh records (a loaded
    // mesh reads them on their own); the caller has checked the indices against the vertex count.
    void SetRawIndexBuffer(const uint16_t* indices, size_t count);

    // ---- Bounds, normals, lifecycle --------------------------------------------------------------------
    const AABB& GetBounds() const { return m_LocalAABB; }
    void SetBounds(const AABB& bounds);
    // A submesh's box from a caller that knows it (it wrote the vertices); out-of-range submeshes are ignored.
    void SetSubMeshBounds(uint32_t subMesh, const AABB& bounds);
    void RecalculateBounds();
    void RecalculateNormals();
    void Clear(bool keepVertexLayout);
    void MarkDynamic() { m_IsDynamic = true; }
    bool IsDynamic() const { return m_IsDynamic; }

    // ---- Skin -------------------------------------------------------------------------------------------
    bool SetBoneWeights(const BoneInfluence* data, size_t count);
    const core::vector<BoneInfluence>& GetBoneWeights() const { return m_Skin; }
    void SetBindposes(const Matrix4x4f* data, size_t count);
    const core::vector<Matrix4x4f>& GetBindposes() const { return m_Bindposes; }
    const void* GetSkinInfluence(int bonesPerVertex);
    int GetMaxBoneIndex();
    // The lowest bone index of the influences (0 without skin), cached with the highest.
    int GetMinBoneIndex();
    // One (min, max) box per bind pose of the vertices each bone influences.
    const core::vector<MinMaxAABB>& GetCachedBonesBounds();

    // ---- Vertex buffer ---------------------------------------------------------------------------------
    // The vertex buffer brought up to date for the channels wanted, or null when the mesh has no indices.
    VBO* GetVertexBuffer(uint32_t wantedChannels);
    void UpdateVertexBuffer(uint32_t wantedChannels);
    void GetVertexBufferData(VertexBufferData& out, uint32_t wantedChannels);
    void GetIndexBufferData(IndexBufferData& out) const;
    // Fills a buffer the caller owns; false (nothing done) when there are no indices.
    bool CopyToVertexBuffer(VBO& vbo, uint32_t wantedChannels);
    void UploadMeshData(bool markNoLongerReadable);
    static void CopyTransformed(Mesh& dest, const Mesh& source, const Matrix4x4f& matrix);
    VBO* GetExistingVertexBuffer() const { return m_VBO; }

    // ---- Settings and run-time state -------------------------------------------------------------------
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    uint8_t GetStreamCompression() const { return m_StreamCompression; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t compression) { m_MeshCompression = compression; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    const core::vector<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    void SetBoneNameHashes(const uint32_t* data, size_t count) { m_BoneNameHashes.assign(data, data + count); }
    void SetStreamCompression(uint8_t compression) { m_StreamCompression = compression; }
    void SetHideFromRuntimeStats(bool hide) { m_HideFromRuntimeStats = hide; }
    int GetMeshID() const { return m_MeshID; }
    int GetOwnerInstanceID() const { return m_OwnerInstanceID; }
    void SetOwnerInstanceID(int id) { m_OwnerInstanceID = id; }
    bool AreVerticesDirty() const { return m_VerticesDirty; }
    bool AreIndicesDirty() const { return m_IndicesDirty; }
    // The physics kit's meshes made from this mesh (shared by its mesh colliders); 0 when none can be made.
    MeshKitShapes& GetKitShapes() { return m_KitShapes; }
    uint32_t GetSharedTriangleShape() { return m_KitShapes.TriangleShape(*this); }
    uint32_t GetSharedConvexShape() { return m_KitShapes.ConvexShape(*this); }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }

    // A GPU-use fence recorded by a renderer; every edit waits for it first and clears it.
    void SetPendingFence(uint32_t fence) { m_PendingFence = fence; }
    void WaitForPendingFence();

    // ---- Blend shapes ----------------------------------------------------------------------------------
    const BlendShapeData& GetBlendShapeData() const { return m_BlendShapes; }
    // Takes the records when every index and run lies inside its array (else keeps none and reports one error:
    // a bad record must never write past the vertices).
    void SetBlendShapeData(const BlendShapeData& data);
    int GetBlendShapeChannelCount() const { return ::GetBlendShapeChannelCount(m_BlendShapes); }
    const char* GetBlendShapeChannelName(int index) const { return ::GetBlendShapeChannelName(m_BlendShapes, index); }
    int GetBlendShapeIndex(const char* name) const { return ::GetBlendShapeIndex(m_BlendShapes, name); }
    int GetBlendShapeIndexFromHash(uint32_t hash) const { return ::GetBlendShapeIndexFromHash(m_BlendShapes, hash); }

    // ---- Users -----------------------------------------------------------------------------------------
    // Links the node at the end of the user list (unlinking it first from any list).
    void AddUser(MeshUserNode& node);
    void AddIntermediateUser(MeshIntermediateUser& user);
    void NotifyUsers(const MessageIdentifier& message);

  private:
    void FillDefaultChannels(uint32_t firstVertex, uint32_t count, uint32_t channels);
    // Submesh range check: its indices lie inside the index buffer.
    bool IsSubMeshInsideIndexBuffer(const SubMesh& sub) const;
    // meshBoundsFresh: the mesh's bounds were just computed from the current positions.
    void RecalculateSubMeshBounds(uint32_t subMesh, bool meshBoundsFresh);
    void RecalculateMeshBounds();
    void BoundsChanged();
    void DropSkinningCaches();
    void DropBoneBounds() { m_CachedBonesBounds.clear(); }
    // After a transfer read: what the stored arrays replaced (caches, coverage, freed indices) starts over.
    void FinishReadingStoredData(bool packed, BlendShapeData& shapes);
    bool HasCpuVertexData() const { return m_VertexData.GetDataPtr() != nullptr || GetVertexCount() == 0; }
    template <class T> void CopyChannelOut(int channel, core::vector<T>& out) const;
    template <class T> void CopyChannelIn(int channel, const T* data, size_t count);
    bool PrepareAttributeChannel(int channel, size_t count, const char* name, bool hasData);
    VBO* CreateVertexBuffer();
    void DeleteVertexBuffer();

    VertexData m_VertexData;
    core::vector<uint8_t, kMemVertexData> m_IndexBuffer;
    core::vector<SubMesh, kMemVertexData> m_SubMeshes;
    AABB m_LocalAABB;
    core::vector<Matrix4x4f> m_Bindposes;
    core::vector<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash = 0;
    core::vector<BoneInfluence> m_Skin;

    uint8_t m_MeshCompression = 0;
    uint8_t m_StreamCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    int32_t m_MeshUsageFlags = 0;

    bool m_IsDynamic = false;
    bool m_VerticesDirty = true;
    bool m_IndicesDirty = true;
    bool m_HideFromRuntimeStats = false;
    VBO* m_VBO = nullptr;
    uint32_t m_ChannelsInVBO = 0;
    MeshKitShapes m_KitShapes;
    int32_t m_OwnerInstanceID = 0;
    int m_MeshID = 0;
    uint32_t m_PendingFence = 0;
    bool m_IndicesFreed = false; // the index buffer was given up after upload

    core::vector<BoneInfluence2> m_CachedSkin2;
    core::vector<int32_t> m_CachedSkin1;
    int32_t m_MaxBoneIndex = -1;
    int32_t m_MinBoneIndex = 0;
    core::vector<MinMaxAABB> m_CachedBonesBounds;

    // Per submesh, whether its indices reference every vertex of their run (lowest to highest index), so
    // its bounds come from that run; recomputed after the submesh's indices change.
    enum : uint8_t
    {
        kCoverageUnknown = 0,
        kCoverageDense = 1,
        kCoverageSparse = 2,
    };
    core::vector<uint8_t, kMemVertexData> m_SubMeshCoverage;
    core::vector<uint32_t, kMemVertexData> m_SubMeshRunStart;
    core::vector<uint32_t, kMemVertexData> m_SubMeshRunEnd;
    core::vector<uint8_t, kMemVertexData> m_ReferencedScratch;

    MeshUserNode m_Users;
    BlendShapeData m_BlendShapes;
    MeshIntermediateUser::Node m_IntermediateUsers;
};

// A new mesh made at run time for engine code (batched canvas meshes, tree billboards): produced under the
// label, given a run-time instance ID, reset and awoken with the awake mode. No script object wraps it.
Mesh* CreateMeshFromCode(int awakeMode, MemLabelIdentifier label);
