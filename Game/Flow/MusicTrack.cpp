/*
 * Plays music on the audio output clock and fades single sources. LoopMusicTrack runs one source
 * and can end it on a time grid. SequencedMusicTrack plays an intro, then random segments, then an
 * ending, alternating two sources so that the next clip is scheduled while the current one still
 * sounds. Its clips arrive through a coroutine that Start launches, and its Update does the
 * scheduling. AudioFader is separate: its calls set a state and a target, and its Update moves the
 * volume along in real time.
 */
#include "Game/Flow/MusicTrack.h"

#include "Game/Flow/FlowText.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>
#include <cmath>

namespace
{
// Scheduling looks this far ahead of the switch time, so joins stay gapless however long a frame takes.
constexpr double kScheduleAheadSeconds = 1.0;
// A looping track starts this much after the request, so that its start lands on the clock exactly.
constexpr double kLoopStartDelay = 1.0 / 30.0;

using ZorvaEngine::AudioClip;
using ZorvaEngine::AudioSettings;
using ZorvaEngine::AudioSource;

// The clip's exact length on the output clock.
double ClipSeconds(AudioClip* clip)
{
    if (!flowtext::IsLive(clip))
        return 0.0;
    // Samples divided by frequency in double precision avoids the rounding of the float length,
    // which would add up over many joined clips.
    const int32_t frequency = clip->get_frequency();
    if (frequency <= 0)
        return static_cast<double>(clip->get_length());
    return static_cast<double>(clip->get_samples()) / static_cast<double>(frequency);
}

float LerpClamped(float from, float to, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * t;
}

// The grid of an end mode; 0 for Immediately (and for a tempo that gives no grid).
float QuantumOf(int32_t mode, float tempo)
{
    // Written as a negated comparison so that a NaN tempo also gives no grid.
    if (!(tempo > 0.0f))
        return 0.0f;
    if (mode == MusicTrack::AtQuantum)
        return tempo / 60.0f;
    if (mode == MusicTrack::AtQuarterQuantum)
        return tempo / 60.0f / 4.0f;
    return 0.0f;
}
} // namespace

double MusicTrack::QuantisedEnd(double start, double now, float quantum)
{
    const float elapsed = static_cast<float>(now - start);
    const float steps = std::ceil(elapsed / quantum);
    return start + static_cast<double>(steps * quantum);
}

void MusicTrack::DeclareScriptMembers(scripthost::ClassBuilder<MusicTrack>& c)
{
    c.Method<&MusicTrack::Stop>("Stop")
        .Method<&MusicTrack::EndAt>("EndAt")
        .Method<&MusicTrack::Pause>("Pause")
        .Method<&MusicTrack::Play>("Play")
        .Method<&MusicTrack::SetFade>("SetFade")
        .Method<&MusicTrack::GetFade>("GetFade")
        .Method<&MusicTrack::SetVolume>("SetVolume")
        .Method<&MusicTrack::GetVolume>("GetVolume");
}

// --- LoopMusicTrack -------------------------------------------------------------------------------------------

void LoopMusicTrack::Apply()
{
    // Volume and fade are kept as separate factors, so changing one never loses the other: volume
    // 0.5 at fade 0.5 plays at 0.25.
    if (flowtext::IsLive(source))
        source->set_volume(volume * fade);
}

void LoopMusicTrack::Play()
{
    if (state == kMusicStopped)
    {
        // This start time is also the origin of the grid on which EndAt later ends the track.
        startDspTime = AudioSettings::get_dspTime() + kLoopStartDelay;
        if (flowtext::IsLive(source))
            source->PlayScheduled(startDspTime);
    }
    else if (state == kMusicPaused)
        Apply();
    state = kMusicPlaying;
}

// Pausing only silences the source, which keeps running. Play therefore just restores the volume,
// and the music comes back further along and still on its grid.
void LoopMusicTrack::Pause()
{
    if (flowtext::IsLive(source))
        source->set_volume(0.0f);
    state = kMusicPaused;
}

