#pragma once
// The fixed-function program caches shared by both OpenGL ES devices: a fixed-function draw's state is
// condensed into a FixedFunctionKey, and generated vertex shaders, fragment shaders and linked programs are
// cached under partial views of the key, so draws that differ only in what one stage reads share the other
// stage's shader. Nothing is evicted; DestroyFixedFunctionCaches empties all three.

#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGenerator.h"
#include "Runtime/GfxDevice/GLES/GlslUniforms.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <cstdint>

struct DeviceStateGLES20;
struct GlesProgramBinding;

// A linked fixed-function program (GL name 0 when linking failed; the key is never retried).
struct FixedFunctionProgramGLES
{
    uint32_t program = 0;
    uint32_t vertexShader = 0;   // owned by the vertex-shader cache
    uint32_t fragmentShader = 0; // owned by the fragment-shader cache
    GpuProgramParameters parameters;
    UniformCache uniformCache;
};

// The key of the device's fixed-function state for a draw with that fog mode (-1 counts as 0).
FixedFunctionKey BuildFixedFunctionKey(const DeviceStateGLES20& state, int fogMode);

// Orderings of the three caches (each compares only the fields its stage depends on).
bool FixedFunctionProgramKeyLess(const FixedFunctionKey& a, const FixedFunctionKey& b);
bool FixedFunctionVertexKeyLess(const FixedFunctionKey& a, const FixedFunctionKey& b);
bool FixedFunctionFragmentKeyLess(const FixedFunctionKey& a, const FixedFunctionKey& b);

// The cached program of the key, generating (GLSL version given) and linking what is missing.
FixedFunctionProgramGLES& GetFixedFunctionProgram(GlesProgramBinding& binding, const FixedFunctionKey& key,
                                                  int glslVersion);
// Deletes every cached shader and program and empties the caches (the GL names are only forgotten when no GL
// is installed). The device calls it when it is destroyed, while the engine's allocators still exist.
void DestroyFixedFunctionCaches();
