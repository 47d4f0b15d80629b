/*
 * Turns meshes into the cooked byte format and back, and builds Stream's typed reads and stores on
 * its two buffer calls. WriteCookedMesh emits a six-word header, then points, then indices;
 * ReadCookedMesh consumes them in that order, so a layout change must be made in both and in
 * CheckCookedMeshBytes, which tests a buffer in memory without a Stream. That check looks at the
 * header and size only; point values and indices are tested once ReadCookedMesh has loaded them.
 */
#include "Platform/Physics3D/KitMath.h"
#include "Platform/Physics3D/PhysicsKit.h"

#include <cstring>

namespace physkit
{
namespace
{
template <class T> T ReadValue(Stream& stream)
{
    T value{};
    // The result is dropped here, so code that must tell a short stream from a stored zero calls
    // ReadBuffer itself, as ReadCookedMesh does.
    stream.ReadBuffer(&value, sizeof(value));
    return value;
}

uint32_t LoadWord(const uint8_t* bytes)
{
    // Copied, not read through a cast pointer, since a byte buffer need not be aligned for a
    // 32-bit word.
    uint32_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

// Elements are read in runs, so a count the stream cannot back allocates no more than one run ahead.
constexpr size_t kReadRun = 4096;
} // namespace

uint8_t Stream::ReadByte()
{
    return ReadValue<uint8_t>(*this);
}
uint16_t Stream::ReadWord()
{
    return ReadValue<uint16_t>(*this);
}
uint32_t Stream::ReadDword()
{
    return ReadValue<uint32_t>(*this);
}
float Stream::ReadFloat()
{
    return ReadValue<float>(*this);
}
double Stream::ReadDouble()
{
    return ReadValue<double>(*this);
}
void Stream::StoreByte(uint8_t value)
{
    StoreBuffer(&value, sizeof(value));
}
void Stream::StoreWord(uint16_t value)
{
    StoreBuffer(&value, sizeof(value));
}
void Stream::StoreDword(uint32_t value)
{
    StoreBuffer(&value, sizeof(value));
}
void Stream::StoreFloat(float value)
{
    StoreBuffer(&value, sizeof(value));
}
void Stream::StoreDouble(double value)
{
    StoreBuffer(&value, sizeof(value));
}

bool CheckCookedMeshBytes(const void* data, size_t size, uint32_t kind)
{
    if (data == nullptr || size < kCookedMeshHeaderSize)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (LoadWord(bytes) != kCookedMeshMagic || LoadWord(bytes + 4) != kCookedMeshVersion || LoadWord(bytes + 8) != kind)
        return false;
    const uint64_t points = LoadWord(bytes + 16);
    const uint64_t triangles = LoadWord(bytes + 20);
    if (kind == kCookedConvexMesh && triangles != 0)
        return false;
    // 64-bit sums of 32-bit counts cannot overflow.
    const uint64_t needed = kCookedMeshHeaderSize + points * 12u + triangles * 12u;
    // Four points and four triangles need 24 + 48 + 48 = 120 bytes; a longer buffer passes too.
    return needed <= size;
}

void WriteCookedMesh(Stream& stream, const CookedMesh& mesh)
{
    stream.StoreDword(kCookedMeshMagic);
    stream.StoreDword(kCookedMeshVersion);
    stream.StoreDword(mesh.kind);
    stream.StoreDword(mesh.flags);
    stream.StoreDword(static_cast<uint32_t>(mesh.points.size()));
    // Counts whole triangles: 7 indices give 2, and the store below writes 6 of them, so count and
    // data agree.
    stream.StoreDword(static_cast<uint32_t>(mesh.triangles.size() / 3));
    if (!mesh.points.empty())
        stream.StoreBuffer(mesh.points.data(), mesh.points.size() * sizeof(Vec3));
    if (mesh.triangles.size() >= 3)
        stream.StoreBuffer(mesh.triangles.data(), (mesh.triangles.size() / 3) * 3 * sizeof(uint32_t));
}

bool ReadCookedMesh(Stream& stream, CookedMesh& out)
{
    static_assert(sizeof(Vec3) == 12, "three packed floats");
    out = CookedMesh();
    uint32_t header[6] = {};
    if (!stream.ReadBuffer(header, sizeof(header)))
        return false;
    if (header[0] != kCookedMeshMagic || header[1] != kCookedMeshVersion || header[2] > kCookedClothMesh)
        return false;
    out.kind = header[2];
    out.flags = header[3];
    const size_t pointCount = header[4];
    const size_t triangleCount = header[5];
    if (out.kind == kCookedConvexMesh && triangleCount != 0)
        return false;
    // For 10000 points the runs are 4096, 4096 and 1808. A short stream returns false with the
    // points read so far still in out.
    while (out.points.size() < pointCount)
    {
        const size_t run = std::min(kReadRun, pointCount - out.points.size());
        const size_t start = out.points.size();
        out.points.resize(start + run);
        if (!stream.ReadBuffer(out.points.data() + start, run * sizeof(Vec3)))
            return false;
    }
    for (const Vec3& point : out.points)
        if (!IsFinite(point))
            return false;
    const size_t indexCount = triangleCount * 3;
    while (out.triangles.size() < indexCount)
    {
        const size_t run = std::min(kReadRun, indexCount - out.triangles.size());
        const size_t start = out.triangles.size();
        out.triangles.resize(start + run);
        if (!stream.ReadBuffer(out.triangles.data() + start, run * sizeof(uint32_t)))
            return false;
    }
    // With 8 points the largest index accepted is 7; with no points every index fails, while a
    // mesh without triangles passes.
    for (uint32_t index : out.triangles)
        if (index >= pointCount)
            return false;
    return true;
}
} // namespace physkit
