#pragma once
// HostLists: the script host's own growable lists (List<T>) as the toolkit keeps them in serialized fields.
// Unlike GrowableList, a list made over a class from MakeListClass carries its element type in its item array,
// so the engine's serializer writes and reads its elements (and Instantiate copies them) when the field's
// declared class is that list class.

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostTypes.h"

#include <cstdint>

namespace Toolkit
{
namespace HostLists
{
// A new List<T> class over the element class; make one per element class and keep it.
const scripthost::HostClass* MakeListClass(const scripthost::HostClass* elementClass);
scripthost::ManagedList* New(const scripthost::HostClass* listClass);
int32_t Count(const scripthost::ManagedList* list);
// The element at index, or null outside 0 .. Count - 1.
scripthost::ManagedObject* At(const scripthost::ManagedList* list, int32_t index);
void Append(scripthost::ManagedList* list, scripthost::ManagedObject* item);
// Removes the element at index (later ones move down); nothing outside 0 .. Count - 1.
void RemoveAt(scripthost::ManagedList* list, int32_t index);
void Clear(scripthost::ManagedList* list);
// Declares the registered field of that name on the class as holding lists of listClass, so the serializer
// sees the element type.
void SetFieldListClass(scripthost::HostClass& owner, const char* fieldName, const scripthost::HostClass* listClass);
} // namespace HostLists
} // namespace Toolkit
