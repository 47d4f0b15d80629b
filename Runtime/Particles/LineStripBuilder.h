#pragma once
// The line strip builder: a polyline of world-space points becomes a camera-facing ribbon, two vertices per
// point offset sideways in camera space by half the interpolated width, with an interpolated colour and a
// texture coordinate running along the line. The line and trail renderers draw its output unindexed as one
// triangle strip under the camera's camera-to-world matrix (the vertices are in camera space).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>

class Camera;
class CustomPropertyBlock;
struct VertexChannelMap;

// One ribbon vertex (channels position, colour and texture coordinate 0).
struct StripVertex
{
    Vector3f position; // camera space
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(StripVertex) == 24, "the strip's vertex layout is 24 bytes");

// Channel mask of StripVertex: position, colour, texture coordinate 0.
inline constexpr uint32_t kStripVertexChannels = 13;

// What a renderer hands the builder. Only the widths and colours are stored (by the line renderer).
struct LineParameters
{
    StripVertex* outVertices = nullptr;      // 2 × count vertices are written here
    MinMaxAABB* bounds = nullptr;            // widened by every input point; may be null
    const ColorRGBA32* colorTable = nullptr; // null, or five colours (a trail's) instead of start and end
    ColorRGBA32 startColor;
    ColorRGBA32 endColor;
    Matrix4x4f cameraMatrix; // world to camera
    float startWidth = 1.0f;
    float endWidth = 1.0f;
};

// A float colour channel as a byte: clamped to 0..1, times 255, truncated (NaN gives 0).
uint8_t UnitFloatToByte(float value);

// Fills 2 × count vertices and widens the bounds. count must be at least 2.
void LineStripBuilder(const LineParameters& parameters, const Vector3f* points, size_t count);

// The colour at t (0..1) of a five-colour table: segment (t × 262143) >> 16, fraction of 256 from bits 8..15.
// At t = 1 this is table[3] moved 255/256 of the way to table[4].
ColorRGBA32 LineTableColor(const ColorRGBA32* table, float t);

// Up to this many points a renderer's copy of its points lives on the stack.
inline constexpr size_t kStripStackPoints = 165;

// A renderer's copy of its count strip points: on the stack up to kStripStackPoints, on the heap past that.
class StripPointBuffer
{
  public:
    explicit StripPointBuffer(size_t count)
    {
        if (count > kStripStackPoints)
        {
            m_OnHeap.resize(count);
            m_Points = m_OnHeap.data();
        }
    }
    StripPointBuffer(const StripPointBuffer&) = delete;
    StripPointBuffer& operator=(const StripPointBuffer&) = delete;
    Vector3f* Get() { return m_Points; }

  private:
    Vector3f m_OnStack[kStripStackPoints];
    core::vector<Vector3f, kMemTempAlloc> m_OnHeap;
    Vector3f* m_Points = m_OnStack;
};

// Builds the ribbon of count (at least 2) points into the device's dynamic buffer with the parameters (their
// output vertices and camera matrix are filled here) and draws it under the camera's camera-to-world matrix with
// the properties (may be null). False, with nothing built or drawn, when the buffer gives no room.
bool DrawLineStrip(LineParameters parameters, const Vector3f* points, size_t count, Camera& camera,
                   const CustomPropertyBlock* properties, const VertexChannelMap& channels);
