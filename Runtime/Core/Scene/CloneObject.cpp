/*
 * Builds deep copies in separate passes. The first produces the clones, recreates component lists
 * and transform links by hand, and records each source and clone ID in the table. The second
 * streams every source's data into its clone and redirects the references through that table,
 * which works in any order because all clones already exist. The instantiate functions then add
 * the name, an optional placement and the awakening, and look the copy up by ID at the end.
 */
#include "Runtime/Core/Scene/CloneObject.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/ScriptComponentServices.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

#include <algorithm>

namespace
{
constexpr size_t kReservedPairs = 64;

bool LessOld(const TempRemapTable::Pair& pair, int32_t oldID)
{
    return pair.first < oldID;
}

Object* ProduceCloneOf(Object& source)
{
    Object* clone = Object::Produce(source.GetCachedClassID(), 0, kMemBaseObject, kCreateObjectDefault);
    if (clone == nullptr)
        return nullptr;
    if (source.IsDerivedFrom(kScriptComponentClassID))
    {
        // The clone's data layout comes from its script, so it gets the script before its data is read.
        const IScriptComponentServices& services = GetScriptComponentServices();
        Component* sourceBehaviour = static_cast<Component*>(&source);
        Component* cloneBehaviour = static_cast<Component*>(clone);
        // The copy shares the source's script object; without one it gets the script class
        // instead.
        if (Object* script = services.GetBehaviourScript(sourceBehaviour))
            services.SetBehaviourScript(cloneBehaviour, script);
        else
            services.SetBehaviourScriptClass(cloneBehaviour, services.GetBehaviourScriptClass(sourceBehaviour));
    }
    return clone;
}

// Builds the copied structure of one game object and its subtree. False when a copy could not be produced;
// whatever was produced is in the table for the caller to remove.
bool CloneGameObjectHierarchy(GameObject& gameObject, Transform* transform, TempRemapTable& table,
                              Transform** cloneTransform)
{
    *cloneTransform = nullptr;
    Object* produced = Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    if (produced == nullptr)
        return false;
    GameObject* clone = static_cast<GameObject*>(produced);
    // Recorded before the components are copied, so that a failure further down still lets
    // DiscardClones find this object.
    table.Insert(gameObject.GetInstanceID(), clone->GetInstanceID());

    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        Object* componentClone = ProduceCloneOf(*component);
        if (componentClone == nullptr)
            return false;
        table.Insert(component->GetInstanceID(), componentClone->GetInstanceID());
        clone->AppendComponentNoNotify(static_cast<Component*>(componentClone));
    }

    if (transform == nullptr)
        return true;
    // The clone's transform is one of the components just appended. Without one there is nothing
    // to hang children on, and the caller, seeing a null cloneTransform, skips the link.
    Transform* newTransform = clone->GetTransformPtr();
    if (newTransform == nullptr)
        return true;
    Transform::TransformList& children = newTransform->GetChildrenForAssembly();
    children.clear();
    children.reserve(transform->GetChildrenCount());
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject == nullptr)
            continue;
        Transform* childClone = nullptr;
        if (!CloneGameObjectHierarchy(*childObject, child, table, &childClone))
            return false;
        if (childClone == nullptr)
            continue;
        // Both directions of the link are written here, because the data copy leaves hierarchy
        // references out. The topmost clone is given no parent.
        childClone->SetParentReferenceForAssembly(newTransform);
        children.push_back(CachedObjectRef<Transform>(childClone));
    }
    *cloneTransform = newTransform;
    return true;
}

// Removes every clone made so far: they were never awakened or linked to anything outside the copy.
void DiscardClones(const TempRemapTable& table)
{
    // Clones are looked up by ID, so one that is already gone is skipped.
    for (const TempRemapTable::Pair& pair : table.GetPairs())
        if (Object* clone = Object::FindLiveObject(pair.second))
            DestroySingleObject(clone);
}

bool CollectAndProduceClones(Object& source, TempRemapTable& table)
{
    table.Reserve(kReservedPairs);
    GameObject* root = nullptr;
    // A component pulls in its whole game object, and with it the subtree; a detached component
    // has no root and is copied alone below.
    if (source.IsDerivedFrom(GameObject::kClassID))
        root = static_cast<GameObject*>(&source);
    else if (source.IsDerivedFrom(Component::kClassID))
        root = static_cast<Component&>(source).GetGameObjectPtr();

    if (root != nullptr)
    {
        Transform* cloneTransform = nullptr;
        // Without a component of exactly this class the object and its components are still
        // copied, but no children.
        Transform* rootTransform = static_cast<Transform*>(root->FindComponentOfExactClass(Transform::kClassID));
        return CloneGameObjectHierarchy(*root, rootTransform, table, &cloneTransform);
    }
    Object* clone = ProduceCloneOf(source);
    if (clone == nullptr)
        return false;
    table.Insert(source.GetInstanceID(), clone->GetInstanceID());
    return true;
}

