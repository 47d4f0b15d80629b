/*
 * Checks how audio filter components become DSP units in the kit: fields are clamped, pushed as
 * numbered parameters, and the units are hung in the channel group of a source or of the listener.
 * The tests start the manager, build game objects through AddFilterComponent, and then read the
 * outcome from the kit's call log, its parameter getters or the mixer's list of units per group.
 * The order in which components are added matters, because the expected chains follow it. Log
 * checks clear the log just before the step they look at.
 */
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Tests/Audio/AudioTestSupport.h"

using namespace audiokit;

namespace
{
// Brings a component to life in a fixed order: produce, reset to defaults, attach, awake. It also
// serves for AudioSource and AudioListener. The cast is unchecked and relies on T::kClassID
// producing a T.
template <class T> T& AddFilterComponent(GameObject& gameObject)
{
    auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    component->Reset();
    gameObject.AddComponentInternal(component);
    // Comes after attaching, so the component already has its game object and can reach its
    // neighbours when it wakes.
    component->AwakeAfterLoad(0);
    return *component;
}

// Writes a handle the way the kit's log does, for example "#12" for the value 12, so that expected
// log lines can be put together from it.
std::string DSPName(DSPHandle dsp)
{
    return "#" + std::to_string(dsp.value);
}
} // namespace

