#pragma once
// MatrixStack: room for sixteen matrices followed by the depth. A new stack has depth 1 with the identity as
// its first and top entry; the script interface keeps one from start-up.

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

struct MatrixStack
{
    static constexpr int kMaxDepth = 16;

    Matrix4x4f matrices[kMaxDepth];
    int32_t depth = 1;

    MatrixStack() { matrices[0].SetIdentity(); }

    Matrix4x4f& GetTop() { return matrices[depth - 1]; }
    const Matrix4x4f& GetTop() const { return matrices[depth - 1]; }
};
