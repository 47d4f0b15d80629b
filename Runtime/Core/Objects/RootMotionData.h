#pragma once
// The animator's root-motion record, the argument of "OnAnimatorMoveBuiltin" (parameter kind 100006): the
// motion's delta position, the new world rotation, the gravity weight and the flag the first component that
// applies the motion sets.

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight = 1.0f;
    uint8_t didApply = 0;
};
