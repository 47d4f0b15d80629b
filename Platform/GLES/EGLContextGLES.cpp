/*
 * Every context made here lives on one process-wide display that is opened on first use and then
 * stays open: Destroy lets go of a context and its pbuffer, not of the display. Create picks a
 * configuration, makes the context and the pbuffer, binds both and only then fills the dispatch
 * table; a step that fails releases what the earlier ones made. A creation can also run ahead on a
 * background thread, and a Create on another thread joins it before asking for the display. The
 * texture image functions work on whatever context the calling thread has current.
 */
#include "Platform/GLES/EGLContextGLES.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace
{
// One display for the process: eglInitialize on it is reference counted by EGL only per display handle, and
// creating contexts again and again is cheap while initialising the surfaceless platform is not.
EGLDisplay GetSurfacelessDisplay(std::string* failureReason)
{
    // The outcome of the first call is final: the lambda returns normally on failure too, so
    // call_once does not run it again and later calls report the same s_Failure.
    static std::once_flag s_Once;
    static EGLDisplay s_Display = EGL_NO_DISPLAY;
    static std::string s_Failure;
    std::call_once(s_Once,
                   []
                   {
                       const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
                       if (clientExtensions == nullptr)
                       {
                           s_Failure = "EGL has no client extensions (no EGL 1.5 / EGL_EXT_client_extensions)";
                           return;
                       }
                       auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                           eglGetProcAddress("eglGetPlatformDisplayEXT"));
                       if (getPlatformDisplay == nullptr)
                       {
                           s_Failure = "EGL lacks eglGetPlatformDisplayEXT";
                           return;
                       }
                       EGLDisplay display =
                           getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
                       EGLint major = 0, minor = 0;
                       if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
                       {
                           s_Failure = "EGL cannot open Mesa's surfaceless platform (EGL_PLATFORM_SURFACELESS_MESA)";
                           return;
                       }
                       // Published only after eglInitialize has succeeded, so s_Display is either
                       // EGL_NO_DISPLAY or ready for use.
                       s_Display = display;
                   });
    if (s_Display == EGL_NO_DISPLAY && failureReason != nullptr)
        *failureReason = s_Failure;
    return s_Display;
}

// The thread that makes a context ahead of its use (BeginCreatingInBackground), joined by
// FinishCreatingInBackground; the thread-local flag marks that thread itself, which must not wait for itself.
std::mutex s_BackgroundMutex;
// A std::thread that is still joinable when destroyed ends the process through std::terminate, so
// the exit handler has to join it before this object's destructor runs.
std::thread s_Background;
bool s_ExitWaitRegistered = false;
thread_local bool t_IsBackgroundThread = false;

void* ExportedFrom(void* handle, const char* name)
{
    // On glibc a null handle is RTLD_DEFAULT, so without this check a library that failed to open
    // would turn into a search of the global scope.
    return handle != nullptr ? dlsym(handle, name) : nullptr;
}
} // namespace

unsigned SoftwareRasteriserThreadsFor(unsigned cores)
{
    // Adding one before halving rounds up: 8 cores give 4 threads, 3 give 2. A count of 0, which
    // hardware_concurrency answers when it cannot tell, gives 0 just as a single core does.
    return cores > 1 ? (cores + 1) / 2 : 0;
}

void ChooseSoftwareRasteriserThreads()
{
    const unsigned threads = SoftwareRasteriserThreadsFor(std::thread::hardware_concurrency());
    if (threads != 0)
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}

void* LookupExportedGLFunction(const char* name)
{
    // Lazy, local binding: the look-up must not pull the library's symbols into the global scope.
    static void* s_ProcessImage = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL);
    static void* s_GLES = dlopen("libGLESv2.so.2", RTLD_LAZY | RTLD_LOCAL);
    // A found entry point stays where it is while the process runs, and some are asked for every frame (the
    // framebuffer discard at the present): dlsym walks every loaded library's symbols. What was not found is
    // asked again, since a library loaded later may export it.
    static std::mutex s_FoundMutex;
    static std::unordered_map<std::string, void*> s_Found;
    if (name == nullptr)
        return nullptr;
    {
        // The lock covers the map only, not the dlsym calls below. Two threads may look up the
        // same new name at once; emplace then keeps the first entry.
        std::lock_guard<std::mutex> lock(s_FoundMutex);
        if (const auto it = s_Found.find(name); it != s_Found.end())
            return it->second;
    }
    void* found = ExportedFrom(s_ProcessImage, name);
    if (found == nullptr)
        found = ExportedFrom(s_GLES, name);
    if (found != nullptr)
    {
        std::lock_guard<std::mutex> lock(s_FoundMutex);
        s_Found.emplace(name, found);
    }
    return found;
}

