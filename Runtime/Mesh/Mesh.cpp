/*
 * Keeps a mesh's vertices, 16-bit indices, submesh records, skin and bounds in CPU memory and
 * uploads them to a vertex buffer when one is asked for. Setters check their input, write into the
 * CPU block, mark vertices or indices dirty and notify the linked users; GetVertexBuffer later
 * turns those marks into an upload. Channel changes go through ResizeVertices, which lays the
 * block out again only when its count, channels, streams or formats differ. Submesh coverage,
 * reduced skins and bone bounds are derived on demand and dropped when their source changes.
 * UploadMeshData can give up the CPU copies, so code that reads them has to allow for their
 * absence.
 */
#include "Runtime/Mesh/Mesh.h"

#include "Runtime/Core/Geometry/TriangleStrips.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Mesh/MeshIDPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// One bit per channel, the form in which channel sets are handed to ResizeVertices and
// SetChannelsDirty and remembered in m_ChannelsInVBO.
constexpr uint32_t kPositionBit = 1u << kVertexChannelVertex;
constexpr uint32_t kNormalBit = 1u << kVertexChannelNormal;
constexpr uint32_t kColorBit = 1u << kVertexChannelColor;
constexpr uint32_t kTexCoord0Bit = 1u << kVertexChannelTexCoord0;
constexpr uint32_t kTexCoord1Bit = 1u << kVertexChannelTexCoord1;

// Clamps to the range 0 to 1 and rounds to the nearest byte: 0.25 gives 63.75 + 0.5 = 64.25,
// stored as 64.
uint8_t ColorByteFromFloat(float c)
{
    // The negated test is what catches NaN. A plain "c <= 0" is false for NaN, which would then
    // reach the integer cast below, where its result is undefined.
    if (!(c > 0.0f))
        return 0; // below zero, zero and NaN
    if (c >= 1.0f)
        return 255;
    return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

// Copies two bytes instead of casting the pointer, so the read does not depend on alignment. The
// position counts indices, not bytes: index 3 reads bytes 6 and 7.
uint16_t ReadIndex(const uint8_t* bytes, size_t index)
{
    uint16_t value;
    std::memcpy(&value, bytes + index * 2, 2);
    return value;
}

// Grows a box by a point; a bound moves only when the coordinate is strictly beyond it (as
// MinMaxAABB::Encapsulate does), written out here for the per-frame bounds loops.
inline void GrowBox(Vector3f& min, Vector3f& max, const Vector3f& p)
{
    if (p.x < min.x)
        min.x = p.x;
    if (p.y < min.y)
        min.y = p.y;
    if (p.z < min.z)
        min.z = p.z;
    if (p.x > max.x)
        max.x = p.x;
    if (p.y > max.y)
        max.y = p.y;
    if (p.z > max.z)
        max.z = p.z;
}

// A box that took in no point still holds its starting bounds, which describe no real extent, so a
// zero box at the origin is stored in its place.
AABB BoxOrZero(const MinMaxAABB& box, bool any)
{
    if (!any)
        return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    return AABB(box);
}
} // namespace

Mesh::Mesh(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // One empty submesh exists from the start, so SetIndices accepts submesh 0 without a
    // SetSubMeshCount call before it.
    m_SubMeshes.resize(1);
}

Mesh::~Mesh()
{
    ReleaseMainThreadResources();
}

int Mesh::GetRuntimeMemorySize() const
{
    // Counts the CPU vertex block, the indices and the skin. Bind poses, blend shapes, the reduced
    // skins and the vertex buffer are not part of the sum.
    return static_cast<int>(m_VertexData.GetDataSize() + m_IndexBuffer.size() + m_Skin.size() * sizeof(BoneInfluence));
}

// Users hear of the deletion first, while the vertex buffer and the mesh ID still exist. Only then
// are the collision shapes, the buffer and the ID given back.
void Mesh::ReleaseMainThreadResources()
{
    WaitForPendingFence();
    NotifyUsers(kDidDeleteMesh);
    for (MeshIntermediateUser::Node* node = m_IntermediateUsers.next; node != &m_IntermediateUsers;)
    {
        // The next node is fetched before Unlink and the callback, because after them this node
        // can no longer be relied on to lead onward.
        MeshIntermediateUser::Node* next = node->next;
        node->Unlink();
        node->owner->OnMeshReleased();
        node = next;
    }
    m_KitShapes.ReleaseShapes();
    DeleteVertexBuffer();
    GetMeshIDPool().Return(m_MeshID);
    // Zero means "no ID"; AwakeAfterLoad tests for it before taking a new one.
    m_MeshID = 0;
}

void Mesh::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_KitShapes.FinishLoad(awakeMode);
    // Runs after the collision shapes have finished loading, because for a mesh that is not
    // readable this call can free the vertices and indices.
    UploadMeshData(!m_IsReadable);
    // A repeated awake keeps the ID the mesh already has.
    if (m_MeshID == 0)
        m_MeshID = GetMeshIDPool().Take();
}

void Mesh::AwakeAfterLoadOffThread()
{
    m_KitShapes.PrecookInLoader(*this, m_MeshUsageFlags);
}

void Mesh::WaitForPendingFence()
{
    // Both GL ES devices finish with a mesh's data when they draw it, so there is nothing to wait for.
    m_PendingFence = 0;
}

// ---- Users ---------------------------------------------------------------------------------------------

void Mesh::AddUser(MeshUserNode& node)
{
    // Unlinking first means that adding a node twice moves it to the tail rather than linking it
    // in two places. The list is circular with m_Users as its sentinel, so an empty list needs no
    // special case. The owner stays as the caller set it; NotifyUsers skips a node without one.
    node.Unlink();
    node.prev = m_Users.prev;
    node.next = &m_Users;
    m_Users.prev->next = &node;
    m_Users.prev = &node;
}

void Mesh::AddIntermediateUser(MeshIntermediateUser& user)
{
    MeshIntermediateUser::Node& node = user.m_Node;
    node.Unlink();
    // Unlike AddUser, this fills in the owner, which BoundsChanged and ReleaseMainThreadResources
    // dereference without a null check.
    node.owner = &user;
    node.prev = m_IntermediateUsers.prev;
    node.next = &m_IntermediateUsers;
    m_IntermediateUsers.prev->next = &node;
    m_IntermediateUsers.prev = &node;
}

// Delivers a message to the users whose class has a callback for it, with this mesh as the
// payload. Nothing is sent while there is no handler table or when the message has a negative ID.
void Mesh::NotifyUsers(const MessageIdentifier& message)
{
    MessageHandlerTable* table = GetMessageHandlerTable();
    if (table == nullptr || message.messageID < 0)
        return;
    for (MeshUserNode* node = m_Users.next; node != &m_Users;)
    {
        MeshUserNode* next = node->next; // the user may unlink itself while it is told
        if (Object* user = node->owner)
        {
            const int classID = user->GetClassID();
            if (table->HasMessageCallback(classID, message.messageID))
            {
                MessageData data(kClassID, reinterpret_cast<intptr_t>(this));
                table->HandleMessage(user, classID, message.messageID, data);
            }
        }
        node = next;
    }
}

// Tells both lists: ordinary users through the message table, intermediate users through a direct
// call. The following node is remembered before each callback, so a user may unlink itself from
// within it.
void Mesh::BoundsChanged()
{
    NotifyUsers(kDidModifyBounds);
    for (MeshIntermediateUser::Node* node = m_IntermediateUsers.next; node != &m_IntermediateUsers;)
    {
        MeshIntermediateUser::Node* next = node->next;
        node->owner->OnMeshBoundsChanged();
        node = next;
    }
}

// ---- Layout --------------------------------------------------------------------------------------------

const VertexStreamsLayout& Mesh::GetStreamsLayout() const
{
    // Whether a skin is present decides how channels are split into streams, so gaining or losing
    // one changes the wanted layout even when the channels stay the same.
    return m_Skin.empty() ? GetStaticStreamsLayout() : GetSkinnedStreamsLayout();
}

