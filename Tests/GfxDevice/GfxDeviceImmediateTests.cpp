// ImmediateShape: the cube and the dodecahedron "sphere" through the immediate-mode calls.

#include <gtest/gtest.h>

#include "GfxReportCapture.h"
#include "RecordingGfxDevice.h"

namespace
{
// Both shapes go through the same sequence of one begin, one normal, the vertices and one end,
// hence the 3 added to the vertex count. A cube is 6 faces * 4 corners = 24, a dodecahedron 12
// faces * 3 triangles * 3 = 108.
TEST(ImmediateShape, IssuesOneBeginOneNormalTheShapesVertexCountAndOneEnd)
{
    struct Case
    {
        int shape;
        int primitive;
        int vertexCount;
    };
    const Case cases[] = {{kImmediateShapeCube, kPrimitiveQuads, 24},
                          {kImmediateShapeSphere, kPrimitiveTriangles, 108}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shape);
        RecordingGfxDevice device;
        device.ImmediateShape(1.0f, 2.0f, 3.0f, 0.5f, c.shape);
        // ASSERT stops the test here if the list is short, since fixed positions are read next.
        ASSERT_EQ(device.calls.size(), static_cast<size_t>(c.vertexCount + 3));
        EXPECT_EQ(device.calls[0], "ImmediateBegin " + std::to_string(c.primitive));
        EXPECT_EQ(device.calls[1], "ImmediateNormal 0 0 0");
        EXPECT_EQ(device.CountCalls("ImmediateVertex"), c.vertexCount);
        EXPECT_EQ(device.calls.back(), "ImmediateEnd");
    }
}

TEST(ImmediateShape, CubeCornersFollowTheFaceTable)
{
    RecordingGfxDevice device;
    // The size is the distance from the centre to a face, not the edge length: 10, 20, 30 with
    // size 2 gives x of 8 or 12, y of 18 or 22 and z of 28 or 32.
    device.ImmediateShape(10.0f, 20.0f, 30.0f, 2.0f, kImmediateShapeCube);
    ASSERT_EQ(device.immediateVertices.size(), 24u);
    struct Corner
    {
        int index;
        float x, y, z;
    };
    // First corner of each face, and the last corner of the cube.
    const Corner corners[] = {{0, 12, 18, 28}, {4, 8, 18, 32},   {8, 8, 22, 28},  {12, 12, 18, 28},
                              {16, 8, 18, 28}, {20, 12, 22, 28}, {23, 12, 22, 32}};
    for (const Corner& c : corners)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(device.immediateVertices[c.index].x, c.x);
        EXPECT_EQ(device.immediateVertices[c.index].y, c.y);
        EXPECT_EQ(device.immediateVertices[c.index].z, c.z);
    }
}

TEST(ImmediateShape, SphereFansTheDodecahedronFacesAtTheCircumradius)
{
    RecordingGfxDevice device;
    device.ImmediateShape(0.0f, 0.0f, 0.0f, 1.0f, kImmediateShapeSphere);
    ASSERT_EQ(device.immediateVertices.size(), 108u);
    // The expected values repeat the scaling in float arithmetic, so they can be compared exactly
    // instead of within a tolerance.
    const float c = 1.0f * 1.258408f;
    // Face (0, 1, 2, 3, 4): triangles (0, 1, 2), (0, 2, 3), (0, 3, 4).
    const ImmediateVertexRecord& v0 = device.immediateVertices[0];
    EXPECT_EQ(v0.x, 0.0f + c * 0.607f);
    EXPECT_EQ(v0.y, 0.0f + c * 0.0f);
    EXPECT_EQ(v0.z, 0.0f + c * 0.795f);
    EXPECT_EQ(device.immediateVertices[3].x, v0.x);              // the fan's apex again
    // Each pentagon takes 9 entries. Entry 8 is the last corner of the third triangle (0, 3, 4),
    // hence vertex 4.
    EXPECT_EQ(device.immediateVertices[8].x, 0.0f + c * 0.188f); // vertex 4
    EXPECT_EQ(device.immediateVertices[8].y, 0.0f + c * -0.577f);
    // The last face (15, 19, 18, 17, 16) ends on vertex 16.
    const ImmediateVertexRecord& last = device.immediateVertices[107];
    EXPECT_EQ(last.x, 0.0f + c * -0.188f);
    EXPECT_EQ(last.y, 0.0f + c * 0.577f);
    EXPECT_EQ(last.z, 0.0f + c * -0.795f);
}

TEST(ImmediateShape, SizeZeroPutsEveryVertexAtTheCentre)
{
    for (int shape : {kImmediateShapeCube, kImmediateShapeSphere})
    {
        RecordingGfxDevice device;
        device.ImmediateShape(4.0f, 5.0f, 6.0f, 0.0f, shape);
        // Without this the loop below would pass on an empty list and check nothing.
        ASSERT_FALSE(device.immediateVertices.empty());
        for (const ImmediateVertexRecord& v : device.immediateVertices)
        {
            EXPECT_EQ(v.x, 4.0f);
            EXPECT_EQ(v.y, 5.0f);
            EXPECT_EQ(v.z, 6.0f);
        }
    }
}

TEST(ImmediateShape, UnknownShapeReportsAndIssuesNoCall)
{
    // Neither value matches a shape, and the negative one must be refused just like the positive
    // one.
    for (int shape : {2, -1})
    {
        SCOPED_TRACE(shape);
        GfxReportCapture capture;
        RecordingGfxDevice device;
        device.ImmediateShape(0.0f, 0.0f, 0.0f, 1.0f, shape);
        // The shape is refused before ImmediateBegin, so no begin is left without its end.
        EXPECT_TRUE(device.calls.empty());
        EXPECT_EQ(capture.CountOf("Unknown ImmediateShape", kLogTypeError), 1u);
    }
}
} // namespace