bool BeginCreatingInBackground(EGLContextGLES& context, int glLevel, int width, int height)
{
    std::lock_guard<std::mutex> lock(s_BackgroundMutex);
    // joinable stays true after the thread's function has returned, until someone joins it, so a
    // finished creation still blocks the next one. The assignment below relies on this check:
    // assigning to a joinable std::thread calls std::terminate.
    if (s_Background.joinable())
        return false;
    // Whatever way the process ends, the creation is over before the exit's clean-up runs: the handlers
    // registered before this one (the runtime's, which frees the allocators Mesa's compiler allocates from)
    // run after it.
    if (!s_ExitWaitRegistered)
    {
        s_ExitWaitRegistered = true;
        std::atexit(&FinishCreatingInBackground);
    }
    s_Background = std::thread(
        [&context, glLevel, width, height]
        {
            // Has to be set before Create, which calls FinishCreatingInBackground: without the
            // flag this thread would wait for the mutex that the joining thread holds, and neither
            // would go on.
            t_IsBackgroundThread = true;
            // The reason for a failure is not kept; IsCreated tells the outcome after the join. On
            // success the context is unbound here, because EGL lets a context be current on one
            // thread at a time.
            if (context.Create(glLevel, width, height, nullptr))
                eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        });
    return true;
}

void RegisterBackgroundCreationExitWait()
{
    // Exit handlers run in the reverse order of their registration, so a further call puts another
    // wait ahead of the handlers registered in between. The later runs find nothing left to join.
    std::atexit(&FinishCreatingInBackground);
}

void FinishCreatingInBackground()
{
    if (t_IsBackgroundThread)
        return;
    // Held through the join, so a BeginCreatingInBackground on another thread blocks until the
    // running creation has ended.
    std::lock_guard<std::mutex> lock(s_BackgroundMutex);
    if (s_Background.joinable())
        s_Background.join();
}

EGLContextGLES::~EGLContextGLES()
{
    Destroy();
}

bool EGLContextGLES::Create(int glLevel, int width, int height, std::string* failureReason,
                            const EGLContextGLES* shareWith)
{
    Destroy();
    // A context begun on another thread opens the display there: this one waits for it.
    FinishCreatingInBackground();
    EGLDisplay display = GetSurfacelessDisplay(failureReason);
    // GetSurfacelessDisplay has already written the reason and nothing has been made yet, so this
    // path does not go through fail.
    if (display == EGL_NO_DISPLAY)
        return false;
    // eglGetError has to be read before Destroy, whose own EGL calls would replace the error code.
    auto fail = [&](const char* what)
    {
        if (failureReason != nullptr)
            *failureReason = std::string(what) + " (EGL error " + std::to_string(eglGetError()) + ")";
        Destroy();
        return false;
    };
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return fail("EGL cannot bind the OpenGL ES API");

    // contextAttribs below splits the levels at the same point; the two must agree, or the
    // configuration may not support the context's version.
    const EGLint renderable = glLevel >= 3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT;
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    renderable,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_DEPTH_SIZE,
                                    24,
                                    EGL_STENCIL_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // eglChooseConfig succeeds with a count of 0 when nothing matches, so the count needs its own
    // check.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &configCount) || configCount < 1)
        return fail("EGL has no RGBA8 pbuffer configuration with depth and stencil");

    // Set only now, because Destroy takes a non-null m_Display as the sign that there is something
    // to release.
    m_Display = display;
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, glLevel >= 3 ? 3 : 2, EGL_NONE};
    // A shareWith that holds no context counts as none: the new context gets a share group of its
    // own, without an error.
    m_Context = eglCreateContext(display, config,
                                 shareWith != nullptr && shareWith->m_Context != nullptr ? shareWith->m_Context
                                                                                         : EGL_NO_CONTEXT,
                                 contextAttribs);
    if (m_Context == EGL_NO_CONTEXT)
    {
        m_Context = nullptr;
        return fail("EGL cannot create an OpenGL ES context of that level");
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    m_Surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (m_Surface == EGL_NO_SURFACE)
    {
        m_Surface = nullptr;
        return fail("EGL cannot create the pbuffer");
    }
    m_Width = width;
    m_Height = height;
    if (!MakeCurrent())
        return fail("EGL cannot make the context current");

#define X(ret, name, params) m_Dispatch.name = reinterpret_cast<decltype(m_Dispatch.name)>(eglGetProcAddress(#name));
#include "Platform/GLES/GLFunctionList.inc"
#undef X
    m_Dispatch.lookupExportedFunction = &LookupExportedGLFunction;
    return true;
}

