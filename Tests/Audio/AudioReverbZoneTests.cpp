/*
 * Checks reverb zones and reverb filters through their own fields and the kit calls they cause. A
 * zone applies its preset on awake or through ApplyPreset and sends its position from the
 * manager's Update, while the filter test calls the filter's Update directly. Both tests change
 * fields by hand, so a change reaches the kit only after one of these calls.
 */
#include "Runtime/Audio/AudioReverbZone.h"
#include "Tests/Audio/AudioTestSupport.h"

using namespace audiokit;

namespace
{
template <class T> T& AddReverbComponent(GameObject& gameObject)
{
    auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    component->Reset();
    // Attached before the awake, so the awake already finds the game object and its transform.
    gameObject.AddComponentInternal(component);
    component->AwakeAfterLoad(0);
    return *component;
}
} // namespace

TEST_F(AudioTest, AReverbZoneCarriesItsPresetPlacesItsKitReverbAndFollowsItsTransformEachFrame)
{
    AudioManager& manager = StartManager();
    GameObject& room = *MakeGameObjectFromCode("room");
    room.GetTransformPtr()->SetPosition(Vector3f(1, 2, 3));
    auto& zone = AddReverbComponent<AudioReverbZone>(room);
    ASSERT_TRUE(zone.GetReverb());
    EXPECT_EQ(zone.m_RoomHF, -100);

    zone.m_ReverbPreset = 8;
    // A second awake applies the changed preset to the fields and to the kit's reverb.
    zone.AwakeAfterLoad(0);
    EXPECT_EQ(zone.m_RoomHF, -500);
    EXPECT_FLOAT_EQ(zone.m_DecayTime, 3.92f);
    EXPECT_EQ(zone.m_Reflections, -1230);
    ReverbProperties sent;
    ASSERT_EQ(kit->ReverbGetProperties(zone.GetReverb(), &sent), kResultOK);
    // Preset 8 arrives as environment 7, one less than its number.
    EXPECT_EQ(sent.environment, 7);
    // Switching to the user preset keeps the values as the starting custom ones.
    zone.m_ReverbPreset = kReverbPresetUser;
    zone.ApplyPreset();
    EXPECT_EQ(zone.m_RoomHF, -500);
    const ReverbProperties user = zone.GetProperties();
    // The user preset has no environment number and sends -1, while the decay time of preset 8
    // stays.
    EXPECT_EQ(user.environment, -1);
    EXPECT_EQ(user.flags, 0x33Fu);
    EXPECT_FLOAT_EQ(user.decayTime, 3.92f);

    zone.m_MinDistance = 20.0f;
    zone.m_MaxDistance = 5.0f;
    // A maximum below the minimum is raised to it, here from 5 to 20, which is why both distances
    // in the log below are 20.
    zone.CheckConsistency();
    EXPECT_FLOAT_EQ(zone.m_MaxDistance, 20.0f);

    kit->ClearLog();
    room.GetTransformPtr()->SetPosition(Vector3f(4, 5, 6));
    manager.Update();
    EXPECT_NE(kit->FormatLog().find("ReverbSet3DAttributes(#" + std::to_string(zone.GetReverb().value) +
                                    ", 4, 5, 6, 20, 20)"),
              std::string::npos)
        << kit->FormatLog();
    // Moving the zone sends its place and distances, not its unchanged properties.
    EXPECT_EQ(kit->FormatLog().find("ReverbSetProperties"), std::string::npos);

    kit->ClearLog();
    zone.SetEnabled(false);
    EXPECT_NE(kit->FormatLog().find("ReverbSetActive(#" + std::to_string(zone.GetReverb().value) + ", false)"),
              std::string::npos);
    kit->ClearLog();
    manager.Update();
    EXPECT_EQ(kit->FormatLog().find("ReverbSet3DAttributes"), std::string::npos) << "a disabled zone left the list";
}

TEST_F(AudioTest, AReverbFilterSendsItsOwnFieldsOrItsPresetsKeepingItsReflectionsDelay)
{
    StartManager();
    GameObject& holder = *MakeGameObjectFromCode("holder");
    auto& filter = AddReverbComponent<AudioReverbFilter>(holder);
    // Set by hand to values that show which fields are sent and which ones a preset replaces.
    filter.m_Room = -123.0f;
    filter.m_ReflectionsDelay = 0.05f;
    kit->ClearLog();
    filter.Update();
    const std::string d = "#" + std::to_string(filter.GetDSP().value);
    std::string log = kit->FormatLog();
    EXPECT_NE(log.find("DSPSetParameter(" + d + ", 1, -123)"), std::string::npos) << log;
    EXPECT_NE(log.find("DSPSetParameter(" + d + ", 13, 250)"), std::string::npos) << log;
    EXPECT_EQ(log.find("DSPSetParameter(" + d + ", 14,"), std::string::npos);

    filter.m_ReverbPreset = 3;
    kit->ClearLog();
    filter.Update();
    log = kit->FormatLog();
    EXPECT_FLOAT_EQ(filter.m_RoomHF, -454.0f);
    // The preset replaced the other value checked here, but the delay set above stays and is still
    // sent, as parameter 6.
    EXPECT_FLOAT_EQ(filter.m_ReflectionsDelay, 0.05f);
    EXPECT_NE(log.find("DSPSetParameter(" + d + ", 2, -454)"), std::string::npos) << log;
    EXPECT_NE(log.find("DSPSetParameter(" + d + ", 6, 0.05)"), std::string::npos) << log;
}
