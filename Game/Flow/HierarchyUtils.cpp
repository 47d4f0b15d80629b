/*
 * Places copies of prefabs relative to a parent transform, walks parent chains for paths and
 * roots, and supplies identifier strings. The attaching helpers differ only in the flags they hand
 * to InstantiateAt, which does the work. An object that is not live is handled like null: copying
 * and root lookup then give null, and the path is empty.
 */
#include "Game/Flow/HierarchyUtils.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

ZorvaEngine::GameObject* HierarchyUtils::InstantiateAt(ZorvaEngine::GameObject* prefab, ZorvaEngine::Transform* parent,
                                                       bool parentIt, bool pooled, bool atLocalOffset)
{
    if (!flowtext::IsLive(prefab) || !flowtext::IsLive(parent))
        return nullptr;
    ZorvaEngine::Transform* source = prefab->get_transform();
    // The prefab's local position is read as a point in the parent's space and turned into a world
    // one; without the offset the copy lands on the parent's origin.
    const ZorvaEngine::Vector3 position =
        parent->TransformPoint(atLocalOffset ? source->get_localPosition() : ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f));
    // The parent's rotation stands on the left, so the prefab's own rotation applies within the
    // parent's frame.
    const ZorvaEngine::Quaternion rotation = parent->get_rotation() * source->get_localRotation();
    ZorvaEngine::GameObject* copy =
        pooled ? ObjectPool::Spawn(prefab, position, rotation)
               : dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Object::Instantiate(prefab, position, rotation));
    if (copy != nullptr && parentIt)
        copy->get_transform()->set_parent(parent);
    return copy;
}

ZorvaEngine::GameObject* HierarchyUtils::InstantiateAttached(ZorvaEngine::GameObject* prefab,
                                                             ZorvaEngine::Transform* parent, bool parentIt, bool pooled)
{
    return InstantiateAt(prefab, parent, parentIt, pooled, true);
}

ZorvaEngine::GameObject* HierarchyUtils::InstantiateAttached(ZorvaEngine::GameObject* prefab,
                                                             ZorvaEngine::Transform* parent, bool parentIt)
{
    return InstantiateAt(prefab, parent, parentIt, false, true);
}

ZorvaEngine::GameObject* HierarchyUtils::InstantiateChild(ZorvaEngine::GameObject* prefab,
                                                          ZorvaEngine::Transform* parent)
{
    return InstantiateAt(prefab, parent, true, false, true);
}

scripthost::ManagedString* HierarchyUtils::GetPath(ZorvaEngine::Transform* t)
{
    if (!flowtext::IsLive(t))
        return scripthost::NewEmptyString();
    std::vector<std::string> names;
    for (ZorvaEngine::Transform* at = t; flowtext::IsLive(at); at = at->get_parent())
        names.push_back(flowtext::Utf8(at->get_name()));
    std::string path;
    // Names were gathered from the leaf up, so reading them backwards puts the root first: Hand,
    // Arm, Body becomes Body/Arm/Hand.
    for (size_t i = names.size(); i-- > 0;)
    {
        path += names[i];
        if (i > 0)
            path += GameConstants::kHierarchyPathSeparator;
    }
    return flowtext::Str(path);
}

ZorvaEngine::Transform* HierarchyUtils::GetRoot(ZorvaEngine::Transform* t)
{
    if (!flowtext::IsLive(t))
        return nullptr;
    ZorvaEngine::Transform* root = t;
    while (ZorvaEngine::Transform* parent = root->get_parent())
    {
        // A parent that is no longer live ends the climb, leaving the topmost live ancestor
        // reached as the root.
        if (!flowtext::IsLive(parent))
            break;
        root = parent;
    }
    return root;
}

scripthost::ManagedString* HierarchyUtils::get_DeviceId()
{
    return ZorvaEngine::SystemInfo::get_deviceUniqueIdentifier();
}

scripthost::ManagedString* HierarchyUtils::get_RandomId()
{
    std::string id;
    for (int i = 0; i < 5; ++i)
    {
        const int32_t value =
            ZorvaEngine::Random::Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        char text[16];
        // The unsigned cast prints negative values as eight digits too (-1 gives FFFFFFFF), so the
        // five draws make 40 characters.
        std::snprintf(text, sizeof(text), GameConstants::kRandomIdNumberFormat, static_cast<uint32_t>(value));
        id += text;
    }
    return flowtext::Str(id);
}
