#pragma once
// HierarchyUtils: instantiation relative to a parent (attached copies of prefabs, placed at the prefab's
// local offset and rotation in the parent's frame), hierarchy paths and roots, and the device and random
// identifiers.

#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdint>

class HierarchyUtils
{
  public:
    // Null for a missing prefab. Position = parent.TransformPoint(prefab's local position), rotation =
    // parent.rotation x prefab's local rotation; the copy comes from the object pool when `pooled`, else from
    // the engine's instantiation; with `parentIt` it is parented to `parent`.
    static ZorvaEngine::GameObject* InstantiateAttached(ZorvaEngine::GameObject* prefab, ZorvaEngine::Transform* parent,
                                                        bool parentIt, bool pooled);
    static ZorvaEngine::GameObject* InstantiateAttached(ZorvaEngine::GameObject* prefab, ZorvaEngine::Transform* parent,
                                                        bool parentIt);
    static ZorvaEngine::GameObject* InstantiateChild(ZorvaEngine::GameObject* prefab, ZorvaEngine::Transform* parent);

    // The component form: mode 1 places the copy at the prefab's local position in the parent's frame, any
    // other mode at the parent's origin; answers the copy's component T.
    template <class T>
    static T* InstantiateAttached(T* prefab, ZorvaEngine::Transform* parent, bool parentIt, bool pooled, int32_t mode)
    {
        if (prefab == nullptr || ZorvaEngine::Object::op_Equality(prefab, nullptr))
            return nullptr;
        ZorvaEngine::GameObject* copy = InstantiateAt(prefab->get_gameObject(), parent, parentIt, pooled, mode == 1);
        return copy != nullptr ? copy->template GetComponent<T>() : nullptr;
    }
    template <class T> static T* InstantiateAttached(T* prefab, ZorvaEngine::Transform* parent, bool parentIt)
    {
        return InstantiateAttached<T>(prefab, parent, parentIt, false, 1);
    }
    template <class T> static T* InstantiateChild(T* prefab, ZorvaEngine::Transform* parent)
    {
        return InstantiateAttached<T>(prefab, parent, true, false, 1);
    }

    // t's name preceded by each ancestor's name and the separator, root first.
    static scripthost::ManagedString* GetPath(ZorvaEngine::Transform* t);
    // The topmost ancestor (t itself without a parent).
    static ZorvaEngine::Transform* GetRoot(ZorvaEngine::Transform* t);
    static scripthost::ManagedString* get_DeviceId();
    // Five random 32-bit numbers, each in the fixed numeric format, concatenated.
    static scripthost::ManagedString* get_RandomId();

    static ZorvaEngine::GameObject* InstantiateAt(ZorvaEngine::GameObject* prefab, ZorvaEngine::Transform* parent,
                                                  bool parentIt, bool pooled, bool atLocalOffset);
};
