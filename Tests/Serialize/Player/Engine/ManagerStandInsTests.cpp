// The manager stand-ins: each keeps its stored fields through a write and read, starts from its own
// defaults, and names its fields as its own subsystem stores them. (The registration table also checks the
// managers that have their real classes; the script mapper and graphics settings are tested with theirs.)

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/Player/ManagerStandIns.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"
#include "Runtime/Serialize/SerializationRenames.h"
#include "Tests/Support/LiveObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Gives each test an object module with the build's classes registered, without a player, a Data
// folder or behaviour managers. The module is shared by the process, so it is rebuilt before each
// test and left empty after it.
class ManagerStandInsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CleanupObjectModule();
        InitializeObjectModule();
        ShellRegisterClasses();
        RunClassRegistrations();
    }
    void TearDown() override
    {
        // Objects are destroyed while their classes are still registered; the module itself is
        // replaced last.
        DestroyLiveObjects();
        ClearProvidedClassRegistrations();
        CleanupObjectModule();
        InitializeObjectModule();
    }
    template <class T> T* Make()
    {
        Object* object = Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        EXPECT_NE(object, nullptr);
        // Reset comes before any test touches the object, because the tests also check fields they
        // did not set.
        object->Reset();
        return static_cast<T*>(object);
    }
    // Writes the object, reads it into a new one of its class and answers the copy (and that its bytes match).
    template <class T> T* RoundTrip(T& object)
    {
        SerializationBuffer bytes;
        EXPECT_TRUE(WriteObjectToVector(object, bytes, 0));
        // The copy is a new object, so a value set on the original can reach it only through the
        // bytes.
        T* copy = Make<T>();
        // The reader answers how many bytes it used. A read that stops short or runs past the
        // stored fields therefore fails here, even if the values checked later happen to be right.
        EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
        SerializationBuffer again;
        // Writing the copy again compares every stored field at once, including those no test
        // names.
        EXPECT_TRUE(WriteObjectToVector(*copy, again, 0));
        EXPECT_EQ(bytes, again);
        return copy;
    }
};

TEST_F(ManagerStandInsTest, EveryStandInIsRegisteredUnderItsNameAndParent)
{
    struct Expected
    {
        int classID;
        const char* name;
        int parent;
    };
    // The IDs are literals, so a changed kClassID or parent shows up here. Seven classes have
    // parent 6 and five have parent 3.
    const Expected expected[] = {
        {30, "GraphicsSettings", 6},       {11, "AudioManager", 6},      {94, "ScriptMapper", 6},
        {55, "PhysicsManager", 6},         {19, "Physics2DSettings", 6}, {126, "NavMeshLayers", 6},
        {155, "MasterServerInterface", 6}, {29, "SceneSettings", 3},     {104, "RenderSettings", 3},
        {127, "HaloManager", 3},           {157, "LightmapSettings", 3}, {196, "NavMeshSettings", 3}};
    for (const Expected& entry : expected)
    {
        EXPECT_EQ(Object::GetClassNameByID(entry.classID), entry.name);
        EXPECT_EQ(Object::GetParentClassID(entry.classID), entry.parent) << entry.name;
    }
}

// Each block sets one or two fields away from what a new object holds and reads them back from the
// copy. Most blocks also check a field left untouched, to see that defaults survive the trip.
TEST_F(ManagerStandInsTest, StoredFieldsSurviveAWriteAndRead)
{
    AudioManager* audio = Make<AudioManager>();
    audio->m_Volume = 0.5f;
    audio->m_DisableAudio = true;
    AudioManager* audioCopy = RoundTrip(*audio);
    EXPECT_EQ(audioCopy->m_Volume, 0.5f);
    EXPECT_TRUE(audioCopy->m_DisableAudio);
    EXPECT_EQ(audioCopy->m_DefaultSpeakerMode, 2);

    PhysicsManager* physics = Make<PhysicsManager>();
    // Sets bits 0 to 2 of entry 3. The indexing needs a matrix that is already filled after Reset;
    // the copy is checked to hold 32 entries.
    physics->m_LayerCollisionMatrix[3] = 0x7;
    physics->m_SolverIterationCount = 12;
    PhysicsManager* physicsCopy = RoundTrip(*physics);
    EXPECT_EQ(physicsCopy->m_LayerCollisionMatrix.size(), 32u);
    EXPECT_EQ(physicsCopy->m_LayerCollisionMatrix[3], 0x7u);
    EXPECT_EQ(physicsCopy->m_SolverIterationCount, 12);
    // An exact comparison works because the floats are stored and read back without conversion.
    EXPECT_EQ(physicsCopy->m_Gravity, Vector3f(0.0f, -9.81f, 0.0f));

    Physics2DSettings* physics2D = Make<Physics2DSettings>();
    physics2D->m_Gravity = Vector2f(1.0f, -3.0f);
    EXPECT_EQ(RoundTrip(*physics2D)->m_Gravity.y, -3.0f);

    RenderSettings* render = Make<RenderSettings>();
    render->m_Fog = true;
    render->m_FogMode = 1;
    RenderSettings* renderCopy = RoundTrip(*render);
    EXPECT_TRUE(renderCopy->m_Fog);
    EXPECT_EQ(renderCopy->m_FogMode, 1);
    EXPECT_EQ(renderCopy->m_LinearFogEnd, 300.0f);

    LightmapSettings* lightmaps = Make<LightmapSettings>();
    // The two elements stay as constructed; the length of the array is what is checked.
    lightmaps->m_Lightmaps.resize(2);
    lightmaps->m_UseDualLightmapsInForward = true;
    LightmapSettings* lightmapsCopy = RoundTrip(*lightmaps);
    EXPECT_EQ(lightmapsCopy->m_Lightmaps.size(), 2u);
    EXPECT_TRUE(lightmapsCopy->m_UseDualLightmapsInForward);
}

TEST_F(ManagerStandInsTest, ManagersRegisterTheOldNamesOfTheirFields)
{
    struct Case
    {
        const char* className;
        const char* currentName;
        const char* oldName;
    };
    const Case cases[] = {
        {"PhysicsManager", "m_BounceThreshold", "m_BounceTreshold"},
        {"RenderSettings", "m_AmbientLight", "m_Ambient"},
    };
    // The renames are registered by the class initializers, so these must run before the table is
    // searched.
    RunClassInitializers();
    const SerializationConversions& conversions = GetSerializationConversions();
    for (const Case& c : cases)
    {
        // The key is the class name with the current field name, and the value is the collection
        // of old names. RenderSettings with m_AmbientLight leads to m_Ambient.
        const auto found = conversions.fieldRenames.find(std::make_pair(c.className, c.currentName));
        ASSERT_NE(found, conversions.fieldRenames.end()) << c.className;
        // Together with the next check this allows exactly the one old name and no other.
        EXPECT_EQ(found->second.size(), 1u) << c.className;
        EXPECT_EQ(found->second.count(c.oldName), 1u) << c.className;
    }
    RunClassCleanups();
}
} // namespace
