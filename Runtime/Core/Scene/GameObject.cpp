/*
 * Ties a scene object's component list to three pieces of derived state: the cached activity, the
 * message mask and the node in a global active list. Activity changes run through
 * UpdateActivation, which recomputes caches from parent to child, deactivates components on the
 * way and awakens newly active ones from a queue at the end. The cached answer then decides
 * whether the object is listed, and its tag decides in which list. Messages are dispatched through
 * the handler table by each entry's stored class ID, without consulting the mask.
 */
#include "Runtime/Core/Scene/GameObject.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"

#include <cstring>

// --- Active-object lists -------------------------------------------------------------------------------------

namespace
{
// An empty circular list is a head that points at itself, while a fresh node holds null. Only the
// null case is initialised, so calling this on a filled list leaves its nodes in place.
void InitSentinel(ActiveListNode& head)
{
    if (head.next == nullptr)
        head.prev = head.next = &head;
}

// Inserts before the head, which is the tail of a circular list. The node must be unlinked on
// entry, or its former neighbours would keep pointing at it. With head and A linked, appending B
// gives head, A, B and back to head; head.prev is overwritten last because the two steps before it
// still need the old tail.
void AppendNode(ActiveListNode& head, ActiveListNode& node)
{
    InitSentinel(head);
    node.prev = head.prev;
    node.next = &head;
    head.prev->next = &node;
    head.prev = &node;
}
} // namespace

void ActiveListNode::Unlink()
{
    // A null next means the node is in no list, so repeated calls do nothing. No head is needed,
    // since the neighbours, one of which may be the sentinel, are simply joined to each other.
    if (next == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
}

ActiveObjectLists& GetActiveObjectLists()
{
    // The lists need a fixed address because the first and last nodes point back at the sentinels;
    // a function-local static provides that and is built on first use.
    static ActiveObjectLists lists;
    InitSentinel(lists.tagged);
    InitSentinel(lists.untagged);
    return lists;
}

void CleanupActiveObjectLists()
{
    // Each Unlink advances head->next, so the loop ends when the sentinel points at itself again.
    // The game objects survive, and their cached activity is not touched.
    ActiveObjectLists& lists = GetActiveObjectLists();
    for (ActiveListNode* head : {&lists.tagged, &lists.untagged})
        while (head->next != head)
            head->next->Unlink();
}

// --- GameObject ----------------------------------------------------------------------------------------------

GameObject::GameObject(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
    m_Name.Reset();
    // Lets code that walks an active list get from a node back to its game object.
    m_ActiveNode.owner = this;
}

GameObject::~GameObject()
{
    // The node is embedded in this object, so it must leave the list before the memory goes, or
    // its neighbours would point at freed storage.
    m_ActiveNode.Unlink();
    m_Name.Release();
}

GameObject* GameObject::CreateFromCode(const char* name, int awakeMode)
{
    Object* object = Object::Produce(kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    GameObject* gameObject = static_cast<GameObject*>(object);
    if (gameObject == nullptr)
        return nullptr;
    // Reset clears layer and tag before AwakeAfterLoad reads the tag to choose a list. The active
    // flag starts false, so the new object is inactive until it is activated.
    gameObject->Reset();
    gameObject->AwakeAfterLoad(awakeMode);
    gameObject->SetName(name);
    return gameObject;
}

Component* GameObject::FindComponentOfExactClass(int classID) const
{
    // Compares the class ID stored in the entry, so only the matching reference has to be
    // resolved. The result can be null even on a match, if that reference yields no object.
    for (const ComponentPair& pair : m_Component)
        if (pair.classID == classID)
            return pair.component.Get();
    return nullptr;
}

Component* GameObject::FindComponentDerivedFrom(int classID) const
{
    for (const ComponentPair& pair : m_Component)
        if (Object::ClassDerivesFrom(pair.classID, classID))
            return pair.component.Get();
    return nullptr;
}

// Counts entries by their stored class ID, without checking that the component behind each one can
// be resolved.
int GameObject::CountComponentsDerivedFrom(int classID) const
{
    int count = 0;
    for (const ComponentPair& pair : m_Component)
        if (Object::ClassDerivesFrom(pair.classID, classID))
            ++count;
    return count;
}

Component* GameObject::FindComponentDerivedFromAny(const core::vector<int>& classIDs) const
{
    for (const ComponentPair& pair : m_Component)
        for (int classID : classIDs)
            if (Object::ClassDerivesFrom(pair.classID, classID))
                return pair.component.Get();
    return nullptr;
}

int GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component.Get() == component)
            return static_cast<int>(i);
    return -1;
}

