#pragma once
// ManagedCast<T>(object): dynamic_cast<T*> for managed objects, cheap when it repeats. Natives unwrap the
// script objects they receive many times a frame (a GUI pass reads its event and styles for every
// control), and dynamic_cast walks the class chain comparing type names each time. Whether an object is a T
// depends only on its dynamic type, so the answer for the last type seen is kept per thread and per T, and
// an object of that type is cast without the walk.

#include "Platform/ScriptHost/ScriptHostTypes.h"

#include <type_traits>
#include <typeinfo>

namespace scripthost
{
template <class T> T* ManagedCast(ManagedObject* object)
{
    static_assert(std::is_base_of_v<ManagedObject, T>, "a managed class");
    if (object == nullptr)
        return nullptr;
    thread_local const std::type_info* lastType = nullptr;
    thread_local bool lastIsT = false;
    const std::type_info& type = typeid(*object);
    if (&type != lastType)
    {
        lastIsT = dynamic_cast<T*>(object) != nullptr;
        lastType = &type;
    }
    return lastIsT ? static_cast<T*>(object) : nullptr;
}
} // namespace scripthost
