#pragma once
// The internal calls of the GUI's styles, controls, materials and clip texture: ZorvaEngine.GUIStyle,
// GUIStyleState and RectOffset, and the rows of ZorvaEngine.GUI and GUIUtility that draw or measure.
//
// Native pointers that scripts hand back (a style, an offset) are accepted only when the engine issued them:
// styles made by GUIStyle.Init, offsets made by RectOffset.Init or taken from an issued style. Anything else
// raises an argument error and nothing is read or written.

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Rect.h"

#include <cstdint>

class GUIStyle;
struct NativeGUIContent;

namespace ZorvaEngine
{
void RegisterGUIStyleInternalCalls();

// Internal_DrawWithTextSelection's argument record, as the script side fills it: flags are 0 or 1.
struct InternalDrawWithTextSelectionArguments
{
    intptr_t style;
    Rect position;
    int32_t firstPos;
    int32_t lastPos;
    Color cursorColor;
    Color selectionColor;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
    int32_t drawSelectionAsComposition;
};

// The shared content converted from a script GUIContent (its fields in order: text, image, tooltip); a null
// one is reported and gives the empty content.
NativeGUIContent& GetSharedGUIContent(ScriptingObjectPtr content);
// A style record Init made (and not yet freed).
bool IsIssuedGUIStyle(const ::GUIStyle* style);
} // namespace ZorvaEngine
