// The OpenGL ES 3.0 device's geometry on a Mesa ES3 context, each against the same GL calls issued straight
// through the dispatch table in the same run:
//
// - 1,000 draws per frame of a 24-vertex indexed mesh through GLES3VBO::DrawVBO (its vertex array object,
//   draw preparation with its uniforms, the draw); goal at most 1.3 times the direct vertex-array bind,
//   matrix upload and draw;
// - 200 dynamic quad chunks per frame (32 quads of positions, colours and UVs each, 3 KB) through GetChunk,
//   ReleaseChunk and DrawChunk, which map pooled buffers, against direct mapped writes into rotating buffers
//   and the same draws; goal at most 1.5 times.
//
// Both sides draw with the same GLSL program and finish the frame with glFinish; the device side advances
// the buffer pool's frame as the device's frame end does.

#include "Platform/GLES/EGLContextGLES.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/VBOGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

#include "Benchmarks/GfxDevice/GeometryBenchCommon.h"

namespace
{
constexpr int kChunkBytes = kChunkVertices * kChunkStride;
constexpr int kBaselineRingBuffers = 3 * kChunksPerFrame; // three frames of chunks in flight

const char kProgramText[] =
    "!!GLES3#ifdef VERTEX\n#version 300 es\nin vec4 _glesVertex;\nin vec4 _glesColor;\n"
    "in vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\nout lowp vec4 v;\n"
    "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
    "  v = _glesColor * _glesMultiTexCoord0.x;\n}\n#endif\n"
    "#ifdef FRAGMENT\n#version 300 es\nin lowp vec4 v;\nout lowp vec4 color;\nvoid main() {\n  color = v;\n}\n"
    "#endif\n";

struct GeometryMesa
{
    EGLContextGLES context;
    GfxDeviceGLES30* device = nullptr;
    std::string failure;
    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program;
    GLuint glProgram = 0;
    GLint mvpLocation = -1;

    // The mesh: a small box of 24 vertices (four per face) and 36 indices.
    BenchBoxMesh mesh;
    VBO* vbo = nullptr;
    VertexChannelMap channels;
    GLuint baselineVertexBuffer = 0;
    GLuint baselineIndexBuffer = 0;
    GLuint baselineVertexArray = 0;

    // The chunks' baseline: rotating buffers, the quad index buffer and a CPU block written per chunk.
    GLuint baselineRing[kBaselineRingBuffers] = {};
    GLuint baselineQuadIndices = 0;
    std::vector<uint8_t> baselineStaging = std::vector<uint8_t>(kChunkVertices * kChunkStride);

    GeometryMesa()
    {
        // Mesa allocates and frees temporaries on every buffer update and draw. With glibc's defaults a freed
        // heap top goes back to the system and the next allocation faults in fresh pages, a cost that lands
        // on whichever side happens to free last; both sides keep their heap instead.
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        if (!context.Create(3, 64, 64, &failure))
            return;
        SetGLDispatch(&context.GetDispatch());
        SetConsoleHook([](int, const char*, va_list) { return 1; });
        device = static_cast<GfxDeviceGLES30*>(CreateGLES30Device());
        SetConsoleHook(nullptr);
        SetGfxDevice(device);
        GetGraphicsCaps().hasProgramBinaryCache = false;
        device->SetProjectionMatrix(Matrix4x4f());
        device->SetViewMatrix(Matrix4x4f());

        program.reset(CreateGpuProgram(kProgramText, output, kGfxRendererOpenGLES30));
        if (program == nullptr || !program->IsSupported() || output.channels == nullptr)
        {
            failure = "the benchmark's program did not compile";
            device = nullptr;
            return;
        }
        output.parameters->MakeReady();
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParameters* params[kShaderTypeCount] = {};
        const uint8_t* buffers[kShaderTypeCount] = {};
        programs[kShaderVertex] = program.get();
        params[kShaderVertex] = output.parameters;
        device->SetShaders(programs, params, buffers);
        glProgram = static_cast<GlslGpuProgramGLES*>(program.get())->GetGLProgram(0);
        mvpLocation = output.parameters->GetBuiltinSlot(kShaderInstanceMatMVP).gpuIndex;
        channels = *output.channels;
        MakeMesh();
        MakeChunkBaseline();
    }

    void MakeMesh()
    {
        vbo = device->CreateVBO();
        mesh.UploadInto(*vbo);
        mesh.UploadBaseline(baselineVertexBuffer, baselineIndexBuffer);
        // The baseline's own vertex array over the same layout.
        const GLDispatchTable& gl = GetGL();
        gl.glGenVertexArrays(1, &baselineVertexArray);
        gl.glBindVertexArray(baselineVertexArray);
        gl.glBindBuffer(GL_ARRAY_BUFFER, baselineVertexBuffer);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, baselineIndexBuffer);
        for (GLuint location : {0u, 1u, 3u})
            gl.glEnableVertexAttribArray(location);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                                 reinterpret_cast<const void*>(12));
        gl.glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(16));
        gl.glBindVertexArray(0);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    void MakeChunkBaseline()
    {
        const GLDispatchTable& gl = GetGL();
        gl.glGenBuffers(kBaselineRingBuffers, baselineRing);
        for (GLuint buffer : baselineRing)
        {
            gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
            gl.glBufferData(GL_ARRAY_BUFFER, kChunkBytes, nullptr, GL_DYNAMIC_DRAW);
        }
        baselineQuadIndices = MakeChunkQuadIndexBuffer();
    }
};