const VertexChannelsLayout& Mesh::GetChannelsLayout() const
{
    // Compressed formats are chosen only if the device can read half floats. With
    // m_StreamCompression at 2 and no such support, both tests below fail and the mesh gets the
    // default formats.
    const bool halfFloats = GetGraphicsCaps().hasHalfFloatVertices;
    if (m_StreamCompression == 2 && halfFloats)
        return GetCompactChannelsLayout();
    if (m_StreamCompression == 1 && halfFloats)
        return GetHalfChannelsLayout();
    return GetDefaultChannelsLayout();
}

uint32_t Mesh::ResizeVertices(uint32_t count, uint32_t channels)
{
    return ResizeVertices(count, channels, GetStreamsLayout(), GetChannelsLayout());
}

// Brings the vertex block to the given count, channels, streams and formats and returns the
// channels that were not there before, so that callers can fill them. Going from positions alone
// to positions and normals returns just the normal bit. A block that already matches is left
// untouched and 0 is returned. When a new layout is made the storage may move, so channel
// iterators have to be fetched again afterwards.
uint32_t Mesh::ResizeVertices(uint32_t count, uint32_t channels, const VertexStreamsLayout& streams,
                              const VertexChannelsLayout& formats, bool fillDefaults)
{
    const VertexData& data = m_VertexData;
    const uint32_t oldChannels = data.GetChannelMask();
    bool matches = data.GetVertexCount() == count && oldChannels == channels;
    for (int s = 0; s < kMaxVertexStreams && matches; ++s)
    {
        const uint32_t mask = data.GetStream(s).channelMask;
        // A stream has to hold exactly those requested channels that the layout assigns to it.
        // Comparing the total channel mask would not be enough, since the static and skinned
        // layouts can spread the same channels over different streams.
        matches = (mask & ~streams.channelMasks[s]) == 0 && mask == (channels & streams.channelMasks[s]);
    }
    for (int c = 0; c < kVertexChannelCount && matches; ++c)
    {
        const ChannelInfo& channel = data.GetChannel(c);
        if (channel.IsValid())
            matches =
                channel.format == formats.channels[c].format && channel.dimension == formats.channels[c].dimension;
    }
    // A block that was given up (UploadMeshData) is made again for the vertices it is asked for.
    const bool blockMissing = data.GetDataPtr() == nullptr && count > 0 && channels != 0;
    if (matches && !blockMissing)
        return 0;

    WaitForPendingFence();
    m_VertexData.Resize(count, channels, streams, formats);
    // Defaults are written here only for a block that had been given up. For channels added to an
    // existing block, the caller supplies the contents.
    if (blockMissing && fillDefaults)
        FillDefaultChannels(0, count, m_VertexData.GetChannelMask());
    // Keeps a present skin at one influence per vertex. A count of 0 empties it, after which
    // GetStreamsLayout answers with the static layout.
    if (!m_Skin.empty())
        m_Skin.resize(count);
    return m_VertexData.GetChannelMask() & ~oldChannels;
}

// Writes default values into a range of vertices, for those channels of the mask that the block
// really has: white for colours and zero for the others, apart from the second texture coordinate
// set. Set 0 is filled before set 1 because set 1 copies from it.
void Mesh::FillDefaultChannels(uint32_t firstVertex, uint32_t count, uint32_t channels)
{
    VertexData& data = m_VertexData;
    const uint32_t end = std::min(firstVertex + count, data.GetVertexCount());
    if (data.GetDataPtr() == nullptr)
        return;
    auto fill = [&](int channel, const auto& value)
    {
        using T = std::decay_t<decltype(value)>;
        if ((channels & (1u << channel)) == 0 || !data.HasChannel(channel))
            return;
        StrideIterator<T> it = data.GetChannelIterator<T>(channel);
        const size_t bytes = std::min<size_t>(sizeof(T), GetVertexChannelSize(channel));
        if (bytes == sizeof(T))
            for (uint32_t v = firstVertex; v < end; ++v)
                it[v] = value;
        else
            for (uint32_t v = firstVertex; v < end; ++v)
                std::memcpy(&it[v], &value, bytes);
    };
    fill(kVertexChannelVertex, Vector3f(0.0f, 0.0f, 0.0f));
    fill(kVertexChannelNormal, Vector3f(0.0f, 0.0f, 0.0f));
    fill(kVertexChannelColor, ColorRGBA32{255, 255, 255, 255});
    fill(kVertexChannelTexCoord0, Vector2f(0.0f, 0.0f));
    fill(kVertexChannelTangent, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    // Set 1 starts as a copy of set 0, or as zero without one. GetVertexBufferData applies the
    // same fallback when set 1 is missing at upload.
    if ((channels & kTexCoord1Bit) != 0 && data.HasChannel(kVertexChannelTexCoord1))
    {
        StrideIterator<Vector2f> uv1 = data.GetChannelIterator<Vector2f>(kVertexChannelTexCoord1);
        StrideIterator<Vector2f> uv0 = data.GetChannelIterator<Vector2f>(kVertexChannelTexCoord0);
        for (uint32_t v = firstVertex; v < end; ++v)
            uv1[v] = uv0.IsNull() ? Vector2f(0.0f, 0.0f) : uv0[v];
    }
}

// Records what has changed since the last upload and tells the users. The flags are combined with
// OR, so several edits before one upload add up; UpdateVertexBuffer clears them. Collision shapes
// and bone bounds are dropped only for new positions or indices, so changing texture coordinates
// does not cost a rebuild of either.
void Mesh::SetChannelsDirty(uint32_t changedChannels, bool indicesChanged)
{
    m_VerticesDirty |= changedChannels != 0;
    m_IndicesDirty |= indicesChanged;
    if ((changedChannels & kPositionBit) != 0 || indicesChanged)
    {
        m_KitShapes.FlagStale();
        DropBoneBounds();
    }
    NotifyUsers(kDidModifyMesh);
}

// ---- Vertices ------------------------------------------------------------------------------------------

void Mesh::SetVertices(const Vector3f* data, size_t count)
{
    // A mesh with stream compression ignores the setters, since its channels may be stored in
    // formats other than the plain types copied in here.
    if (m_StreamCompression != 0)
        return;
    // Counts up to 65535 pass, so the highest vertex index is 65534 and fits the 16-bit index
    // buffer.
    if (count >= 65536)
    {
        ErrorStringObject("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", GetInstanceID());
        return;
    }
    const uint32_t oldCount = GetVertexCount();
    // Shrinking is refused while the index buffer still names a vertex that would disappear. With
    // 9 as the highest index, a count of 9 fails and a count of 10 passes.
    if (count < oldCount)
    {
        for (size_t i = 0; i + 1 < m_IndexBuffer.size(); i += 2)
        {
            if (ReadIndex(m_IndexBuffer.data(), i / 2) >= count)
            {
                ErrorStringObject("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                                  "referenced by the triangles array.",
                                  GetInstanceID());
                return;
            }
        }
    }
    WaitForPendingFence();
    const uint32_t newCount = static_cast<uint32_t>(count);
    // The second condition rebuilds a block that was given up after an upload, even though the
    // count is unchanged.
    if (newCount != oldCount || (m_VertexData.GetDataPtr() == nullptr && newCount > 0))
    {
        ResizeVertices(newCount, GetAvailableChannels() | kPositionBit);
        const uint32_t others = GetAvailableChannels() & ~kPositionBit;
        // Only the added vertices receive default attributes: growing from 4 to 6 fills vertices 4
        // and 5 and leaves 0 to 3 alone. Positions are excluded because the copy below writes them
        // when data is given.
        if (oldCount != 0 && newCount > oldCount && others != 0)
            FillDefaultChannels(oldCount, newCount - oldCount, others);
    }
    if (data != nullptr && newCount > 0)
    {
        StrideIterator<Vector3f> positions = m_VertexData.GetChannelIterator<Vector3f>(kVertexChannelVertex);
        for (uint32_t v = 0; v < newCount; ++v)
            positions[v] = data[v];
    }
    SetChannelsDirty(kPositionBit, false);
    // Bounds follow by themselves only when the count changes; after moving vertices at the same
    // count the caller has to call RecalculateBounds. The mesh box is computed before the submesh
    // boxes, because a submesh that covers every vertex simply takes it over.
    if (newCount != oldCount)
    {
        RecalculateMeshBounds();
        for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
            RecalculateSubMeshBounds(s, true);
        BoundsChanged();
    }
}

// The common gate of the attribute setters. Null or empty data removes the channel and gives
// false; a count other than the vertex count is reported, changes nothing and also gives false.
// True means the channel now exists and the caller should copy its data in. Since false covers
// both removal and refusal, the setters look at data and count again to tell the two apart.
bool Mesh::PrepareAttributeChannel(int channel, size_t count, const char* name, bool hasData)
{
    if (m_StreamCompression != 0)
        return false;
    WaitForPendingFence();
    const uint32_t bit = 1u << channel;
    if (!hasData || count == 0)
    {
        ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~bit);
        return false;
    }
    if (count != GetVertexCount())
    {
        ErrorStringObject(FormatString("Mesh.%s is out of bounds. The supplied array needs to be the same size as the "
                                       "Mesh.vertices array.",
                                       name)
                              .c_str(),
                          GetInstanceID());
        return false;
    }
    if (!m_VertexData.HasChannel(channel) || m_VertexData.GetDataPtr() == nullptr)
        ResizeVertices(GetVertexCount(), GetAvailableChannels() | bit);
    return m_VertexData.HasChannel(channel);
}

