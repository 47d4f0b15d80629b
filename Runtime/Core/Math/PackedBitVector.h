#pragma once
// Packed bit vectors: the lossy, bit-packed arrays of compressed meshes and compressed rotation curves, in
// three forms, all stored under the type name "PackedBitVector":
//   PackedFloatArray     floats quantised over their common range to m_BitSize bits each
//   PackedUIntArray      unsigned integers of m_BitSize bits each
//   PackedRotationArray  unit quaternions in 32 bits each (3 bits of largest-component index and sign,
//                        then the other three components in 9, 10 and 10 bits)
//
// Bit stream: values follow one another with no gaps; value i occupies bits i x m_BitSize up to
// (i + 1) x m_BitSize - 1, bit k of the stream being bit (k mod 8) of byte (k div 8), least significant
// bit first. m_Data holds (items x bits + 7) / 8 bytes (quaternions: 4 bytes each); unused high bits of the
// last byte are 0.
//
// Packed data comes from asset files, also downloaded ones: every decoder first checks that m_BitSize is at
// most 32 and that m_Data holds the bits of every item (HasConsistentData), and that the values asked for
// lie inside m_NumItems; otherwise it writes nothing and answers false.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <cstddef>
#include <cstdint>

// Bits that hold the value: ceil(log2(value + 1)); 0 for 0, 32 for 0xFFFFFFFF.
int BitsForValue(uint32_t value);

class PackedFloatArray
{
  public:
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    core::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    // Packs itemCount x components floats read item by item itemStride bytes apart (the components of one
    // item follow each other). start = smallest value, range = largest - smallest; with adjust the bit count
    // grows by ceil(log2(range)) (a range below 1 lowers it; a range of 0 adjusts nothing), clamped to 0..32.
    // Each value is stored as trunc(clamp((v - start) x (1 / range), 0, 1) x (2^bits - 1)); a NaN ratio
    // (a range of 0, a NaN value) stores 0.
    void PackFloats(const float* values, int components, size_t itemStride, size_t itemCount, int bits, bool adjust);
    // Writes itemCount items of components floats, outStride bytes apart, from value index firstValue on;
    // itemCount -1 is every item from firstValue on. v = start + q x range / (2^bits - 1) (start when the bit
    // size is 0). False (nothing written) when the data is inconsistent or the values lie outside it.
    bool UnpackFloats(float* out, int components, size_t outStride, size_t firstValue, int itemCount) const;

    bool HasConsistentData() const;
    bool IsEmpty() const { return m_NumItems == 0; }
    void Clear();

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

class PackedUIntArray
{
  public:
    uint32_t m_NumItems = 0;
    core::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    // Bit size = the bits of the largest value (0 for none or a largest value of 0).
    void PackInts(const uint16_t* values, size_t count);
    void PackInts(const uint32_t* values, size_t count);
    // Writes all m_NumItems values. False (nothing written) when the data is inconsistent.
    bool UnpackInts(uint16_t* out) const;
    bool UnpackInts(uint32_t* out) const;

    bool HasConsistentData() const;
    bool IsEmpty() const { return m_NumItems == 0; }
    void Clear();

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

class PackedRotationArray
{
  public:
    uint32_t m_NumItems = 0;
    core::vector<uint8_t> m_Data;

    // The largest absolute component (x first; a later one only when strictly larger) is left out and
    // rebuilt from the other three when unpacking.
    void PackQuats(const Quaternionf* values, size_t count);
    // Writes all m_NumItems quaternions. False (nothing written) when m_Data lacks their bytes.
    bool UnpackQuats(Quaternionf* out) const;

    bool HasConsistentData() const;
    bool IsEmpty() const { return m_NumItems == 0; }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Align();
    }
};