Transform* GameObject::GetTransformPtr() const
{
    return static_cast<Transform*>(FindComponentOfExactClass(Transform::kClassID));
}

// Returns the cached answer, or computes it when the cache holds 255, which means unknown. The
// recursion through parents amounts to a logical AND up the chain and fills the cache of each
// ancestor it has to evaluate. Example: an object with its own flag set first gets 1, then takes 0
// from an inactive parent. Later changes to a flag or parent go unnoticed until the cache is
// recomputed.
bool GameObject::IsActiveInHierarchy() const
{
    if (m_ActiveCache != 255)
        return m_ActiveCache != 0;
    // An object stored in an asset file is never active.
    m_ActiveCache = (m_IsActive && !IsPersistent()) ? 1 : 0;
    Transform* transform = GetTransformPtr();
    if (transform != nullptr && m_ActiveCache == 1)
    {
        Transform* parent = transform->GetParent();
        if (parent != nullptr && parent->GetGameObjectPtr() != nullptr)
            m_ActiveCache = parent->GetGameObjectPtr()->IsActiveInHierarchy() ? 1 : 0;
    }
    return m_ActiveCache != 0;
}

// The entry and owner are set before the component awakes, so its awake code can already reach the
// game object and find itself in the list. The notification follows the awake, and the new
// component can receive it too, as dispatch walks the list it was just added to.
void GameObject::AddComponentInternal(Component* component)
{
    ComponentPair pair;
    pair.classID = component->GetClassID();
    pair.component = component;
    m_Component.push_back(pair);
    component->SetHideFlags(GetHideFlags());
    component->SetGameObjectInternal(this);
    component->AwakeAfterLoad(IsActiveInHierarchy() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
    MessageData data(2, reinterpret_cast<intptr_t>(component));
    SendMessage(kDidAddComponent, data);
    UpdateSupportedMessages();
}

// Neither awakes the component nor sends a message, and leaves hide flags and the message mask as
// they were; a caller that needs the mask must run UpdateSupportedMessages afterwards.
void GameObject::AppendComponentNoNotify(Component* component)
{
    ComponentPair pair;
    pair.classID = component->GetClassID();
    pair.component = component;
    m_Component.push_back(pair);
    component->SetGameObjectInternal(this);
}

// The index must be valid, as no range check is made. The pointer is fetched before the erase,
// which destroys the entry holding it. The component itself is not destroyed, it only loses its
// owner.
void GameObject::RemoveComponentAtIndex(int index)
{
    Component* component = m_Component[index].component.Get();
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    UpdateSupportedMessages();
}

void GameObject::SetLayer(uint32_t layer)
{
    // GetLayerMask shifts a 32-bit one by the layer, so 31 is the highest usable value; layer 5
    // gives mask 32. A rejected layer leaves the old one in place and sends no message.
    if (layer > 31)
    {
        ReportMessage("A game object can only be in one layer. The layer needs to be in the range [0...31]", 0, "", 0,
                      kModeError);
        return;
    }
    m_Layer = layer;
    MessageData data;
    SendMessage(kLayerChanged, data);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // Zero and non-zero tags live in different lists, so going from 0 to 7 moves an active object
    // from untagged to tagged. Going from 7 to 9 keeps the list but moves the object to its end.
    UpdateActiveListMembership();
    MessageData data;
    SendMessage(kLayerChanged, data);
}

void GameObject::SetName(const char* name)
{
    m_Name.Assign(name != nullptr ? name : "", GetMemoryLabel());
}

void GameObject::SetHideFlags(uint32_t flags)
{
    Object::SetHideFlags(flags);
    for (ComponentPair& pair : m_Component)
        if (Component* component = pair.component.Get())
            component->SetHideFlags(flags);
}

void GameObject::SetActive(bool state)
{
    if (state)
        Activate();
    else
        Deactivate(kNormalDeactivate);
}

void GameObject::Activate()
{
    // Besides the early exit, this call fills the cache, so the pass below compares against a
    // known old state. Under an inactive parent the flag is still set, but the computed state
    // stays inactive until the parent becomes active.
    if (IsActiveInHierarchy())
        return;
    m_IsActive = true;
    UpdateActivation(kNormalDeactivate);
}

void GameObject::Deactivate(int operation)
{
    // An object that is already inactive in the hierarchy cannot change state by losing its own
    // flag, so no pass is run and no component is notified.
    if (IsActiveInHierarchy())
    {
        m_IsActive = false;
        UpdateActivation(operation);
    }
    else
    {
        m_IsActive = false;
    }
}

namespace
{
// Visits the whole subtree, children before their parent. The setter comes in as a function
// pointer because the flag is private to GameObject and this is a free function.
void SetActiveFlagRecursive(GameObject& gameObject, bool state, void (*setFlag)(GameObject&, bool))
{
    if (Transform* transform = gameObject.GetTransformPtr())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChild(i))
                if (GameObject* childObject = child->GetGameObjectPtr())
                    SetActiveFlagRecursive(*childObject, state, setFlag);
    setFlag(gameObject, state);
}
} // namespace

