/*
 * Keeps Animation components in two rings of linked nodes and, on each player-loop call, updates
 * the ring that matches the current kind of step. The nodes sit inside the components and the
 * manager owns just the two heads, so joining or leaving a list allocates nothing. The hook finds
 * the manager through a global pointer, which is set before the hook is installed and cleared
 * after the hook is taken out.
 */
#include "Runtime/Animation/Legacy/LegacyAnimationManager.h"

#include "Runtime/Core/Modules/ModuleHookTable.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Scene/GameTimeSource.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
LegacyAnimationManager* g_Manager = nullptr;

void InitHead(Animation::ManagerNode& head)
{
    // An empty ring is a head that points at itself, so linking needs no null checks.
    head.prev = head.next = &head;
}

void LinkBefore(Animation::ManagerNode& head, Animation::ManagerNode& node)
{
    node.prev = head.prev;
    node.next = &head;
    // The old tail must be reached through head.prev here, before the next line makes the new node
    // the tail.
    head.prev->next = &node;
    head.prev = &node;
}

// The legacy animation hook of the player loop, in the fixed step and in the frame update alike.
void LegacyAnimationUpdate()
{
    if (g_Manager != nullptr)
        g_Manager->Update();
}
} // namespace

LegacyAnimationManager::LegacyAnimationManager()
{
    InitHead(m_Normal);
    InitHead(m_Physics);
}

LegacyAnimationManager::~LegacyAnimationManager()
{
    // Each Unlink brings the next node up behind the head, so the loop ends once the ring is empty
    // and no component is left linked to a head that is going away.
    for (Animation::ManagerNode* head : {&m_Normal, &m_Physics})
        while (head->next != head)
            head->next->Unlink();
}

void LegacyAnimationManager::Append(Animation& animation, bool physicsList)
{
    Animation::ManagerNode& node = animation.GetManagerNode();
    // Leaving the current ring first makes this a move, for instance when a component changes from
    // the normal to the physics list.
    node.Unlink();
    LinkBefore(physicsList ? m_Physics : m_Normal, node);
}

void LegacyAnimationManager::Update()
{
    const TimeManager* time = GetTimeManagerIfExists();
    // Without a time manager the normal list is chosen.
    const bool inFixedStep = time != nullptr && time->IsUsingFixedTimeStep();
    UpdateList(inFixedStep, GetGameTime());
}

void LegacyAnimationManager::UpdateList(bool physicsList, double globalTime)
{
    Animation::ManagerNode& head = physicsList ? m_Physics : m_Normal;
    // An empty ring must stop here: pending would take over the head's own links, and the loop
    // would then treat the head as a component's node.
    if (head.next == &head)
        return;
    // Move the whole list aside; each component goes back to the end of the list just before its update, so
    // one that leaves during the pass (itself or another) is not visited again.
    Animation::ManagerNode pending;
    pending.next = head.next;
    pending.prev = head.prev;
    pending.next->prev = &pending;
    pending.prev->next = &pending;
    InitHead(head);
    while (pending.next != &pending)
    {
        Animation::ManagerNode& node = *pending.next;
        node.Unlink();
        // Relinking before the update leaves the component free to unlink itself in it. Components
        // that join meanwhile land behind this head, not in pending, so this pass does not reach
        // them.
        LinkBefore(head, node);
        static_cast<Animation*>(node.owner)->UpdateAnimation(globalTime);
    }
    pending.prev = pending.next = nullptr;
}

int LegacyAnimationManager::GetCount(bool physicsList) const
{
    const Animation::ManagerNode& head = physicsList ? m_Physics : m_Normal;
    int count = 0;
    for (const Animation::ManagerNode* node = head.next; node != &head; node = node->next)
        ++count;
    return count;
}

LegacyAnimationManager* GetLegacyAnimationManager()
{
    return g_Manager;
}

void CreateLegacyAnimationManager()
{
    if (g_Manager == nullptr)
        g_Manager = new LegacyAnimationManager();
    FillSeamIfEmpty(GetModuleHookTable().legacyAnimationUpdate, &LegacyAnimationUpdate,
                    "ModuleHookTable.legacyAnimationUpdate");
}

void DestroyLegacyAnimationManager()
{
    ModuleHookTable& hooks = GetModuleHookTable();
    // The hook is cleared only while it is still this function, so one installed by other code
    // stays.
    if (hooks.legacyAnimationUpdate == &LegacyAnimationUpdate)
        hooks.legacyAnimationUpdate = nullptr;
    delete g_Manager;
    g_Manager = nullptr;
}