// No bound is checked here: count must already equal the vertex count, which
// PrepareAttributeChannel makes sure of.
template <class T> void Mesh::CopyChannelIn(int channel, const T* data, size_t count)
{
    StrideIterator<T> it = m_VertexData.GetChannelIterator<T>(channel);
    if (it.IsNull())
        return;
    for (size_t v = 0; v < count; ++v)
        it[v] = data[v];
}

// The output is cleared before anything can fail, so an empty result means that the channel cannot
// be handed out as this type, never that old contents were left behind.
template <class T> void Mesh::CopyChannelOut(int channel, core::vector<T>& out) const
{
    out.clear();
    StrideIterator<const T> it = m_VertexData.GetChannelIterator<T>(channel);
    const ChannelInfo& info = m_VertexData.GetChannel(channel);
    // Only channels stored in the type's own format are handed out as that type.
    if (it.IsNull() || info.format != GetDefaultChannelFormat(channel) ||
        static_cast<size_t>(GetChannelFormatSize(info.format)) * info.dimension < sizeof(T))
        return;
    out.resize(GetVertexCount());
    for (size_t v = 0; v < out.size(); ++v)
        out[v] = it[v];
}

void Mesh::SetNormals(const Vector3f* data, size_t count)
{
    const bool present = PrepareAttributeChannel(kVertexChannelNormal, count, "normals", data != nullptr);
    if (m_StreamCompression != 0)
        return;
    if (present)
        CopyChannelIn(kVertexChannelNormal, data, count);
    // A copy and a removal both count as a change. An array refused for its size is neither, so it
    // causes no upload and no message.
    if (present || data == nullptr || count == 0)
    {
        m_VerticesDirty = true;
        NotifyUsers(kDidModifyMesh);
    }
}

void Mesh::SetTangents(const Vector4f* data, size_t count)
{
    const bool present = PrepareAttributeChannel(kVertexChannelTangent, count, "tangents", data != nullptr);
    if (m_StreamCompression != 0)
        return;
    if (present)
        CopyChannelIn(kVertexChannelTangent, data, count);
    if (present || data == nullptr || count == 0)
    {
        m_VerticesDirty = true;
        NotifyUsers(kDidModifyMesh);
    }
}

void Mesh::SetUv(int set, const Vector2f* data, size_t count)
{
    if (set != 0 && set != 1)
        return;
    const int channel = set == 0 ? kVertexChannelTexCoord0 : kVertexChannelTexCoord1;
    const bool present = PrepareAttributeChannel(channel, count, set == 0 ? "uv" : "uv2", data != nullptr);
    if (m_StreamCompression != 0)
        return;
    if (present)
        CopyChannelIn(channel, data, count);
    if (present || data == nullptr || count == 0)
        SetChannelsDirty(1u << channel, false);
}

void Mesh::SetColors(const ColorRGBAf* data, size_t count)
{
    const bool present = PrepareAttributeChannel(kVertexChannelColor, count, "colors", data != nullptr);
    if (m_StreamCompression != 0)
        return;
    if (present)
    {
        // Colours are kept as bytes, so floats do not survive exactly: 0.5 is stored as 128, and
        // GetColors returns 128 / 255, about 0.502.
        StrideIterator<ColorRGBA32> it = m_VertexData.GetChannelIterator<ColorRGBA32>(kVertexChannelColor);
        for (size_t v = 0; v < count; ++v)
            it[v] = ColorRGBA32{ColorByteFromFloat(data[v].r), ColorByteFromFloat(data[v].g),
                                ColorByteFromFloat(data[v].b), ColorByteFromFloat(data[v].a)};
    }
    if (present || data == nullptr || count == 0)
    {
        m_VerticesDirty = true;
        NotifyUsers(kDidModifyMesh);
    }
}

void Mesh::SetColors32(const ColorRGBA32* data, size_t count)
{
    const bool present = PrepareAttributeChannel(kVertexChannelColor, count, "colors", data != nullptr);
    if (m_StreamCompression != 0)
        return;
    if (present)
        CopyChannelIn(kVertexChannelColor, data, count);
    if (present || data == nullptr || count == 0)
    {
        m_VerticesDirty = true;
        NotifyUsers(kDidModifyMesh);
    }
}

void Mesh::GetVertices(core::vector<Vector3f>& out) const
{
    CopyChannelOut(kVertexChannelVertex, out);
}
void Mesh::GetNormals(core::vector<Vector3f>& out) const
{
    CopyChannelOut(kVertexChannelNormal, out);
}
void Mesh::GetTangents(core::vector<Vector4f>& out) const
{
    CopyChannelOut(kVertexChannelTangent, out);
}
void Mesh::GetUv(int set, core::vector<Vector2f>& out) const
{
    out.clear();
    if (set == 0 || set == 1)
        CopyChannelOut(set == 0 ? kVertexChannelTexCoord0 : kVertexChannelTexCoord1, out);
}
void Mesh::GetColors32(core::vector<ColorRGBA32>& out) const
{
    CopyChannelOut(kVertexChannelColor, out);
}
void Mesh::GetColors(core::vector<ColorRGBAf>& out) const
{
    core::vector<ColorRGBA32> bytes;
    GetColors32(bytes);
    out.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = ColorRGBAf(bytes[i].r / 255.0f, bytes[i].g / 255.0f, bytes[i].b / 255.0f, bytes[i].a / 255.0f);
}

// ---- Indices -------------------------------------------------------------------------------------------

bool Mesh::IsSubMeshInsideIndexBuffer(const SubMesh& sub) const
{
    // The sum is done in 64 bits because a stored record may hold any values. A firstByte of 2
    // with 0x7FFFFFFF indices ends at 0x100000000, which would wrap to 0 in 32 bits and seem to
    // fit.
    const uint64_t end = static_cast<uint64_t>(sub.firstByte) + uint64_t{2} * sub.indexCount;
    // An odd start is rejected because the slice is read through a 16-bit pointer, which needs
    // even addresses.
    return (sub.firstByte & 1u) == 0 && end <= m_IndexBuffer.size();
}

const uint16_t* Mesh::GetSubMeshIndexStart(uint32_t subMesh) const
{
    // Null is the answer whenever the slice cannot be read in full, so callers need no range check
    // of their own beyond testing the pointer.
    if (subMesh >= GetSubMeshCount() || m_IndexBuffer.empty())
        return nullptr;
    const SubMesh& sub = m_SubMeshes[subMesh];
    // The first test catches an empty submesh at the very end of the buffer. It passes the range
    // check with 0 indices, but its pointer would lie just past the last byte.
    if (sub.firstByte >= m_IndexBuffer.size() || !IsSubMeshInsideIndexBuffer(sub))
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + sub.firstByte);
}

