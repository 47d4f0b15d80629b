/*
 * Builds one mesh out of many in two passes over the same instance list: CombineMeshVertices
 * clears the destination and writes the concatenated vertex channels and skin, then
 * CombineMeshIndices writes the indices that point into them. CombineMeshes validates first and
 * afterwards refreshes the bounds and vertex layout. The passes share no state; they agree on
 * where an instance's vertices start only because both skip instances through IsUsableInstance and
 * advance by the mesh's full vertex count. An instance therefore brings all vertices of its mesh,
 * even when its submesh uses few of them.
 */
#include "Runtime/Mesh/MeshCombiner.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Slack for treating column lengths as 1 or as equal, so that rounding in a rotation matrix does
// not push it onto the inverse-transpose path.
constexpr float kCombineScaleEpsilon = 0.00001f;

// The one test that decides whether an instance takes part. The vertex total, the vertex pass and
// the index pass all use it; if one of them filtered differently, the index offsets would no
// longer match the vertices.
bool IsUsableInstance(const CombineInstance& instance)
{
    const Mesh* mesh = instance.mesh;
    if (mesh == nullptr || instance.subMeshIndex < 0 ||
        static_cast<uint32_t>(instance.subMeshIndex) >= mesh->GetSubMeshCount())
        return false;
    // A mesh without vertices is usable even with no data pointer; it adds nothing to the offset.
    return mesh->GetVertexData().GetDataPtr() != nullptr || mesh->GetVertexCount() == 0;
}

bool IsIdentityScaleOffset(const Vector4f& so)
{
    return so.x == 1.0f && so.y == 1.0f && so.z == 0.0f && so.w == 0.0f;
}

// Determinant of the upper-left 3x3 part, expanded along the first row; translation plays no part.
// Its sign tells mirroring: scale (-1, 1, 1) gives -1, while (-1, -1, 1) gives 1 and keeps the
// winding.
float Determinant3x3(const Matrix4x4f& m)
{
    const float a = m.Get(0, 0), b = m.Get(0, 1), c = m.Get(0, 2);
    const float d = m.Get(1, 0), e = m.Get(1, 1), f = m.Get(1, 2);
    const float g = m.Get(2, 0), h = m.Get(2, 1), i = m.Get(2, 2);
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// The matrix that carries an instance's normals and tangents, and whether its results need renormalising.
struct CombineNormalTransform
{
    Matrix3x3f matrix;
    bool renormalize = false;
};

// Sorts the matrix into three cases by the lengths of its columns. Lengths of 1 keep it as it is.
// Equal lengths have the scale divided out once, so scale (2, 2, 2) is multiplied by 0.5 and no
// vertex needs its own renormalising. Anything else, such as (1, 1, 2), takes the inverse
// transpose, whose columns then have lengths 1, 1 and 0.5, so each result must be renormalised.
CombineNormalTransform ClassifyNormalTransform(const Matrix4x4f& transform)
{
    CombineNormalTransform out;
    out.matrix = Matrix3x3f(transform);
    float shortest = 0.0f, longest = 0.0f;
    for (int column = 0; column < 3; ++column)
    {
        const float length = Magnitude(out.matrix.GetColumn(column));
        shortest = column == 0 ? length : std::min(shortest, length);
        longest = column == 0 ? length : std::max(longest, length);
    }
    if (shortest >= 1.0f - kCombineScaleEpsilon && longest <= 1.0f + kCombineScaleEpsilon)
        return out; // no scale
    // The zero test keeps a collapsed axis out of both divisions below.
    if (shortest != 0.0f && longest / shortest < 1.0f + kCombineScaleEpsilon)
    {
        const float inverse = 1.0f / shortest;
        for (int i = 0; i < 9; ++i)
            out.matrix[i] *= inverse;
        return out;
    }
    out.matrix.InvertTranspose();
    out.renormalize = true;
    return out;
}

Vector3f TransformNormal(const CombineNormalTransform& transform, const Vector3f& n)
{
    const Vector3f t = transform.matrix.MultiplyVector3(n);
    if (!transform.renormalize)
        return t;
    const float length = Magnitude(t);
    return length > 0.0f ? t / length : t;
}

// Formats of the destination's layout where every written channel is stored as floats (colours as bytes);
// the defaults otherwise, since the combined values are written as floats.
const VertexChannelsLayout& CombineChannelFormats(const Mesh& mesh, uint32_t channels)
{
    const VertexChannelsLayout& formats = mesh.GetChannelsLayout();
    for (int c = 0; c < kVertexChannelCount; ++c)
        if ((channels & (1u << c)) != 0 && formats.channels[c].format != GetDefaultChannelFormat(c))
            return GetDefaultChannelsLayout();
    return formats;
}
} // namespace

