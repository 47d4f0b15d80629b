#pragma once
// ContentSession: the engine state one build needs and the objects it makes.
//
// The builder makes the Data folder's objects as the engine makes objects from code (produce under label
// "BaseObject", then Reset) and writes them through their transfers, so it needs the class registry.
// When no engine class is registered yet (the ContentBuilder program, or a test before the engine starts)
// the session registers the build's classes (ShellRegisterClasses, as the engine's start does), and at the
// end returns the object module to its empty state, so the engine can start afterwards in the same process.
// When the classes are registered already, it uses the registry as it is and leaves it.
//
// Every object made through the session is marked persistent (file content, not a live scene: nothing is
// activated or awakened, no active list or manager slot sees it) and destroyed when the session ends.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Vector3.h"

class GameObject;
class Object;
class Transform;

class ContentSession
{
  public:
    ContentSession();
    ~ContentSession();
    ContentSession(const ContentSession&) = delete;
    ContentSession& operator=(const ContentSession&) = delete;

    // A new object of the class, reset to its defaults; null when the class is not registered or abstract.
    Object* Create(int classID);
    template <class T> T* Create() { return static_cast<T*>(Create(T::kClassID)); }
    // Takes an object made elsewhere (a fixture's) into the session: it goes when the session does.
    void Adopt(Object& object);
    // A new named game object carrying a new Transform at the local position with unit scale (returned in
    // transform when given); null when either cannot be made.
    GameObject* CreateGameObject(const char* name, const Vector3f& position, Transform** transform = nullptr);

    // Whether the class can be made here (registered and concrete).
    static bool CanCreate(int classID);
    bool OwnsClassRegistry() const { return m_OwnsClassRegistry; }

  private:
    core::vector<int> m_Created; // instance IDs, in creation order
    bool m_OwnsClassRegistry = false;
};
