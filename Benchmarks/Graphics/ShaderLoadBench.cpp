// Loading the built-in shaders: every built-in source parsed and set up by its shader asset
// (Shader::ParseAndSetup: parse, conversion to the runtime shader with pass filtering, the error-shader checks)
// against the parse entry alone (ParseLumaquillText) on the same texts, in the same run. The device draws
// nothing but makes texture combiners and has the fixed-function pipeline, as the OpenGL ES 2.0 device reports.
// The goal: setting up takes at most 2 times the parse alone.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/Graphics/Lumaquill/ParseTree.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Shader.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Each name is joined to the source tree's built-in shader folder when the set is loaded. Adding
// an entry lengthens both benchmarks, as both loop over the loaded lists and scale their item
// counts by them.
const char* const kBuiltinShaderFiles[] = {
    "Internal-ErrorShader.shader",
    "Normal-Diffuse.shader",
    "Internal-GUITextureClip.shader",
    "Internal-GUITextureClipText.shader",
    "Internal-GUITexture.shader",
    "Internal-GUITextureBlit.shader",
    "Font.shader",
};

class CombinerDevice : public GfxDeviceNull
{
  public:
    // Reports the OpenGL ES 2.0 renderer although the base is the null device.
    CombinerDevice() { rendererKind = kGfxRendererOpenGLES20; }
    TextureCombiners* CreateTextureCombiners(const TextureCombinersDesc& desc) override
    {
        return new TextureCombiners(desc);
    }
    // The pointer comes by reference, so the caller's own copy is cleared once the object is
    // deleted.
    void DeleteTextureCombiners(TextureCombiners*& combiners) override
    {
        delete combiners;
        combiners = nullptr;
    }
};

// Loads every source and sets each shader up once, before anything is timed. texts[i] and
// shaders[i] belong to the same file, and the timed loop relies on that pairing.
struct BuiltinShaders
{
    // Installed by address as the current device, so it has to live as long as shaders are set up;
    // the function-local static in Shaders() sees to that.
    CombinerDevice device;
    std::vector<std::string> texts;
    std::vector<Shader*> shaders;
    // Empty means every file loaded. The loop goes on after a failure, so with several failures
    // the last file is the one named.
    std::string failure;

    BuiltinShaders()
    {
        // The hook is left installed, so it also covers messages logged inside the timed loops.
        SetConsoleHook([](int, const char*, va_list) { return 1; });
        SetGfxDevice(&device);
        GetGraphicsCaps().hasFixedFunction = true;
        // The same platform is passed to the parse entry in BM_ParseEntryAlone, so both benchmarks
        // parse for one target.
        GetGraphicsCaps().shaderPlatform = Lumaquill::kShaderPlatformGLES20;
        InitializeObjectModule();
        // The classes must be registered before the loop below produces shaders by class ID.
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TextAsset::kClassID, &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Shader::kClassID, &Shader::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        for (const char* file : kBuiltinShaderFiles)
        {
            // Binary mode keeps the bytes as stored. A file that does not open leaves the text
            // empty, which is caught below as a failure.
            std::ifstream in(std::string(ZORVA_SOURCE_ROOT) + "/Runtime/Graphics/BuiltinShaders/" + file,
                             std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            texts.push_back(text.str());
            Shader* shader =
                static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
            if (texts.back().empty() || !shader->SetScriptText(core::string(texts.back().c_str())))
                failure = std::string("the built-in shader ") + file + " did not set up";
            // Added even after a failure, to keep the indices in step with texts.
            shaders.push_back(shader);
        }
    }
};

BuiltinShaders& Shaders()
{
    // Built on the first call, by whichever benchmark runs first and ahead of its timed loop; the
    // other one reuses it.
    static BuiltinShaders shaders;
    return shaders;
}

void BM_ShaderParseAndSetup(benchmark::State& state)
{
    BuiltinShaders& builtin = Shaders();
    if (!builtin.failure.empty())
    {
        state.SkipWithError(builtin.failure.c_str());
        return;
    }
    for (auto _ : state)
    {
        for (size_t i = 0; i < builtin.shaders.size(); ++i)
        {
            // The shader was already set up while loading, so every timed call sets up an existing
            // shader again instead of a fresh one.
            builtin.shaders[i]->ParseAndSetup(builtin.texts[i].data(), builtin.texts[i].size());
            benchmark::DoNotOptimize(builtin.shaders[i]->GetRuntimeShader());
        }
    }
    // One item is one shader: with seven files, 100 iterations count as 700 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(builtin.shaders.size()));
}
BENCHMARK(BM_ShaderParseAndSetup);

void BM_ParseEntryAlone(benchmark::State& state)
{
    BuiltinShaders& builtin = Shaders();
    if (!builtin.failure.empty())
    {
        state.SkipWithError(builtin.failure.c_str());
        return;
    }
    for (auto _ : state)
    {
        for (const std::string& text : builtin.texts)
        {
            // Fresh for each parse, so messages do not pile up over iterations. The tree is freed
            // at the end of the loop body, so its destruction is timed too.
            Lumaquill::ShaderDiagnostics diagnostics;
            std::unique_ptr<Lumaquill::ParserShader> tree =
                Lumaquill::ParseLumaquillText(text.data(), text.size(), Lumaquill::kShaderPlatformGLES20, &diagnostics);
            benchmark::DoNotOptimize(tree.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(builtin.texts.size()));
}
BENCHMARK(BM_ParseEntryAlone);
} // namespace
