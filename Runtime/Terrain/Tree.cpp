/*
 * Gives a tree's shader its wind just before the object is rendered. InitializeClass ties the
 * will-render message to a handler that forwards to OnWillRenderObject, which sums the directional
 * forces over the renderer's world bounds and stores the result in that renderer's property block.
 */
#include "Runtime/Terrain/Tree.h"

#include "Runtime/Camera/ForceSources.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/CustomPropertyBlock.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"

namespace
{
void OnTreeWillRenderObject(Object* receiver, int, MessageData&)
{
    static_cast<Tree*>(receiver)->OnWillRenderObject();
}
} // namespace

void Tree::RegisterClass()
{
    // Registers Component first where it is not registered yet.
    RegisterObjectClass<Tree>();
}

void Tree::InitializeClass()
{
    RegisterMessageHandler(kClassID, kWillRenderObject, &OnTreeWillRenderObject);
}

void Tree::OnWillRenderObject()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    auto* renderer = static_cast<MeshRenderer*>(gameObject->FindComponentOfExactClass(MeshRenderer::kClassID));
    if (renderer == nullptr)
        return;
    const AABB bounds = renderer->GetWorldAABB();
    const Vector4f wind = SumForcesOnBox(GetDirectionalForceSources(), bounds);
    Vector3f local(wind.x, wind.y, wind.z);
    // Only the direction is turned into the object's local space; wind.w passes through unchanged.
    // Without a transform the world direction is used.
    if (auto* transform = static_cast<Transform*>(gameObject->FindComponentDerivedFrom(Transform::kClassID)))
        local = transform->InverseTransformDirection(local);
    CustomPropertyBlock& block = renderer->GetOrCreateCustomProperties();
    // This empties the whole block, so properties set on it elsewhere do not survive the message.
    block.Clear();
    const float value[4] = {local.x, local.y, local.z, wind.w};
    block.AddVector(Lumaquill::FastPropertyName::Make("_Wind"), value);
    renderer->UpdateCustomPropertiesHash();
}
