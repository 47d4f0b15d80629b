// The sound manager in the started player: the switches and their preferences, effects and voice lines,
// the user's own music, music switching, crossfades and ducking.

#include "Game/Flow/GameConstants.h"
#include "Game/Plugins/AppVersion.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Tests/Game/Flow/SoundTestSupport.h"

namespace
{
using ZorvaEngine::PlayerPrefs;

// The shell's other-audio answer, as the test sets it.
bool g_OtherAudioPlays = false;
// Serves as the native side of MusicPlaying::kEntryPoint once a test registers it. Registration
// needs a plain function pointer, so the answer sits in a global instead of being captured.
bool OtherAudioPlays()
{
    return g_OtherAudioPlays;
}

// The default of -1 tells an absent key from a stored 0 (on) or 1 (off), so an expected 0 also
// proves that something was written.
int32_t StoredInt(const char* key)
{
    return PlayerPrefs::GetInt(flowtext::Str(key), -1);
}

class SoundManagerTest : public SoundPlayerTest
{
  protected:
    // Builds a looping track by hand: the source gets its clip and loop flag, and the track is
    // then pointed at it. The clip length sets the loop end and the tempo sets the quantum, so a
    // test picks the two to tell those boundaries apart.
    LoopMusicTrack* NewLoopTrack(const char* name, double clipSeconds, float tempo = 120.0f)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        auto* source = object->AddComponent<ZorvaEngine::AudioSource>();
        source->set_clip(MakeClip(name, clipSeconds));
        source->set_loop(true);
        auto* track = object->AddComponent<LoopMusicTrack>();
        track->source = source;
        track->tempo = tempo;
        return track;
    }
};
} // namespace

TEST_F(SoundManagerTest, SwitchesStartOnAndAreStoredAsOneForOff)
{
    EXPECT_TRUE(m_Manager->IsSoundOn());
    EXPECT_TRUE(m_Manager->IsMusicOn());
    std::vector<bool> raised;
    SoundManager::SoundSwitched.Add([&](bool on) { raised.push_back(on); });
    // The sound is already on, so this changes nothing. SetUp cleared the preferences, so the 0
    // read next is a stored value and not the -1 of a missing key.
    m_Manager->SetSoundOn(true);
    EXPECT_EQ(0, StoredInt(GameConstants::kSoundOffPreferenceKey)) << "written also when unchanged";
    EXPECT_TRUE(raised.empty());
    m_Manager->SetSoundOn(false);
    m_Manager->SetMusicOn(false);
    EXPECT_EQ(1, StoredInt(GameConstants::kSoundOffPreferenceKey));
    EXPECT_EQ(1, StoredInt(GameConstants::kMusicOffPreferenceKey));
    // One event for three calls: the unchanged switch raises none, and switching the music does
    // not raise the sound event.
    EXPECT_EQ(std::vector<bool>{false}, raised);

    // A new manager reads them back.
    ZorvaEngine::GameObject* object = NewObject("Second Manager");
    object->AddComponent<ZorvaEngine::AudioSource>();
    // Both keys still hold 1, so the new component comes up switched off without a call to its
    // setters.
    SoundManager* second = object->AddComponent<SoundManager>();
    EXPECT_FALSE(second->IsSoundOn());
    EXPECT_FALSE(second->IsMusicOn());
}

