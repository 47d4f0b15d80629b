/*
 * Runs program texts through the support check and the creation call, and checks which pairs of
 * header and renderer yield a program, which leave an error in the output and which print to the
 * console. The fixture installs a console hook and a GLSL factory before each test, and these
 * write what they receive into two file-level strings that the tests compare. Since that state is
 * shared, SetUp clears both strings and TearDown removes both hooks, so nothing carries over to
 * the next test.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramGL.h"
#include "Runtime/Graphics/Lumaquill/CurrentShaderName.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace
{
constexpr int kGLES2 = kGfxRendererOpenGLES20;
constexpr int kGLES2Other = 10;
constexpr int kGLES3 = kGfxRendererOpenGLES30;

std::string s_Console;
int CaptureConsole(int, const char* format, va_list args)
{
    char text[512];
    // vsnprintf cuts the text at 511 characters plus the terminator, so a longer message would be
    // appended shortened.
    std::vsnprintf(text, sizeof(text), format, args);
    s_Console += text;
    return 0;
}

std::string s_FactorySource;
class TestGlslProgram : public GpuProgramGL
{
};
// Keeps a copy of the source, since the factory is the one place where a test can see the text
// with its header removed. The new program belongs to the caller of CreateGpuProgram, so the tests
// delete it.
GpuProgram* MakeTestProgram(const char* source, CreateGpuProgramOutput& output)
{
    s_FactorySource = source;
    output.created = true;
    return new TestGlslProgram();
}

class GpuProgramCreation : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        s_Console.clear();
        s_FactorySource.clear();
        SetConsoleHook(&CaptureConsole);
        SetGlslGpuProgramFactory(&MakeTestProgram);
    }
    void TearDown() override
    {
        SetGlslGpuProgramFactory(nullptr);
        SetConsoleHook(nullptr);
    }
};

struct HeaderCase
{
    const char* text;
    int renderer;
    // Support and creation are separate answers: renderer 4 accepts a text for which no program is
    // made.
    bool supported;
    bool makesProgram;
};

TEST_F(GpuProgramCreation, HeadersDecideSupportAndCreation)
{
    // The short header is a prefix of the long one, so the rows with a GLES3 text on kGLES2 would
    // fail if only the first six characters were compared.
    const HeaderCase cases[] = {
        {"!!GLES3#version 300 es", kGLES3, true, true},
        {"!!GLES3#version 300 es", kGLES2, false, false},
        {"!!GLES3#version 300 es", kGLES2Other, false, false},
        {"!!GLES#ifdef VERTEX", kGLES2, true, true},
        {"!!GLES#ifdef VERTEX", kGLES2Other, true, true},
        {"!!GLES#ifdef VERTEX", kGLES3, false, false},
        {"!!GLSL void main", kGLES2, false, false},
        {"!!ARBvp1.0 MOV", kGLES3, false, false},
        {"3.0-!!ARBfp1.0 MOV", kGLES2, false, false},
        {"vs_2_0 dcl", kGLES2, false, false},
        {"ps_4_0_level_9 x", kGLES3, false, false},
        {"sce_gs x", kGLES3, false, false},
        {"agal_ps", kGLES2, false, false},
        {"!!GLES3 anything", 4, true, false},
        {"vs_2_0 dcl", 4, true, false},
    };
    for (const HeaderCase& c : cases)
    {
        EXPECT_EQ(c.supported, IsGpuProgramSupported(c.text, c.renderer)) << c.text << " on " << c.renderer;
        // A fresh output for each row keeps an earlier created flag or error from deciding this
        // one.
        CreateGpuProgramOutput output;
        GpuProgram* program = CreateGpuProgram(c.text, output, c.renderer);
        EXPECT_EQ(c.makesProgram, program != nullptr) << c.text << " on " << c.renderer;
        EXPECT_EQ(c.makesProgram, output.created);
        EXPECT_EQ(nullptr, output.errors) << c.text; // known kinds never report
        delete program;
    }
    EXPECT_EQ("", s_Console);
}

TEST_F(GpuProgramCreation, TheProgramGetsTheTextAfterItsHeader)
{
    CreateGpuProgramOutput output;
    delete CreateGpuProgram("!!GLES3#version 300 es\n", output, kGLES3);
    EXPECT_EQ("#version 300 es\n", s_FactorySource);
    delete CreateGpuProgram("!!GLES\nvoid main(){}", output, kGLES2);
    // The text is cut right behind the header and not trimmed, so the leading line break survives.
    EXPECT_EQ("\nvoid main(){}", s_FactorySource);
}

TEST_F(GpuProgramCreation, WithoutAGlslFactoryNoProgramIsMade)
{
    SetGlslGpuProgramFactory(nullptr);
    CreateGpuProgramOutput output;
    EXPECT_EQ(nullptr, CreateGpuProgram("!!GLES3#version 300 es", output, kGLES3));
    EXPECT_EQ(nullptr, output.errors);
}

TEST_F(GpuProgramCreation, UnknownTextsReportTheirStart)
{
    struct
    {
        const char* text;
        // At most ten characters of the text are quoted: "hello world" has eleven and loses its d.
        // The dots follow even when nothing was cut, as with "abc".
        const char* error;
    } cases[] = {
        {"hello world", "Unrecognized program string: hello worl ..."},
        {"abc", "Unrecognized program string: abc ..."},
        {"!!errors here", "Unrecognized program string: !!errors h ..."},
        {"", "Empty program string"},
    };
    for (const auto& c : cases)
    {
        // The support check lets unknown texts through; they are reported on creation.
        EXPECT_TRUE(IsGpuProgramSupported(c.text, kGLES2)) << c.text;
        CreateGpuProgramOutput output;
        EXPECT_EQ(nullptr, CreateGpuProgram(c.text, output, kGLES2));
        // ASSERT ends the test here, before the lines below would dereference a null pointer.
        ASSERT_NE(nullptr, output.errors) << c.text;
        ASSERT_EQ(1u, output.errors->Size());
        EXPECT_TRUE(output.errors->HasErrors());
        EXPECT_EQ(c.error, std::string(output.errors->GetAll().begin()->message.c_str()));
    }
}

TEST_F(GpuProgramCreation, ErrorProgramDisablesTheSubshader)
{
    CreateGpuProgramOutput output;
    // This exact text is a known kind that prints instead of filling output.errors, while
    // "!!errors here" in the test above counts as unknown.
    EXPECT_EQ(nullptr, CreateGpuProgram("!!error", output, kGLES2));
    EXPECT_EQ(nullptr, output.errors);
    EXPECT_EQ("Shader had programs with errors, disabling subshader\n", s_Console);
}

TEST_F(GpuProgramCreation, ATIfsProgramsAreRefusedWithAMessage)
{
    CreateGpuProgramOutput output;
    EXPECT_FALSE(IsGpuProgramSupported("!!ATIfs1.0 x", kGLES2));
    EXPECT_EQ(nullptr, CreateGpuProgram("!!ATIfs1.0 x", output, kGLES2));
    EXPECT_EQ(nullptr, output.errors);
    const std::string line = "@TODO: found ATIfs1.0 shader; those are not supported anymore\n";
    // The message is expected twice, over the support check and the creation call together.
    EXPECT_EQ(line + line, s_Console);
}

TEST(GpuProgramGL, StartsSupportedWithNoKind)
{
    const TestGlslProgram program;
    EXPECT_TRUE(program.IsSupported());
    EXPECT_EQ(-1, program.GetProgramType());
}
} // namespace
