/*
 * Adds weighted blend-shape offsets to a copy of a mesh's vertices and finds channels by index,
 * name or hash. ApplyBlendShapes copies the source, picks for each channel the one or two frames
 * around its weight, and has ApplyFrame add their scaled offsets, so the effects of several
 * channels sum. These loops check no index themselves, so the data must first satisfy IsValid for
 * the request's vertex count.
 */
#include "Runtime/Mesh/BlendShapeData.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr float kWeightEpsilon = 0.0001f;

Vector3f& VectorAt(uint8_t* destination, uint32_t stride, uint32_t vertex, uint32_t offset)
{
    return *reinterpret_cast<Vector3f*>(destination + static_cast<size_t>(vertex) * stride + offset);
}

void ApplyFrame(const BlendShapeRequest& request, const MeshBlendShape& shape, float weight, uint8_t* destination)
{
    if (weight <= kWeightEpsilon)
        return;
    // A lone frame can be asked for more than full strength: weight 150 against a full weight of
    // 100 arrives as 1.5 and is held to 1.
    weight = std::min(weight, 1.0f);
    const bool normals = request.hasNormals && shape.hasNormals;
    // Tangents move only together with normals; without normals in the request or the shape they
    // stay as copied.
    const bool tangents = normals && request.hasTangents && shape.hasTangents;
    const BlendShapeVertex* begin = request.shapes->vertices.data() + shape.firstVertex;
    for (uint32_t i = 0; i < shape.vertexCount; ++i)
    {
        const BlendShapeVertex& v = begin[i];
        VectorAt(destination, request.stride, v.index, 0) += v.vertex * weight;
        if (normals)
            VectorAt(destination, request.stride, v.index, request.normalOffset) += v.normal * weight;
        if (tangents)
            VectorAt(destination, request.stride, v.index, request.tangentOffset) += v.tangent * weight;
    }
}
} // namespace

void BlendShapeData::Clear()
{
    vertices.clear();
    shapes.clear();
    channels.clear();
    fullWeights.clear();
}

bool BlendShapeData::IsValid(uint32_t meshVertexCount) const
{
    for (const BlendShapeVertex& v : vertices)
        if (v.index >= meshVertexCount)
            return false;
    // Comparing with the room left after firstVertex avoids a 32-bit wrap in firstVertex +
    // vertexCount.
    for (const MeshBlendShape& s : shapes)
        if (s.firstVertex > vertices.size() || s.vertexCount > vertices.size() - s.firstVertex)
            return false;
    if (fullWeights.size() != shapes.size())
        return false;
    // frameIndex is compared with the shape count before being subtracted from it, so the
    // difference cannot wrap.
    for (const MeshBlendShapeChannel& c : channels)
        if (c.frameIndex < 0 || c.frameCount < 1 || static_cast<size_t>(c.frameIndex) > shapes.size() ||
            static_cast<size_t>(c.frameCount) > shapes.size() - static_cast<size_t>(c.frameIndex))
            return false;
    return true;
}

int GetBlendShapeChannelCount(const BlendShapeData& data)
{
    return static_cast<int>(data.channels.size());
}

const char* GetBlendShapeChannelName(const BlendShapeData& data, int index)
{
    if (index < 0 || index >= GetBlendShapeChannelCount(data))
        return "";
    return data.channels[static_cast<size_t>(index)].name.c_str();
}

int GetBlendShapeIndex(const BlendShapeData& data, const char* name)
{
    for (size_t i = 0; i < data.channels.size(); ++i)
        if (data.channels[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int GetBlendShapeIndexFromHash(const BlendShapeData& data, uint32_t nameHash)
{
    for (size_t i = 0; i < data.channels.size(); ++i)
        if (data.channels[i].nameHash == nameHash)
            return static_cast<int>(i);
    return -1;
}

void ApplyBlendShapes(const BlendShapeRequest& request, uint8_t* destination)
{
    std::memcpy(destination, request.sourceVertices, static_cast<size_t>(request.vertexCount) * request.stride);
    const BlendShapeData& data = *request.shapes;
    // Channels without a weight stay at rest, and weights without a channel are ignored.
    const int channelCount = std::min(request.weightCount, GetBlendShapeChannelCount(data));
    for (int c = 0; c < channelCount; ++c)
    {
        const float w = request.weights[c];
        if (w <= kWeightEpsilon)
            continue;
        const MeshBlendShapeChannel& channel = data.channels[static_cast<size_t>(c)];
        const int f0 = channel.frameIndex;
        const int frames = channel.frameCount;
        const float* full = data.fullWeights.data() + f0;
        const MeshBlendShape* shapes = data.shapes.data() + f0;
        // Below the first full weight the shape fades in from the unmoved mesh: weight 25 against
        // 50 applies frame 0 at half.
        if (w < full[0] || frames == 1)
        {
            ApplyFrame(request, shapes[0], w / full[0], destination);
            continue;
        }
        // The first frame whose full weight is not below w; past the last frame's weight the last frame
        // applies in full (the search never passes it).
        int k = 1;
        while (k < frames - 1 && full[k] < w)
            ++k;
        if (full[k] < w)
        {
            ApplyFrame(request, shapes[k], 1.0f, destination);
            continue;
        }
        // Blends the two frames around w, which needs full weights that rise from frame to frame.
        // With full weights 30, 60, 100 and w = 70, k is 2 and t = 10 / 40 = 0.25, so frame 1
        // applies at 0.75 and frame 2 at 0.25.
        const float t = (w - full[k - 1]) / (full[k] - full[k - 1]);
        ApplyFrame(request, shapes[k - 1], 1.0f - t, destination);
        ApplyFrame(request, shapes[k], t, destination);
    }
}
