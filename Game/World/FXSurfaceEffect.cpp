/*
 * Switches the particles, trail and sliding loop of one surface on and off together. SetEmitting
 * is the single path for that, and the emitting flag keeps repeated calls from doing anything.
 * Lingering parts are stopped later by a delayed call to StopLingering, which a new start cancels.
 * The audio source exists only from Start on, so every sound method checks for it first. While
 * enabled, the effect also listens for the sound switch, to silence or resume its loop.
 */
#include "Game/World/FXSurfaceEffect.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/Sound.h"
#include "Game/World/EffectSupport.h"
#include "Game/World/TrailLine.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

using flowtext::IsLive;
using worldfx::HasClip;
using worldfx::SoundIsOn;
using ZorvaEngine::Vector3;

void FXSurfaceEffect::SetEmitting(bool on)
{
    // Without this check a repeated start would restart the loop, and a repeated stop would
    // postpone the end of the lingering parts.
    if (on == emitting)
        return;
    emitting = on;
    if (IsLive(steadyEmitter))
        steadyEmitter->set_emit(on);
    for (ZorvaEngine::ParticleSystem* system : {steadySystem, secondSteadySystem})
        if (IsLive(system))
            system->set_enableEmission(on);
    // The lingering parts: a start cancels a pending stop, a stop schedules one (only one stays pending).
    for (bool present : {IsLive(lingeringEmitter), IsLive(lingeringSystem)})
    {
        if (!present)
            continue;
        // With both lingering parts present, the second pass replaces the call the first one
        // scheduled; StopLingering serves both. A stop at 3.0 with lingerTime 1.0 is due at 4.0,
        // and a start at 3.5 cancels it, so it cannot cut off the new slide.
        CancelInvoke(flowtext::Str(kStopLingeringMethod));
        if (!on)
            Invoke(flowtext::Str(kStopLingeringMethod), lingerTime);
    }
    if (on && IsLive(lingeringEmitter))
        lingeringEmitter->set_emit(true);
    if (on && IsLive(lingeringSystem))
        lingeringSystem->set_enableEmission(true);
    // The trail disappears at once on a stop; it does not linger.
    if (IsLive(trail))
        trail->get_gameObject()->SetActive(on);
    // With sound switched off the source is left alone.
    if (IsLive(audio) && HasClip(loopSound) && SoundIsOn())
    {
        if (on)
        {
            audio->set_clip(loopSound->clip);
            audio->set_loop(true);
            audio->Play();
        }
        else
            audio->Stop();
    }
}

// With the default width scale of 2, an intensity of 0.5 gives a width of 1 and half volume.
// Nothing is clamped, and it takes effect whether or not the effect is emitting.
void FXSurfaceEffect::SetIntensity(float x)
{
    if (IsLive(trail))
        trail->SetWidth(trailWidthScale * x);
    if (IsLive(audio))
        audio->set_volume(x);
}

void FXSurfaceEffect::SetPosition(Vector3 position)
{
    get_transform()->set_position(position);
}

Vector3 FXSurfaceEffect::GetPosition()
{
    return get_transform()->get_position();
}

void FXSurfaceEffect::PlayOneShot(Sound* sound)
{
    if (!IsLive(audio) || !HasClip(sound) || !SoundIsOn())
        return;
    audio->set_loop(false);
    audio->PlayOneShot(sound->clip);
    audio->set_loop(true);
}

void FXSurfaceEffect::PlayLandingSound()
{
    PlayOneShot(landingSound);
}

void FXSurfaceEffect::PlayImpactSound(float)
{
    if (!IsLive(audio) || !HasClip(impactSound) || !SoundIsOn())
        return;
    const float now = ZorvaEngine::Time::get_time();
    // With an interval of 0.5, impacts at 10.0, 10.4 and 10.6 sound at 10.0 and 10.6. A dropped
    // impact does not extend the wait, and neither does one that comes while sound is off, since
    // that returns earlier.
    if (now - lastImpactTime <= impactInterval)
        return;
    PlayOneShot(impactSound);
    lastImpactTime = now;
}

