#pragma once
// The process's command line as the engine sees it. The shell hands over the arguments once, right after
// StartRuntime; any part of the engine may then ask for a switch by name. A switch is an argument "-" + name,
// compared ignoring ASCII case; its values are the arguments after it up to the next one starting with '-'.
// Start-up initialisers run before the command line is known and must not read it.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

// Keeps argc and argv as given (not copied: the process's own arguments outlive the engine) and reads the
// switches "batchmode" and "automated".
void ParseEngineCommandLine(int argc, char** argv);

// True when any argument, the program name included, is "-" + name ("-BatchMode" matches "batchmode";
// "--batchmode" and "-batchmode=1" do not).
bool HasCommandLineSwitch(const char* name);
// Copies of the arguments after the first "-" + name, up to the next argument starting with '-'; empty when
// the switch is absent.
core::vector<core::string, kMemString> GetCommandLineValues(const char* name);
// The first of those values, or an empty text.
core::string GetFirstCommandLineValue(const char* name);

bool IsBatchMode();
bool IsAutomatedMode();
// Neither batch mode nor automated mode: asked by the hardware statistics report and the graphics device.
bool IsInteractiveSession();

int GetCommandLineArgumentCount();
char** GetCommandLineArguments();
