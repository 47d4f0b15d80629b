#include "Runtime/ScriptInterface/GraphicsBindings.h"

#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/ScriptInterface/GraphicsAPI.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Runtime/Text/DrawGUITexture.h"

namespace ZorvaEngine
{
namespace
{
Rectf ToEngineRect(const Rect& rect)
{
    return Rectf(rect.get_x(), rect.get_y(), rect.get_width(), rect.get_height());
}

void Graphics_CUSTOM_DrawTexture(const DrawTextureParams* params)
{
    if (params == nullptr)
        return;
    ::Texture* texture = ScriptingObjectToObject<::Texture>(reinterpret_cast<ScriptingObjectPtr>(params->texture));
    ::Material* material = ScriptingObjectToObject<::Material>(reinterpret_cast<ScriptingObjectPtr>(params->mat));
    const ColorRGBA32 color(params->color.r, params->color.g, params->color.b, params->color.a);
    DrawGUITexture(ToEngineRect(params->screenRect), texture, ToEngineRect(params->sourceRect), params->leftBorder,
                   params->rightBorder, params->topBorder, params->bottomBorder, color, material);
}
} // namespace

void RegisterGraphicsInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Graphics::DrawTexture", &Graphics_CUSTOM_DrawTexture);
}
} // namespace ZorvaEngine
