// The sprite renderer's registration: offered with the cameras area's classes, produced by class ID, stored
// under its own class name with the reference to its sprite.
#include "Runtime/Camera/CameraClassRegistrations.h"
#include "Runtime/Camera/SpriteRenderer.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <gtest/gtest.h>

// Registers the sprite renderer in an object module, checks the class through the ID, name and
// type tree lookups, and then checks its data through a write and a read. Both tests keep the same
// order: initialise the module, clear the provided registrations, add the class, run the
// registrations, and only then produce objects by ID. The objects are destroyed before the module
// is cleaned up.
TEST(SpriteRenderer, IsARegisteredComponentClassUnderItsClassID)
{
    InitializeObjectModule();
    ClearProvidedClassRegistrations();
    ProvideCameraClassRegistrations();
    EXPECT_TRUE(IsClassRegistrationProvided(212));
    // The provided list served only the lookup above; with it emptied, the class below comes from
    // the explicit registration alone.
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
    const TypeTree* sprite = FindTypeTreeNodeByPath(tree, "m_Sprite");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->m_Type, "PPtr<Sprite>");
    // Being the last child says more than being present: a field transferred after the sprite
    // would take its place at the back of the list.
    EXPECT_EQ(tree.m_Children.back(), sprite) << "the sprite follows the component part";
    DestroySingleObject(renderer);
    CleanupObjectModule();
}

TEST(SpriteRenderer, KeepsItsSpriteReferenceThroughAWriteAndARead)
{
    InitializeObjectModule();
    ClearProvidedClassRegistrations();
    AddClassRegistration(SpriteRenderer::kClassID, &SpriteRenderer::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
    auto* written = static_cast<SpriteRenderer*>(Object::Produce(212, 0, kMemBaseObject, kCreateObjectDefault));
    auto* read = static_cast<SpriteRenderer*>(Object::Produce(212, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(written, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(written->GetSpriteReference().GetInstanceID(), 0);
    EXPECT_EQ(written->GetSprite(), nullptr);
    written->SetSprite(PPtr<Sprite>(4242));
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*written, bytes, 0));
    // The second renderer was produced with no sprite set, so the 4242 expected below can only
    // have come from the bytes.
    ReadObjectFromVector(*read, bytes, 0);
    EXPECT_EQ(read->GetSpriteReference().GetInstanceID(), 4242);
    // A reference to nothing that exists resolves to no sprite.
    EXPECT_EQ(read->GetSprite(), nullptr);
    DestroySingleObject(written);
    DestroySingleObject(read);
    CleanupObjectModule();
}