void GameObject::SetActiveRecursively(bool state)
{
    // All flags are written before the single pass starts, so each object goes straight to its
    // final state. The lambda has access to the private flag because it is defined inside a member
    // function.
    SetActiveFlagRecursive(*this, state, [](GameObject& object, bool value) { object.m_IsActive = value; });
    UpdateActivation(kNormalDeactivate);
}

void GameObject::RecheckActivation()
{
    // With an unknown cache there is no old state to correct; the next query computes the activity
    // from scratch.
    if (m_ActiveCache != 255)
        UpdateActivation(kNormalDeactivate);
}

void GameObject::MarkForDestruction()
{
    // Set before the callbacks, so that any UpdateSupportedMessages they trigger leaves the mask
    // at zero.
    m_IsDestroying = 1;
    m_SupportedMessages = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component.Get())
            component->OnWillDestroy();
}

// Components awake only after the whole subtree has its new caches and list membership, so awake
// code sees a consistent hierarchy. By then the activating flags are cleared again, which lets
// awake code start another pass.
void GameObject::UpdateActivation(int operation)
{
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    UpdateActivationInternal(operation, queue);
    queue.AwakeAllInExecutionOrder(kActivateAwakeFromLoad);
}

void GameObject::UpdateActivationInternal(int operation, AwakeAfterLoadQueue& queue)
{
    // Deactivation callbacks run inside the pass; one that starts a new pass on an object still
    // being processed is reported and ignored here.
    if (m_IsActivating)
    {
        ReportMessage("GameObject is already being activated or deactivated.", 0, "", 0, kModeError, GetInstanceID());
        return;
    }
    m_IsActivating = 1;

    bool state;
    bool changed;
    // An unknown cache counts as a change, so components are told the state even when it turns out
    // inactive. Otherwise the old value is saved and the cache invalidated to force a
    // recomputation. Example: cache 1 with the flag just cleared gives old true, state false,
    // changed true.
    if (m_ActiveCache == 255)
    {
        state = IsActiveInHierarchy();
        changed = true;
    }
    else
    {
        const bool old = m_ActiveCache != 0;
        m_ActiveCache = 255;
        state = IsActiveInHierarchy();
        changed = old != state;
    }

    // This object's cache must be fresh before the children are visited, since each child reads it
    // through its parent. Children are handled even if nothing changed here, because their own
    // flags may have.
    if (Transform* transform = GetTransformPtr())
    {
        // The count is re-read every time: a callback may add or remove children during the pass.
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChild(i))
                if (GameObject* childObject = child->GetGameObjectPtr())
                    childObject->UpdateActivationInternal(operation, queue);
    }

    if (changed)
    {
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].component.Get();
            if (component == nullptr)
                continue;
            // Activation is only queued, to be ordered across the whole hierarchy later, while
            // deactivation takes effect at once.
            if (state)
            {
                component->SetGameObjectInternal(this);
                queue.Add(component);
            }
            else
            {
                component->Deactivate(operation);
            }
        }
        if (state)
            UpdateActiveListMembership();
        else
            m_ActiveNode.Unlink();
    }
    m_IsActivating = 0;
}

