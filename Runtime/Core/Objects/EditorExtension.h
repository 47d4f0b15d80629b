#pragma once
// EditorExtension (class 18): the class between Object and the serialized object classes (game objects,
// components, named assets). Adds no field and no virtual operation.

#include "Runtime/Core/Objects/Object.h"

class EditorExtension : public Object
{
    ZORVA_DECLARE_OBJECT_CLASS(EditorExtension, Object, 18, false)

  public:
    explicit EditorExtension(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault) : Object(label)
    {
    }

    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

    static void RegisterClass() { RegisterObjectClass<EditorExtension>(); }
};
