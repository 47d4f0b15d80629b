// The OpenGL ES 2.0 device on Mesa: PrepareDraw of a fixed-function draw whose program is cached (key build,
// cache look-up, built-in values, per-draw matrices), against the glUseProgram and uniform calls that draw
// needs issued straight through the dispatch table (the baseline). The goal: at most 2 times the baseline.

#include "Platform/GLES/EGLContextGLES.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

#include <benchmark/benchmark.h>

#include <string>

#include "Benchmarks/GfxDevice/MesaBenchDevice.h"

namespace
{
constexpr int kDrawsPerFrame = 1000;

struct PrepareDrawMesa
{
    EGLContextGLES context;
    GfxDeviceGLES20* device = nullptr;
    std::string failure;

    PrepareDrawMesa()
    {
        device = CreateMesaBenchDevice(context, failure);
        if (device == nullptr)
            return;
        device->SetProjectionMatrix(Matrix4x4f());
        device->SetViewMatrix(Matrix4x4f());
        device->SetVertexColorPresent(false);
        device->SetColor(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
        device->PrepareDraw(0); // generates and caches the program
    }
};

PrepareDrawMesa& Mesa()
{
    static PrepareDrawMesa s_Mesa;
    return s_Mesa;
}

void BM_PrepareDrawCachedFixedFunction(benchmark::State& state)
{
    PrepareDrawMesa& mesa = Mesa();
    if (mesa.device == nullptr)
    {
        state.SkipWithError(mesa.failure.c_str());
        return;
    }
    for (auto _ : state)
    {
        for (int i = 0; i < kDrawsPerFrame; ++i)
            mesa.device->PrepareDraw(0);
        GetGL().glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
}
BENCHMARK(BM_PrepareDrawCachedFixedFunction);

// The same draws with only their GL calls: the program and its model-view-projection matrix.
void BM_PrepareDrawGLCallsOnly(benchmark::State& state)
{
    PrepareDrawMesa& mesa = Mesa();
    if (mesa.device == nullptr)
    {
        state.SkipWithError(mesa.failure.c_str());
        return;
    }
    FixedFunctionProgramGLES& program = GetFixedFunctionProgram(
        GetGlslProgramBinding(), BuildFixedFunctionKey(mesa.device->GetState(), mesa.device->GetFogParams().mode), 200);
    const GLint mvp = program.parameters.GetBuiltinSlot(kShaderInstanceMatMVP).gpuIndex;
    const Matrix4x4f identity;
    const GLDispatchTable& gl = GetGL();
    for (auto _ : state)
    {
        for (int i = 0; i < kDrawsPerFrame; ++i)
        {
            gl.glUseProgram(program.program);
            gl.glUniformMatrix4fv(mvp, 1, GL_FALSE, identity.GetPtr());
        }
        gl.glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
}
BENCHMARK(BM_PrepareDrawGLCallsOnly);
} // namespace
