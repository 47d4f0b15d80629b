// The OpenGL ES 2.0 capability set-up, on the recorder with scripted drivers and on Mesa: every check
// compares the record with what the same GL answers to the test's own queries, so the recorder cases pin
// the edge values and the Mesa cases show the rules hold on a real driver.
#include "Runtime/GfxDevice/GLES/GlesCapabilitiesGLES20.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionFunctions.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace
{
// One parameter row for GlesCapabilitiesTest. When mesaLevel is non-zero, SetUp returns before it
// reads any of the fields below it, so the Mesa rows can leave renderer and extensions null.
struct CapsCase
{
    // Becomes the suffix of the test name through the generator at the instantiation, so it has to
    // be unique and made of letters and digits.
    const char* name;
    int mesaLevel; // 0: the recorder with script below
    const char* renderer;
    const char* extensions;
    int combinedUnits; // -1: the query writes nothing
    // Entry points the recorder should report as exported. They are listed apart from the
    // extension string so that a row can advertise an extension without its function, as
    // DrawBuffersWithoutEntryPoint does.
    std::vector<const char*> exported;
};

// Some extensions are here without their partner on purpose of the rules below: GL_EXT_sRGB comes
// without GL_NV_sRGB_formats, so hasSRGB is expected false, and GL_OES_texture_float without
// GL_EXT_color_buffer_float, so no float target may be probed. The half-float pair and
// GL_EXT_texture_rg are complete, which allows three half-float probes.
const char* const kDeviceExtensions =
    "GL_EXT_texture_filter_anisotropic GL_APPLE_texture_max_level GL_EXT_blend_minmax GL_OES_texture_npot "
    "GL_IMG_texture_compression_pvrtc GL_EXT_texture_format_BGRA8888 GL_OES_packed_depth_stencil "
    "GL_OES_depth_texture GL_EXT_shadow_samplers GL_OES_depth24 GL_OES_mapbuffer GL_EXT_map_buffer_range "
    "GL_EXT_discard_framebuffer GL_OES_texture_half_float GL_EXT_color_buffer_half_float GL_EXT_texture_rg "
    "GL_OES_texture_float GL_EXT_sRGB GL_OES_vertex_half_float GL_OES_texture_half_float_linear "
    "GL_APPLE_framebuffer_multisample GL_EXT_debug_marker";

// Each scripted row aims at one rule: the unit counts 32, 0 and "no answer" hit the ends of the
// clamp, and the later rows offer an extension with or without the second condition it depends on.
// A new row runs through all the TEST_P bodies, so its expectations follow from its strings and
// need no extra code.
const CapsCase kCases[] = {
    {"DeviceLike",
     0,
     "PowerVR SGX 543",
     kDeviceExtensions,
     8,
     {"glMapBufferOES", "glUnmapBufferOES", "glMapBufferRangeEXT", "glDiscardFramebufferEXT",
      "glRenderbufferStorageMultisampleAPPLE", "glResolveMultisampleFramebufferAPPLE", "glPushGroupMarkerEXT",
      "glPopGroupMarkerEXT"}},
    {"ThirtyTwoUnits", 0, "Mali-400", "GL_EXT_texture_compression_s3tc", 32, {}},
    {"ZeroUnits", 0, "Adreno 320", "GL_OES_packed_depth_stencil GL_OES_depth_texture", 0, {}},
    {"QueryWritesNothing", 0, "Tegra 3", "", -1, {}},
    {"FloatWithoutColorBufferFloat", 0, "PowerVR", "GL_OES_texture_float GL_EXT_texture_rg", 8, {}},
    {"SRGBWithoutNVFormats", 0, "PowerVR", "GL_EXT_sRGB", 8, {}},
    {"DrawBuffersWithoutEntryPoint", 0, "PowerVR", "GL_NV_draw_buffers GL_NV_fbo_color_attachments", 8, {}},
    {"DrawBuffersWithEntryPoint",
     0,
     "PowerVR",
     "GL_NV_draw_buffers GL_NV_fbo_color_attachments",
     8,
     {"glDrawBuffersNV"}},
    {"MesaGLES2", 2, nullptr, nullptr, 0, {}},
    {"MesaGLES3", 3, nullptr, nullptr, 0, {}},
};

// Gives each TEST_P body a current GL, either a scripted recorder or Mesa. The bodies get their
// expected values through Has and Query, which ask that same GL, so one set of checks serves both
// kinds of row.
class GlesCapabilitiesTest : public ::testing::TestWithParam<CapsCase>
{
  protected:
    void SetUp() override
    {
        const CapsCase& c = GetParam();
        // The Mesa branch leaves m_Recorder empty, which is what OnRecorder tests later. If the
        // context cannot be created, GTEST_SKIP returns from SetUp and GoogleTest does not run the
        // test body.
        if (c.mesaLevel != 0)
        {
            std::string reason;
            if (UseMesaGL(c.mesaLevel, &reason) == nullptr)
                GTEST_SKIP() << reason;
            return;
        }
        m_Recorder.emplace();
        // The first star unwraps the optional, the second reaches the GLRecorder inside the scoped
        // object.
        GLRecorder& gl = **m_Recorder;
        gl.SetString(GL_RENDERER, c.renderer);
        gl.SetString(GL_EXTENSIONS, c.extensions);
        // With -1 no value is scripted, so the query leaves its output variable untouched;
        // scripting -1 itself would test a negative answer instead.
        if (c.combinedUnits >= 0)
            gl.SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, c.combinedUnits);
        gl.SetInteger(GL_MAX_TEXTURE_SIZE, 4096);
        gl.SetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE, 2048);
        gl.SetInteger(GL_MAX_RENDERBUFFER_SIZE, 4096);
        // Scripted for rows without the anisotropy extension too. An init that read the limit
        // without checking the extension would then report 8 where the test expects 1.
        gl.SetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 8);
        // Chosen above the limit of 4 that the tests expect for maxMRTs, so the clamp is visible.
        gl.SetInteger(GL_MAX_DRAW_BUFFERS, 8);
        // The probe test reads both bindings before and after the init into variables that start
        // at -1 and -2. Without an answer, those two could not compare equal.
        gl.SetInteger(GL_FRAMEBUFFER_BINDING, 0);
        gl.SetInteger(GL_RENDERBUFFER_BINDING, 0);
        for (const char* name : c.exported)
            gl.ExportFunction(name);
    }
    // On a Mesa row or after a skip the optional is already empty and the reset does nothing.
    void TearDown() override { m_Recorder.reset(); }

    // The GL's own answers, asked by the test.
    static std::string Extensions()
    {
        // glGetString may return null, and building a std::string from a null pointer is
        // undefined, so null is turned into an empty list.
        const GLubyte* text = GetGL().glGetString(GL_EXTENSIONS);
        return text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    // Matches with the harness's own helper, so the expected value does not come from the code
    // under test. The temporary string lives until the call has returned, which keeps the c_str
    // pointer valid.
    static bool Has(const char* name) { return TestHasExtension(Extensions().c_str(), name); }
    // Tells "the GL wrote nothing" apart from a real answer, including 0. Callers then choose the
    // fallback with value_or, or call value() where an answer is required.
    static std::optional<GLint> Query(GLenum pname)
    {
        // A sentinel that none of the scripted values uses. If it is still there after the call,
        // the query did not write.
        GLint value = -12345;
        GetGL().glGetIntegerv(pname, &value);
        if (value == -12345)
            return std::nullopt;
        return value;
    }
    bool OnRecorder() const { return m_Recorder.has_value(); }

    // Holds a value on the scripted rows only. It is optional because creating the recorder has to
    // wait until SetUp knows the row is not a Mesa one.
    std::optional<ScopedGLRecorder> m_Recorder;
};

