// Optional entry points: the suffix rules and pairs, on exported names the recorder is told about and on
// what Mesa's GL library really exports.
#include "Runtime/GfxDevice/GLES/GlesExtensionFunctions.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionString.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

namespace
{
// Checks the table of optional GL entry points against lookups the test makes for itself, once on
// Mesa's library and otherwise on a recorder whose exported names are scripted. Raw addresses are
// compared, so a function taken under the wrong suffix shows up even if it would behave the same.
// The multisample cases also script an extension string, because detection there weighs the string
// together with the exports. The last tests cover the word search in that string and its caching
// after the first query. A recorder or a Mesa context has to be in place first, since lookups go
// through GetGL().
void* Exported(const char* name)
{
    return GetGL().lookupExportedFunction(name);
}

// Turns function pointers of different signatures into void*, so that table members can be
// compared with what the lookup returns.
template <class F> void* Address(F function)
{
    return reinterpret_cast<void*>(function);
}

// The suffix rule written out by the test: the first of name, KHR, OES, EXT, NV that exists.
void* FirstWithSuffix(const std::string& name)
{
    // With only the NV and OES variants exported, the loop misses on the plain name and on KHR and
    // stops at OES, so NV is not reached.
    for (const char* suffix : {"", "KHR", "OES", "EXT", "NV"})
        if (void* found = Exported((name + suffix).c_str()))
            return found;
    return nullptr;
}

// Shared by the Mesa test and the recorder test. A name that is not exported gives null on both
// sides, so these comparisons also prove that absent functions leave their members null.
void ExpectTableFollowsTheRules(const GlesExtensionFunctions& t)
{
    EXPECT_EQ(Address(t.glPushGroupMarkerEXT), Exported("glPushGroupMarkerEXT"));
    EXPECT_EQ(Address(t.glPopGroupMarkerEXT), Exported("glPopGroupMarkerEXT"));
    EXPECT_EQ(Address(t.glAlphaFuncQCOM), Exported("glAlphaFuncQCOM"));
    // The timer members are looked up with EXT first and NV second. The plain name has no part in
    // the choice, so a library exporting only glQueryCounter leaves this member null.
    EXPECT_EQ(Address(t.glQueryCounter),
              Exported("glQueryCounterEXT") ? Exported("glQueryCounterEXT") : Exported("glQueryCounterNV"));
    EXPECT_EQ(Address(t.glGetQueryObjectui64v), Exported("glGetQueryObjectui64vEXT")
                                                    ? Exported("glGetQueryObjectui64vEXT")
                                                    : Exported("glGetQueryObjectui64vNV"));
    // A single KHR export decides for both members, so control and callback are not mixed from two
    // families.
    const bool anyKhr = Exported("glDebugMessageControlKHR") || Exported("glDebugMessageCallbackKHR");
    EXPECT_EQ(Address(t.glDebugMessageControl),
              anyKhr ? Exported("glDebugMessageControlKHR") : Exported("glDebugMessageControl"));
    EXPECT_EQ(Address(t.glDebugMessageCallback),
              anyKhr ? Exported("glDebugMessageCallbackKHR") : Exported("glDebugMessageCallback"));
}

TEST(GlesExtensionFunctions, Gles2TableFollowsTheSuffixRulesOnMesa)
{
    std::string reason;
    // Without a usable Mesa context the test is skipped with the harness's reason instead of
    // failing.
    if (UseMesaGL(2, &reason) == nullptr)
        GTEST_SKIP() << reason;
    LoadGLES2ExtensionFunctions();
    const GlesExtensionFunctions& t = GetGlesExtensionFunctions();
    // Compares the addresses of the two tables: loading must make the GLES 2 table the current
    // one, not merely fill an equal copy.
    EXPECT_EQ(&t, &GetGLES2ExtensionFunctions());
    ExpectTableFollowsTheRules(t);
    // From here to glFlushMappedBufferRange any of the five spellings will do, so the expected
    // value comes from the suffix search.
    EXPECT_EQ(Address(t.glGenQueries), FirstWithSuffix("glGenQueries"));
    EXPECT_EQ(Address(t.glGetQueryObjectuiv), FirstWithSuffix("glGetQueryObjectuiv"));
    EXPECT_EQ(Address(t.glMapBufferRange), FirstWithSuffix("glMapBufferRange"));
    EXPECT_EQ(Address(t.glUnmapBuffer), FirstWithSuffix("glUnmapBuffer"));
    EXPECT_EQ(Address(t.glFlushMappedBufferRange), FirstWithSuffix("glFlushMappedBufferRange"));
    // The member names carry no suffix, but only the OES spelling counts. A core
    // glGetProgramBinary in the library must not end up here.
    EXPECT_EQ(Address(t.glGetProgramBinary), Exported("glGetProgramBinaryOES"));
    EXPECT_EQ(Address(t.glProgramBinary), Exported("glProgramBinaryOES"));
    EXPECT_EQ(Address(t.glDiscardFramebufferEXT), Exported("glDiscardFramebufferEXT"));
    EXPECT_EQ(Address(t.glMapBufferOES), Exported("glMapBufferOES"));
    EXPECT_EQ(Address(t.glDrawBuffersNV), Exported("glDrawBuffersNV"));
    // Uniform buffer functions stay null in the GLES 2 table even if the library exports them.
    EXPECT_EQ(t.glBindBufferBase, nullptr);
    EXPECT_EQ(t.glUniformBlockBinding, nullptr);
    // Mesa's library exports its core functions, so the unsuffixed names win where they exist.
    EXPECT_NE(t.glGenQueries, nullptr);
}

TEST(GlesExtensionFunctions, SuffixOrderAndExactNamesOnTheRecorder)
{
    struct Case
    {
        // The order in this list is not the search order: the second case names NV before OES and
        // still expects OES.
        std::vector<const char*> exported;
        const char* expectedMapRange; // name whose fake must be in member 15
    };
    const Case cases[] = {
        {{"glMapBufferRangeEXT"}, "glMapBufferRangeEXT"},
        {{"glMapBufferRangeNV", "glMapBufferRangeOES"}, "glMapBufferRangeOES"},
        {{"glMapBufferRangeKHR", "glMapBufferRange"}, "glMapBufferRange"},
        {{}, nullptr},
    };
    for (const Case& c : cases)
    {
        // A recorder for each case keeps one case's exports from reaching the next. The last case
        // exports nothing and would otherwise find an earlier name.
        ScopedGLRecorder gl;
        for (const char* name : c.exported)
            gl->ExportFunction(name);
        // Has to come after the exports, because the table is filled from lookups made during this
        // call.
        LoadGLES2ExtensionFunctions();
        const GlesExtensionFunctions& t = GetGlesExtensionFunctions();
        EXPECT_EQ(Address(t.glMapBufferRange), c.expectedMapRange ? Exported(c.expectedMapRange) : nullptr);
        // None of the marker, debug or timer names is exported here, so this checks that those
        // members are null.
        ExpectTableFollowsTheRules(t);
    }
}

TEST(GlesExtensionFunctions, DebugPairsAndTimerFallbacks)
{
    {
        // Only the KHR callback: the KHR pair stays, the control is null, the plain names are not asked for.
        ScopedGLRecorder gl;
        gl->ExportFunctions({"glDebugMessageCallbackKHR", "glDebugMessageControl", "glDebugMessageCallback"});
        // A local table is filled directly, which tests the loader apart from the shared GLES 2
        // table.
        GlesExtensionFunctions t;
        LoadDebugAndMarkerExtensions(t);
        EXPECT_EQ(t.glDebugMessageControl, nullptr);
        EXPECT_EQ(Address(t.glDebugMessageCallback), Exported("glDebugMessageCallbackKHR"));
    }
    {
        ScopedGLRecorder gl;
        // With no KHR name present the plain debug pair is taken whole. The timer members are
        // decided one by one: the counter has only NV to take, while the result query has both and
        // takes EXT.
        gl->ExportFunctions({"glDebugMessageControl", "glDebugMessageCallback", "glQueryCounterNV",
                             "glGetQueryObjectui64vEXT", "glGetQueryObjectui64vNV"});
        GlesExtensionFunctions t;
        LoadDebugAndMarkerExtensions(t);
        EXPECT_EQ(Address(t.glDebugMessageControl), Exported("glDebugMessageControl"));
        EXPECT_EQ(Address(t.glDebugMessageCallback), Exported("glDebugMessageCallback"));
        EXPECT_EQ(Address(t.glQueryCounter), Exported("glQueryCounterNV"));
        EXPECT_EQ(Address(t.glGetQueryObjectui64v), Exported("glGetQueryObjectui64vEXT"));
    }
}

TEST(GlesExtensionFunctions, MultisampleDetection)
{
    struct Case
    {
        const char* name;
        const char* extensions;
        std::vector<const char*> exported;
        bool apple, renderToTexture;
        // The enum to query the sample count with, or 0 when no family is usable.
        uint32_t query;
        // Names whose recorder functions must be in the table after detection; null means the
        // member stays empty.
        const char *storage, *resolve, *attach;
    };
    // Naming an extension is not enough, its functions must be exported too. AppleWithoutResolve
    // has the storage function but no resolve, so even storage is expected null.
    // ImgMissingFallsBackToApple lacks the IMG attach function and drops to Apple. In BothFamilies
    // the EXT family supplies storage, attach and the query enum, while the resolve function still
    // comes from Apple.
    const Case cases[] = {
        {"None", "", {}, false, false, 0, nullptr, nullptr, nullptr},
        {"AppleWithoutResolve",
         "GL_APPLE_framebuffer_multisample",
         {"glRenderbufferStorageMultisampleAPPLE"},
         false,
         false,
         0,
         nullptr,
         nullptr,
         nullptr},
        {"Apple",
         "GL_APPLE_framebuffer_multisample",
         {"glRenderbufferStorageMultisampleAPPLE", "glResolveMultisampleFramebufferAPPLE"},
         true,
         false,
         GL_MAX_SAMPLES_APPLE,
         "glRenderbufferStorageMultisampleAPPLE",
         "glResolveMultisampleFramebufferAPPLE",
         nullptr},
        {"ImgPreferredOverExt",
         "GL_IMG_multisampled_render_to_texture GL_EXT_multisampled_render_to_texture",
         {"glRenderbufferStorageMultisampleEXT", "glFramebufferTexture2DMultisampleEXT",
          "glRenderbufferStorageMultisampleIMG", "glFramebufferTexture2DMultisampleIMG"},
         false,
         true,
         GL_MAX_SAMPLES_IMG,
         "glRenderbufferStorageMultisampleIMG",
         nullptr,
         "glFramebufferTexture2DMultisampleIMG"},
        {"ImgMissingFallsBackToApple",
         "GL_APPLE_framebuffer_multisample GL_IMG_multisampled_render_to_texture",
         {"glRenderbufferStorageMultisampleAPPLE", "glResolveMultisampleFramebufferAPPLE",
          "glRenderbufferStorageMultisampleIMG"},
         true,
         false,
         GL_MAX_SAMPLES_APPLE,
         "glRenderbufferStorageMultisampleAPPLE",
         "glResolveMultisampleFramebufferAPPLE",
         nullptr},
        {"BothFamilies",
         "GL_APPLE_framebuffer_multisample GL_EXT_multisampled_render_to_texture",
         {"glRenderbufferStorageMultisampleAPPLE", "glResolveMultisampleFramebufferAPPLE",
          "glRenderbufferStorageMultisampleEXT", "glFramebufferTexture2DMultisampleEXT"},
         true,
         true,
         GL_MAX_SAMPLES_EXT,
         "glRenderbufferStorageMultisampleEXT",
         "glResolveMultisampleFramebufferAPPLE",
         "glFramebufferTexture2DMultisampleEXT"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedGLRecorder gl;
        gl->SetString(GL_EXTENSIONS, c.extensions);
        for (const char* name : c.exported)
            gl->ExportFunction(name);
        bool apple = false, renderToTexture = false;
        uint32_t query = 0;
        DetectMultisampleExtensions(apple, renderToTexture, query);
        // The family is reported through the three out parameters, but the functions land in the
        // shared table. A null expected below therefore also catches a pointer left over from the
        // previous case.
        const GlesExtensionFunctions& t = GetGLES2ExtensionFunctions();
        EXPECT_EQ(apple, c.apple);
        EXPECT_EQ(renderToTexture, c.renderToTexture);
        EXPECT_EQ(query, c.query);
        EXPECT_EQ(Address(t.glRenderbufferStorageMultisample), c.storage ? Exported(c.storage) : nullptr);
        EXPECT_EQ(Address(t.glResolveMultisampleFramebufferAPPLE), c.resolve ? Exported(c.resolve) : nullptr);
        EXPECT_EQ(Address(t.glFramebufferTexture2DMultisample), c.attach ? Exported(c.attach) : nullptr);
    }
}

TEST(GlesExtensionString, WholeWordsOnly)
{
    // The words are chosen to contain other names: GL_EXT_sRGB begins the second, GL_OES_texture
    // begins the third and depth24 ends the first. A plain substring search would accept all
    // three.
    const char* text = "GL_OES_depth24 GL_EXT_sRGB_write_control GL_OES_texture_float";
    struct Case
    {
        const char* name;
        bool present;
    };
    // An empty name counts as absent, and so does a name with a space in it, although the text
    // contains those two words side by side.
    const Case cases[] = {{"GL_OES_depth24", true},
                          {"GL_OES_texture_float", true},
                          {"GL_EXT_sRGB", false},
                          {"GL_OES_texture", false},
                          {"", false},
                          {"GL_OES_depth24 GL_EXT_sRGB_write_control", false},
                          {"depth24", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ExtensionStringHas(text, c.name), c.present) << c.name;
    // A null string, which glGetString can return, means no extensions.
    EXPECT_FALSE(ExtensionStringHas(nullptr, "GL_OES_depth24"));
}

TEST(GlesExtensionString, FetchedOnceAndKept)
{
    ScopedGLRecorder gl;
    gl->SetString(GL_EXTENSIONS, "GL_A GL_B");
    EXPECT_TRUE(QueryGLExtension("GL_A"));
    // Replacing the string after the first query must change nothing: GL_B from the old text is
    // still found and GL_C is not.
    gl->SetString(GL_EXTENSIONS, "GL_C");
    EXPECT_TRUE(QueryGLExtension("GL_B"));
    EXPECT_FALSE(QueryGLExtension("GL_C"));
    // Three queries were made, so a count of one shows that the answer was kept.
    EXPECT_EQ(gl->GetCallsStartingWith({"glGetString("}).size(), 1u);
}

TEST(GlesExtensionString, AgreesWithTheTestsOwnCheckOnMesa)
{
    std::string reason;
    if (UseMesaGL(2, &reason) == nullptr)
        GTEST_SKIP() << reason;
    // Read straight from the GL, so the expected side does not depend on the copy that
    // QueryGLExtension keeps.
    const char* extensions = reinterpret_cast<const char*>(GetGL().glGetString(GL_EXTENSIONS));
    ASSERT_NE(extensions, nullptr);
    // GL_OES_depth is the beginning of GL_OES_depth24, so a partial match would show where the
    // driver lists only the longer name.
    for (const char* name : {"GL_OES_depth24", "GL_EXT_texture_filter_anisotropic", "GL_OES_texture_float",
                             "GL_EXT_texture_rg", "GL_IMG_texture_compression_pvrtc", "GL_OES_depth"})
        EXPECT_EQ(QueryGLExtension(name), TestHasExtension(extensions, name)) << name;
}
} // namespace
