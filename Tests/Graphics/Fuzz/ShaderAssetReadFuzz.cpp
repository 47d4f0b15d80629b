// Reads arbitrary bytes as a serialized Shader record (the text-asset fields, the dependency references and the
// baked flag) and awakens it as the loader does, which parses the text and converts it on a recording device;
// an error shader and a mapped shader are loaded for fallbacks and UsePass references to find. The first byte
// picks fixed-function support and the renderer kind so both pass filters and the default-pass insertion run.

#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/Graphics/Lumaquill/LumaquillScanner.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Lumaquill/TagId.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Graphics/ShaderAssetTestSupport.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>

namespace
{
class ShaderFuzzDevice : public RecordingGfxDevice
{
  public:
    void SetRendererKind(int kind) { rendererKind = kind; }
    TextureCombiners* CreateTextureCombiners(const TextureCombinersDesc& desc) override
    {
        return new TextureCombiners(desc);
    }
    void DeleteTextureCombiners(TextureCombiners*& combiners) override
    {
        delete combiners;
        combiners = nullptr;
    }
};

void IgnoreScannerFatal(const char*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    static ShaderFuzzDevice device;
    static ShaderAssetScene assets;
    static unsigned runs = 0;
    SetGfxDevice(&device);
    Lumaquill::LumaquillScanner::SetFatalHandler(IgnoreScannerFatal);
    const uint8_t mode = size > 0 ? data[0] : 0;
    device.SetRendererKind((mode & 1) != 0 ? 4 : kGfxRendererOpenGLES20);
    GetGraphicsCaps().hasFixedFunction = (mode & 2) != 0;
    GetGraphicsCaps().shaderPlatform = Lumaquill::kShaderPlatformGLES20;
    if (assets.mapper == nullptr)
    {
        assets.Start();
        assets.MakeErrorShader("Shader \"Hidden/Error\" { SubShader { Pass { Color (1,0,1,1) } } Fallback Off }");
    }
    Shader* base = assets.MakeShader(
        "Shader \"Lib/Base\" { SubShader { Pass { Name \"BASE\" Tags { \"LightMode\" = \"ShadowCaster\" } } } }");

    SerializationBuffer bytes(data + (size > 0 ? 1 : 0), data + size);
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    ReadObjectFromVector(*shader, bytes, 0);
    // Only references to the mapped shader may resolve: the others name nothing loaded.
    for (PPtr<Shader>& dependency : shader->GetDependencies())
        if (dependency.GetInstanceID() > 0)
            dependency = PPtr<Shader>(base);
    shader->AwakeAfterLoad(0);
    volatile bool supported = shader->IsSupported();
    (void)supported;
    Shader::ApplyPendingErrorShaders();

    DestroySingleObject(shader);
    assets.mapper->GetShaders().Clear();
    DestroySingleObject(base);
    device.calls.clear();
    if (++runs % 256 == 0)
    {
        Lumaquill::FastPropertyName::CleanupRegistry();
        Lumaquill::TagId::Cleanup();
    }
    return 0;
}