TEST_P(GlesCapabilitiesTest, LimitsAreQueriedAndUnitCountsClamped)
{
    GfxCapabilities caps;
    // The init prints the driver's identification, so the capture has to exist before the call.
    ScopedConsoleCapture console;
    InitGLES20Capabilities(caps);

    // The fallback is applied before the clamp: no answer gives 16, 32 gives 16, 0 gives 1, and 8
    // stays 8. The three unit counts below must all carry this same number.
    const int units = std::clamp(Query(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS).value_or(16), 1, 16);
    EXPECT_EQ(caps.maxTexUnits, units);
    EXPECT_EQ(caps.maxTexImageUnits, units);
    EXPECT_EQ(caps.maxTexCoords, units);
    // value() throws if the GL gave no answer, which fails the test; SetUp scripts these three
    // limits for that reason.
    EXPECT_EQ(caps.maxTextureSize, Query(GL_MAX_TEXTURE_SIZE).value());
    EXPECT_EQ(caps.maxCubeMapSize, Query(GL_MAX_CUBE_MAP_TEXTURE_SIZE).value());
    EXPECT_EQ(caps.maxRenderTextureSize, Query(GL_MAX_RENDERBUFFER_SIZE).value());
    EXPECT_EQ(caps.maxAnisoLevel,
              Has("GL_EXT_texture_filter_anisotropic") ? Query(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT).value_or(1) : 1);
    // From here on the expected values are constants, the same for all drivers in the table.
    EXPECT_EQ(caps.shaderLevel, 30);
    EXPECT_EQ(caps.maxLights, 4);
    EXPECT_EQ(caps.halfFloatType, static_cast<uint32_t>(GL_HALF_FLOAT_OES));
    EXPECT_FALSE(caps.hasUniformBuffers);
    // What other subsystems read of this path.
    EXPECT_EQ(caps.shaderPlatform, 8);
    EXPECT_TRUE(caps.hasFixedFunction);
    EXPECT_TRUE(caps.noSoftShadows);
    EXPECT_FALSE(caps.hasNativeShadowMapFiltering || caps.disableShadowMapFiltering ||
                 caps.forceSpotLightDepthShadows || caps.hasScreenSpaceShadows || caps.hasRGBMLightmaps ||
                 caps.hasBlendLogicOps || caps.cpuTextureUpdates);
}

