#pragma once
// GpuProgram: a compiled GPU program owned by a shader's sub-program. The device destroys programs through
// their virtual destructor (GfxDevice::DestroyGpuProgram).

class GpuProgram
{
  public:
    virtual ~GpuProgram() = default;
};
