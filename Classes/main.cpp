// Process entry of Tumblecrest: the shell's preparation, the engine's command line, the script modules and
// plugin entry points, then the application with the controller class the build names ("MyAppController"
// when the game's controller is compiled in). Returns when the application ends.

#include "Classes/CommandLineUsage.h"
#include "Classes/EngineEntrySurface.h"
#include "Classes/ShellRegistration.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/Audio/SoftwareAudioKit.h"
#include "Platform/Device/DeviceFiles.h"
#include "Platform/GLES/EGLContextGLES.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellBackend.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"

#include <cstdio>
#include <malloc.h>
#include <syslog.h>

namespace
{
void SoundLogLine(const char* line)
{
    PrintConsoleLine("%s\n", line);
}
} // namespace

int main(int argc, char** argv)
{
    // What the program takes, asked for: told and nothing started.
    if (AsksForCommandLineUsage(argc, argv))
    {
        std::fputs(CommandLineUsage("Tumblecrest").c_str(), stdout);
        return 0;
    }
    // Before any other thread, as the environment may only be written then.
    ChooseSoftwareRasteriserThreads();
    // The heap grows in steps of 32 MiB instead of glibc's 128 KiB. Each growth is a system call that changes
    // the address space under a lock the other threads' page faults take too; the start grows the heap to
    // about 200 MB on several threads at once (the loading thread's reads, the driver's texture storage and
    // shader builds, the rasteriser's threads), and the small steps queued them behind one another. Pages
    // are still only taken when touched.
    mallopt(M_TOP_PAD, 32 << 20);
    // The shell's settings first: a count that cannot be read stops the program before anything starts.
    std::vector<std::string> problems;
    const shell::ShellSettings settings = shell::ReadShellSettingsFromEnvironment(&problems);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s\n", problem.c_str());
    if (settings.countRefused)
    {
        std::fprintf(stderr, "Tumblecrest: not started, a setting above could not be read\n");
        return shell::kShellSettingsExitStatus;
    }

    // The device's engine passes over arguments it does not read; here they are named, so a mistyped switch
    // is not silently without effect.
    for (const std::string& argument : UnknownCommandLineArguments(argc, argv))
        std::fprintf(stderr,
                     "Tumblecrest: the argument \"%s\" is not one the program takes; it is left out (--help "
                     "lists what it takes)\n",
                     argument.c_str());

    ShellPrepare();
    // Told once, up front: every later save into an unusable folder fails in the same way.
    const std::string saveProblem = CheckSaveFolders();
    if (!saveProblem.empty())
        std::fprintf(stderr, "%s\n", saveProblem.c_str());
    // The back end first, with the memory manager up for this thread: the sound output's start and the main
    // window's context (at the level most player settings allow and the window size the settings give; the
    // launch asks for it again, and a context made for other arguments is made anew when the graphics start)
    // are begun off this thread before the runtime's start, so Mesa's driver loads meanwhile. What the back
    // end reports is told where it was before, after the command line.
    StartRuntimeMemory();
    // The sound output's one line (no device opened: sound goes to the null output) goes to the console.
    audiokit::SetLogSink(&SoundLogLine);
    std::string failure;
    std::string notice;
    std::unique_ptr<shell::Backend> backend = shell::Application::CreateBackend(settings, &failure, &notice);
    if (backend != nullptr)
    {
        // SDL2's audio subsystem (its driver's load and device list) starts meanwhile too when the back end
        // leaves SDL2 alone; the kit's first system waits for it, and opens the device where it did before.
        if (!backend->UsesSDL())
            audiokit::BeginStartingSDLAudio();
        backend->PrepareGLContext(3, settings.windowWidth, settings.windowHeight);
    }
    if (ShellParseCommandLine(argc, argv) != 1)
        return -1;
    if (!notice.empty())
        std::fprintf(stderr, "%s\n", notice.c_str());
    if (backend == nullptr)
    {
        std::fprintf(stderr, "The shell could not start: %s\n", failure.c_str());
        return 1;
    }
    ShellRegisterModules();
    syslog(LOG_INFO, "-> registered mono modules %p\n", reinterpret_cast<void*>(&ShellRegisterModules));
    std::unique_ptr<ZorvaAppController> controller = CreateAppControllerByName(GetAppControllerClassName());
    if (controller == nullptr)
        return 1;
    int status = 0;
    {
        shell::Application application(std::move(backend), settings);
        status = application.Run(*controller);
    }
    controller.reset();
    return status;
}
