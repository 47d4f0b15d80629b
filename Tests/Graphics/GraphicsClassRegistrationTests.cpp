/*
 * Checks that providing the graphics registrations puts the four texture classes on the shared
 * registration lists.
 */
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GraphicsClassRegistrations.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"

#include <gtest/gtest.h>

TEST(GraphicsClassRegistrations, TexturesJoinTheRegistrationLists)
{
    // The lists outlive a single test, so they are emptied first to make the negative check
    // meaningful, and again at the end.
    ClearProvidedClassRegistrations();
    EXPECT_FALSE(IsClassRegistrationProvided(Texture2D::kClassID));
    ProvideGraphicsClassRegistrations();
    EXPECT_TRUE(IsClassRegistrationProvided(Texture::kClassID));
    EXPECT_TRUE(IsClassRegistrationProvided(Texture2D::kClassID));
    EXPECT_TRUE(IsClassRegistrationProvided(Cubemap::kClassID));
    EXPECT_TRUE(IsClassRegistrationProvided(Texture3D::kClassID));
    ClearProvidedClassRegistrations();
}
