/*
 * Forwards messages and names from a component to its owning game object, copes with having no
 * owner, and repairs an owner whose component list lacks the component.
 */
#include "Runtime/Core/Scene/Component.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Utilities/Word.h"

Component::Component(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

void Component::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* owner = GetGameObjectPtr())
        owner->SendMessage(message, data);
}

void Component::AwakeAfterLoad(int awakeMode)
{
    // Resolve now so that later reads are plain pointer loads.
    m_GameObject.Get();
}

const char* Component::GetName() const
{
    if (GameObject* owner = GetGameObjectPtr())
        return owner->GetName();
    // A detached component goes by its class name.
    return GetClassName().c_str();
}

void Component::SetName(const char* name)
{
    // The name is stored on the owner, so without one the call does nothing.
    if (GameObject* owner = GetGameObjectPtr())
        owner->SetName(name);
}

void Component::CheckConsistency()
{
    GameObject* owner = GetGameObjectPtr();
    // The index is -1 when the owner's list lacks this component; a detached component has nothing
    // to repair.
    if (owner == nullptr || owner->GetComponentIndex(this) != -1)
        return;
    core::string message =
        FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName().c_str());
    ReportMessage(message.c_str(), 0, "", 0, kModeError, owner->GetInstanceID());
    owner->AddComponentInternal(this);
}

ZORVA_DEFINE_OBJECT_TRANSFERS(Component)
