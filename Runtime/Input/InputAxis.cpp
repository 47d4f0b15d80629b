#include "Runtime/Input/InputAxis.h"

#include "Runtime/Input/InputManager.h"

#include <algorithm>

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The stored value of an inverted axis is the negated one: undo last frame's inversion first.
    if (invert)
        value = -value;

    switch (type)
    {
    case kInputAxisJoystick:
    {
        const float v = input.GetJoystickAxis(joyNum, axis) * sensitivity;
        if (v > 1.0f)
            value = 1.0f;
        else if (v < -1.0f)
            value = -1.0f;
        else if (-dead < v && v < dead)
            value = 0.0f;
        else if (v > 0.0f)
            value = (v - dead) / (1.0f - dead);
        else
            value = -((-v - dead) / (1.0f - dead));
        break;
    }
    case kInputAxisMouseMovement:
        value = input.GetMouseDelta(axis == 0 ? 0 : axis == 1 ? 1 : 2) * sensitivity;
        break;
    case kInputAxisKeyOrMouseButton:
    {
        const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
        const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
        if (positive && negative)
        {
            // Both directions held: the value stays where it is.
        }
        else if (positive)
        {
            if (snap && value < 0.0f)
            {
                value = 0.0f;
            }
            else
            {
                value += sensitivity * deltaTime;
                // Still on the other side: gravity helps the way back.
                if (value < 0.0f)
                    value += gravity * deltaTime;
            }
            value = std::min(value, 1.0f);
        }
        else if (negative)
        {
            if (snap && value > 0.0f)
            {
                value = 0.0f;
            }
            else
            {
                value -= sensitivity * deltaTime;
                if (value > 0.0f)
                    value -= gravity * deltaTime;
            }
            value = std::max(value, -1.0f);
        }
        else if (gravity != 0.0f)
        {
            // Back towards 0, stopping there: a positive value never turns negative and the reverse.
            const float step = gravity * deltaTime;
            if (value > 0.0f)
                value = std::max(value - step, 0.0f);
            else if (value < 0.0f)
                value = std::min(value + step, 0.0f);
        }
        break;
    }
    default:
        break;
    }

    if (invert)
        value = -value;
}
