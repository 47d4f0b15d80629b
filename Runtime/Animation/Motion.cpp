/*
 * Links users' reference lists to the motion's own list and sends change messages to them through
 * that same list.
 */
#include "Runtime/Animation/Motion.h"

Motion::Motion(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Users(this, kMemAnimation)
{
}

Motion::~Motion() = default;

void Motion::AddObjectUser(ObjectReferenceList& user)
{
    ObjectReferenceList::LinkLists(m_Users, user);
}

void Motion::NotifyObjectUsers(const MessageIdentifier& message)
{
    m_Users.NotifyAll(message);
}
