#pragma once
// GPU and driver identification shared by both OpenGL ES paths: the GL strings, the driver version taken
// from the version string, a video-memory estimate, a few limits, the vendor flags, and the identification
// lines on the console. Also the OpenGL ES 3.0 completion of the shared set-up.

#include "Runtime/Core/Containers/CoreString.h"

struct GfxCapabilities;

// glGetIntegerv of pname (a GLenum); fallback when the driver leaves the value unwritten.
int QueryGLInteger(unsigned int pname, int fallback);
// Position of text in string[start, start + length) (length -1: to the end), or -1.
int FindSubstring(const char* string, const char* text, int start, int length);
// "OpenGL ES <digit...> <driver text>" gives the driver text (blanks included); anything else "n/a".
core::string ParseDriverVersion(const char* version);
// Next power of two of the megabytes, divided by 4.
float EstimateVideoMemoryMB(int physicalMemoryMB);

void DetectGpuAndDriver(GfxCapabilities& caps);
// Core OpenGL ES 3.0 entry points into the 3.0 extension table (made active), multisampling on, the GPU
// detection, then the 3.0 values of the shared fields.
void InitGLES30SharedCapabilities(GfxCapabilities& caps);
