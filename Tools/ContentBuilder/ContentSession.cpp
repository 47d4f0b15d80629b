#include "Tools/ContentBuilder/ContentSession.h"

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"

ContentSession::ContentSession()
{
    // GameObject is registered by every engine start; without it the registry is empty.
    if (Object::IsClassRegistered(GameObject::kClassID))
        return;
    m_OwnsClassRegistry = true;
    // The build's class list, as the engine's start registers it (manager stand-ins included).
    ShellRegisterClasses();
    RunClassRegistrations();
}

ContentSession::~ContentSession()
{
    // Game objects go last: a component's destruction may still look at its game object.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int instanceID : m_Created)
        {
            Object* object = Object::FindLiveObject(instanceID);
            if (object == nullptr || (object->GetClassID() == GameObject::kClassID) != (pass == 1))
                continue;
            // Not persistent any more: the object belongs to no persistent manager's file.
            object->SetPersistentFlag(false);
            DestroySingleObject(object);
        }
    }
    if (m_OwnsClassRegistry)
    {
        // Back to the state of a process whose engine has not started: empty registry, fresh ID map.
        CleanupObjectModule();
        InitializeObjectModule();
    }
}

bool ContentSession::CanCreate(int classID)
{
    const ClassInfo* info = Object::FindClassInfo(classID);
    return info != nullptr && !info->isAbstract && info->factory != nullptr;
}

Object* ContentSession::Create(int classID)
{
    if (!CanCreate(classID))
        return nullptr;
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->SetPersistentFlag(true);
    object->Reset();
    m_Created.push_back(object->GetInstanceID());
    return object;
}

GameObject* ContentSession::CreateGameObject(const char* name, const Vector3f& position, Transform** transform)
{
    GameObject* gameObject = Create<GameObject>();
    Transform* made = Create<Transform>();
    if (gameObject == nullptr || made == nullptr)
        return nullptr;
    gameObject->SetName(name);
    made->SetLocalPosition(position);
    made->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    gameObject->AppendComponentNoNotify(made);
    if (transform != nullptr)
        *transform = made;
    return gameObject;
}

void ContentSession::Adopt(Object& object)
{
    m_Created.push_back(object.GetInstanceID());
}
