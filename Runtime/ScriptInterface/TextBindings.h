#pragma once
// The natives of ZorvaEngine.Font, ZorvaEngine.TextGenerator, ZorvaEngine.GUIText, ZorvaEngine.GUILayer and
// ZorvaEngine.Gizmos.
// Receivers resolve strictly (the null-reference error when null or destroyed). In the player the gizmo
// calls draw nothing; the gizmo colour always reads white.

#include "Runtime/ScriptInterface/Math/Rect.h"

#include <cstdint>

namespace ZorvaEngine
{
// ZorvaEngine.CharacterInfo as scripts see it: the engine's glyph record without its last used frame.
struct ScriptCharacterInfo
{
    int32_t index;
    Rect uv;   // texture coordinates
    Rect vert; // quad relative to the pen on the baseline, pixels
    float width;
    int32_t size;
    int32_t style;
    uint8_t flipped;
    uint8_t padding[3];
};
static_assert(sizeof(ScriptCharacterInfo) == 52, "ZorvaEngine.CharacterInfo is 52 bytes");

void RegisterFontInternalCalls();
void RegisterGizmosInternalCalls();
void RegisterGUILayerInternalCalls();
void RegisterGUITextInternalCalls();
void RegisterTextGeneratorInternalCalls();
} // namespace ZorvaEngine
