#pragma once
// Behaviour (class 8): a component that can be switched on and off. It is registered with its update
// services (its AddToManagers) exactly while it is enabled and its game object is active in the hierarchy,
// and unregistered (RemoveFromManagers) as soon as either stops being true. What registering means is each
// subclass's own business: the script component and the physics helpers join the behaviour managers of
// BehaviourManager.h, other subclasses keep registries of their own.

#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"

#include <cstdint>

class Behaviour;

// An intrusive node of one behaviour-manager list, embedded in the behaviour (one per manager it can join).
// A node whose previous pointer is null is in no list. The node unlinks itself when it is destroyed, so a
// behaviour that is freed without leaving its managers cannot leave a dangling node behind in a list.
struct BehaviourListNode
{
    BehaviourListNode* prev = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* owner = nullptr;

    explicit BehaviourListNode(Behaviour* ownerBehaviour = nullptr) : owner(ownerBehaviour) {}
    ~BehaviourListNode() { Unlink(); }
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;

    bool IsInList() const { return prev != nullptr; }
    // Unlinks from whatever list holds the node and clears both links; nothing for an unlinked node.
    void Unlink()
    {
        if (prev == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
};

class Behaviour : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(Behaviour, Component, 8, true)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit Behaviour(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    // The per-phase callbacks the behaviour managers call; nothing by default.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    // Stores the switch and re-evaluates registration; the current value does nothing.
    virtual void SetEnabled(bool enabled);
    // Join and leave the subclass's update services. Every concrete subclass supplies both.
    virtual void AddToManagers() = 0;
    virtual void RemoveFromManagers() = 0;

    bool GetEnabled() const { return m_Enabled != 0; }
    // True while the behaviour is registered (AddToManagers ran, RemoveFromManagers has not run since).
    bool IsAddedToManager() const { return m_IsAdded != 0; }

    // Registers when active and enabled, unregisters otherwise, calling the subclass only on a change.
    void UpdateEnabledState(bool active);

    void AwakeAfterLoad(int awakeMode) override;
    // The operation is not looked at here; the script component inspects it before forwarding.
    void Deactivate(int operation) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
        transfer.Align();
    }

    // Registers class 8; its initialisation creates the four behaviour managers, its clean-up destroys them.
    static void RegisterClass() { RegisterObjectClass<Behaviour>(); }
    static void InitializeClass();
    static void CleanupClass();

  protected:
    uint8_t m_Enabled = 1;
    uint8_t m_IsAdded = 0;
};
