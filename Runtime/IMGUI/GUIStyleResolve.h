#pragma once
// Resolving a style's stored references: null for none, a destroyed object or one of another class.

#include <cstdint>

class Font;
class Texture2D;
struct GUIStyleState;

Texture2D* ResolveGUIBackground(const GUIStyleState& state);
Font* ResolveGUIFont(int32_t instanceID);
