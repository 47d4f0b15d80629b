// 10,000 applies of one pass of a converted shader on the OpenGL ES 2.0 device on Mesa: a GLSL program variant
// (selected once, then found in the program's cache), property-driven blend, depth, raster and stencil states
// (made once, then found by key), material colour and fog. The baseline sets the same state and program with
// plain device calls: the program with its values from the sheet through the device's program helper
// (GraphicsHelper::SetShaders, which prepares the parameter buffer), the four state objects, material, colour,
// lighting and fog with values already resolved. The goal: the pass takes at most 2 times the baseline's time.

#include "Platform/GLES/EGLContextGLES.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/ShaderConversion.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"
#include "Runtime/Graphics/Lumaquill/ShaderProgram.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kApplies = 10000;

const char kShader[] =
    "Shader \"Bench\" { Properties { _Color (\"c\", Color) = (1, 0.5, 0.25, 1) _Src (\"s\", Float) = 5 "
    "_Dst (\"d\", Float) = 10 } SubShader { Pass { Blend [_Src] [_Dst] ZWrite Off Cull Off "
    "Stencil { Ref 2 Comp Always Pass Replace } Color [_Color] Program \"vp\" { SubProgram \"gles \" { "
    "\"!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
    "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n"
    "#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nvoid main() {\n  gl_FragColor = _Color;\n}\n#endif\n\" } } } } "
    "}";

struct MesaShader
{
    EGLContextGLES context;
    GfxDeviceGLES20* device = nullptr;
    std::unique_ptr<Lumaquill::RuntimeShader> shader;
    Lumaquill::Pass* pass = nullptr;
    Lumaquill::PropertySheet* sheet = nullptr;
    uint32_t hash = 0;
    std::string failure;

    MesaShader()
    {
        if (!context.Create(2, 64, 64, &failure))
            return;
        SetGLDispatch(&context.GetDispatch());
        SetConsoleHook([](int, const char*, va_list) { return 1; }); // quiet device start-up lines
        device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
        SetGfxDevice(device);
        Lumaquill::ShaderLanguage::Initialize();
        Lumaquill::ShaderDiagnostics diagnostics;
        Lumaquill::ShaderDependencyList dependencies;
        std::unique_ptr<Lumaquill::ParserShader> tree;
        shader.reset(Lumaquill::ParseShaderAndCreateRuntime(kShader, sizeof(kShader) - 1, &dependencies, 0, tree,
                                                            diagnostics, Lumaquill::kShaderPlatformGLES20, nullptr));
        SetConsoleHook(nullptr);
        if (!shader)
        {
            failure = "the benchmark shader did not convert";
            return;
        }
        shader->ChooseSubShader();
        pass = &shader->GetSubShader(0).GetPass(0);
        sheet = shader->CreatePropertySheetCopy();
        hash = Lumaquill::ComputePropertyValuesHash(shader->GetPropertyUsage(), sheet);
        shader->UpdatePassStateHashes(hash, sheet);
    }
    ~MesaShader()
    {
        if (sheet != nullptr)
            sheet->Release();
    }
};

MesaShader& Mesa()
{
    static MesaShader s_Mesa;
    return s_Mesa;
}

void BM_PassApply(benchmark::State& state)
{
    MesaShader& mesa = Mesa();
    if (mesa.pass == nullptr)
    {
        state.SkipWithError(mesa.failure.c_str());
        return;
    }
    for (auto _ : state)
    {
        for (int i = 0; i < kApplies; ++i)
            benchmark::DoNotOptimize(mesa.pass->Apply(mesa.hash, mesa.sheet, nullptr));
        GetGL().glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kApplies);
}
BENCHMARK(BM_PassApply);

// The same state and program with plain device calls: what the pass resolves once is handed over directly.
void BM_PlainDeviceCalls(benchmark::State& state)
{
    MesaShader& mesa = Mesa();
    if (mesa.pass == nullptr)
    {
        state.SkipWithError(mesa.failure.c_str());
        return;
    }
    GfxDeviceGLES20& device = *mesa.device;
    const Lumaquill::PassState& passState = mesa.pass->GetState();
    const Lumaquill::PassState::DeviceStates* states = nullptr;
    for (int i = 0; i < passState.GetDeviceStateCount(); ++i)
        if (passState.GetDeviceStateEntry(i).key == mesa.hash)
            states = &passState.GetDeviceStateEntry(i);
    Lumaquill::SubProgram* variant = passState.GetProgram(kShaderVertex)->GetVariant(0);
    GpuProgram* programs[kShaderTypeCount] = {nullptr, variant->GetGpuProgram()};
    GpuProgramParameters* layouts[kShaderTypeCount] = {nullptr, &variant->GetParams(0)};
    const ColorRGBAf color(1.0f, 0.5f, 0.25f, 1.0f);
    const ColorRGBAf black(0.0f, 0.0f, 0.0f, 1.0f);
    for (auto _ : state)
    {
        for (int i = 0; i < kApplies; ++i)
        {
            device.DisableFog();
            GraphicsHelper::SetShaders(programs, layouts, mesa.sheet);
            device.SetFixedFunctionLighting(false, false, 0);
            device.SetMaterial(black, black, black, black, 0.0f);
            device.SetColor(color);
            device.SetBlendState(states->blend, 0.0f);
            device.SetDepthState(states->depth);
            device.SetRasterState(states->raster);
            device.SetStencilState(states->stencil, 2);
        }
        GetGL().glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kApplies);
}
BENCHMARK(BM_PlainDeviceCalls);
} // namespace