TEST_P(GlesCapabilitiesTest, ExtensionFlagsFollowTheExtensionString)
{
    GfxCapabilities caps;
    ScopedConsoleCapture console;
    InitGLES20Capabilities(caps);

    EXPECT_EQ(caps.hasAnisoFilter, Has("GL_EXT_texture_filter_anisotropic"));
    EXPECT_EQ(caps.hasMipLevelBias, Has("GL_EXT_texture_lod_bias"));
    EXPECT_EQ(caps.hasMipMaxLevel, Has("GL_APPLE_texture_max_level"));
    EXPECT_EQ(caps.hasBlendMinMax, Has("GL_EXT_blend_minmax"));
    // The conditional operator binds more loosely than ||, so this reads as (either extension) ? 2
    // : 1.
    EXPECT_EQ(caps.npotSupport, Has("GL_OES_texture_npot") || Has("GL_ARB_texture_non_power_of_two") ? 2 : 1);
    EXPECT_EQ(caps.npotRenderTextureSupport, caps.npotSupport);
    EXPECT_EQ(caps.hasSRGB, Has("GL_EXT_sRGB") && Has("GL_NV_sRGB_formats"));
    EXPECT_EQ(caps.hasPackedDepthStencil, Has("GL_OES_packed_depth_stencil"));
    EXPECT_EQ(caps.hasTwoSidedStencil, Has("GL_OES_packed_depth_stencil"));
    // gpuIsAdreno is taken from the caps just filled, so this checks the rule and not the vendor
    // detection. Where the flag is set, packed depth-stencil alone is not enough: without
    // GL_OES_depth_texture_cube_map the result must be false.
    const bool stencilInDepth =
        Has("GL_OES_packed_depth_stencil") && !(caps.gpuIsAdreno && !Has("GL_OES_depth_texture_cube_map"));
    EXPECT_EQ(caps.hasStencilInDepthTexture, stencilInDepth);
    const bool depthTexture = Has("GL_OES_depth_texture") || Has("GL_GOOGLE_depth_texture");
    EXPECT_EQ(caps.hasDepthTexture, depthTexture);
    // Needs both parts. On the ZeroUnits row the depth texture and the packed format are both
    // listed, so the outcome hangs on the Adreno rule above.
    EXPECT_EQ(caps.hasDepthStencilTexture, stencilInDepth && depthTexture);
    EXPECT_EQ(caps.hasShadowCompare, Has("GL_EXT_shadow_samplers"));
    EXPECT_EQ(caps.hasHalfFloatVertices, Has("GL_OES_vertex_half_float"));
    EXPECT_EQ(caps.hasDepth24, Has("GL_OES_depth24"));
    EXPECT_EQ(caps.hasHalfFloatLinear, Has("GL_OES_texture_half_float_linear"));
    EXPECT_EQ(caps.hasNonLinearDepth, Has("GL_NV_depth_nonlinear"));

    const GLDispatchTable& gl = GetGL();
    auto exported = [&](const char* name) { return gl.lookupExportedFunction(name) != nullptr; };
    // Any one of the five spellings will do for unmapping, and both map flags below depend on it:
    // a buffer that can be mapped but not unmapped must not be reported as mappable.
    const bool unmap = exported("glUnmapBuffer") || exported("glUnmapBufferKHR") || exported("glUnmapBufferOES") ||
                       exported("glUnmapBufferEXT") || exported("glUnmapBufferNV");
    const bool mapRange = exported("glMapBufferRange") || exported("glMapBufferRangeKHR") ||
                          exported("glMapBufferRangeOES") || exported("glMapBufferRangeEXT") ||
                          exported("glMapBufferRangeNV");
    // Unlike the range variant, plain mapping is accepted only under its OES name. DeviceLike
    // exports glMapBufferOES, glMapBufferRangeEXT and glUnmapBufferOES, so both flags are expected
    // true there.
    EXPECT_EQ(caps.hasMapBuffer, Has("GL_OES_mapbuffer") && exported("glMapBufferOES") && unmap);
    EXPECT_EQ(caps.hasMapBufferRange, Has("GL_EXT_map_buffer_range") && mapRange && unmap);
    EXPECT_EQ(caps.hasDiscardFramebuffer, Has("GL_EXT_discard_framebuffer") && exported("glDiscardFramebufferEXT"));
    // Both extensions and the entry point are required. The two DrawBuffers rows differ just in
    // the exported function, so they isolate that last condition.
    const bool drawBuffers =
        Has("GL_NV_draw_buffers") && Has("GL_NV_fbo_color_attachments") && exported("glDrawBuffersNV");
    EXPECT_EQ(caps.hasNVDrawBuffers, drawBuffers);
    // With draw buffers the scripted 8 is clamped to 4. Otherwise the count must equal that of a
    // default-constructed GfxCapabilities, so a changed default needs no edit here.
    if (drawBuffers)
        EXPECT_EQ(caps.maxMRTs, std::clamp(Query(GL_MAX_DRAW_BUFFERS).value_or(1), 1, 4));
    else
        EXPECT_EQ(caps.maxMRTs, GfxCapabilities().maxMRTs);

    // Vendor flags: identification always claims PowerVR on this path.
    EXPECT_TRUE(caps.gpuIsPowerVR);
    EXPECT_TRUE(caps.alphaTestOffForTinyGreater);
    EXPECT_TRUE(caps.clientMemoryForDynamicGeometry);
    EXPECT_TRUE(caps.dynamicBuffersInClientMemoryOnly);
    EXPECT_EQ(caps.needsFlushAfterTextureUpload, caps.gpuIsAdreno);
    // Depends on the shell facts being at their defaults; the shell test at the end of the file
    // puts them back after changing them.
    EXPECT_FALSE(caps.needsFullColorMaskWhenBlending);
}

