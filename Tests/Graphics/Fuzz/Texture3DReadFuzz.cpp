// Reads arbitrary bytes as a serialized Texture3D record: the sizes, format, mip flag, stated size and image
// data all come from the input. No graphics device is installed; whatever the read keeps must cover the
// chain its header describes (the mip rebuild and the scaled extraction walk all of it).

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture3D.h"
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
        AddClassRegistration(Texture3D::kClassID, &Texture3D::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        return true;
    }();
    (void)initialized;

    SerializationBuffer bytes(data, data + size);
    Texture3D* volume =
        static_cast<Texture3D*>(Object::Produce(Texture3D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    ReadObjectFromVector(*volume, bytes, 0);
    if (volume->GetImageData() != nullptr)
    {
        volatile uint8_t sink = 0;
        const uint8_t* image = volume->GetImageData();
        for (uint32_t i = 0; i < volume->GetDataSize(); i += 97)
            sink = sink + image[i];
        if (volume->GetDataSize() > 0)
            sink = sink + image[volume->GetDataSize() - 1];
        volume->UpdateImageData(true);
        uint8_t pixels[8 * 8 * 4];
        PixelImage target(8, 8, 8 * 4, kTexFormatRGBA32, pixels);
        volume->ExtractScaledImage(&target, 0);
    }
    DestroySingleObject(volume);
    return 0;
}
