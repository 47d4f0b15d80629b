#pragma once
// GUIStyle's two text-cursor drawing members, which read the script-side GUI (the current event, the hot and
// keyboard controls, the skin's cursor and selection settings) and so live above the style's declaration:
// the text with its cursor and selection (or composition underline) in every pass, and a lone cursor in
// repaint passes. The cursor shows in the first half of each blink period; a period of 0 never blinks.
//
// The settings are the current skin's (GUI.skin, so these raise outside a GUI pass).

#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Rect.h"

#include <cstdint>

namespace ZorvaEngine
{
class GUIContent;

// Draws the content with the characters first..last selected (or, with drawSelectionAsComposition, marked
// as the input method's composition).
void DrawWithTextSelection(GUIStyle* style, Rect position, GUIContent* content, int32_t controlID, int32_t first,
                           int32_t last, bool drawSelectionAsComposition);
// Draws a cursor before the character index; only in repaint passes. The control ID is not used.
void DrawCursor(GUIStyle* style, Rect position, GUIContent* content, int32_t controlID, int32_t characterIndex);
} // namespace ZorvaEngine
