// GLSL programs of the OpenGL ES devices: splitting program texts, default precision, fog parameters, the
// scripted GL calls of compiling, binding attributes and the binary cache, and real programs on Mesa.
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlesConstantBuffers.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionFunctions.h"
#include "Runtime/GfxDevice/GLES/GlesProgramBinaryCache.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Lumaquill/CurrentShaderName.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace
{
TEST(GlslProgramText, SectionsAndSharedText)
{
    struct Case
    {
        const char* text;
        const char* vertex;
        const char* fragment;
    };
    // What remains after cutting out both sections is the shared text, and it is put in front of
    // each body. A body starts right behind its "#ifdef" words and so keeps that line end: shared
    // "S\n" plus body "\nV\n" gives "S\n\nV\n". The line end after "#endif" is dropped.
    const Case cases[] = {
        {"S\n#ifdef VERTEX\nV\n#endif\n#ifdef FRAGMENT\nF\n#endif\n", "S\n\nV\n", "S\n\nF\n"},
        // Nested conditionals stay in the vertex body.
        {"#ifdef VERTEX\n#if A\nx\n#ifdef B\ny\n#endif\n#endif\nV\n#endif\n",
         "\n#if A\nx\n#ifdef B\ny\n#endif\n#endif\nV\n", ""},
        // No closing "#endif": an empty section, the text stays shared.
        {"S\n#ifdef VERTEX\nV\n", "S\n#ifdef VERTEX\nV\n", "S\n#ifdef VERTEX\nV\n"},
        // Text after the fragment section's "#endif" belongs to both stages.
        {"#ifdef VERTEX\nV\n#endif\n#ifdef FRAGMENT\nF\n#endif\nT\n", "T\n\nV\n", "T\n\nF\n"},
        // "#endif" as the very last characters: the rest never starts past the end.
        {"#ifdef VERTEX\nV\n#endif", "\nV\n", ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        core::string vertex;
        core::string fragment;
        SplitGlslProgramText(c.text, vertex, fragment);
        EXPECT_EQ(vertex, c.vertex) << c.text;
        EXPECT_EQ(fragment, c.fragment) << c.text;
    }
}

TEST(GlslProgramText, PrecisionFollowsTheHeaderLines)
{
    // The precision line has to come after the header: "#version" must be the first directive, and
    // "#extension" lines must precede ordinary code. The flag chooses highp over mediump.
    EXPECT_EQ(AddDefaultFragmentPrecision(
                  "#version 100\n#extension GL_OES_standard_derivatives : enable\nvoid main(){}", false),
              "#version 100\n#extension GL_OES_standard_derivatives : enable\nprecision mediump float;\nvoid main(){}");
    EXPECT_EQ(AddDefaultFragmentPrecision("void main(){}", true), "precision highp float;\nvoid main(){}");
}

TEST(GlslProgramText, FogParameters)
{
    float params[4];
    // Mode 2 fills the two density factors: 0.5 / sqrt(ln 2) = 0.6005612 and 0.5 / ln 2 =
    // 0.7213475. The division turns the exp2 of the shader code into a natural exponential. The
    // linear pair stays 0.
    ComputeGlslFogParams(2, 0.5f, 0.0f, 0.0f, params);
    EXPECT_FLOAT_EQ(params[0], 0.6005612f);
    EXPECT_FLOAT_EQ(params[1], 0.7213475f);
    EXPECT_EQ(params[2], 0.0f);
    EXPECT_EQ(params[3], 0.0f);
    // With start equal to end the linear slope would divide by zero, so both linear factors become
    // 0.
    ComputeGlslFogParams(1, 0.0f, 10.0f, 10.0f, params);
    EXPECT_EQ(params[2], 0.0f);
    EXPECT_EQ(params[3], 0.0f);
    // The slope is -1 / (20 - 10) = -0.1 and the offset 20 / 10 = 2. The factor is then 1 at depth
    // 10 (no fog) and 0 at depth 20 (full fog).
    ComputeGlslFogParams(1, 0.0f, 10.0f, 20.0f, params);
    EXPECT_FLOAT_EQ(params[2], -0.1f);
    EXPECT_FLOAT_EQ(params[3], 2.0f);
}

const char kRecorderProgramText[] = "#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\n"
                                    "void main() { gl_Position = _glesVertex; }\n#endif\n#ifdef FRAGMENT\n"
                                    "void main() { gl_FragColor = vec4(1.0); }\n#endif\n";

// Runs each test against scripted GL calls. The recorder is a member, so it exists before SetUp
// and outlives TearDown, and the global capabilities are saved and restored around each test.
class GlslProgramRecorder : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        // Fixed limits make the attribute and texture checks independent of earlier tests. The
        // binary cache is off so that programs compile from their text; the cache test switches it
        // on itself.
        GetGraphicsCaps().maxVertexAttribs = 16;
        GetGraphicsCaps().maxVertexTextureUnits = 4;
        GetGraphicsCaps().hasProgramBinaryCache = false;
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        UseTestApplicationFolders();
    }

    ScopedGLRecorder m_GL;
    GfxCapabilities m_SavedCaps;
};