GeometryMesa& Mesa()
{
    static GeometryMesa s_Mesa;
    return s_Mesa;
}

void BM_DrawVBO1000Draws(benchmark::State& state)
{
    GeometryMesa& mesa = Mesa();
    REQUIRE_MESA(mesa);
    const uint32_t indexCount = static_cast<uint32_t>(mesa.mesh.indices.size());
    for (auto _ : state)
    {
        for (int i = 0; i < kMeshDrawsPerFrame; ++i)
            mesa.vbo->DrawVBO(mesa.channels, 0, indexCount, kPrimitiveTriangles, 0, 24);
        GetGL().glFinish();
        DataBufferPool::Get().AdvanceFrame();
    }
    state.SetItemsProcessed(state.iterations() * kMeshDrawsPerFrame);
    state.counters["vertexArray"] = static_cast<GLES3VBO*>(mesa.vbo)->GetVaoCacheEntry(0).vao != nullptr ? 1 : 0;
}
BENCHMARK(BM_DrawVBO1000Draws)->Unit(benchmark::kMicrosecond);

// The same draws with only their GL calls: the vertex array, the matrix, the draw.
void BM_DrawVBO1000DrawsDirectGL(benchmark::State& state)
{
    GeometryMesa& mesa = Mesa();
    REQUIRE_MESA(mesa);
    const GLDispatchTable& gl = GetGL();
    const GLsizei indexCount = static_cast<GLsizei>(mesa.mesh.indices.size());
    const Matrix4x4f identity;
    gl.glUseProgram(mesa.glProgram);
    for (auto _ : state)
    {
        for (int i = 0; i < kMeshDrawsPerFrame; ++i)
        {
            gl.glBindVertexArray(mesa.baselineVertexArray);
            gl.glUniformMatrix4fv(mesa.mvpLocation, 1, GL_FALSE, identity.GetPtr());
            gl.glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
            gl.glBindVertexArray(0);
        }
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kMeshDrawsPerFrame);
    // The device's next draw sends its program again.
    GetGlslProgramBinding().Invalidate();
}
BENCHMARK(BM_DrawVBO1000DrawsDirectGL)->Unit(benchmark::kMicrosecond);

void BM_DynamicQuadChunks200(benchmark::State& state)
{
    GeometryMesa& mesa = Mesa();
    REQUIRE_MESA(mesa);
    DynamicVBO& dynamic = mesa.device->GetDynamicVBO();
    const uint32_t mask = (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
    int frame = 0;
    mesa.device->GetFrameStats().ResetFrameCounters();
    for (auto _ : state)
    {
        for (int i = 0; i < kChunksPerFrame; ++i)
        {
            void* vertices = nullptr;
            void* indices = nullptr;
            if (!dynamic.GetChunk(mask, kChunkVertices, 0, kDrawQuads, &vertices, &indices))
            {
                state.SkipWithError("no chunk");
                return;
            }
            WriteChunkVertices(static_cast<uint8_t*>(vertices), frame);
            dynamic.ReleaseChunk(kChunkVertices, 0);
            dynamic.DrawChunk(mesa.channels);
        }
        GetGL().glFinish();
        DataBufferPool::Get().AdvanceFrame();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kChunksPerFrame);
    const GfxFrameCounters& counters = mesa.device->GetFrameStats().counters;
    state.counters["draws"] = static_cast<double>(counters.drawCalls) / static_cast<double>(state.iterations());
    state.counters["triangles"] = static_cast<double>(counters.triangles) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DynamicQuadChunks200)->Unit(benchmark::kMicrosecond);

// The same chunks written straight into mapped rotating buffers and drawn with a shared quad index buffer.
void BM_DynamicQuadChunks200DirectGL(benchmark::State& state)
{
    GeometryMesa& mesa = Mesa();
    REQUIRE_MESA(mesa);
    const GLDispatchTable& gl = GetGL();
    const Matrix4x4f identity;
    gl.glUseProgram(mesa.glProgram);
    GLES30::DisableAllAttributes();
    for (GLuint location : {0u, 1u, 3u})
        gl.glEnableVertexAttribArray(location);
    int frame = 0;
    int next = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kChunksPerFrame; ++i)
        {
            gl.glBindBuffer(GL_ARRAY_BUFFER, mesa.baselineRing[next]);
            next = (next + 1) % kBaselineRingBuffers;
            void* mapped =
                gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, kChunkBytes,
                                    GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT);
            WriteChunkVertices(static_cast<uint8_t*>(mapped), frame);
            gl.glFlushMappedBufferRange(GL_ARRAY_BUFFER, 0, kChunkBytes);
            gl.glUnmapBuffer(GL_ARRAY_BUFFER);
            gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesa.baselineQuadIndices);
            gl.glUniformMatrix4fv(mesa.mvpLocation, 1, GL_FALSE, identity.GetPtr());
            gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kChunkStride, nullptr);
            gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, kChunkStride, reinterpret_cast<const void*>(12));
            gl.glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, kChunkStride, reinterpret_cast<const void*>(16));
            gl.glDrawElements(GL_TRIANGLES, kQuadsPerChunk * 6, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kChunksPerFrame);
    GLES30::DisableAllAttributes();
    GetGlslProgramBinding().Invalidate();
}
BENCHMARK(BM_DynamicQuadChunks200DirectGL)->Unit(benchmark::kMicrosecond);
} // namespace
