#pragma once
// TexEnvBinding: what the shader system hands the device for one texture unit of a pass (texture, mip
// bias, dimension, texture-coordinate generation and texture matrix), and ApplyTexEnvToUnit, which binds it.
// Parameter value buffers carry these records verbatim, so the layout is fixed at 80 bytes.

#include <cstdint>

struct TexEnvBinding
{
    int32_t textureID = 0;
    int32_t extra = 0;
    float mipBias = 0.0f;
    uint16_t flags = 0; // bits 0-3 dimension, 4-7 texture-coordinate generation mode, bit 8 identity matrix
    uint16_t padding = 0;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    int GetDimension() const { return flags & 0xF; }
    int GetTexGen() const { return (flags >> 4) & 0xF; }
    bool IsIdentityMatrix() const { return (flags & 0x100) != 0; }
    void SetFlags(int dimension, int texGen, bool identity)
    {
        flags = static_cast<uint16_t>((dimension & 0xF) | ((texGen & 0xF) << 4) | (identity ? 0x100 : 0));
    }
};
static_assert(sizeof(TexEnvBinding) == 80, "parameter buffers hold texture bindings as 80-byte records");

class GfxDevice;

// Units with a fixed-function texture transform.
constexpr int kMaxTextureTransformUnits = 8;

// Binds the record's texture to the fragment stage's unit (with its dimension and mip bias) and, for units
// 0-7, sets the unit's texture transform.
void ApplyTexEnvToUnit(GfxDevice& device, int unit, int samplerUnit, const TexEnvBinding& binding);
