#pragma once
// GpuProgramGL: the fields every GL program kind shares (its kind number, the not-supported flag and the
// fragment-stage text it keeps for building variants). GlslGpuProgramGLES derives from it.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstdint>

class GpuProgramGL : public GpuProgram
{
  public:
    GpuProgramGL() = default;

    bool IsSupported() const override { return !m_NotSupported; }
    int GetProgramType() const { return m_ProgramType; }
    // The shader system refuses a program that samples more textures than the device has image units.
    void MarkNotSupported() { m_NotSupported = true; }

  protected:
    int32_t m_ProgramType = -1; // set by the concrete kind (6 for GLSL on OpenGL ES)
    bool m_NotSupported = false;
    bool m_Reserved = false;
    int32_t m_ReservedWord = 0;
    core::string m_FragmentSource;
};
