/*
 * Walks the game object's components in order and brings the world box of the first usable
 * renderer into the object's local space; later renderers are not merged in.
 */
#include "Runtime/Physics2D/GameObjectLocalBoundsStandIn.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"

bool GameObjectLocalBoundsStandIn(GameObject& gameObject, AABB& outBounds)
{
    // Cleared before the checks, so that the early return also leaves defined bounds.
    outBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    Transform* transform = gameObject.GetTransformPtr();
    if (transform == nullptr || !gameObject.IsActiveInHierarchy())
        return false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        auto* renderer = dynamic_cast<BaseRenderer*>(component);
        if (renderer == nullptr)
            continue;
        if (auto* behaviour = dynamic_cast<Behaviour*>(component); behaviour != nullptr && !behaviour->GetEnabled())
            continue;
        // The source box is aligned to the world axes, so for a rotated object the local box can
        // be larger than the renderer's real extent.
        TransformAABBByMatrix(renderer->GetWorldAABB(), transform->GetWorldToLocalMatrix(), outBounds);
        return true;
    }
    return false;
}
