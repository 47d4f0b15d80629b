// ContentBuilder <Data folder>: writes the game's Data folder (see ContentBuilder.h). Exit status 0 when every
// file was written, 1 on failure (the reason goes to standard error), 2 for a wrong command line.

#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <Data folder>\n", argc > 0 ? argv[0] : "ContentBuilder");
        return 2;
    }
    StartRuntime();
    core::string error;
    const bool built = BuildDataFolder(argv[1], &error);
    StopRuntime();
    if (!built)
    {
        std::fprintf(stderr, "ContentBuilder: %s\n", error.c_str());
        return 1;
    }
    std::printf("Data folder written: %s\n", argv[1]);
    return 0;
}
