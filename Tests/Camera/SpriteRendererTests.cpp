// The sprite renderer's registration: offered with the cameras area's classes, produced by class ID, stored
// under its own class name.
#include "Runtime/Camera/CameraClassRegistrations.h"
#include "Runtime/Camera/SpriteRenderer.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <gtest/gtest.h>

TEST(SpriteRenderer, IsARegisteredComponentClassUnderItsClassID)
{
    InitializeObjectModule();
    ClearProvidedClassRegistrations();
    ProvideCameraClassRegistrations();
    EXPECT_TRUE(IsClassRegistrationProvided(212));
    ClearProvidedClassRegistrations();

    AddClassRegistration(SpriteRenderer::kClassID, &SpriteRenderer::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
    EXPECT_EQ(Object::GetClassNameByID(212), "SpriteRenderer");
    EXPECT_EQ(FindClassIDByName("SpriteRenderer"), 212);
    EXPECT_TRUE(Object::ClassDerivesFrom(212, Component::kClassID));
    Object* renderer = Object::Produce(212, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetClassID(), 212);
    TypeTree tree;
    GenerateTypeTree(*renderer, tree, 0);
    EXPECT_EQ(tree.m_Type, "SpriteRenderer");
    DestroySingleObject(renderer);
    CleanupObjectModule();
}
