// The OpenGL ES 3.0 buffer pool on a Mesa ES3 context: 500 dynamic vertex buffers per frame acquired, filled
// and released through DataBufferPool (each marked as drawn from, so it waits its two frames before reuse),
// against glGenBuffers, glBufferData and glDeleteBuffers of the same sizes in the same run. Goal: the pool
// frame costs at most 0.75 times the direct one.

#include "Platform/GLES/EGLContextGLES.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int kBuffersPerFrame = 500;

// Sizes of streaming geometry: immediate batches, dynamic meshes, chunks (256 bytes to about 16 KB).
int BufferSize(int index)
{
    return 256 * (1 + (index * 7) % 64);
}

struct PoolMesa
{
    EGLContextGLES context;
    std::string failure;
    bool ready = false;

    PoolMesa()
    {
        ready = context.Create(3, 64, 64, &failure);
        if (ready)
            SetGLDispatch(&context.GetDispatch());
    }
};

PoolMesa& Mesa()
{
    static PoolMesa s_Mesa;
    return s_Mesa;
}

void BM_PoolFrame(benchmark::State& state)
{
    PoolMesa& mesa = Mesa();
    if (!mesa.ready)
    {
        state.SkipWithError(mesa.failure.c_str());
        return;
    }
    DataBufferPool& pool = DataBufferPool::Get();
    std::vector<uint8_t> data(16384, 0x5a);
    for (auto _ : state)
    {
        for (int i = 0; i < kBuffersPerFrame; ++i)
        {
            const int size = BufferSize(i);
            DataBufferGLES30* buffer = pool.Acquire(size, kDataBufferDynamicVertex);
            buffer->UpdateRange(0, size, data.data());
            buffer->MarkUsed();
            pool.Release(buffer);
        }
        pool.AdvanceFrame();
        GetGL().glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kBuffersPerFrame);
}

void BM_GenDataDeleteFrame(benchmark::State& state)
{
    PoolMesa& mesa = Mesa();
    if (!mesa.ready)
    {
        state.SkipWithError(mesa.failure.c_str());
        return;
    }
    const GLDispatchTable& gl = GetGL();
    std::vector<uint8_t> data(16384, 0x5a);
    for (auto _ : state)
    {
        for (int i = 0; i < kBuffersPerFrame; ++i)
        {
            const int size = BufferSize(i);
            GLuint name = 0;
            gl.glGenBuffers(1, &name);
            gl.glBindBuffer(GL_ARRAY_BUFFER, name);
            gl.glBufferData(GL_ARRAY_BUFFER, size, data.data(), GL_DYNAMIC_DRAW);
            gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
            gl.glDeleteBuffers(1, &name);
        }
        gl.glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kBuffersPerFrame);
}
} // namespace

BENCHMARK(BM_GenDataDeleteFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoolFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