// Replaces the indices of one submesh. All checks come first, so a refused call leaves the mesh as
// it was. After that the slice is resized in place, later submeshes are shifted, the indices are
// copied, and the vertex range and bounds are brought up to date.
bool Mesh::SetIndices(const void* source, uint32_t count, uint32_t subMesh, int topology, uint32_t options)
{
    WaitForPendingFence();
    const bool onlyReserve = (options & kMeshIndicesOnlyReserve) != 0;
    if (source == nullptr && count != 0 && !onlyReserve)
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    // Only triangle lists have to consist of whole primitives; other topologies accept any count
    // here.
    if (topology == kMeshTopologyTriangles && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
                          GetInstanceID());
        return false;
    }
    const bool sixteenBit = (options & kMeshIndices16Bit) != 0;
    // One pass over the source finds the lowest and highest index (the range check and the submesh's
    // vertex range); 32-bit sources are stored truncated, so their range is taken after truncation too.
    uint32_t lowest = 0xFFFFFFFFu;
    uint32_t highest = 0;
    uint32_t highestSource = 0;
    if (!onlyReserve)
    {
        if (sixteenBit)
        {
            const uint16_t* in = static_cast<const uint16_t*>(source);
            for (uint32_t i = 0; i < count; ++i)
            {
                lowest = std::min<uint32_t>(lowest, in[i]);
                highest = std::max<uint32_t>(highest, in[i]);
            }
            highestSource = highest;
        }
        else
        {
            // 32-bit indices are checked at their full value, so 65536 is refused instead of being
            // cut to 0 and pointing at the wrong vertex.
            const uint32_t* in = static_cast<const uint32_t*>(source);
            for (uint32_t i = 0; i < count; ++i)
                highestSource = std::max(highestSource, in[i]);
        }
        if (count > 0 && highestSource >= GetVertexCount())
        {
            ErrorStringObject("Failed setting triangles. Some indices are referencing out of bounds vertices.",
                              GetInstanceID());
            return false;
        }
    }

    // The submesh's old slice, kept inside the buffer whatever the stored records said.
    SubMesh& sub = m_SubMeshes[subMesh];
    const size_t bufferSize = m_IndexBuffer.size();
    // Both values are clamped and made even. In a buffer of 12 bytes, a stored firstByte of 20
    // becomes a start of 12 with 0 old bytes, so the new indices are appended at the end.
    const size_t oldStart = std::min<size_t>(sub.firstByte & ~1u, bufferSize & ~size_t{1});
    const size_t oldBytes = std::min<size_t>(size_t{2} * sub.indexCount, (bufferSize - oldStart) & ~size_t{1});
    const size_t newBytes = size_t{2} * count;
    // Only the difference in length is erased or inserted at the end of the slice, which carries
    // the data of later submeshes along: 6 indices in place of 3 insert 6 bytes. Pointers obtained
    // earlier from GetSubMeshIndexStart do not survive this.
    if (newBytes < oldBytes)
        m_IndexBuffer.erase(m_IndexBuffer.begin() + static_cast<ptrdiff_t>(oldStart + newBytes),
                            m_IndexBuffer.begin() + static_cast<ptrdiff_t>(oldStart + oldBytes));
    else if (newBytes > oldBytes)
        m_IndexBuffer.insert(m_IndexBuffer.begin() + static_cast<ptrdiff_t>(oldStart + oldBytes), newBytes - oldBytes,
                             uint8_t{0});
    sub.firstByte = static_cast<uint32_t>(oldStart);
    sub.indexCount = count;
    sub.topology = topology;
    // The cached coverage describes the old indices; RecalculateSubMeshBounds works it out again
    // when it finds this value.
    if (subMesh < m_SubMeshCoverage.size())
        m_SubMeshCoverage[subMesh] = kCoverageUnknown;
    // Later starts are rebuilt as a running sum, which relies on the slices lying in submesh order
    // without gaps. A submesh at byte 0 with 6 indices puts the next one at byte 12.
    for (uint32_t s = subMesh + 1; s < GetSubMeshCount(); ++s)
        m_SubMeshes[s].firstByte = m_SubMeshes[s - 1].firstByte + 2 * m_SubMeshes[s - 1].indexCount;
    // Taken only now, because the erase or insert above may have moved the storage.
    uint16_t* slice = reinterpret_cast<uint16_t*>(m_IndexBuffer.data() + oldStart);
    if (!onlyReserve && count > 0)
    {
        if (sixteenBit)
        {
            std::memcpy(slice, source, newBytes);
        }
        else
        {
            // Every index is below the vertex count (at most 65535), so the stored value is the source's.
            const uint32_t* in = static_cast<const uint32_t*>(source);
            for (uint32_t i = 0; i < count; ++i)
            {
                slice[i] = static_cast<uint16_t>(in[i]);
                lowest = std::min(lowest, in[i]);
            }
            highest = highestSource;
        }
    }
    else if (count > 0)
    {
        // With a mere reservation, the vertex range is read from what the slice holds now: indices
        // kept from before and zeros where bytes were inserted.
        for (uint32_t i = 0; i < count; ++i)
        {
            lowest = std::min<uint32_t>(lowest, slice[i]);
            highest = std::max<uint32_t>(highest, slice[i]);
        }
    }
    // Has to be cleared before the bounds are computed below, since RecalculateSubMeshBounds
    // refuses to read indices marked as freed.
    m_IndicesFreed = false;

    if ((options & kMeshIndicesWholeMeshBounds) != 0)
    {
        // This option gives submesh 0 the whole mesh's vertex range and box without reading a
        // position, and sends no bounds message.
        SubMesh& first = m_SubMeshes[0];
        first.firstVertex = 0;
        first.vertexCount = GetVertexCount();
        first.localAABB = m_LocalAABB;
    }
    else
    {
        // The range includes both ends: lowest 4 and highest 9 make 6 vertices. An empty submesh
        // gets zeros, because lowest would still hold its starting value 0xFFFFFFFF.
        sub.firstVertex = count > 0 ? lowest : 0;
        sub.vertexCount = count > 0 ? highest - lowest + 1 : 0;
        // With kMeshIndicesCallerBounds the old box stays until the caller supplies one through
        // SetSubMeshBounds. The argument is false because the mesh box was not recomputed here and
        // may not fit the present positions.
        if ((options & kMeshIndicesCallerBounds) == 0)
            RecalculateSubMeshBounds(subMesh, false);
        BoundsChanged();
    }
    if ((options & kMeshIndicesDirtyCollision) != 0)
        m_KitShapes.FlagStale();
    SetChannelsDirty(0, true);
    return true;
}

// Sizes the index buffer for all submeshes in one step, instead of shifting data once per
// SetIndices call, and returns the place to write to, or null when there are no indices. Counts of
// 6 and 3 put submesh 1 at byte 12 of an 18-byte buffer. The caller then fills in the indices and
// sets vertex ranges and bounds; the pointer holds until the buffer is next resized.
uint16_t* Mesh::LayOutTriangleIndices(const uint32_t* indexCounts, uint32_t subMeshCount)
{
    SetSubMeshCount(subMeshCount);
    size_t total = 0;
    for (uint32_t s = 0; s < subMeshCount; ++s)
    {
        SubMesh& sub = m_SubMeshes[s];
        sub.firstByte = static_cast<uint32_t>(total * 2);
        sub.indexCount = indexCounts[s];
        sub.topology = kMeshTopologyTriangles;
        total += indexCounts[s];
    }
    m_IndexBuffer.resize(total * 2);
    m_IndicesFreed = false;
    m_SubMeshCoverage.clear();
    SetChannelsDirty(0, true);
    return total > 0 ? reinterpret_cast<uint16_t*>(m_IndexBuffer.data()) : nullptr;
}

