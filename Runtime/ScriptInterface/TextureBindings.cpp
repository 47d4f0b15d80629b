#include "Runtime/ScriptInterface/TextureBindings.h"

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/EngineMathConversions.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <atomic>
#include <cstring>

namespace ZorvaEngine
{
namespace
{
std::atomic<bool> g_ScreenReadAllowed{true};

constexpr int kCreatedFromCodeAwakeMode = 4;

::Texture2D& Texture2DOf(ScriptingObjectPtr self)
{
    return *ScriptingObjectToObjectOrRaise<::Texture2D>(self);
}

::RenderTexture& RenderTextureOf(ScriptingObjectPtr self)
{
    return *ScriptingObjectToObjectOrRaise<::RenderTexture>(self);
}

::Texture2D& ReadableTexture2DOf(ScriptingObjectPtr self)
{
    ::Texture2D& texture = Texture2DOf(self);
    if (!texture.IsReadable())
        RaiseZorvaException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            texture.GetName());
    return texture;
}
} // namespace

bool IsScreenReadAllowed()
{
    return g_ScreenReadAllowed.load();
}

void SetScreenReadAllowed(bool allowed)
{
    g_ScreenReadAllowed.store(allowed);
}

int32_t Texture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrRaise<::Texture>(self)->GetDataWidth();
}

int32_t Texture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrRaise<::Texture>(self)->GetDataHeight();
}

void Texture2D_CUSTOM_Internal_Create(ScriptingObjectPtr self, int32_t width, int32_t height, int32_t format,
                                      bool mipmap, bool linear, intptr_t nativeTexture)
{
    auto* texture =
        static_cast<::Texture2D*>(Object::Produce(::Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return;
    texture->Reset();
    const int flags = mipmap ? kTexture2DMipMap : 0;
    if (!texture->InitTexture(width, height, format, flags, 1, static_cast<int>(nativeTexture)))
    {
        DestroySingleObject(texture);
        RaiseZorvaException("Failed to create texture because of invalid parameters.");
    }
    const int colorSpace = linear ? 0 : 1;
    if (texture->GetStoredColorSpace() != colorSpace)
        texture->SetColorSpace(colorSpace);
    if (self != nullptr)
        BindScriptingWrapper(self, texture);
    texture->AwakeAfterLoad(kCreatedFromCodeAwakeMode);
}

Color Texture2D_CUSTOM_GetPixel(ScriptingObjectPtr self, int32_t x, int32_t y)
{
    return FromEngine(ReadableTexture2DOf(self).GetPixel(0, x, y));
}

bool Texture2D_CUSTOM_LoadImage(ScriptingObjectPtr self, ScriptingArrayPtr data)
{
    ::Texture2D& texture = Texture2DOf(self);
    const int32_t length = data != nullptr ? ScriptingArrayLength(data) : 0;
    const auto* bytes =
        length > 0 ? static_cast<const uint8_t*>(ScriptingArrayElementAddress(data, 0, sizeof(uint8_t))) : nullptr;
    return texture.LoadImage(bytes, static_cast<size_t>(length), false);
}

void Texture2D_CUSTOM_Apply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    ReadableTexture2DOf(self).Apply(updateMipmaps, makeNoLongerReadable);
}

void Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels(ScriptingObjectPtr self, const Rect* source, int32_t destX,
                                               int32_t destY, bool recalculateMipMaps)
{
    ::Texture2D& texture = ReadableTexture2DOf(self);
    if (!IsScreenReadAllowed())
        RaiseSecurityException("Reading from the screen is not allowed when you have used a downloaded texture "
                               "without proper crossdomain.xml authorization");
    const bool flip = IsGfxDeviceCreated() && GetGfxDevice().GetInvertProjectionMatrix();
    texture.ReadPixels(0, static_cast<int>(source->get_x()), static_cast<int>(source->get_y()),
                       static_cast<int>(source->get_width()), static_cast<int>(source->get_height()), destX, destY,
                       flip, recalculateMipMaps);
}

ScriptingArrayPtr Texture2D_CUSTOM_EncodeToPNG(ScriptingObjectPtr self)
{
    ::Texture2D& texture = ReadableTexture2DOf(self);
    core::vector<uint8_t, kMemGLibImage> buffer;
    if (!texture.EncodeToPNG(buffer))
        return nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingArrayPtr array = CreateScriptingArray(
        manager != nullptr ? manager->GetCoreClassTable().byteClass : nullptr, static_cast<int>(buffer.size()));
    if (array != nullptr && !buffer.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), buffer.data(), buffer.size());
    return array;
}

