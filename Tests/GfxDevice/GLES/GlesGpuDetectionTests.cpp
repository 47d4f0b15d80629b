// GPU identification: driver version, video memory, limits and flags, on scripted drivers and on Mesa.
#include "Runtime/GfxDevice/GLES/GlesExtensionFunctions.h"
#include "Runtime/GfxDevice/GLES/GlesGpuDetection.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxShell.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
// The driver-version rule written out by the test: three accepted words, then the rest.
std::string ExpectedDriverVersion(const std::string& version)
{
    // A missing space is carried forward as npos, so the single test on third covers all three
    // positions. It also guards the read at second + 1, which then lies inside the string.
    size_t first = version.find(' ');
    size_t second = first == std::string::npos ? first : version.find(' ', first + 1);
    size_t third = second == std::string::npos ? second : version.find(' ', second + 1);
    // Only two characters after the first space are compared with ES, so "OpenGL ESX 2.0 driver"
    // passes and gives "driver". "OpenGLES 2.0 driver" has just two spaces and gives "n/a".
    if (third == std::string::npos || version.rfind("OpenGL", 0) != 0 || version.compare(first + 1, 2, "ES") != 0 ||
        !std::isdigit(static_cast<unsigned char>(version[second + 1])))
        return "n/a";
    // For "OpenGL ES 2.0 " the third space is the last character, so the result is an empty string
    // and not "n/a".
    return version.substr(third + 1);
}

TEST(GlesGpuDetection, DriverVersionFromTheVersionString)
{
    struct Case
    {
        const char* version;
        const char* driver;
    };
    const Case cases[] = {
        {"OpenGL ES 2.0 IMGSGX543-124.1", "IMGSGX543-124.1"},
        {"OpenGL ES 3.0 Apple A7 GPU - 53.13", "Apple A7 GPU - 53.13"},
        {"OpenGL ES 2.0", "n/a"},
        {"OpenGL ES 2.0 ", ""},
        {"OpenGL ESX 2.0 driver", "driver"},
        {"OpenGL ES v2.0 driver", "n/a"},
        {"OpenGLES 2.0 driver", "n/a"},
        {"WebGL ES 2.0 driver", "n/a"},
        {"", "n/a"},
    };
    for (const Case& c : cases)
    {
        // The parser and the test's own rule are held to the same literal answers, so that
        // FillsTheSharedFields can use the rule on whatever version string Mesa reports.
        EXPECT_EQ(ParseDriverVersion(c.version), c.driver) << c.version;
        EXPECT_EQ(ExpectedDriverVersion(c.version), c.driver) << c.version;
    }
    EXPECT_EQ(ParseDriverVersion(nullptr), "n/a");
}

TEST(GlesGpuDetection, VideoMemoryIsTheNextPowerOfTwoOverFour)
{
    // The size is rounded up to a power of two and then divided by four: 1025 becomes 2048 and
    // gives 512, while 1024 stays and gives 256. The last case, 0.25, fails if the division is
    // done in whole numbers.
    const std::pair<int, float> cases[] = {{1000, 256.0f}, {1024, 256.0f}, {1025, 512.0f}, {512, 128.0f}, {1, 0.25f}};
    for (const auto& [physical, expected] : cases)
        EXPECT_EQ(EstimateVideoMemoryMB(physical), expected) << physical;
}

TEST(GlesGpuDetection, FindSubstringInARange)
{
    // The third argument is where the search starts and the fourth is an exclusive end, with -1
    // for the end of the text. SGX occupies positions 8 to 10, so an end of 10 cuts off its X and
    // 11 is the smallest end that finds it.
    EXPECT_EQ(FindSubstring("PowerVR SGX 543", "SGX", 0, -1), 8);
    EXPECT_EQ(FindSubstring("PowerVR SGX 543", "SGX", 9, -1), -1);
    EXPECT_EQ(FindSubstring("PowerVR SGX 543", "SGX", 0, 10), -1);
    EXPECT_EQ(FindSubstring("PowerVR SGX 543", "SGX", 0, 11), 8);
    // An empty pattern is found at the start, whereas a null text on the next line gives -1.
    EXPECT_EQ(FindSubstring("abc", "", 0, -1), 0);
    EXPECT_EQ(FindSubstring(nullptr, "a", 0, -1), -1);
}

// Fixes the physical memory at 1000 MB, so that the video memory estimate is 256 MB on whatever
// machine runs the tests.
class MemoryShell : public GfxShell
{
  public:
    int GetPhysicalMemoryMB() override { return 1000; }
};

