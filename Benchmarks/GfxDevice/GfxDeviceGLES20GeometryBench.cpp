// The OpenGL ES 2.0 device's geometry on Mesa, each against the same GL calls issued straight through the
// dispatch table in the same run:
//
// - 1,000 draws per frame of a 24-vertex indexed mesh through GLES2VBO::DrawVBO (buffer binds, attribute
//   pointers, draw preparation with its uniforms, the draw); goal at most 1.3 times the direct calls;
// - 200 dynamic quad chunks per frame (32 quads of positions, colours and UVs each) through GetChunk,
//   ReleaseChunk and DrawChunk, against direct glBufferSubData into rotating buffers and the same draws;
//   goal at most 1.5 times. The device's own buffer uses client memory (the capabilities choose it on this
//   platform); a second run uses a buffer made with GL rings, the same upload path as the direct calls.
//
// Both sides draw with the same GLSL program and finish the frame with glFinish.

#include "Platform/GLES/EGLContextGLES.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/VBOGLES20.h"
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
#include "Benchmarks/GfxDevice/MesaBenchDevice.h"

namespace
{
constexpr int kBaselineRingBuffers = 32;

const char kProgramText[] =
    "!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\n"
    "attribute vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\nvarying lowp vec4 v;\n"
    "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
    "  v = _glesColor * _glesMultiTexCoord0.x;\n}\n#endif\n"
    "#ifdef FRAGMENT\nvarying lowp vec4 v;\nvoid main() {\n  gl_FragColor = v;\n}\n#endif\n";

struct GeometryMesa
{
    EGLContextGLES context;
    GfxDeviceGLES20* device = nullptr;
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
        device = CreateMesaBenchDevice(context, failure);
        if (device == nullptr)
            return;
        GetGraphicsCaps().hasProgramBinaryCache = false;
        device->SetProjectionMatrix(Matrix4x4f());
        device->SetViewMatrix(Matrix4x4f());

        program.reset(CreateGpuProgram(kProgramText, output, 8));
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
    }

    void MakeChunkBaseline()
    {
        const GLDispatchTable& gl = GetGL();
        gl.glGenBuffers(kBaselineRingBuffers, baselineRing);
        for (GLuint buffer : baselineRing)
        {
            gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
            gl.glBufferData(GL_ARRAY_BUFFER, 8096, nullptr, GL_STREAM_DRAW);
        }
        baselineQuadIndices = MakeChunkQuadIndexBuffer();
    }
};

GeometryMesa& Mesa()
{
    static GeometryMesa s_Mesa;
    return s_Mesa;
}

// The direct calls keep position, colour and UV arrays enabled; the device's mask is told they are off, so
// its next draw enables what it needs itself.
void EnableBaselineArrays()
{
    DisableAllAttributes();
    const GLDispatchTable& gl = GetGL();
    for (GLuint location : {0u, 1u, 3u})
        gl.glEnableVertexAttribArray(location);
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
    }
    state.SetItemsProcessed(state.iterations() * kMeshDrawsPerFrame);
}
BENCHMARK(BM_DrawVBO1000Draws)->Unit(benchmark::kMicrosecond);

// The same draws with only their GL calls: both binds, three pointers, the matrix, the draw.
void BM_DrawVBO1000DrawsDirectGL(benchmark::State& state)
{
    GeometryMesa& mesa = Mesa();
    REQUIRE_MESA(mesa);
    const GLDispatchTable& gl = GetGL();
    const GLsizei indexCount = static_cast<GLsizei>(mesa.mesh.indices.size());
    const Matrix4x4f identity;
    gl.glUseProgram(mesa.glProgram);
    EnableBaselineArrays();
    for (auto _ : state)
    {
        for (int i = 0; i < kMeshDrawsPerFrame; ++i)
        {
            gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesa.baselineIndexBuffer);
            gl.glBindBuffer(GL_ARRAY_BUFFER, mesa.baselineVertexBuffer);
            gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
            gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                                     reinterpret_cast<const void*>(12));
            gl.glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(16));
            gl.glUniformMatrix4fv(mesa.mvpLocation, 1, GL_FALSE, identity.GetPtr());
            gl.glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kMeshDrawsPerFrame);
}
BENCHMARK(BM_DrawVBO1000DrawsDirectGL)->Unit(benchmark::kMicrosecond);

void RunQuadChunks(benchmark::State& state, GeometryMesa& mesa, DynamicGLES2VBO& dynamic)
{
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
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kChunksPerFrame);
    // What the device counted per frame (200 draws of 64 triangles when every chunk drew).
    const GfxFrameCounters& counters = mesa.device->GetFrameStats().counters;
    state.counters["draws"] = static_cast<double>(counters.drawCalls) / static_cast<double>(state.iterations());
    state.counters["triangles"] = static_cast<double>(counters.triangles) / static_cast<double>(state.iterations());
    state.counters["clientMemory"] = dynamic.UsesClientMemory() ? 1 : 0;
}

// The device's own dynamic buffer: client memory, as this platform's capabilities choose.
void BM_DynamicQuadChunks200(benchmark::State& state)
{
    GeometryMesa& mesa = Mesa();
    REQUIRE_MESA(mesa);
    RunQuadChunks(state, mesa, mesa.device->GetDynamicGLES2VBO());
}
BENCHMARK(BM_DynamicQuadChunks200)->Unit(benchmark::kMicrosecond);

// A dynamic buffer made without client memory: chunks go through the rings of GL buffers.
void BM_DynamicQuadChunks200GLRings(benchmark::State& state)
{
    GeometryMesa& mesa = Mesa();
    REQUIRE_MESA(mesa);
    GfxCapabilities& caps = GetGraphicsCaps();
    const bool clientMemory = caps.clientMemoryForDynamicGeometry;
    caps.clientMemoryForDynamicGeometry = false;
    DynamicGLES2VBO rings(*mesa.device);
    caps.clientMemoryForDynamicGeometry = clientMemory;
    RunQuadChunks(state, mesa, rings);
}
BENCHMARK(BM_DynamicQuadChunks200GLRings)->Unit(benchmark::kMicrosecond);

// The same chunks written into a CPU block and sent with glBufferSubData into rotating buffers.
void BM_DynamicQuadChunks200DirectGL(benchmark::State& state)
{
    GeometryMesa& mesa = Mesa();
    REQUIRE_MESA(mesa);
    const GLDispatchTable& gl = GetGL();
    const Matrix4x4f identity;
    gl.glUseProgram(mesa.glProgram);
    EnableBaselineArrays();
    int frame = 0;
    int next = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kChunksPerFrame; ++i)
        {
            WriteChunkVertices(mesa.baselineStaging.data(), frame);
            gl.glBindBuffer(GL_ARRAY_BUFFER, mesa.baselineRing[next]);
            next = (next + 1) % kBaselineRingBuffers;
            gl.glBufferSubData(GL_ARRAY_BUFFER, 0, kChunkVertices * kChunkStride, mesa.baselineStaging.data());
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
}
BENCHMARK(BM_DynamicQuadChunks200DirectGL)->Unit(benchmark::kMicrosecond);
} // namespace
