// A frame of 50 cached texts on Mesa's OpenGL ES 2.0: each text looked up in the text mesh cache (every lookup
// a hit) and drawn through CachedTextMesh::Render (the device's dynamic buffer), against raw GL calls drawing
// the same vertices and indices from client memory in the same run (the baseline). Goal: at most 2 times the
// baseline. Both sides draw with the same GLSL program and finish the frame with glFinish.
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/VBOGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Tests/Text/FontClassesForTests.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Benchmarks/GfxDevice/MesaBenchDevice.h"

namespace
{
// Draws 50 short texts per iteration, once through cache lookups and CachedTextMesh::Render and
// once through direct GL calls. A static TextMesa, built on first use, creates the device, the
// program and the font, fills the cache, and copies each cached mesh into plain arrays for the
// baseline. Both benchmarks use its program, and a failed set-up makes both skip with the stored
// reason. The timed side scales through the world matrix, while the baseline's positions are
// scaled beforehand.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kTexts = 50;

// The output depends on position, colour and texture coordinate, so a GLSL compiler cannot drop
// any of the three attributes as unused. No texture is sampled.
const char kProgramText[] =
    "!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\n"
    "attribute vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\nvarying lowp vec4 v;\n"
    "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
    "  v = _glesColor * _glesMultiTexCoord0.x;\n}\n#endif\n"
    "#ifdef FRAGMENT\nvarying lowp vec4 v;\nvoid main() {\n  gl_FragColor = v;\n}\n#endif\n";

struct TextMesa
{
    // Members are destroyed in reverse order, so the context declared first outlives the program
    // below.
    EGLContextGLES context;
    // Null also serves as the failure mark: it stays null when no device could be made and is set
    // back to null when the program fails. The members below are then not all filled, so the
    // benchmarks must test it first.
    GfxDeviceGLES20* device = nullptr;
    std::string failure;
    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program;
    GLuint glProgram = 0;
    GLint mvpLocation = -1;
    VertexChannelMap channels;
    Font* font = nullptr;
    std::vector<UTF16String> texts;
    // The baseline's copy of every entry's vertices and indices.
    std::vector<std::vector<UIVertex>> vertices;
    std::vector<std::vector<uint16_t>> indices;

