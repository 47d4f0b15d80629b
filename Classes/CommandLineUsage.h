#pragma once
// What the program takes on its command line, for "-h" and "--help" and for naming what it does not take.
// The engine reads its own switches wherever it needs them (Runtime/Core/Runtime/CommandLine.h); everything
// else this platform adds comes from the environment, so the command line stays the device's. An argument
// the program does not take is named on the console and the start goes on without it, as the device's
// engine would.

#include <string>
#include <vector>

// Whether an argument after the program's name is "-h" or "--help".
bool AsksForCommandLineUsage(int argc, char** argv);
// The text "--help" prints: the engine's switches, then the settings read from the environment.
std::string CommandLineUsage(const char* programName);
// The arguments after the program's name that the program does not take, as given, in order. A switch is
// known whatever its case ("-BatchMode"), as the engine compares them.
std::vector<std::string> UnknownCommandLineArguments(int argc, char** argv);
