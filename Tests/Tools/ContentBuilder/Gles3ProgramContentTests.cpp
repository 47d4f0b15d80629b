// The OpenGL ES 3.0 twins of the builder's shader programs: the translation of each stage, the twin placed
// after each "gles " subprogram (and skipped by the OpenGL ES 2.0 parse), and every twin of the built-in
// shaders compiling and linking on a Mesa ES3 device.
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/Graphics/Lumaquill/ParseTree.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tools/ContentBuilder/Gles3ProgramContent.h"
#include "Tools/ContentBuilder/ShaderContent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Shared input of the first two tests: one translates it directly, the other embeds it twice in a
// shader. Nearly each line exists for an expectation: an attribute, a varying seen from both
// stages, a lod look-up with an EXT suffix, an extension directive, 2D and cube look-ups, and
// gl_FragColor. The line that merely begins with "varying" catches a replacement that matches
// prefixes instead of whole words.
const char kProgram[] =
    "!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\nvarying mediump vec2 uv;\n"
    "uniform sampler2D heights;\nvoid main() {\n  uv = texture2DLodEXT(heights, vec2(0.0), 0.0).xy;\n"
    "  gl_Position = _glesVertex;\n}\n#endif\n#ifdef FRAGMENT\n"
    "#extension GL_EXT_shadow_samplers : enable\nprecision mediump float;\n"
    "uniform sampler2D _MainTex;\nuniform samplerCube _Sky;\nvarying mediump vec2 uv;\n"
    "varying_color_is_not_a_keyword;\nvoid main() {\n"
    "  gl_FragColor = texture2D(_MainTex, uv) * textureCube(_Sky, vec3(uv, 1.0));\n}\n#endif\n";

