#include "Runtime/Serialize/IDCollectorFunctor.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"

int32_t IDCollectorFunctor::GenerateInstanceID(int32_t instanceID, int32_t metaFlags)
{
    if ((metaFlags & kStrongPPtrMask) == 0)
        return instanceID;
    Object* object = InstanceIDToObjectThreadSafe(instanceID);
    if (object == nullptr)
        return instanceID;
    if (!m_IDs.insert(instanceID).second)
        return instanceID;
    PPtrRemapTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(this);
    object->TransferRemapReferences(transfer);
    return instanceID;
}

void CollectReferencedObjects(Object& object, InstanceIDSet& ids)
{
    IDCollectorFunctor functor(ids);
    functor.GenerateInstanceID(object.GetInstanceID(), kStrongPPtrMask);
}