TEST_F(SoundManagerTest, VoiceLinesPlayOneAtATimeInTheVoiceLanguageAndStopByClipName)
{
    // The lines last 2 s, so both outlive the 0.1 s of mixing below and can only end early by
    // being stopped.
    Sound* line = MakeSound("Line A", 2.0, true);
    Sound* other = MakeSound("Line B", 2.0, true);
    Sound* effect = MakeSound("Effect", 0.5);
    m_Manager->Play(line);
    EXPECT_EQ("Line A", VoiceClipName());
    EXPECT_TRUE(m_Manager->voiceSource->get_isPlaying());
    m_Manager->Play(other);
    EXPECT_EQ("Line A", VoiceClipName()) << "a second line while one plays is dropped";
    m_Manager->Play(effect);
    AdvanceDsp(0.1);
    const std::vector<float> mixed = m_Mixer->TakeMixedSamples();
    ASSERT_GT(mixed.size(), 2000u);
    // The clips are constant 0.25. One clip at unit gain stays below 0.3, while line and effect
    // together give up to 0.5.
    EXPECT_GT(std::fabs(mixed[2000]), 0.3f) << "the effect mixes over the voice line";

    // By name: a different clip object of the same name stops the line, another name does not.
    m_Manager->StopVoiceFrom(Sounds({other}));
    EXPECT_TRUE(m_Manager->voiceSource->get_isPlaying());
    // This clip is a new object and only 0.1 s long, so the name is all it shares with the playing
    // line.
    m_Manager->StopVoiceFrom(Sounds({Sound::Create(MakeClip("Line A", 0.1), true)}));
    EXPECT_FALSE(m_Manager->voiceSource->get_isPlaying());

    // Outside the voice language no line is heard; effects are unaffected.
    LanguageManager::Instance->SetLanguage(flowtext::Str("French"));
    // A language without a table leaves the old one in place. The silence checked next would then
    // be tested in the voice language and prove nothing.
    ASSERT_EQ("French", NameOf(LanguageManager::Instance->table));
    m_Manager->Play(other);
    EXPECT_FALSE(m_Manager->voiceSource->get_isPlaying());

    // Nothing while sound is off; an empty random set plays nothing.
    LanguageManager::Instance->SetLanguage(flowtext::Str(GameConstants::kVoiceLanguage));
    m_Manager->SetSoundOn(false);
    // A set of one makes the random choice certain. The same set is heard once the sound is on
    // again, so the silence here comes from the switch.
    m_Manager->PlayRandom(Sounds({other}));
    EXPECT_FALSE(m_Manager->voiceSource->get_isPlaying());
    m_Manager->SetSoundOn(true);
    m_Manager->PlayRandom(Sounds({}));
    EXPECT_FALSE(m_Manager->voiceSource->get_isPlaying());
    m_Manager->PlayRandom(Sounds({other}));
    EXPECT_EQ("Line B", VoiceClipName());
}

// Follows one resume through the manager: OnApplicationPause(false) gets the shell's answer,
// records it in userMusicPlaying, switches the music off as a user would, with the preference
// written, and lets go of the current track.
TEST_F(SoundManagerTest, ReturningWhileTheUsersMusicPlaysSwitchesMusicOffAndStoresIt)
{
    LoopMusicTrack* track = NewLoopTrack("Menu", 1.0);
    m_Manager->SetMusic(track);
    // Must be registered before the resume, which gets its answer through this entry point.
    scripthost::AddInternalCall(MusicPlaying::kEntryPoint,
                                reinterpret_cast<scripthost::InternalCallFunction>(&OtherAudioPlays));
    g_OtherAudioPlays = true;
    m_Manager->OnApplicationPause(true);
    EXPECT_TRUE(m_Manager->IsMusicOn()) << "only the resume asks";
    m_Manager->OnApplicationPause(false);
    EXPECT_TRUE(m_Manager->userMusicPlaying);
    EXPECT_FALSE(m_Manager->IsMusicOn());
    EXPECT_EQ(1, StoredInt(GameConstants::kMusicOffPreferenceKey));
    EXPECT_EQ(nullptr, m_Manager->currentTrack);
    // With music off the platform is not asked again.
    m_Manager->CheckUserMusic();
    // The shell would still answer true here, so a false flag shows that the check cleared it
    // without asking.
    EXPECT_FALSE(m_Manager->userMusicPlaying);
    // The flag is shared by the tests in this process, so it is put back for those that run later.
    g_OtherAudioPlays = false;
}

