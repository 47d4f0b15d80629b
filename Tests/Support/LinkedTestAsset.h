#pragma once
// An asset with a value, a reference to another object and a float array: the object the persistent-manager
// fuzz target and benchmark load (class ID 43, so files written by either read as the same class).

#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"

class LinkedTestAsset : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(LinkedTestAsset, NamedObject, 43, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit LinkedTestAsset(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : NamedObject(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<LinkedTestAsset>(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Link, "m_Link");
        transfer.Transfer(m_Data, "m_Data");
    }
    int32_t m_Value = 0;
    PPtr<Object> m_Link;
    core::vector<float> m_Data;
};

// Initialises the object module with EditorExtension, NamedObject and LinkedTestAsset registered.
void InitializeObjectModuleWithLinkedTestAsset();