void LoopMusicTrack::EndAt(int32_t mode)
{
    // The state turns to stopped at once, although the source may sound until its scheduled end.
    state = kMusicStopped;
    if (!flowtext::IsLive(source))
        return;
    const double now = AudioSettings::get_dspTime();
    float quantum = QuantumOf(mode, tempo);
    // Any other mode ends with the current pass of the clip: an 8 second clip started at 10 and
    // ended at 21 has 1.375 passes behind it, rounded to 2, so it stops at 26.
    if (mode != AtQuantum && mode != AtQuarterQuantum && mode != Immediately)
        quantum = static_cast<float>(ClipSeconds(source->get_clip()));
    // A tempo or clip that gives no grid ends the track at once.
    if (!(quantum > 0.0f))
    {
        source->Stop();
        return;
    }
    source->SetScheduledEndTime(QuantisedEnd(startDspTime, now, quantum));
}

void LoopMusicTrack::Stop()
{
    if (flowtext::IsLive(source))
        source->Stop();
    state = kMusicStopped;
}

void LoopMusicTrack::SetFade(float level)
{
    fade = level;
    Apply();
}

void LoopMusicTrack::SetVolume(float value)
{
    volume = value;
    Apply();
}

void LoopMusicTrack::DeclareScriptMembers(scripthost::ClassBuilder<LoopMusicTrack>& c)
{
    c.Field<&LoopMusicTrack::source>("source")
        .Field<&LoopMusicTrack::tempo>("tempo")
        .Field<&LoopMusicTrack::startDspTime>("startDspTime")
        .Field<&LoopMusicTrack::state>("state")
        .Field<&LoopMusicTrack::volume>("volume")
        .Field<&LoopMusicTrack::fade>("fade");
}

// --- SequencedMusicTrack --------------------------------------------------------------------------------------

AudioSource* SequencedMusicTrack::SourceAt(int32_t index)
{
    // Callers treat null as \"no such source\", so a missing array, a bad index and a destroyed
    // source are all handled alike.
    if (sources == nullptr || index < 0 || index >= sources->GetLength())
        return nullptr;
    AudioSource* source = (*sources)[index];
    return flowtext::IsLive(source) ? source : nullptr;
}

void SequencedMusicTrack::Apply()
{
    for (int32_t i = 0; i < 2; ++i)
        if (AudioSource* source = SourceAt(i))
            source->set_volume(volume * fade);
}

void SequencedMusicTrack::Awake()
{
    if (sources == nullptr || sources->GetLength() != 2)
        sources = scripthost::NewArrayOf<AudioSource*>(&scripthost::ClassOf<AudioSource>(), 2);
    // Both sources are created here, replacing whatever the array held. Looping is off because
    // each clip plays once and Update supplies the successor.
    for (int32_t i = 0; i < 2; ++i)
    {
        AudioSource* source = get_gameObject()->AddComponent<AudioSource>();
        if (source != nullptr)
        {
            source->set_playOnAwake(false);
            source->set_loop(false);
        }
        (*sources)[i] = source;
    }
    if (SoundManager* manager = SoundManager::Live())
        manager->musicVolume = musicVolume;
}

void SequencedMusicTrack::Start()
{
    auto* body =
        scripthost::Heap::New<SequencedMusicTrackClipsReady>(&scripthost::ClassOf<SequencedMusicTrackClipsReady>());
    // Keeps the new coroutine object reachable for the collector until StartCoroutine has taken
    // it.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&body));
    body->track = this;
    StartCoroutine(body);
}

// Segments keep their positions; one without a live sound becomes a null clip. ScheduleNext
// refuses such a clip, and Update draws again on the next frame.
void SequencedMusicTrack::TakeClips()
{
    introClip = flowtext::IsLive(introSound) ? introSound->clip : nullptr;
    const int32_t count = segmentSounds != nullptr ? segmentSounds->GetLength() : 0;
    segmentClips = scripthost::NewArrayOf<AudioClip*>(&scripthost::ClassOf<AudioClip>(), count);
    for (int32_t i = 0; i < count; ++i)
    {
        Sound* sound = (*segmentSounds)[i];
        (*segmentClips)[i] = flowtext::IsLive(sound) ? sound->clip : nullptr;
    }
    endingClip = flowtext::IsLive(endingSound) ? endingSound->clip : nullptr;
}

void SequencedMusicTrack::Play()
{
    if (state == kMusicStopped)
    {
        if (AudioSource* source = SourceAt(nextSourceIndex))
        {
            source->set_clip(introClip);
            source->Play();
        }
        // The intro starts now, so the first segment is due when it ends: at clock time 100 with a
        // 4 second intro the switch is at 104. Without an intro clip the length is 0 and a segment
        // is due at once.
        const double start = AudioSettings::get_dspTime() + ClipSeconds(introClip);
        segmentStartDspTime = start;
        nextSwitchDspTime = start;
        // From here the index names the idle source, which takes the next clip while the other one
        // plays.
        nextSourceIndex = (nextSourceIndex + 1) % 2;
    }
    else if (state == kMusicPaused)
        Apply();
    state = kMusicPlaying;
}