// The range is stored as given, whereas SetIndices derives it from the indices.
void Mesh::SetSubMeshVertexRange(uint32_t subMesh, uint32_t firstVertex, uint32_t vertexCount)
{
    if (subMesh >= GetSubMeshCount())
        return;
    m_SubMeshes[subMesh].firstVertex = firstVertex;
    m_SubMeshes[subMesh].vertexCount = vertexCount;
}

// Replaces only the index data. The submesh records keep their offsets and counts, so the caller
// has to keep both in step; a record that no longer fits makes GetSubMeshIndexStart return null.
void Mesh::SetRawIndexBuffer(const uint16_t* indices, size_t count)
{
    WaitForPendingFence();
    m_IndexBuffer.resize(count * 2);
    if (count > 0)
        std::memcpy(m_IndexBuffer.data(), indices, count * 2);
    m_IndicesFreed = false;
    m_SubMeshCoverage.clear();
    SetChannelsDirty(0, true);
}

// Appends to the output without clearing it, which lets GetTriangles gather all submeshes in one
// list. Quads and strips are turned into separate triangles on the way.
void Mesh::GetTrianglesOfSubMesh(uint32_t subMesh, core::vector<uint32_t>& out) const
{
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting triangles. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const SubMesh& sub = m_SubMeshes[subMesh];
    if (sub.topology == kMeshTopologyLines || sub.topology == kMeshTopologyLineStrip ||
        sub.topology == kMeshTopologyPoints)
    {
        ErrorStringObject("Failed getting triangles. Submesh topology is lines or points.", GetInstanceID());
        return;
    }
    const uint16_t* indices = GetSubMeshIndexStart(subMesh);
    if (indices == nullptr)
        return;
    const uint32_t count = sub.indexCount;
    switch (sub.topology)
    {
    case kMeshTopologyTriangles:
        out.insert(out.end(), indices, indices + count);
        break;
    case kMeshTopologyQuads:
        out.reserve(out.size() + count / 4 * 6);
        for (uint32_t q = 0; q + 4 <= count; q += 4)
        {
            // Splits the quad along the diagonal from its first to its third corner: 0, 1, 2, 3
            // becomes 0, 1, 2 and 0, 2, 3. Fewer than four indices left at the end are dropped by
            // the loop condition.
            const uint32_t quad[6] = {indices[q], indices[q + 1], indices[q + 2],
                                      indices[q], indices[q + 2], indices[q + 3]};
            out.insert(out.end(), quad, quad + 6);
        }
        break;
    case kMeshTopologyTriangleStrip:
        AppendStripTriangles16(indices, static_cast<int>(count), out);
        break;
    default:
        break; // an unknown stored topology has no triangles
    }
}

void Mesh::GetTriangles(core::vector<uint32_t>& out) const
{
    out.clear();
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
        GetTrianglesOfSubMesh(s, out);
}

void Mesh::GetTriangles(core::vector<uint32_t>& out, uint32_t subMesh) const
{
    out.clear();
    GetTrianglesOfSubMesh(subMesh, out);
}

// Hands the indices out in the submesh's own topology, so a quad stays four indices here, while
// GetTriangles returns six for it.
void Mesh::GetIndices(core::vector<uint32_t>& out, uint32_t subMesh) const
{
    out.clear();
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting indices. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    if (const uint16_t* indices = GetSubMeshIndexStart(subMesh))
        out.assign(indices, indices + m_SubMeshes[subMesh].indexCount);
}

void Mesh::SetSubMeshCount(uint32_t count)
{
    WaitForPendingFence();
    const uint32_t current = GetSubMeshCount();
    if (count == current)
        return;
    m_SubMeshCoverage.clear();
    if (count == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
        return;
    }
    if (count < current)
    {
        // Cutting at the start of the first dropped submesh removes all later ones too, because
        // the slices lie in submesh order. The minimum stops a stored offset past the end from
        // growing the buffer.
        const size_t cut = std::min<size_t>(m_SubMeshes[count].firstByte, m_IndexBuffer.size());
        m_IndexBuffer.resize(cut);
        m_SubMeshes.resize(count);
        return;
    }
    SubMesh added;
    // New submeshes are empty and start at the end of the buffer, which is where a later
    // SetIndices will insert their data.
    added.firstByte = static_cast<uint32_t>(m_IndexBuffer.size());
    m_SubMeshes.resize(count, added);
    RecalculateBounds();
}

// Counts primitives from the index counts alone. A quad counts as two triangles, so 8 quad indices
// give 4, and a strip of 5 indices gives 3, degenerate triangles included.
uint32_t Mesh::GetPrimitiveCount() const
{
    uint32_t total = 0;
    for (const SubMesh& sub : m_SubMeshes)
    {
        const uint32_t n = sub.indexCount;
        switch (sub.topology)
        {
        case kMeshTopologyTriangles:
            total += n / 3;
            break;
        case kMeshTopologyTriangleStrip:
            // The test keeps the unsigned subtraction from wrapping: a strip with a single index
            // would otherwise add 4294967295.
            total += n >= 2 ? n - 2 : 0;
            break;
        case kMeshTopologyQuads:
            total += n / 4 * 2;
            break;
        case kMeshTopologyLines:
            total += n / 2;
            break;
        case kMeshTopologyLineStrip:
            total += n >= 1 ? n - 1 : 0;
            break;
        case kMeshTopologyPoints:
            total += n;
            break;
        default:
            break;
        }
    }
    return total;
}

// ---- Bounds and normals --------------------------------------------------------------------------------

void Mesh::RecalculateMeshBounds()
{
    // Without the CPU copy (given up after upload) the bounds stay as they were.
    if (!HasCpuVertexData())
        return;
    StrideIterator<const Vector3f> positions = m_VertexData.GetChannelIterator<Vector3f>(kVertexChannelVertex);
    MinMaxAABB box;
    // A mesh without a position channel is treated as having no points and gets the zero box.
    const uint32_t count = positions.IsNull() ? 0 : GetVertexCount();
    for (uint32_t v = 0; v < count; ++v)
        GrowBox(box.m_Min, box.m_Max, positions[v]);
    m_LocalAABB = BoxOrZero(box, count > 0);
}