TEST_F(GlslProgramRecorder, EmptyTextIsSupportedWithoutAProgram)
{
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program("", output);
    EXPECT_TRUE(output.created);
    EXPECT_TRUE(program.IsSupported());
    EXPECT_EQ(program.GetGLProgram(0), 0u);
    // An empty text counts as created and supported, yet it must not touch GL at all; its program
    // name stays 0.
    EXPECT_TRUE(m_GL->GetCalls().empty());
}

TEST_F(GlslProgramRecorder, CompileBindsAttributesAndLinks)
{
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(kRecorderProgramText, output);
    EXPECT_TRUE(program.IsSupported());
    ASSERT_NE(output.channels, nullptr);
    ASSERT_NE(output.parameters, nullptr);
    // Attribute locations are fixed by name and take effect at the next link, so binding belongs
    // before glLinkProgram. The position goes to location 0 and the first texture coordinate to 3.
    EXPECT_EQ(m_GL->GetCallsStartingWith({"glBindAttribLocation("}),
              (std::vector<std::string>{"glBindAttribLocation(1, 0, \"_glesVertex\")",
                                        "glBindAttribLocation(1, 3, \"_glesMultiTexCoord0\")"}));
    // In the channel map the index is the vertex channel and the value is the attribute location
    // bound above, so both have to change together.
    EXPECT_EQ(output.channels->sources[1], 0); // vertex -> slot 1
    EXPECT_EQ(output.channels->sources[5], 3); // first texture coordinate -> slot 5
    EXPECT_EQ(m_GL->GetCallsStartingWith({"glCreateShader(", "glLinkProgram("}),
              (std::vector<std::string>{"glCreateShader(GL_VERTEX_SHADER)", "glCreateShader(GL_FRAGMENT_SHADER)",
                                        "glLinkProgram(1)"}));
}

TEST_F(GlslProgramRecorder, MessagesOfUnusableTexts)
{
    struct Case
    {
        int maxVertexAttribs;
        int maxVertexTextureUnits;
        const char* text;
        const char* message;
        bool supported;
    };
    // In the first row a sampler in the vertex text meets a limit of 0 vertex texture units, and
    // the program is unsupported. In the second, two attributes are fewer than the limit of 3, but
    // location 3 lies one past the last valid location 2; that is only reported, and the program
    // stays supported.
    const Case cases[] = {
        {16, 0, "#ifdef VERTEX\nuniform sampler2D t;\nvoid main(){ gl_Position = texture2D(t, vec2(0.0)); }\n#endif\n",
         "GLES20: vprog textures are used, but not supported.\n", false},
        {3, 4, kRecorderProgramText, "Shader uses too many vertex attributes for this platform", true},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().maxVertexAttribs = c.maxVertexAttribs;
        GetGraphicsCaps().maxVertexTextureUnits = c.maxVertexTextureUnits;
        // A capture per case keeps a message of the first row from satisfying the check of the
        // second.
        ScopedConsoleCapture console;
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES program(c.text, output);
        EXPECT_NE(console.GetText().find(c.message), std::string::npos) << console.GetText();
        EXPECT_EQ(program.IsSupported(), c.supported) << c.message;
    }
}

