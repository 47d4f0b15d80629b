/*
 * Resolves optional GL functions by name and publishes them through one active table pointer.
 * LoadGLES2ExtensionFunctions fills the 2.0 table, clears the multisampling members and makes the
 * table active; DetectMultisampleExtensions has to run after it, or its findings would be wiped. A
 * look-up overwrites its member, with null when the name is not exported, so a null test tells
 * callers whether a function can be called. The pointer and the tables are process-wide state
 * without locking.
 */
#include "Runtime/GfxDevice/GLES/GlesExtensionFunctions.h"

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionString.h"

#include <cstring>

namespace
{
// Gives readers all-null members before a path is chosen, so s_Active is never null.
const GlesExtensionFunctions s_EmptyTable{};
const GlesExtensionFunctions* s_Active = &s_EmptyTable;

template <class F> void Resolve(F& member, const char* name)
{
    member = reinterpret_cast<F>(LookupGLFunction(name));
}
template <class F> void ResolveWithSuffixes(F& member, const char* name)
{
    member = reinterpret_cast<F>(LookupGLFunctionWithSuffixes(name));
}
} // namespace

const GlesExtensionFunctions& GetGlesExtensionFunctions()
{
    return *s_Active;
}

GlesExtensionFunctions& GetGLES2ExtensionFunctions()
{
    // Static storage keeps the address valid for as long as s_Active may point here.
    static GlesExtensionFunctions s_Table;
    return s_Table;
}

GlesExtensionFunctions& GetGLES30ExtensionFunctions()
{
    static GlesExtensionFunctions s_Table;
    return s_Table;
}

void SetActiveGlesExtensionFunctions(const GlesExtensionFunctions* table)
{
    // Only the address is kept, so the table must outlive its use, and members filled in later are
    // seen at once.
    s_Active = table != nullptr ? table : &s_EmptyTable;
}

void* LookupGLFunction(const char* name)
{
    // What the running GL exports, never a stub: the dispatch back end does the look-up (the EGL back end
    // opens the process image once, lazily and locally, and asks dlsym).
    const GLDispatchTable& gl = GetGL();
    // A back end without the look-up reports each name as not exported.
    if (name == nullptr || gl.lookupExportedFunction == nullptr)
        return nullptr;
    return gl.lookupExportedFunction(name);
}

void* LookupGLFunctionWithSuffixes(const char* name)
{
    // The order is the priority: for glMapBufferRange the plain name wins, then KHR, OES, EXT, and
    // NV last.
    static const char* const kSuffixes[] = {"", "KHR", "OES", "EXT", "NV"};
    for (const char* suffix : kSuffixes)
    {
        const core::string fullName = core::string(name) + suffix;
        if (void* found = LookupGLFunction(fullName.c_str()))
            return found;
    }
    return nullptr;
}