// Passing meshBoundsFresh as true promises that m_LocalAABB was just computed from the current
// positions, because it may be copied as the submesh's box. Coverage is worked out once per set of
// indices and cached, so later calls for a dense submesh no longer walk them.
void Mesh::RecalculateSubMeshBounds(uint32_t subMesh, bool meshBoundsFresh)
{
    if (!HasCpuVertexData() || m_IndicesFreed || subMesh >= GetSubMeshCount())
        return; // nothing to read: the old bounds stay
    SubMesh& sub = m_SubMeshes[subMesh];
    StrideIterator<const Vector3f> positions = m_VertexData.GetChannelIterator<Vector3f>(kVertexChannelVertex);
    const uint16_t* indices = GetSubMeshIndexStart(subMesh);
    const uint32_t vertexCount = GetVertexCount();
    if (indices == nullptr || positions.IsNull() || sub.indexCount == 0)
    {
        sub.localAABB = BoxOrZero(MinMaxAABB(), false);
        return;
    }
    // A size that differs from the submesh count is the sign that the cache was cleared or never
    // built, and every entry then starts as unknown.
    if (m_SubMeshCoverage.size() != m_SubMeshes.size())
        m_SubMeshCoverage.assign(m_SubMeshes.size(), kCoverageUnknown);

    // Whether the indices reference every vertex between their lowest and highest: then the bounds are
    // those of that run of vertices (the whole mesh's when it spans all of them), without walking indices.
    uint32_t lowest = 0xFFFFFFFFu;
    uint32_t highest = 0;
    if (m_SubMeshCoverage[subMesh] == kCoverageUnknown)
    {
        for (uint32_t i = 0; i < sub.indexCount; ++i)
        {
            const uint32_t index = indices[i];
            if (index >= vertexCount)
                continue;
            lowest = std::min(lowest, index);
            highest = std::max(highest, index);
        }
        // Indices past the vertices were left out above. If none remained, lowest is still above
        // highest and the submesh counts as sparse.
        bool dense = lowest <= highest;
        if (dense)
        {
            // Marks the vertices used within the run. Indices 4, 5 and 7 give the marks 1, 1, 0,
            // 1, and the zero for vertex 6 makes the submesh sparse.
            m_ReferencedScratch.assign(highest - lowest + 1, 0);
            for (uint32_t i = 0; i < sub.indexCount; ++i)
                if (indices[i] < vertexCount)
                    m_ReferencedScratch[indices[i] - lowest] = 1;
            dense = std::find(m_ReferencedScratch.begin(), m_ReferencedScratch.end(), uint8_t{0}) ==
                    m_ReferencedScratch.end();
        }
        m_SubMeshCoverage[subMesh] = dense ? kCoverageDense : kCoverageSparse;
        m_SubMeshRunStart.resize(m_SubMeshes.size());
        m_SubMeshRunEnd.resize(m_SubMeshes.size());
        m_SubMeshRunStart[subMesh] = lowest;
        m_SubMeshRunEnd[subMesh] = highest;
    }
    if (m_SubMeshCoverage[subMesh] == kCoverageDense && m_SubMeshRunStart.size() == m_SubMeshes.size())
    {
        const uint32_t first = m_SubMeshRunStart[subMesh];
        // The run may have been measured at another vertex count, so its end is limited to the
        // vertices present now.
        const uint32_t last = std::min(m_SubMeshRunEnd[subMesh], vertexCount - 1);
        if (meshBoundsFresh && first == 0 && last + 1 == vertexCount)
        {
            sub.localAABB = m_LocalAABB; // the same points as the whole mesh
            return;
        }
        MinMaxAABB box;
        for (uint32_t v = first; v <= last && v < vertexCount; ++v)
            GrowBox(box.m_Min, box.m_Max, positions[v]);
        sub.localAABB = BoxOrZero(box, first <= last);
        return;
    }
    // The sparse case goes through the indices one by one. A shared vertex is visited repeatedly,
    // which cannot change the resulting box.
    MinMaxAABB box;
    bool any = false;
    for (uint32_t i = 0; i < sub.indexCount; ++i)
    {
        const uint32_t index = indices[i];
        if (index >= vertexCount)
            continue; // a stored index past the vertices is never followed
        GrowBox(box.m_Min, box.m_Max, positions[index]);
        any = true;
    }
    sub.localAABB = BoxOrZero(box, any);
}

void Mesh::RecalculateBounds()
{
    RecalculateMeshBounds();
    // The mesh box has to be computed first, since submeshes may copy it. Without CPU vertices it
    // was not refreshed, hence the argument.
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
        RecalculateSubMeshBounds(s, HasCpuVertexData());
    BoundsChanged();
}

void Mesh::SetSubMeshBounds(uint32_t subMesh, const AABB& bounds)
{
    if (subMesh >= GetSubMeshCount())
        return;
    m_SubMeshes[subMesh].localAABB = bounds;
    BoundsChanged();
}

// Replaces the mesh's own box only; the submesh boxes stay as they are.
void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    BoundsChanged();
}

// Adds each triangle's cross product to its three corners and normalizes the sums. The length of
// that product is twice the triangle's area, so large triangles weigh more than small ones.
// Smoothing happens only between triangles that share an index; vertices duplicated at a seam keep
// separate normals.
void Mesh::RecalculateNormals()
{
    if (m_StreamCompression != 0)
        return;
    WaitForPendingFence();
    const uint32_t vertexCount = GetVertexCount();
    if (vertexCount > 0 && HasCpuVertexData())
    {
        if (!m_VertexData.HasChannel(kVertexChannelNormal))
            ResizeVertices(vertexCount, GetAvailableChannels() | kNormalBit);
        core::vector<uint32_t> triangles;
        GetTriangles(triangles);
        // Both iterators are fetched after ResizeVertices, which may have moved the block while
        // adding the normal channel.
        StrideIterator<Vector3f> normals = m_VertexData.GetChannelIterator<Vector3f>(kVertexChannelNormal);
        StrideIterator<const Vector3f> positions =
            static_cast<const VertexData&>(m_VertexData).GetChannelIterator<Vector3f>(kVertexChannelVertex);
        if (!normals.IsNull() && !positions.IsNull())
        {
            // A newly added channel has not been filled, and old normals must not enter the sums,
            // so every vertex starts from zero.
            for (uint32_t v = 0; v < vertexCount; ++v)
                normals[v] = Vector3f(0.0f, 0.0f, 0.0f);
            for (size_t t = 0; t + 3 <= triangles.size(); t += 3)
            {
                const uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
                if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
                    continue;
                // The order of the corners decides the side: (0,0,0), (1,0,0), (0,1,0) gives
                // (0,0,1), and swapping the last two turns it around.
                const Vector3f face = Cross(positions[i1] - positions[i0], positions[i2] - positions[i0]);
                normals[i0] = normals[i0] + face;
                normals[i1] = normals[i1] + face;
                normals[i2] = normals[i2] + face;
            }
            for (uint32_t v = 0; v < vertexCount; ++v)
            {
                const Vector3f n = normals[v];
                // A vertex used by no triangle, or whose triangles cancel each other out, keeps a
                // zero normal instead of being divided by a zero length.
                if (SqrMagnitude(n) != 0.0f)
                    normals[v] = Normalize(n);
            }
        }
    }
    m_VerticesDirty = true;
    NotifyUsers(kDidModifyMesh);
}

// ---- Clear ---------------------------------------------------------------------------------------------

void Mesh::SetBlendShapeData(const BlendShapeData& data)
{
    // The check is made against the present vertex count, so vertices have to be set before blend
    // shapes. Refused data also removes the shapes that were there.
    if (!data.IsValid(GetVertexCount()))
    {
        m_BlendShapes.Clear();
        ErrorStringObject("Blend shape data is out of range and was dropped", GetInstanceID());
        return;
    }
    m_BlendShapes = data;
}

// Empties geometry, skin and blend shapes and leaves one fresh submesh. Bind poses and the mesh's
// own box are not touched.
void Mesh::Clear(bool keepVertexLayout)
{
    WaitForPendingFence();
    m_BlendShapes.Clear();
    // Read before the block is emptied, because the SetChannelsDirty call at the end reports the
    // channels that went away.
    const uint32_t oldChannels = GetAvailableChannels();
    m_SubMeshes.clear();
    // Clearing before the resize makes the remaining record a new one; resizing alone would keep
    // the old submesh 0.
    m_SubMeshes.resize(1);
    m_SubMeshCoverage.clear();
    m_IndexBuffer.clear();
    m_IndicesFreed = false;
    if (GetVertexCount() > 0 || m_VertexData.GetChannelMask() != 0)
    {
        if (keepVertexLayout)
        {
            // Keeps the set of channels at zero vertices, whereas the swap in the other branch
            // drops the channels together with the memory.
            ResizeVertices(0, GetAvailableChannels());
        }
        else
        {
            VertexData empty;
            m_VertexData.SwapContents(empty);
        }
    }
    m_Skin.clear();
    m_Skin.shrink_to_fit();
    DropSkinningCaches();
    SetChannelsDirty(oldChannels, true);
}

// ---- Skin ----------------------------------------------------------------------------------------------

void Mesh::DropSkinningCaches()
{
    m_CachedSkin2.clear();
    m_CachedSkin1.clear();
    // -1 marks the bone range as not computed yet; GetMaxBoneIndex tests for it and then fills in
    // both ends.
    m_MaxBoneIndex = -1;
    m_MinBoneIndex = 0;
    m_CachedBonesBounds.clear();
}