void CombineMeshes(const CombineInstances& instances, Mesh& destination, bool mergeSubMeshes, bool useMatrices)
{
    if (!destination.IsReadable())
    {
        ErrorStringObject(
            FormatString("Cannot combine into mesh that does not allow access: %s", destination.GetName()).c_str(),
            destination.GetInstanceID());
        return;
    }
    // Summed in 64 bits so that a long list cannot wrap round to a small total and pass the limit;
    // the vertex pass counts in 32 bits.
    uint64_t vertexTotal = 0;
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const CombineInstance& instance = instances[i];
        const Mesh* mesh = instance.mesh;
        if (mesh == nullptr)
        {
            WarningStringObject(FormatString("Combine mesh instance %zu is null.", i).c_str(),
                                destination.GetInstanceID());
            continue;
        }
        // This warning does not skip the rest of the loop body: a mesh with a bad submesh index
        // must still be readable and differ from the destination, or the whole combine ends with
        // an error.
        if (instance.subMeshIndex < 0 || static_cast<uint32_t>(instance.subMeshIndex) >= mesh->GetSubMeshCount())
            WarningStringObject(
                FormatString("Submesh index %d is invalid for mesh %s.", instance.subMeshIndex, mesh->GetName())
                    .c_str(),
                mesh->GetInstanceID());
        if (!mesh->IsReadable())
        {
            ErrorStringObject(
                FormatString("Cannot combine mesh that does not allow access: %s", mesh->GetName()).c_str(),
                mesh->GetInstanceID());
            return;
        }
        // The vertex pass clears the destination before it reads any source, so a mesh combined
        // into itself would lose its own data first.
        if (mesh == &destination)
        {
            ErrorStringObject(FormatString("Cannot combine into a mesh that is also in the CombineInstances input: %s",
                                           destination.GetName())
                                  .c_str(),
                              destination.GetInstanceID());
            return;
        }
        if (IsUsableInstance(instance))
            vertexTotal += mesh->GetVertexCount();
    }
    // Every combined index is 16-bit: a result the indices cannot address is refused before anything changes.
    if (vertexTotal > Mesh::kMaxVertexCount)
    {
        ErrorStringObject(FormatString("Cannot combine meshes into %s: the combined mesh would have %llu vertices, "
                                       "more than the %u that 16-bit indices address",
                                       destination.GetName(), static_cast<unsigned long long>(vertexTotal),
                                       Mesh::kMaxVertexCount)
                              .c_str(),
                          destination.GetInstanceID());
        return;
    }
    // The order matters: the vertex pass clears the destination, so indices have to come after it,
    // and the bounds need the finished geometry.
    CombineMeshVertices(instances, destination, useMatrices);
    CombineMeshIndices(instances, destination, mergeSubMeshes);
    destination.RecalculateBounds();
    destination.UpdateVertexLayout();
}

