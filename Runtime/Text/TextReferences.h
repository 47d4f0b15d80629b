#pragma once
// The stored references of the text components (font, material) come from files and bundles: one that names an
// object of another class resolves to null instead of being used as the wrong class.

#include "Runtime/Core/Objects/PPtr.h"

template <class T> T* ResolveStoredReference(const PPtr<T>& reference)
{
    Object* object = reference.IsNull() ? nullptr : static_cast<Object*>(reference.Resolve());
    return object != nullptr && object->IsDerivedFrom(T::kClassID) ? static_cast<T*>(object) : nullptr;
}
