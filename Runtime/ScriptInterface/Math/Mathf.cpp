/*
 * Integer absolute value with its overflow raise, and array minimum and maximum found in one pass.
 */
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Runtime/ScriptInterface/Math/ScriptExceptionMessages.h"

namespace ZorvaEngine
{
int32_t Mathf::Abs(int32_t value)
{
    // Must come before the negation: 2147483648 does not fit an int32_t, so -value would overflow.
    if (value == INT32_MIN)
        scripthost::RaiseNew<scripthost::OverflowException>(kAbsOverflowMessage);
    return value < 0 ? -value : value;
}

float Mathf::Min(std::span<const float> values)
{
    if (values.empty())
        return 0.0f;
    float result = values[0];
    for (size_t i = 1; i < values.size(); ++i)
    {
        if (values[i] < result)
            result = values[i];
    }
    return result;
}

float Mathf::Max(std::span<const float> values)
{
    if (values.empty())
        return 0.0f;
    float result = values[0];
    for (size_t i = 1; i < values.size(); ++i)
    {
        // False for NaN on either side: {3, NaN, 5} gives 5, {NaN, 3} stays NaN.
        if (values[i] > result)
            result = values[i];
    }
    return result;
}
} // namespace ZorvaEngine
