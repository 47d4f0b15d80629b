// Blend shapes: channel lookups by index, name and hash, the record checks that keep bad records from
// writing past the vertices, and the weighted application of frames to positions, normals and tangents.

#include "Runtime/Mesh/BlendShapeData.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Vertices of position, normal and tangent (xyz + w), 40 bytes each.
struct TestVertex
{
    Vector3f position;
    Vector3f normal;
    float tangent[4];
};

// One channel "Smile" with frames at full weights 50 and 100 moving vertex 1 by (1,0,0) and (0,2,0), and a
// second channel of the same name that moves vertex 0.
BlendShapeData MakeShapes()
{
    BlendShapeData data;
    BlendShapeVertex a;
    a.vertex = Vector3f(1.0f, 0.0f, 0.0f);
    a.normal = Vector3f(0.0f, 1.0f, 0.0f);
    a.tangent = Vector3f(0.0f, 0.0f, 1.0f);
    a.index = 1;
    BlendShapeVertex b;
    b.vertex = Vector3f(0.0f, 2.0f, 0.0f);
    b.index = 1;
    BlendShapeVertex c;
    c.vertex = Vector3f(0.0f, 0.0f, 4.0f);
    c.index = 0;
    data.vertices = {a, b, c};
    data.shapes = {{0, 1, true, true}, {1, 1, false, false}, {2, 1, false, false}};
    data.fullWeights = {50.0f, 100.0f, 100.0f};
    MeshBlendShapeChannel smile;
    smile.name = "Smile";
    smile.nameHash = 77;
    smile.frameIndex = 0;
    smile.frameCount = 2;
    MeshBlendShapeChannel second = smile;
    second.nameHash = 78;
    second.frameIndex = 2;
    second.frameCount = 1;
    data.channels = {smile, second};
    return data;
}

std::vector<TestVertex> Apply(const BlendShapeData& data, std::vector<float> weights, bool normals = true,
                              bool tangents = true)
{
    std::vector<TestVertex> source(2, TestVertex{Vector3f(0, 0, 0), Vector3f(0, 0, 1), {1, 0, 0, -1}});
    std::vector<TestVertex> out(2);
    BlendShapeRequest request;
    request.sourceVertices = reinterpret_cast<const uint8_t*>(source.data());
    request.stride = sizeof(TestVertex);
    request.vertexCount = 2;
    request.normalOffset = offsetof(TestVertex, normal);
    request.tangentOffset = offsetof(TestVertex, tangent);
    request.hasNormals = normals;
    request.hasTangents = tangents;
    request.weights = weights.data();
    request.weightCount = static_cast<int>(weights.size());
    request.shapes = &data;
    ApplyBlendShapes(request, reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

TEST(BlendShapeTest, LookupsByIndexNameAndHash)
{
    const BlendShapeData data = MakeShapes();
    EXPECT_EQ(GetBlendShapeChannelCount(data), 2);
    EXPECT_STREQ(GetBlendShapeChannelName(data, 1), "Smile");
    EXPECT_STREQ(GetBlendShapeChannelName(data, 2), "");
    EXPECT_STREQ(GetBlendShapeChannelName(data, -1), "");
    EXPECT_EQ(GetBlendShapeIndex(data, "Smile"), 0); // two channels of one name: the first
    EXPECT_EQ(GetBlendShapeIndex(data, "smile"), -1);
    EXPECT_EQ(GetBlendShapeIndexFromHash(data, 78), 1);
    EXPECT_EQ(GetBlendShapeIndexFromHash(data, 79), -1);
}

TEST(BlendShapeTest, RecordsOutsideTheirArraysAreInvalid)
{
    EXPECT_TRUE(MakeShapes().IsValid(2));
    EXPECT_FALSE(MakeShapes().IsValid(1)); // vertex index 1 of a one-vertex mesh
    struct Case
    {
        const char* what;
        void (*breakIt)(BlendShapeData&);
    };
    const Case cases[] = {
        {"shape run past the vertices", [](BlendShapeData& d) { d.shapes[2].vertexCount = 2; }},
        {"shape start past the vertices", [](BlendShapeData& d) { d.shapes[0].firstVertex = 4; }},
        {"channel frames past the shapes", [](BlendShapeData& d) { d.channels[0].frameCount = 4; }},
        {"negative frame index", [](BlendShapeData& d) { d.channels[1].frameIndex = -1; }},
        {"no frames", [](BlendShapeData& d) { d.channels[1].frameCount = 0; }},
        {"a full weight missing", [](BlendShapeData& d) { d.fullWeights.pop_back(); }},
    };
    for (const Case& c : cases)
    {
        BlendShapeData data = MakeShapes();
        c.breakIt(data);
        EXPECT_FALSE(data.IsValid(2)) << c.what;
    }
}

TEST(BlendShapeTest, FramesApplyByWeight)
{
    const BlendShapeData data = MakeShapes();
    struct Case
    {
        float weight;
        Vector3f expected; // vertex 1's position
    };
    const Case cases[] = {
        {25.0f, Vector3f(0.5f, 0.0f, 0.0f)},  // the first frame at 0.5
        {75.0f, Vector3f(0.5f, 1.0f, 0.0f)},  // both frames at 0.5
        {100.0f, Vector3f(0.0f, 2.0f, 0.0f)}, // the second in full, the first at 0 (skipped)
        {250.0f, Vector3f(0.0f, 2.0f, 0.0f)}, // above the last frame: the last frame in full
        {0.00005f, Vector3f(0.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        const std::vector<TestVertex> out = Apply(data, {c.weight, 0.0f});
        EXPECT_NEAR(out[1].position.x, c.expected.x, 1e-6f) << c.weight;
        EXPECT_NEAR(out[1].position.y, c.expected.y, 1e-6f) << c.weight;
        EXPECT_EQ(out[0].position, Vector3f(0.0f, 0.0f, 0.0f)) << c.weight;
    }
    EXPECT_EQ(Apply(data, {0.0f, 100.0f})[0].position, Vector3f(0.0f, 0.0f, 4.0f));
}

TEST(BlendShapeTest, NormalsAndTangentsAsTheRequestAndTheShapeSelect)
{
    const BlendShapeData data = MakeShapes();
    const std::vector<TestVertex> all = Apply(data, {25.0f, 0.0f});
    EXPECT_EQ(all[1].normal, Vector3f(0.0f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(all[1].tangent[2], 0.5f);
    EXPECT_FLOAT_EQ(all[1].tangent[3], -1.0f); // w untouched
    const std::vector<TestVertex> normalsOnly = Apply(data, {25.0f, 0.0f}, true, false);
    EXPECT_EQ(normalsOnly[1].normal, Vector3f(0.0f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(normalsOnly[1].tangent[2], 0.0f);
    const std::vector<TestVertex> positionsOnly = Apply(data, {25.0f, 0.0f}, false, true);
    EXPECT_EQ(positionsOnly[1].normal, Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(positionsOnly[1].tangent[2], 0.0f);
    EXPECT_FLOAT_EQ(positionsOnly[1].position.x, 0.5f);
}
} // namespace