TEST_F(SoundManagerTest, WithNoOtherAudioTheShellAnswersFalseAndTheMusicStaysOn)
{
    scripthost::AddInternalCall(MusicPlaying::kEntryPoint,
                                reinterpret_cast<scripthost::InternalCallFunction>(&OtherAudioPlays));
    g_OtherAudioPlays = false;
    m_Manager->SetMusic(NewLoopTrack("Menu", 1.0));
    m_Manager->OnApplicationPause(false);
    // Asks the entry point directly, so the false is the shell's own answer and not just the
    // manager's unchanged state.
    EXPECT_FALSE(MusicPlaying::IsMusicPlaying());
    EXPECT_FALSE(m_Manager->userMusicPlaying);
    EXPECT_TRUE(m_Manager->IsMusicOn());
}

TEST_F(SoundManagerTest, MusicOffEndsTheTrackAtItsQuantumAndPausesItAndOnRestartsTheRequest)
{
    // With a 10 s clip and a 1 s quantum the two possible end points lie far apart, so the time at
    // which the source stops shows which one was used.
    LoopMusicTrack* track = NewLoopTrack("Game", 10.0, 60.0f);
    m_Manager->SetMusic(track);
    EXPECT_EQ(track, m_Manager->currentTrack);
    EXPECT_EQ(kMusicPlaying, track->state);
    // Half a second is past the short scheduling delay of the start but still inside the first
    // quantum.
    AdvanceDsp(0.5);
    Frame(0.02);
    ASSERT_TRUE(track->source->get_isPlaying());
    m_Manager->SetMusicOn(false);
    EXPECT_EQ(nullptr, m_Manager->currentTrack);
    // The request outlives the switch. It is what SetMusicOn(true) starts from, so clearing it
    // along with currentTrack would leave silence after switching back on.
    EXPECT_EQ(track, m_Manager->requestedTrack);
    EXPECT_EQ(kMusicPaused, track->state);
    // The volume drops at once, while the source itself runs on, unheard, to the quantum.
    EXPECT_FLOAT_EQ(0.0f, track->source->get_volume());
    // The quantum of tempo 60 is one second from the scheduled start.
    const double end = track->startDspTime + 1.0;
    // Stops 0.01 s short of the end, then steps 0.05 s to land 0.04 s past it. The margins absorb
    // the rounding to whole sample frames.
    AdvanceDsp(end - Dsp() - 0.01);
    EXPECT_TRUE(track->source->get_isPlaying());
    AdvanceDsp(0.05);
    EXPECT_FALSE(track->source->get_isPlaying());

    // A request while off is only recorded.
    LoopMusicTrack* other = NewLoopTrack("Other", 1.0);
    m_Manager->SetMusic(other);
    EXPECT_EQ(nullptr, m_Manager->currentTrack);
    m_Manager->SetMusicOn(true);
    // The request made while the music was off replaced the first track, so that one does not come
    // back.
    EXPECT_EQ(other, m_Manager->currentTrack);
    EXPECT_EQ(kMusicPlaying, other->state);
}

