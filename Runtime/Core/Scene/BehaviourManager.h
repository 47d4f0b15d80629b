#pragma once
// The behaviour managers: four ordered callback lists, one per update phase. Each keeps, per execution
// order (ascending), an active list and a pending list of intrusive nodes embedded in the behaviours. A step
// first moves every pending node to the end of its active list, then walks each order's active list through
// a temporary head so that behaviours may be added, removed, disabled or destroyed by any callback: a node
// removed before its turn is simply not called, a node added during the step waits in the pending list for
// the next step. A step allocates nothing.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Scene/Behaviour.h"

class BaseBehaviourManager
{
  public:
    BaseBehaviourManager() = default;
    // Clears the links of every node still in a list (its behaviour sees itself unlinked), frees the heads.
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void Update() = 0;

    // Appends the node at the end of the pending list of the order (created on first use), unlinking it
    // from whatever list held it first.
    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    // Unlinks the node from any list (active, pending or a running step's temporary list) of any manager.
    static void RemoveBehaviour(BehaviourListNode& node) { node.Unlink(); }

    // Number of orders that have list heads (an order stays once created); tests and diagnostics.
    int GetOrderCount() const { return static_cast<int>(m_Lists.size()); }

  protected:
    // One step: calls `call` on the owner of every registered node, order by order.
    template <class Callback> void CommonUpdate(Callback call);

  private:
    struct ListPair
    {
        BehaviourListNode active;
        BehaviourListNode pending;
    };
    static void InitHead(BehaviourListNode& head) { head.prev = head.next = &head; }
    static bool IsEmpty(const BehaviourListNode& head) { return head.next == &head; }
    static void AppendNode(BehaviourListNode& head, BehaviourListNode& node);
    // Moves every node of `from` to the end of `to`, keeping their order; `from` becomes empty.
    static void SpliceToEnd(BehaviourListNode& to, BehaviourListNode& from);
    static void ClearList(BehaviourListNode& head);

    // Order -> its two heads. Entries are never erased while the manager lives, so a head never moves.
    core::map<int, ListPair*, std::less<int>, kMemManager> m_Lists;
};

template <class Callback> void BaseBehaviourManager::CommonUpdate(Callback call)
{
    for (auto& entry : m_Lists)
        SpliceToEnd(entry.second->active, entry.second->pending);

    // The map may gain entries from callbacks; std::map iterators stay valid across insertions, and a new
    // order's active list is empty until its next step.
    for (auto it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        BehaviourListNode& active = it->second->active;
        BehaviourListNode temporary;
        InitHead(temporary);
        SpliceToEnd(temporary, active);
        while (!IsEmpty(temporary))
        {
            BehaviourListNode* node = temporary.next;
            node->Unlink();
            AppendNode(active, *node);
            call(*node->owner);
        }
        // The head is about to leave the stack frame: make sure its destructor sees it unlinked.
        temporary.prev = temporary.next = nullptr;
    }
}

// Calls Update on every member.
class BehaviourManager : public BaseBehaviourManager
{
  public:
    void Update() override
    {
        CommonUpdate([](Behaviour& behaviour) { behaviour.Update(); });
    }
};

// Calls FixedUpdate on every member.
class FixedBehaviourManager : public BaseBehaviourManager
{
  public:
    void Update() override
    {
        CommonUpdate([](Behaviour& behaviour) { behaviour.FixedUpdate(); });
    }
};

// Calls LateUpdate on every member.
class LateBehaviourManager : public BaseBehaviourManager
{
  public:
    void Update() override
    {
        CommonUpdate([](Behaviour& behaviour) { behaviour.LateUpdate(); });
    }
};

// Calls Update on every member; no engine class joins it, but the player loop steps it every frame.
class UpdateManager : public BaseBehaviourManager
{
  public:
    void Update() override
    {
        CommonUpdate([](Behaviour& behaviour) { behaviour.Update(); });
    }
};

// The single instance of each manager; null outside the life of class 8 (its initialisation creates them in
// this order, its clean-up destroys them).
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();
bool AreBehaviourManagersCreated();
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
