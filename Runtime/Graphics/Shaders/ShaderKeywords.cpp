/*
 * Hands out bit indices for keyword texts from one process-wide map and holds the global set of
 * enabled keywords. The map is built on first use, and an index stays fixed until Cleanup deletes
 * the map. The global bit set lives apart from the map, so neither Create nor Cleanup touches its
 * bits.
 */
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

namespace Lumaquill
{
namespace
{
using KeywordMap = core::map<core::string, KeywordIndex, std::less<>, kMemShader>;
KeywordMap* s_Keywords = nullptr;

const char* const kBuiltinKeywords[kBuiltinKeywordCount] = {
    "SPOT",           "DIRECTIONAL",      "DIRECTIONAL_COOKIE",    "POINT",
    "POINT_COOKIE",   "SHADOWS_OFF",      "SHADOWS_DEPTH",         "SHADOWS_SCREEN",
    "SHADOWS_CUBE",   "SHADOWS_SOFT",     "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
    "LIGHTMAP_OFF",   "LIGHTMAP_ON",      "DIRLIGHTMAP_OFF",       "DIRLIGHTMAP_ON",
    "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON",
};

KeywordBitSet s_GlobalKeywords;
} // namespace

void KeywordRegistry::Create()
{
    if (s_Keywords != nullptr)
        return;
    s_Keywords = new KeywordMap();
    // The position in the table becomes the index: "SPOT" is 0, "HDR_LIGHT_PREPASS_ON" is 18, and
    // the first new text gets 19. Reordering the table renumbers the bits.
    for (int i = 0; i < kBuiltinKeywordCount; ++i)
        s_Keywords->emplace(kBuiltinKeywords[i], i);
}

KeywordIndex KeywordRegistry::GetKeyword(const char* text)
{
    if (s_Keywords == nullptr)
        Create();
    auto found = s_Keywords->find(std::string_view(text));
    if (found != s_Keywords->end())
        return found->second;
    // Entries are never removed singly, so the map's size is the next free index.
    const KeywordIndex count = static_cast<KeywordIndex>(s_Keywords->size());
    if (count >= kMaxShaderKeywords)
        return count;
    s_Keywords->emplace(text, count);
    return count;
}

void KeywordRegistry::Cleanup()
{
    delete s_Keywords;
    s_Keywords = nullptr;
}

int KeywordRegistry::GetCount()
{
    return s_Keywords != nullptr ? static_cast<int>(s_Keywords->size()) : 0;
}

KeywordBitSet KeywordBitSet::FromTexts(const char* const* texts, int count)
{
    KeywordBitSet set;
    for (int i = 0; i < count; ++i)
        set.Enable(KeywordRegistry::GetKeyword(texts[i]));
    return set;
}

KeywordBitSet& GetGlobalKeywordSet()
{
    return s_GlobalKeywords;
}
} // namespace Lumaquill
