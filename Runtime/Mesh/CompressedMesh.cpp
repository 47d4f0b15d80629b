/*
 * Packs a mesh's vertex channels, indices and skin into bit-packed arrays and rebuilds a mesh from
 * such arrays. Packing first brings the vertex data to default formats, then stores unit vectors
 * as x, y and signs, and bone weights as whole 31sts. Unpacking decodes everything into a
 * DecodedMesh and checks the members against each other before it writes to the mesh, so refused
 * data leaves an empty mesh and never a half-filled one. The two directions share unwritten
 * layouts (texture coordinate order, sign order, where a vertex's weights end), so a change to one
 * side needs the same change on the other.
 */
#include "Runtime/Mesh/CompressedMesh.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Bit c stands for channel c; UnpackMeshChannels builds its channel mask from these.
constexpr uint32_t kChannelBit[kVertexChannelCount] = {1u << 0, 1u << 1, 1u << 2, 1u << 3, 1u << 4, 1u << 5};
// Weights are stored as whole 31sts. A vertex's weights end where their sum reaches this total, so
// no influence count per vertex is stored.
constexpr uint32_t kCompressedWeightTotal = 31;
// Members of 0 bits per value take no bytes, so the file does not bound their counts; these limits do
// (16.7 million triangles, 65536 bind poses), far beyond what a mesh of at most 65535 vertices holds.
constexpr uint32_t kMaxCompressedIndexCount = 3u << 24;
constexpr uint32_t kMaxCompressedBindPoses = 65536;

// The mesh's vertex data with every channel in its default format (float, colour bytes): the data itself
// when it already is, else a widened copy.
class DefaultFormatVertices
{
  public:
    explicit DefaultFormatVertices(const VertexData& source) : m_Source(&source)
    {
        bool defaults = true;
        for (int c = 0; c < kVertexChannelCount; ++c)
            if (source.HasChannel(c) && source.GetChannel(c).format != GetDefaultChannelFormat(c))
                defaults = false;
        // Without a data pointer there is nothing to widen; PackMeshChannels then treats the mesh
        // as having no vertices.
        if (defaults || source.GetDataPtr() == nullptr)
            return;
        const uint32_t count = source.GetVertexCount();
        const uint32_t channels = source.GetChannelMask();
        m_Copy.Resize(count, channels, GetStaticStreamsLayout(), GetDefaultChannelsLayout());
        CopyChannels(count, channels, source.GetStreams(), source.GetChannels(), source.GetDataPtr(),
                     m_Copy.GetStreams(), m_Copy.GetChannels(), m_Copy.GetDataPtr());
        // Get now refers into this object, so its result must not outlive the object, nor the
        // source when no copy was made.
        m_Source = &m_Copy;
    }
    const VertexData& Get() const { return *m_Source; }

  private:
    VertexData m_Copy;
    const VertexData* m_Source;
};

// Per-channel floats gathered into one plain array (the packing reads items with a stride).
template <class T> void GatherChannel(const VertexData& data, int channel, size_t componentCount, float* out)
{
    // The output has no gaps: vertex v starts at v * componentCount, which lets a second channel
    // follow directly after the first.
    StrideIterator<const T> it = data.GetChannelIterator<T>(channel);
    const uint32_t count = data.GetVertexCount();
    for (uint32_t v = 0; v < count; ++v)
        std::memcpy(out + static_cast<size_t>(v) * componentCount, &it[v], componentCount * sizeof(float));
}