void SequencedMusicTrack::Pause()
{
    for (int32_t i = 0; i < 2; ++i)
        if (AudioSource* source = SourceAt(i))
            source->set_volume(0.0f);
    state = kMusicPaused;
}

void SequencedMusicTrack::EndAt(int32_t mode)
{
    // A stopped track has nothing to end and stays silent.
    if (state == kMusicStopped)
        return;
    const double now = AudioSettings::get_dspTime();
    const float quantum = QuantumOf(mode, tempo);
    const bool gridMode = mode == AtQuantum || mode == AtQuarterQuantum;
    if (gridMode && quantum > 0.0f)
    {
        // The grid counts from the start of the segment scheduled last. The source that holds it,
        // the one before nextSourceIndex, is cut at the same time at which the ending is to begin.
        nextSwitchDspTime = QuantisedEnd(segmentStartDspTime, now, quantum);
        if (AudioSource* last = SourceAt((nextSourceIndex + 1) % 2))
            last->SetScheduledEndTime(nextSwitchDspTime);
    }
    else if (mode == Immediately || gridMode)
        nextSwitchDspTime = now; // a tempo that gives no grid ends at once
    // Pause set the volume to 0, so it has to be restored or the ending would be silent.
    if (state == kMusicPaused)
        Apply();
    state = kMusicEnding;
}

// Queues a clip on the idle source at the planned switch time and moves the plan on: a switch at
// 104 and an 8 second clip make the next switch 112. Adding to the planned time, and not to the
// current one, keeps frame delays out of the joins. On false nothing has changed.
bool SequencedMusicTrack::ScheduleNext(AudioClip* clip)
{
    AudioSource* source = SourceAt(nextSourceIndex);
    if (!flowtext::IsLive(clip) || source == nullptr)
        return false;
    source->set_clip(clip);
    source->PlayScheduled(nextSwitchDspTime);
    segmentStartDspTime = nextSwitchDspTime;
    nextSwitchDspTime += ClipSeconds(clip);
    nextSourceIndex = (nextSourceIndex + 1) % 2;
    return true;
}

void SequencedMusicTrack::Update()
{
    const double now = AudioSettings::get_dspTime();
    if (state == kMusicPlaying || state == kMusicEnding)
    {
        // A switch at 112 is handled in the first frame after 111; until then there is nothing to
        // do.
        if (!(nextSwitchDspTime < now + kScheduleAheadSeconds))
            return;
        if (state == kMusicEnding)
        {
            // The result may be ignored: with an ending clip nextSwitchDspTime is now that clip's
            // end, without one it is still the end of the last segment, and the finishing state
            // waits for either.
            ScheduleNext(endingClip);
            state = kMusicFinishing;
            return;
        }
        // An empty segment list schedules nothing.
        const int32_t count = segmentClips != nullptr ? segmentClips->GetLength() : 0;
        // The draw is independent each time, so the same segment can follow itself, on the other
        // source.
        if (count > 0)
            ScheduleNext((*segmentClips)[ZorvaEngine::Random::Range(0, count)]);
        return;
    }
    if (state == kMusicFinishing && now >= nextSwitchDspTime)
        state = kMusicStopped;
}

void SequencedMusicTrack::Stop()
{
    // Both are stopped, since one can be sounding while the other already has its next clip
    // scheduled.
    for (int32_t i = 0; i < 2; ++i)
        if (AudioSource* source = SourceAt(i))
            source->Stop();
    state = kMusicStopped;
}

void SequencedMusicTrack::SetFade(float level)
{
    fade = level;
    Apply();
}

void SequencedMusicTrack::SetVolume(float value)
{
    volume = value;
    Apply();
}

