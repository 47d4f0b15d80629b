#pragma once
// The stored references of the text components (font, material) come from files and bundles: one that names an
// object of another class resolves to null instead of being used as the wrong class.

#include "Runtime/Core/Objects/PPtr.h"

template <class T> T* ResolveStoredReference(const PPtr<T>& reference)
{
    // Resolved as a plain object: the class is checked before the pointer becomes a T.
    Object* object = reference.IsNull() ? nullptr : ResolveInstanceID(reference.GetInstanceID());
    return object != nullptr && object->IsDerivedFrom(T::kClassID) ? static_cast<T*>(object) : nullptr;
}