// One driver to run the detection on. With mesaLevel 0 the remaining fields script a recorder; any
// other value asks for a Mesa context of that level and leaves them unused.
struct DetectCase
{
    const char* name;
    int mesaLevel;
    const char* renderer; // recorder: null makes glGetString answer null
    const char* version;
    const char* extensions;
    int vertexAttribs;
};

const DetectCase kDetectCases[] = {
    {"AdrenoES3SixteenAttribs", 0, "Adreno (TM) 330", "OpenGL ES 3.0 V@45.0", "GL_KHR_debug GL_EXT_debug_marker", 16},
    {"MaliEightAttribs", 0, "Mali-T628", "OpenGL ES 3.0", "GL_QCOM_alpha_test", 8},
    {"NullStrings", 0, nullptr, nullptr, nullptr, 12},
    {"Mesa", 3, nullptr, nullptr, nullptr, 0},
};

class GlesGpuDetectionES3 : public ::testing::TestWithParam<DetectCase>
{
  protected:
    void SetUp() override
    {
        // Installed before detection asks for the memory size. The shell is a fixture member, so
        // it outlives this pointer, which TearDown clears.
        SetGfxShell(&m_Shell);
        const DetectCase& c = GetParam();
        if (c.mesaLevel != 0)
        {
            std::string reason;
            // A skip in SetUp also keeps the test body from running, so the body can rely on a
            // working GL.
            if (UseMesaGL(c.mesaLevel, &reason) == nullptr)
                GTEST_SKIP() << reason;
            return;
        }
        // Created only for scripted cases; in the Mesa case it stays empty and GetGL() keeps
        // leading to the real library.
        m_Recorder.emplace();
        GLRecorder& gl = **m_Recorder;
        gl.SetString(GL_RENDERER, c.renderer);
        gl.SetString(GL_VENDOR, c.renderer != nullptr ? "Vendor" : nullptr);
        gl.SetString(GL_VERSION, c.version);
        gl.SetString(GL_EXTENSIONS, c.extensions);
        gl.SetInteger(GL_MAX_VERTEX_ATTRIBS, c.vertexAttribs);
        gl.SetInteger(GL_MAX_VARYING_VECTORS, 15);
        gl.SetInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, 16);
        gl.SetInteger(GL_MAX_SAMPLES, 4);
        // Exported in every scripted case, so the debug flags there hang on the extension string
        // alone. glAlphaFuncQCOM is left out: the Mali case names GL_QCOM_alpha_test and must
        // still report no alpha test.
        gl.ExportFunctions(
            {"glDebugMessageControlKHR", "glDebugMessageCallbackKHR", "glPushGroupMarkerEXT", "glPopGroupMarkerEXT"});
    }
    void TearDown() override
    {
        // Runs after a skipped SetUp as well, when there is no recorder and reset does nothing.
        m_Recorder.reset();
        SetGfxShell(nullptr);
    }
    // Maps null to the placeholder that detection is expected to store and print when the driver
    // gives no string.
    static std::string Text(GLenum name)
    {
        const GLubyte* s = GetGL().glGetString(name);
        return s != nullptr ? reinterpret_cast<const char*>(s) : "<unknown>";
    }
    // Starts from 0 because the recorder writes nothing for a limit that was not scripted.
    static GLint Query(GLenum pname)
    {
        GLint value = 0;
        GetGL().glGetIntegerv(pname, &value);
        return value;
    }

    MemoryShell m_Shell;
    std::optional<ScopedGLRecorder> m_Recorder;
};

