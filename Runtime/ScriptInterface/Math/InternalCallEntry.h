#pragma once
// One internal call as the script host registers it: the full name the API module declares, and the native.
// Each value type with natives publishes a table of these; the host casts the function back to the
// signature the name implies (value types by pointer, value-type results by value, bools as 0 or 1).

#include <span>

namespace ZorvaEngine
{
using InternalCallFunction = void (*)();

struct InternalCallEntry
{
    const char* name;
    InternalCallFunction function;
};

template <typename Function> InternalCallFunction ToInternalCallFunction(Function* function)
{
    return reinterpret_cast<InternalCallFunction>(function);
}

using InternalCallTable = std::span<const InternalCallEntry>;
} // namespace ZorvaEngine
