#pragma once
// GlesExtensionFunctions: the process-wide table of optional GL entry points, each null when the running GL
// does not export it. The OpenGL ES 2.0 path fills one instance from whatever extension names exist
// (LoadGLES2ExtensionFunctions); the OpenGL ES 3.0 path fills another from the core functions
// (InitGLES30SharedCapabilities); exactly one is the active table. Every user tests a member (or a
// capability derived from it) before calling it.
//
// Look-ups go through LookupGLFunction, which asks the dispatch table what the running GL exports, so a
// recorded GL answers only the names its test exported.

#include "Platform/GLES/GLDispatch.h"

struct GlesExtensionFunctions
{
    // Members in table order (1 to 28).
    PFNGLPUSHGROUPMARKEREXTPROC glPushGroupMarkerEXT = nullptr;                                   // 1
    PFNGLPOPGROUPMARKEREXTPROC glPopGroupMarkerEXT = nullptr;                                     // 2
    PFNGLGENQUERIESEXTPROC glGenQueries = nullptr;                                                // 3
    PFNGLDELETEQUERIESEXTPROC glDeleteQueries = nullptr;                                          // 4
    PFNGLBEGINQUERYEXTPROC glBeginQuery = nullptr;                                                // 5
    PFNGLENDQUERYEXTPROC glEndQuery = nullptr;                                                    // 6
    PFNGLGETQUERYOBJECTUIVEXTPROC glGetQueryObjectuiv = nullptr;                                  // 7
    PFNGLGETPROGRAMBINARYOESPROC glGetProgramBinary = nullptr;                                    // 8
    PFNGLPROGRAMBINARYOESPROC glProgramBinary = nullptr;                                          // 9
    decltype(GLDispatchTable::glGetActiveUniformBlockiv) glGetActiveUniformBlockiv = nullptr;     // 10
    decltype(GLDispatchTable::glGetActiveUniformBlockName) glGetActiveUniformBlockName = nullptr; // 11
    decltype(GLDispatchTable::glUniformBlockBinding) glUniformBlockBinding = nullptr;             // 12
    decltype(GLDispatchTable::glGetActiveUniformsiv) glGetActiveUniformsiv = nullptr;             // 13
    decltype(GLDispatchTable::glBindBufferBase) glBindBufferBase = nullptr;                       // 14
    PFNGLMAPBUFFERRANGEEXTPROC glMapBufferRange = nullptr;                                        // 15
    PFNGLUNMAPBUFFEROESPROC glUnmapBuffer = nullptr;                                              // 16
    PFNGLFLUSHMAPPEDBUFFERRANGEEXTPROC glFlushMappedBufferRange = nullptr;                        // 17
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC glRenderbufferStorageMultisample = nullptr;        // 18
    PFNGLALPHAFUNCQCOMPROC glAlphaFuncQCOM = nullptr;                                             // 19
    PFNGLDEBUGMESSAGECONTROLKHRPROC glDebugMessageControl = nullptr;                              // 20
    PFNGLDEBUGMESSAGECALLBACKKHRPROC glDebugMessageCallback = nullptr;                            // 21
    PFNGLQUERYCOUNTEREXTPROC glQueryCounter = nullptr;                                            // 22
    PFNGLGETQUERYOBJECTUI64VEXTPROC glGetQueryObjectui64v = nullptr;                              // 23
    PFNGLDISCARDFRAMEBUFFEREXTPROC glDiscardFramebufferEXT = nullptr;                             // 24
    PFNGLMAPBUFFEROESPROC glMapBufferOES = nullptr;                                               // 25
    PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC glResolveMultisampleFramebufferAPPLE = nullptr;   // 26
    PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEEXTPROC glFramebufferTexture2DMultisample = nullptr;      // 27
    PFNGLDRAWBUFFERSNVPROC glDrawBuffersNV = nullptr;                                             // 28
};

// The table in use (an all-null table until a path made its own active).
const GlesExtensionFunctions& GetGlesExtensionFunctions();
// The two instances; a path fills its own and makes it active.
GlesExtensionFunctions& GetGLES2ExtensionFunctions();
GlesExtensionFunctions& GetGLES30ExtensionFunctions();
void SetActiveGlesExtensionFunctions(const GlesExtensionFunctions* table);

// Address of the entry point the running GL exports under that name, or null.
void* LookupGLFunction(const char* name);
// The look-up with the suffix rule: the name itself, then with "KHR", "OES", "EXT" and "NV"; the first
// found wins.
void* LookupGLFunctionWithSuffixes(const char* name);

// Members 1, 2, 19, 22, 23, 20 and 21, in that order: the KHR debug pair, the unsuffixed pair only when
// neither KHR name exists; the NV timer names only where the EXT name is missing.
void LoadDebugAndMarkerExtensions(GlesExtensionFunctions& table);

// Fills the OpenGL ES 2.0 instance and makes it active (see the .cpp for the order).
void LoadGLES2ExtensionFunctions();

// Looks for the Apple, IMG and EXT multisampling extensions and their entry points (members 18, 26, 27 of
// the OpenGL ES 2.0 table). outApple / outRenderToTexture say which family works; maxSamplesQuery becomes
// the sample-limit enum of the last family found, untouched when none.
void DetectMultisampleExtensions(bool& outApple, bool& outRenderToTexture, uint32_t& maxSamplesQuery);
