/*
 * Sets up and takes down the global state render-texture tests need. Start must run before Make,
 * since producing an object needs its class registered, and Stop undoes both the objects and the
 * globals. The capabilities are kept as a copy in between, so a test may change them freely.
 */
#pragma once
// The render-texture tests' object module: the texture and render-texture classes registered, every object
// destroyed and the capabilities restored afterwards.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/GfxDevice/GfxReportCapture.h"
#include "Tests/Support/LiveObjects.h"

#include <gtest/gtest.h>

class RenderTextureObjects
{
  public:
    void Start()
    {
        savedCaps = GetGraphicsCaps();
        InitializeObjectModule();
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(RenderTexture::kClassID, &RenderTexture::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        SetActiveColorSpace(0);
    }
    void Stop()
    {
        // Live objects are destroyed while their classes are still registered; only then is the
        // module cleaned up.
        DestroyLiveObjects();
        CleanupObjectModule();
        SetActiveColorSpace(0);
        SetRenderTextureCameraQueries(RenderTextureCameraQueries());
        GetGraphicsCaps() = savedCaps;
    }
    static RenderTexture* Make(int width, int height, int colorFormat = 0, int depthFormat = kRTDepth24)
    {
        RenderTexture* texture =
            static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
        // Defaults are set first, then the requested values, and the awake comes last so that it
        // sees the final size and formats.
        texture->Reset();
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->SetColorFormat(colorFormat);
        texture->SetDepthFormat(depthFormat);
        texture->AwakeAfterLoad(4);
        return texture;
    }

    GfxCapabilities savedCaps;
};