// Writes one to three weights and one to four bone indices per vertex into two streams that
// advance at different rates. RebuildSkin finds the vertex borders again only by summing weights,
// so each vertex must either reach 31 or have exactly three weights stored.
void PackSkin(CompressedMesh& compressed, const core::vector<BoneInfluence>& skin)
{
    core::vector<uint32_t> weights;
    core::vector<uint32_t> indices;
    weights.reserve(skin.size() * 3);
    indices.reserve(skin.size() * 4);
    for (const BoneInfluence& influence : skin)
    {
        // The highest slot with a non-zero weight. Zeros before it are still stored to keep the
        // slots in place: 0.5, 0, 0.5, 0 gives last = 2.
        int last = 0;
        for (int k = 1; k < 4; ++k)
            if (influence.weight[k] != 0.0f)
                last = k;
        uint32_t total = 0;
        for (int k = 0; k <= 2 && k <= last; ++k)
        {
            // Weights lie in [0, 1]; anything else (or NaN) is held to that range so no stored weight passes 31.
            const float scaled = influence.weight[k] * static_cast<float>(kCompressedWeightTotal);
            const uint32_t stored = scaled >= static_cast<float>(kCompressedWeightTotal) ? kCompressedWeightTotal
                                    : scaled > 0.0f                                      ? static_cast<uint32_t>(scaled)
                                                                                         : uint32_t{0};
            weights.push_back(stored);
            indices.push_back(static_cast<uint32_t>(influence.boneIndex[k]));
            total += stored;
            // RebuildSkin ends the vertex at the same point, so a further weight or bone stored
            // here would be read as the next vertex's.
            if (total >= kCompressedWeightTotal)
                break;
        }
        // Scaling rounds down, so some 31sts are usually left over. Weights 0.5 and 0.5 become 15
        // and 15, and the last one is raised to 16. With four weights of 0.25 the stored values
        // are 7, 7, 7; only the fourth bone index is added, and its weight is implied as the
        // remaining 10. A vertex whose weights are all zero gives its first bone the full 31.
        if (total < kCompressedWeightTotal)
        {
            if (last == 3)
                indices.push_back(static_cast<uint32_t>(influence.boneIndex[3]));
            else
                weights.back() += kCompressedWeightTotal - total;
        }
    }
    compressed.m_Weights.PackInts(weights.data(), weights.size());
    compressed.m_BoneIndices.PackInts(indices.data(), indices.size());
}

// The skin of vertexCount vertices from the stored weights and bone indices (weights past the last vertex are
// ignored); false when the weights end before the last vertex, the bone indices run out, or one is not
// below the bind-pose count.
bool RebuildSkin(const core::vector<uint32_t>& weights, const core::vector<uint32_t>& bones, uint32_t vertexCount,
                 size_t bindPoseCount, core::vector<BoneInfluence>& skin)
{
    skin.assign(vertexCount, BoneInfluence());
    size_t nextBone = 0;
    // Takes the next bone index, checking for the end of the stream and the bind-pose limit before
    // it advances.
    auto takeBone = [&](int32_t& out)
    {
        if (nextBone >= bones.size() || bones[nextBone] >= bindPoseCount)
            return false;
        out = static_cast<int32_t>(bones[nextBone++]);
        return true;
    };
    uint32_t vertex = 0;
    int slot = 0;
    uint32_t total = 0;
    for (size_t w = 0; w < weights.size() && vertex < vertexCount; ++w)
    {
        BoneInfluence& influence = skin[vertex];
        influence.weight[slot] = static_cast<float>(weights[w]) / static_cast<float>(kCompressedWeightTotal);
        if (!takeBone(influence.boneIndex[slot]))
            return false;
        total += weights[w];
        ++slot;
        bool complete = total >= kCompressedWeightTotal;
        // Three weights short of 31 mean a fourth influence whose weight is the rest: 7, 7, 7
        // gives slot 3 the weight 10 / 31. The total is below 31 here, so the subtraction cannot
        // wrap.
        if (!complete && slot == 3)
        {
            influence.weight[3] =
                static_cast<float>(kCompressedWeightTotal - total) / static_cast<float>(kCompressedWeightTotal);
            if (!takeBone(influence.boneIndex[3]))
                return false;
            complete = true;
        }
        if (complete)
        {
            ++vertex;
            slot = 0;
            total = 0;
        }
    }
    // Every vertex needs its weights: a record left out would name bone 0, which need not exist.
    return vertex == vertexCount;
}

// z (and the rescaled x, y) of a unit vector stored as x, y and the sign of z.
void RebuildUnitVector(float& x, float& y, float& z, bool positiveZ)
{
    // x = 0.6, y = 0 leaves zz = 0.64 and so z = 0.8. Packing can push x and y slightly outside
    // the unit circle, where zz is negative and has no real root; the vector is then scaled back
    // onto the circle with z = 0. The length exceeds 1 in that case, so the division is sound.
    const float zz = 1.0f - x * x - y * y;
    if (zz >= 0.0f)
    {
        z = std::sqrt(zz);
    }
    else
    {
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
        z = 0.0f;
    }
    if (!positiveZ)
        z = -z;
}

