// Traces arbitrary pixel blocks: the size, alpha threshold, tolerance, extrusion, push-out, holes flag and
// simplification mode come from the first bytes, the pixels from the rest (repeated to fill the block). The
// tracer must neither crash nor loop, and what it answers must hold together: triangle indices inside the
// point list, finite whole-number outline vertices, bounds inside the block.

#include "Runtime/Core/Geometry/SpriteOutlineTracer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 12)
        return 0;
    const int32_t width = 1 + data[0] % 48;
    const int32_t height = 1 + data[1] % 48;
    const uint32_t threshold = data[2] == 0xFF ? 1000u : data[2];
    const bool keepHoles = (data[3] & 1) != 0;
    const int mode = (data[3] & 2) != 0 ? kOutlineAreaDecimation : kOutlineSpanSubdivision;
    const int extrude = static_cast<int8_t>(data[4]) % 10;
    float tolerance = 0.0f;
    std::memcpy(&tolerance, data + 5, sizeof(tolerance));
    if (data[3] & 4)
        tolerance = static_cast<float>(data[5]) / 100.0f - 1.0f; // mostly in [-1, 1.55]
    const float pushOut = static_cast<float>(data[9] % 5) * 0.5f;
    const uint8_t* pixels = data + 10;
    const size_t pixelBytes = size - 10;

    std::vector<uint8_t> block(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = pixels[i % pixelBytes];

    SpriteOutlineTracer tracer;
    tracer.Trace(block.data(), width, height, tolerance, threshold, keepHoles, extrude, pushOut, mode);
    for (int i = 0; i < tracer.GetPathCount(); ++i)
    {
        const OutlinePath& path = tracer.GetPath(i);
        for (const OutlineVertex& vertex : path.GetVertices())
            if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y) || vertex.x != std::floor(vertex.x))
                __builtin_trap();
        if (path.GetMinX() < 0.0f || path.GetMaxX() > static_cast<float>(width) || path.GetMinY() < 0.0f ||
            path.GetMaxY() > static_cast<float>(height))
            __builtin_trap();
        (void)tracer.GetCleanPath(i);
    }
    core::vector<Vector2f, kMemSprites> points;
    core::vector<int32_t, kMemSprites> indices;
    tracer.Tessellate(points, indices);
    if (indices.size() % 3 != 0)
        __builtin_trap();
    for (const int32_t index : indices)
        if (index < 0 || static_cast<size_t>(index) >= points.size())
            __builtin_trap();
    Rectf bounds;
    if (tracer.GetBounds(bounds) != (tracer.GetPathCount() > 0))
        __builtin_trap();
    return 0;
}