TEST_P(GlesGpuDetectionES3, FillsTheSharedFields)
{
    GfxCapabilities caps;
    // Has to exist before detection runs, as the text printed there is compared at the end.
    ScopedConsoleCapture console;
    InitGLES30SharedCapabilities(caps);

    EXPECT_EQ(caps.rendererString, Text(GL_RENDERER).c_str());
    EXPECT_EQ(caps.vendorString, Text(GL_VENDOR).c_str());
    EXPECT_EQ(caps.versionString, Text(GL_VERSION).c_str());
    EXPECT_EQ(caps.fullVersionString, caps.versionString);
    // In the NullStrings case the rule is given "<unknown>", which has no spaces, so "n/a" is
    // expected.
    EXPECT_EQ(caps.driverVersionString, ExpectedDriverVersion(Text(GL_VERSION)).c_str());
    EXPECT_EQ(caps.videoMemoryMB, 256.0f);
    const GLint attribs = Query(GL_MAX_VERTEX_ATTRIBS);
    // Twelve or more attributes are reported as 11, so 16 and 12 both give 11, while 8 is passed
    // on unchanged.
    EXPECT_EQ(caps.maxVertexAttribs, attribs >= 12 ? 11 : attribs);
    EXPECT_EQ(caps.maxVaryingVectors, Query(GL_MAX_VARYING_VECTORS));
    EXPECT_EQ(caps.maxVertexTextureUnits, Query(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS));
    EXPECT_EQ(caps.maxSamplesQuery, static_cast<uint32_t>(GL_MAX_SAMPLES));
    EXPECT_TRUE(caps.hasMultisample);
    EXPECT_EQ(caps.maxSamples, Query(GL_MAX_SAMPLES));

    const std::string renderer = Text(GL_RENDERER);
    EXPECT_TRUE(caps.gpuIsPowerVR);
    EXPECT_EQ(caps.gpuIsMali, renderer.find("Mali") != std::string::npos);
    EXPECT_EQ(caps.gpuIsAdreno, renderer.find("Adreno") != std::string::npos);
    EXPECT_EQ(caps.gpuIsTegra, renderer.find("Tegra") != std::string::npos);
    EXPECT_TRUE(caps.clearAtFrameStart);
    EXPECT_EQ(caps.halfFloatType, static_cast<uint32_t>(GL_HALF_FLOAT));
    EXPECT_TRUE(caps.hasUniformBuffers);
    EXPECT_TRUE(caps.useHighpInFragment);

    const GLubyte* extText = GetGL().glGetString(GL_EXTENSIONS);
    const char* extensions = reinterpret_cast<const char*>(extText);
    auto exported = [](const char* name) { return GetGL().lookupExportedFunction(name) != nullptr; };
    // The extension needs a complete pair from one family. If just one KHR function is exported,
    // the plain pair is not considered and the flag is false.
    EXPECT_EQ(caps.hasKhrDebug, TestHasExtension(extensions, "GL_KHR_debug") &&
                                    ((exported("glDebugMessageControlKHR") && exported("glDebugMessageCallbackKHR")) ||
                                     (!exported("glDebugMessageControlKHR") && !exported("glDebugMessageCallbackKHR") &&
                                      exported("glDebugMessageControl") && exported("glDebugMessageCallback"))));
    EXPECT_EQ(caps.hasDebugMarkers, TestHasExtension(extensions, "GL_EXT_debug_marker") &&
                                        exported("glPushGroupMarkerEXT") && exported("glPopGroupMarkerEXT"));
    EXPECT_EQ(caps.hasQcomAlphaTest, TestHasExtension(extensions, "GL_QCOM_alpha_test") && exported("glAlphaFuncQCOM"));

    // The 3.0 table holds the core functions.
    const GlesExtensionFunctions& t = GetGlesExtensionFunctions();
    EXPECT_EQ(&t, &GetGLES30ExtensionFunctions());
    EXPECT_EQ(t.glBindBufferBase, GetGL().glBindBufferBase);
    EXPECT_EQ(t.glMapBufferRange, GetGL().glMapBufferRange);
    EXPECT_EQ(t.glRenderbufferStorageMultisample, GetGL().glRenderbufferStorageMultisample);
    EXPECT_EQ(t.glProgramBinary, GetGL().glProgramBinary);

    const std::string printed = console.GetText();
    std::string expected =
        "Renderer: " + Text(GL_RENDERER) + "\nVendor:   " + Text(GL_VENDOR) + "\nVersion:  " + Text(GL_VERSION) + "\n";
    // The log is expected to hold at most 1023 characters of the extension string, so a longer one
    // is compared cut off.
    expected +=
        extensions != nullptr ? std::string(extensions).substr(0, 1023) : "glGetString(GL_EXTENSIONS) - failure";
    // Only the beginning is compared, which leaves room for further output after the extensions.
    EXPECT_EQ(printed.substr(0, expected.size()), expected);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Drivers, GlesGpuDetectionES3, ::testing::ValuesIn(kDetectCases),
                         [](const ::testing::TestParamInfo<DetectCase>& info) { return std::string(info.param.name); });

TEST(GlesGpuDetection, NoMultisampleLeavesTheSampleCountUnqueried)
{
    ScopedGLRecorder gl;
    GfxCapabilities caps;
    ScopedConsoleCapture console;
    DetectGpuAndDriver(caps);
    // The enum is filled in even without multisample support; it is the count that stays 0, with
    // no glGetIntegerv call made for it.
    EXPECT_EQ(caps.maxSamplesQuery, static_cast<uint32_t>(GL_MAX_SAMPLES));
    EXPECT_EQ(caps.maxSamples, 0);
    EXPECT_TRUE(gl->GetCallsStartingWith({"glGetIntegerv(GL_MAX_SAMPLES"}).empty());
}
} // namespace
