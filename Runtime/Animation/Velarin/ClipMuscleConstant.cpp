#include "Runtime/Animation/Velarin/ClipMuscleConstant.h"

#include "Runtime/Animation/Velarin/ClipMuscleConstantTransfer.h"
#include "Runtime/Animation/Velarin/ClipMuscleSampling.h"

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
    if (visitor.Failed())
        return false;
    // A stored slot entry that names no curve of the clip would index past its curves and sampled values.
    CheckClipCurveSlots(constant);
    return true;
}
} // namespace velarin
