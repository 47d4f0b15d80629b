#pragma once
// GenerateIDFunctor: maps one persistent pointer's instance ID to a new one while an object's references
// are visited by PPtrRemapTransfer (cloning remaps to the clones, the unused-asset pass and
// CollectReferencedObjects only collect).

#include <cstdint>

class GenerateIDFunctor
{
  public:
    virtual int32_t GenerateInstanceID(int32_t oldInstanceID, int32_t metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};
