#include "Runtime/Core/Memory/MemoryReporting.h"

#include <cstdio>

// The console and the report call are not built yet; until they are, memory messages go to standard error.
void MemoryReport(const char* message, int line, uint32_t mode)
{
    std::fprintf(stderr, "%s \n(Filename:  Line: %d)\n\n", message, line);
}

void MemoryPrintConsole(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
}