// Gathers the totals and the union of channels first, then sizes the destination once and fills it
// instance by instance. It repeats none of the checks in CombineMeshes, so a direct caller has to
// meet those conditions itself.
void CombineMeshVertices(const CombineInstances& instances, Mesh& destination, bool useMatrices)
{
    uint32_t total = 0;
    uint32_t channels = 1u << kVertexChannelVertex;
    bool skinned = false;
    size_t bindPoseTotal = 0;
    const Mesh* firstUsable = nullptr;
    for (const CombineInstance& instance : instances)
    {
        if (!IsUsableInstance(instance))
            continue;
        const Mesh& mesh = *instance.mesh;
        firstUsable = firstUsable != nullptr ? firstUsable : &mesh;
        total += mesh.GetVertexCount();
        const uint32_t available = mesh.GetAvailableChannels();
        channels |= available &
                    ((1u << kVertexChannelNormal) | (1u << kVertexChannelTangent) | (1u << kVertexChannelTexCoord0) |
                     (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord1));
        // A scale or offset needs somewhere to go, so it brings in the second texture coordinates
        // even if no source has them.
        if (!IsIdentityScaleOffset(instance.lightmapScaleOffset))
            channels |= 1u << kVertexChannelTexCoord1;
        // One mesh with both bind poses and weights makes the whole result skinned; the skin then
        // has an entry for each combined vertex, including those of unskinned meshes.
        if (!mesh.GetBindposes().empty() && !mesh.GetBoneWeights().empty())
            skinned = true;
        bindPoseTotal += mesh.GetBindposes().size();
    }

    destination.Clear(true);
    destination.ResizeVertices(total, channels, destination.GetStreamsLayout(),
                               CombineChannelFormats(destination, channels));
    VertexData& data = destination.GetVertexDataForWriting();
    const bool withNormals = (channels & (1u << kVertexChannelNormal)) != 0;
    const bool withTangents = (channels & (1u << kVertexChannelTangent)) != 0;
    const bool withUv0 = (channels & (1u << kVertexChannelTexCoord0)) != 0;
    const bool withUv1 = (channels & (1u << kVertexChannelTexCoord1)) != 0;
    const bool withColors = (channels & (1u << kVertexChannelColor)) != 0;
    StrideIterator<Vector3f> outPositions = data.GetChannelIterator<Vector3f>(kVertexChannelVertex);
    StrideIterator<Vector3f> outNormals = data.GetChannelIterator<Vector3f>(kVertexChannelNormal);
    StrideIterator<Vector4f> outTangents = data.GetChannelIterator<Vector4f>(kVertexChannelTangent);
    StrideIterator<Vector2f> outUv0 = data.GetChannelIterator<Vector2f>(kVertexChannelTexCoord0);
    StrideIterator<Vector2f> outUv1 = data.GetChannelIterator<Vector2f>(kVertexChannelTexCoord1);
    StrideIterator<ColorRGBA32> outColors = data.GetChannelIterator<ColorRGBA32>(kVertexChannelColor);

    core::vector<BoneInfluence> skin;
    core::vector<Matrix4x4f> bindPoses;
    core::vector<uint32_t> boneHashes;
    if (skinned)
    {
        skin.resize(total);
        bindPoses.reserve(bindPoseTotal);
        boneHashes.reserve(bindPoseTotal);
    }

    core::vector<Vector3f> positions, normals;
    core::vector<Vector4f> tangents;
    core::vector<Vector2f> uv0, uv1;
    core::vector<ColorRGBA32> colors;
    // Start of the current instance's vertices in the result. Two instances of the same 100-vertex
    // mesh start at 0 and 100 and store its vertices twice, once per matrix.
    uint32_t offset = 0;
    for (const CombineInstance& instance : instances)
    {
        if (!IsUsableInstance(instance))
            continue;
        const Mesh& mesh = *instance.mesh;
        const uint32_t count = mesh.GetVertexCount();
        const Matrix4x4f& matrix = instance.transform;
        CombineNormalTransform normalTransform;
        if (useMatrices && (withNormals || withTangents))
            normalTransform = ClassifyNormalTransform(matrix);

        mesh.GetVertices(positions);
        if (!outPositions.IsNull())
            for (uint32_t v = 0; v < count; ++v)
            {
                const Vector3f p = v < positions.size() ? positions[v] : Vector3f(0.0f, 0.0f, 0.0f);
                outPositions[offset + v] = useMatrices ? matrix.MultiplyPoint3(p) : p;
            }
        if (withNormals && !outNormals.IsNull())
        {
            mesh.GetNormals(normals);
            for (uint32_t v = 0; v < count; ++v)
            {
                // An array whose length differs from the vertex count is treated as a missing
                // channel, so a short array is not indexed past its end.
                if (normals.size() != count)
                    outNormals[offset + v] = Vector3f(0.0f, 1.0f, 0.0f);
                else
                    outNormals[offset + v] = useMatrices ? TransformNormal(normalTransform, normals[v]) : normals[v];
            }
        }
        if (withTangents && !outTangents.IsNull())
        {
            mesh.GetTangents(tangents);
            for (uint32_t v = 0; v < count; ++v)
            {
                if (tangents.size() != count)
                {
                    outTangents[offset + v] = Vector4f(1.0f, 0.0f, 0.0f, 1.0f);
                    continue;
                }
                const Vector4f t = tangents[v];
                if (!useMatrices)
                {
                    outTangents[offset + v] = t;
                    continue;
                }
                // Only xyz is a direction; w holds the sign that orients the bitangent, so it
                // passes through unchanged.
                const Vector3f xyz = TransformNormal(normalTransform, Vector3f(t.x, t.y, t.z));
                outTangents[offset + v] = Vector4f(xyz, t.w);
            }
        }
        if (withUv0 && !outUv0.IsNull())
        {
            mesh.GetUv(0, uv0);
            for (uint32_t v = 0; v < count; ++v)
                outUv0[offset + v] = uv0.size() == count ? uv0[v] : Vector2f(0.0f, 0.0f);
        }
        if (withUv1 && !outUv1.IsNull())
        {
            mesh.GetUv(1, uv1);
            // A mesh without second coordinates falls back to its first set, and to (0, 0) if that
            // does not fit either.
            if (uv1.size() != count)
                mesh.GetUv(0, uv1);
            const Vector4f& so = instance.lightmapScaleOffset;
            const bool copy = IsIdentityScaleOffset(so);
            for (uint32_t v = 0; v < count; ++v)
            {
                const Vector2f uv = uv1.size() == count ? uv1[v] : Vector2f(0.0f, 0.0f);
                // With scale and offset (0.5, 0.5, 0.25, 0), the coordinate (1, 1) becomes (0.75,
                // 0.5).
                outUv1[offset + v] = copy ? uv : Vector2f(uv.x * so.x + so.z, uv.y * so.y + so.w);
            }
        }
        if (withColors && !outColors.IsNull())
        {
            mesh.GetColors32(colors);
            for (uint32_t v = 0; v < count; ++v)
                outColors[offset + v] = colors.size() == count ? colors[v] : ColorRGBA32{255, 255, 255, 255};
        }
        if (skinned)
        {
            const core::vector<BoneInfluence>& weights = mesh.GetBoneWeights();
            // Read before this mesh's poses are appended: if 20 poses are already there, its bone
            // index 3 becomes 23. Taken after the insert, it would move the influences past their
            // own poses.
            const int32_t rebase = static_cast<int32_t>(bindPoses.size());
            if (weights.size() == count)
                for (uint32_t v = 0; v < count; ++v)
                {
                    BoneInfluence influence = weights[v];
                    for (int k = 0; k < 4; ++k)
                        influence.boneIndex[k] += rebase;
                    skin[offset + v] = influence;
                }
            const core::vector<Matrix4x4f>& poses = mesh.GetBindposes();
            bindPoses.insert(bindPoses.end(), poses.begin(), poses.end());
            const core::vector<uint32_t>& hashes = mesh.GetBoneNameHashes();
            // Hashes stay parallel to the bind poses, one each; a mesh whose hash count does not
            // match contributes zeros.
            for (size_t b = 0; b < poses.size(); ++b)
                boneHashes.push_back(hashes.size() == poses.size() ? hashes[b] : 0u);
        }
        offset += count;
    }

    if (skinned)
    {
        destination.SetBoneWeights(skin.data(), skin.size());
        destination.SetBindposes(bindPoses.data(), bindPoses.size());
        destination.SetBoneNameHashes(boneHashes.data(), boneHashes.size());
    }
    else
    {
        destination.SetBindposes(nullptr, 0);
        destination.SetBoneNameHashes(nullptr, 0);
    }
    destination.SetRootBoneNameHash(firstUsable != nullptr ? firstUsable->GetRootBoneNameHash() : 0u);
    destination.SetChannelsDirty(destination.GetAvailableChannels(), false);
}

