/*
 * Binds one texture record to a fragment-stage unit, unpacking dimension and generation mode from
 * its flags; the matrix is passed along even when marked as identity.
 */
#include "Runtime/GfxDevice/TexEnvBinding.h"

#include "Runtime/GfxDevice/GfxDevice.h"

void ApplyTexEnvToUnit(GfxDevice& device, int unit, int samplerUnit, const TexEnvBinding& binding)
{
    device.SetTexture(kShaderFragment, unit, samplerUnit, binding.textureID, binding.GetDimension(), binding.mipBias);
    if (unit < kMaxTextureTransformUnits)
        device.SetTextureTransform(unit, binding.GetDimension(), binding.GetTexGen(), binding.IsIdentityMatrix(),
                                   binding.matrix);
}