TEST_F(SoundManagerTest, ACrossfadeIsLinearOverTwoSecondsOfFrameTimeAndEndsTheOldTrackAtItsLoopEnd)
{
    LoopMusicTrack* a = NewLoopTrack("A", 1.5);
    LoopMusicTrack* b = NewLoopTrack("B", 1.0);
    m_Manager->SetMusic(a);
    AdvanceDsp(0.2);
    Frame(0.1);
    m_Manager->SetMusic(b);
    EXPECT_EQ(b, m_Manager->incomingTrack);
    EXPECT_FLOAT_EQ(0.0f, b->GetFade());
    EXPECT_EQ(kMusicPlaying, b->state);
    EXPECT_EQ(kMusicStopped, a->state) << "told to end at its loop end";
    for (int frame = 0; frame < 20; ++frame)
    {
        // The first frame still shows the starting fades, and each later one moves them by 0.1 s /
        // 2 s = 0.05. Frame 10 expects 0.5 on both sides, frame 19 expects 0.05 and 0.95.
        Frame(0.1);
        const float expected = 1.0f - 0.05f * static_cast<float>(frame);
        EXPECT_NEAR(expected, a->GetFade(), 1e-4f) << "frame " << frame;
        EXPECT_NEAR(1.0f - expected, b->GetFade(), 1e-4f) << "frame " << frame;
    }
    // The last step reaches 0 (within rounding), and the next one hands over.
    Frame(0.1);
    Frame(0.1);
    // Adding up twenty float steps may miss 0 by a little, so the tolerance leaves room for one
    // whole step of 0.05.
    EXPECT_NEAR(0.0f, a->GetFade(), 0.051f);
    EXPECT_EQ(b, m_Manager->currentTrack);
    EXPECT_EQ(nullptr, m_Manager->incomingTrack);
    EXPECT_FLOAT_EQ(1.0f, b->GetFade()) << "fully in after the hand-over";

    // A's source sounds until the end of its current loop (1.5 s after its start), then stops.
    const double loopEnd = a->startDspTime + 1.5;
    AdvanceDsp(loopEnd - Dsp() - 0.01);
    EXPECT_TRUE(a->source->get_isPlaying());
    AdvanceDsp(0.05);
    EXPECT_FALSE(a->source->get_isPlaying());

    // The current track again changes nothing.
    m_Manager->SetMusic(b);
    EXPECT_EQ(nullptr, m_Manager->incomingTrack);
    EXPECT_FLOAT_EQ(1.0f, b->GetFade());
}

TEST_F(SoundManagerTest, AVoiceLineDucksTheMusicWithinATenthOfASecondAndItRecoversInFourTenths)
{
    LoopMusicTrack* track = NewLoopTrack("Music", 1.0);
    m_Manager->SetMusic(track);
    Frame(0.02);
    // 0.7 is the level with no voice line. The tests below measure the duck to 0.3 and the way
    // back from here.
    EXPECT_NEAR(0.7f, m_Manager->appliedMusicVolume, 1e-5f);
    // The DSP clock is not advanced in this test, so the line cannot run out by itself; the Stop
    // further down ends the duck.
    m_Manager->Play(MakeSound("Line", 5.0, true));
    for (int i = 0; i < 6; ++i)
        Frame(0.02);
    EXPECT_NEAR(0.3f, m_Manager->appliedMusicVolume, 1e-4f) << "0.4 at 1/0.3 per second: 0.12 s";
    EXPECT_NEAR(0.3f, track->GetVolume(), 1e-4f);
    Frame(0.02);
    EXPECT_NEAR(0.3f, m_Manager->appliedMusicVolume, 1e-5f) << "held at the ducked level";
    m_Manager->voiceSource->Stop();
    // Recovery runs at 1 per second: ten frames of 0.02 s give back 0.2, from 0.3 to 0.5, and ten
    // more reach 0.7.
    for (int i = 0; i < 10; ++i)
        Frame(0.02);
    EXPECT_NEAR(0.5f, m_Manager->appliedMusicVolume, 1e-3f);
    for (int i = 0; i < 10; ++i)
        Frame(0.02);
    EXPECT_NEAR(0.7f, m_Manager->appliedMusicVolume, 1e-4f) << "back within 0.4 s";
    EXPECT_NEAR(0.7f, track->source->get_volume(), 1e-4f);
}

namespace
{
// Derives from FlowPlayerTest and not from SoundPlayerTest, whose SetUp puts in its own manager
// and disables the level's commentator, the very objects examined here.
class LevelSoundTest : public FlowPlayerTest
{
};
} // namespace

