#pragma once
// Texture dimensions: one value set shared by every texture class and by shader texture properties and their
// texture environments, with the display names that error messages use.

#include <cstdint>

enum TextureDimension : int32_t
{
    kTexDimNone = 0,
    kTexDim1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDimAny = 5,
    kTexDimCount = 6,
};

// "NONE", "1D", "2D", "3D", "cubemap", "any"; "NONE" for values outside the range, so a message always names
// one of the dimensions.
const char* GetTextureDimensionName(int dimension);
