#pragma once
// Program variants: each program slot of a pass holds a Program, the compiled variants of one program (one
// SubProgram per keyword combination it was compiled for). Applying a pass picks, per program, the variant
// that best matches the global keyword set and remembers the pick for that set.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ThreadSharedObject.h"

#include <cstdint>

class GpuProgram;
class GpuProgramParameters;

namespace Lumaquill
{
struct ParserSubProgram;

// The current device's renderer kind (0 without a device); kind 4 keeps every variant.
int GetCurrentRendererKind();

// One compiled variant: the device program, its parameter lists (one per fixed-function fog mode 0-3, or one
// list shared by all four) and the vertex channels its inputs need.
class SubProgram
{
  public:
    // Asks the current device to make the GPU program of the parsed text and takes what it reports.
    explicit SubProgram(const ParserSubProgram& parsed);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    // True when the GPU program exists and reports itself usable.
    bool IsGpuProgramUsable() const;
    GpuProgramParameters& GetParams(int fogMode) const { return *m_Params[fogMode & 3]; }
    const VertexChannelMap& GetChannels() const { return m_Channels; }
    VertexChannelMap& GetChannels() { return m_Channels; }

  private:
    GpuProgramParameters* m_Params[4] = {};
    bool m_SharedParams = true;
    VertexChannelMap m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
};

class Program : public ThreadSharedObject
{
  public:
    Program(int countHint, int slot);

    // Keeps a variant whose GPU program is usable (every variant on renderer kind 4); otherwise destroys it
    // and remembers that one was dropped.
    void AddVariant(SubProgram* variant, const KeywordBitSet& mask);
    bool IsSupported() const;
    // Refreshes the shadow-keyword flag; the union of the variants' channel source masks.
    uint32_t GetChannelMask();
    // The best-scoring variant for the set (first wins ties), or null.
    SubProgram* SelectVariant(const KeywordBitSet& requested) const;
    // The cached selection, selecting and caching on a miss.
    SubProgram* FindVariant(const KeywordBitSet& requested);

    int GetVariantCount() const { return static_cast<int>(m_Variants.size()); }
    SubProgram* GetVariant(int i) const { return m_Variants[static_cast<size_t>(i)]; }
    const KeywordBitSet& GetVariantMask(int i) const { return m_Masks[static_cast<size_t>(i)]; }
    int32_t GetProgramIndex() const { return m_ProgramIndex; }
    void SetProgramIndex(int32_t index) { m_ProgramIndex = index; }
    int32_t GetSlot() const { return m_Slot; }
    bool UsesShadowKeywords() const { return m_UsesShadowKeywords != 0; }
    bool WasVariantDropped() const { return m_VariantDropped != 0; }
    // Selections made (cache misses), for tests of the cache.
    int GetSelectionCount() const { return m_Selections; }

  protected:
    ~Program() override;

  private:
    struct CacheEntry
    {
        uint64_t key;
        SubProgram* variant;
    };
    static constexpr uint64_t kEmptyKey = ~0ull;
    void GrowCache();

    core::vector<SubProgram*, kMemShader> m_Variants;
    core::vector<KeywordBitSet, kMemShader> m_Masks;
    core::vector<CacheEntry, kMemShader> m_Cache; // open addressing, power-of-two size
    size_t m_CacheUsed = 0;
    // The last set asked for and its answer: most draws ask for the same set again.
    uint64_t m_LastKey = kEmptyKey;
    SubProgram* m_LastVariant = nullptr;
    int32_t m_ProgramIndex = -1;
    int32_t m_Slot = 0;
    uint8_t m_VariantsAdded = 0;
    uint8_t m_VariantDropped = 0;
    uint8_t m_UsesShadowKeywords = 0;
    int m_Selections = 0;
};
} // namespace Lumaquill
