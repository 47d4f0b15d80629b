/*
 * Offers two manager class registrations to the class registration lists, each one only while its
 * class ID has no provider yet.
 */
#include "Runtime/Serialize/Player/ManagerStandIns.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"

namespace
{
template <class T>
void ProvideStandIn(ClassRegistrationFunction initialize = nullptr, ClassRegistrationFunction cleanup = nullptr,
                    ClassRegistrationFunction postInitialize = nullptr)
{
    // ProvideClassRegistration takes postInitialize before cleanup, the reverse of this template's
    // own parameter order.
    if (!IsClassRegistrationProvided(T::kClassID))
        ProvideClassRegistration(T::kClassID, &T::RegisterClass, initialize, postInitialize, cleanup);
}
} // namespace

void ProvideManagerStandInClassRegistrations()
{
    ProvideStandIn<MasterServerInterface>();
    ProvideStandIn<LightmapSettings>();
}
