// The OpenGL ES 2.0 device on Mesa: one frame of 2,000 render-state and texture sets, three in four
// redundant (each value is set four times in a row, then the next one), against a loop that issues only the
// GL calls those sets need, straight through the dispatch table (the baseline). The frame runs through the
// concrete device and through the device interface that the engine's callers hold. The goal: the device
// takes at most 1.25 times the baseline's time.

#include "Platform/GLES/EGLContextGLES.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "Benchmarks/GfxDevice/MesaBenchDevice.h"

namespace
{
constexpr int kSetsPerFrame = 2000;
constexpr int kRepeats = 4; // one change, then three redundant sets of the same value

struct MesaDevice
{
    EGLContextGLES context;
    GfxDeviceGLES20* device = nullptr;
    const DeviceBlendState* blend[2] = {};
    const DeviceDepthState* depth[2] = {};
    const DeviceRasterState* raster[2] = {};
    TextureID textures[2] = {};
    GLuint glTextures[2] = {};
    std::string failure;

    MesaDevice()
    {
        device = CreateMesaBenchDevice(context, failure);
        if (device == nullptr)
            return;

        GfxBlendState opaque;
        GfxBlendState alpha;
        alpha.srcBlend = kBlendSrcAlpha;
        alpha.dstBlend = kBlendOneMinusSrcAlpha;
        blend[0] = device->CreateBlendState(opaque);
        blend[1] = device->CreateBlendState(alpha);
        GfxDepthState less;
        GfxDepthState lequalNoWrite;
        lequalNoWrite.depthFunc = kFuncLEqual;
        lequalNoWrite.depthWrite = 0;
        depth[0] = device->CreateDepthState(less);
        depth[1] = device->CreateDepthState(lequalNoWrite);
        GfxRasterState back;
        GfxRasterState none;
        none.cullMode = kCullOff;
        raster[0] = device->CreateRasterState(back);
        raster[1] = device->CreateRasterState(none);
        const GLDispatchTable& gl = GetGL();
        gl.glGenTextures(2, glTextures);
        for (int i = 0; i < 2; ++i)
        {
            textures[i] = device->CreateTextureID();
            GetTextureIdMap().Set(textures[i], glTextures[i]);
            gl.glBindTexture(GL_TEXTURE_2D, glTextures[i]);
            const uint8_t texel[4] = {255, 255, 255, 255};
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        }
        gl.glBindTexture(GL_TEXTURE_2D, 0);
    }
};

MesaDevice& Mesa()
{
    static MesaDevice s_Mesa;
    return s_Mesa;
}

// Set i of the frame: the kind cycles every kRepeats sets (blend, depth, raster, texture), and the value
// flips each time its kind comes round again.
inline int KindOf(int i)
{
    return (i / kRepeats) % 4;
}
inline int ValueOf(int i)
{
    return (i / (kRepeats * 4)) % 2;
}

// The frame through a reference of the given type: the concrete device, or the device interface that the
// engine's callers hold (GetGfxDevice()). kValueFlips false sets value 0 throughout, so that after the first
// frame every set is redundant.
template <class Device, bool kValueFlips = true> void RunStateAndTextureSets(benchmark::State& state)
{
    MesaDevice& mesa = Mesa();
    if (mesa.device == nullptr)
    {
        state.SkipWithError(mesa.failure.c_str());
        return;
    }
    Device& device = *mesa.device;
    for (auto _ : state)
    {
        for (int i = 0; i < kSetsPerFrame; ++i)
        {
            const int value = kValueFlips ? ValueOf(i) : 0;
            switch (KindOf(i))
            {
            case 0:
                device.SetBlendState(mesa.blend[value], 0.0f);
                break;
            case 1:
                device.SetDepthState(mesa.depth[value]);
                break;
            case 2:
                device.SetRasterState(mesa.raster[value]);
                break;
            default:
                device.SetTexture(kShaderFragment, 0, 0, mesa.textures[value], 2, 0.0f);
                break;
            }
        }
        GetGL().glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kSetsPerFrame);
}

void BM_DeviceStateAndTextureSets(benchmark::State& state)
{
    RunStateAndTextureSets<GfxDeviceGLES20>(state);
}
BENCHMARK(BM_DeviceStateAndTextureSets);

// The same frame through GfxDevice&, as the engine's callers make it.
void BM_DeviceStateAndTextureSetsThroughInterface(benchmark::State& state)
{
    RunStateAndTextureSets<GfxDevice>(state);
}
BENCHMARK(BM_DeviceStateAndTextureSetsThroughInterface);

// The same 2,000 sets through GfxDevice& with nothing ever changing: what the loop and the redundant-set
// checks cost without any GL call, against the baseline's budget of a quarter of its own time.
void BM_RedundantSetsOnlyThroughInterface(benchmark::State& state)
{
    RunStateAndTextureSets<GfxDevice, false>(state);
}
BENCHMARK(BM_RedundantSetsOnlyThroughInterface);

// The same frame with only the GL calls that its changes need (the ones the device sends once warm).
void BM_NeededGLCallsOnly(benchmark::State& state)
{
    MesaDevice& mesa = Mesa();
    if (mesa.device == nullptr)
    {
        state.SkipWithError(mesa.failure.c_str());
        return;
    }
    // Put the GL into the device's warm state, so both loops start from the same GL state.
    mesa.device->InvalidateState();
    const GLDispatchTable& gl = GetGL();
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glPolygonOffset(0.0f, 0.0f);
    gl.glDisable(GL_POLYGON_OFFSET_FILL);
    gl.glActiveTexture(GL_TEXTURE0);
    for (auto _ : state)
    {
        for (int i = 0; i < kSetsPerFrame; i += kRepeats)
        {
            const int value = ValueOf(i);
            switch (KindOf(i))
            {
            case 0:
                if (value == 0)
                    gl.glDisable(GL_BLEND);
                else
                    gl.glEnable(GL_BLEND);
                break;
            case 1:
                gl.glDepthFunc(value == 0 ? GL_LESS : GL_LEQUAL);
                gl.glDepthMask(value == 0 ? GL_TRUE : GL_FALSE);
                break;
            case 2:
                if (value == 0)
                {
                    gl.glCullFace(GL_BACK);
                    gl.glEnable(GL_CULL_FACE);
                }
                else
                    gl.glDisable(GL_CULL_FACE);
                break;
            default:
                gl.glBindTexture(GL_TEXTURE_2D, mesa.glTextures[value]);
                break;
            }
        }
        gl.glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kSetsPerFrame);
}
BENCHMARK(BM_NeededGLCallsOnly);
} // namespace
