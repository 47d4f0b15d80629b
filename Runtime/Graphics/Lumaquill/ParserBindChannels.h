#pragma once
// Vertex channel bindings of a pass or subprogram: which mesh source feeds each shader input target.

#include <cstdint>

namespace Lumaquill
{
class ShaderDiagnostics;

// Targets (the scanner's channel values): 0 none, 1 Vertex, 2 Color, 3 Normal, 4 TexCoord, 5-12 TexCoord0-7,
// 13-28 ATTR0-15. Sources: 0 VERTEX, 1 NORMAL, 2 COLOR, 3 TEXCOORD, 4 TEXCOORD1, 5 TANGENT, -1 unknown.
constexpr int kBindTargetCount = 29;

// The source number of a quoted source text (compared after ASCII upper-casing); -1 for any other text.
int32_t BindSourceFromText(const char* text);

struct ParserBindChannels
{
    int32_t sources[kBindTargetCount];
    uint32_t targetMask;
    uint32_t sourceMask;

    ParserBindChannels() { Reset(); }

    void Reset();
    // True when the pair may be bound; otherwise adds "Invalid channel binding (%d to %d)" at line 0.
    static bool IsValidBinding(int32_t source, int32_t target, ShaderDiagnostics* diagnostics);
    void Bind(int32_t source, int32_t target, bool check, ShaderDiagnostics* diagnostics);
    // Takes over every bound slot of other; the rest of this record stays.
    void Merge(const ParserBindChannels& other);
};
} // namespace Lumaquill
