#pragma once
// ZorvaEngine.BoneWeight: the per-vertex skin record of meshes, four weights then four bone indexes, the
// layout of the engine's BoneInfluence. Meshes fill arrays of them in place; scripts only read them.

#include "Runtime/ScriptInterface/Math/ValueTypeBits.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace ZorvaEngine
{
struct BoneWeight
{
    float m_Weight0 = 0.0f;
    float m_Weight1 = 0.0f;
    float m_Weight2 = 0.0f;
    float m_Weight3 = 0.0f;
    int32_t m_BoneIndex0 = 0;
    int32_t m_BoneIndex1 = 0;
    int32_t m_BoneIndex2 = 0;
    int32_t m_BoneIndex3 = 0;

    float get_weight0() const { return m_Weight0; }
    float get_weight1() const { return m_Weight1; }
    float get_weight2() const { return m_Weight2; }
    float get_weight3() const { return m_Weight3; }
    int32_t get_boneIndex0() const { return m_BoneIndex0; }
    int32_t get_boneIndex1() const { return m_BoneIndex1; }
    int32_t get_boneIndex2() const { return m_BoneIndex2; }
    int32_t get_boneIndex3() const { return m_BoneIndex3; }

    int32_t GetHashCode() const
    {
        return m_BoneIndex0 ^ HashShiftLeft(m_BoneIndex1, 2) ^ HashShiftRight(m_BoneIndex2, 2) ^
               HashShiftRight(m_BoneIndex3, 1) ^ HashShiftLeft(FloatHashBits(m_Weight0), 5) ^
               HashShiftLeft(FloatHashBits(m_Weight1), 4) ^ HashShiftRight(FloatHashBits(m_Weight2), 4) ^
               HashShiftRight(FloatHashBits(m_Weight3), 3);
    }
    // Indexes first (integer equality, in order), then the weights as a Vector4 (NaN equal to NaN).
    bool Equals(const BoneWeight& other) const
    {
        if (m_BoneIndex0 != other.m_BoneIndex0 || m_BoneIndex1 != other.m_BoneIndex1 ||
            m_BoneIndex2 != other.m_BoneIndex2 || m_BoneIndex3 != other.m_BoneIndex3)
            return false;
        return Vector4(m_Weight0, m_Weight1, m_Weight2, m_Weight3)
            .Equals(Vector4(other.m_Weight0, other.m_Weight1, other.m_Weight2, other.m_Weight3));
    }
    template <typename Other> bool Equals(const Other&) const { return false; }
};

static_assert(sizeof(BoneWeight) == 32, "BoneWeight: four weights, then four bone indexes");
} // namespace ZorvaEngine