TEST_F(GlslProgramRecorder, TangentTakesTheFirstFreeSlot)
{
    const char text[] = "#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesTANGENT;\n"
                        "void main() { gl_Position = _glesVertex + _glesTANGENT; }\n#endif\n";
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(text, output);
    const auto binds = m_GL->GetCallsStartingWith({"glBindAttribLocation("});
    // The tangent has no location of its own among the fixed ones: it gets 5 here, and channel 7
    // of the map has to name the same number.
    EXPECT_NE(std::find(binds.begin(), binds.end(), "glBindAttribLocation(1, 5, \"_glesTANGENT\")"), binds.end());
    EXPECT_EQ(output.channels->sources[7], 5);

    CreateGpuProgramOutput once;
    // The word TANGENT occurs just once here, in a comment, whereas a text that uses the attribute
    // has it at least twice, in the declaration and in the use. A single occurrence binds nothing,
    // and 0xFF marks the channel as having no source.
    GlslGpuProgramGLES single("#ifdef VERTEX\nattribute vec4 _glesVertex;\n// TANGENT\nvoid main() { gl_Position = "
                              "_glesVertex; }\n#endif\n",
                              once);
    EXPECT_EQ(once.channels->sources[7], 0xFF);
}

TEST_F(GlslProgramRecorder, BinaryCacheLinksASecondCreationFromTheFile)
{
    // The extension string, the exported functions and the format count must be scripted before
    // the two calls below, which look for them to decide whether the cache can be used.
    m_GL->SetString(GL_EXTENSIONS, "GL_OES_get_program_binary");
    m_GL->ExportFunctions({"glGetProgramBinaryOES", "glProgramBinaryOES"});
    m_GL->SetInteger(GL_NUM_PROGRAM_BINARY_FORMATS, 1);
    LoadGLES2ExtensionFunctions();
    GetGraphicsCaps().rendererString = "PowerVR SGX 543";
    ASSERT_TRUE(InitProgramBinaryCache(GetGraphicsCaps()));
    GetGraphicsCaps().hasProgramBinaryCache = true;
    // The length matches the three bytes of the scripted binary, because the program asks for the
    // length before it fetches the data.
    m_GL->SetProgramParameter(GL_PROGRAM_BINARY_LENGTH, 3);
    m_GL->SetProgramBinary(0x42, {7, 8, 9});

    const char text[] = "#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n"
                        "#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(0.25); }\n#endif\n";
    core::string vertex;
    core::string fragment;
    // The cache file is named after the two stage texts joined together, not after the text passed
    // in. The test splits the text in the same way to find the file the program will write.
    SplitGlslProgramText(text, vertex, fragment);
    const core::string path = GetProgramBinaryPath((vertex + fragment).c_str(), 0, GetGraphicsCaps());
    // A file left by an earlier run would let the first creation link from it, and the two
    // expected compilations would not happen.
    std::remove(path.c_str());
    {
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES first(text, output);
        EXPECT_TRUE(first.IsSupported());
        EXPECT_EQ(m_GL->GetCallsStartingWith({"glCompileShader("}).size(), 2u);
        EXPECT_TRUE(IsFileCreated(path));
    }
    // Clearing the calls makes the counts below cover the second creation alone. The first program
    // is already destroyed by the end of its block, so only the file can supply the binary.
    m_GL->ClearCalls();
    {
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES second(text, output);
        EXPECT_TRUE(second.IsSupported());
        EXPECT_TRUE(m_GL->GetCallsStartingWith({"glCompileShader("}).empty());
        EXPECT_EQ(m_GL->GetLoadedBinary(), (std::vector<uint8_t>{7, 8, 9}));
    }
    // A rejected binary compiles from the text, and the file stays.
    m_GL->ClearCalls();
    // A failed link status makes the loaded binary look rejected, so both stages are compiled
    // again. The scripted status would fail the link of the compiled program as well, so only the
    // compilations and the file are checked here, not IsSupported.
    m_GL->SetProgramParameter(GL_LINK_STATUS, GL_FALSE);
    {
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES third(text, output);
        EXPECT_EQ(m_GL->GetCallsStartingWith({"glCompileShader("}).size(), 2u);
        EXPECT_TRUE(IsFileCreated(path));
    }
    std::remove(path.c_str());
}

