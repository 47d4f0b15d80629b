#pragma once
// Runtime start and stop: the first and the last engine code of the process. The shell calls StartRuntime
// once, before anything else of the engine (and before ParseEngineCommandLine), and StopRuntime when it shuts
// the player down; StartRuntime also registers StopRuntime to run at process exit, where it finds the runtime
// already stopped.

#include "Runtime/Core/Threads/ThreadUtility.h"

// Does nothing when already started. Otherwise records the calling thread as the main thread, brings the
// memory manager up for it (allocators and the main thread's 128 KB temporary stack), runs the registered
// initialisers sorted by order key and registers StopRuntime with atexit.
void StartRuntime();
// The first steps of StartRuntime alone (records the calling thread as the main thread and brings the memory
// manager up for it), for a shell that begins threads of its own before the runtime starts: they then allocate
// from the main allocators, never while the manager changes over to them. Does nothing when done already;
// StartRuntime skips these steps then. StopRuntime undoes them.
void StartRuntimeMemory();

// Does nothing unless started. Otherwise runs the clean-up halves in reverse order, clears the current
// directory of the file layer, runs the memory manager's clean-up maintenance and shuts it down.
void StopRuntime();

bool IsRuntimeStarted();

// The main thread: the thread that started the runtime. Until the runtime has started only the process's
// first thread runs engine code (static construction), so every caller then counts as the main thread.
bool CurrentThreadIsMainThread();
// The recorded main thread; meaningful once the runtime has started.
ThreadID GetMainThreadID();
// Records the calling thread as the main thread unless one is recorded (then it must be the caller). The engine
// calls it when it starts, so that a process that starts the engine without the runtime (a test program) has
// a main thread once other threads exist: the loading thread tells itself apart by it.
void RecordMainThread();
