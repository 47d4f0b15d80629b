// Music tracks on the audio output clock: quantised ends, the sequenced track's scheduling, its
// sample-exact joins in the mixed output, its clips arriving late and the faults it handles, and the
// audio fader's log10 fade in real time.

#include "Tests/Game/Flow/SoundTestSupport.h"

namespace
{
class MusicTrackTest : public SoundPlayerTest
{
  protected:
    // A sequenced track with an intro (0.5 s by default, level 0.1), the given segments and an ending of 0.25 s.
    SequencedMusicTrack* NewSequencedTrack(const std::vector<Sound*>& segments, bool withClips = true,
                                           double introSeconds = 0.5)
    {
        ZorvaEngine::GameObject* object = NewObject("Sequenced");
        auto* track = object->AddComponent<SequencedMusicTrack>();
        track->introSound = withClips ? MakeSound("Intro", introSeconds, false, 0.1f) : Sound::Create(nullptr, false);
        track->segmentSounds = Sounds(segments);
        track->endingSound = withClips ? MakeSound("Ending", 0.25, false, 0.3f) : Sound::Create(nullptr, false);
        Frame(0.02); // Start: the clips-ready coroutine
        // A steady volume: the track set the manager's music volume to its own.
        m_Manager->appliedMusicVolume = m_Manager->musicVolume;
        return track;
    }
    // Frames of 0.1 s, each after 0.1 s of mixed output.
    void Run(double seconds)
    {
        for (double passed = 0.0; passed < seconds - 1e-9; passed += 0.1)
        {
            AdvanceDsp(0.1);
            Frame(0.1);
        }
    }
};

struct QuantisedEndCase
{
    double start;
    double now;
    float quantum;
    double expected;
};
} // namespace

TEST(MusicTrackQuantisedEnd, EndsOnTheFirstGridPointNotBeforeNow)
{
    const QuantisedEndCase cases[] = {
        {10.0, 13.2, 120.0f / 60.0f, 14.0}, // tempo 120 started 3.2 s ago: start + 4
        {10.0, 35.0, 10.0f, 40.0},          // a 10 s loop started 25 s ago: start + 30
        {10.0, 12.0, 2.0f, 12.0},           // on a grid point: now
        {10.0, 10.3, 2.0f / 4.0f, 10.5},    // a quarter quantum
        {10.0, 9.5, 2.0f, 10.0},            // a start in the future: k = 0
        {10.0, 5.5, 2.0f, 6.0},             // further in the future: k negative
    };
    for (const QuantisedEndCase& c : cases)
        EXPECT_NEAR(c.expected, MusicTrack::QuantisedEnd(c.start, c.now, c.quantum), 1e-5)
            << c.start << " " << c.now << " " << c.quantum;
}

TEST_F(MusicTrackTest, ASequencedTrackAlternatesSourcesSchedulesASecondAheadAndJoinsSampleExactly)
{
    SequencedMusicTrack* track = NewSequencedTrack({MakeSound("Segment", 2.0, false, 0.2f)}, true, 1.5);
    ASSERT_NE(track->introClip, nullptr);
    ASSERT_EQ(1, track->segmentClips->GetLength());
    m_Mixer->TakeMixedSamples();
    const double start = Dsp();
    m_Manager->SetMusic(track);
    EXPECT_EQ(1, track->nextSourceIndex);
    EXPECT_NEAR(start + 1.5, track->segmentStartDspTime, 1e-9);
    EXPECT_NEAR(start + 1.5, track->nextSwitchDspTime, 1e-9);
    // The intro's end is more than a second away: nothing is scheduled yet.
    Frame(0.02);
    EXPECT_NEAR(start + 1.5, track->nextSwitchDspTime, 1e-9);

    // The single segment repeats for ever, each time on the other source, scheduled within the last second
    // before its start.
    int lastSource = 0; // the intro's
    int schedules = 0;
    double lastSwitch = track->nextSwitchDspTime;
    for (int step = 0; step < 70; ++step)
    {
        const int before = track->nextSourceIndex;
        AdvanceDsp(0.1);
        Frame(0.1);
        if (track->nextSwitchDspTime != lastSwitch)
        {
            EXPECT_NE(lastSource, before) << "the same source twice in a row";
            EXPECT_LT(lastSwitch, Dsp() + 1.0);
            EXPECT_GE(lastSwitch, Dsp() + 0.9 - 1e-9) << "scheduled as soon as the switch is within a second";
            EXPECT_NEAR(lastSwitch + 2.0, track->nextSwitchDspTime, 1e-9);
            EXPECT_NEAR(lastSwitch, track->segmentStartDspTime, 1e-9);
            lastSource = before;
            lastSwitch = track->nextSwitchDspTime;
            ++schedules;
        }
    }
    EXPECT_EQ(4, schedules); // at 1.5, 3.5, 5.5 and 7.5 s
    EXPECT_EQ(kMusicPlaying, track->state);

    // The mixed output: the intro's level, from its last sample the segment's level, no gap and no
    // overlap at any join.
    const std::vector<float> mixed = m_Mixer->TakeMixedSamples();
    const size_t frames = mixed.size() / 2;
    ASSERT_GE(frames, static_cast<size_t>(7 * kRate));
    const float intro = mixed[0];
    ASSERT_GT(std::fabs(intro), 0.01f);
    for (size_t i = 0; i < frames; ++i)
    {
        const float expected = i < static_cast<size_t>(3 * kRate / 2) ? intro : 2.0f * intro;
        if (std::fabs(mixed[2 * i] - expected) > 1e-4f)
        {
            ADD_FAILURE() << "frame " << i << ": " << mixed[2 * i] << " instead of " << expected;
            break;
        }
    }
}