TEST_F(GlslProgramRecorder, UniformCacheSkipsUnchangedValues)
{
    GpuProgramParameters layout;
    layout.AddVectorParam("_TestVector", 2, 0, 4, -1, nullptr);
    layout.AddVectorParam("_TestInt", 3, 1, 1, -1, nullptr);
    UniformCache cache;
    cache.Init(layout, -1, 5);
    // The cache needs a slot for each location up to the highest one. The extra location 5 exceeds
    // those of the layout (2 and 3), so there are 5 + 1 = 6 slots; -1 stands for a location that
    // is not used.
    EXPECT_EQ(cache.slotCount, 6);
    const float value[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    cache.Set4(false, 2, value);
    // The same four values again must produce no second call, which is why glUniform4fv appears
    // once below.
    cache.Set4(false, 2, value);
    const float positive = 2.7f;
    const float negative = -2.7f;
    // With true the float is sent as an integer. 2.7 and -2.7 differ also after the conversion, so
    // both calls go out. The recorder prints pointers as "ptr", so the calls are counted and not
    // their values.
    cache.Set1(true, 3, &positive);
    cache.Set1(true, 3, &negative);
    EXPECT_EQ(
        m_GL->GetCallsStartingWith({"glUniform"}),
        (std::vector<std::string>{"glUniform4fv(2, 1, ptr)", "glUniform1iv(3, 1, ptr)", "glUniform1iv(3, 1, ptr)"}));
}

TEST_F(GlslProgramRecorder, ValuesWithoutACursorReadOnlyTheBuiltInTables)
{
    GpuProgramParameters layout;
    layout.AddVectorParam("_TestFarName", 1, 0, 4, -1, nullptr);
    layout.AddMatrixParam("_TestFarMatrix", 2, 4, 4, -1, nullptr);
    layout.MakeReady();
    // Names far beyond both tables, and a built-in vector name.
    auto& params = const_cast<GpuProgramParameters::ValueParameterArray&>(layout.GetValueParams());
    // These two names are replaced by numbers that no table reaches. Used as an index without a
    // range check, they would read far outside the built-in tables.
    params[0].name = 0x3FFFFFF0;
    params[1].name = 0x3FFFFFF1;
    layout.AddVectorParam("_TestBuiltinVector", 3, 0, 4, -1, nullptr);
    // Adding a parameter changes the layout, so it has to be made ready again. The order may
    // differ afterwards, which is why the loop finds the new parameter by its location 3 and not
    // by its position.
    layout.MakeReady();
    for (GpuProgramParameters::ValueParameter& param : params)
        if (param.index == 3)
            param.name = static_cast<int>(Lumaquill::kBuiltinVectorKind | 5u);
    // The name built above joins the kind of a built-in vector with table index 5, so the value
    // has to be stored under the same index 5.
    BuiltinShaderParamValues builtins;
    builtins.SetVectorParam(5, Vector4f(1.0f, 2.0f, 3.0f, 4.0f));
    UniformCache cache;
    cache.Init(layout, -1, -1);
    SetProgramValues(cache, layout, &builtins, nullptr);
    // Only the known built-in is sent. The two unknown names are skipped without any call, not
    // sent as zeros.
    EXPECT_EQ(m_GL->GetCallsStartingWith({"glUniform"}), (std::vector<std::string>{"glUniform4fv(3, 1, ptr)"}));
}

// ---- Mesa ----------------------------------------------------------------------------------------------------

struct GlslTestTarget
{
    // An offscreen colour target small enough to read back whole. Create leaves it bound with a
    // matching viewport, so the draws and ReadPixelsRGBA that follow use it without further setup.
    GLuint framebuffer = 0;
    GLuint color = 0;
    static constexpr int kSize = 8;

    void Create()
    {
        const GLDispatchTable& gl = GetGL();
        gl.glGenRenderbuffers(1, &color);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, color);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kSize, kSize);
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        gl.glViewport(0, 0, kSize, kSize);
        // With depth test and blending off, the fragment's colour lands in the target unchanged
        // whatever the depth of the quad.
        gl.glDisable(GL_DEPTH_TEST);
        gl.glDisable(GL_BLEND);
    }
    void Destroy()
    {
        const GLDispatchTable& gl = GetGL();
        // Binding framebuffer 0 first takes the target out of use before its objects are deleted.
        // This needs a working GL context, so it has to run before the device goes away.
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &framebuffer);
        gl.glDeleteRenderbuffers(1, &color);
    }
};

