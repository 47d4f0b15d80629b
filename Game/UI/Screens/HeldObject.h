#pragma once
// A strong host handle on a script object for as long as a callback that names it waits (a social manager's
// answer, a coroutine's result): the object's wrapper is not collected meanwhile, so the callback can ask
// whether its engine object still exists before it touches it.

#include "Game/Flow/FlowText.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"

#include <cstdint>
#include <memory>

namespace screens
{
inline std::shared_ptr<uint32_t> HoldObject(scripthost::ManagedObject* object)
{
    return std::shared_ptr<uint32_t>(new uint32_t(scripthost::Heap::NewHandle(object)),
                                     [](uint32_t* handle)
                                     {
                                         scripthost::Heap::FreeHandle(*handle);
                                         delete handle;
                                     });
}

// The held object when it is of the type and its engine object still exists, else null.
template <class T> T* HeldObject(const std::shared_ptr<uint32_t>& hold)
{
    auto* object = dynamic_cast<T*>(scripthost::Heap::GetHandleTarget(*hold));
    return flowtext::IsLive(object) ? object : nullptr;
}
} // namespace screens
