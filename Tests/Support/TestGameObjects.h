#pragma once
// Scene objects of the tests: game objects with a Transform made from code, and the teardown of every
// root game object (destroying a root frees its children).

#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"

// An active game object with a Transform built piece by piece (no component rules), optionally under a parent.
inline GameObject* MakeGameObjectFromCode(const char* name, Transform* parent = nullptr)
{
    GameObject* gameObject = GameObject::CreateFromCode(name);
    Transform* transform =
        static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    transform->Reset();
    gameObject->AddComponentInternal(transform);
    if (parent != nullptr)
        transform->SetParent(parent, 0);
    gameObject->Activate();
    return gameObject;
}

// An active game object made through the component rules with a Transform, optionally under a parent.
inline GameObject* MakeGameObjectWithTransform(const char* name, Transform* parent = nullptr)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    if (parent != nullptr)
        gameObject->GetTransformPtr()->SetParent(parent, 0);
    return gameObject;
}

// Destroys the root game objects, looked up by instance ID right before each is destroyed: a child in the
// list was freed with its root and is never read again.
inline void DestroyRootGameObjects()
{
    core::vector<int> gameObjectIDs;
    Object::FindInstanceIDsOfClass(GameObject::kClassID, &gameObjectIDs, false);
    for (const int instanceID : gameObjectIDs)
        if (GameObject* gameObject = dynamic_cast<GameObject*>(Object::FindLiveObject(instanceID)))
        {
            Transform* transform = gameObject->GetTransformPtr();
            if (transform == nullptr || transform->GetParent() == nullptr)
                DestroyObjectImmediate(gameObject);
        }
}
