#pragma once
// IDCollectorFunctor: gathers the instance IDs of every object an object strongly references (persistent
// pointers marked kStrongPPtrMask), following each newly found object in turn. It only reads: no pointer is
// changed.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Serialize/Transfer/GenerateIDFunctor.h"

class Object;

using InstanceIDSet = core::set<int32_t>;

class IDCollectorFunctor : public GenerateIDFunctor
{
  public:
    explicit IDCollectorFunctor(InstanceIDSet& ids) : m_IDs(ids) {}

    // Strong references to objects that exist (loaded on demand) are inserted; a newly inserted object's own
    // references are collected through its reference-remapping transfer. Returns the ID unchanged.
    int32_t GenerateInstanceID(int32_t instanceID, int32_t metaFlags) override;

  private:
    InstanceIDSet& m_IDs;
};

// The object and everything it strongly references, directly or through other objects.
void CollectReferencedObjects(Object& object, InstanceIDSet& ids);
