#include "Runtime/Core/Runtime/CopyBuffer.h"

namespace
{
core::string& CopyBuffer()
{
    // Owned here and freed at process exit.
    static core::string s_CopyBuffer;
    return s_CopyBuffer;
}
} // namespace

core::string GetCopyBufferText()
{
    return CopyBuffer();
}

void SetCopyBufferText(const core::string& text)
{
    CopyBuffer() = text;
}
