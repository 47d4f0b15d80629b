// GLSL program texts come from shader files: splitting them into stages, adding the default precision and
// patching fog code in must cope with any text (unbalanced conditionals, directives at the very end, texts
// without main or outputs) and never index outside the strings.
#include "Runtime/GfxDevice/GLES/GlslFogPatch.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    if (size == 0)
        return 0;
    // The first byte picks the fog mode, the form and the number of free varyings.
    const int fogMode = data[0] & 3;
    GetGraphicsCaps().maxVaryingVectors = (data[0] >> 2) & 15;
    const core::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    core::string vertex;
    core::string fragment;
    SplitGlslProgramText(text, vertex, fragment);
    const core::string withPrecision = AddDefaultFragmentPrecision(fragment, (data[0] & 0x40) != 0);
    if (withPrecision.size() <= fragment.size())
        __builtin_trap();
    (void)GetGlslVersion(vertex);
    PatchFogIntoShader(vertex, fragment, fogMode, FogVaryingsFit(vertex));
    return 0;
}
