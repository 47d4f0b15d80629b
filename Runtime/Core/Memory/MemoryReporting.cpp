/*
 * Forwards memory messages to the engine's log.
 */
#include "Runtime/Core/Memory/MemoryReporting.h"

#include "Runtime/Core/Logging/LogAssert.h"

void MemoryReport(const char* message, int line, uint32_t mode)
{
    ReportMessage(message, 0, "", line, mode);
}

void MemoryPrintConsole(const char* text)
{
    // Percent signs in text print literally.
    PrintConsoleLine("%s", text);
}
