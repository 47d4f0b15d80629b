#pragma once
// Component (class 2): the base of everything attached to a GameObject. Holds the owning game object and the
// four operations through which the game object talks to its components.

#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

#include <cstdint>

class GameObject;

// Meta flags of the hierarchy references in type trees and remapping (0x10041); they are left out under the
// transfer flag kCopyObjectData.
constexpr int32_t kHierarchyReferenceMetaFlags = kHierarchyReferenceMask | kStrongPPtrMask | kHideInEditorMask;

class Component : public EditorExtension
{
    ZORVA_DECLARE_OBJECT_CLASS(Component, EditorExtension, 2, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit Component(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    // The message kinds this component handles (physics: bit 0 "OnCollisionStay", bit 1 "OnCollisionEnter" or
    // "OnCollisionExit", bit 0x20 "OnDidVelocityChange"); OR-ed into the game object's mask.
    virtual uint32_t GetSupportedMessages() { return 0; }
    // Called on every component when the game object's mask changes.
    virtual void SupportedMessagesDidChange(uint32_t mask) {}
    // Called when the owner is marked for destruction.
    virtual void OnWillDestroy() {}
    // Called during a deactivation pass: 0 ordinary, 3 when the owner is being destroyed.
    virtual void Deactivate(int operation) {}

    // The owner, resolved on first use; null while detached.
    GameObject* GetGameObjectPtr() const { return m_GameObject.Get(); }
    GameObject& GetGameObject() const { return *m_GameObject.Get(); }
    int GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }
    // Set by the game object's component list operations.
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }

    void SendMessage(const MessageIdentifier& message, MessageData& data);

    void AwakeAfterLoad(int awakeMode) override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    void CheckConsistency() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if ((transfer.GetFlags() & kCopyObjectData) == 0)
            transfer.Transfer(m_GameObject, "m_GameObject", kHierarchyReferenceMetaFlags);
    }

    static void RegisterClass() { RegisterObjectClass<Component>(); }

  protected:
    CachedObjectRef<GameObject> m_GameObject;
};
