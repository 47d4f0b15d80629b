// Reads arbitrary bytes as a serialized Texture2D record: the header, the settings and the image data with
// its byte count all come from the input. No graphics device is installed; the read must neither crash nor
// touch memory outside the buffer it keeps.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Graphics/TextureClassesOnce.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    RegisterTextureClassesOnce();

    SerializationBuffer bytes(data, data + size);
    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    ReadObjectFromVector(*texture, bytes, 0);
    // Whatever was kept must be fully addressable at the stated layout.
    if (texture->HasImageData())
    {
        volatile uint8_t sink = 0;
        const int64_t total = static_cast<int64_t>(texture->GetCompleteImageSize()) * texture->GetImageCount();
        const uint8_t* image = texture->GetRawImageData(0);
        for (int64_t i = 0; i < total; i += 97)
            sink = sink + image[i];
        if (total > 0)
            sink = sink + image[total - 1];
    }
    DestroySingleObject(texture);
    return 0;
}
