#pragma once
// ContentAssembly: builds one game object at a time as content (a new object with its Transform, behaviours and
// other components) and writes it, activated, with the components in the order they were added.

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <vector>

// Puts the child under the parent as data (the children list and the parent reference).
inline void AssembleChild(GameObject& parent, GameObject& child)
{
    Transform* parentTransform = parent.GetTransformPtr();
    Transform* childTransform = child.GetTransformPtr();
    parentTransform->GetChildrenForAssembly().push_back(childTransform);
    childTransform->SetParentReferenceForAssembly(parentTransform);
}

// A script array of the objects, in order.
template <class T> scripthost::ArrayOf<T*>* ArrayOf(const std::vector<T*>& items)
{
    auto* array = scripthost::NewArrayOf<T*>(&scripthost::ClassOf<T>(), static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = items[i];
    return array;
}

// The file's first behaviour whose script instance is a T (and, unless the name is null, of that name).
template <class T> T* FindBehaviourNamed(ContentFile& file, const char* name)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object))
            if (auto* instance = dynamic_cast<T*>(behaviour->GetInstance()))
                if (name == nullptr || behaviour->GetName() == core::string(name))
                    return instance;
    return nullptr;
}

// The file's first game object of that name, or null.
inline GameObject* FindObjectNamed(ContentFile& file, const char* name)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (auto* gameObject = dynamic_cast<GameObject*>(entry.object);
            gameObject != nullptr && gameObject->GetName() == core::string(name))
            return gameObject;
    return nullptr;
}

// The file's first game object of that name under an object of the parent's name, or null.
inline GameObject* FindChildNamed(ContentFile& file, const char* parentName, const char* name)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (auto* object = dynamic_cast<GameObject*>(entry.object);
            object != nullptr && object->GetName() == core::string(name))
            if (Transform* parent = object->GetTransformPtr()->GetParent();
                parent != nullptr && parent->GetGameObject().GetName() == core::string(parentName))
                return object;
    return nullptr;
}

// The classes of the file's objects from the index given on, in the order written.
inline std::vector<int> ClassesFrom(ContentFile& file, size_t first)
{
    std::vector<int> classes;
    const auto& objects = file.GetObjects();
    for (size_t i = first; i < objects.size(); ++i)
        classes.push_back(objects[i].object->GetClassID());
    return classes;
}

// The class's script asset when the file holds one already (an earlier step made it), else a new one added to
// the file; null when it cannot be made.
inline MonoScript* SharedScript(ContentSession& session, ContentScripts& scripts, ContentFile& file,
                                const char* className)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (auto* existing = dynamic_cast<MonoScript*>(entry.object);
            existing != nullptr && existing->GetClassName() == core::string(className))
            return existing;
    MonoScript* script = scripts.CreateScript(session, className);
    if (script != nullptr)
        file.Add(*script);
    return script;
}

class ContentAssembly
{
  public:
    ContentAssembly(ContentSession& session, ContentScripts& scripts) : m_Session(session), m_Scripts(scripts) {}

    // A new named game object with its Transform at the local position; null when either cannot be made.
    GameObject* NewObject(const char* name, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        Transform* transform = nullptr;
        GameObject* gameObject = m_Session.CreateGameObject(name, position, &transform);
        if (gameObject != nullptr)
            m_Pending.push_back(transform);
        return gameObject;
    }

    // A new object under the parent, assembled as data (the children list and the parent reference).
    GameObject* NewChild(const char* name, GameObject& parent, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        GameObject* child = NewObject(name, position);
        if (child != nullptr)
            AssembleChild(parent, *child);
        return child;
    }

    // Attaches a made component to the object; it is written with the object.
    void AddComponent(GameObject& gameObject, Component& component)
    {
        gameObject.AppendComponentNoNotify(&component);
        m_Pending.push_back(&component);
    }

    // A component that a helper has already appended to the object (particle systems, line renderers); it is
    // written with the object.
    void AddAppended(Component& component) { m_Pending.push_back(&component); }

    // A new behaviour of the script on the object, answered as its script instance; null when it cannot be made.
    template <class T> T* AddBehaviour(GameObject& gameObject, MonoScript& script)
    {
        MonoBehaviour* behaviour = m_Scripts.CreateBehaviour(m_Session, script);
        if (behaviour == nullptr)
            return nullptr;
        AddComponent(gameObject, *behaviour);
        return dynamic_cast<T*>(behaviour->GetInstance());
    }

    // Activates the object and puts it with the components added since the last finish into the file.
    void Finish(GameObject& gameObject, ContentFile& file)
    {
        gameObject.Activate();
        file.Add(gameObject);
        for (Component* component : m_Pending)
            file.Add(*component);
        m_Pending.clear();
    }

  private:
    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    std::vector<Component*> m_Pending;
};
