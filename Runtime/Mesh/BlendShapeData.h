#pragma once
// BlendShapeData: the blend shapes of a mesh. Channels name a run of frames (shapes); each frame is a run of
// blend-shape vertices moving mesh vertices by position, normal and tangent offsets and applies in full at its
// channel weight (fullWeights, one per shape). Lookups by index, name and name hash; ApplyBlendShapes writes
// the weighted shapes over a copy of the vertices before processor skinning applies bones.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

struct BlendShapeVertex
{
    Vector3f vertex;    // position offset
    Vector3f normal;    // normal offset
    Vector3f tangent;   // tangent offset (xyz)
    uint32_t index = 0; // the mesh vertex it moves
};

struct MeshBlendShape
{
    uint32_t firstVertex = 0; // a run of BlendShapeData::vertices
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;
};

struct MeshBlendShapeChannel
{
    core::string name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0; // the channel's first shape
    int32_t frameCount = 0;
};

struct BlendShapeData
{
    core::vector<BlendShapeVertex> vertices;
    core::vector<MeshBlendShape> shapes;
    core::vector<MeshBlendShapeChannel> channels;
    core::vector<float> fullWeights; // one per shape

    void Clear();
    // Every record inside its arrays: vertex indices below meshVertexCount, shape runs inside the vertices,
    // channel frame runs inside the shapes (at least one frame each), one full weight per shape.
    bool IsValid(uint32_t meshVertexCount) const;
};

int GetBlendShapeChannelCount(const BlendShapeData& data);
// The channel's name; empty outside 0 .. count - 1.
const char* GetBlendShapeChannelName(const BlendShapeData& data, int index);
// The first channel of that name (exact bytes), else -1.
int GetBlendShapeIndex(const BlendShapeData& data, const char* name);
// The first channel of that name hash, else -1.
int GetBlendShapeIndexFromHash(const BlendShapeData& data, uint32_t nameHash);

// What processor skinning hands to ApplyBlendShapes.
struct BlendShapeRequest
{
    const uint8_t* sourceVertices = nullptr;
    uint32_t stride = 0; // bytes per vertex; the position is the first 12 bytes
    uint32_t vertexCount = 0;
    uint32_t normalOffset = 0;  // byte offset of the normal in a vertex
    uint32_t tangentOffset = 0; // byte offset of the tangent in a vertex
    bool hasNormals = false;
    bool hasTangents = false;
    const float* weights = nullptr; // one per channel, on the full weights' scale
    int weightCount = 0;
    const BlendShapeData* shapes = nullptr;
};

// Copies the source vertices into destination (vertexCount x stride bytes), then adds each channel's weighted
// frames. A weight at or above the last frame's full weight applies the last frame in full.
void ApplyBlendShapes(const BlendShapeRequest& request, uint8_t* destination);
