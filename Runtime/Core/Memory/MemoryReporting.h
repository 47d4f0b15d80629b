#pragma once
// The memory system's two ways out: the engine's report call (with the literal line numbers the memory
// messages carry) and plain console text. One seam, so the allocators do not each depend on the console.

#include <cstdint>

void MemoryReport(const char* message, int line, uint32_t mode);
void MemoryPrintConsole(const char* text);