void FXSurfaceEffect::OnSoundSwitched(bool on)
{
    if (!IsLive(audio))
        return;
    if (!on)
    {
        audio->Stop();
        return;
    }
    // SetEmitting leaves the source alone while sound is off, so a slide begun in that time gets
    // its loop here. An idle effect stays silent.
    if (HasClip(loopSound) && emitting)
    {
        audio->set_clip(loopSound->clip);
        audio->set_loop(true);
        audio->Play();
    }
}

// Does not look at the emitting flag, so a pending call has to be cancelled when emission starts
// again.
void FXSurfaceEffect::StopLingering()
{
    if (IsLive(lingeringEmitter))
        lingeringEmitter->set_emit(false);
    if (IsLive(lingeringSystem))
        lingeringSystem->set_enableEmission(false);
}

void FXSurfaceEffect::Start()
{
    if (IsLive(audioSettings))
        audio = audioSettings->CreateSource(get_gameObject());
}

void FXSurfaceEffect::OnEnable()
{
    // Forced on first, so that every output is switched off through the normal path.
    emitting = true;
    // Lingering parts still go off only after lingerTime, through the delayed call.
    SetEmitting(false);
    lastImpactTime = 0.0f;
    // Removing the old token first keeps a single subscription.
    SoundManager::SoundSwitched.Remove(m_Switched);
    m_Switched = SoundManager::SoundSwitched.Add([this](bool on) { OnSoundSwitched(on); });
}

void FXSurfaceEffect::OnDisable()
{
    SetEmitting(false);
    // The handler holds a bare pointer to this effect, so it must not stay subscribed once the
    // effect is gone.
    SoundManager::SoundSwitched.Remove(m_Switched);
    m_Switched = 0;
}

void FXSurfaceEffect::DeclareScriptMembers(scripthost::ClassBuilder<FXSurfaceEffect>& c)
{
    // StopLingering is registered under the same constant that Invoke and CancelInvoke use; the
    // names have to agree for the delayed stop to find it.
    c.Field<&FXSurfaceEffect::steadyEmitter>("steadyEmitter")
        .Field<&FXSurfaceEffect::lingeringEmitter>("lingeringEmitter")
        .Field<&FXSurfaceEffect::steadySystem>("steadySystem")
        .Field<&FXSurfaceEffect::lingeringSystem>("lingeringSystem")
        .Field<&FXSurfaceEffect::secondSteadySystem>("secondSteadySystem")
        .Field<&FXSurfaceEffect::trail>("trail")
        .Field<&FXSurfaceEffect::audioSettings>("audioSettings")
        .Field<&FXSurfaceEffect::loopSound>("loopSound")
        .Field<&FXSurfaceEffect::landingSound>("landingSound")
        .Field<&FXSurfaceEffect::impactSound>("impactSound")
        .Field<&FXSurfaceEffect::audio>("audio", scripthost::kFieldPrivate)
        .Field<&FXSurfaceEffect::attachMode>("attachMode")
        .Field<&FXSurfaceEffect::surfaceType>("surfaceType")
        .Field<&FXSurfaceEffect::lingerTime>("lingerTime")
        .Field<&FXSurfaceEffect::trailWidthScale>("trailWidthScale")
        .Field<&FXSurfaceEffect::impactInterval>("impactInterval")
        .Field<&FXSurfaceEffect::emitting>("emitting")
        .Field<&FXSurfaceEffect::lastImpactTime>("lastImpactTime", scripthost::kFieldPrivate)
        .Method<&FXSurfaceEffect::IsEmitting>("IsEmitting")
        .Method<&FXSurfaceEffect::SetEmitting>("SetEmitting")
        .Method<&FXSurfaceEffect::SetIntensity>("SetIntensity")
        .Method<&FXSurfaceEffect::SetPosition>("SetPosition")
        .Method<&FXSurfaceEffect::GetPosition>("GetPosition")
        .Method<&FXSurfaceEffect::PlayLandingSound>("PlayLandingSound")
        .Method<&FXSurfaceEffect::PlayImpactSound>("PlayImpactSound")
        .Method<&FXSurfaceEffect::OnSoundSwitched>("OnSoundSwitched")
        .Method<&FXSurfaceEffect::StopLingering>(kStopLingeringMethod)
        .Method<&FXSurfaceEffect::Start>("Start")
        .Method<&FXSurfaceEffect::OnEnable>("OnEnable")
        .Method<&FXSurfaceEffect::OnDisable>("OnDisable");
}
