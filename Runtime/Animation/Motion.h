#pragma once
// Motion (class 207, abstract): the base of everything an animator state can play; here its only subclass
// is AnimationClip. A motion keeps the list of the objects that use it (controllers link their dependency
// lists to it) and tells them when it changes. It stores no field of its own: its transfer is NamedObject's.

#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Scene/ObjectReferenceList.h"

struct MessageIdentifier;

class Motion : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(Motion, NamedObject, 207, true)

  public:
    explicit Motion(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    // Leaves every user list it is linked with.
    ~Motion() override;

    static void RegisterClass() { RegisterObjectClass<Motion>(); }

    // Links the user's list and this motion's users to each other, so the user hears of changes.
    virtual void AddObjectUser(ObjectReferenceList& user);
    // Sends the message to every user, the most recently added first.
    void NotifyObjectUsers(const MessageIdentifier& message);
    const ObjectReferenceList& GetUsers() const { return m_Users; }

  private:
    ObjectReferenceList m_Users;
};