// Must run after CombineMeshVertices with the same list, since it recomputes the vertex offsets by
// the same walk. Reversing a mirrored instance's whole list turns 0 1 2 3 4 5 into 5 4 3 2 1 0:
// the winding flips, and the triangles also come out in the opposite order.
void CombineMeshIndices(const CombineInstances& instances, Mesh& destination, bool mergeSubMeshes)
{
    // One list per instance, unusable ones included. Theirs stay empty, so without merging submesh
    // i still belongs to instance i.
    core::vector<core::vector<uint16_t>> lists(instances.size());
    core::vector<uint32_t> triangles;
    uint32_t offset = 0;
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const CombineInstance& instance = instances[i];
        if (!IsUsableInstance(instance))
            continue;
        const Mesh& mesh = *instance.mesh;
        triangles.clear();
        mesh.GetTrianglesOfSubMesh(static_cast<uint32_t>(instance.subMeshIndex), triangles);
        core::vector<uint16_t>& list = lists[i];
        list.resize(triangles.size());
        // Index 5 of a mesh starting at 300 becomes 305. The narrowing keeps the value only while
        // the combined vertex count stays within the limit that CombineMeshes enforces.
        for (size_t k = 0; k < triangles.size(); ++k)
            list[k] = static_cast<uint16_t>(triangles[k] + offset);
        // A mirroring matrix turns every triangle inside out; reversing the list flips them back.
        if (Determinant3x3(instance.transform) < 0.0f)
            std::reverse(list.begin(), list.end());
        offset += mesh.GetVertexCount();
    }

    if (mergeSubMeshes)
    {
        core::vector<uint16_t> merged;
        for (const core::vector<uint16_t>& list : lists)
            merged.insert(merged.end(), list.begin(), list.end());
        destination.SetSubMeshCount(1);
        destination.SetIndices(merged.data(), static_cast<uint32_t>(merged.size()), 0, kMeshTopologyTriangles,
                               kMeshIndices16Bit);
        return;
    }
    destination.SetSubMeshCount(static_cast<uint32_t>(lists.size()));
    for (size_t i = 0; i < lists.size(); ++i)
        destination.SetIndices(lists[i].data(), static_cast<uint32_t>(lists[i].size()), static_cast<uint32_t>(i),
                               kMeshTopologyTriangles, kMeshIndices16Bit);
}
