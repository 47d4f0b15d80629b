#pragma once
// Recognising program texts by their header and making GPU programs from them. A shader pass carries one
// text per stage whose first characters name the kind ("!!GLES3", "!!GLES", "vs_2_0", ...); only the OpenGL
// ES GLSL kinds run on this system's devices. The GLSL program class lives with the GLES devices, which
// install its constructor through SetGlslGpuProgramFactory.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GpuProgramParameters;
namespace Lumaquill
{
class ShaderDiagnostics;
}

// What making a program hands back to the sub-program that keeps it (which owns the record).
struct CreateGpuProgramOutput
{
    bool created = false;                           // set by a GLSL program constructor
    GpuProgramParameters* parameters = nullptr;     // the parameter layout, once the text compiled
    Lumaquill::ShaderDiagnostics* errors = nullptr; // made when the text is not recognised
    VertexChannelMap* channels = nullptr;           // the program's vertex channel map

    CreateGpuProgramOutput() = default;
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;
    // Destroys the layout, the error list and the channel map.
    ~CreateGpuProgramOutput();

    // Made on first use.
    Lumaquill::ShaderDiagnostics& GetOrCreateErrors();
};

// Makes a GLSL program from the text after its header (the GLES devices install it). Without one, GLSL texts
// make no program.
using GlslGpuProgramFactory = GpuProgram* (*)(const char* source, CreateGpuProgramOutput& output);
void SetGlslGpuProgramFactory(GlslGpuProgramFactory factory);

// Whether a text could run on a device of that renderer kind (kind 4 accepts every text). Texts without a
// known header count as supported: CreateGpuProgram judges them.
bool IsGpuProgramSupported(const char* text, int rendererKind);
// The same for the current device (renderer kind 0 when none exists).
bool IsGpuProgramSupported(const char* text);

// The program of a text, or null: texts for other interfaces or another GLES level make none silently,
// "!!error" prints that the subshader is disabled, and unknown texts add "Unrecognized program string: %s ..."
// (first ten characters) or "Empty program string" to the output's error list.
GpuProgram* CreateGpuProgram(const char* text, CreateGpuProgramOutput& output, int rendererKind);
GpuProgram* CreateGpuProgram(const char* text, CreateGpuProgramOutput& output);
