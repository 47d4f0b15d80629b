// The script side of ZorvaEngine.Graphics: the overloads fill the draw-texture record and forward to the
// internal call, bound by name on first use.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/GraphicsAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

namespace ZorvaEngine
{
namespace
{
const scripthost::InternalCallSite<void(DrawTextureParams*)> s_DrawTexture("ZorvaEngine.Graphics::DrawTexture");
} // namespace

void Graphics::DrawTexture(Rect screenRect, Texture* texture, Rect sourceRect, int32_t leftBorder, int32_t rightBorder,
                           int32_t topBorder, int32_t bottomBorder, Color32 color, Material* mat)
{
    DrawTextureParams params;
    params.screenRect = screenRect;
    params.texture = texture;
    params.sourceRect = sourceRect;
    params.leftBorder = leftBorder;
    params.rightBorder = rightBorder;
    params.topBorder = topBorder;
    params.bottomBorder = bottomBorder;
    params.color = color;
    params.mat = mat;
    Internal_DrawTexture(&params);
}

void Graphics::Internal_DrawTexture(DrawTextureParams* params)
{
    s_DrawTexture(params);
}

void Graphics::DeclareScriptMembers(scripthost::ClassBuilder<Graphics>& c)
{
    using C = Graphics;
    c.Method<&C::DrawTexture>("DrawTexture").Method<&C::Internal_DrawTexture>("Internal_DrawTexture");
}

void DeclareGraphicsClasses(scripthost::ModuleBuilder& m)
{
    m.ValueType<DrawTextureParams>("ZorvaEngine", "Internal_DrawTextureArguments",
                                   &scripthost::ClassOf<scripthost::corlib::ValueType>());
    auto c = m.Declaration<Graphics>("ZorvaEngine", "Graphics", &scripthost::ClassOf<scripthost::ManagedObject>(),
                                     scripthost::kClassSealed);
    Graphics::DeclareScriptMembers(c);
}
} // namespace ZorvaEngine