    TextMesa()
    {
        StartRuntime();
        device = CreateMesaBenchDevice(context, failure);
        if (device == nullptr)
            return;
        InitializeObjectModuleWithClasses({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<NamedObject>(),
                                           ClassRegistrationOf<Texture>(), ClassRegistrationOf<Texture2D>(),
                                           ClassRegistrationOf<Font>(), ClassRegistrationOf<Mesh>()});
        InitializeDynamicFonts();
        SetSystemFontFolderOverride("/nonexistent-zorva-fonts");
        GetGraphicsCaps().hasProgramBinaryCache = false;
        device->SetProjectionMatrix(Matrix4x4f());
        device->SetViewMatrix(Matrix4x4f());
        device->SetWorldMatrix(Matrix4x4f());
        program.reset(CreateGpuProgram(kProgramText, output, 8));
        if (program == nullptr || !program->IsSupported() || output.channels == nullptr)
        {
            failure = "the benchmark's program did not compile";
            device = nullptr;
            return;
        }
        output.parameters->MakeReady();
        // The entries for the other shader types stay null. Only the vertex slot is set, although
        // the one program text holds both the vertex and the fragment stage.
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParameters* params[kShaderTypeCount] = {};
        const uint8_t* buffers[kShaderTypeCount] = {};
        programs[kShaderVertex] = program.get();
        params[kShaderVertex] = output.parameters;
        device->SetShaders(programs, params, buffers);
        // The baseline binds this GL program itself, so both sides run the same shaders. The cast
        // relies on the GLES program text having produced a GlslGpuProgramGLES.
        glProgram = static_cast<GlslGpuProgramGLES*>(program.get())->GetGLProgram(0);
        mvpLocation = output.parameters->GetBuiltinSlot(kShaderInstanceMatMVP).gpuIndex;
        channels = *output.channels;

        font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        font->Reset();
        font->SetConvertCase(kDynamicFont);
        font->SetFontSize(16);
        std::ifstream in(kFontFile, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        font->GetFontData().assign(bytes.begin(), bytes.end());
        font->AwakeAfterLoad(1);
        Texture2D* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->Reset();
        font->SetTexture(PPtr<Texture>(texture->GetInstanceID()));
        font->ResetCachedTexture();
        // Each number differs, from "Score 0 points" to "Score 6713 points" (49 * 137), so no two
        // texts can share a cache entry.
        for (int i = 0; i < kTexts; ++i)
            texts.emplace_back(("Score " + std::to_string(i * 137) + " points").c_str());
        for (const UTF16String& text : texts)
        {
            // These untimed lookups fill the cache, so that the timed ones find their entries
            // already there.
            CachedTextMesh* entry = Lookup(text);
            const Mesh& mesh = *entry->GetMesh();
            std::vector<UIVertex> v(mesh.GetVertexCount());
            core::vector<Vector3f> positions;
            core::vector<ColorRGBA32> colors;
            core::vector<Vector2f> uvs;
            mesh.GetVertices(positions);
            mesh.GetColors32(colors);
            mesh.GetUv(0, uvs);
            // The scale is baked into the positions because the baseline draws with an identity
            // matrix: an x of 250 becomes 0.25, as the world matrix set below makes it for the
            // timed side.
            for (size_t k = 0; k < v.size(); ++k)
                v[k] = UIVertex{positions[k] * 0.001f, colors[k], uvs[k]};
            vertices.push_back(v);
            core::vector<uint32_t> triangles;
            mesh.GetTriangles(triangles);
            // Narrowed from 32 to 16 bits to match GL_UNSIGNED_SHORT in the baseline's draw. The
            // longest text has 17 characters, so the vertex numbers stay far below 65,536.
            indices.emplace_back(triangles.begin(), triangles.end());
        }
        // The timed side draws the cache's own vertices: the same mesh data, scaled like the baseline's.
        device->SetWorldMatrix(Matrix4x4f().SetScale(Vector3f(0.001f, 0.001f, 0.001f)));
    }
    // The filling and the timed lookups both go through here, so they pass identical arguments. A
    // differing argument in one of them could ask for another entry and turn a hit into a miss.
    CachedTextMesh* Lookup(const UTF16String& text)
    {
        return GetCachedTextMesh(text, font, 0, 0, 0.0f, 4.0f, 1.0f, true, false, ColorRGBA32(255, 255, 255, 255), 0,
                                 0);
    }
};

TextMesa& Mesa()
{
    static TextMesa s_Mesa;
    return s_Mesa;
}

// Expands to a return and uses the name state, so it fits only a void function with a
// benchmark::State of that name. It must come before the device, the font or the entries are used.
#define REQUIRE_MESA(mesa)                                                                                             \
    if ((mesa).device == nullptr)                                                                                      \
    {                                                                                                                  \
        state.SkipWithError((mesa).failure.c_str());                                                                   \
        return;                                                                                                        \
    }

void BM_CachedTexts50(benchmark::State& state)
{
    TextMesa& mesa = Mesa();
    REQUIRE_MESA(mesa);
    // Read after Mesa() has filled the cache. An entry added during the loop means that a lookup
    // missed, and the run is then marked as an error instead of giving a figure for the wrong
    // work.
    const size_t entriesBefore = TextMeshCache::GetEntryCount();
    for (auto _ : state)
    {
        for (const UTF16String& text : mesa.texts)
            mesa.Lookup(text)->Render(mesa.channels);
        // Waits until GL has completed the drawing, so that the cost of rendering falls into the
        // iteration that issued it.
        GetGL().glFinish();
    }
    if (TextMeshCache::GetEntryCount() != entriesBefore)
        state.SkipWithError("a lookup missed the cache");
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_CachedTexts50)->Unit(benchmark::kMicrosecond);

// The same vertices and indices with only their GL calls: client-memory pointers, the matrix, the draw.
void BM_CachedTexts50DirectGL(benchmark::State& state)
{
    TextMesa& mesa = Mesa();
    REQUIRE_MESA(mesa);
    const GLDispatchTable& gl = GetGL();
    const Matrix4x4f identity;
    gl.glUseProgram(mesa.glProgram);
    DisableAllAttributes();
    // With a buffer bound, GL would read the pointers passed below as offsets into that buffer.
    // Binding 0 to both targets makes them client-memory addresses.
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Locations 0, 1 and 3 carry position, colour and texture coordinate, and must agree with the
    // locations the program gave its three attributes.
    for (GLuint location : {0u, 1u, 3u})
        gl.glEnableVertexAttribArray(location);
    for (auto _ : state)
    {
        for (size_t i = 0; i < mesa.vertices.size(); ++i)
        {
            const UIVertex* v = mesa.vertices[i].data();
            // The shader declares vec4 attributes, and GL fills absent components with z = 0 and w
            // = 1. The colour bytes are normalised, so 255 arrives as 1.0.
            gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UIVertex), &v->position);
            gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex), &v->color);
            gl.glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), &v->uv);
            // Uploaded for each text although it never changes, so the baseline too pays for one
            // matrix per draw.
            gl.glUniformMatrix4fv(mesa.mvpLocation, 1, GL_FALSE, identity.GetPtr());
            gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesa.indices[i].size()), GL_UNSIGNED_SHORT,
                              mesa.indices[i].data());
        }
        gl.glFinish();
    }
    // Switches the client arrays off again, so that no later draw reads through the pointers left
    // here.
    DisableAllAttributes();
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_CachedTexts50DirectGL)->Unit(benchmark::kMicrosecond);
} // namespace
