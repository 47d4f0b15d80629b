#pragma once
// Screen texture drawing: a texture into a screen rectangle (pixels, with the current matrices), as one quad
// or, with borders, as a nine-slice grid whose border cells keep their pixel size while the centre stretches.
// The immediate-mode GUI and the script's Graphics.DrawTexture draw through it. Geometry goes through the
// device's dynamic buffer; without a material the built-in "Internal-GUITexture.shader" material draws.
// Main thread only.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"

class Material;
class Texture;

// sourceRect in uv units; borders in pixels.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, ColorRGBA32 color, Material* material);
// The whole texture (source (0, 0, 1, 1)) without borders.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material);
// The whole texture with borders.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material);

// The default GUI texture material, made on first use (null when the built-in shader is missing).
Material* GetGUITextureMaterial();
