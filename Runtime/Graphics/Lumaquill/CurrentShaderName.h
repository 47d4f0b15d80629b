#pragma once
// The name of the shader being parsed, converted or drawn, for messages: the parser sets it from the shader's
// head, the shader asset keeps it as its name text, and the device's program warnings print it. Built into the
// graphics device's library with the shader property core. Main thread only.

namespace Lumaquill
{
const char* GetCurrentShaderName();
// Null clears it.
void SetCurrentShaderName(const char* name);
} // namespace Lumaquill
