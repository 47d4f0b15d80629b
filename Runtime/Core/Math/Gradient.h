#pragma once
// Gradient: a colour over normalised time t in [0, 1] with 2..8 colour keys and 2..8 alpha keys, stored
// compactly as 8-bit channels and 16-bit fixed-point times (t stored as the integer nearest t * 65535, so
// 65535 stands for 1.0). Colour key i uses the r, g, b bytes of m_Keys[i], alpha key i the a byte of the
// same entry; the two key lists share the array but are otherwise independent. Each list is kept sorted by
// time.
//
// OptimizedGradient is the merged-key table the particle colour modules evaluate per particle.
//
// The gradient owns no memory; nothing here allocates, locks or reports.

#include "Runtime/Core/Math/Color.h"

#include <cstdint>

// A colour key as the script API passes it (20 bytes): the colour, whose alpha is ignored, then the time.
struct GradientColorKey
{
    ColorRGBAf color;
    float time = 0.0f;
};

// An alpha key as the script API passes it (8 bytes).
struct GradientAlphaKey
{
    float alpha = 0.0f;
    float time = 0.0f;
};

static_assert(sizeof(GradientColorKey) == 20, "script colour key: four floats of colour, then the time");
static_assert(sizeof(GradientAlphaKey) == 8, "script alpha key: alpha, then the time");

class Gradient
{
  public:
    static constexpr int kMaxKeys = 8;
    // The fixed-point time that stands for t = 1.
    static constexpr uint16_t kTimeOne = 65535;

    // Two colour and two alpha keys, opaque white at times 0 and 65535; entries 2..7 and their times zero.
    Gradient();

    // Stores min(count, 8) keys: channels and times clamped to [0, 1] and rounded to bytes / 16-bit times,
    // the keys' alpha left out; then sorts by time. Fewer than two keys become two keys at times 0 and 65535
    // with entry 0's colour (its previous colour when count is 0).
    void SetColorKeys(const GradientColorKey* keys, int count);
    // The same for the alpha keys, in the a bytes and the alpha times.
    void SetAlphaKeys(const GradientAlphaKey* keys, int count);
    void SetKeys(const GradientColorKey* colorKeys, int colorCount, const GradientAlphaKey* alphaKeys, int alphaCount);

    // The colour at normalised time t (clamped to [0, 1]; NaN counts as 0). Between two keys the channels
    // are blended with an 8-bit fraction f out of 256 as c0 + floor((c1 - c0) * f / 256).
    ColorRGBA32 Evaluate(float time) const;

    ColorRGBA32 GetKey(int index) const { return m_Keys[index]; }
    uint16_t GetColorTime(int index) const { return m_CTime[index]; }
    uint16_t GetAlphaTime(int index) const { return m_ATime[index]; }
    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }

    // Serialized form (holders store a gradient field under the type name "GradientNEW"): "key0".."key7"
    // ("ColorRGBA"), "ctime0".."ctime7" and "atime0".."atime7" ("UInt16"), "m_NumColorKeys" and
    // "m_NumAlphaKeys" ("UInt8"), then alignment to 4; every field with meta flag 1. Stored counts above 8
    // (damaged data) are capped and counts below 2 repaired as setting keys does.
    static const char* GetTypeString() { return "GradientNEW"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                              "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                              "atime4", "atime5", "atime6", "atime7"};
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_Keys[i], kKeyNames[i], 1);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_CTime[i], kColorTimeNames[i], 1);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_ATime[i], kAlphaTimeNames[i], 1);
        transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", 1);
        transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", 1);
        transfer.Align();
        if (transfer.IsReading())
        {
            if (m_NumColorKeys > kMaxKeys)
                m_NumColorKeys = kMaxKeys;
            if (m_NumAlphaKeys > kMaxKeys)
                m_NumAlphaKeys = kMaxKeys;
            RepairColorKeyCount();
            RepairAlphaKeyCount();
        }
    }

  private:
    // A list with fewer than two keys becomes two keys at times 0 and 65535 holding entry 0's value. Also
    // what reading a stored gradient applies to its counts.
    void RepairColorKeyCount();
    void RepairAlphaKeyCount();

    // Serialized as "key0".."key7", "ctime0".."ctime7", "atime0".."atime7", "m_NumColorKeys",
    // "m_NumAlphaKeys", then alignment to 4 bytes.
    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_CTime[kMaxKeys];
    uint16_t m_ATime[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
};

// The colour and alpha key times of a gradient merged into one ascending list without duplicates, with the
// gradient's colour at each, so a particle's colour is one search and one blend.
struct OptimizedGradient
{
    static constexpr int kMaxTimes = 2 * Gradient::kMaxKeys;

    uint32_t colors[kMaxTimes] = {}; // packed, r in the lowest byte
    uint32_t times[kMaxTimes] = {};  // 0..65535
    // Entry k >= 1: 2^24 / (times[k] - times[k - 1]) + 1, so a blend fraction is a multiply and a shift.
    // Entry 0 is not used.
    uint32_t reciprocals[kMaxTimes] = {};
    uint32_t count = 0;

    // Rebuilds this table from the gradient.
    void FromGradient(const Gradient& gradient);
};
