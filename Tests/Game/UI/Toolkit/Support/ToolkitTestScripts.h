#pragma once
// Script classes the toolkit tests use.

#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <cstdint>

// A plain script object with its own equality: equal when the keys are equal (a reference element type
// with an Equals of its own class).
class ListProbe : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ListProbe, scripthost::ManagedObject, "", "ListProbe")
  public:
    int32_t key = 0;
    int32_t tag = 0;
    bool Equals(scripthost::ManagedObject* other)
    {
        auto* probe = dynamic_cast<ListProbe*>(other);
        return probe != nullptr && probe->key == key;
    }
};
