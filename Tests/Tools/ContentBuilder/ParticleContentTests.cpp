// The builder's particle systems: the described settings on a component appended to its game object, and
// the stored form (settings and every module) read back from a serialized file.

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/ParticleContent.h"

#include <gtest/gtest.h>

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
    description.burstCount = 12;
    description.maxNumParticles = 64;
    ParticleSystem* system = AddParticleSystem(session, *gameObject, description);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(1, gameObject->GetComponentCount());

    SerializedFileWriter writer;
    writer.AddObject(1, *system);
    SerializationBuffer bytes;
    ASSERT_TRUE(writer.WriteToBuffer(bytes));
    uint8_t* block = bytes.data();
    SerializedFile file;
    ASSERT_TRUE(file.OpenFromMemory(&block, bytes.size(), 0, 0));
    Object* object = nullptr;
    file.ReadObject(1, 0, kCreateObjectDefault, true, object);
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
