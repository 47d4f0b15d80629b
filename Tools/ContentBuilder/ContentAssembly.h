#pragma once
// ContentAssembly: builds one game object at a time as content (a new object with its Transform, behaviours and
// other components) and writes it, activated, with the components in the order they were added.

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <vector>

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

    // A new object under the parent, assembled as data (the parent's children list and the child's parent
    // reference, nothing notified).
    GameObject* NewChild(const char* name, GameObject& parent, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        GameObject* child = NewObject(name, position);
        if (child == nullptr)
            return nullptr;
        Transform* parentTransform = parent.GetTransformPtr();
        Transform* childTransform = child->GetTransformPtr();
        parentTransform->GetChildrenForAssembly().push_back(childTransform);
        childTransform->SetParentReferenceForAssembly(parentTransform);
        return child;
    }

    // Attaches a made component to the object; it is written with the object.
    void AddComponent(GameObject& gameObject, Component& component)
    {
        gameObject.AppendComponentNoNotify(&component);
        m_Pending.push_back(&component);
    }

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
