/*
 * Turns a polyline into ribbon vertices and draws them through the device's dynamic vertex buffer.
 * DrawLineStrip reserves the buffer memory, points a private copy of the parameters at it and has
 * LineStripBuilder fill it, then releases the chunk and draws. The colour of each vertex pair
 * comes from LineTableColor when a table is given, else from a blend of the start and end colours.
 */
#include "Runtime/Particles/LineStripBuilder.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/CustomPropertyBlock.h"

#include <cmath>

uint8_t UnitFloatToByte(float value)
{
    // The negated test also catches NaN, which must not reach the integer cast below. In range the
    // result truncates: 0.5 gives 127.5, stored as 127.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<uint8_t>(value * 255.0f);
}

namespace
{

ColorRGBA32 LerpColor(const ColorRGBA32& a, const ColorRGBA32& b, float t)
{
    ColorRGBA32 out;
    for (int c = 0; c < 4; ++c)
        out[c] =
            UnitFloatToByte((1.0f - t) * (static_cast<float>(a[c]) / 255.0f) + t * (static_cast<float>(b[c]) / 255.0f));
    return out;
}
} // namespace

ColorRGBA32 LineTableColor(const ColorRGBA32* table, float t)
{
    // The scale puts the segment in bits 16 and 17 and the fraction below them, so k is at most 3
    // and k + 1 stays inside the five entries. t = 0.5 gives 131071, hence k = 1 and f = 255:
    // almost table[2].
    const float scaled = t * 262143.0f;
    const uint32_t v = scaled > 0.0f ? (scaled < 262143.0f ? static_cast<uint32_t>(scaled) : 262143u) : 0u;
    const uint32_t k = v >> 16;
    const int f = static_cast<int>((v >> 8) & 255u);
    const ColorRGBA32& a = table[k];
    const ColorRGBA32& b = table[k + 1];
    ColorRGBA32 out;
    // Arithmetic shift: the floor of the signed step.
    for (int c = 0; c < 4; ++c)
        out[c] = static_cast<uint8_t>(a[c] + (((b[c] - a[c]) * f) >> 8));
    return out;
}

void LineStripBuilder(const LineParameters& parameters, const Vector3f* points, size_t count)
{
    // With one point the division by last would be 0 / 0, and points[1] is read below.
    if (count < 2)
        return;
    const Matrix4x4f& M = parameters.cameraMatrix;
    StripVertex* out = parameters.outVertices;
    const float last = static_cast<float>(count - 1);
    Vector3f current = M.MultiplyPoint3(points[0]);
    Vector3f next = M.MultiplyPoint3(points[1]);
    Vector3f direction = current - next;
    for (size_t i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / last;
        // The last point keeps the direction of the last segment.
        if (i > 0)
        {
            // Reusing the point already transformed for the previous step means each point goes
            // through the matrix once.
            current = next;
            if (i + 1 < count)
            {
                next = M.MultiplyPoint3(points[i + 1]);
                direction = current - next;
            }
        }
        // The x and y of current × direction, as a unit 2-vector (zero when it has no length).
        float sx = current.y * direction.z - current.z * direction.y;
        float sy = current.z * direction.x - current.x * direction.z;
        const float lengthSquared = sx * sx + sy * sy;
        if (lengthSquared > 0.0f)
        {
            const float inverse = 1.0f / std::sqrt(lengthSquared);
            sx *= inverse;
            sy *= inverse;
        }
        // For a point at (0, 0, -10) with the next at (1, 0, -10) and width 2, the side vector is
        // (0, 1), so the pair lies at y = -1 and y = 1. A zero side vector puts both vertices on
        // the point itself.
        const float half = ((1.0f - t) * parameters.startWidth + t * parameters.endWidth) * 0.5f;
        const float ox = half * sx;
        const float oy = half * sy;
        const ColorRGBA32 color = parameters.colorTable != nullptr
                                      ? LineTableColor(parameters.colorTable, t)
                                      : LerpColor(parameters.startColor, parameters.endColor, t);
        out[2 * i] = StripVertex{Vector3f(current.x - ox, current.y - oy, current.z), color, Vector2f(t, 1.0f)};
        out[2 * i + 1] = StripVertex{Vector3f(current.x + ox, current.y + oy, current.z), color, Vector2f(t, 0.0f)};
        // The box takes the untransformed input point, without the ribbon's half width.
        if (parameters.bounds != nullptr)
            parameters.bounds->Encapsulate(points[i]);
    }
}

bool DrawLineStrip(LineParameters parameters, const Vector3f* points, size_t count, Camera& camera,
                   const CustomPropertyBlock* properties, const VertexChannelMap& channels)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    const uint32_t vertexCount = static_cast<uint32_t>(2 * count);
    // This comes before any device state is set, so a failed reservation leaves the world matrix
    // and properties untouched.
    if (!vbo.GetChunk(kStripVertexChannels, vertexCount, 0, kPrimitiveTriangleStrip, &vertices, &indices))
        return false;
    parameters.outVertices = static_cast<StripVertex*>(vertices);
    parameters.cameraMatrix = camera.GetWorldToCameraMatrix();
    LineStripBuilder(parameters, points, count);
    // The chunk is released after the last vertex write and before the draw that reads it.
    vbo.ReleaseChunk(vertexCount, 0);

    // The view transform brings the camera-space vertices back.
    device.SetWorldMatrix(camera.GetCameraToWorldMatrix());
    if (properties != nullptr)
        properties->ApplyToDevice(device);
    vbo.DrawChunk(channels);
    return true;
}
