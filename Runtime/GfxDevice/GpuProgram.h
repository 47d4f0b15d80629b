#pragma once
// GpuProgram: a compiled GPU program owned by a shader's sub-program. The device destroys programs through
// their virtual destructor (GfxDevice::DestroyGpuProgram).

class GpuProgram
{
  public:
    virtual ~GpuProgram() = default;
    // Kept in the operation table between the destructor and IsSupported; no program kind does anything.
    virtual void Reserved() {}
    // False while the program cannot be used on this device.
    virtual bool IsSupported() const { return true; }
};