// Members decoded into plain arrays, checked against each other before the mesh is touched.
struct DecodedMesh
{
    uint32_t vertexCount = 0;
    core::vector<float> positions;
    // All pairs of set 0, followed by all pairs of set 1 when there are four values per vertex.
    core::vector<float> uv;
    core::vector<float> bindPoses;
    // Normals and tangents hold only x and y per vertex; z comes from RebuildUnitVector.
    core::vector<float> normals;
    core::vector<float> tangents;
    core::vector<uint32_t> weights;
    core::vector<uint32_t> normalSigns;
    // Two per vertex: the sign of z, then the sign of w.
    core::vector<uint32_t> tangentSigns;
    core::vector<uint32_t> boneIndices;
    core::vector<uint16_t> triangles;
    core::vector<uint32_t> colors;
    // Stays empty when no weights are stored, else holds one record per vertex.
    core::vector<BoneInfluence> skin;
};

bool DecodeFloats(const PackedFloatArray& packed, core::vector<float>& out)
{
    // The size comes straight from the stored count, so DecodeAndCheck limits the counts before it
    // decodes anything.
    out.resize(packed.m_NumItems);
    return packed.UnpackFloats(out.data(), 1, sizeof(float), 0, -1);
}

template <class T> bool DecodeInts(const PackedUIntArray& packed, core::vector<T>& out)
{
    out.resize(packed.m_NumItems);
    return packed.UnpackInts(out.data());
}

// An empty member, or one of exactly perVertex values per vertex.
bool FitsVertices(uint32_t items, uint32_t vertexCount, uint32_t perVertex)
{
    return items == 0 || static_cast<uint64_t>(items) == static_cast<uint64_t>(vertexCount) * perVertex;
}

// Answers the reason the data is refused, or null when it is sound.
const char* DecodeAndCheck(const CompressedMesh& c, size_t existingBindPoses, DecodedMesh& d)
{
    // The stages build on each other: byte lengths first, then counts, then decoding, and last the
    // decoded values. Moving the decoding up would size arrays by counts that have not been
    // checked yet.
    const PackedFloatArray* floats[] = {&c.m_Vertices, &c.m_UV, &c.m_BindPoses, &c.m_Normals, &c.m_Tangents};
    const PackedUIntArray* ints[] = {&c.m_Weights,     &c.m_NormalSigns, &c.m_TangentSigns,
                                     &c.m_BoneIndices, &c.m_Triangles,   &c.m_Colors};
    for (const PackedFloatArray* member : floats)
        if (!member->HasConsistentData())
            return "a packed member holds fewer bytes than its items need";
    for (const PackedUIntArray* member : ints)
        if (!member->HasConsistentData())
            return "a packed member holds fewer bytes than its items need";

    if (c.m_Vertices.m_NumItems % 3 != 0 || c.m_Vertices.m_NumItems / 3 > Mesh::kMaxVertexCount)
        return "the position count is not that of at most 65535 vertices";
    // The position count sets the vertex count for all later checks. With no positions, n is 0 and
    // the per-vertex members must be empty too.
    const uint32_t n = c.m_Vertices.m_NumItems / 3;
    d.vertexCount = n;
    const bool uvFits = FitsVertices(c.m_UV.m_NumItems, n, 2) || FitsVertices(c.m_UV.m_NumItems, n, 4);
    // The signs must match exactly, since UnpackMeshChannels reads one per normal, and two per
    // tangent, without a bounds check.
    const bool normalsFit =
        FitsVertices(c.m_Normals.m_NumItems, n, 2) && c.m_NormalSigns.m_NumItems == (c.m_Normals.IsEmpty() ? 0 : n);
    const bool tangentsFit = FitsVertices(c.m_Tangents.m_NumItems, n, 2) &&
                             c.m_TangentSigns.m_NumItems == (c.m_Tangents.IsEmpty() ? 0 : 2 * n);
    // Only upper limits are possible here, because how many weights a vertex uses depends on their
    // values; RebuildSkin settles the exact fit.
    const bool skinFits = c.m_Weights.m_NumItems <= uint64_t{3} * n && c.m_BoneIndices.m_NumItems <= uint64_t{4} * n;
    if (!uvFits || !normalsFit || !tangentsFit || !skinFits || !FitsVertices(c.m_Colors.m_NumItems, n, 1) ||
        c.m_BindPoses.m_NumItems % 16 != 0 || c.m_BindPoses.m_NumItems / 16 > kMaxCompressedBindPoses ||
        c.m_Triangles.m_NumItems > kMaxCompressedIndexCount)
        return "a member's count does not fit the vertex count";

    if (!DecodeFloats(c.m_Vertices, d.positions) || !DecodeFloats(c.m_UV, d.uv) ||
        !DecodeFloats(c.m_BindPoses, d.bindPoses) || !DecodeFloats(c.m_Normals, d.normals) ||
        !DecodeFloats(c.m_Tangents, d.tangents) || !DecodeInts(c.m_Weights, d.weights) ||
        !DecodeInts(c.m_NormalSigns, d.normalSigns) || !DecodeInts(c.m_TangentSigns, d.tangentSigns) ||
        !DecodeInts(c.m_BoneIndices, d.boneIndices) || !DecodeInts(c.m_Triangles, d.triangles) ||
        !DecodeInts(c.m_Colors, d.colors))
        return "a packed member cannot be decoded";

    // With n = 0 any index at all is refused.
    for (uint16_t index : d.triangles)
        if (index >= n)
            return "an index is not below the vertex count";
    if (!d.weights.empty())
    {
        // Stored bind poses will replace the mesh's own, so they set the limit for bone indices;
        // without them the mesh keeps its own and those count.
        const size_t bindPoseCount = d.bindPoses.empty() ? existingBindPoses : d.bindPoses.size() / 16;
        if (!RebuildSkin(d.weights, d.boneIndices, n, bindPoseCount, d.skin))
            return "the weights or bone indices do not cover the vertices, or a bone index is not below the bind-pose "
                   "count";
    }
    return nullptr;
}