TEST(Gles3ProgramContent, EachStageOpensWithItsVersionAndUsesInsOutsAndTheBuiltInLookUps)
{
    const std::string text = TranslateGlesProgramToGles3(kProgram);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means
    // "begins with".
    EXPECT_EQ(text.rfind("!!GLES3#ifdef VERTEX\n#version 300 es\n\nin vec4 _glesVertex;\nout mediump vec2 uv;\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find("uv = textureLod(heights"), std::string::npos);
    // In the input the extension directive stands between these two lines, so this match also
    // shows that its whole line went, with no gap left behind.
    EXPECT_NE(text.find("#ifdef FRAGMENT\n#version 300 es\n\nprecision mediump float;\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("#extension"), std::string::npos);
    // GLSL ES 3.00 has no gl_FragColor, so the fragment stage has to declare its own output before
    // main uses it. The same varying that became "out" in the vertex stage must be "in" here.
    EXPECT_NE(text.find("in mediump vec2 uv;\nvarying_color_is_not_a_keyword;\nout mediump vec4 _glesFragData;\n"
                        "void main() {\n  _glesFragData = texture(_MainTex, uv) * texture(_Sky, vec3(uv, 1.0));\n}\n"
                        "#endif\n"),
              std::string::npos)
        << text;
    // Texts of other kinds, and texts already for OpenGL ES 3.0, stay as they are.
    EXPECT_EQ(TranslateGlesProgramToGles3("!!ARBvp1.0 x"), "!!ARBvp1.0 x");
    // This text also begins with "!!GLES", so a check for that shorter prefix alone would
    // translate it a second time.
    EXPECT_EQ(TranslateGlesProgramToGles3("!!GLES3#ifdef VERTEX\n#endif\n"), "!!GLES3#ifdef VERTEX\n#endif\n");
}

TEST(Gles3ProgramContent, EveryGlesSubProgramGetsATwinThatOnlyTheThreeZeroParseKeeps)
{
    // Only the first subprogram carries keywords. One "A" block before and two after therefore
    // shows that a twin takes over the keywords of its source.
    const std::string shader =
        std::string("Shader \"Twins\" {\nSubShader {\n    Pass {\n        Program \"vp\" {\n"
                    "            SubProgram \"gles \" {\n                Keywords { \"A\" }\n\"") +
        kProgram + "\"\n            }\n            SubProgram \"gles \" {\n\"" + kProgram +
        "\"\n            }\n        }\n    }\n}\n}\n";
    const std::string twinned = AddGles3SubPrograms(shader);
    auto count = [&](const std::string& needle)
    {
        int n = 0;
        for (size_t at = twinned.find(needle); at != std::string::npos; at = twinned.find(needle, at + 1))
            ++n;
        return n;
    };
    // The originals are named "gles " with a trailing space, so this needle counts twins alone.
    EXPECT_EQ(count("SubProgram \"gles3\""), 2);
    EXPECT_EQ(count("\"!!GLES3"), 2);
    EXPECT_EQ(count("Keywords { \"A\" }"), 2);
    // Parses the same twinned text for the given platform, so results differ only by platform. The
    // texts are copied into strings because the tree that holds them is destroyed on return.
    auto programs = [&](int platform)
    {
        Lumaquill::ShaderDiagnostics diagnostics;
        std::unique_ptr<Lumaquill::ParserShader> tree =
            Lumaquill::ParseLumaquillText(twinned.c_str(), twinned.size(), platform, &diagnostics);
        EXPECT_NE(tree, nullptr);
        EXPECT_FALSE(diagnostics.HasErrors());
        const auto& pass = static_cast<const Lumaquill::ParserPass&>(*tree->subShaders[0]->passes[0]);
        std::vector<std::string> texts;
        // A pass can have empty program slots; this shader fills only "vp".
        for (const auto& program : pass.programs)
            if (program != nullptr)
                for (const auto& sub : program->subPrograms)
                    texts.push_back(sub->programText.c_str());
        return texts;
    };
    const std::vector<std::string> gles2 = programs(Lumaquill::kShaderPlatformGLES20);
    ASSERT_EQ(gles2.size(), 2u);
    // The '#' straight after "GLES" rules out a twin, whose text starts with "!!GLES3#".
    EXPECT_EQ(gles2[0].rfind("!!GLES#", 0), 0u);
    // The 3.0 parse keeps originals as well as twins: 2 + 2 = 4.
    EXPECT_EQ(programs(Lumaquill::kShaderPlatformGLES30).size(), 4u);
}

TEST(Gles3ProgramContent, EveryTwinOfTheBuiltInShadersBuildsOnAThreeZeroDevice)
{
    std::string reason;
    if (UseMesaGL(3, &reason) == nullptr)
        GTEST_SKIP() << reason;
    // A copy, since the capabilities are global and changed below; the last line of the test
    // writes it back.
    const GfxCapabilities saved = GetGraphicsCaps();
    std::unique_ptr<GfxDeviceGLES30> device;
    {
        ScopedConsoleCapture quiet;
        device.reset(static_cast<GfxDeviceGLES30*>(CreateGLES30Device()));
    }
    SetGfxDevice(device.get());
    GetGraphicsCaps().hasProgramBinaryCache = false;
    int built = 0;
    for (int i = 0; GetBuiltinShaderSourceText(i) != nullptr; ++i)
    {
        const std::string twinned = AddGles3SubPrograms(GetBuiltinShaderSourceText(i));
        Lumaquill::ShaderDiagnostics diagnostics;
        std::unique_ptr<Lumaquill::ParserShader> tree = Lumaquill::ParseLumaquillText(
            twinned.c_str(), twinned.size(), Lumaquill::kShaderPlatformGLES30, &diagnostics);
        ASSERT_NE(tree, nullptr) << i;
        for (const auto& subShader : tree->subShaders)
            for (const auto& base : subShader->passes)
            {
                if (base->kind != Lumaquill::kParserPassNormal)
                    continue;
                for (const auto& program : static_cast<const Lumaquill::ParserPass&>(*base).programs)
                    if (program != nullptr)
                        for (const auto& sub : program->subPrograms)
                        {
                            // The 3.0 parse also returns the untranslated originals, which are
                            // passed over here.
                            if (sub->programText.find("!!GLES3") != 0)
                                continue;
                            // A fresh capture for each program, opened before creation, keeps the
                            // failure message to that program's own output.
                            ScopedConsoleCapture capture;
                            CreateGpuProgramOutput output;
                            std::unique_ptr<GpuProgram> gpu(
                                CreateGpuProgram(sub->programText.c_str(), output, kGfxRendererOpenGLES30));
                            ASSERT_NE(gpu, nullptr) << tree->name.c_str();
                            EXPECT_TRUE(gpu->IsSupported()) << tree->name.c_str() << "\n" << capture.GetText();
                            ++built;
                        }
            }
    }
    // Without a minimum, the loops could find no twins at all and the test would still pass.
    EXPECT_GE(built, 20);
    // The caches go while the device is still current, and the global device pointer is cleared
    // before the device is deleted, so it never points at a dead object.
    DestroyFixedFunctionCaches();
    SetGfxDevice(nullptr);
    device.reset();
    SetGlslGpuProgramFactory(nullptr);
    GetGraphicsCaps() = saved;
}
} // namespace
