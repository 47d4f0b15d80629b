#pragma once
// The camera capture's view of the shell's texture cache (ShellTextureCache.h): the functions a non-readable
// camera texture shows its frames through.

#include "Runtime/Audio/MyAVController.h"

CaptureTextureCacheHooks MakeShellCaptureTextureCacheHooks();
