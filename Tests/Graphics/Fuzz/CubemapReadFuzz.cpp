// Reads arbitrary bytes as a serialized Cubemap record (the 2D texture form, then the source-texture
// references) and rebuilds its mips. No graphics device is installed; the read must neither crash nor touch
// memory outside the buffer it keeps.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    static const bool initialized = []
    {
        InitializeObjectModule();
        AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture2D::kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Cubemap::kClassID, &Cubemap::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        return true;
    }();
    (void)initialized;

    SerializationBuffer bytes(data, data + size);
    Cubemap* cube = static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemTexture, kCreateObjectDefault));
    ReadObjectFromVector(*cube, bytes, 0);
    if (cube->HasImageData())
    {
        volatile uint8_t sink = 0;
        const int64_t total = static_cast<int64_t>(cube->GetCompleteImageSize()) * cube->GetImageCount();
        const uint8_t* image = cube->GetRawImageData(0);
        for (int64_t i = 0; i < total; i += 97)
            sink = sink + image[i];
        if (total > 0)
            sink = sink + image[total - 1];
        // Rebuilding writes every face's chain in place.
        cube->RebuildMipMap();
    }
    volatile size_t sources = cube->GetSourceTextures().size();
    (void)sources;
    DestroySingleObject(cube);
    return 0;
}
