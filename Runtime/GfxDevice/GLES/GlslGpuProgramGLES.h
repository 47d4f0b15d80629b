#pragma once
// GlslGpuProgramGLES: the GPU program of the OpenGL ES devices. A shader pass carries one GLSL text holding
// both stages between "#ifdef VERTEX" / "#ifdef FRAGMENT" and their "#endif"; the object splits it, gives the
// fragment stage a default precision, compiles, binds the engine's vertex attribute names to fixed locations,
// links and reflects the uniforms into the pass's parameter layout. Fog variants (modes 1-3) are made on
// first use from the kept texts with fog code inserted, so up to four GL programs exist per object. With the
// program-binary cache on, linked binaries are stored and loaded instead of compiling.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/GfxDevice/GLES/GlslUniforms.h"
#include "Runtime/GfxDevice/GpuProgramGL.h"

#include <cstdint>

struct CreateGpuProgramOutput;
struct GlesProgramBinding;
struct VertexChannelMap;
class GfxDevice;
class GpuProgramParameters;

constexpr int kGlslFogModeCount = 4;

class GlslGpuProgramGLES : public GpuProgramGL
{
  public:
    // source: the program text after its header. Never fails: a failure leaves the program unsupported.
    GlslGpuProgramGLES(const char* source, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;
    GlslGpuProgramGLES(const GlslGpuProgramGLES&) = delete;
    GlslGpuProgramGLES& operator=(const GlslGpuProgramGLES&) = delete;

    // Makes sure the program of that fog mode exists (layout and channel map of that mode); the fog mode whose
    // program is ready, or 0 (the fog-mode-0 program). A failed mode is never retried.
    int CreateFogVariant(int fogMode, GpuProgramParameters& layout, VertexChannelMap& channels);
    // Makes the program of the device's fog mode current (the fog-mode-0 one when that mode has none) and
    // sends the values and texture environments of the buffer; the fog mode used, 0 without a program.
    int ApplyGpuProgram(GfxDevice& device, GlesProgramBinding& binding, GpuProgramParameters& layout,
                        const uint8_t* values);

    uint32_t GetGLProgram(int fogMode) const { return m_Programs[fogMode]; }
    UniformCache& GetUniformCache(int fogMode) { return m_UniformCaches[fogMode]; }
    bool HasVariantFailed(int fogMode) const { return m_VariantFailed[fogMode] != 0; }
    const core::string& GetVertexSource() const { return m_VertexSource; }
    const core::string& GetFragmentSource() const { return m_FragmentSource; }

  private:
    bool CompileAndLinkProgram(int fogMode, const core::string& vertexText, const core::string& fragmentText,
                               VertexChannelMap& channels);

    uint32_t m_Programs[kGlslFogModeCount] = {};
    UniformCache m_UniformCaches[kGlslFogModeCount];
    core::string m_VertexSource;
    uint32_t m_VertexShaders[kGlslFogModeCount] = {};
    uint32_t m_FragmentShaders[kGlslFogModeCount] = {};
    int32_t m_FogColorLocations[kGlslFogModeCount] = {-1, -1, -1, -1};
    int32_t m_FogParamsLocations[kGlslFogModeCount] = {-1, -1, -1, -1};
    uint8_t m_VariantFailed[kGlslFogModeCount] = {};
};

// The section between "#ifdef " + name and its matching "#endif" (nested conditionals included); empty when
// either is missing. rest, when given, receives the text without the section and its two directive lines.
core::string ExtractShaderSection(const core::string& text, const char* name, core::string* rest);
// Splits a program text into its vertex and fragment texts (each: the shared part + its section).
void SplitGlslProgramText(const core::string& text, core::string& vertexText, core::string& fragmentText);
// The fragment text with the default precision line after its leading white space and "#" lines.
core::string AddDefaultFragmentPrecision(const core::string& fragmentText, bool highp);
// The four fog parameters the patched programs read (density terms and the linear ramp of mode 1).
void ComputeGlslFogParams(int fogMode, float density, float start, float end, float out[4]);

// The program-binding shadow the GLSL programs use while they are made and applied; the devices invalidate it
// with their own state.
GlesProgramBinding& GetGlslProgramBinding();

// The factory installed by GLES device creation for "!!GLES" and "!!GLES3" texts.
GpuProgram* CreateGlslGpuProgramGLES(const char* source, CreateGpuProgramOutput& output);
