// Video sampling on Mesa: a 640 x 480 BGRA frame sampled into the two alternating GL textures (the path
// below OS 5.0), against raw glTexImage2D of the same bytes into two textures taken in turn (the baseline).
// The goal: sampling takes at most 1.1 times the baseline's time.

#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Classes/Zorva/VideoSampling.h"
#include "Platform/Media/MediaPlayback.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Two benchmarks upload the same in-memory frame, 640 * 480 * 4 = 1,228,800 bytes, through one
// shared GL context. Mesa() builds the context and the frame on first use, ahead of the timed
// loops. One loop goes through VideoSampling between its initialize and uninitialize calls; the
// other calls GL directly and swaps textures itself.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct MesaVideo
{
    std::unique_ptr<GLESContext> context;
    media::SampleBuffer sample;

    MesaVideo()
    {
        context.reset(GetEGLContextProvider().CreateContext(2, nullptr));
        if (context == nullptr || !SetCurrentGLESContext(context.get()))
            return;
        std::vector<uint8_t> bytes(static_cast<size_t>(kWidth) * kHeight * 4);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 31 + (i >> 11));
        sample = media::SampleBuffer{media::MakeMediaTime(0, 600),
                                     media::PixelBuffer::WithBytes(kWidth, kHeight, std::move(bytes))};
        // Set before either benchmark calls VideoSampling and left in place, so the two-texture
        // path is chosen whichever benchmark runs first.
        GetRenderingSurfaceHooks().isSystemVersion5OrLater = [] { return false; };
    }
};

MesaVideo& Mesa()
{
    static MesaVideo s_Mesa;
    return s_Mesa;
}

void BM_VideoSamplingTwoTextures(benchmark::State& state)
{
    MesaVideo& mesa = Mesa();
    if (mesa.context == nullptr)
    {
        state.SkipWithError("no Mesa OpenGL ES context through EGL");
        return;
    }
    VideoSampling sampling;
    VideoSamplingInitialize(&sampling);
    for (auto _ : state)
        benchmark::DoNotOptimize(VideoSamplingSampleBuffer(&sampling, &mesa.sample, kWidth, kHeight));
    // Waits for queued GL work before the textures go; the timed loop has ended, so this wait is
    // not measured.
    GetGL().glFinish();
    VideoSamplingUninitialize(&sampling);
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}

void BM_RawTexImage2D(benchmark::State& state)
{
    MesaVideo& mesa = Mesa();
    if (mesa.context == nullptr)
    {
        state.SkipWithError("no Mesa OpenGL ES context through EGL");
        return;
    }
    const GLDispatchTable& gl = GetGL();
    GLuint textures[2] = {0, 0};
    gl.glGenTextures(2, textures);
    // Locked once around the whole loop, so the base address stays usable and locking adds nothing
    // to the baseline's time.
    mesa.sample.imageBuffer->Lock();
    const uint8_t* pixels = mesa.sample.imageBuffer->GetBaseAddress();
    int next = 0;
    for (auto _ : state)
    {
        gl.glBindTexture(GL_TEXTURE_2D, textures[next]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels);
        // Flips between 0 and 1, so no texture is uploaded to twice in a row.
        next ^= 1;
    }
    mesa.sample.imageBuffer->Unlock();
    gl.glFinish();
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glDeleteTextures(2, textures);
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
} // namespace

BENCHMARK(BM_RawTexImage2D)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VideoSamplingTwoTextures)->Unit(benchmark::kMicrosecond);
