/*
 * Offers PlayerSettings, with an initialize function, and QualitySettings, without one, to the
 * class registration lists; neither call first checks whether the class ID is already provided.
 */
#include "Runtime/Serialize/Player/PlayerClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"
#include "Runtime/Serialize/Player/QualitySettings.h"

void ProvidePlayerClassRegistrations()
{
    ProvideClassRegistration(PlayerSettings::kClassID, &PlayerSettings::RegisterClass, &PlayerSettings::InitializeClass,
                             nullptr, nullptr);
    ProvideClassRegistration(QualitySettings::kClassID, &QualitySettings::RegisterClass, nullptr, nullptr, nullptr);
}
