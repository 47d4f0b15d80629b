/*
 * Creates compiled shader variants, keeps those the device can use and picks the best one for a
 * set of keywords. AddVariant fills two parallel vectors, variants and keyword masks, which
 * SelectVariant scores index by index. FindVariant puts a hash table and a one-entry memory of the
 * last answer in front of that scan. Variants have to be added before the first lookup, since
 * AddVariant leaves earlier cached picks as they are.
 */
#include "Runtime/Graphics/Lumaquill/ShaderProgram.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/Lumaquill/ParseTree.h"

namespace Lumaquill
{
namespace
{
constexpr int kRendererKeepsAllVariants = 4;
constexpr size_t kInitialCacheBuckets = 32;

// Mixes the high key bits into the low ones, because the cache picks a bucket from the low bits
// alone. Unmixed, a key holding only keyword 40 and one holding only keyword 41 would both land in
// bucket 0.
uint64_t HashKey(uint64_t key)
{
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return key;
}

KeywordIndex ShadowKeyword(int which)
{
    static const KeywordIndex keywords[3] = {KeywordRegistry::GetKeyword("SHADOWS_DEPTH"),
                                             KeywordRegistry::GetKeyword("SHADOWS_SCREEN"),
                                             KeywordRegistry::GetKeyword("SHADOWS_CUBE")};
    return keywords[which];
}
} // namespace

int GetCurrentRendererKind()
{
    return IsGfxDeviceCreated() ? GetGfxDevice().GetRenderer() : 0;
}

// ---- SubProgram --------------------------------------------------------------------------------------------

SubProgram::SubProgram(const ParserSubProgram& parsed)
{
    CreateGpuProgramOutput output;
    m_GpuProgram = CreateGpuProgram(parsed.programText.c_str(), output);
    // The devices of this system report one parameter layout for every fog mode.
    m_Params[0] = output.parameters != nullptr ? output.parameters : new GpuProgramParameters();
    // Ownership of the list moves to this object. One list fills all four slots, so the destructor
    // must delete it only once.
    output.parameters = nullptr;
    m_Params[1] = m_Params[2] = m_Params[3] = m_Params[0];
    m_SharedParams = true;
    if (output.channels != nullptr)
        m_Channels = *output.channels;
}

SubProgram::~SubProgram()
{
    if (m_GpuProgram != nullptr)
    {
        if (IsGfxDeviceCreated())
            GetGfxDevice().DestroyGpuProgram(m_GpuProgram);
        else
            delete m_GpuProgram;
    }
    if (m_SharedParams)
        delete m_Params[0];
    else
        for (GpuProgramParameters* params : m_Params)
            delete params;
}

bool SubProgram::IsGpuProgramUsable() const
{
    return m_GpuProgram != nullptr && m_GpuProgram->IsSupported();
}

// ---- Program -----------------------------------------------------------------------------------------------

Program::Program(int countHint, int slot) : m_Slot(slot)
{
    if (countHint > 0)
    {
        m_Variants.reserve(static_cast<size_t>(countHint));
        m_Masks.reserve(static_cast<size_t>(countHint));
    }
    m_Cache.assign(kInitialCacheBuckets, CacheEntry{kEmptyKey, nullptr});
}

Program::~Program()
{
    for (SubProgram* variant : m_Variants)
        delete variant;
}

void Program::AddVariant(SubProgram* variant, const KeywordBitSet& mask)
{
    m_VariantsAdded = 1;
    if (variant != nullptr && (variant->IsGpuProgramUsable() || GetCurrentRendererKind() == kRendererKeepsAllVariants))
    {
        m_Variants.push_back(variant);
        m_Masks.push_back(mask);
        return;
    }
    m_VariantDropped = 1;
    // The program owns what it is given, so a caller must not touch a variant after passing it in:
    // it may already be gone.
    delete variant;
}

bool Program::IsSupported() const
{
    // One dropped variant, a null one included, makes the whole program unsupported, however many
    // were kept.
    return (m_VariantsAdded != 0 || m_ProgramIndex != -1) && m_VariantDropped == 0;
}

uint32_t Program::GetChannelMask()
{
    m_UsesShadowKeywords = 0;
    for (const KeywordBitSet& mask : m_Masks)
    {
        if (mask.IsEnabled(ShadowKeyword(0)) || mask.IsEnabled(ShadowKeyword(1)) || mask.IsEnabled(ShadowKeyword(2)))
        {
            m_UsesShadowKeywords = 1;
            break;
        }
    }
    uint32_t channels = 0;
    for (const SubProgram* variant : m_Variants)
        channels |= variant->GetChannels().sourceMask;
    return channels;
}

SubProgram* Program::SelectVariant(const KeywordBitSet& requested) const
{
    SubProgram* best = nullptr;
    int bestScore = 0;
    const uint64_t r = requested.Bits();
    for (size_t i = 0; i < m_Variants.size(); ++i)
    {
        const uint64_t m = m_Masks[i].Bits();
        // Each matching keyword adds 1, and each one the variant has but the request lacks costs
        // 16. For request 0b011, mask 0b001 scores 1, mask 0 scores 0 and mask 0b111 scores 2 - 16
        // = -14. The first variant is taken even with a negative score, so a non-empty list gives
        // a pick.
        const int score = __builtin_popcountll(r & m) - 16 * __builtin_popcountll(m & ~r);
        if (best == nullptr || score > bestScore)
        {
            best = m_Variants[i];
            bestScore = score;
        }
    }
    return best;
}

void Program::GrowCache()
{
    core::vector<CacheEntry, kMemShader> old;
    old.swap(m_Cache);
    m_Cache.assign(old.size() * 2, CacheEntry{kEmptyKey, nullptr});
    const size_t mask = m_Cache.size() - 1;
    for (const CacheEntry& entry : old)
    {
        if (entry.key == kEmptyKey)
            continue;
        // A bucket depends on the table size, so entries are placed again rather than copied to
        // their old positions.
        size_t at = HashKey(entry.key) & mask;
        while (m_Cache[at].key != kEmptyKey)
            at = (at + 1) & mask;
        m_Cache[at] = entry;
    }
}

SubProgram* Program::FindVariant(const KeywordBitSet& requested)
{
    if (m_Variants.empty() && m_ProgramIndex == -1)
        return nullptr;
    const uint64_t key = requested.Bits();
    if (key == m_LastKey)
        return m_LastVariant;
    const size_t mask = m_Cache.size() - 1;
    size_t at = HashKey(key) & mask;
    // The reserved empty key (all 64 keywords on) is never cached: it is selected every time.
    if (key != kEmptyKey)
    {
        while (m_Cache[at].key != kEmptyKey)
        {
            if (m_Cache[at].key == key)
            {
                m_LastKey = key;
                m_LastVariant = m_Cache[at].variant;
                return m_LastVariant;
            }
            at = (at + 1) & mask;
        }
    }
    SubProgram* selected = SelectVariant(requested);
    ++m_Selections;
    if (key == kEmptyKey)
        return selected;
    // The probe stopped at this free bucket, so the pick must be stored before GrowCache replaces
    // the table. Growing once more than half full, at the 17th entry of 32 buckets (34 > 32),
    // leaves free buckets for probes to stop at.
    m_Cache[at] = CacheEntry{key, selected};
    m_LastKey = key;
    m_LastVariant = selected;
    if (++m_CacheUsed * 2 > m_Cache.size())
        GrowCache();
    return selected;
}
} // namespace Lumaquill
