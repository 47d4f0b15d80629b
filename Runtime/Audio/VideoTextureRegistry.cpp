/*
 * Keeps a list of video textures that add and remove themselves, and drives them together. Each
 * group call walks a copy of the list and looks every entry up in the live one before using it,
 * since an earlier call may have destroyed it.
 */
#include "Runtime/Audio/VideoTextureRegistry.h"

#include <algorithm>

namespace
{
// A function-local static is built on first use, so even a texture constructed during static
// initialisation finds the list ready.
std::vector<VideoTexturePlayback*>& Registry()
{
    static std::vector<VideoTexturePlayback*> registry;
    return registry;
}

// A copy, so that a texture may be destroyed by the call it receives.
std::vector<VideoTexturePlayback*> RegistrySnapshot()
{
    return Registry();
}

// Compares addresses only, so a pointer to a destroyed texture is never dereferenced here.
bool IsRegistered(VideoTexturePlayback* texture)
{
    const auto& registry = Registry();
    return std::find(registry.begin(), registry.end(), texture) != registry.end();
}
} // namespace

VideoTexturePlayback::VideoTexturePlayback()
{
    Registry().push_back(this);
}

VideoTexturePlayback::~VideoTexturePlayback()
{
    auto& registry = Registry();
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

const std::vector<VideoTexturePlayback*>& GetVideoTextureRegistry()
{
    return Registry();
}

void UpdateAllVideoTextures()
{
    for (VideoTexturePlayback* texture : RegistrySnapshot())
    {
        if (!IsRegistered(texture))
            continue;
        // Cleared for paused textures too, so a flag from an earlier frame does not linger.
        texture->m_UpdatedThisFrame = false;
        if (texture->IsPlaying())
            texture->UpdateVideoFrame();
    }
}

void PauseAllVideoTextures()
{
    for (VideoTexturePlayback* texture : RegistrySnapshot())
        if (IsRegistered(texture))
            texture->Pause();
}

void StopAllVideoTextures()
{
    for (VideoTexturePlayback* texture : RegistrySnapshot())
    {
        if (!IsRegistered(texture))
            continue;
        texture->Stop();
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
}
