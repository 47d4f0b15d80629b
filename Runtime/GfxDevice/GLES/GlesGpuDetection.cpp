/*
 * Fills GfxCapabilities from the current GL context: identification strings, limits, vendor flags
 * and optional features. InitGLES30SharedCapabilities drives the sequence: it fills and activates
 * the extension table, runs DetectGpuAndDriver, then sets the fields that depend on the detected
 * values. The order matters because detection and the program-binary cache both read entry points
 * through GetGlesExtensionFunctions, and the cache also reads the renderer string that detection
 * stores. The parsing and estimating helpers work on their arguments alone.
 */
#include "Runtime/GfxDevice/GLES/GlesGpuDetection.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionFunctions.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionString.h"
#include "Runtime/GfxDevice/GLES/GlesProgramBinaryCache.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxShell.h"

#include <cctype>
#include <cstring>

int QueryGLInteger(unsigned int pname, int fallback)
{
    GLint value = fallback;
    GetGL().glGetIntegerv(pname, &value);
    return value;
}

namespace
{
core::string GLStringOrUnknown(GLenum name)
{
    const GLubyte* text = GetGL().glGetString(name);
    return text != nullptr ? core::string(reinterpret_cast<const char*>(text)) : core::string("<unknown>");
}

// Accepts one word at cursor by its test, then moves past the blank that ends it; false when the test fails
// or no blank follows.
template <class Test> bool AcceptWord(const char*& cursor, Test test)
{
    if (!test(cursor))
        return false;
    const char* blank = std::strchr(cursor, ' ');
    if (blank == nullptr)
        return false;
    cursor = blank + 1;
    return true;
}
} // namespace

// The whole match must lie inside the window, and the comparison is case-sensitive. In "Mali-G78",
// searching "G78" from 0 with length -1 gives 5; with length 7 the window ends at 7, the match
// would need 5 + 3 = 8, and the result is -1. A window reaching past the string is cut to its end,
// and an empty text matches at start when start is inside the string.
int FindSubstring(const char* string, const char* text, int start, int length)
{
    if (string == nullptr || text == nullptr || start < 0)
        return -1;
    const int total = static_cast<int>(std::strlen(string));
    const int end = length < 0 || start + length > total ? total : start + length;
    const int textLength = static_cast<int>(std::strlen(text));
    for (int at = start; at + textLength <= end; ++at)
        if (std::strncmp(string + at, text, static_cast<size_t>(textLength)) == 0)
            return at;
    return -1;
}

// Skips three blank-terminated words and returns the rest: "OpenGL ES 3.2 build 7" gives "build
// 7". "OpenGL ES 3.2" alone gives "n/a", because AcceptWord needs a blank after the number too.
// The first two tests compare prefixes only, so a word such as "ES-CM" also passes as "ES".
core::string ParseDriverVersion(const char* version)
{
    if (version == nullptr)
        return "n/a";
    const char* cursor = version;
    const bool accepted =
        AcceptWord(cursor, [](const char* word) { return std::strncmp(word, "OpenGL", 6) == 0; }) &&
        AcceptWord(cursor, [](const char* word) { return std::strncmp(word, "ES", 2) == 0; }) &&
        AcceptWord(cursor, [](const char* word) { return std::isdigit(static_cast<unsigned char>(word[0])) != 0; });
    return accepted ? core::string(cursor) : core::string("n/a");
}

// An exact power of two stays as it is: 3000 rises to 4096 and gives 1024, while 2048 gives 512.
// Zero or a negative size leaves power at 1 and gives 0.25. The 64-bit counter lets the doubling
// pass 2^30 without overflowing an int.
float EstimateVideoMemoryMB(int physicalMemoryMB)
{
    int64_t power = 1;
    while (power < physicalMemoryMB)
        power *= 2;
    return static_cast<float>(power) / 4.0f;
}

