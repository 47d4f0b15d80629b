#include "Runtime/Core/Objects/NamedObject.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

#include <cstring>

NamedObject::NamedObject(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
    m_Name.Reset();
}

NamedObject::~NamedObject()
{
    m_Name.Release();
}

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name.Assign(name, GetMemoryLabel());
}

ZORVA_DEFINE_OBJECT_TRANSFERS(NamedObject)
