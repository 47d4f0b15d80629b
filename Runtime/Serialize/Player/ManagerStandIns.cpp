#include "Runtime/Serialize/Player/ManagerStandIns.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"

namespace
{
// The stand-ins of this file in the wiring report, open until their subsystems replace them.
const SeamDeclaration kHaloManagerDeclaration("HaloManager", "Player");
} // namespace

namespace
{
template <class T>
void ProvideStandIn(ClassRegistrationFunction initialize = nullptr, ClassRegistrationFunction cleanup = nullptr,
                    ClassRegistrationFunction postInitialize = nullptr)
{
    if (!IsClassRegistrationProvided(T::kClassID))
        ProvideClassRegistration(T::kClassID, &T::RegisterClass, initialize, postInitialize, cleanup);
}
} // namespace

void ProvideManagerStandInClassRegistrations()
{
    ProvideStandIn<MasterServerInterface>();
    ProvideStandIn<HaloManager>();
    ProvideStandIn<LightmapSettings>();
}
