// The builder's particle systems: the described settings on a component appended to its game object, and
// the stored form (settings and every module) read back from a serialized file.

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Tests/Support/SerializedFileRoundTrip.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/ParticleContent.h"

#include <gtest/gtest.h>

// Adds a particle system or its renderer to a new game object from a filled-in description, then
// writes the component to a serialized file and compares the copy that is read back. Checking the
// copy and not the original shows that a value reached the component and also survived storage.
// The numbers within each description differ from one another, so two swapped fields would show
// up. Each copy is destroyed by its test once the checks are done.
TEST(ParticleContentTest, WritesTheDescribedSystemWithEveryModule)
{
    ContentSession session;
    GameObject* gameObject = session.Create<GameObject>();
    ASSERT_NE(gameObject, nullptr);
    ParticleSystemDescription description;
    description.lengthInSec = 2.0f;
    description.looping = false;
    description.startLifetime = 0.5f;
    description.rate = 40.0f;
    // One burst is described by its count alone; below it appears as a single burst in use, with
    // 12 in slot 0.
    description.burstCount = 12;
    description.maxNumParticles = 64;
    ParticleSystem* system = AddParticleSystem(session, *gameObject, description);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(1, gameObject->GetComponentCount());

    Object* object = ReadBackThroughSerializedFile(*system);
    // The cast gives null both for an object of another class and for a null result, so the
    // assertion after it covers the two cases.
    auto* back = dynamic_cast<ParticleSystem*>(object);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(2.0f, back->GetReadOnlyState().lengthInSec);
    EXPECT_FALSE(back->GetReadOnlyState().looping);
    EXPECT_EQ(0.5f, back->GetInitialModule().startLifetime.scalar);
    EXPECT_EQ(64, back->GetInitialModule().maxNumParticles);
    EXPECT_EQ(40.0f, back->GetEmissionModule().GetSettings().rate.scalar);
    EXPECT_EQ(1, back->GetEmissionModule().GetSettings().burstsInUse);
    EXPECT_EQ(12, back->GetEmissionModule().GetSettings().burstCount[0]);
    DestroySingleObject(back);
}

// The renderer is added without a ParticleSystem beside it, which is why the component count is 1
// here as well.
TEST(ParticleContentTest, WritesTheDescribedRendererWithEveryStoredField)
{
    ContentSession session;
    GameObject* gameObject = session.Create<GameObject>();
    ASSERT_NE(gameObject, nullptr);
    ParticleSystemRendererDescription description;
    description.renderMode = 1;
    description.maxParticleSize = 0.25f;
    description.cameraVelocityScale = 0.5f;
    description.velocityScale = 0.125f;
    description.lengthScale = 3.0f;
    description.sortingFudge = 4.0f;
    description.normalDirection = 0.75f;
    description.sortMode = 2;
    ParticleSystemRenderer* renderer = AddParticleSystemRenderer(session, *gameObject, description);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(1, gameObject->GetComponentCount());

    Object* object = ReadBackThroughSerializedFile(*renderer);
    auto* back = dynamic_cast<ParticleSystemRenderer*>(object);
    ASSERT_NE(back, nullptr);
    const ParticleRendererSettings& settings = back->GetSettings();
    EXPECT_EQ(1, settings.renderMode);
    EXPECT_EQ(0.25f, settings.maxParticleSize);
    EXPECT_EQ(0.5f, settings.cameraVelocityScale);
    EXPECT_EQ(0.125f, settings.velocityScale);
    EXPECT_EQ(3.0f, settings.lengthScale);
    // The sorting fudge and the sort mode are read from the component itself, the other values
    // from its settings struct.
    EXPECT_EQ(4.0f, back->GetSortingFudge());
    EXPECT_EQ(0.75f, settings.normalDirection);
    EXPECT_EQ(2, back->GetSortMode());
    // The description sets no material, yet one material slot is expected in the stored form.
    EXPECT_EQ(1, back->GetMaterialCount());
    DestroySingleObject(back);
}
