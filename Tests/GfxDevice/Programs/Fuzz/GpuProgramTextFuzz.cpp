// Arbitrary bytes as program texts and vertex-input names: recognising a text must never make a program
// without a GLSL factory, must report exactly one error for unknown texts, and channel names map into 0..5.

#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int kinds[] = {0, 4, 8, 10, 11};
    for (int kind : kinds)
    {
        IsGpuProgramSupported(text.c_str(), kind);
        CreateGpuProgramOutput output;
        if (CreateGpuProgram(text.c_str(), output, kind) != nullptr)
            std::abort();
        if (output.errors != nullptr && output.errors->Size() != 1)
            std::abort();
        if (output.errors != nullptr && output.errors->GetAll().begin()->message.size() > 48)
            std::abort();
    }
    const int channel = VertexChannelFromName(text.c_str());
    if (channel < -1 || channel >= kVertexChannelCount)
        std::abort();
    return 0;
}