bool Mesh::SetBoneWeights(const BoneInfluence* data, size_t count)
{
    WaitForPendingFence();
    DropSkinningCaches();
    if (count == 0 || data == nullptr)
    {
        m_Skin.clear();
        m_Skin.shrink_to_fit();
    }
    else if (count != GetVertexCount())
    {
        ErrorStringObject("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the "
                          "Mesh.vertices array.",
                          GetInstanceID());
        return false;
    }
    else
    {
        m_Skin.assign(data, data + count);
        NotifyUsers(kDidModifyMesh);
    }
    // Count and channels stay the same, but gaining or losing the skin changes what
    // GetStreamsLayout returns. Without this call the block would keep the stream split of the
    // other kind of mesh.
    ResizeVertices(GetVertexCount(), GetAvailableChannels());
    return true;
}

void Mesh::SetBindposes(const Matrix4x4f* data, size_t count)
{
    // Null data means no bind poses, whatever count says, and the range below is then empty.
    if (data == nullptr)
        count = 0;
    m_Bindposes.assign(data, data + count);
}

// Returns the skin in the element type that fits the count: full influences for 4, BoneInfluence2
// for 2, a bare bone index for 1, and null for other counts or a mesh without skin. The reduced
// forms are built on first use and count as current while their size equals the skin's. The
// pointer holds until the skin or its caches are changed.
const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
    case 4:
        return m_Skin.data();
    case 2:
        if (m_CachedSkin2.size() != m_Skin.size())
        {
            m_CachedSkin2.resize(m_Skin.size());
            for (size_t v = 0; v < m_Skin.size(); ++v)
            {
                const BoneInfluence& in = m_Skin[v];
                // The first two influences are taken in stored order, without a search for the
                // largest, and rescaled to sum to 1: 0.5 and 0.3 become 0.625 and 0.375.
                const float sum = in.weight[0] + in.weight[1];
                BoneInfluence2& out = m_CachedSkin2[v];
                out.weight[0] = in.weight[0] / sum;
                out.weight[1] = in.weight[1] / sum;
                out.boneIndex[0] = in.boneIndex[0];
                out.boneIndex[1] = in.boneIndex[1];
            }
        }
        return m_CachedSkin2.data();
    case 1:
        if (m_CachedSkin1.size() != m_Skin.size())
        {
            m_CachedSkin1.resize(m_Skin.size());
            for (size_t v = 0; v < m_Skin.size(); ++v)
                m_CachedSkin1[v] = m_Skin[v].boneIndex[0];
        }
        return m_CachedSkin1.data();
    default:
        return nullptr;
    }
}

// Finds the highest and lowest bone index in one pass and caches both. Influences with zero weight
// count as well, and an empty skin gives 0 for both ends.
int Mesh::GetMaxBoneIndex()
{
    if (m_MaxBoneIndex != -1)
        return m_MaxBoneIndex;
    int highest = 0;
    int lowest = 0;
    bool first = true;
    for (const BoneInfluence& influence : m_Skin)
        for (int i = 0; i < 4; ++i)
        {
            highest = first ? influence.boneIndex[i] : std::max(highest, influence.boneIndex[i]);
            lowest = first ? influence.boneIndex[i] : std::min(lowest, influence.boneIndex[i]);
            first = false;
        }
    m_MaxBoneIndex = highest;
    m_MinBoneIndex = lowest;
    return m_MaxBoneIndex;
}

int Mesh::GetMinBoneIndex()
{
    // Called for its side effect: the lowest index is computed together with the highest.
    GetMaxBoneIndex();
    return m_MinBoneIndex;
}

// Gives one box per bind pose, in that bone's own space: each vertex is transformed by the bind
// pose of every bone that affects it with a positive weight. A bone without such vertices keeps
// the untouched starting box, so callers have to recognise that case.
const core::vector<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    if (m_CachedBonesBounds.size() == m_Bindposes.size())
        return m_CachedBonesBounds;
    m_CachedBonesBounds.assign(m_Bindposes.size(), MinMaxAABB());
    StrideIterator<const Vector3f> positions =
        static_cast<const VertexData&>(m_VertexData).GetChannelIterator<Vector3f>(kVertexChannelVertex);
    if (positions.IsNull())
        return m_CachedBonesBounds;
    const size_t count = std::min<size_t>(m_Skin.size(), GetVertexCount());
    const int bones = static_cast<int>(m_Bindposes.size());
    for (size_t v = 0; v < count; ++v)
    {
        const BoneInfluence& influence = m_Skin[v];
        for (int i = 0; i < 4; ++i)
        {
            const int bone = influence.boneIndex[i];
            // Influences naming no bind pose are skipped: nothing is read or written past the arrays.
            if (!(influence.weight[i] > 0.0f) || bone < 0 || bone >= bones)
                continue;
            m_CachedBonesBounds[bone].Encapsulate(m_Bindposes[bone].MultiplyPoint3(positions[v]));
        }
    }
    return m_CachedBonesBounds;
}

// ---- Vertex buffer -------------------------------------------------------------------------------------

VBO* Mesh::CreateVertexBuffer()
{
    if (!IsGfxDeviceCreated())
        return nullptr; // no device (tools, tests): the data stays on the CPU
    m_VBO = GetGfxDevice().CreateVBO();
    if (m_VBO != nullptr)
        m_VBO->SetHideFromRuntimeStats(m_HideFromRuntimeStats);
    // A new buffer holds no channels yet, so the next request finds its channels missing and
    // uploads them.
    m_ChannelsInVBO = 0;
    return m_VBO;
}

void Mesh::DeleteVertexBuffer()
{
    if (m_VBO != nullptr && IsGfxDeviceCreated())
        GetGfxDevice().DeleteVBO(m_VBO);
    // Forgetting both the pointer and the uploaded channels makes the next request create and fill
    // a new buffer.
    m_VBO = nullptr;
    m_ChannelsInVBO = 0;
}

// Uploads lazily: edits only set flags, and the work is done here when a buffer is wanted and
// something is missing or out of date.
VBO* Mesh::GetVertexBuffer(uint32_t wantedChannels)
{
    // Such a mesh may have given up its CPU vertices, so an existing buffer is returned as it is
    // rather than updated from data that may be gone.
    if (!m_IsReadable && !m_KeepVertices && m_VBO != nullptr)
        return m_VBO;
    // The contents of a lost buffer have to be sent again, so the loss is treated like a change of
    // the vertices.
    if (m_IsDynamic && m_VBO != nullptr && m_VBO->IsVertexBufferLost())
        m_VerticesDirty = true;
    const uint32_t wanted = wantedChannels != 0 ? wantedChannels : kPositionBit;
    // If only positions were uploaded and colours are now wanted too, the colour bit is left over
    // from the mask test and causes an update.
    if ((wanted & ~m_ChannelsInVBO) != 0 || m_VerticesDirty || m_IndicesDirty)
        UpdateVertexBuffer(wanted);
    return m_VBO;
}

void Mesh::UpdateVertexBuffer(uint32_t wantedChannels)
{
    // Without indices there is nothing to draw, so the buffer is dropped. The dirty flags stay
    // set, and a later call sends everything once indices exist.
    if (m_IndexBuffer.empty())
    {
        DeleteVertexBuffer();
        return;
    }
    if (m_VBO == nullptr && CreateVertexBuffer() == nullptr)
        return;
    const uint32_t uploaded = m_ChannelsInVBO;
    if (m_VerticesDirty || (wantedChannels & ~uploaded) != 0)
    {
        if (m_IsDynamic)
            m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
        VertexBufferData data;
        // Channels uploaded earlier are requested again with the new ones, so the set only grows.
        // Otherwise two users wanting different channels would each cause an upload in turn.
        GetVertexBufferData(data, wantedChannels | uploaded);
        m_VBO->UpdateVertexData(data);
    }
    if (m_IndicesDirty)
    {
        if (m_IsDynamic)
            m_VBO->SetIndicesDynamic(true);
        IndexBufferData data;
        GetIndexBufferData(data);
        m_VBO->UpdateIndexData(data);
    }
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    m_ChannelsInVBO = wantedChannels | uploaded;
}

