// Process entry of Tumblecrest. The shell's start-up order: the console hook (when standard output is not a
// file), the runtime, then the command line, before anything else of the engine runs.
//
// For now the program reports the command-line switches it was given and stops again.

#include "Platform/Core/ShellConsole.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Runtime/CommandLine.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"

namespace
{
// The program's own reports carry no source position.
constexpr int kReportLine = 0;

void ReportCommandLineSwitches()
{
    const int count = GetCommandLineArgumentCount();
    char** arguments = GetCommandLineArguments();
    bool any = false;
    for (int i = 1; i < count; ++i)
    {
        const char* argument = arguments[i];
        if (argument[0] != '-' || argument[1] == '\0')
            continue;
        any = true;
        core::string message = "Command line switch ";
        message += argument;
        const char* separator = ": ";
        for (const core::string& value : GetCommandLineValues(argument + 1))
        {
            message += separator;
            message += value;
            separator = " ";
        }
        ReportMessage(message.c_str(), 0, "", kReportLine, kModeLog);
    }
    if (!any)
        ReportMessage("No command line switches", 0, "", kReportLine, kModeLog);

    core::string modes = "Batch mode: ";
    modes += IsBatchMode() ? "yes" : "no";
    modes += ", automated: ";
    modes += IsAutomatedMode() ? "yes" : "no";
    modes += IsInteractiveSession() ? ", interactive session" : "";
    ReportMessage(modes.c_str(), 0, "", kReportLine, kModeLog);
}
} // namespace

int main(int argc, char** argv)
{
    if (!IsStandardOutputAFile())
        SetConsoleHook(&ShellConsoleHook);
    StartRuntime();
    ParseEngineCommandLine(argc, argv);

    ReportCommandLineSwitches();

    StopRuntime();
    SetConsoleHook(nullptr);
    return 0;
}