void GameObject::UpdateActiveListMembership()
{
    // AppendNode needs an unlinked node, so the object leaves its list first. A listed object that
    // stays active therefore ends up at the end of its list.
    m_ActiveNode.Unlink();
    if (!IsActiveInHierarchy())
        return;
    ActiveObjectLists& lists = GetActiveObjectLists();
    AppendNode(m_Tag != 0 ? lists.tagged : lists.untagged, m_ActiveNode);
}

// Combines the masks of the components, so 1 and 4 give 5, and tells the components only when the
// result differs from the old mask. Needed after each change to the component list; during
// destruction the mask stays zero.
void GameObject::UpdateSupportedMessages()
{
    const uint32_t old = m_SupportedMessages;
    m_SupportedMessages = 0;
    if (m_IsDestroying)
        return;
    uint32_t mask = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component.Get())
            mask |= component->GetSupportedMessages();
    m_SupportedMessages = mask;
    if (mask != old)
        for (size_t i = 0; i < m_Component.size(); ++i)
            if (Component* component = m_Component[i].component.Get())
                component->SupportedMessagesDidChange(mask);
}

void GameObject::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    MessageHandlerTable* table = GetMessageHandlerTable();
    if (table == nullptr || message.messageID < 0)
        return;
    // Index loop re-reading the list: an entry added during dispatch is reached too.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        // Checking the handler by stored class ID first avoids resolving components that have no
        // use for the message.
        const int classID = m_Component[i].classID;
        if (!table->HasMessageCallback(classID, message.messageID))
            continue;
        if (Component* component = m_Component[i].component.Get())
            table->HandleMessage(component, classID, message.messageID, data);
    }
}

bool GameObject::HasMessageReceiver(const MessageIdentifier& message) const
{
    MessageHandlerTable* table = GetMessageHandlerTable();
    if (table == nullptr || message.messageID < 0)
        return false;
    for (const ComponentPair& pair : m_Component)
    {
        if (!table->HasMessageCallback(pair.classID, message.messageID))
            continue;
        // A registered callback is not enough; the component must also be willing to handle this
        // message.
        if (table->WillHandle(pair.component.Get(), pair.classID, message.messageID))
            return true;
    }
    return false;
}

void GameObject::AwakeAfterLoad(int)
{
    // The mask and list membership are not serialized, so both are rebuilt from the loaded
    // components, flag and tag, whatever the awake mode.
    UpdateSupportedMessages();
    UpdateActiveListMembership();
}

void GameObject::Reset()
{
    m_Layer = 0;
    m_Tag = 0;
}