void SequencedMusicTrack::DeclareScriptMembers(scripthost::ClassBuilder<SequencedMusicTrack>& c)
{
    c.Field<&SequencedMusicTrack::introSound>("introSound")
        .Field<&SequencedMusicTrack::segmentSounds>("segmentSounds")
        .Field<&SequencedMusicTrack::endingSound>("endingSound")
        .Field<&SequencedMusicTrack::introClip>("introClip")
        .Field<&SequencedMusicTrack::segmentClips>("segmentClips")
        .Field<&SequencedMusicTrack::endingClip>("endingClip")
        .Field<&SequencedMusicTrack::sources>("sources")
        .Field<&SequencedMusicTrack::tempo>("tempo")
        .Field<&SequencedMusicTrack::musicVolume>("musicVolume")
        .Field<&SequencedMusicTrack::nextSwitchDspTime>("nextSwitchDspTime")
        .Field<&SequencedMusicTrack::segmentStartDspTime>("segmentStartDspTime")
        .Field<&SequencedMusicTrack::nextSourceIndex>("nextSourceIndex")
        .Field<&SequencedMusicTrack::state>("state")
        .Field<&SequencedMusicTrack::volume>("volume")
        .Field<&SequencedMusicTrack::fade>("fade")
        .Method<&SequencedMusicTrack::Awake>("Awake")
        .Method<&SequencedMusicTrack::Start>("Start")
        .Method<&SequencedMusicTrack::Update>("Update");
}

// Every step makes the same check, so the resume point is ignored. It polls until the intro sound
// has a live clip, then takes all clips as they are at that moment; a destroyed track ends the
// wait.
int32_t SequencedMusicTrackClipsReady::Step(int32_t from)
{
    (void)from;
    if (!flowtext::IsLive(track))
        return kFinished;
    Sound* intro = track->introSound;
    if (flowtext::IsLive(intro) && flowtext::IsLive(intro->clip))
    {
        track->TakeClips();
        return kFinished;
    }
    current = nullptr;
    return 1;
}

void SequencedMusicTrackClipsReady::DeclareScriptMembers(scripthost::ClassBuilder<SequencedMusicTrackClipsReady>& c)
{
    c.Field<&SequencedMusicTrackClipsReady::track>("<>f__this", scripthost::kFieldPrivate);
}

// --- AudioFader -----------------------------------------------------------------------------------------------

AudioSource* AudioFader::Source()
{
    // The component is looked up on each call, so no reference to a destroyed source is kept.
    // Without one the state changes still take place.
    AudioSource* source = GetComponent<AudioSource>();
    return flowtext::IsLive(source) ? source : nullptr;
}

// The clip starts running at volume 0 in the Holding state, which Update leaves alone; it becomes
// audible when a later call such as FadeIn raises the volume.
void AudioFader::Play(AudioClip* clip, bool loop, float volume)
{
    targetVolume = volume;
    fadeStartVolume = 0.0f;
    loopCount = 0;
    lastSamplePosition = 0;
    if (AudioSource* source = Source())
    {
        source->set_volume(0.0f);
        source->set_clip(clip);
        source->set_loop(loop);
        source->Play();
    }
    state = Holding;
}

// The rise begins at fadeStartVolume, which Play sets to 0 and StartFade sets to the volume of
// that moment.
void AudioFader::FadeIn(float duration)
{
    fadeDuration = duration;
    fadeStartTime = ZorvaEngine::Time::get_realtimeSinceStartup();
    state = FadingIn;
}

void AudioFader::ResumeAt(float duration, int32_t samplePosition)
{
    AudioSource* source = Source();
    AudioClip* clip = source != nullptr ? source->get_clip() : nullptr;
    const int32_t samples = flowtext::IsLive(clip) ? clip->get_samples() : 0;
    // C++ keeps the sign in a remainder, hence the second step: in a clip of 1000 samples, 2300
    // becomes 300 and -100 becomes 900.
    if (source != nullptr && samples > 0)
        source->set_timeSamples(((samplePosition % samples) + samples) % samples);
    loopCount = samplePosition < samples / 2 ? 1 : 0;
    lastSamplePosition = samplePosition;
    FadeIn(duration);
}

void AudioFader::StartFade(float duration, int32_t next)
{
    AudioSource* source = Source();
    // Starting from the present volume lets one fade interrupt another without a jump.
    fadeStartVolume = source != nullptr ? source->get_volume() : 0.0f;
    fadeDuration = duration;
    fadeStartTime = ZorvaEngine::Time::get_realtimeSinceStartup();
    state = next;
}

void AudioFader::FadeOut(float duration)
{
    StartFade(duration, FadingOut);
}

void AudioFader::FadeToSilence(float duration)
{
    if (IsPlaying())
        StartFade(duration, FadingToSilence);
}

void AudioFader::FadeTo(float duration, float volume)
{
    // The target is stored even when no fade starts, so a later FadeIn rises to it.
    targetVolume = volume;
    if (IsPlaying())
        StartFade(duration, FadingToLevel);
}

