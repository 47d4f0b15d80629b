#pragma once
// Scene objects of the tests: the registrations of the scene classes, game objects with a Transform made
// from code, finding one by name, and the teardown of every root game object (destroying a root frees its
// children).

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"

#include <string>

// Adds the registrations of the classes every scene needs, in the engine's order (EditorExtension,
// NamedObject, GameObject, Component, Transform); run them with RunClassRegistrations.
inline void AddSceneClassRegistrations()
{
    AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
}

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

// The first live game object with the name (in the object module's order), or null.
inline GameObject* FindGameObjectNamed(const std::string& name)
{
    core::vector<Object*> objects;
    Object::FindObjectsOfClass(GameObject::kClassID, &objects, false);
    for (Object* object : objects)
        if (name == object->GetName())
            return static_cast<GameObject*>(object);
    return nullptr;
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
