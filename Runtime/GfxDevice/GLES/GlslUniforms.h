#pragma once
// Uniforms of linked GLSL programs: reflection of the active uniforms into a program's parameter layout
// (value parameters with their locations, samplers on fixed units, uniform blocks as constant buffers), and
// the per-program value cache through which values are sent before a draw, skipping GL calls whose value did
// not change. Also the appliers of per-draw property overrides.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class BuiltinShaderParamValues;
class GfxDevice;
class GpuProgramParameters;
struct GlesProgramBinding;
struct GpuProgramUsedNames;

// One per linked GL program: a 16-byte slot per uniform location, all bytes 0xFF at first so the first set
// of every location reaches GL.
struct UniformCache
{
    float* slots = nullptr;
    int32_t slotCount = 0;

    UniformCache() = default;
    ~UniformCache() { Free(); }
    UniformCache(const UniformCache&) = delete;
    UniformCache& operator=(const UniformCache&) = delete;

    // Sized for the layout's one-row single vectors, its zorva_Scale slot and the two fog locations.
    void Init(const GpuProgramParameters& layout, int fogParamsLocation, int fogColorLocation);
    void Free();

    // Send N components at location unless the slot already holds them; integers are truncated toward 0.
    void Set1(bool isInteger, int location, const float* values) { Set(isInteger, location, values, 1); }
    void Set2(bool isInteger, int location, const float* values) { Set(isInteger, location, values, 2); }
    void Set3(bool isInteger, int location, const float* values) { Set(isInteger, location, values, 3); }
    void Set4(bool isInteger, int location, const float* values) { Set(isInteger, location, values, 4); }
    void Set(bool isInteger, int location, const float* values, int components);
};

// Makes the program current, reflects it with texture registration and tells the current device about each
// constant buffer of the layout.
void ReflectUniforms(GlesProgramBinding& binding, uint32_t program, GpuProgramParameters& layout,
                     GpuProgramUsedNames* used);
void ReflectProgramParameters(uint32_t program, GpuProgramParameters& layout, GpuProgramUsedNames* used,
                              bool registerTextures);

// Sends every value parameter of the global list: from the value cursor (which advances) or, without one,
// from the built-in values the parameter's name indexes. The layout is made ready first.
void SetProgramValues(UniformCache& cache, GpuProgramParameters& layout, const BuiltinShaderParamValues* builtins,
                      const uint8_t** cursor);

// Per-draw property overrides.
void ApplyPerDrawVector(UniformCache& cache, bool isInteger, int location, const float* values, int columns);
void ApplyPerDrawMatrix(int location, const float values[16]);
void ApplyPerDrawTexture(GfxDevice& device, int gpuIndex, int samplerUnit, int dimension, TextureID texture);
