/*
 * Keeps the blit texture's size and GL registration, and creates the texture on demand. The screen
 * manager stores only its instance ID, which is looked up again on each request.
 */
#include "Runtime/Graphics/LowerResBlitTexture.h"

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Input/ScreenManager.h"

namespace
{
constexpr uint32_t kBlitTextureHideFlags = 13;
constexpr int kBlitTextureAwakeMode = 4;
} // namespace

void LowerResBlitTexture::SetSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    // A zero or negative size is stored, but the texel size keeps its last value, avoiding a
    // division by zero.
    if (width > 0 && height > 0)
        SetTexelSize(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
}

void LowerResBlitTexture::RegisterGLTexture(uint32_t glTexture)
{
    if (GetTextureID() != 0)
        GetTextureIdMap().Set(GetTextureID(), glTexture);
}

LowerResBlitTexture* GetLowerResBlitTexture()
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return nullptr;
    // If the recorded ID no longer finds a live object, a new texture is made and recorded.
    if (const int kept = screen->GetLowerResBlitTextureID(); kept != 0)
        if (LowerResBlitTexture* texture = dynamic_cast<LowerResBlitTexture*>(Object::FindLiveObject(kept)))
            return texture;
    LowerResBlitTexture* texture = new (kMemTexture) LowerResBlitTexture(kMemTexture, kCreateObjectDefault);
    // The instance ID must exist before the screen manager records it below.
    Object::AssignNewInstanceID(texture);
    texture->Reset();
    texture->AwakeAfterLoad(kBlitTextureAwakeMode);
    texture->SetHideFlags(kBlitTextureHideFlags);
    screen->SetLowerResBlitTextureID(texture->GetInstanceID());
    return texture;
}
