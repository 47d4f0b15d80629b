#include "Runtime/Animation/Velarin/ClipMuscleConstant.h"

#include "Runtime/Animation/Velarin/ClipMuscleConstantTransfer.h"

namespace velarin
{
void TransferClipMuscleConstantTypeTree(TypeTreeBuilder& builder, const char* name)
{
    transfer::TypeTreeVisitor visitor(builder);
    ClipMuscleConstant constant;
    visitor.Inline(constant, name);
}

void WriteClipMuscleConstant(BinaryWriteTransfer& transfer, ClipMuscleConstant& constant, memory::Allocator& allocator)
{
    transfer::WriteVisitor visitor(transfer, allocator);
    Visit(constant, visitor);
}

bool ReadClipMuscleConstant(BinaryReadTransfer& transfer, ClipMuscleConstant& constant, memory::Allocator& allocator)
{
    transfer::ReadVisitor visitor(transfer, allocator);
    Visit(constant, visitor);
    return !visitor.Failed();
}
} // namespace velarin
