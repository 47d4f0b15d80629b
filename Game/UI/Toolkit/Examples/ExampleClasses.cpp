/*
 * Registers the demonstration scripts with the script host by passing one module builder to a
 * declare function per demo group, so a further group needs its own call here.
 */
#include "Game/UI/Toolkit/Examples/ExampleClasses.h"

#include "Game/UI/Toolkit/Examples/InteractionDemos.h"
#include "Game/UI/Toolkit/Examples/InvInterface.h"
#include "Game/UI/Toolkit/Examples/InvItems.h"
#include "Game/UI/Toolkit/Examples/InvLoadout.h"
#include "Game/UI/Toolkit/Examples/MotionDemos.h"

namespace Toolkit
{
void DeclareExampleClasses(scripthost::ModuleBuilder& m)
{
    DeclareInventoryItemClasses(m);
    DeclareInventoryLoadoutClasses(m);
    DeclareInventoryInterfaceClasses(m);
    DeclareMotionDemoClasses(m);
    DeclareInteractionDemoClasses(m);
}
} // namespace Toolkit
