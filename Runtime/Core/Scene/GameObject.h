#pragma once
// GameObject (class 1): the scene object. Owns an ordered list of components, carries name, layer, tag and
// its own active flag, derives whether it is active in the hierarchy (cached), runs activation passes over a
// hierarchy, keeps the OR of the message kinds its components want, and dispatches engine messages to them.
// Every object active in the hierarchy sits in one of two global lists (tagged first, then untagged), which
// searches by tag and path walk.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/NameString.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Component.h"

#include <cstdint>

class GameObject;
class Transform;

// One node of an active-object list: circular, doubly linked, with a sentinel head per list.
struct ActiveListNode
{
    ActiveListNode* prev = nullptr;
    ActiveListNode* next = nullptr;
    GameObject* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
    void Unlink();
};

// The two lists: active tagged objects, then active untagged objects.
struct ActiveObjectLists
{
    ActiveListNode tagged;
    ActiveListNode untagged;
};
ActiveObjectLists& GetActiveObjectLists();
// Unlinks every node of both lists (class clean-up; tests that start from a fresh object module).
void CleanupActiveObjectLists();

// Deactivation operations handed to Component::Deactivate.
constexpr int kNormalDeactivate = 0;
constexpr int kWillDestroyGameObjectDeactivate = 3;
// Awake modes of the object model.
constexpr int kDefaultAwakeFromLoad = 0;
constexpr int kDidLoadThreaded = 2;
constexpr int kInstantiateOrCreateFromCodeAwakeFromLoad = 4;
constexpr int kActivateAwakeFromLoad = 8;

class GameObject : public EditorExtension
{
    ZORVA_DECLARE_OBJECT_CLASS(GameObject, EditorExtension, 1, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    struct ComponentPair
    {
        int32_t classID = 0;
        CachedObjectRef<Component> component;

        static const char* GetTypeString() { return "pair"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(classID, "first");
            transfer.Transfer(component, "second");
        }
    };
    using Container = core::vector<ComponentPair, kMemBaseObject>;

    explicit GameObject(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~GameObject() override;

    // --- Queries ---------------------------------------------------------------------------------------------
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Component& GetComponentAtIndex(int index) const { return *m_Component[index].component.Get(); }
    Component* GetComponentPtrAtIndex(int index) const { return m_Component[index].component.Get(); }
    int GetComponentClassIDAtIndex(int index) const { return m_Component[index].classID; }
    const Container& GetComponentContainer() const { return m_Component; }
    Component* FindComponentOfExactClass(int classID) const;
    Component* FindComponentDerivedFrom(int classID) const;
    int CountComponentsDerivedFrom(int classID) const;
    // The first component, in list order, that derives from any of the listed classes.
    Component* FindComponentDerivedFromAny(const core::vector<int>& classIDs) const;
    int GetComponentIndex(const Component* component) const;
    Transform* GetTransformPtr() const;

    bool IsActive() const { return m_IsActive != 0; }
    bool IsActiveInHierarchy() const;
    const char* GetName() const override { return m_Name.c_str(); }
    uint32_t GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    uint16_t GetTag() const { return m_Tag; }
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    bool IsDestroying() const { return m_IsDestroying != 0; }
    bool IsActivating() const { return m_IsActivating != 0; }

    // --- Changes ---------------------------------------------------------------------------------------------
    void AddComponentInternal(Component* component);
    void AppendComponentNoNotify(Component* component);
    void RemoveComponentAtIndex(int index);
    void SetLayer(uint32_t layer);
    void SetTag(uint16_t tag);
    void SetName(const char* name) override;
    void SetHideFlags(uint32_t flags) override;
    void SetActive(bool state);
    void Activate();
    void Deactivate(int operation = kNormalDeactivate);
    void SetActiveRecursively(bool state);
    void RecheckActivation();
    void MarkForDestruction();

    void SendMessage(const MessageIdentifier& message, MessageData& data);
    bool HasMessageReceiver(const MessageIdentifier& message) const;
    void UpdateSupportedMessages();

    // --- Object operations -----------------------------------------------------------------------------------
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(4);
        if ((transfer.GetFlags() & kCopyObjectData) == 0)
            transfer.Transfer(m_Component, "m_Component", kHierarchyReferenceMetaFlags);
        if (transfer.IsRemapPPtrTransfer())
            return; // the remaining fields hold no reference
        transfer.Transfer(m_Layer, "m_Layer");
        core::string name;
        if (!transfer.IsReading())
            name = m_Name.c_str();
        transfer.Transfer(name, "m_Name");
        if (transfer.IsReading())
            m_Name.Assign(name.c_str(), GetMemoryLabel());
        transfer.Transfer(m_Tag, "m_Tag");
        transfer.Transfer(m_IsActive, "m_IsActive");
    }

    static void RegisterClass() { RegisterObjectClass<GameObject>(); }

    // Creates a game object from code (label "BaseObject"): produce, reset, awake with the given mode, name.
    static GameObject* CreateFromCode(const char* name, int awakeMode = kDefaultAwakeFromLoad);

  private:
    void UpdateActivation(int operation);
    void UpdateActivationInternal(int operation, class AwakeAfterLoadQueue& queue);
    void UpdateActiveListMembership();

    Container m_Component;
    uint32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    bool m_IsActive = false;
    mutable uint8_t m_ActiveCache = 255;
    uint8_t m_IsDestroying = 0;
    uint8_t m_IsActivating = 0;
    uint32_t m_SupportedMessages = 0;
    NameString m_Name;
    ActiveListNode m_ActiveNode;
};

// Calls the object's handler of the message when the handler table has one for (the object's class, the
// message); nothing otherwise (also before the table exists).
void SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data);