TEST_P(GlesCapabilitiesTest, TextureFormatsFollowTheExtensionString)
{
    GfxCapabilities caps;
    ScopedConsoleCapture console;
    InitGLES20Capabilities(caps);
    // This one extension switches on formats 10, 11 and 12 together, while the narrower names
    // below each switch on one. The ThirtyTwoUnits row lists it alone, so all three are expected
    // there.
    const bool s3tc = Has("GL_EXT_texture_compression_s3tc");
    EXPECT_EQ(caps.supportsTextureFormat[10], s3tc || Has("GL_EXT_texture_compression_dxt1"));
    EXPECT_EQ(caps.supportsTextureFormat[11], s3tc || Has("GL_CHROMIUM_texture_compression_dxt3"));
    EXPECT_EQ(caps.supportsTextureFormat[12], s3tc || Has("GL_CHROMIUM_texture_compression_dxt5"));
    EXPECT_EQ(caps.supportsTextureFormat[14],
              Has("GL_APPLE_texture_format_BGRA8888") || Has("GL_EXT_texture_format_BGRA8888"));
    for (int format = 30; format <= 33; ++format)
        EXPECT_EQ(caps.supportsTextureFormat[format], Has("GL_IMG_texture_compression_pvrtc")) << format;
    EXPECT_EQ(caps.supportsTextureFormat[34], Has("GL_OES_compressed_ETC1_RGB8_texture"));
    // Two alternative names for the same support; either one enables formats 35 and 36 together.
    const bool atc = Has("GL_AMD_compressed_ATC_texture") || Has("GL_ATI_texture_compression_atitc");
    EXPECT_EQ(caps.supportsTextureFormat[35], atc);
    EXPECT_EQ(caps.supportsTextureFormat[36], atc);
    for (int format : {5, 8, 9})
        EXPECT_FALSE(caps.supportsTextureFormat[format]) << format;
}

