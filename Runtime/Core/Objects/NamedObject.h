#pragma once
// NamedObject (class 130, abstract): the base of every asset. Keeps its own name, serializes it first, and
// shares the storage of equal names through interned strings (NameString).

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NameString.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"

class NamedObject : public EditorExtension
{
    ZORVA_DECLARE_OBJECT_CLASS(NamedObject, EditorExtension, 130, true)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    // The name starts as the built-in empty string.
    explicit NamedObject(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~NamedObject() override;

    const char* GetName() const override { return m_Name.c_str(); }
    // Equal text (byte compare) changes nothing; otherwise the copy is made under the object's own label.
    void SetName(const char* name) override;

    // Transfer body: the Object part, then m_Name as "string" (meta flags 1): a 32-bit length, the bytes
    // and alignment to 4. Reading assigns with the object's label, so a built-in name takes no memory.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if (transfer.IsRemapPPtrTransfer())
            return; // a name holds no reference
        core::string name;
        if (!transfer.IsReading())
            name = m_Name.c_str();
        transfer.Transfer(name, "m_Name", kNameMetaFlags);
        if (transfer.IsReading())
            m_Name.Assign(name.c_str(), GetMemoryLabel());
    }

    static void RegisterClass() { RegisterObjectClass<NamedObject>(); }

    static constexpr int kNameMetaFlags = 1;

  protected:
    NameString m_Name;
};
