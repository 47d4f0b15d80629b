#pragma once
// For programs that make textures outside a test fixture (fuzz targets, benchmarks): the object module with
// the texture base and Texture2D classes registered, once per process.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Graphics/Texture2D.h"

inline void RegisterTextureClassesOnce()
{
    static const bool initialized = []
    {
        InitializeObjectModule();
        AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture2D::kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        return true;
    }();
    (void)initialized;
}

// A Texture2D made in memory, initialised to width x height of the format without mips.
inline Texture2D* MakeTextureOutsideFixture(int width, int height, int format)
{
    RegisterTextureClassesOnce();
    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->InitTexture(width, height, format, 0, 1, 0);
    return texture;
}