TEST_P(GlesCapabilitiesTest, RenderTextureFormatsAreProbedOnlyWithTheirExtensions)
{
    // The before and after variables start at different values, so a query that never writes
    // cannot pass as a restored binding.
    GLint framebufferBefore = -1, renderbufferBefore = -1;
    GetGL().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebufferBefore);
    GetGL().glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbufferBefore);

    GfxCapabilities caps;
    ScopedConsoleCapture console;
    InitGLES20Capabilities(caps);
    const bool* rt = caps.supportsRenderTextureFormat;

    EXPECT_TRUE(rt[0]);
    // Compared with the caps flag rather than the extension string; the flag itself is checked
    // against the string in ExtensionFlagsFollowTheExtensionString.
    EXPECT_EQ(rt[1], caps.hasDepthTexture);
    EXPECT_EQ(rt[3], caps.hasShadowCompare);
    EXPECT_FALSE(rt[8]);
    EXPECT_FALSE(rt[10]);
    EXPECT_EQ(rt[16], Has("GL_EXT_texture_rg"));
    // Sampling and rendering are separate extensions, and a float target needs both.
    // FloatWithoutColorBufferFloat lists just the first, so formats 11, 12 and 14 must stay off.
    const bool floats = Has("GL_OES_texture_float") && Has("GL_EXT_color_buffer_float");
    const bool halves = Has("GL_OES_texture_half_float") && Has("GL_EXT_color_buffer_half_float");
    const bool rg = Has("GL_EXT_texture_rg");
    // Only the negative direction is asserted here and in the blocks below. When the extensions
    // are present, the framebuffer status decides, and the driver may still refuse the format.
    if (!floats)
    {
        EXPECT_FALSE(rt[11] || rt[12] || rt[14]);
    }
    if (!floats || !rg)
    {
        EXPECT_FALSE(rt[12] || rt[14]);
    }
    if (!halves)
    {
        EXPECT_FALSE(rt[2] || rt[13] || rt[15]);
    }
    if (!halves || !rg)
    {
        EXPECT_FALSE(rt[13] || rt[15]);
    }

    // The probe leaves the bindings as they were.
    GLint framebufferAfter = -2, renderbufferAfter = -2;
    GetGL().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebufferAfter);
    GetGL().glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbufferAfter);
    EXPECT_EQ(framebufferAfter, framebufferBefore);
    EXPECT_EQ(renderbufferAfter, renderbufferBefore);

    if (OnRecorder())
    {
        // Exactly the probes the extensions allow, and nothing with a float type otherwise.
        int floatImages = 0, halfImages = 0;
        // Each find yields 0 or 1, which is added to the count. "GL_FLOAT" does not occur inside
        // "GL_HALF_FLOAT_OES", so a half-float image is not counted twice.
        for (const std::string& call : (*m_Recorder)->GetCallsStartingWith({"glTexImage2D("}))
        {
            floatImages += call.find("GL_FLOAT") != std::string::npos;
            halfImages += call.find("GL_HALF_FLOAT_OES") != std::string::npos;
        }
        // One probe for the base format, plus two more when GL_EXT_texture_rg is present.
        // DeviceLike has the half-float pair and rg but no renderable float, which gives 3
        // half-float images and 0 float images.
        EXPECT_EQ(floatImages, floats ? (rg ? 3 : 1) : 0);
        EXPECT_EQ(halfImages, halves ? (rg ? 3 : 1) : 0);
    }
    else
    {
        // Mesa renders to the 16-bit formats.
        EXPECT_TRUE(rt[4] && rt[5] && rt[6]);
    }
}