void LoadDebugAndMarkerExtensions(GlesExtensionFunctions& table)
{
    Resolve(table.glPushGroupMarkerEXT, "glPushGroupMarkerEXT");
    Resolve(table.glPopGroupMarkerEXT, "glPopGroupMarkerEXT");
    Resolve(table.glAlphaFuncQCOM, "glAlphaFuncQCOM");

    Resolve(table.glQueryCounter, "glQueryCounterEXT");
    // The two timer functions fall back separately, so one may be EXT and the other NV.
    if (table.glQueryCounter == nullptr)
        Resolve(table.glQueryCounter, "glQueryCounterNV");
    Resolve(table.glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    if (table.glGetQueryObjectui64v == nullptr)
        Resolve(table.glGetQueryObjectui64v, "glGetQueryObjectui64vNV");

    // The pair is taken as a pair: one KHR member found keeps the KHR names (the other stays null).
    Resolve(table.glDebugMessageControl, "glDebugMessageControlKHR");
    Resolve(table.glDebugMessageCallback, "glDebugMessageCallbackKHR");
    if (table.glDebugMessageControl == nullptr && table.glDebugMessageCallback == nullptr)
    {
        Resolve(table.glDebugMessageControl, "glDebugMessageControl");
        Resolve(table.glDebugMessageCallback, "glDebugMessageCallback");
    }
}

void LoadGLES2ExtensionFunctions()
{
    GlesExtensionFunctions& table = GetGLES2ExtensionFunctions();
    LoadDebugAndMarkerExtensions(table);

    ResolveWithSuffixes(table.glGenQueries, "glGenQueries");
    ResolveWithSuffixes(table.glDeleteQueries, "glDeleteQueries");
    ResolveWithSuffixes(table.glBeginQuery, "glBeginQuery");
    ResolveWithSuffixes(table.glEndQuery, "glEndQuery");
    ResolveWithSuffixes(table.glGetQueryObjectuiv, "glGetQueryObjectuiv");
    // Only the OES spelling is tried for the program-binary pair; the suffix walk is not used.
    Resolve(table.glGetProgramBinary, "glGetProgramBinaryOES");
    Resolve(table.glProgramBinary, "glProgramBinaryOES");
    ResolveWithSuffixes(table.glMapBufferRange, "glMapBufferRange");
    ResolveWithSuffixes(table.glUnmapBuffer, "glUnmapBuffer");
    ResolveWithSuffixes(table.glFlushMappedBufferRange, "glFlushMappedBufferRange");

    // Uniform blocks and indexed binding points do not exist on OpenGL ES 2.0; the multisampling members
    // are the multisampling detection's.
    table.glGetActiveUniformBlockiv = nullptr;
    table.glGetActiveUniformBlockName = nullptr;
    table.glUniformBlockBinding = nullptr;
    table.glGetActiveUniformsiv = nullptr;
    table.glBindBufferBase = nullptr;
    table.glRenderbufferStorageMultisample = nullptr;
    table.glResolveMultisampleFramebufferAPPLE = nullptr;
    table.glFramebufferTexture2DMultisample = nullptr;

    // The three look-ups below still reach users, because the active pointer refers to this same
    // table.
    SetActiveGlesExtensionFunctions(&table);

    Resolve(table.glDiscardFramebufferEXT, "glDiscardFramebufferEXT");
    Resolve(table.glMapBufferOES, "glMapBufferOES");
    Resolve(table.glDrawBuffersNV, "glDrawBuffersNV");
}

// The outputs are written only on success, so the caller must set both flags to false beforehand.
void DetectMultisampleExtensions(bool& outApple, bool& outRenderToTexture, uint32_t& maxSamplesQuery)
{
    GlesExtensionFunctions& table = GetGLES2ExtensionFunctions();
    const bool hasApple = QueryGLExtension("GL_APPLE_framebuffer_multisample");
    const bool hasIMG = QueryGLExtension("GL_IMG_multisampled_render_to_texture");
    const bool hasEXT = QueryGLExtension("GL_EXT_multisampled_render_to_texture");

    if (hasApple)
    {
        Resolve(table.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
        Resolve(table.glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
        // The extension name alone is not enough: multisampled storage needs the resolve call too,
        // so half a pair is dropped.
        if (table.glRenderbufferStorageMultisample != nullptr && table.glResolveMultisampleFramebufferAPPLE != nullptr)
        {
            outApple = true;
            maxSamplesQuery = GL_MAX_SAMPLES_APPLE;
        }
        else
        {
            table.glRenderbufferStorageMultisample = nullptr;
            table.glResolveMultisampleFramebufferAPPLE = nullptr;
        }
    }

    if (hasIMG || hasEXT)
    {
        // Both families share this storage member and Resolve overwrites it even with null, so
        // Apple's pointer is saved for the case that the second pair is incomplete.
        const auto appleStorage = table.glRenderbufferStorageMultisample;
        // With both names advertised, IMG is used for the functions and for the sample limit.
        Resolve(table.glRenderbufferStorageMultisample,
                hasIMG ? "glRenderbufferStorageMultisampleIMG" : "glRenderbufferStorageMultisampleEXT");
        Resolve(table.glFramebufferTexture2DMultisample,
                hasIMG ? "glFramebufferTexture2DMultisampleIMG" : "glFramebufferTexture2DMultisampleEXT");
        // If Apple also worked, both flags end up true, while the storage member and the sample
        // limit are those of this family.
        if (table.glRenderbufferStorageMultisample != nullptr && table.glFramebufferTexture2DMultisample != nullptr)
        {
            outRenderToTexture = true;
            maxSamplesQuery = hasIMG ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES_EXT;
        }
        else
        {
            table.glFramebufferTexture2DMultisample = nullptr;
            table.glRenderbufferStorageMultisample = appleStorage;
        }
    }
}
