/*
 * Sorts program texts by their header and checks the header against the renderer kind. The support
 * query and the creation share one classifier, so they agree on what a header means. A GLSL text
 * that fits the renderer goes to the installed factory with its header cut off; the other texts
 * end in null, some with a console line or an entry in the output's error list. The overloads
 * without a renderer kind ask the current device for it.
 */
#include "Runtime/GfxDevice/GpuProgramCreation.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
const SeamDeclaration kGlslGpuProgramFactorySeam("SetGlslGpuProgramFactory", "GfxDevice");
} // namespace

namespace
{
constexpr int kRendererAcceptsAll = 4;
constexpr int kRendererGLES20Mobile = 10;

const char* const kDesktopGLHeaders[] = {"!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL"};
const char kGLES3Header[] = "!!GLES3";
const char kGLESHeader[] = "!!GLES";
const char kATIfsHeader[] = "!!ATIfs1.0";
const char* const kOtherInterfaceHeaders[] = {
    "vs_1_1",      "vs_2_0", "vs_3_0",  "ps_2_0",     "ps_3_0",     "vs_4_0_level_9", "ps_4_0_level_9", "vs_dx11",
    "vs_4_0",      "vs_5_0", "ps_dx11", "ps_4_0",     "ps_5_0",     "gs_4_0",         "gs_5_0",         "hs_5_0",
    "ds_5_0",      "vs_360", "ps_360",  "sce_vp_rsx", "sce_fp_rsx", "agal_vs",        "agal_ps",        "sce_vp_psp2",
    "sce_fp_psp2", "sce_vs", "sce_ps",  "sce_hs",     "sce_ds",     "sce_gs",
};

const char kATIfsMessage[] = "@TODO: found ATIfs1.0 shader; those are not supported anymore\n";
const char kErrorProgram[] = "!!error";
const char kErrorProgramMessage[] = "Shader had programs with errors, disabling subshader\n";

enum ProgramHeader
{
    kHeaderDesktopGL,
    kHeaderGLES3,
    kHeaderGLES,
    kHeaderATIfs,
    kHeaderOtherInterface,
    kHeaderNone,
};

bool StartsWith(const char* text, const char* prefix)
{
    // The comparison stops at the text's terminator, so a text shorter than the prefix simply
    // fails to match and is not read past its end.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// In table order: "!!GLES3" must be tried before its prefix "!!GLES".
ProgramHeader ClassifyHeader(const char* text)
{
    for (const char* header : kDesktopGLHeaders)
        if (StartsWith(text, header))
            return kHeaderDesktopGL;
    if (StartsWith(text, kGLES3Header))
        return kHeaderGLES3;
    if (StartsWith(text, kGLESHeader))
        return kHeaderGLES;
    if (StartsWith(text, kATIfsHeader))
        return kHeaderATIfs;
    for (const char* header : kOtherInterfaceHeaders)
        if (StartsWith(text, header))
            return kHeaderOtherInterface;
    return kHeaderNone;
}

bool IsGLES20Renderer(int kind)
{
    return kind == kGfxRendererOpenGLES20 || kind == kRendererGLES20Mobile;
}

int CurrentRendererKind()
{
    // Asking for the device is only allowed once one exists; without it, the kind returned matches
    // neither GLES header and such texts are refused.
    return IsGfxDeviceCreated() ? GetGfxDevice().GetRenderer() : kGfxRendererNone;
}

GlslGpuProgramFactory s_GlslFactory = nullptr;

GpuProgram* MakeGlsl(const char* source, CreateGpuProgramOutput& output)
{
    // With no factory installed the result is null and nothing is added to the output's errors.
    return s_GlslFactory != nullptr ? s_GlslFactory(source, output) : nullptr;
}
} // namespace

CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    // Deletion happens here because the header only forward-declares the layout and diagnostics
    // classes, and their destructors need the full types. Members that were not filled are null,
    // which delete ignores.
    delete parameters;
    delete errors;
    delete channels;
}

Lumaquill::ShaderDiagnostics& CreateGpuProgramOutput::GetOrCreateErrors()
{
    if (errors == nullptr)
        errors = new Lumaquill::ShaderDiagnostics();
    return *errors;
}

void SetGlslGpuProgramFactory(GlslGpuProgramFactory factory)
{
    s_GlslFactory = factory;
}

bool IsGpuProgramSupported(const char* text, int rendererKind)
{
    // Tested before the header, so even a "!!ARBvp1.0" text passes for this kind.
    if (rendererKind == kRendererAcceptsAll)
        return true;
    // Null passes here; CreateGpuProgram then treats it as an empty text and records "Empty
    // program string".
    if (text == nullptr)
        return true;
    switch (ClassifyHeader(text))
    {
    case kHeaderDesktopGL:
        return false;
    case kHeaderGLES3:
        return rendererKind == kGfxRendererOpenGLES30;
    case kHeaderGLES:
        // Levels must match exactly: a plain "!!GLES" text is refused on an OpenGL ES 3.0
        // renderer.
        return IsGLES20Renderer(rendererKind);
    case kHeaderATIfs:
        PrintConsoleLine("%s", kATIfsMessage);
        return false;
    case kHeaderOtherInterface:
        return false;
    case kHeaderNone:
        break;
    }
    // "!!error" and empty texts also arrive here and count as supported, so their message appears
    // only when creation is tried.
    return true;
}

bool IsGpuProgramSupported(const char* text)
{
    return IsGpuProgramSupported(text, CurrentRendererKind());
}

GpuProgram* CreateGpuProgram(const char* text, CreateGpuProgramOutput& output, int rendererKind)
{
    if (text == nullptr)
        text = "";
    switch (ClassifyHeader(text))
    {
    case kHeaderDesktopGL:
        return nullptr;
    case kHeaderGLES3:
        // The factory sees the text from its eighth character on, since "!!GLES3" is seven long.
        // The pointer aims into the caller's text, so nothing is copied here.
        return rendererKind == kGfxRendererOpenGLES30 ? MakeGlsl(text + std::strlen(kGLES3Header), output) : nullptr;
    case kHeaderGLES:
        return IsGLES20Renderer(rendererKind) ? MakeGlsl(text + std::strlen(kGLESHeader), output) : nullptr;
    case kHeaderATIfs:
        PrintConsoleLine("%s", kATIfsMessage);
        return nullptr;
    case kHeaderOtherInterface:
        return nullptr;
    case kHeaderNone:
        break;
    }

    // The whole text has to equal the marker; "!!error" with anything after it is reported as
    // unrecognised instead.
    if (std::strcmp(text, kErrorProgram) == 0)
    {
        PrintConsoleLine("%s", kErrorProgramMessage);
        return nullptr;
    }
    const size_t length = std::strlen(text);
    if (length == 0)
    {
        output.GetOrCreateErrors().AddError("Empty program string", 0, false, false);
        return nullptr;
    }
    // Only the start of the text: enough to recognise it, and program texts can be long.
    char start[11];
    // A 13-character text such as "fragment main" is shown as "fragment m". Ten characters and the
    // terminator fill start exactly, and the finished message of at most 43 characters fits its
    // buffer.
    const size_t shown = std::min<size_t>(length, 10);
    std::memcpy(start, text, shown);
    start[shown] = '\0';
    char message[64];
    std::snprintf(message, sizeof(message), "Unrecognized program string: %s ...", start);
    output.GetOrCreateErrors().AddError(message, 0, false, false);
    return nullptr;
}

GpuProgram* CreateGpuProgram(const char* text, CreateGpuProgramOutput& output)
{
    return CreateGpuProgram(text, output, CurrentRendererKind());
}