// A quad over the whole target at depth z from client-side arrays.
void DrawGlslTestQuad(float z)
{
    const GLDispatchTable& gl = GetGL();
    // Four corners in strip order, each x, y, z, w. With w = 1 the given z reaches gl_Position.z
    // unchanged, and that is the depth the fog code reads.
    const float vertices[] = {-1, -1, z, 1, 1, -1, z, 1, -1, 1, z, 1, 1, 1, z, 1};
    // With no array buffer bound, the pointer below is an address in client memory; with one bound
    // it would be taken as an offset into the buffer. The array is read by glDrawArrays and must
    // live until then.
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, vertices);
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.glDisableVertexAttribArray(0);
}

::testing::AssertionResult GlslTargetIs(int r, int g, int b, const char* name)
{
    const RGBAImage image = ReadPixelsRGBA(0, 0, GlslTestTarget::kSize, GlslTestTarget::kSize);
    return ImageMatches(
        image,
        [&](int, int, uint8_t out[4])
        {
            out[0] = static_cast<uint8_t>(r);
            out[1] = static_cast<uint8_t>(g);
            out[2] = static_cast<uint8_t>(b);
            // Expected alpha is fixed at 255 for fogged and unfogged draws alike, so fog that
            // changed alpha would be caught here.
            out[3] = 255;
        },
        2, name);
}

// Texts that go through CreateGpuProgram carry the "!!GLES" prefix; the recorder tests construct
// the program class directly and leave it out.
const char kMesaColorProgram[] = "!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() {\n"
                                 "  gl_Position = _glesVertex;\n}\n#endif\n#ifdef FRAGMENT\nuniform lowp vec4 _Color;\n"
                                 "void main() {\n  gl_FragColor = _Color;\n}\n#endif\n";

// Runs real programs with a real device. SetUp installs the device globally and TearDown takes
// everything back in reverse order.
class GlslProgramMesa : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string reason;
        if (UseMesaGL(2, &reason) == nullptr)
            GTEST_SKIP() << reason;
        // The capabilities are saved before the device is created, so that whatever it writes
        // there is undone in TearDown.
        m_SavedCaps = GetGraphicsCaps();
        {
            ScopedConsoleCapture quiet;
            m_Device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
        }
        SetGfxDevice(m_Device);
        GetGraphicsCaps().hasProgramBinaryCache = false;
        m_Target.Create();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp. The device is null then, and neither the
        // target nor the saved capabilities were filled in.
        if (m_Device == nullptr)
            return;
        m_Target.Destroy();
        // The global pointer is cleared before the delete so that it never refers to a destroyed
        // device.
        SetGfxDevice(nullptr);
        delete m_Device;
        SetGlslGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    GfxDeviceGLES20* m_Device = nullptr;
    GlslTestTarget m_Target;
    GfxCapabilities m_SavedCaps;
};