void AudioFader::Mute()
{
    state = Muted;
    if (AudioSource* source = Source())
        source->set_volume(0.0f);
}

void AudioFader::SetVolume(float value)
{
    targetVolume = value;
    if (IsPlaying())
        if (AudioSource* source = Source())
            source->set_volume(value);
}

bool AudioFader::IsIdle()
{
    // Fades that lower or shift the volume count as idle although the source may still be heard;
    // FadingIn, Playing and Holding do not.
    return state == Stopped || state == FadingOut || state == FadingToSilence || state == FadingToLevel ||
           state == Muted;
}

bool AudioFader::IsHolding()
{
    AudioSource* source = Source();
    return source != nullptr && source->get_isPlaying() && state == Holding;
}

AudioClip* AudioFader::GetClip()
{
    AudioSource* source = Source();
    return source != nullptr ? source->get_clip() : nullptr;
}

// Moves the volume one step and answers true once the time is up and the target is set exactly. A
// duration of 0 finishes on the first call.
bool AudioFader::FadeStep(float target)
{
    AudioSource* source = Source();
    const float elapsed = ZorvaEngine::Time::get_realtimeSinceStartup() - fadeStartTime;
    if (fadeDuration > 0.0f && elapsed <= fadeDuration)
    {
        // The logarithm makes the change fast at first and slow at the end: halfway through,
        // log10(5.5) is about 0.74, so a fade from 0.8 to 0 is already near 0.21.
        const float curve = std::log10(LerpClamped(1.0f, 10.0f, elapsed / fadeDuration));
        if (source != nullptr)
            source->set_volume(LerpClamped(fadeStartVolume, target, curve));
        return false;
    }
    if (source != nullptr)
        source->set_volume(target);
    return true;
}

void AudioFader::CountLoops()
{
    AudioSource* source = Source();
    AudioClip* clip = source != nullptr ? source->get_clip() : nullptr;
    if (!flowtext::IsLive(clip))
        return;
    const int32_t position = source->get_timeSamples();
    // A jump back by more than half the clip means it wrapped: with 1000 samples, going from 950
    // to 30 counts, while a small step back from 600 to 500 does not.
    if (position < lastSamplePosition - clip->get_samples() / 2)
        ++loopCount;
    lastSamplePosition = position;
}

void AudioFader::Update()
{
    switch (state)
    {
    case FadingIn:
        if (FadeStep(targetVolume))
            state = Playing;
        CountLoops();
        break;
    case Playing:
    {
        AudioSource* source = Source();
        // A looping source that is not playing at the moment is not taken as finished; only one
        // without looping ends the state.
        if (source == nullptr || (!source->get_isPlaying() && !source->get_loop()))
            state = Stopped;
        else
            CountLoops();
        break;
    }
    case FadingOut:
        if (FadeStep(0.0f))
        {
            if (AudioSource* source = Source())
            {
                // Fading out releases the clip, so a later ResumeAt has nothing to position.
                // FadingToSilence instead leaves the source running with its clip and ends in
                // Holding.
                source->Stop();
                source->set_clip(nullptr);
            }
            state = Stopped;
        }
        break;
    case FadingToSilence:
        if (FadeStep(0.0f))
            state = Holding;
        break;
    case FadingToLevel:
        if (FadeStep(targetVolume))
            state = Holding;
        break;
    default:
        break;
    }
}

void AudioFader::DeclareScriptMembers(scripthost::ClassBuilder<AudioFader>& c)
{
    c.Field<&AudioFader::targetVolume>("targetVolume")
        .Field<&AudioFader::fadeStartVolume>("fadeStartVolume")
        .Field<&AudioFader::fadeDuration>("fadeDuration")
        .Field<&AudioFader::fadeStartTime>("fadeStartTime")
        .Field<&AudioFader::state>("state")
        .Field<&AudioFader::loopCount>("loopCount")
        .Field<&AudioFader::lastSamplePosition>("lastSamplePosition")
        .Method<&AudioFader::Update>("Update");
}

void DeclareMusicScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<MusicTrack>();
    m.Class<LoopMusicTrack>();
    m.Class<SequencedMusicTrack>();
    // The coroutine body needs its own registration because Start allocates it through its script
    // class.
    m.Class<SequencedMusicTrackClipsReady>();
    m.Class<AudioFader>();
}
