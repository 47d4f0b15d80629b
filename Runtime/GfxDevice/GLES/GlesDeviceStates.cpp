#include "Runtime/GfxDevice/GLES/GlesDeviceStates.h"

#include "Platform/GLES/GLDispatch.h"

uint32_t GlesCompareFunction(int compare)
{
    static const uint32_t kTable[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                      GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return compare >= 0 && compare < 9 ? kTable[compare] : GL_ALWAYS;
}

uint32_t GlesStencilOp(int op)
{
    static const uint32_t kTable[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                      GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op >= 0 && op < 8 ? kTable[op] : GL_KEEP;
}

uint32_t GlesBlendFactor(int factor)
{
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
    static const uint32_t kTable[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT, GL_MAX_EXT};
    return op >= 0 && op < 5 ? kTable[op] : GL_FUNC_ADD;
}

DeviceStencilState::DeviceStencilState(const GfxStencilState& desc)
    : source(desc), funcFront(GlesCompareFunction(desc.stencilFuncFront)),
      failFront(GlesStencilOp(desc.stencilFailOpFront)), zFailFront(GlesStencilOp(desc.stencilZFailOpFront)),
      passFront(GlesStencilOp(desc.stencilPassOpFront)), funcBack(GlesCompareFunction(desc.stencilFuncBack)),
      failBack(GlesStencilOp(desc.stencilFailOpBack)), zFailBack(GlesStencilOp(desc.stencilZFailOpBack)),
      passBack(GlesStencilOp(desc.stencilPassOpBack))
{
}
