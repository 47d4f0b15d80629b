// The baseline of the start-up benchmark: the same headless EGL context the shell makes (OpenGL ES 3 where
// offered, else 2, at the shell's default window size), one cleared frame, presented, then exit. The line it
// writes after the present is where the benchmark takes its time to the first presented frame.

#include "Platform/GLES/EGLContextGLES.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellBackend.h"

#include <cstdio>

int main()
{
    // The same rasteriser as the shell's.
    ChooseSoftwareRasteriserThreads();
    shell::ShellSettings settings;
    shell::Application application(shell::CreateHeadlessBackend(), settings);
    std::string failure;
    shell::GLContext* context = application.CreateMainGLContext(3, &failure);
    if (context == nullptr)
        return 1;
    const GLDispatchTable& gl = context->GetDispatch();
    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    context->Present();
    std::puts("presented");
    std::fflush(stdout);
    return 0;
}