// The mesh's channel formats when every channel written here has its default format in them, else the
// defaults (the unpacked values are floats, which the narrower formats would need converting to).
const VertexChannelsLayout& UnpackChannelFormats(const Mesh& mesh, uint32_t channels)
{
    // Only the channels about to be written matter; a narrower format on another channel does not
    // force the defaults.
    const VertexChannelsLayout& formats = mesh.GetChannelsLayout();
    for (int c = 0; c < kVertexChannelCount; ++c)
        if ((channels & kChannelBit[c]) != 0 && formats.channels[c].format != GetDefaultChannelFormat(c))
            return GetDefaultChannelsLayout();
    return formats;
}
} // namespace

MeshCompressionBits GetMeshCompressionBits(int level)
{
    // No width rises from level 1 to level 3, so higher levels give smaller, coarser data. Any
    // other level answers zeros.
    switch (level)
    {
    case 1:
        return MeshCompressionBits{20, 16, 8};
    case 2:
        return MeshCompressionBits{16, 10, 8};
    case 3:
        return MeshCompressionBits{10, 8, 6};
    default:
        return MeshCompressionBits{0, 0, 0};
    }
}

void PackMeshChannels(CompressedMesh& compressed, const Mesh& mesh, int level)
{
    // Starting from an empty record matters when the object is reused: the unpacker takes an empty
    // member as an absent channel. Bind poses are not packed in this function.
    compressed = CompressedMesh();
    const MeshCompressionBits bits = GetMeshCompressionBits(level);
    const DefaultFormatVertices converted(mesh.GetVertexData());
    const VertexData& data = converted.Get();
    // A count of 0 makes present() false for every channel, so the code below never takes the
    // address of element 0 of an empty channel.
    const uint32_t n = data.GetDataPtr() != nullptr ? data.GetVertexCount() : 0;
    auto present = [&](int channel) { return n > 0 && data.HasChannel(channel); };

    // One scratch block, sized for the widest gathered channel (two texture coordinate sets).
    core::vector<float> scratch(static_cast<size_t>(n) * 4);

    if (present(kVertexChannelVertex))
    {
        StrideIterator<const Vector3f> positions = data.GetChannelIterator<Vector3f>(kVertexChannelVertex);
        compressed.m_Vertices.PackFloats(&positions[0].x, 3, positions.stride, n, bits.positions, false);
    }

    const core::vector<uint8_t, kMemVertexData>& indexBuffer = mesh.GetIndexBuffer();
    {
        // The index buffer is counted in bytes, two per index: 6 bytes are one triangle's three
        // indices.
        core::vector<uint16_t> indices(indexBuffer.size() / 2);
        if (!indices.empty())
            std::memcpy(indices.data(), indexBuffer.data(), indices.size() * 2);
        compressed.m_Triangles.PackInts(indices.data(), indices.size());
    }

    const bool uv0 = present(kVertexChannelTexCoord0);
    const bool uv1 = present(kVertexChannelTexCoord1);
    if (uv0 && uv1)
    {
        GatherChannel<Vector2f>(data, kVertexChannelTexCoord0, 2, scratch.data());
        GatherChannel<Vector2f>(data, kVertexChannelTexCoord1, 2, scratch.data() + static_cast<size_t>(n) * 2);
        // Both sets go in as one run of 2 * n pairs, set 0 first. For 100 vertices that is 400
        // values instead of 200, and this count alone tells the unpacker that a second set exists.
        compressed.m_UV.PackFloats(scratch.data(), 2, 2 * sizeof(float), size_t{2} * n, bits.texCoords, true);
    }
    else if (uv0)
    {
        StrideIterator<const Vector2f> uv = data.GetChannelIterator<Vector2f>(kVertexChannelTexCoord0);
        compressed.m_UV.PackFloats(&uv[0].x, 2, uv.stride, n, bits.texCoords, true);
    }
    else if (uv1)
    {
        WarningString("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs "
                      "will be dropped.");
    }

    // Sized for tangents, which need two signs per vertex; normals use the first n entries.
    core::vector<uint32_t> signs(static_cast<size_t>(n) * 2);
    if (present(kVertexChannelNormal))
    {
        StrideIterator<const Vector3f> normals = data.GetChannelIterator<Vector3f>(kVertexChannelNormal);
        // Three floats lie in each normal but only x and y are packed. The z value follows from
        // unit length except for its sign, and a z of exactly 0 is stored as not positive.
        compressed.m_Normals.PackFloats(&normals[0].x, 2, normals.stride, n, bits.normals, false);
        for (uint32_t v = 0; v < n; ++v)
            signs[v] = normals[v].z > 0.0f ? 1u : 0u;
        compressed.m_NormalSigns.PackInts(signs.data(), n);
    }
    if (present(kVertexChannelTangent))
    {
        StrideIterator<const Vector4f> tangents = data.GetChannelIterator<Vector4f>(kVertexChannelTangent);
        compressed.m_Tangents.PackFloats(&tangents[0].x, 2, tangents.stride, n, bits.normals, false);
        for (uint32_t v = 0; v < n; ++v)
        {
            // Even entries carry the sign of z, odd ones that of w. Only the sign of w survives,
            // so it comes back as 1 or -1 whatever its size was.
            signs[2 * v] = tangents[v].z > 0.0f ? 1u : 0u;
            signs[2 * v + 1] = tangents[v].w > 0.0f ? 1u : 0u;
        }
        compressed.m_TangentSigns.PackInts(signs.data(), size_t{2} * n);
    }
    if (present(kVertexChannelColor))
    {
        StrideIterator<const ColorRGBA32> colors = data.GetChannelIterator<ColorRGBA32>(kVertexChannelColor);
        core::vector<uint32_t> values(n);
        // The four colour bytes travel as one integer in memory order; unpacking copies them back
        // the same way, so no component order is assumed.
        for (uint32_t v = 0; v < n; ++v)
            std::memcpy(&values[v], &colors[v], 4);
        compressed.m_Colors.PackInts(values.data(), n);
    }
    // One influence per vertex, or the skin is not stored (unpacking would refuse it).
    if (n > 0 && mesh.GetBoneWeights().size() == n)
        PackSkin(compressed, mesh.GetBoneWeights());
}