void DetectGpuAndDriver(GfxCapabilities& caps)
{
    // These two start at 0, so a query that writes nothing reports no support. maxVertexAttribs
    // and maxVaryingVectors instead fall back to whatever the caller had already put in caps.
    caps.maxSamples = 0;
    caps.maxVertexTextureUnits = 0;
    caps.rendererString = GLStringOrUnknown(GL_RENDERER);
    caps.vendorString = GLStringOrUnknown(GL_VENDOR);
    caps.versionString = GLStringOrUnknown(GL_VERSION);

    caps.driverVersionString = ParseDriverVersion(caps.versionString.c_str());
    caps.fullVersionString = caps.versionString;
    caps.videoMemoryMB = EstimateVideoMemoryMB(GetGfxShell().GetPhysicalMemoryMB());

    caps.maxVertexAttribs = QueryGLInteger(GL_MAX_VERTEX_ATTRIBS, caps.maxVertexAttribs);
    caps.maxVaryingVectors = QueryGLInteger(GL_MAX_VARYING_VECTORS, caps.maxVaryingVectors);
    caps.maxVertexTextureUnits = QueryGLInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, caps.maxVertexTextureUnits);
    // A caller may choose another query enum beforehand; GL_MAX_SAMPLES is used only when the
    // field is still 0.
    if (caps.maxSamplesQuery == 0)
        caps.maxSamplesQuery = GL_MAX_SAMPLES;
    // hasMultisample is an input here, so it must be set before this call; otherwise maxSamples
    // stays 0.
    if (caps.hasMultisample)
        caps.maxSamples = QueryGLInteger(caps.maxSamplesQuery, caps.maxSamples);

    const char* renderer = caps.rendererString.c_str();
    caps.gpuIsPowerVR = FindSubstring(renderer, "PowerVR", 0, -1) >= 0;
    caps.gpuIsMali = FindSubstring(renderer, "Mali", 0, -1) >= 0;
    caps.gpuIsAdreno = FindSubstring(renderer, "Adreno", 0, -1) >= 0;
    caps.gpuIsTegra = FindSubstring(renderer, "Tegra", 0, -1) >= 0;
    // The device's GPU is a PowerVR whatever the string says; the flags after this follow from that.
    caps.gpuIsPowerVR = true;
    caps.clearAtFrameStart = true;

    // A feature needs both its name in the extension string and its entry points. A non-null
    // pointer alone proves little, since a loader may return one for a function the driver does
    // not support.
    const GlesExtensionFunctions& ext = GetGlesExtensionFunctions();
    caps.hasDebugMarkers = QueryGLExtension("GL_EXT_debug_marker") && ext.glPushGroupMarkerEXT != nullptr &&
                           ext.glPopGroupMarkerEXT != nullptr;
    caps.hasQcomAlphaTest = QueryGLExtension("GL_QCOM_alpha_test") && ext.glAlphaFuncQCOM != nullptr;
    caps.hasKhrDebug = QueryGLExtension("GL_KHR_debug") && ext.glDebugMessageControl != nullptr &&
                       ext.glDebugMessageCallback != nullptr;

    PrintConsoleLine("Renderer: %s\n", caps.rendererString.c_str());
    PrintConsoleLine("Vendor:   %s\n", caps.vendorString.c_str());
    PrintConsoleLine("Version:  %s\n", caps.versionString.c_str());
    const char* extensions = GetGLExtensionString();
    if (extensions != nullptr)
        PrintConsoleText(extensions, -1);
    else
        PrintConsoleLine("glGetString(GL_EXTENSIONS) - failure\n");
}

void InitGLES30SharedCapabilities(GfxCapabilities& caps)
{
    // These functions are core in OpenGL ES 3.0, so they are copied from the dispatch table
    // instead of being looked up as extensions. Code that calls through the extension table then
    // works without knowing which GL version supplied the pointer.
    GlesExtensionFunctions& table = GetGLES30ExtensionFunctions();
    LoadDebugAndMarkerExtensions(table);
    const GLDispatchTable& gl = GetGL();
    table.glGenQueries = gl.glGenQueries;
    table.glDeleteQueries = gl.glDeleteQueries;
    table.glBeginQuery = gl.glBeginQuery;
    table.glEndQuery = gl.glEndQuery;
    table.glGetQueryObjectuiv = gl.glGetQueryObjectuiv;
    table.glGetProgramBinary = gl.glGetProgramBinary;
    table.glProgramBinary = gl.glProgramBinary;
    table.glGetActiveUniformBlockiv = gl.glGetActiveUniformBlockiv;
    table.glGetActiveUniformBlockName = gl.glGetActiveUniformBlockName;
    table.glUniformBlockBinding = gl.glUniformBlockBinding;
    table.glGetActiveUniformsiv = gl.glGetActiveUniformsiv;
    table.glBindBufferBase = gl.glBindBufferBase;
    table.glMapBufferRange = gl.glMapBufferRange;
    table.glFlushMappedBufferRange = gl.glFlushMappedBufferRange;
    table.glUnmapBuffer = gl.glUnmapBuffer;
    table.glRenderbufferStorageMultisample = gl.glRenderbufferStorageMultisample;
    // Must come before the detection and the cache set-up below, which test the pointers of the
    // active table.
    SetActiveGlesExtensionFunctions(&table);

    caps.hasMultisample = true;
    DetectGpuAndDriver(caps);
    // The GLSL programs bind at most 11 attribute locations (vertex, colour, normal, 8 texture coordinates).
    if (caps.maxVertexAttribs >= 12)
        caps.maxVertexAttribs = 11;
    caps.halfFloatType = GL_HALF_FLOAT;
    caps.hasProgramBinaryCache = InitProgramBinaryCache(caps);
    caps.hasUniformBuffers = true;
    caps.useHighpInFragment = true;
}
