/*
 * Gives a new set of built-in shader values its defaults: everything zero but the x of eight light
 * positions.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    for (Vector4f& v : m_Vectors)
        v = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    for (Matrix4x4f& m : m_Matrices)
        m.SetZero();
    // An unset light has the position (1, 0, 0, 0).
    constexpr int kVertexLightCount = 8;
    // Touches vectors 8 to 15 and has to follow the zeroing loop, which would erase the ones.
    for (int i = 0; i < kVertexLightCount; ++i)
        m_Vectors[kShaderVecLightPosition0 + i].x = 1.0f;
}