bool UnpackMeshChannels(const CompressedMesh& compressed, Mesh& mesh)
{
    DecodedMesh d;
    // The bind-pose count is read before anything changes, since bone indices may have to be
    // checked against the mesh's present bind poses.
    if (const char* reason = DecodeAndCheck(compressed, mesh.GetBindposes().size(), d))
    {
        ErrorStringObject(
            FormatString("The compressed mesh data is corrupted (%s); the mesh is left empty", reason).c_str(),
            mesh.GetInstanceID());
        mesh.Clear(false);
        mesh.SetBindposes(nullptr, 0);
        return false;
    }
    const uint32_t n = d.vertexCount;
    // The mask is derived from which members hold values; a channel with an empty member is left
    // out of the new vertex layout.
    uint32_t channels = 0;
    if (!d.positions.empty())
        channels |= kChannelBit[kVertexChannelVertex];
    if (!d.normals.empty())
        channels |= kChannelBit[kVertexChannelNormal];
    if (!d.colors.empty())
        channels |= kChannelBit[kVertexChannelColor];
    if (!d.uv.empty())
        channels |= kChannelBit[kVertexChannelTexCoord0];
    // With 100 vertices, 200 values are one set and 400 are two. The test for n > 0 keeps an empty
    // mesh, where 0 equals 4 * 0, from gaining a second set.
    if (d.uv.size() == size_t{4} * n && n > 0)
        channels |= kChannelBit[kVertexChannelTexCoord1];
    if (!d.tangents.empty())
        channels |= kChannelBit[kVertexChannelTangent];

    mesh.SetRawIndexBuffer(d.triangles.data(), d.triangles.size());
    // Sets the vertex count, channels and formats before any iterator is taken. The typed
    // iterators below write plain floats and colour bytes, which is why the written channels must
    // be in their default formats.
    mesh.ResizeVertices(n, channels, mesh.GetStreamsLayout(), UnpackChannelFormats(mesh, channels));
    VertexData& data = mesh.GetVertexDataForWriting();
    if ((channels & kChannelBit[kVertexChannelVertex]) != 0)
    {
        StrideIterator<Vector3f> it = data.GetChannelIterator<Vector3f>(kVertexChannelVertex);
        for (uint32_t v = 0; v < n; ++v)
            it[v] = Vector3f(d.positions[3 * v], d.positions[3 * v + 1], d.positions[3 * v + 2]);
    }
    for (int set = 0; set < 2; ++set)
    {
        const int channel = set == 0 ? kVertexChannelTexCoord0 : kVertexChannelTexCoord1;
        if ((channels & kChannelBit[channel]) == 0)
            continue;
        StrideIterator<Vector2f> it = data.GetChannelIterator<Vector2f>(channel);
        // Set 1 begins after the 2 * n values of set 0, as PackMeshChannels laid them out.
        const float* values = d.uv.data() + static_cast<size_t>(set) * 2 * n;
        for (uint32_t v = 0; v < n; ++v)
            it[v] = Vector2f(values[2 * v], values[2 * v + 1]);
    }
    // Without stored bind poses the mesh's own are left alone, the same ones DecodeAndCheck
    // measured the bone indices against.
    if (!d.bindPoses.empty())
    {
        core::vector<Matrix4x4f> bindPoses(d.bindPoses.size() / 16);
        // 64 bytes are the 16 floats of one matrix, copied in the order in which they were stored.
        for (size_t i = 0; i < bindPoses.size(); ++i)
            std::memcpy(bindPoses[i].m_Data, d.bindPoses.data() + i * 16, 64);
        mesh.SetBindposes(bindPoses.data(), bindPoses.size());
    }
    if ((channels & kChannelBit[kVertexChannelNormal]) != 0)
    {
        StrideIterator<Vector3f> it = data.GetChannelIterator<Vector3f>(kVertexChannelNormal);
        for (uint32_t v = 0; v < n; ++v)
        {
            Vector3f normal(d.normals[2 * v], d.normals[2 * v + 1], 0.0f);
            // The 0 given for z above is only a placeholder; this call fills it in and may also
            // rescale x and y.
            RebuildUnitVector(normal.x, normal.y, normal.z, d.normalSigns[v] != 0);
            it[v] = normal;
        }
    }
    if ((channels & kChannelBit[kVertexChannelTangent]) != 0)
    {
        StrideIterator<Vector4f> it = data.GetChannelIterator<Vector4f>(kVertexChannelTangent);
        for (uint32_t v = 0; v < n; ++v)
        {
            Vector4f tangent(d.tangents[2 * v], d.tangents[2 * v + 1], 0.0f, 0.0f);
            RebuildUnitVector(tangent.x, tangent.y, tangent.z, d.tangentSigns[2 * v] != 0);
            // w is set apart from the unit vector, as it takes no part in the length of x, y and
            // z.
            tangent.w = d.tangentSigns[2 * v + 1] != 0 ? 1.0f : -1.0f;
            it[v] = tangent;
        }
    }
    if ((channels & kChannelBit[kVertexChannelColor]) != 0)
    {
        StrideIterator<ColorRGBA32> it = data.GetChannelIterator<ColorRGBA32>(kVertexChannelColor);
        for (uint32_t v = 0; v < n; ++v)
            std::memcpy(static_cast<void*>(&it[v]), &d.colors[v], 4);
    }
    if (!d.skin.empty())
        mesh.SetBoneWeights(d.skin.data(), d.skin.size());
    // Comes last, once the contents of all the written channels are in place.
    mesh.SetChannelsDirty(channels, true);
    return true;
}
