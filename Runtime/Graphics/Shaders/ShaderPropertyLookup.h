#pragma once
// Drawing-time property lookup: every value a pass needs is found by index through one chain: the given
// (material) sheet, then the global property sheet, the device's built-in values for built-in names, and a
// default at the end. Each lookup reports where its value came from. The graphics device's program parameters,
// fixed-function values and texture combiners read through the same lookups. The global sheet and the six
// per-dimension default environments are made by the shader language's start-up (ShaderLanguage.h).
// Lookups return addresses of the stored values; read them at once. Main thread only.

#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/TexEnv.h"

#include <cstdint>

class BuiltinShaderParamValues;

namespace Lumaquill
{
class PropertySheet;

enum PropertySource : int32_t
{
    kPropertySourceSheet = 0,
    kPropertySourceGlobalSheet = 1,
    kPropertySourceBuiltin = 2,
    kPropertySourceNoProperty = 3, // index -1
    kPropertySourceDefault = 4,
};

struct FloatLookup
{
    const float* value;
    PropertySource source;
};
struct VectorLookup
{
    const float* values; // four floats
    PropertySource source;
};
struct MatrixLookup
{
    const float* values;
    int count;
    PropertySource source;
};
struct BufferLookup
{
    const int32_t* value;
    PropertySource source;
};
struct TexEnvLookup
{
    TexEnv* texEnv;
    PropertySource source;
};
struct TextureKind
{
    int32_t dimension; // -1 when the property has no environment
    int32_t texGenMode;
};

namespace ShaderPropertyLookup
{
FloatLookup GetFloat(const PropertySheet* sheet, FastPropertyName name);
VectorLookup GetVector(const PropertySheet* sheet, FastPropertyName name);
// count is at most the wanted count and at most 16.
MatrixLookup GetMatrix(const PropertySheet* sheet, FastPropertyName name, int wantedCount);
BufferLookup GetBuffer(const PropertySheet* sheet, FastPropertyName name);
TexEnvLookup GetTexEnv(const PropertySheet* sheet, FastPropertyName name, int dimension);
TextureKind GetTextureKind(const PropertySheet* sheet, FastPropertyName name);

// For the device's parameter buffers: count floats of a matrix or value array (zeros past what the property
// holds), and the binding of a texture property (texture 0, false, when nothing qualifies).
PropertySource GetValues(const PropertySheet* sheet, FastPropertyName name, int count, float* out);
// A matrix override (a stage's own "Matrix [name]" property) replaces the environment's matrix.
bool GetTexEnvBinding(const PropertySheet* sheet, FastPropertyName name, int dimension, TexEnvBinding& out,
                      int32_t matrixOverride = -1);
} // namespace ShaderPropertyLookup

// The global sheet, the six default environments and the maximum LOD, made and destroyed by the shader
// language's start-up and shut-down.
void CreateShaderPropertyGlobals();
void DestroyShaderPropertyGlobals();

// The global property sheet (null outside Initialize..Shutdown).
PropertySheet* GetGlobalPropertySheet();
// The default environment of a dimension 0..5 (null outside Initialize..Shutdown).
TexEnv* GetDefaultTexEnv(int dimension);
int32_t GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int32_t lod);

// The device's built-in values by built-in table index: the current device's store, or a process-wide one
// while no device exists (tools and tests).
BuiltinShaderParamValues& GetShaderBuiltinValues();
float* GetBuiltinVectorSlot(int index);
float* GetBuiltinMatrixSlot(int index);
// Built-in texture environments ("white" ... "zorva_RandomRotation16"); null for an index out of the table.
TexEnv* GetBuiltinTexEnv(int index);
} // namespace Lumaquill