TEST_P(GlesCapabilitiesTest, IdentificationIsPrinted)
{
    GfxCapabilities caps;
    ScopedConsoleCapture console;
    InitGLES20Capabilities(caps);
    // Uses the same "<unknown>" placeholder the init is expected to print for a null string.
    const auto text = [](GLenum name)
    {
        const GLubyte* s = GetGL().glGetString(name);
        return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string("<unknown>");
    };
    const std::string printed = console.GetText();
    EXPECT_NE(printed.find("Renderer: " + text(GL_RENDERER) + "\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Vendor:   " + text(GL_VENDOR) + "\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Version:  " + text(GL_VERSION) + "\n"), std::string::npos) << printed;
    const std::string extensions = Extensions();
    // Searching for an empty string succeeds in any text, so the check would prove nothing.
    if (!extensions.empty())
    {
        // At most the first 1023 characters are required in the output, so a long Mesa list that
        // is cut after that point still passes.
        EXPECT_NE(printed.find(extensions.substr(0, std::min<size_t>(extensions.size(), 1023))), std::string::npos);
    }
    EXPECT_EQ(caps.rendererString, text(GL_RENDERER).c_str());
    EXPECT_EQ(caps.fullVersionString, caps.versionString);
}

INSTANTIATE_TEST_SUITE_P(Drivers, GlesCapabilitiesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CapsCase>& info) { return std::string(info.param.name); });

// ---- Recorder-only: the exact probe sequence and the edge values --------------------------------------------

