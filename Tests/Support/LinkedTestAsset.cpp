/*
 * Defines the asset's transfer functions and registers its class along with NamedObject, its base,
 * and EditorExtension, for programs that need only these.
 */
#include "Tests/Support/LinkedTestAsset.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Tests/Support/TestClassRegistration.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(LinkedTestAsset)

void InitializeObjectModuleWithLinkedTestAsset()
{
    InitializeObjectModuleWithClasses({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<NamedObject>(),
                                       ClassRegistrationOf<LinkedTestAsset>()});
}
