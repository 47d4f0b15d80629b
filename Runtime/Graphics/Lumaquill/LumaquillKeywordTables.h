#pragma once
// The keyword tables of the Lumaquill scanner, one per group of scanner states. Each entry gives the token
// kind, its value and the scanner state it switches to (-1 keeps the state).

#include <cstddef>
#include <cstdint>

namespace Lumaquill
{
struct KeywordEntry
{
    const char* text; // matched ignoring ASCII case; two-word entries need exactly one blank
    int32_t kind;
    int32_t value;
    int32_t next; // a ScannerState, or -1
};

struct KeywordTable
{
    const KeywordEntry* entries;
    size_t count;
    const KeywordEntry* begin() const { return entries; }
    const KeywordEntry* end() const { return entries + count; }
};

const KeywordTable& StructureKeywords();      // normal state and the inclusive states
const KeywordTable& RenderStateKeywords();    // normal state and the inclusive states
const KeywordTable& ValueKeywords();          // blend factors and operations, same states
const KeywordTable& TextureProgramKeywords(); // normal and texture-block states
const KeywordTable& TextureBlockKeywords();
const KeywordTable& TexGenKeywords();
const KeywordTable& FogBlockKeywords();
const KeywordTable& StencilBlockKeywords();
const KeywordTable& ComparisonKeywords();
const KeywordTable& ChannelKeywords();
const KeywordTable& ColorMaterialKeywords();
} // namespace Lumaquill
