#pragma once
// ZorvaEngine.Graphics as far as the engine has it: drawing a texture into a screen rectangle at once, on
// the current render target (the primitive under the GUI's texture drawing). Forwards to the internal call
// registered by name (GraphicsBindings.h).

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Rect.h"

#include <cstdint>

namespace ZorvaEngine
{
class Material;
class Texture;

// The draw-texture record, by reference to the internal call (72 bytes here: the two references are full
// pointers).
struct DrawTextureParams
{
    Rect screenRect;
    Texture* texture = nullptr;
    Rect sourceRect;
    int32_t leftBorder = 0;
    int32_t rightBorder = 0;
    int32_t topBorder = 0;
    int32_t bottomBorder = 0;
    Color32 color;
    Material* mat = nullptr;
};

class Graphics
{
  public:
    // sourceRect in texture coordinates; borders in pixels (all zero: one quad, else nine slices whose borders
    // keep their size); a null material draws with the built-in one.
    static void DrawTexture(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder, int32_t rightBorder,
                            int32_t topBorder, int32_t bottomBorder, Color32 color, Material* mat);
    static void Internal_DrawTexture(DrawTextureParams* params);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Graphics>& c);
};

void DeclareGraphicsClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