void Mesh::GetVertexBufferData(VertexBufferData& out, uint32_t wantedChannels)
{
    if ((wantedChannels & kColorBit) != 0 && GetVertexCount() > 0 && m_VertexData.GetDataPtr() != nullptr &&
        !m_VertexData.HasChannel(kVertexChannelColor))
    {
        // A mesh without colours gets a real white channel when colours are wanted. This changes
        // the mesh's own data, so GetAvailableChannels reports colours from then on.
        ResizeVertices(GetVertexCount(), GetAvailableChannels() | kColorBit);
        FillDefaultChannels(0, GetVertexCount(), kColorBit);
    }
    m_VertexData.GetBufferData(out);
    // A missing texture coordinate set reads the nearest earlier set.
    const ChannelInfo& uv0 = out.channels[kVertexChannelTexCoord0];
    if (!out.channels[kVertexChannelTexCoord1].IsValid() && uv0.IsValid() && uv0.stream < kMaxVertexStreams)
    {
        // Points set 1 at the bytes of set 0. Only the description in out is changed; no vertex
        // data is duplicated and the mesh gains no channel.
        out.channels[kVertexChannelTexCoord1] = uv0;
        out.streams[uv0.stream].channelMask |= kTexCoord1Bit;
    }
}

void Mesh::GetIndexBufferData(IndexBufferData& out) const
{
    out.indices = m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    out.count = static_cast<uint32_t>(m_IndexBuffer.size() / 2);
    out.topologyMask = 0;
    // Collects one bit for each topology in use. A stored topology may hold any value, and
    // shifting by a negative amount or by 32 and more is undefined, hence the range test.
    for (const SubMesh& sub : m_SubMeshes)
        if (sub.topology >= 0 && sub.topology < 32)
            out.topologyMask |= 1u << sub.topology;
}

// Fills a buffer supplied by the caller and leaves m_VBO, the dirty flags and m_ChannelsInVBO
// alone. Without indices nothing is sent and false is returned.
bool Mesh::CopyToVertexBuffer(VBO& vbo, uint32_t wantedChannels)
{
    if (m_IndexBuffer.empty())
        return false;
    VertexBufferData vertices;
    GetVertexBufferData(vertices, wantedChannels);
    vbo.UpdateVertexData(vertices);
    IndexBufferData indices;
    GetIndexBufferData(indices);
    vbo.UpdateIndexData(indices);
    return true;
}

// A readable mesh keeps its CPU data and is uploaded at once unless it is skinned. A mesh that is
// not readable and has no skin is uploaded and then gives up the copies that neither the keep
// flags nor the vertex buffer still need.
void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    DropSkinningCaches();
    ResizeVertices(GetVertexCount(), GetAvailableChannels());
    if (m_IsReadable)
    {
        if (m_Skin.empty())
            UpdateVertexBuffer(GetAvailableChannels());
        return;
    }
    // A skinned mesh stops here even when it is not readable: nothing is uploaded and its CPU
    // copies stay.
    if (!m_Skin.empty())
        return;
    // Colours are requested while the vertices still exist. Once they are freed,
    // GetVertexBufferData can no longer add the white channel for a later user that wants it.
    UpdateVertexBuffer(GetAvailableChannels() | (m_KeepVertices ? 0u : kColorBit));
    // Without a vertex buffer the CPU copy is the only one, so it must not be freed.
    if (m_VBO == nullptr)
        return;
    if (!m_KeepVertices && !m_VBO->NeedsCpuVertexData())
    {
        m_VertexData.Free();
        m_VBO->UnloadSourceVertices();
    }
    if (!m_KeepIndices && !m_VBO->NeedsCpuIndexData())
    {
        // The vertex buffer keeps its own copy of the indices it still reads (quads, restoring lost buffers).
        m_IndexBuffer.clear();
        m_IndexBuffer.shrink_to_fit();
        // Distinguishes indices that were given up from a mesh that has none:
        // RecalculateSubMeshBounds then keeps the old box instead of storing a zero one.
        m_IndicesFreed = true;
    }
}

void Mesh::CopyTransformed(Mesh& dest, const Mesh& source, const Matrix4x4f& matrix)
{
    const uint32_t count = source.GetVertexCount();
    const uint32_t channels = source.GetAvailableChannels();
    dest.ResizeVertices(count, channels);
    VertexData& out = dest.m_VertexData;
    const VertexData& in = source.m_VertexData;
    if (out.GetDataPtr() != nullptr && in.GetDataPtr() != nullptr)
    {
        StrideIterator<const Vector3f> positions = in.GetChannelIterator<Vector3f>(kVertexChannelVertex);
        StrideIterator<Vector3f> outPositions = out.GetChannelIterator<Vector3f>(kVertexChannelVertex);
        if (!positions.IsNull() && !outPositions.IsNull())
            for (uint32_t v = 0; v < count; ++v)
                outPositions[v] = matrix.MultiplyPoint3(positions[v]);
        Matrix3x3f normalMatrix(matrix);
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling.
        // With a scale of 2 along x, the direction (1, 1, 0) becomes (0.5, 1, 0) before it is
        // normalized.
        normalMatrix.InvertTranspose();
        auto transformDirection = [&](const Vector3f& d)
        {
            const Vector3f t = normalMatrix.MultiplyVector3(d);
            const float length = Magnitude(t);
            // A direction that shrinks to almost nothing becomes zero, which avoids dividing by a
            // tiny length.
            return length > 1e-5f ? t / length : Vector3f(0.0f, 0.0f, 0.0f);
        };
        StrideIterator<const Vector3f> normals = in.GetChannelIterator<Vector3f>(kVertexChannelNormal);
        StrideIterator<Vector3f> outNormals = out.GetChannelIterator<Vector3f>(kVertexChannelNormal);
        // Normals in another format cannot be read as three floats, so only float channels go
        // through the matrix.
        if (!normals.IsNull() && !outNormals.IsNull() &&
            in.GetChannel(kVertexChannelNormal).format == kChannelFormatFloat)
            for (uint32_t v = 0; v < count; ++v)
                outNormals[v] = transformDirection(normals[v]);
        StrideIterator<const Vector4f> tangents = in.GetChannelIterator<Vector4f>(kVertexChannelTangent);
        StrideIterator<Vector4f> outTangents = out.GetChannelIterator<Vector4f>(kVertexChannelTangent);
        if (!tangents.IsNull() && !outTangents.IsNull() &&
            in.GetChannel(kVertexChannelTangent).format == kChannelFormatFloat)
            for (uint32_t v = 0; v < count; ++v)
            {
                const Vector4f t = tangents[v];
                const Vector3f xyz = transformDirection(Vector3f(t.x, t.y, t.z));
                // w is carried over unchanged because it is a sign, not part of the direction.
                outTangents[v] = Vector4f(xyz.x, xyz.y, xyz.z, t.w);
            }
        // These channels do not depend on the matrix. Both layouts are passed along because source
        // and destination may differ in streams and formats.
        const uint32_t copied = (kTexCoord0Bit | kTexCoord1Bit | kColorBit) & channels;
        CopyChannels(count, copied, in.GetStreams(), in.GetChannels(), in.GetDataPtr(), out.GetStreams(),
                     out.GetChannels(), out.GetDataPtr());
    }
    dest.m_IndexBuffer = source.m_IndexBuffer;
    dest.m_IndicesFreed = false;
    dest.m_SubMeshes = source.m_SubMeshes;
    dest.m_SubMeshCoverage.clear();
    dest.m_Skin = source.m_Skin;
    dest.m_LocalAABB = source.m_LocalAABB;
    dest.SetChannelsDirty(channels, true);
    dest.DropSkinningCaches();
}

// Brings up a mesh that has no stored data behind it: it is produced, reset to defaults and then
// awakened, in that order, and the last step gives it its mesh ID. Returns null if it cannot be
// produced.
Mesh* CreateMeshFromCode(int awakeMode, MemLabelIdentifier label)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, label, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->Reset();
    mesh->AwakeAfterLoad(awakeMode);
    return mesh;
}
