/*
 * Walks the table of renamed animation constant fields, registers each old name with its current
 * one for serialization, then marks the seam as filled under the same string that the static
 * declaration uses.
 */
#include "Runtime/Animation/AnimationRenamedFields.h"

#include "Runtime/Animation/Velarin/ControllerConstantTransfer.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Serialize/SerializationRenames.h"

namespace
{
const SeamDeclaration kRenamedFieldsDeclaration("RegisterAnimationRenamedFields", "Animation");
} // namespace

void RegisterAnimationRenamedFields()
{
    for (int i = 0; i < velarin::kRenamedConstantFieldCount; ++i)
    {
        const velarin::RenamedConstantField& field = velarin::kRenamedConstantFields[i];
        RegisterRenamedSerializedField(field.typeName, field.oldName, field.currentName);
    }
    MarkSeamFilledByProduction("RegisterAnimationRenamedFields");
}