TEST(GlesCapabilitiesProbe, IncompleteFormatStillTestsTheFollowingOnesWithTheSameObjects)
{
    ScopedGLRecorder gl;
    // The statuses are handed out in order, one for each glCheckFramebufferStatus. Formats 4, 5
    // and 6 are tested in that order, so the incomplete answer lands on 5, and 6 shows that the
    // loop goes on after a failure.
    gl->PushFramebufferStatus(GL_FRAMEBUFFER_COMPLETE);
    gl->PushFramebufferStatus(GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT);
    gl->PushFramebufferStatus(GL_FRAMEBUFFER_COMPLETE);
    // Non-zero names, so that putting back the earlier bindings can be told from simply binding 0.
    gl->SetInteger(GL_FRAMEBUFFER_BINDING, 7);
    gl->SetInteger(GL_RENDERBUFFER_BINDING, 3);
    GfxCapabilities caps;
    ScopedConsoleCapture console;
    InitGLES20Capabilities(caps);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[4]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[5]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[6]);

    // Filters by prefix: queries and other set-up calls drop out, and "glDelete" takes in the
    // framebuffer, renderbuffer and texture deletions.
    const std::vector<std::string> probe = gl->GetCallsStartingWith(
        {"glGenFramebuffers", "glBindFramebuffer", "glGenRenderbuffers", "glBindRenderbuffer", "glRenderbufferStorage",
         "glGenTextures", "glBindTexture", "glTexImage2D", "glFramebufferTexture2D", "glFramebufferRenderbuffer",
         "glCheckFramebufferStatus", "glDelete"});
    // One framebuffer, one depth renderbuffer and one texture serve all three formats; the texture
    // is unbound after each check and bound again for the next. At the end, the attachments are
    // removed while the probe framebuffer is still bound, because those calls act on the bound
    // one. Each earlier binding is then restored before its probe object is deleted.
    const std::vector<std::string> expected = {
        "glGenFramebuffers(1, ptr)",
        "glBindFramebuffer(GL_FRAMEBUFFER, 1)",
        "glGenRenderbuffers(1, ptr)",
        "glBindRenderbuffer(GL_RENDERBUFFER, 1)",
        "glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8)",
        "glGenTextures(1, ptr)",
        "glBindTexture(GL_TEXTURE_2D, 1)",
        "glTexImage2D(GL_TEXTURE_2D, 0, 6407, 8, 8, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, null)",
        "glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 1, 0)",
        "glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 1)",
        "glCheckFramebufferStatus(GL_FRAMEBUFFER)",
        "glBindTexture(GL_TEXTURE_2D, 0)",
        "glBindTexture(GL_TEXTURE_2D, 1)",
        "glTexImage2D(GL_TEXTURE_2D, 0, 6408, 8, 8, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, null)",
        "glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 1, 0)",
        "glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 1)",
        "glCheckFramebufferStatus(GL_FRAMEBUFFER)",
        "glBindTexture(GL_TEXTURE_2D, 0)",
        "glBindTexture(GL_TEXTURE_2D, 1)",
        "glTexImage2D(GL_TEXTURE_2D, 0, 6408, 8, 8, 0, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, null)",
        "glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 1, 0)",
        "glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 1)",
        "glCheckFramebufferStatus(GL_FRAMEBUFFER)",
        "glBindTexture(GL_TEXTURE_2D, 0)",
        "glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0)",
        "glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0)",
        "glBindFramebuffer(GL_FRAMEBUFFER, 7)",
        "glDeleteFramebuffers(1, ptr)",
        "glBindRenderbuffer(GL_RENDERBUFFER, 3)",
        "glDeleteRenderbuffers(1, ptr)",
        "glDeleteTextures(1, ptr)",
    };
    EXPECT_EQ(probe, expected);
}

TEST(GlesCapabilitiesShell, FullColorMaskOnlyForGenerationTenOnSystemVersionsFrom43Below50)
{
    struct Case
    {
        int generation;
        const char* version;
        bool expected;
    };
    // "4.10" shows that the version parts are compared as numbers: as a decimal it would fall
    // below 4.3. "4.2.1" and "5.0" sit just outside the two ends of the range, an empty version
    // counts as no match, and generation 9 fails even with a matching version.
    const Case cases[] = {{10, "4.3", true},    {10, "4.3.5", true}, {10, "4.10", true}, {10, "5.0", false},
                          {10, "4.2.1", false}, {10, "", false},     {9, "4.3", false}};
    for (const Case& c : cases)
    {
        ScopedGLRecorder gl;
        // The facts are shared state reached by reference, and they must be in place before the
        // init reads them.
        GetGlesShellFacts().deviceGeneration = c.generation;
        GetGlesShellFacts().systemVersion = c.version;
        GfxCapabilities caps;
        ScopedConsoleCapture console;
        InitGLES20Capabilities(caps);
        EXPECT_EQ(caps.needsFullColorMaskWhenBlending, c.expected) << c.generation << " " << c.version;
    }
    // Without this the last row, generation 9 with "4.3", would leak into tests that run later.
    // The EXPECT in the loop does not stop the test, so a failed row still gets here.
    GetGlesShellFacts() = GlesShellFacts{};
}
} // namespace
