// Runtime shaders on the OpenGL ES 2.0 device: converted and applied on Mesa (the pass's state and colour
// reach the pixels of a quad drawn after it) and on the GL recorder (render-state objects are made once per
// distinct property values, and GL state changes only when the values do).
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/ShaderConversion.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"
#include "Runtime/Graphics/Lumaquill/ShaderProgram.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
using Lumaquill::Pass;
using Lumaquill::RuntimeShader;

// Converts a text for the ES 2.0 platform and chooses its subshader, so that the active index can
// be used at once. The result is null when parsing or conversion fails; the diagnostics end with
// this call, so a caller has only the pointer to check.
std::unique_ptr<RuntimeShader> ConvertText(const std::string& text)
{
    Lumaquill::ShaderDiagnostics diagnostics;
    Lumaquill::ShaderDependencyList dependencies;
    std::unique_ptr<Lumaquill::ParserShader> tree;
    std::unique_ptr<RuntimeShader> shader(Lumaquill::ParseShaderAndCreateRuntime(
        text.data(), text.size(), &dependencies, 0, tree, diagnostics, Lumaquill::kShaderPlatformGLES20, nullptr));
    if (shader)
        shader->ChooseSubShader();
    return shader;
}

// Reads a shader file byte for byte. A file that can't be opened gives an empty string, which the
// caller notices when the conversion returns null.
std::string ReadBuiltin(const char* file)
{
    std::string path(ZORVA_SOURCE_ROOT);
    path.append("/Runtime/Graphics/BuiltinShaders/");
    path.append(file);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Blend factors, depth write and stencil come from properties, so one pass can need several sets
// of device states. _Ref is both the stencil reference and the pass operation: 2 means reference 2
// with replace, 3 means reference 3 with increment. ZTest Always and Cull Off keep depth and
// winding from hiding the quad.
const char kPropertyStates[] =
    "Shader \"States\" { Properties { _Src (\"s\", Float) = 1 _Dst (\"d\", Float) = 1 _ZW (\"z\", Float) = 1 "
    "_Ref (\"r\", Float) = 1 } SubShader { Pass { Blend [_Src] [_Dst] ZWrite [_ZW] ZTest Always Cull Off "
    "Stencil { Ref [_Ref] Comp Always Pass [_Ref] } Color (0,0,1,1) } } }";

// Both stages share one program string, and the VERTEX and FRAGMENT defines pick the half to
// compile. The subprogram is named for "gles ", so the ES 2.0 platform keeps it.
const char kGlslShader[] =
    "Shader \"Glsl\" { Properties { _Color (\"c\", Color) = (1, 1, 0, 1) } SubShader { Pass { Program \"vp\" { "
    "SubProgram \"gles \" { \"!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
    "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n#ifdef FRAGMENT\n"
    "uniform lowp vec4 _Color;\nvoid main() {\n  gl_FragColor = _Color;\n}\n#endif\n\" } } } } }";

// The device's immediate mode does not draw yet: the quad covering the viewport goes through plain GL calls
// after the device has prepared the draw (program of the fixed-function state, its values). Clockwise, the
// device's front faces.
void DrawQuad(GfxDeviceGLES20& device)
{
    device.SetVertexColorPresent(false); // the quad has positions only
    device.PrepareDraw(1);
    const GLDispatchTable& gl = GetGL();
    static const float vertices[] = {-1, -1, 0, -1, 1, 0, 1, -1, 0, 1, 1, 0};
    // With no buffer bound, the pointer given below is a client memory address; with a buffer
    // still bound, GL would take it as an offset into that buffer.
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, vertices);
    // The strip starts bottom left, top left, bottom right, which is the clockwise order wanted
    // here; the fourth corner completes the square.
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.glDisableVertexAttribArray(0);
}

::testing::AssertionResult AllPixels(int width, int height, uint8_t r, uint8_t g, uint8_t b, const char* name)
{
    return ImageMatches(
        ReadPixelsRGBA(0, 0, width, height),
        [&](int, int, uint8_t out[4])
        {
            out[0] = r;
            out[1] = g;
            out[2] = b;
            // Opaque alpha fits the blended case too: source and destination alpha of 1 add up to
            // 2, which is clamped to 1.
            out[3] = 255;
        },
        2, name);
}

