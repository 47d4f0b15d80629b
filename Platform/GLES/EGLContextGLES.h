#pragma once
// EGLContextGLES: a real OpenGL ES context from EGL without any display: Mesa's surfaceless platform
// (EGL_PLATFORM_SURFACELESS_MESA, llvmpipe), with a pbuffer standing for the shell's framebuffer. It fills a
// GLDispatchTable with the context's entry points. OpenGL ES 2.0 and 3.x contexts; Mesa may hand out a
// higher version than asked for that is compatible with it (an ES 2.0 request commonly reports 3.2).

#include "Platform/GLES/GLDispatch.h"

#include <string>

class EGLContextGLES
{
  public:
    EGLContextGLES() = default;
    ~EGLContextGLES();
    EGLContextGLES(const EGLContextGLES&) = delete;
    EGLContextGLES& operator=(const EGLContextGLES&) = delete;

    // Makes a context of OpenGL ES level glLevel (2 or 3) with a width x height RGBA8 pbuffer that has a
    // 24-bit depth and 8-bit stencil buffer, makes it current and fills the dispatch table. False, with the
    // reason in failureReason, when EGL has no surfaceless platform or cannot make such a context. With
    // shareWith the new context joins that context's share group (textures, buffers and renderbuffers are
    // seen by both); shareWith must have been made by Create and still exist.
    bool Create(int glLevel, int width, int height, std::string* failureReason,
                const EGLContextGLES* shareWith = nullptr);
    // Releases the context and its pbuffer (nothing when none was made).
    void Destroy();
    bool IsCreated() const { return m_Context != nullptr; }
    // Makes this context current on the calling thread.
    bool MakeCurrent() const;

    const GLDispatchTable& GetDispatch() const { return m_Dispatch; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

  private:
    void* m_Display = nullptr; // EGLDisplay
    void* m_Context = nullptr; // EGLContext
    void* m_Surface = nullptr; // EGLSurface
    int m_Width = 0;
    int m_Height = 0;
    GLDispatchTable m_Dispatch;
};

// Begins context.Create(glLevel, width, height) on a thread of its own (opening Mesa's display and making a
// context take a while), so the caller goes on with its start; the context is then current on no thread, and
// the thread that uses it makes it current. One at a time: false, with nothing begun, while another has not
// been waited for. The context must stay until FinishCreatingInBackground has returned.
bool BeginCreatingInBackground(EGLContextGLES& context, int glLevel, int width, int height);
// Waits until the creation begun above has ended (at once when none runs); every Create waits for it too.
// Whoever ends the process early (std::exit) calls it first: the exit's clean-up must not run while Mesa is
// still starting.
void FinishCreatingInBackground();
// Registers FinishCreatingInBackground to run at process exit before every exit handler registered so far
// (BeginCreatingInBackground registers it once, when it first begins). For a creation begun before a clean-up
// that must not run while Mesa is still starting was registered (the runtime's): called after that.
void RegisterBackgroundCreationExitWait();

// Mesa's software renderer (llvmpipe) rasterises on threads of its own, one a core unless LP_NUM_THREADS says
// otherwise. They share the cores with the engine's job workers and its loading, audio and main threads, and
// the thread that flushes a frame wakes every one of them: with one a core, those wake-ups and the crowding
// cost the main thread about a quarter of its frame. Half the cores, rounded up, keeps the frame rate.
// The count for a machine of that many logical cores; 0 leaves Mesa's own choice (a single core).
unsigned SoftwareRasteriserThreadsFor(unsigned cores);
// Sets LP_NUM_THREADS to that count for this machine unless the environment already sets it. Mesa reads it
// once, when the process's first display is initialised, so a program's entry calls this first, while the
// process still has one thread (setenv is not safe beside other threads' reads of the environment).
void ChooseSoftwareRasteriserThreads();

// What the running GL library exports under that name (the process image first, then libGLESv2), or null.
void* LookupExportedGLFunction(const char* name);

// An EGL image of level 0 of a 2D texture of the EGL context current on this thread
// (EGL_KHR_gl_texture_2D_image): a renderbuffer given the image as its storage
// (glEGLImageTargetRenderbufferStorageOES) draws into the texture's own pixels. Empty when no EGL context is
// current or its display lacks the extension; the texture must be complete.
struct EGLTextureImage
{
    void* display = nullptr; // EGLDisplay
    void* image = nullptr;   // EGLImageKHR
    explicit operator bool() const { return image != nullptr; }
};
EGLTextureImage CreateCurrentContextTextureImage(unsigned texture);
// Whether CreateCurrentContextTextureImage can make images here: an EGL context is current and its display has
// the extension (checked before a texture is made for one).
bool CanCreateCurrentContextTextureImages();
// Lets the image go (the texture and any renderbuffer given its storage keep the pixels); nothing when empty.
void DestroyTextureImage(EGLTextureImage& image);
// Gives the renderbuffer bound to GL_RENDERBUFFER in the current context the image's pixels as its storage
// (GL_OES_EGL_image's glEGLImageTargetRenderbufferStorageOES); false when the GL lacks that entry point. A
// refusal shows as a GL error.
bool SetBoundRenderbufferStorageFromImage(const EGLTextureImage& image);