void RenderTexture_CUSTOM_Internal_CreateRenderTexture(ScriptingObjectPtr self)
{
    auto* texture = static_cast<::RenderTexture*>(
        Object::Produce(::RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return;
    texture->SetCreatedFromScript(true);
    texture->Reset();
    if (self != nullptr)
        BindScriptingWrapper(self, texture);
    texture->AwakeAfterLoad(kCreatedFromCodeAwakeMode);
}

int32_t RenderTexture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr self)
{
    return RenderTextureOf(self).GetWidth();
}

int32_t RenderTexture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr self)
{
    return RenderTextureOf(self).GetHeight();
}

void RenderTexture_CUSTOM_Internal_SetWidth(ScriptingObjectPtr self, int32_t width)
{
    RenderTextureOf(self).SetWidth(width);
}

void RenderTexture_CUSTOM_Internal_SetHeight(ScriptingObjectPtr self, int32_t height)
{
    RenderTextureOf(self).SetHeight(height);
}

void RenderTexture_CUSTOM_Internal_SetSRGBReadWrite(ScriptingObjectPtr self, bool sRGB)
{
    RenderTextureOf(self).SetSRGBReadWrite(sRGB);
}

void RenderTexture_Set_Custom_PropDepth(ScriptingObjectPtr self, int32_t bits)
{
    RenderTextureOf(self).SetDepthFormat(bits <= 0 ? 0 : (bits <= 16 ? 1 : 2));
}

void RenderTexture_Set_Custom_PropFormat(ScriptingObjectPtr self, int32_t format)
{
    RenderTextureOf(self).SetColorFormat(format);
}

void RegisterTextureInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Texture::Internal_GetWidth", &Texture_CUSTOM_Internal_GetWidth);
    RegisterInternalCallFunction("ZorvaEngine.Texture::Internal_GetHeight", &Texture_CUSTOM_Internal_GetHeight);
    RegisterInternalCallFunction("ZorvaEngine.Texture2D::Internal_Create", &Texture2D_CUSTOM_Internal_Create);
    RegisterInternalCallFunction("ZorvaEngine.Texture2D::GetPixel", &Texture2D_CUSTOM_GetPixel);
    RegisterInternalCallFunction("ZorvaEngine.Texture2D::LoadImage", &Texture2D_CUSTOM_LoadImage);
    RegisterInternalCallFunction("ZorvaEngine.Texture2D::Apply", &Texture2D_CUSTOM_Apply);
    RegisterInternalCallFunction("ZorvaEngine.Texture2D::INTERNAL_CALL_ReadPixels",
                                 &Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels);
    RegisterInternalCallFunction("ZorvaEngine.Texture2D::EncodeToPNG", &Texture2D_CUSTOM_EncodeToPNG);
    RegisterInternalCallFunction("ZorvaEngine.RenderTexture::Internal_CreateRenderTexture",
                                 &RenderTexture_CUSTOM_Internal_CreateRenderTexture);
    RegisterInternalCallFunction("ZorvaEngine.RenderTexture::Internal_GetWidth",
                                 &RenderTexture_CUSTOM_Internal_GetWidth);
    RegisterInternalCallFunction("ZorvaEngine.RenderTexture::Internal_GetHeight",
                                 &RenderTexture_CUSTOM_Internal_GetHeight);
    RegisterInternalCallFunction("ZorvaEngine.RenderTexture::Internal_SetWidth",
                                 &RenderTexture_CUSTOM_Internal_SetWidth);
    RegisterInternalCallFunction("ZorvaEngine.RenderTexture::Internal_SetHeight",
                                 &RenderTexture_CUSTOM_Internal_SetHeight);
    RegisterInternalCallFunction("ZorvaEngine.RenderTexture::Internal_SetSRGBReadWrite",
                                 &RenderTexture_CUSTOM_Internal_SetSRGBReadWrite);
    RegisterInternalCallFunction("ZorvaEngine.RenderTexture::set_depth", &RenderTexture_Set_Custom_PropDepth);
    RegisterInternalCallFunction("ZorvaEngine.RenderTexture::set_format", &RenderTexture_Set_Custom_PropFormat);
}
} // namespace ZorvaEngine
