#include "Runtime/Serialize/ObjectTypeTree.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

void GenerateTypeTree(Object& object, TypeTree& tree, int32_t flags)
{
    tree.Reset();
    const ClassInfo* info = Object::FindClassInfo(object.GetClassID());
    const int32_t byteSize = info ? info->byteSize : 0;
    TypeTreeBuilder builder(flags, tree, &object, byteSize);
    object.TransferTypeTree(builder);
}
