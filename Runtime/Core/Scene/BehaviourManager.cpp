/*
 * Implements the circular node lists behind the behaviour managers and holds the single instance
 * of each manager. A behaviour enters through AddBehaviour into the pending list of its execution
 * order, and the next step splices that list onto the active one. The list heads are allocated
 * here and freed by the destructor, while the nodes belong to their behaviours and are only
 * unlinked.
 */
#include "Runtime/Core/Scene/BehaviourManager.h"

namespace
{
BehaviourManager* s_BehaviourManager = nullptr;
FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
LateBehaviourManager* s_LateBehaviourManager = nullptr;
UpdateManager* s_UpdateManager = nullptr;
} // namespace

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Lists)
    {
        // The nodes live inside behaviours that may outlast the manager, so their links are
        // cleared before the heads they point to are freed.
        ClearList(entry.second->active);
        ClearList(entry.second->pending);
        // The heads are unlinked now; their destructors have nothing left to do.
        entry.second->active.prev = entry.second->active.next = nullptr;
        entry.second->pending.prev = entry.second->pending.next = nullptr;
        delete entry.second;
    }
    m_Lists.clear();
}

void BaseBehaviourManager::AppendNode(BehaviourListNode& head, BehaviourListNode& node)
{
    node.prev = head.prev;
    node.next = &head;
    head.prev->next = &node;
    head.prev = &node;
}

void BaseBehaviourManager::SpliceToEnd(BehaviourListNode& to, BehaviourListNode& from)
{
    if (IsEmpty(from))
        return;
    // With A, B in the target and C, D in the source, C is linked after B and D before the
    // target's head, giving A, B, C, D without visiting the nodes between.
    BehaviourListNode* first = from.next;
    BehaviourListNode* last = from.prev;
    first->prev = to.prev;
    to.prev->next = first;
    last->next = &to;
    to.prev = last;
    InitHead(from);
}

void BaseBehaviourManager::ClearList(BehaviourListNode& head)
{
    BehaviourListNode* node = head.next;
    while (node != &head)
    {
        BehaviourListNode* next = node->next;
        node->prev = node->next = nullptr;
        node = next;
    }
    InitHead(head);
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    auto found = m_Lists.find(executionOrder);
    if (found == m_Lists.end())
    {
        ListPair* pair = new ListPair;
        InitHead(pair->active);
        InitHead(pair->pending);
        found = m_Lists.emplace(executionOrder, pair).first;
    }
    // Appending overwrites both links, so a node still in a list must leave it first or its old
    // neighbours would keep pointing at it.
    node.Unlink();
    AppendNode(found->second->pending, node);
}

BehaviourManager& GetBehaviourManager()
{
    return *s_BehaviourManager;
}
FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *s_FixedBehaviourManager;
}
LateBehaviourManager& GetLateBehaviourManager()
{
    return *s_LateBehaviourManager;
}
UpdateManager& GetUpdateManager()
{
    return *s_UpdateManager;
}

bool AreBehaviourManagersCreated()
{
    // The first instance answers for all four, since they are created and destroyed together.
    return s_BehaviourManager != nullptr;
}

void CreateBehaviourManagers()
{
    if (s_BehaviourManager == nullptr)
        s_BehaviourManager = new BehaviourManager;
    if (s_FixedBehaviourManager == nullptr)
        s_FixedBehaviourManager = new FixedBehaviourManager;
    if (s_LateBehaviourManager == nullptr)
        s_LateBehaviourManager = new LateBehaviourManager;
    if (s_UpdateManager == nullptr)
        s_UpdateManager = new UpdateManager;
}

void DestroyBehaviourManagers()
{
    delete s_BehaviourManager;
    s_BehaviourManager = nullptr;
    delete s_FixedBehaviourManager;
    s_FixedBehaviourManager = nullptr;
    delete s_LateBehaviourManager;
    s_LateBehaviourManager = nullptr;
    delete s_UpdateManager;
    s_UpdateManager = nullptr;
}
