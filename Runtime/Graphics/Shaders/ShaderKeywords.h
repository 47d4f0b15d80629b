#pragma once
// Shader keywords: a process-wide registry from keyword text to a bit index 0..63 (19 built-ins first), the
// 64-bit keyword set and the one global set of enabled keywords that program variant selection reads.

#include <cstdint>

namespace Lumaquill
{
using KeywordIndex = int32_t;

constexpr int kMaxShaderKeywords = 64;
constexpr int kBuiltinKeywordCount = 19;

// Two 32-bit words (keywords 0-31 low, 32-63 high). Indices of 64 and above set, clear and test nothing,
// like a 64-bit shift by 64 or more yielding 0.
class KeywordBitSet
{
  public:
    void Enable(KeywordIndex k)
    {
        if (InRange(k))
            m_Words[k >> 5] |= 1u << (k & 31);
    }
    void Disable(KeywordIndex k)
    {
        if (InRange(k))
            m_Words[k >> 5] &= ~(1u << (k & 31));
    }
    bool IsEnabled(KeywordIndex k) const { return InRange(k) && (m_Words[k >> 5] & (1u << (k & 31))) != 0; }
    void Union(const KeywordBitSet& other)
    {
        m_Words[0] |= other.m_Words[0];
        m_Words[1] |= other.m_Words[1];
    }
    void Reset() { m_Words[0] = m_Words[1] = 0; }
    uint32_t LowWord() const { return m_Words[0]; }
    uint32_t HighWord() const { return m_Words[1]; }
    uint64_t Bits() const { return static_cast<uint64_t>(m_Words[1]) << 32 | m_Words[0]; }
    bool operator==(const KeywordBitSet& o) const { return Bits() == o.Bits(); }

    static KeywordBitSet FromWords(uint32_t low, uint32_t high)
    {
        KeywordBitSet set;
        set.m_Words[0] = low;
        set.m_Words[1] = high;
        return set;
    }
    int Count() const { return __builtin_popcount(m_Words[0]) + __builtin_popcount(m_Words[1]); }

    // Every text through KeywordRegistry::GetKeyword; texts beyond the registry's capacity are ignored.
    static KeywordBitSet FromTexts(const char* const* texts, int count);

  private:
    static bool InRange(KeywordIndex k) { return k >= 0 && k < kMaxShaderKeywords; }
    uint32_t m_Words[2] = {0, 0};
};

class KeywordRegistry
{
  public:
    // The index of a keyword (case-sensitive), registering it when new. A full registry (64 entries) answers
    // 64 for every new text and registers nothing.
    static KeywordIndex GetKeyword(const char* text);
    // Builds the registry with the built-in keywords in their fixed order (done by the first GetKeyword).
    static void Create();
    static void Cleanup();
    static int GetCount();
};

// The enabled keywords of the whole process, all clear at start.
KeywordBitSet& GetGlobalKeywordSet();
} // namespace Lumaquill