TEST_F(LevelSoundTest, LevelZeroStartsTheSoundManagerItsTracksAndTheCommentatorWithTheirSounds)
{
    // Gives the level's scripts a frame before their results are read.
    Frame();
    SoundManager* manager = SoundManager::Live();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(IsLive(manager->effectsSource));
    EXPECT_TRUE(IsLive(manager->voiceSource));
    EXPECT_NEAR(0.6f, manager->musicVolume, 1e-6f) << "the run's sequenced track set its music volume";

    // The search returns a base pointer. The cast gives null when nothing was found, so the
    // assertion after it covers both cases.
    auto* menu =
        dynamic_cast<LoopMusicTrack*>(ZorvaEngine::Object::FindObjectOfType(ZorvaEngine::TypeOf<LoopMusicTrack>()));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(IsLive(menu->source));
    EXPECT_TRUE(IsLive(menu->source->get_clip()));
    EXPECT_TRUE(menu->source->get_loop());
    auto* run = dynamic_cast<SequencedMusicTrack*>(
        ZorvaEngine::Object::FindObjectOfType(ZorvaEngine::TypeOf<SequencedMusicTrack>()));
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(IsLive(run->introClip)) << "the clips-ready coroutine took the clips";
    ASSERT_NE(run->segmentClips, nullptr);
    EXPECT_EQ(2, run->segmentClips->GetLength());
    EXPECT_TRUE(IsLive(run->endingClip));
    EXPECT_TRUE(IsLive(run->SourceAt(0)));
    EXPECT_TRUE(IsLive(run->SourceAt(1)));

    VoiceCommentator* commentator = VoiceCommentator::Live();
    ASSERT_NE(commentator, nullptr);
    for (VoiceLineGroup* group : {commentator->transformLines, commentator->nearMissLines, commentator->spawnLines})
    {
        ASSERT_NE(group, nullptr);
        ASSERT_TRUE(group->HasSounds());
        Sound* line = (*group->sounds)[0];
        ASSERT_TRUE(IsLive(line));
        // Without this flag Play would treat the line as an effect and mix it over a line already
        // sounding, also outside the voice language.
        EXPECT_TRUE(line->isVoice);
        EXPECT_TRUE(IsLive(line->clip));
    }

    // The menu music plays through the manager.
    manager->SetMusic(menu);
    EXPECT_EQ(menu, manager->currentTrack);
    EXPECT_EQ(kMusicPlaying, menu->state);
}

TEST_F(SoundManagerTest, ALoopTrackAppliesVolumeTimesFadeKeepsRunningSilentlyWhilePausedAndEndsAtOnceWithoutAGrid)
{
    LoopMusicTrack* track = NewLoopTrack("Loop", 1.0);
    track->SetVolume(0.5f);
    track->SetFade(0.8f);
    // The source hears the product of both factors: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(0.4f, track->source->get_volume());
    const double requested = Dsp();
    track->Play();
    // Play schedules the start 1/30 s ahead of the DSP time of the request, and ends are counted
    // from this start.
    EXPECT_NEAR(requested + 1.0 / 30.0, track->startDspTime, 1e-9);
    AdvanceDsp(0.1);
    track->Pause();
    EXPECT_EQ(kMusicPaused, track->state);
    EXPECT_FLOAT_EQ(0.0f, track->source->get_volume());
    EXPECT_TRUE(track->source->get_isPlaying()) << "a paused track runs on silently";
    // The source never stopped, so this only brings the volume back. A new start time would shift
    // every later quantum and loop end.
    track->Play();
    EXPECT_EQ(kMusicPlaying, track->state);
    EXPECT_FLOAT_EQ(0.4f, track->source->get_volume());
    EXPECT_NEAR(requested + 1.0 / 30.0, track->startDspTime, 1e-9) << "resuming keeps the grid";

    // A tempo of 0 gives no quantum: the track ends as Immediately.
    track->tempo = 0.0f;
    track->EndAt(MusicTrack::AtQuarterQuantum);
    EXPECT_EQ(kMusicStopped, track->state);
    // No AdvanceDsp comes between, unlike with a tempo of 60, where the source sounds on to the
    // quantum.
    EXPECT_FALSE(track->source->get_isPlaying());
}
