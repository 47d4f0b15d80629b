#pragma once
// The names of the built-in shader values (BuiltinShaderParamValues) as programs spell them, and the lists
// through which the property-name system recognises them. Five lists of (name, index): the per-draw
// ("instance") matrices, the per-draw vector zorva_Scale, the vectors with their glstate_light* aliases, the
// matrices with their zorva_World2Shadow* aliases and the texture environments. The lists are built once
// when the property-name system starts and freed when it shuts down; the name accessors read the fixed
// tables and work at any time.

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

// Per-draw matrices the device computes for each draw (glstate_matrix_mvp ... _glesNormalMatrix) and the
// per-draw vector zorva_Scale, which shares their numbering as index 15.
constexpr int kShaderInstanceMatCount = 15;
constexpr int kShaderInstanceVecScale = 15;
constexpr int kShaderInstanceSlotCount = 16;

enum BuiltinShaderInstanceMatrixParam : int
{
    kShaderInstanceMatMVP = 0,
    kShaderInstanceMatMV = 1,
    kShaderInstanceMatM = 2,
    kShaderInstanceMatInvM = 3,
    kShaderInstanceMatTransMV = 4,
    kShaderInstanceMatInvTransMV = 5,
    kShaderInstanceMatTexture0 = 6, // texture matrices 0..7 are 6..13
    kShaderInstanceMatNormalMatrix = 14,
};

void InitBuiltinParamNames();
void CleanupBuiltinParamNames();
bool AreBuiltinParamNamesInitialized();

// Linear look-ups of one list; false (index untouched) when the name is not in it or the lists are not built.
bool FindBuiltinInstanceMatrix(const char* name, int& outIndex);
bool FindBuiltinInstanceVector(const char* name, int& outIndex);
bool FindBuiltinVector(const char* name, int& outIndex);
bool FindBuiltinMatrix(const char* name, int& outIndex);
bool FindBuiltinTexEnv(const char* name, int& outIndex);

// The table name of an index (never an alias); null for an index outside the table.
const char* GetBuiltinInstanceMatrixName(int index);
const char* GetBuiltinMatrixName(int index);
const char* GetBuiltinVectorName(int index);
const char* GetBuiltinTexEnvName(int index);