Transform* FindCloneTransform(Object& clone)
{
    if (clone.IsDerivedFrom(Component::kClassID))
    {
        GameObject* owner = static_cast<Component&>(clone).GetGameObjectPtr();
        return owner != nullptr ? owner->GetTransformPtr() : nullptr;
    }
    if (clone.IsDerivedFrom(GameObject::kClassID))
        return static_cast<GameObject&>(clone).GetTransformPtr();
    return nullptr;
}

void NameClone(Object& clone)
{
    // A component passes both name calls on to its owner, so cloning a component of "Cube" renames
    // the copied game object to "Cube(Clone)".
    core::string name = clone.GetName();
    name += "(Clone)";
    clone.SetName(name.c_str());
}
} // namespace

// --- TempRemapTable ---------------------------------------------------------------------------------------------

void TempRemapTable::Insert(int32_t oldID, int32_t newID)
{
    // The binary searches in Insert, Find and Contains depend on the sort order: with old IDs 10
    // and 30 stored, 20 goes in between them, while a second 10 changes nothing.
    auto position = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), oldID, LessOld);
    if (position != m_Pairs.end() && position->first == oldID)
        return;
    m_Pairs.insert(position, Pair(oldID, newID));
}

int32_t TempRemapTable::Find(int32_t oldID) const
{
    auto position = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), oldID, LessOld);
    if (position != m_Pairs.end() && position->first == oldID)
        return position->second;
    // Returning the ID unchanged is what leaves references to objects outside the copy alone.
    return oldID;
}

bool TempRemapTable::Contains(int32_t oldID) const
{
    auto position = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), oldID, LessOld);
    return position != m_Pairs.end() && position->first == oldID;
}

// --- Cloning -----------------------------------------------------------------------------------------------------

Object* CloneObject(Object& source, TempRemapTable& table)
{
    if (!CollectAndProduceClones(source, table))
    {
        DiscardClones(table);
        return nullptr;
    }

    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    PPtrRemapTransfer remap(kCopyObjectData, true);
    remap.SetGenerateIDFunctor(&functor);

    // Pairs come in order of old ID, not of hierarchy, so a clone may be filled before its parent.
    for (const TempRemapTable::Pair& pair : table.GetPairs())
    {
        Object* original = Object::FindLiveObject(pair.first);
        Object* clone = Object::FindLiveObject(pair.second);
        if (original == nullptr || clone == nullptr)
            continue;

        // Each object is written and read back in full before the next, so the one block buffer
        // serves them all.
        BinaryWriteTransfer write(kCopyObjectData, kCurrentTargetPlatform);
        write.GetCachedWriter().Init(&blocks);
        original->TransferWrite(write);
        write.GetCachedWriter().CompleteWriting();
        const size_t length = blocks.GetFileLength();

        MemoryCacherReadBlocks reader(blocks.GetBlocks(), length, BlockMemoryCacheWriter::kBlockSize);
        BinaryReadTransfer read(kCopyObjectData);
        read.GetCachedReader().Init(&reader, 0, length);
        clone->TransferRead(read);
        read.GetCachedReader().End();

        // The read has just put the source's references into the clone, so the remap must follow
        // it: with the pair (12, 57), a reference to 12 becomes 57, and one to 99, absent from the
        // table, stays 99.
        clone->TransferRemapReferences(remap);
    }

    // Looks up the source's own ID, so a component source yields the copied component, not the
    // copied game object.
    return Object::FindLiveObject(table.Find(source.GetInstanceID()));
}

void AwakeClonedObjects(const TempRemapTable& table)
{
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Reserve(table.Size());
    for (const TempRemapTable::Pair& pair : table.GetPairs())
    {
        Object* clone = Object::FindLiveObject(pair.second);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queue.Add(clone);
    }
    queue.AwakeAllInExecutionOrder(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

Object* InstantiateObject(Object& source)
{
    TempRemapTable table;
    Object* clone = CloneObject(source, table);
    if (clone == nullptr)
        return nullptr;
    // The ID is kept because the pointer may dangle once the awakes have run.
    const int cloneID = clone->GetInstanceID();
    NameClone(*clone);
    AwakeClonedObjects(table);
    // An awake may have destroyed the copy again.
    return Object::FindLiveObject(cloneID);
}

Object* InstantiateObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* clone = CloneObject(source, table);
    if (clone == nullptr)
        return nullptr;
    Transform* transform = FindCloneTransform(*clone);
    NameClone(*clone);
    if (transform != nullptr)
    {
        // Placed before the awake, so awake code already sees the copy at the requested position
        // and rotation. For a component source this moves its game object's transform; a copy
        // without a transform ignores the placement.
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
    const int cloneID = clone->GetInstanceID();
    AwakeClonedObjects(table);
    return Object::FindLiveObject(cloneID);
}