// Repairs the component list in a fixed order: the owner and Transform steps rely on unresolvable
// entries being gone. Where an entry is erased the index stays put, because the next entry slides
// into its position.
void GameObject::CheckConsistency()
{
    // 1. Entries whose object is neither loaded nor loadable.
    for (size_t i = 0; i < m_Component.size();)
    {
        if (!Object::IsObjectAvailable(m_Component[i].component.GetInstanceID()))
        {
            core::string message =
                FormatString("Component %s could not be loaded when loading game object. Cleaning up!",
                             Object::GetClassNameByID(m_Component[i].classID).c_str());
            ReportMessage(message.c_str(), 0, "", 0, kModeError, GetInstanceID());
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        ++i;
    }
    // 2. Resolve everything that is left.
    for (ComponentPair& pair : m_Component)
        pair.component.Get();
    // 3. Owner references.
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component.Get();
        if (component == nullptr)
        {
            core::string message =
                "Failed to load component (" + Object::GetClassNameByID(m_Component[i].classID) + ")! Removing it!";
            ReportMessage(message.c_str(), 0, "", 0, kModeError, GetInstanceID());
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        // An entry owned by this object is kept, one without an owner is adopted, and one owned by
        // another game object is dropped here, leaving that owner reference untouched.
        GameObject* owner = component->GetGameObjectPtr();
        if (owner == this)
        {
            ++i;
            continue;
        }
        if (owner == nullptr)
        {
            component->SetGameObjectInternal(this);
            core::string message =
                "Component (" + component->GetClassName() + ") has a broken GameObject reference. Fixing!";
            ReportMessage(message.c_str(), 0, "", 0, kModeError, GetInstanceID());
            ++i;
            continue;
        }
        core::string message = "Failed to load component (" + component->GetClassName() + ")! Removing it!";
        ReportMessage(message.c_str(), 0, "", 0, kModeError, GetInstanceID());
        component->SetHideFlags(13);
        m_Component.erase(m_Component.begin() + i);
    }
    // 4. Exactly one Transform: a second one moves to a dummy game object.
    bool seenTransform = false;
    for (size_t i = 0; i < m_Component.size();)
    {
        if (m_Component[i].classID != Transform::kClassID)
        {
            ++i;
            continue;
        }
        if (!seenTransform)
        {
            seenTransform = true;
            ++i;
            continue;
        }
        if (IsPersistent())
        {
            ReportMessage("Object has multiple transform components!", 0, "", 0, kModeError, GetInstanceID());
            ++i;
            continue;
        }
        // The extra Transform leaves its parent and this list before the dummy takes it over, so
        // it never sits in two lists. For Transform, X, Transform, the entry at index 2 moves out
        // and Transform, X remains.
        Transform* extra = static_cast<Transform*>(m_Component[i].component.Get());
        extra->SetParent(nullptr, Transform::kWorldPositionStays);
        m_Component.erase(m_Component.begin() + i);
        GameObject* orphan = CreateFromCode("!! ORPHAN TRANSFORM !!", kInstantiateOrCreateFromCodeAwakeFromLoad);
        orphan->AddComponentInternal(extra);
        ReportMessage("Object has multiple transform components. Created dummy GameObject and added transform to it!",
                      0, "", 0, kModeError, GetInstanceID());
    }
    // 5. No Transform: add one.
    if (!seenTransform)
    {
        ReportMessage("Transform component could not be found on game object. Adding one!", 0, "", 0, kModeError,
                      GetInstanceID());
        AddComponent(*this, Transform::kClassID);
    }
    // The erasures above do not refresh the mask, so it is rebuilt once from the final list.
    UpdateSupportedMessages();
}

ZORVA_DEFINE_OBJECT_TRANSFERS(GameObject)

void SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data)
{
    MessageHandlerTable* table = GetMessageHandlerTable();
    if (table == nullptr || message.messageID < 0)
        return;
    const int classID = object.GetClassID();
    if (table->HasMessageCallback(classID, message.messageID))
        table->HandleMessage(&object, classID, message.messageID, data);
}
