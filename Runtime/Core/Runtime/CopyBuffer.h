#pragma once
// The process-wide copy buffer behind the GUI's system copy buffer. There is no platform pasteboard: this text
// is the whole implementation. Main thread only (the GUI's code), so it has no lock.

#include "Runtime/Core/Containers/CoreString.h"

// A copy of the buffer; empty until something is set.
core::string GetCopyBufferText();
void SetCopyBufferText(const core::string& text);