TEST_F(MusicTrackTest, EndingPlaysTheEndingClipAtTheQuantumThenStops)
{
    SequencedMusicTrack* track = NewSequencedTrack({MakeSound("Segment", 2.0, false, 0.2f)});
    track->tempo = 60.0f; // a one-second quantum
    m_Manager->SetMusic(track);
    Run(0.8);
    track->EndAt(MusicTrack::AtQuantum);
    EXPECT_EQ(kMusicEnding, track->state);
    Run(0.2);
    EXPECT_EQ(kMusicFinishing, track->state);
    EXPECT_NEAR(track->segmentStartDspTime + 0.25, track->nextSwitchDspTime, 1e-9);
    Run(1.5);
    EXPECT_EQ(kMusicStopped, track->state);
}

TEST_F(MusicTrackTest, FaultsScheduleNothingAndEndOrStopEverything)
{
    // No segments: after the intro nothing is scheduled.
    SequencedMusicTrack* empty = NewSequencedTrack({});
    m_Manager->SetMusic(empty);
    const double firstSwitch = empty->nextSwitchDspTime;
    Run(1.0);
    EXPECT_EQ(firstSwitch, empty->nextSwitchDspTime);
    EXPECT_EQ(kMusicPlaying, empty->state);

    // A tempo of 0 ends as Immediately.
    empty->tempo = 0.0f;
    empty->EndAt(MusicTrack::AtQuantum);
    EXPECT_NEAR(Dsp(), empty->nextSwitchDspTime, 1e-9);
    EXPECT_EQ(kMusicEnding, empty->state);

    // Stop halts both sources.
    Frame(0.02);
    ASSERT_TRUE(empty->SourceAt(0)->get_isPlaying() || empty->SourceAt(1)->get_isPlaying());
    empty->Stop();
    AdvanceDsp(0.05);
    EXPECT_FALSE(empty->SourceAt(0)->get_isPlaying());
    EXPECT_FALSE(empty->SourceAt(1)->get_isPlaying());
    EXPECT_EQ(kMusicStopped, empty->state);

    // EndAt on a stopped track stays silent.
    empty->EndAt(MusicTrack::AtLoopEnd);
    Run(0.5);
    EXPECT_EQ(kMusicStopped, empty->state);
    EXPECT_FALSE(empty->SourceAt(0)->get_isPlaying());
    EXPECT_FALSE(empty->SourceAt(1)->get_isPlaying());

    // A missing segment clip schedules nothing.
    SequencedMusicTrack* missing = NewSequencedTrack({Sound::Create(nullptr, false)});
    missing->Play();
    const double missingSwitch = missing->nextSwitchDspTime;
    Run(0.5);
    EXPECT_EQ(missingSwitch, missing->nextSwitchDspTime);
}

TEST_F(MusicTrackTest, ATrackTakesItsClipsOnceTheIntroSoundHasOne)
{
    Sound* segment = Sound::Create(nullptr, false);
    SequencedMusicTrack* track = NewSequencedTrack({segment}, false);
    for (int i = 0; i < 3; ++i)
        Frame(0.02);
    EXPECT_EQ(nullptr, track->introClip);
    EXPECT_EQ(nullptr, track->segmentClips);
    // The clips arrive (as from a bundle), the ending's and segment's first.
    segment->clip = MakeClip("Late Segment", 0.5);
    track->endingSound->clip = MakeClip("Late Ending", 0.5);
    Frame(0.02);
    EXPECT_EQ(nullptr, track->introClip);
    track->introSound->clip = MakeClip("Late Intro", 0.5);
    Frame(0.02);
    EXPECT_EQ(track->introSound->clip, track->introClip);
    ASSERT_NE(nullptr, track->segmentClips);
    ASSERT_EQ(1, track->segmentClips->GetLength());
    EXPECT_EQ(segment->clip, (*track->segmentClips)[0]);
    EXPECT_EQ(track->endingSound->clip, track->endingClip);
}

TEST_F(MusicTrackTest, TheFaderFadesAlongItsLog10CurveInRealTimeAndCountsLoops)
{
    ZorvaEngine::GameObject* object = NewObject("Faded");
    auto* source = object->AddComponent<ZorvaEngine::AudioSource>();
    auto* fader = object->AddComponent<AudioFader>();
    fader->Play(MakeClip("Loop", 0.5), true, 0.8f);
    EXPECT_EQ(AudioFader::Holding, fader->state);
    EXPECT_TRUE(fader->IsHolding());
    EXPECT_FLOAT_EQ(0.0f, source->get_volume());
    fader->FadeIn(1.0f);
    ZorvaEngine::Time::set_timeScale(0.0f); // real time runs on during a pause
    Frame(0.25);
    EXPECT_NEAR(0.8f * std::log10(1.0f + 9.0f * 0.25f), source->get_volume(), 1e-3f);
    Frame(0.25);
    EXPECT_NEAR(0.8f * std::log10(5.5f), source->get_volume(), 1e-3f);
    EXPECT_TRUE(fader->IsFadingIn());
    Frame(0.6);
    EXPECT_EQ(AudioFader::Playing, fader->state);
    EXPECT_FLOAT_EQ(0.8f, source->get_volume());
    ZorvaEngine::Time::set_timeScale(1.0f);

    // Playback wraps: one loop counted.
    EXPECT_EQ(0, fader->loopCount);
    AdvanceDsp(0.4);
    Frame(0.02);
    AdvanceDsp(0.2);
    Frame(0.02);
    EXPECT_EQ(1, fader->loopCount);

    fader->FadeOut(0.5f);
    EXPECT_TRUE(fader->IsIdle());
    Frame(0.6);
    EXPECT_EQ(AudioFader::Stopped, fader->state);
    EXPECT_FALSE(source->get_isPlaying());
    EXPECT_EQ(nullptr, source->get_clip());
}
