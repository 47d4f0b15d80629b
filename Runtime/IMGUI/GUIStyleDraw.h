#pragma once
// What every GUI draw shares: the clip texture that masks drawing to the visible rectangle of the current clip
// (16 by 16 alpha, opaque inside a one-texel border, bound globally as "_GUIClipTexture" and placed by the
// matrix "_GUIClipTextureMatrix"), and the three GUI materials made once from the built-in shaders. Creating
// any material creates the clip texture. Main thread only.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"

class Material;
class Texture2D;

Texture2D* GetGUIClipTexture();
Material* GetGUIClipMaterial();
Material* GetGUITextMaterial();
Material* GetGUIBlitMaterial();

// Maps the rectangle (in the current clip's coordinates) onto the opaque texels of the clip texture.
void SetGUIClipRect(const Rectf& rect);
// The matrix SetGUIClipRect stores (u, v = rows 0 and 1 applied to (x, y, 0, 1)).
Matrix4x4f MakeGUIClipMatrix(const Rectf& rect);
