#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Graphics/GraphicsClassRegistrations.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"

#include <gtest/gtest.h>

TEST(GraphicsClassRegistrations, TexturesJoinTheRegistrationLists)
{
    ClearProvidedClassRegistrations();
    EXPECT_FALSE(IsClassRegistrationProvided(Texture2D::kClassID));
    ProvideGraphicsClassRegistrations();
    EXPECT_TRUE(IsClassRegistrationProvided(Texture::kClassID));
    EXPECT_TRUE(IsClassRegistrationProvided(Texture2D::kClassID));
    ClearProvidedClassRegistrations();
}
