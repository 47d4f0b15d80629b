// Reads arbitrary bytes as a serialized ProceduralMaterial record (inputs with their strings, sets and
// enumeration items), as a ProceduralTexture record (its baked pixels and their description, which the baked
// upload then measures), and as the procedural kit's package and linked-program blobs: a package that reads is
// pushed twice into a linker, linked, and an engine handle over the program lists its inputs. Nothing is
// generated (outputs may ask for 1024 x 1024) and no graphics device is installed.

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Procedural/SubstanceArchive.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>

namespace
{
void NoRenumbering(void*, uint32_t, uint32_t, uint32_t) {}

void FuzzKit(const uint8_t* data, size_t size)
{
    ProceduralKit& kit = GetProceduralKit();
    proceduralkit::Program program;
    proceduralkit::ReadProgram(data, size, program);
    proceduralkit::Package package;
    if (!proceduralkit::ReadPackage(data, size, package))
        return;
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* handle = nullptr;
    SubstanceEngineContext* engineContext = nullptr;
    kit.CreateLinkerContext(&context, kSubstanceLinkerAPIVersion, kSubstanceLinkerPlatform);
    kit.SetLinkerCallback(context, kSubstanceLinkerCallbackUIDCollision, &NoRenumbering);
    kit.CreateLinkerHandle(&handle, context);
    kit.CreateEngineContext(&engineContext);
    kit.substanceLinkerHandlePushAssemblyMemory(handle, data, size);
    kit.substanceLinkerHandlePushAssemblyMemory(handle, data, size);
    const uint8_t* linked = nullptr;
    size_t linkedSize = 0;
    SubstanceHandle* engine = nullptr;
    if (kit.substanceLinkerHandleLink(handle, &linked, &linkedSize) == 0 &&
        kit.substanceHandleInit(&engine, engineContext, linked, linkedSize, nullptr) == 0)
    {
        SubstanceInputDesc desc;
        for (uint32_t i = 0; kit.GetInputDesc(engine, i, &desc) == 0; ++i)
        {
        }
        kit.ReleaseHandle(engine);
    }
    kit.ReleaseLinkerHandle(handle);
    kit.ReleaseLinkerContext(context);
    kit.ReleaseEngineContext(engineContext);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    static ProceduralMaterial* material = []
    {
        InitializeObjectModule();
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Material::kClassID, &Material::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture2D::kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(SubstanceArchive::kClassID, &SubstanceArchive::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(ProceduralMaterial::kClassID, &ProceduralMaterial::RegisterClass, nullptr, nullptr,
                             nullptr);
        AddClassRegistration(ProceduralTexture::kClassID, &ProceduralTexture::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        // One material for every input: each makes the work queue and its worker, which a fresh one per input
        // would start and stop again.
        return static_cast<ProceduralMaterial*>(
            Object::Produce(ProceduralMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }();

    SerializationBuffer bytes(data, data + size);
    ReadObjectFromVector(*material, bytes, 0);
    for (SubstanceInput& input : material->m_Inputs)
    {
        SubstanceValue value = input.value;
        ProceduralMaterial::NormaliseInputValue(input, value);
    }
    material->FindInput("$time");
    material->m_Inputs.clear();
    material->m_Textures.clear();

    auto* texture = static_cast<ProceduralTexture*>(
        Object::Produce(ProceduralTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    ReadObjectFromVector(*texture, bytes, 0);
    texture->AwakeAfterLoad(kProceduralAwakeResolvedOffThread);
    texture->UploadBakedData();
    texture->UpdateTextureFormat();
    DestroySingleObject(texture);

    FuzzKit(data, size);
    return 0;
}
