// Parses arbitrary bytes as a shader text and converts what parses into a runtime shader on the recording
// device: as they are, and spliced into the body of a pass (with a loaded shader to use passes of and fall
// back to). Every subshader is chosen and every pass applied with the default sheet. The device's renderer
// kind (4 keeps program variants without GPU programs) and its fixed-function support come from the first
// byte, so both filtering paths run. Leaks and stray reads are the sanitizer's to find: every conversion
// error path must free what it made.
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/Lumaquill/LumaquillScanner.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/ShaderConversion.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"
#include "Runtime/Graphics/Lumaquill/TagId.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Graphics/ShaderAssetTestSupport.h"
#include "Tests/Support/FuzzConsole.h"

#include <memory>
#include <string>

namespace
{
class FuzzDevice : public RecordingGfxDevice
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

void IgnoreFatal(const char*) {}

std::unique_ptr<Lumaquill::RuntimeShader> ConvertOnce(const std::string& text, int32_t platform)
{
    using namespace Lumaquill;
    ShaderDiagnostics diagnostics;
    ShaderDependencyList dependencies;
    std::unique_ptr<ParserShader> tree;
    std::unique_ptr<RuntimeShader> shader(
        ParseShaderAndCreateRuntime(text.data(), text.size(), &dependencies, 0, tree, diagnostics, platform, nullptr));
    if (!shader)
        return shader;
    shader->ChooseSubShader();
    for (int s = 0; s < shader->GetSubShaderCount(); ++s)
    {
        const SubShader& sub = shader->GetSubShader(s);
        for (int p = 0; p < sub.GetPassCount(); ++p)
            sub.GetPass(p).Apply(0, shader->GetDefaultSheet(), nullptr);
    }
    return shader;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Lumaquill;
    SilenceConsole();
    static FuzzDevice device;
    static unsigned runs = 0;
    SetGfxDevice(&device);
    LumaquillScanner::SetFatalHandler(IgnoreFatal);
    ShaderLanguage::Initialize();
    const uint8_t mode = size > 0 ? data[0] : 0;
    device.SetRendererKind((mode & 1) != 0 ? 4 : kGfxRendererOpenGLES20);
    GetGraphicsCaps().hasFixedFunction = (mode & 2) != 0;
    GetGraphicsCaps().hasBlendMinMax = (mode & 4) != 0;
    const int32_t platform = (mode & 8) != 0 ? kShaderPlatformGLES30 : kShaderPlatformGLES20;

    GetGraphicsCaps().shaderPlatform = platform;
    static ShaderAssetScene assets;
    if (assets.mapper == nullptr)
        assets.Start();

    const std::string raw(reinterpret_cast<const char*>(data), size);
    Shader* loaded = assets.MakeShader(
        "Shader \"Lib/Base\" { SubShader { Pass { Name \"BASE\" Tags { \"LightMode\" = \"ShadowCaster\" } } } }");
    std::unique_ptr<RuntimeShader> plain = ConvertOnce(raw, platform);
    std::unique_ptr<RuntimeShader> spliced =
        ConvertOnce("Shader \"F\" { Properties { _A (\"a\", Float) = 1 _T (\"t\", 2D) = \"white\" {} } SubShader { "
                    "UsePass \"Lib/Base/BASE\" Pass { " +
                        raw + " } } Fallback \"Lib/Base\" }",
                    platform);
    spliced.reset();
    plain.reset();
    assets.mapper->GetShaders().Clear();
    DestroySingleObject(loaded);
    device.calls.clear();
    // Random names would grow the registries without bound over a long run; start them afresh now and then
    // (indices stay unique: ordinary names are numbered for the life of the process).
    if (++runs % 256 == 0)
    {
        FastPropertyName::CleanupRegistry();
        TagId::Cleanup();
    }
    return 0;
}
