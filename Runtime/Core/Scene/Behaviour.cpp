/*
 * Keeps a behaviour's registration in step with its own switch and its owner's active state:
 * switching and awakening both go through UpdateEnabledState, while Deactivate only unregisters,
 * and m_IsAdded keeps the subclass hooks from being called twice in a row.
 */
#include "Runtime/Core/Scene/Behaviour.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Runtime/Core/Scene/GameObject.h"

Behaviour::Behaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

void Behaviour::SetEnabled(bool enabled)
{
    const uint8_t value = enabled ? 1 : 0;
    if (value == m_Enabled)
        return;
    m_Enabled = value;
    GameObject* owner = GetGameObjectPtr();
    UpdateEnabledState(owner != nullptr && owner->IsActiveInHierarchy());
}

void Behaviour::UpdateEnabledState(bool active)
{
    if (active)
    {
        // A stored switch may hold any nonzero byte for "on".
        if ((m_IsAdded != 0) == (m_Enabled != 0))
            return;
        if (m_Enabled)
        {
            // The flag is set before the hook, so a nested call from inside AddToManagers finds
            // the state already changed and does not register again.
            m_IsAdded = 1;
            AddToManagers();
        }
        else
        {
            m_IsAdded = 0;
            RemoveFromManagers();
        }
        return;
    }
    if (m_IsAdded)
    {
        m_IsAdded = 0;
        RemoveFromManagers();
    }
}

void Behaviour::AwakeAfterLoad(int awakeMode)
{
    Component::AwakeAfterLoad(awakeMode);
    GameObject* owner = GetGameObjectPtr();
    // Without an owner the behaviour counts as inactive and is unregistered.
    UpdateEnabledState(owner != nullptr && owner->IsActiveInHierarchy());
}

void Behaviour::Deactivate(int)
{
    if (!m_IsAdded)
        return;
    m_IsAdded = 0;
    RemoveFromManagers();
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}

ZORVA_DEFINE_OBJECT_TRANSFERS(Behaviour)
