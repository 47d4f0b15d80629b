// Texture upload of the OpenGL ES 2.0 device on Mesa. A 1024 x 1024 RGBA32 chain (11 levels) through
// UploadTexture2D against glTexImage2D of the same levels straight through the dispatch table (goal: at most
// 1.1 times the baseline); an ARGB32 chain, which the device converts with the blitter, against a hand-written
// ARGB-to-RGBA loop plus glTexImage2D (goal: at most 1.2 times). Every iteration ends with glFinish.

#include "Platform/GLES/EGLContextGLES.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureFormatServices.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureFormatServicesInstall.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int kSize = 1024;
constexpr int kLevels = 11;

struct UploadMesa
{
    EGLContextGLES context;
    GfxDeviceGLES20* device = nullptr;
    std::string failure;
    std::vector<uint8_t> chain; // kSize x kSize, four bytes a texel, every level

    UploadMesa()
    {
        if (!context.Create(2, 64, 64, &failure))
            return;
        SetGLDispatch(&context.GetDispatch());
        FillTextureFormatServices(GetTextureFormatServices());
        SetConsoleHook([](int, const char*, va_list) { return 1; }); // quiet device start-up lines
        device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
        SetConsoleHook(nullptr);
        SetGfxDevice(device);
        chain.resize(static_cast<size_t>(CalculateImageMipMapSize(kSize, kSize, kTexFormatRGBA32)));
        for (size_t i = 0; i < chain.size(); ++i)
            chain[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    }
};

UploadMesa& Mesa()
{
    static UploadMesa s_Mesa;
    return s_Mesa;
}

bool Ready(benchmark::State& state, UploadMesa& mesa)
{
    if (mesa.device != nullptr)
        return true;
    state.SkipWithError(mesa.failure.c_str());
    return false;
}

void SetBytes(benchmark::State& state, UploadMesa& mesa)
{
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(mesa.chain.size()));
}

void UploadThroughDevice(benchmark::State& state, int format)
{
    UploadMesa& mesa = Mesa();
    if (!Ready(state, mesa))
        return;
    const TextureID texture = mesa.device->CreateTextureID();
    for (auto _ : state)
    {
        mesa.device->UploadTexture2D(texture, 2, mesa.chain.data(), static_cast<int>(mesa.chain.size()), kSize, kSize,
                                     format, kLevels, 0, 0, 0, 0);
        GetGL().glFinish();
    }
    mesa.device->DeleteTexture(texture);
    mesa.device->FreeTextureID(texture);
    SetBytes(state, mesa);
}

void BM_UploadTexture2DRGBA32Chain(benchmark::State& state)
{
    UploadThroughDevice(state, kTexFormatRGBA32);
}
BENCHMARK(BM_UploadTexture2DRGBA32Chain)->Unit(benchmark::kMillisecond);

// The baseline: the same levels with only the GL calls an RGBA32 upload needs.
void BM_RawTexImage2DRGBA32Chain(benchmark::State& state)
{
    UploadMesa& mesa = Mesa();
    if (!Ready(state, mesa))
        return;
    const GLDispatchTable& gl = GetGL();
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    for (auto _ : state)
    {
        gl.glBindTexture(GL_TEXTURE_2D, name);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const uint8_t* level = mesa.chain.data();
        for (int i = 0; i < kLevels; ++i)
        {
            const int s = std::max(kSize >> i, 1);
            gl.glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, level);
            level += static_cast<size_t>(s) * s * 4;
        }
        gl.glFinish();
    }
    gl.glDeleteTextures(1, &name);
    SetBytes(state, mesa);
}
BENCHMARK(BM_RawTexImage2DRGBA32Chain)->Unit(benchmark::kMillisecond);

void BM_UploadTexture2DARGB32ConvertedChain(benchmark::State& state)
{
    UploadThroughDevice(state, kTexFormatARGB32);
}
BENCHMARK(BM_UploadTexture2DARGB32ConvertedChain)->Unit(benchmark::kMillisecond);

// The baseline of the conversion: a plain loop moving A, R, G, B to R, G, B, A into one scratch buffer per
// level, then glTexImage2D.
void BM_HandBlitARGB32PlusTexImage2D(benchmark::State& state)
{
    UploadMesa& mesa = Mesa();
    if (!Ready(state, mesa))
        return;
    const GLDispatchTable& gl = GetGL();
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    std::vector<uint8_t> scratch(static_cast<size_t>(kSize) * kSize * 4);
    for (auto _ : state)
    {
        gl.glBindTexture(GL_TEXTURE_2D, name);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const uint8_t* level = mesa.chain.data();
        for (int i = 0; i < kLevels; ++i)
        {
            const int s = std::max(kSize >> i, 1);
            const size_t texels = static_cast<size_t>(s) * s;
            for (size_t t = 0; t < texels; ++t)
            {
                const uint8_t* in = level + t * 4;
                uint8_t* out = scratch.data() + t * 4;
                out[0] = in[1];
                out[1] = in[2];
                out[2] = in[3];
                out[3] = in[0];
            }
            gl.glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
            level += texels * 4;
        }
        gl.glFinish();
    }
    gl.glDeleteTextures(1, &name);
    SetBytes(state, mesa);
}
BENCHMARK(BM_HandBlitARGB32PlusTexImage2D)->Unit(benchmark::kMillisecond);
} // namespace