TEST_F(GlslProgramMesa, DrawsWithItsUniformsAndFogVariants)
{
    CreateGpuProgramOutput output;
    GpuProgram* made = CreateGpuProgram(kMesaColorProgram, output, 8);
    ASSERT_NE(made, nullptr);
    GlslGpuProgramGLES& program = *static_cast<GlslGpuProgramGLES*>(made);
    ASSERT_TRUE(program.IsSupported());
    ASSERT_NE(output.parameters, nullptr);
    // The layout has to be made ready before its parameters are read or the program is applied. It
    // then holds just _Color.
    output.parameters->MakeReady();
    ASSERT_EQ(output.parameters->GetValueParams().size(), 1u);

    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // The values are passed as raw bytes laid out as the parameters describe; with a single vector
    // the buffer is simply the four floats.
    const uint8_t* values = reinterpret_cast<const uint8_t*>(red);
    // The return value is the fog mode of the program actually used, so 0 means the plain one.
    EXPECT_EQ(program.ApplyGpuProgram(*m_Device, GetGlslProgramBinding(), *output.parameters, values), 0);
    DrawGlslTestQuad(0.5f);
    EXPECT_TRUE(GlslTargetIs(255, 0, 0, "glsl_unfogged"));

    // Linear fog from 0 to 1 at depth 0.5: half fog colour.
    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.color = ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f);
    fog.start = 0.0f;
    fog.end = 1.0f;
    m_Device->EnableFog(fog);
    // Without its variant the fog mode draws with the fog-mode-0 program.
    EXPECT_EQ(program.ApplyGpuProgram(*m_Device, GetGlslProgramBinding(), *output.parameters, values), 0);

    // Each fog mode has its own layout and channel map.
    GpuProgramParameters fogLayout;
    VertexChannelMap fogChannels;
    // The fog mode comes back on success. A second call for the same mode keeps the GL program
    // already made, as the unchanged name below shows.
    EXPECT_EQ(program.CreateFogVariant(1, fogLayout, fogChannels), 1);
    const uint32_t variant = program.GetGLProgram(1);
    EXPECT_NE(variant, 0u);
    EXPECT_EQ(program.CreateFogVariant(1, fogLayout, fogChannels), 1);
    EXPECT_EQ(program.GetGLProgram(1), variant);
    ASSERT_EQ(fogLayout.GetValueParams().size(), 1u); // the fog uniforms are the program's own

    // The variant is a separately linked program whose uniform locations may differ, so it has to
    // be applied with its own layout and not with the one from creation.
    EXPECT_EQ(program.ApplyGpuProgram(*m_Device, GetGlslProgramBinding(), fogLayout, values), 1);
    DrawGlslTestQuad(0.5f);
    // With start 0 and end 1 the factor at depth 0.5 is -1 * 0.5 + 1 = 0.5. Red times 0.5 plus
    // blue times 0.5 gives 127.5, stored as 128, in both channels.
    EXPECT_TRUE(GlslTargetIs(128, 0, 128, "glsl_linear_fog"));
    m_Device->DisableFog();
    // The program holds GL objects, so it is deleted while the device still exists, before
    // TearDown.
    delete made;
}

TEST_F(GlslProgramMesa, FailedPatchAnswersZeroWithoutRetrying)
{
    // A fragment text that writes no colour output cannot take fog code.
    const char text[] =
        "!!GLES#ifdef FRAGMENT\nvoid main() { }\n#endif\n"
        "#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n";
    CreateGpuProgramOutput output;
    GpuProgram* made = CreateGpuProgram(text, output, 8);
    ASSERT_NE(made, nullptr);
    GlslGpuProgramGLES& program = *static_cast<GlslGpuProgramGLES*>(made);
    // The text itself compiles and links; only adding the fog code fails, so the plain program
    // must remain usable.
    ASSERT_TRUE(program.IsSupported());
    {
        ScopedConsoleCapture console;
        EXPECT_EQ(program.CreateFogVariant(3, *output.parameters, *output.channels), 0);
        EXPECT_NE(console.GetText().find("failed to patch fog code into shader"), std::string::npos);
    }
    // The failure is remembered for the mode. The second attempt answers 0 from that record and
    // prints nothing, so a draw loop asking again does not flood the console.
    EXPECT_TRUE(program.HasVariantFailed(3));
    ScopedConsoleCapture quiet;
    EXPECT_EQ(program.CreateFogVariant(3, *output.parameters, *output.channels), 0);
    EXPECT_TRUE(quiet.GetText().empty());
    delete made;
}