TEST_F(AudioTest, FilterFieldsAreClampedAndPushedToTheirParameterIndices)
{
    StartManager();
    GameObject& holder = *MakeGameObjectFromCode("filters");
    auto& echo = AddFilterComponent<AudioEchoFilter>(holder);
    auto& chorus = AddFilterComponent<AudioChorusFilter>(holder);
    auto& lowPass = AddFilterComponent<AudioLowPassFilter>(holder);
    // Assigning the field does not clamp it; CheckConsistency does. A delay of 3 rises to 10, 9000
    // falls to 5000, and the chorus rate of 25 falls to 20.
    echo.m_Delay = 3;
    echo.CheckConsistency();
    EXPECT_EQ(echo.m_Delay, 10u);
    echo.m_Delay = 9000;
    echo.CheckConsistency();
    EXPECT_EQ(echo.m_Delay, 5000u);
    chorus.m_Rate = 25.0f;
    chorus.CheckConsistency();
    EXPECT_FLOAT_EQ(chorus.m_Rate, 20.0f);
    // An empty curve is not left empty: CheckConsistency gives it a single key derived from the
    // cutoff frequency, here 0.5 for 11000.
    lowPass.m_LowpassLevelCustomCurve = AnimationCurve();
    lowPass.m_CutoffFrequency = 11000.0f;
    lowPass.CheckConsistency();
    ASSERT_EQ(lowPass.m_LowpassLevelCustomCurve.GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(lowPass.m_LowpassLevelCustomCurve.GetKey(0).value, 0.5f);

    // A disabled filter keeps its unit bypassed; enabling pushes every parameter before un-bypassing.
    echo.SetEnabled(false);
    const DSPHandle dsp = echo.GetDSP();
    ASSERT_TRUE(dsp);
    bool bypass = false;
    ASSERT_EQ(kit->DSPGetBypass(dsp, &bypass), kResultOK);
    EXPECT_TRUE(bypass);
    kit->ClearLog();
    echo.SetEnabled(true);
    const std::string d = DSPName(dsp);
    // The whole log is compared, so an extra call or a changed order fails too. The first value is
    // the delay clamped above, echo pushes no index 2, and the bypass is lifted last so that the
    // unit never runs with old parameters.
    EXPECT_EQ(kit->FormatLog(), "DSPSetParameter(" + d + ", 0, 5000) -> 0\n" + "DSPSetParameter(" + d +
                                    ", 1, 0.5) -> 0\n" + "DSPSetParameter(" + d + ", 3, 1) -> 0\n" +
                                    "DSPSetParameter(" + d + ", 4, 1) -> 0\n" + "DSPSetBypass(" + d +
                                    ", false) -> 0\n");
    kit->ClearLog();
    chorus.GetDSP();
    chorus.Update();
    const std::string log = kit->FormatLog();
    // Only the presence of indices 0 to 6 is checked here, not their values or order.
    for (int index = 0; index <= 6; ++index)
        EXPECT_NE(log.find("DSPSetParameter(" + DSPName(chorus.GetDSP()) + ", " + std::to_string(index) + ", "),
                  std::string::npos)
            << index;
}

TEST_F(AudioTest, ASourcesFiltersHangInItsWetGroupInComponentOrderAndTheListenersInTheEffectBranch)
{
    AudioManager& manager = StartManager();
    AudioClip& clip = MakeToneClip(MakeClip(), 440, 0.5f, SoftwareAudioKit::kOutputRate);
    GameObject& speaker = *MakeGameObjectFromCode("speaker");
    auto& source = AddFilterComponent<AudioSource>(speaker);
    // Keeps the voice from starting by itself, so Play() below decides when the chain is hung.
    source.SetPlayOnAwake(false);
    auto& highPass = AddFilterComponent<AudioHighPassFilter>(speaker);
    auto& distortion = AddFilterComponent<AudioDistortionFilter>(speaker);
    source.SetAudioClip(&clip);
    source.Play();
    ASSERT_TRUE(source.GetChannel());
    EXPECT_EQ(Mixer().GetGroupDSPs(source.GetWetGroup()),
              (std::vector<DSPHandle>{highPass.GetDSP(), distortion.GetDSP()}));

    // Bypassing the source's effects routes its dry group straight to the target and deactivates the units.
    source.m_BypassEffects = true;
    kit->ClearLog();
    // Setting the field alone reroutes nothing; SetupGroups applies it.
    source.SetupGroups();
    const std::string log = kit->FormatLog();
    EXPECT_NE(log.find("ChannelGroupAddGroup(#" + std::to_string(manager.GetFXUseVolumeGroup().value) + ", #" +
                       std::to_string(source.GetDryGroup().value) + ")"),
              std::string::npos)
        << log;
    // Starts as the opposite of the expected value, so a getter that writes nothing fails the
    // test.
    bool active = true;
    ASSERT_EQ(kit->DSPGetActive(highPass.GetDSP(), &active), kResultOK);
    EXPECT_FALSE(active);

    // Stopping the last voice unhooks the chain.
    source.Stop(true);
    EXPECT_TRUE(Mixer().GetGroupDSPs(source.GetWetGroup()).empty());

    GameObject& ear = *MakeGameObjectFromCode("ear");
    auto& echo = AddFilterComponent<AudioEchoFilter>(ear);
    // The listener is added after the echo, so it has to pick up filters that are already on its
    // game object.
    AddFilterComponent<AudioListener>(ear);
    EXPECT_EQ(Mixer().GetGroupDSPs(manager.GetFXIgnoreVolumeGroup()), (std::vector<DSPHandle>{echo.GetDSP()}));
    // A filter added later joins the chain through "OnDidAddComponent", on the listener and on the source.
    auto& chorus = AddFilterComponent<AudioChorusFilter>(ear);
    EXPECT_EQ(Mixer().GetGroupDSPs(manager.GetFXIgnoreVolumeGroup()),
              (std::vector<DSPHandle>{echo.GetDSP(), chorus.GetDSP()}));
    // Stop() emptied the wet group, so a new voice is needed before the chain can be seen again.
    // m_BypassEffects is still true here: bypassed units are inactive but keep their place in the
    // group.
    source.Play();
    auto& echoOnSource = AddFilterComponent<AudioEchoFilter>(speaker);
    EXPECT_EQ(Mixer().GetGroupDSPs(source.GetWetGroup()),
              (std::vector<DSPHandle>{highPass.GetDSP(), distortion.GetDSP(), echoOnSource.GetDSP()}));
}

TEST_F(AudioTest, ALowPassFilterWithALevelCurveFollowsTheSourcesDistanceFromTheListener)
{
    StartManager();
    AudioClip& clip = MakeToneClip(MakeClip(), 440, 0.5f, SoftwareAudioKit::kOutputRate, kFormatPCM16, true);
    GameObject& ear = *MakeGameObjectFromCode("ear");
    AddFilterComponent<AudioListener>(ear);
    GameObject& speaker = *MakeGameObjectFromCode("speaker");
    speaker.GetTransformPtr()->SetPosition(Vector3f(0, 0, 250));
    auto& source = AddFilterComponent<AudioSource>(speaker);
    source.SetPlayOnAwake(false);
    auto& lowPass = AddFilterComponent<AudioLowPassFilter>(speaker);
    // The curve is emptied first so that the two keys below are its only ones.
    lowPass.m_LowpassLevelCustomCurve = AnimationCurve();
    lowPass.m_LowpassLevelCustomCurve.AddKey(AnimationCurve::KeyframeType(0.0f, 0.0f));
    lowPass.m_LowpassLevelCustomCurve.AddKey(AnimationCurve::KeyframeType(1.0f, 1.0f));
    source.SetAudioClip(&clip);
    // No update follows, so Play() itself has to work out the cutoff from the distance.
    source.Play();
    // Halfway to the maximum distance of 500 with flat tangents: 0.5.
    EXPECT_FLOAT_EQ(lowPass.m_CutoffFrequency, 22000.0f - 21990.0f * 0.5f);
    float cutoff = 0.0f;
    // Reads the value back from the unit, which shows that the cutoff reached the kit and not only
    // the component's field.
    ASSERT_EQ(kit->DSPGetParameter(lowPass.GetDSP(), 0, &cutoff), kResultOK);
    EXPECT_FLOAT_EQ(cutoff, lowPass.m_CutoffFrequency);
}