TEST(ShaderPassGLES20Mesa, BuiltinAndPropertyDrivenPassesGiveTheirPixels)
{
    std::string reason;
    // Without a usable Mesa context the test is skipped, and this happens before any global state
    // has been changed that would need restoring.
    if (UseMesaGL(2, &reason) == nullptr)
        GTEST_SKIP() << reason;
    // The capabilities are global and creating a device changes them, so a copy is put back at the
    // end for the tests that follow.
    const GfxCapabilities savedCaps = GetGraphicsCaps();
    GfxDeviceGLES20* device = nullptr;
    {
        ScopedConsoleCapture quiet;
        device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
    }
    // The device has to be current and the shader language initialised before the first text is
    // converted.
    SetGfxDevice(device);
    Lumaquill::ShaderLanguage::Initialize();

    TestScreen screen;
    screen.width = 32;
    screen.height = 32;
    screen.Create();
    RenderSurfacesGLES20& surfaces = device->GetSurfaces();
    // The surfaces wrap GL objects that the test screen made. At the end the wrappers are
    // destroyed first, then the screen's own objects.
    RenderSurfaceHandle screenColor =
        surfaces.CreateExternalColorSurface(nullptr, 0, screen.color, screen.width, screen.height, true, 1, true);
    RenderSurfaceHandle screenDepth =
        surfaces.CreateExternalDepthSurface(nullptr, 0, screen.depth, screen.width, screen.height, false, 1, true);
    surfaces.SetExternalFramebuffer(screenColor, screenDepth, screen.framebuffer);
    surfaces.SetBackBufferFromExternal(screenColor, screenDepth);

    // Every built-in shader converts on this device; a GLSL program keeps its compiled variant.
    for (const char* file : {"Normal-Diffuse.shader", "Internal-ErrorShader.shader", "Internal-GUITexture.shader",
                             "Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader",
                             "Internal-GUITextureBlit.shader", "Font.shader"})
    {
        std::unique_ptr<RuntimeShader> builtin = ConvertText(ReadBuiltin(file));
        ASSERT_TRUE(builtin) << file;
        // Converting is not enough: the chosen subshader must also have a pass to draw with.
        EXPECT_GT(builtin->GetSubShader(builtin->GetActiveSubShaderIndex()).GetPassCount(), 0) << file;
    }
    {
        ScopedConsoleCapture quiet;
        std::unique_ptr<RuntimeShader> glsl = ConvertText(kGlslShader);
        ASSERT_TRUE(glsl) << quiet.GetText();
        const Lumaquill::Program* program = glsl->GetSubShader(0).GetPass(0).GetState().GetProgram(kShaderVertex);
        ASSERT_NE(program, nullptr);
        ASSERT_EQ(program->GetVariantCount(), 1);
        // A variant can exist without a working GPU program, so this is the check that the GLSL
        // was really accepted.
        EXPECT_TRUE(program->GetVariant(0)->IsGpuProgramUsable());
    }

    {
        // The inner block makes sure that both shaders are gone before the device they were
        // converted on is deleted.
        std::unique_ptr<RuntimeShader> error = ConvertText(ReadBuiltin("Internal-ErrorShader.shader"));
        std::unique_ptr<RuntimeShader> additive = ConvertText(kPropertyStates);
        ASSERT_TRUE(error);
        ASSERT_TRUE(additive);
        device->BeginFrame();
        const int rect[4] = {0, 0, screen.width, screen.height};
        device->SetViewport(rect);
        const Matrix4x4f identity;
        // With three identity matrices the quad's corners at -1 and 1 are already clip
        // coordinates, so it covers the viewport exactly.
        device->SetWorldMatrix(identity);
        device->SetViewMatrix(identity);
        device->SetProjectionMatrix(identity);
        // Red is the result of neither pass. Checking it first proves that clearing and reading
        // back work, so a later colour must come from the draw.
        device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
        EXPECT_TRUE(AllPixels(screen.width, screen.height, 255, 0, 0, "shader_pass_cleared_red"));

        // The error shader's pass: flat magenta, no blending.
        Pass& errorPass = error->GetSubShader(0).GetPass(0);
        errorPass.Apply(0, error->GetDefaultSheet(), nullptr);
        DrawQuad(*device);
        EXPECT_TRUE(AllPixels(screen.width, screen.height, 255, 0, 255, "shader_pass_error_magenta"));

        // Blue added (Blend [_Src] [_Dst] with One One) onto green gives cyan.
        device->Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
        // The copy holds the property defaults, so _Src and _Dst are both 1: 1 * (0, 0, 1) + 1 *
        // (0, 1, 0) = (0, 1, 1).
        Lumaquill::PropertySheet* sheet = additive->CreatePropertySheetCopy();
        const uint32_t hash = Lumaquill::ComputePropertyValuesHash(additive->GetPropertyUsage(), sheet);
        // Readies the pass's states for these values under this hash; Apply is then given the same
        // hash and sheet.
        additive->UpdatePassStateHashes(hash, sheet);
        additive->GetSubShader(0).GetPass(0).Apply(hash, sheet, nullptr);
        DrawQuad(*device);
        EXPECT_TRUE(AllPixels(screen.width, screen.height, 0, 255, 255, "shader_pass_additive_cyan"));
        // The copy belongs to the caller and is given up only after the draw that used it.
        sheet->Release();
        device->EndFrame();
    }

    surfaces.DestroyExternalSurface(screenColor);
    surfaces.DestroyExternalSurface(screenDepth);
    screen.Destroy();
    // The global pointer is cleared first so that it never refers to a deleted device.
    SetGfxDevice(nullptr);
    delete device;
    GetGraphicsCaps() = savedCaps;
}

