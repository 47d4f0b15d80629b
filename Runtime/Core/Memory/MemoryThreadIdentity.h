#pragma once
// Which thread the memory manager treats as the main thread: the one that brought memory up at runtime start.
// Until then (static initialisation) every thread counts as the main thread, which is single-threaded time.

void RecordMemoryMainThread();
bool IsMemoryMainThread();
