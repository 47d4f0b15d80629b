// 10,000 Material::SetPass calls on a material whose properties do not change, on the OpenGL ES 2.0 device on
// Mesa, against 10,000 applications of the same shader pass with the same state key and property sheet made
// directly on the shader. What the material adds is its keyword merge around the pass, the sheet and dirty
// checks and the error-shader substitution check. The goal: at most 1.1 times the direct application.

#include "Platform/GLES/EGLContextGLES.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int kPasses = 10000;

const char kShader[] =
    "Shader \"Bench\" { Properties { _Color (\"c\", Color) = (1, 0.5, 0.25, 1) _Src (\"s\", Float) = 5 "
    "_Dst (\"d\", Float) = 10 } SubShader { Pass { Blend [_Src] [_Dst] ZWrite Off Cull Off Color [_Color] "
    "Program \"vp\" { SubProgram \"gles \" { "
    "\"!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
    "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n"
    "#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nvoid main() {\n  gl_FragColor = _Color;\n}\n#endif\n\" } } } } "
    "}";

struct MesaMaterial
{
    EGLContextGLES context;
    GfxDeviceGLES20* device = nullptr;
    Shader* shader = nullptr;
    Material* material = nullptr;
    std::string failure;

    MesaMaterial()
    {
        if (!context.Create(2, 64, 64, &failure))
            return;
        SetGLDispatch(&context.GetDispatch());
        SetConsoleHook([](int, const char*, va_list) { return 1; }); // quiet device and shader start-up lines
        device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
        SetGfxDevice(device);
        Lumaquill::ShaderLanguage::Initialize();
        InitializeObjectModule();
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TextAsset::kClassID, &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Shader::kClassID, &Shader::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Material::kClassID, &Material::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        // No built-in resources here: no error shader either.
        Shader::KeepErrorShader(nullptr);
        shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        const bool parsed = shader->SetScriptText(core::string(kShader, sizeof(kShader) - 1), false);
        SetConsoleHook(nullptr);
        if (!parsed || shader->GetRuntimeShader() == nullptr)
        {
            failure = "the benchmark shader did not convert";
            return;
        }
        material = Material::CreateWithShader(shader, 0);
        material->SetPass(0); // the pass's variant and state objects are made once, outside the timing
    }
};

MesaMaterial& Mesa()
{
    static MesaMaterial s_Mesa;
    return s_Mesa;
}

void BM_MaterialSetPass(benchmark::State& state)
{
    MesaMaterial& mesa = Mesa();
    if (mesa.material == nullptr)
    {
        state.SkipWithError(mesa.failure.c_str());
        return;
    }
    for (auto _ : state)
    {
        for (int i = 0; i < kPasses; ++i)
            benchmark::DoNotOptimize(mesa.material->SetPass(0));
        GetGL().glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kPasses);
}
BENCHMARK(BM_MaterialSetPass);

// The same pass applied on the shader with the material's state key and sheet.
void BM_ShaderApplyPassDirectly(benchmark::State& state)
{
    MesaMaterial& mesa = Mesa();
    if (mesa.material == nullptr)
    {
        state.SkipWithError(mesa.failure.c_str());
        return;
    }
    const int subShader = mesa.shader->GetRuntimeShader()->GetActiveSubShaderIndex();
    const uint32_t key = mesa.material->GetStateKey();
    const Lumaquill::PropertySheet* sheet = mesa.material->GetPropertySheet();
    for (auto _ : state)
    {
        for (int i = 0; i < kPasses; ++i)
            benchmark::DoNotOptimize(mesa.shader->ApplyPass(subShader, 0, key, sheet));
        GetGL().glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kPasses);
}
BENCHMARK(BM_ShaderApplyPassDirectly);
} // namespace
