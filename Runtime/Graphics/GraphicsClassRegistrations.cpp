#include "Runtime/Graphics/GraphicsClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"

void ProvideGraphicsClassRegistrations()
{
    ProvideClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Texture2D::kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
}