TEST(ShaderPassGLES20Recorder, StatesAreMadeOncePerDistinctPropertyValues)
{
    ScopedGLRecorder recorder;
    // These are the answers the device gets when it queries GL, so they have to be in place before
    // it is created.
    recorder->SetString(GL_EXTENSIONS, "GL_OES_packed_depth_stencil GL_OES_depth_texture");
    recorder->SetString(GL_RENDERER, "PowerVR SGX 543");
    recorder->SetInteger(GL_MAX_VERTEX_ATTRIBS, 8);
    recorder->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8);
    recorder->SetInteger(GL_MAX_TEXTURE_SIZE, 4096);
    recorder->SetInteger(GL_MAX_RENDERBUFFER_SIZE, 4096);
    recorder->SetInteger(GL_DEPTH_BITS, 24);
    const GfxCapabilities savedCaps = GetGraphicsCaps();
    GfxDeviceGLES20* device = nullptr;
    {
        ScopedConsoleCapture quiet;
        device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
    }
    SetGfxDevice(device);
    Lumaquill::ShaderLanguage::Initialize();
    {
        std::unique_ptr<RuntimeShader> shader = ConvertText(kPropertyStates);
        ASSERT_TRUE(shader);
        Pass& pass = shader->GetSubShader(0).GetPass(0);
        // Gives a new sheet for one set of values, as a material would have. The caller holds a
        // reference and must release it.
        auto material = [&](float src, float dst, float zWrite, float ref)
        {
            Lumaquill::PropertySheet* sheet = shader->CreatePropertySheetCopy();
            sheet->SetFloat(Lumaquill::FastPropertyName::Make("_Src"), src);
            sheet->SetFloat(Lumaquill::FastPropertyName::Make("_Dst"), dst);
            sheet->SetFloat(Lumaquill::FastPropertyName::Make("_ZW"), zWrite);
            sheet->SetFloat(Lumaquill::FastPropertyName::Make("_Ref"), ref);
            return sheet;
        };
        // The two sets differ in all four values, so blend, depth and stencil must each end up
        // with two different state objects.
        Lumaquill::PropertySheet* a = material(5, 10, 0, 2);
        Lumaquill::PropertySheet* b = material(1, 1, 1, 3);
        const uint32_t hashA = Lumaquill::ComputePropertyValuesHash(shader->GetPropertyUsage(), a);
        const uint32_t hashB = Lumaquill::ComputePropertyValuesHash(shader->GetPropertyUsage(), b);
        // The pass may already hold entries from its conversion, so the new ones are counted and
        // indexed from here.
        const int entries = pass.GetState().GetDeviceStateCount();
        // Drops the calls made by device creation and conversion, leaving only those of the loop
        // to be counted.
        recorder->ClearCalls();
        // Three rounds of a, a, b, b make 12 applies but only 6 changes of values.
        for (int round = 0; round < 3; ++round)
        {
            // Only the first round may add entries. Later rounds bring hashes already seen and
            // must find the existing ones, so the total grows by 2 and not by 6.
            shader->UpdatePassStateHashes(hashA, a);
            pass.Apply(hashA, a, nullptr);
            pass.Apply(hashA, a, nullptr);
            shader->UpdatePassStateHashes(hashB, b);
            pass.Apply(hashB, b, nullptr);
        }
        EXPECT_EQ(pass.GetState().GetDeviceStateCount(), entries + 2);
        const auto& stateA = pass.GetState().GetDeviceStateEntry(entries);
        const auto& stateB = pass.GetState().GetDeviceStateEntry(entries + 1);
        EXPECT_NE(stateA.blend, stateB.blend);
        EXPECT_NE(stateA.depth, stateB.depth);
        EXPECT_NE(stateA.stencil, stateB.stencil);
        // Each switch between the two value sets changes the GL state once; repeating a set changes nothing.
        const auto& calls = recorder->GetCalls();
        // Matches the start of a recorded call, so a prefix that stops after the colour factors
        // accepts any alpha factors.
        auto count = [&](const std::string& prefix) {
            return std::count_if(calls.begin(), calls.end(),
                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
        };
        EXPECT_EQ(count("glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,"), 3);
        EXPECT_EQ(count("glBlendFuncSeparate(1, 1, 1, 1)"), 3);
        // Only set b writes depth, and it is entered once per round.
        EXPECT_EQ(count("glDepthMask(1)"), 3);
        EXPECT_EQ(count("glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_REPLACE)"), 3);
        EXPECT_EQ(count("glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR)"), 3);
        // The sheets are released before the shader they were copied from goes out of scope.
        a->Release();
        b->Release();
    }
    SetGfxDevice(nullptr);
    delete device;
    GetGraphicsCaps() = savedCaps;
}
} // namespace
