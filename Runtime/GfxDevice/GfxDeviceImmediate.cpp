// ImmediateShape: a solid cube or a sphere-like solid drawn through the device's immediate-mode calls. The
// vertex order and constants are fixed so every device draws the same triangles.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
// Corner signs of the cube's six quads: -z, +z, -x, +x, -y, +y faces, four corners each.
constexpr signed char kCubeCorners[6][4][3] = {
    {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
    {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {{1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}},
};

// The "sphere" is a regular dodecahedron whose faces touch the sphere of the given radius: its vertices lie
// at the circumradius, 1.258408 times the inradius.
constexpr float kDodecahedronCircumToInRadius = 1.258408f;

// Unit directions of the dodecahedron's 20 vertices (three decimals, as the shape has always been drawn).
constexpr float kDodecahedronVertices[20][3] = {
    {0.607f, 0.0f, 0.795f},      {0.188f, 0.577f, 0.795f},  {-0.491f, 0.357f, 0.795f},   {-0.491f, -0.357f, 0.795f},
    {0.188f, -0.577f, 0.795f},   {0.982f, 0.0f, 0.188f},    {0.795f, 0.577f, -0.188f},   {0.304f, 0.934f, 0.188f},
    {-0.304f, 0.934f, -0.188f},  {-0.795f, 0.577f, 0.188f}, {-0.982f, 0.0f, -0.188f},    {-0.795f, -0.577f, 0.188f},
    {-0.304f, -0.934f, -0.188f}, {0.304f, -0.934f, 0.188f}, {0.795f, -0.577f, -0.188f},  {0.491f, 0.357f, -0.795f},
    {-0.188f, 0.577f, -0.795f},  {-0.607f, 0.0f, -0.795f},  {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f},
};

// The twelve pentagonal faces; each is drawn as the fan (a, b, c), (a, c, d), (a, d, e).
constexpr int kDodecahedronFaces[12][5] = {
    {0, 1, 2, 3, 4},      {0, 5, 6, 7, 1},      {1, 7, 8, 9, 2},    {2, 9, 10, 11, 3},
    {3, 11, 12, 13, 4},   {4, 13, 14, 5, 0},    {15, 16, 8, 7, 6},  {16, 17, 10, 9, 8},
    {17, 18, 12, 11, 10}, {18, 19, 14, 13, 12}, {19, 15, 6, 5, 14}, {15, 19, 18, 17, 16},
};
} // namespace

void GfxDevice::ImmediateShape(float x, float y, float z, float size, int shape)
{
    switch (shape)
    {
    case kImmediateShapeCube:
    {
        const float s = size;
        ImmediateBegin(kPrimitiveQuads);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        for (const auto& face : kCubeCorners)
            for (const auto& corner : face)
                ImmediateVertex(x + corner[0] * s, y + corner[1] * s, z + corner[2] * s);
        ImmediateEnd();
        break;
    }
    case kImmediateShapeSphere:
    {
        const float c = size * kDodecahedronCircumToInRadius;
        ImmediateBegin(kPrimitiveTriangles);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        auto emit = [&](int k)
        {
            const float* d = kDodecahedronVertices[k];
            ImmediateVertex(x + c * d[0], y + c * d[1], z + c * d[2]);
        };
        for (const auto& face : kDodecahedronFaces)
        {
            for (int t = 1; t <= 3; ++t)
            {
                emit(face[0]);
                emit(face[t]);
                emit(face[t + 1]);
            }
        }
        ImmediateEnd();
        break;
    }
    default:
        ReportMessage("Unknown ImmediateShape", 0, "", 0, kModeError);
        break;
    }
}