TEST_F(GlslProgramMesa, ReflectionOfArraysSamplersAndBuiltIns)
{
    const char text[] =
        "!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform vec4 _Arr[3];\nuniform vec4 _Big[150];\n"
        "uniform mat4 _Mat;\nvoid main() {\n  gl_Position = _Mat * _glesVertex + _Arr[2] + _Big[149] + "
        "vec4(gl_DepthRange.near);\n}\n#endif\n#ifdef FRAGMENT\nuniform sampler2D _MainTex;\nuniform samplerCube "
        "_Cube;\n"
        "void main() {\n  gl_FragColor = texture2D(_MainTex, vec2(0.5)) + textureCube(_Cube, vec3(1.0));\n}\n#endif\n";
    CreateGpuProgramOutput output;
    GpuProgram* made = nullptr;
    {
        ScopedConsoleCapture console;
        made = CreateGpuProgram(text, output, 8);
        EXPECT_NE(console.GetText().find("GLSL: array sizes larger than 99 not supported"), std::string::npos);
    }
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->IsSupported());
    GpuProgramParameters& layout = *output.parameters;
    layout.MakeReady();
    const GLuint glProgram = static_cast<GlslGpuProgramGLES*>(made)->GetGLProgram(0);
    const GLDispatchTable& gl = GetGL();

    std::map<std::string, int> vectors;
    int bigCount = 0;
    for (const GpuProgramParameters::ValueParameter& param : layout.GetValueParams())
    {
        const std::string name = Lumaquill::FastPropertyName::TextOf(param.name);
        EXPECT_NE(name.rfind("gl_", 0), 0u) << name;
        if (name.rfind("_Big", 0) == 0)
            ++bigCount;
        vectors[name] = param.index;
    }
    // Of the 150 elements only the first 99 become parameters, _Big0 to _Big98; the rest are
    // dropped with the message checked above.
    EXPECT_EQ(bigCount, 99);
    EXPECT_EQ(vectors.count("_Big98"), 1u);
    for (int k = 0; k < 3; ++k)
    {
        // Parameter names join array name and index without brackets, while GL wants them: "_Arr2"
        // has to carry the location GL reports for "_Arr[2]".
        const std::string element = "_Arr[" + std::to_string(k) + "]";
        ASSERT_EQ(vectors.count("_Arr" + std::to_string(k)), 1u);
        EXPECT_EQ(vectors["_Arr" + std::to_string(k)], gl.glGetUniformLocation(glProgram, element.c_str()));
    }
    ASSERT_EQ(vectors.count("_Mat"), 1u);

    ASSERT_EQ(layout.GetTextureParams().size(), 2u);
    std::map<std::string, GpuProgramParameters::TextureParameter> textures;
    for (const GpuProgramParameters::TextureParameter& texture : layout.GetTextureParams())
        textures[Lumaquill::FastPropertyName::TextOf(texture.name)] = texture;
    // The dimension tells the sampler types apart: 2 for sampler2D and 4 for samplerCube.
    EXPECT_EQ(textures["_MainTex"].dimension, 2);
    EXPECT_EQ(textures["_Cube"].dimension, 4);
    EXPECT_NE(textures["_MainTex"].index, textures["_Cube"].index);
    // -1 is never a valid unit, so a query that fails to write the variable cannot pass the
    // comparison.
    GLint unit = -1;
    // A sampler uniform holds the number of its texture unit. Creation must already have set it to
    // the index of the parameter, or the texture would be bound to one unit and sampled from
    // another.
    gl.glGetUniformiv(glProgram, gl.glGetUniformLocation(glProgram, "_Cube"), &unit);
    EXPECT_EQ(unit, textures["_Cube"].index);
    delete made;
}
} // namespace
