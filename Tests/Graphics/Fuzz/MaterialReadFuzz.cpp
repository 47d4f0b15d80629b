// Reads arbitrary bytes as a serialized Material record and then as a RenderTexture record: the shader
// reference, keyword strings, render queue and the three saved-property maps (with their name strings), then
// a render texture's sizes, formats and flags. After reading, the material builds its keyword mask and sheet
// (no shader resolves, so it has none) and answers its getters; the render texture takes its after-load
// clamps. No graphics device is installed.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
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
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Material::kClassID, &Material::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(RenderTexture::kClassID, &RenderTexture::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        return true;
    }();
    (void)initialized;

    SerializationBuffer bytes(data, data + size);
    Material* material =
        static_cast<Material*>(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromVector(*material, bytes, 0);
    material->AwakeAfterLoad(0);
    for (const auto& entry : material->GetSavedProperties().m_Colors)
        material->GetColor(entry.first);
    for (const auto& entry : material->GetSavedProperties().m_TexEnvs)
        material->GetTextureOffset(entry.first);
    material->GetRenderQueue();
    DestroySingleObject(material);

    RenderTexture* texture =
        static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    ReadObjectFromVector(*texture, bytes, 0);
    texture->AwakeAfterLoad(0);
    texture->GetRuntimeMemorySize();
    DestroySingleObject(texture);
    return 0;
}