void EGLContextGLES::Destroy()
{
    if (m_Display != nullptr)
    {
        // Unbinding comes first because EGL puts off destroying a context or surface that is still
        // current. It clears the calling thread's binding, whichever context that is.
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_Surface != nullptr)
            eglDestroySurface(m_Display, m_Surface);
        if (m_Context != nullptr)
            eglDestroyContext(m_Display, m_Context);
    }
    m_Surface = nullptr;
    m_Context = nullptr;
    m_Display = nullptr;
    m_Width = m_Height = 0;
    m_Dispatch = GLDispatchTable{};
}

bool EGLContextGLES::MakeCurrent() const
{
    return m_Context != nullptr && eglMakeCurrent(m_Display, m_Surface, m_Surface, m_Context) == EGL_TRUE;
}

bool CanCreateCurrentContextTextureImages()
{
    const EGLDisplay display = eglGetCurrentDisplay();
    if (display == EGL_NO_DISPLAY || eglGetCurrentContext() == EGL_NO_CONTEXT ||
        eglGetProcAddress("eglCreateImageKHR") == nullptr)
        return false;
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    // With a blank at both ends every name in the list has one on each side, so the search matches
    // whole names only and also finds the first and the last.
    const std::string list = extensions != nullptr ? std::string(" ") + extensions + " " : std::string();
    return list.find(" EGL_KHR_gl_texture_2D_image ") != std::string::npos;
}

EGLTextureImage CreateCurrentContextTextureImage(unsigned texture)
{
    EGLTextureImage made;
    if (texture == 0 || !CanCreateCurrentContextTextureImages())
        return made;
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLContext context = eglGetCurrentContext();
    // Looked up only after the check above has found the entry point, so the static does not end
    // up holding null.
    static const auto createImage = reinterpret_cast<PFNEGLCREATEIMAGEKHRPROC>(eglGetProcAddress("eglCreateImageKHR"));
    const EGLint attributes[] = {EGL_GL_TEXTURE_LEVEL_KHR, 0, EGL_NONE};
    // EGL takes the texture's name itself, widened to pointer size, as the client buffer; it is
    // not an address.
    const EGLImageKHR image =
        createImage(display, context, EGL_GL_TEXTURE_2D_KHR,
                    reinterpret_cast<EGLClientBuffer>(static_cast<uintptr_t>(texture)), attributes);
    if (image == EGL_NO_IMAGE_KHR)
        return made;
    made.display = display;
    made.image = image;
    return made;
}

void DestroyTextureImage(EGLTextureImage& image)
{
    static const auto destroyImage =
        reinterpret_cast<PFNEGLDESTROYIMAGEKHRPROC>(eglGetProcAddress("eglDestroyImageKHR"));
    // The display comes from the image itself, not from the context current on this thread.
    if (image.image != nullptr && destroyImage != nullptr)
        destroyImage(static_cast<EGLDisplay>(image.display), static_cast<EGLImageKHR>(image.image));
    // Emptying the caller's object makes a second call on it do nothing.
    image = EGLTextureImage{};
}

bool SetBoundRenderbufferStorageFromImage(const EGLTextureImage& image)
{
    static const auto setStorage = reinterpret_cast<PFNGLEGLIMAGETARGETRENDERBUFFERSTORAGEOESPROC>(
        eglGetProcAddress("glEGLImageTargetRenderbufferStorageOES"));
    if (setStorage == nullptr || image.image == nullptr)
        return false;
    setStorage(GL_RENDERBUFFER, static_cast<GLeglImageOES>(image.image));
    return true;
}
