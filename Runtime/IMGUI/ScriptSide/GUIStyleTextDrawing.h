#pragma once
// GUIStyle's two text-cursor drawing members, which read the script-side GUI (the current event, the hot and
// keyboard controls, the skin's cursor and selection settings) and so live above the style's declaration:
// the text with its cursor and selection (or composition underline) in every pass, and a lone cursor in
// repaint passes. The cursor shows in the first half of each blink period; a period of 0 never blinks.
//
// The skin's settings come from GUISkinSettingsStandIn until the script GUI has skins: white cursor, the
// platform's blink period, selection colour (0.5, 0.5, 1, 1), keyboard-focus look on.

#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Rect.h"

#include <cstdint>

namespace ZorvaEngine
{
class GUIContent;

// The text settings a skin would give.
struct GUISkinSettingsStandIn
{
    static Color GetCursorColor();
    // Seconds; the platform's period ("ZorvaEngine.GUISettings::Internal_GetCursorFlashSpeed").
    static float GetCursorFlashSpeed();
    static Color GetSelectionColor();
    static bool GetKeyboardFocusLook();
};

// Draws the content with the characters first..last selected (or, with drawSelectionAsComposition, marked
// as the input method's composition).
void DrawWithTextSelection(GUIStyle* style, Rect position, GUIContent* content, int32_t controlID, int32_t first,
                           int32_t last, bool drawSelectionAsComposition);
// Draws a cursor before the character index; only in repaint passes. The control ID is not used.
void DrawCursor(GUIStyle* style, Rect position, GUIContent* content, int32_t controlID, int32_t characterIndex);
} // namespace ZorvaEngine
