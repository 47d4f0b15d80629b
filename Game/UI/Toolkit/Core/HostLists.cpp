/*
 * Edits the host's list objects directly through their item array and size, reading elements as
 * object references. The other functions take the length from Count, so a size that disagrees with
 * the array cannot lead them outside it. MakeListClass stores the element type in the class, and
 * Append reads it back when it needs a larger array.
 */
#include "Game/UI/Toolkit/Core/HostLists.h"

#include "Platform/ScriptHost/HostClass.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

#include <algorithm>
#include <cstring>

namespace Toolkit
{
namespace HostLists
{
using scripthost::ManagedList;

const scripthost::HostClass* MakeListClass(const scripthost::HostClass* elementClass)
{
    auto* list = new scripthost::HostClass(scripthost::ClassOf<ManagedList>());
    // Field 1 must be the item array's field: Append looks in the same slot for the type of the
    // array it grows.
    list->fields[1].type.klass = scripthost::ArrayClassOf(elementClass);
    return list;
}

ManagedList* New(const scripthost::HostClass* listClass)
{
    return static_cast<ManagedList*>(scripthost::Heap::NewObject(listClass));
}

int32_t Count(const ManagedList* list)
{
    if (list == nullptr || list->_items == nullptr)
        return 0;
    // A size of 5 over a 3-slot array counts as 3, and a negative size as 0.
    return std::clamp(list->_size, 0, list->_items->GetLength());
}

scripthost::ManagedObject* At(const ManagedList* list, int32_t index)
{
    if (index < 0 || index >= Count(list))
        return nullptr;
    return list->_items->At<scripthost::ManagedObject*>(index);
}

void Append(ManagedList* list, scripthost::ManagedObject* item)
{
    if (list == nullptr)
        return;
    const int32_t count = Count(list);
    if (list->_items == nullptr || count >= list->_items->GetLength())
    {
        const scripthost::HostClass* arrayClass = list->GetClass()->fields[1].type.klass;
        const scripthost::HostClass* elementClass = arrayClass != nullptr && arrayClass->elementClass != nullptr
                                                        ? arrayClass->elementClass
                                                        : &scripthost::ClassOf<scripthost::ManagedObject>();
        // An empty list gets 4 slots and a full one doubles, so 4 becomes 8.
        scripthost::ManagedArray* grown = scripthost::NewArray(elementClass, std::max(4, count * 2));
        for (int32_t i = 0; i < count; ++i)
            grown->At<scripthost::ManagedObject*>(i) = list->_items->At<scripthost::ManagedObject*>(i);
        list->_items = grown;
    }
    list->_items->At<scripthost::ManagedObject*>(count) = item;
    list->_size = count + 1;
}

void RemoveAt(ManagedList* list, int32_t index)
{
    const int32_t count = Count(list);
    if (index < 0 || index >= count)
        return;
    for (int32_t i = index; i + 1 < count; ++i)
        list->_items->At<scripthost::ManagedObject*>(i) = list->_items->At<scripthost::ManagedObject*>(i + 1);
    // Drops the duplicate left by the shift, or the removed element itself when it was the last,
    // so the storage no longer holds it.
    list->_items->At<scripthost::ManagedObject*>(count - 1) = nullptr;
    list->_size = count - 1;
}

void Clear(ManagedList* list)
{
    if (list == nullptr)
        return;
    // The size is reset only after this loop, because Count reads it; the array stays for later
    // appends.
    for (int32_t i = 0; i < Count(list); ++i)
        list->_items->At<scripthost::ManagedObject*>(i) = nullptr;
    list->_size = 0;
}

void SetFieldListClass(scripthost::HostClass& owner, const char* fieldName, const scripthost::HostClass* listClass)
{
    for (scripthost::HostField& field : owner.fields)
        if (field.name == fieldName)
            field.type.klass = listClass;
}
} // namespace HostLists
} // namespace Toolkit
