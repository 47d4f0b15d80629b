#pragma once
// Music tracks: behaviours placed in the scene and switched by the SoundManager. A LoopMusicTrack is one
// looping clip whose end can be put on a musical grid; a SequencedMusicTrack plays an intro, then segments
// picked at random, then an ending, gaplessly on two alternating sources scheduled one second ahead on the
// audio output clock (DSP time). Every track applies volume x fade to its source(s). AudioFader fades the
// source on its own object along a log10 curve in real time.

#include "Game/Flow/GameEnumerator.h"
#include "Game/Flow/Sound.h"

#include <cstdint>

class MusicTrack : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(MusicTrack, ZorvaEngine::MonoBehaviour, "", "MusicTrack")
  public:
    // MusicTrack/EndMode.
    enum EndMode : int32_t
    {
        AtQuantum = 0,
        AtQuarterQuantum = 1,
        Immediately = 2,
        AtLoopEnd = 3,
    };

    // The operations of every track, in slot order (empty in the base).
    virtual void Stop() {}
    virtual void EndAt(int32_t mode) {}
    virtual void Pause() {}
    virtual void Play() {}
    virtual void SetFade(float level) {}
    virtual float GetFade() { return 0.0f; }
    virtual void SetVolume(float volume) {}
    virtual float GetVolume() { return 0.0f; }

    // The first grid point start + k x quantum not earlier than now (division and ceiling in single
    // precision, the sum in double).
    static double QuantisedEnd(double start, double now, float quantum);

    static void DeclareScriptMembers(scripthost::ClassBuilder<MusicTrack>& c);
};

// MusicTrackState.
enum MusicTrackState : int32_t
{
    kMusicStopped = 0,
    kMusicPlaying = 1,
    kMusicPaused = 2,
    kMusicEnding = 3,
    kMusicFinishing = 4,
};

class LoopMusicTrack : public MusicTrack
{
    ZORVA_SCRIPT_CLASS(LoopMusicTrack, MusicTrack, "", "LoopMusicTrack")
  public:
    ZorvaEngine::AudioSource* source = nullptr;
    float tempo = 120.0f;
    double startDspTime = 0.0;
    int32_t state = kMusicStopped;
    float volume = 0.0f;
    float fade = 0.0f;

    void Stop() override;
    void EndAt(int32_t mode) override;
    void Pause() override;
    void Play() override;
    void SetFade(float level) override;
    float GetFade() override { return fade; }
    void SetVolume(float value) override;
    float GetVolume() override { return volume; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<LoopMusicTrack>& c);

  private:
    void Apply();
};

class SequencedMusicTrack : public MusicTrack
{
    ZORVA_SCRIPT_CLASS(SequencedMusicTrack, MusicTrack, "", "SequencedMusicTrack")
  public:
    Sound* introSound = nullptr;
    scripthost::ArrayOf<Sound*>* segmentSounds = nullptr;
    Sound* endingSound = nullptr;
    ZorvaEngine::AudioClip* introClip = nullptr;
    scripthost::ArrayOf<ZorvaEngine::AudioClip*>* segmentClips = nullptr;
    ZorvaEngine::AudioClip* endingClip = nullptr;
    scripthost::ArrayOf<ZorvaEngine::AudioSource*>* sources = nullptr;
    float tempo = 120.0f;
    float musicVolume = 0.6f;
    double nextSwitchDspTime = 0.0;
    double segmentStartDspTime = 0.0;
    int32_t nextSourceIndex = 0;
    int32_t state = kMusicStopped;
    float volume = 0.0f;
    float fade = 0.0f;

    void Stop() override;
    void EndAt(int32_t mode) override;
    void Pause() override;
    void Play() override;
    void SetFade(float level) override;
    float GetFade() override { return fade; }
    void SetVolume(float value) override;
    float GetVolume() override { return volume; }

    ZorvaEngine::AudioSource* SourceAt(int32_t index);
    // Takes the Sounds' clips (the clips-ready coroutine, once the intro has one).
    void TakeClips();

    void Awake();
    void Start();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<SequencedMusicTrack>& c);

  private:
    void Apply();
    // The next clip on the next source at nextSwitchDspTime; false (nothing scheduled) without a clip.
    bool ScheduleNext(ZorvaEngine::AudioClip* clip);
};

// The clips-ready body: waits a frame at a time until the intro Sound has a clip, then takes the clips.
class SequencedMusicTrackClipsReady : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(SequencedMusicTrackClipsReady, GameEnumerator, "",
                       "SequencedMusicTrack/<WaitForClips>c__Iterator0")
  public:
    SequencedMusicTrack* track = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<SequencedMusicTrackClipsReady>& c);

  protected:
    int32_t Step(int32_t from) override;
};

class AudioFader : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AudioFader, ZorvaEngine::MonoBehaviour, "", "AudioFader")
  public:
    enum State : int32_t
    {
        Stopped = 0,
        Holding = 1,
        FadingIn = 2,
        Playing = 3,
        FadingOut = 4,
        FadingToSilence = 5,
        FadingToLevel = 6,
        Muted = 7,
    };

    float targetVolume = 0.0f;
    float fadeStartVolume = 0.0f;
    float fadeDuration = 0.0f;
    float fadeStartTime = 0.0f;
    int32_t state = Stopped;
    int32_t loopCount = 0;
    int32_t lastSamplePosition = 0;

    void Play(ZorvaEngine::AudioClip* clip, bool loop, float volume);
    void FadeIn(float duration);
    void ResumeAt(float duration, int32_t samplePosition);
    void FadeOut(float duration);
    void FadeToSilence(float duration);
    void FadeTo(float duration, float volume);
    void Mute();
    void SetVolume(float value);
    bool IsPlaying() { return state == FadingIn || state == Playing; }
    bool IsFadingIn() { return state == FadingIn; }
    bool IsIdle();
    bool IsHolding();
    ZorvaEngine::AudioClip* GetClip();

    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AudioFader>& c);

  private:
    ZorvaEngine::AudioSource* Source();
    void StartFade(float duration, int32_t next);
    // True when the fade has reached its target.
    bool FadeStep(float target);
    void CountLoops();
};

void DeclareMusicScriptClasses(scripthost::ModuleBuilder& m);
