#pragma once
// The three controls the engine implements itself: a label (drawn on repaint, with its tooltip), a button
// (clicked by a press and release inside it, or by space while it holds keyboard focus) and a toggle (a button
// that flips a value). They read and write the GUI state of the pass in progress. Main thread only.

#include "Runtime/Core/Math/Rect.h"

class GUIStyle;
struct NativeGUIContent;
struct GUIState;

namespace GUI
{
// The hint every button's control ID is asked with.
constexpr int kButtonHint = 2001146706;

void DoLabel(GUIState& state, const Rectf& rect, const NativeGUIContent& content, const GUIStyle& style);
bool DoButton(GUIState& state, const Rectf& rect, const NativeGUIContent& content, const GUIStyle& style);
bool DoToggle(GUIState& state, const Rectf& rect, int id, bool value, const NativeGUIContent& content,
              const GUIStyle& style);
} // namespace GUI
