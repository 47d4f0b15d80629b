/*
 * Turns engine state numbers into GL enums through lookup tables and bakes the results into state
 * objects when they are built. The tables follow the engine's numbering, so their order must
 * change together with it. A number outside a table yields a fixed GL value instead of reading
 * past the end.
 */
#include "Runtime/GfxDevice/GLES/GlesDeviceStates.h"

#include "Platform/GLES/GLDispatch.h"

uint32_t GlesCompareFunction(int compare)
{
    static const uint32_t kTable[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                      GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    // 0 and 8 both compare as GL_ALWAYS, as does anything out of range; 4 gives GL_LEQUAL.
    return compare >= 0 && compare < 9 ? kTable[compare] : GL_ALWAYS;
}

uint32_t GlesStencilOp(int op)
{
    // 3 and 4 stop at the ends of the stencil range, 6 and 7 wrap around.
    static const uint32_t kTable[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                      GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op >= 0 && op < 8 ? kTable[op] : GL_KEEP;
}

uint32_t GlesBlendFactor(int factor)
{
    // Usual transparency is source 5 and destination 10: GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA.
    static const uint32_t kTable[] = {GL_ZERO,
                                      GL_ONE,
                                      GL_DST_COLOR,
                                      GL_SRC_COLOR,
                                      GL_ONE_MINUS_DST_COLOR,
                                      GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_COLOR,
                                      GL_DST_ALPHA,
                                      GL_ONE_MINUS_DST_ALPHA,
                                      GL_SRC_ALPHA_SATURATE,
                                      GL_ONE_MINUS_SRC_ALPHA};
    return factor >= 0 && factor < 11 ? kTable[factor] : GL_ONE;
}

uint32_t GlesBlendOp(int op)
{
    // The EXT minimum and maximum enums have the same values as the core ones of OpenGL ES 3.0, so
    // one table serves both devices.
    static const uint32_t kTable[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT, GL_MAX_EXT};
    return op >= 0 && op < 5 ? kTable[op] : GL_FUNC_ADD;
}

// usesMinMax relies on Min and Max being the highest op numbers; one of them as either the colour
// or the alpha op sets it.
DeviceBlendState::DeviceBlendState(const GfxBlendState& desc)
    : source(desc), glFactors{static_cast<int32_t>(GlesBlendFactor(desc.srcBlend)),
                              static_cast<int32_t>(GlesBlendFactor(desc.dstBlend)),
                              static_cast<int32_t>(GlesBlendFactor(desc.srcBlendAlpha)),
                              static_cast<int32_t>(GlesBlendFactor(desc.dstBlendAlpha))},
      glEquations{static_cast<int32_t>(GlesBlendOp(desc.blendOp)),
                  static_cast<int32_t>(GlesBlendOp(desc.blendOpAlpha))},
      blendOff(desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero && desc.srcBlendAlpha == kBlendOne &&
               desc.dstBlendAlpha == kBlendZero),
      usesMinMax(desc.blendOp >= kBlendOpMin || desc.blendOpAlpha >= kBlendOpMin)
{
}

// Both faces are translated separately, so they may differ.
DeviceStencilState::DeviceStencilState(const GfxStencilState& desc)
    : source(desc), funcFront(GlesCompareFunction(desc.stencilFuncFront)),
      failFront(GlesStencilOp(desc.stencilFailOpFront)), zFailFront(GlesStencilOp(desc.stencilZFailOpFront)),
      passFront(GlesStencilOp(desc.stencilPassOpFront)), funcBack(GlesCompareFunction(desc.stencilFuncBack)),
      failBack(GlesStencilOp(desc.stencilFailOpBack)), zFailBack(GlesStencilOp(desc.stencilZFailOpBack)),
      passBack(GlesStencilOp(desc.stencilPassOpBack))
{
}
