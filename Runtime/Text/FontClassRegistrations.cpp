#include "Runtime/Text/FontClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFreeType.h"

void ProvideTextClassRegistrations()
{
    ProvideClassRegistration(Font::kClassID, &Font::RegisterClass, &InitializeDynamicFonts, nullptr,
                             &CleanupDynamicFonts);
}
