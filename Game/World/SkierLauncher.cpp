/*
 * Holds a skier back for a short delay and then launches it. OnEnable arms the timer, slows the
 * skier's pushes and starts the visual's growth; Update counts the timer down and calls Launch in
 * the frame where it runs out. Both ends go through SetPushLimits, which keeps the ground and air
 * limits equal.
 */
#include "Game/World/SkierLauncher.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/Sound.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Tween/GoTween.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/World/EffectSupport.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

using flowtext::IsLive;
using ZorvaEngine::Vector3;

void SkierLauncher::SetPushLimits(float limit)
{
    if (!IsLive(skier))
        return;
    skier->groundPushSpeedLimit = limit;
    skier->airPushSpeedLimit = limit;
}

void SkierLauncher::OnEnable()
{
    timer = delay;
    soundPlayed = false;
    if (IsLive(visual))
    {
        ZorvaEngine::Transform* shown = visual->get_transform();
        // An earlier tween on this transform would go on writing the scale and fight the new one.
        TweenRunner::StopAllForTarget(shown);
        shown->set_localScale(Vector3(0.0f, 0.0f, 0.0f));
        TweenConfig* config = TweenConfig::Create();
        // Keeps the new config reachable for the collector while the calls below use it.
        scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&config));
        config->AddScaleProperty(Vector3(1.0f, 1.0f, 1.0f));
        TweenRunner::StartTween(shown, delay, config);
    }
    SetPushLimits(kHeldPushSpeedLimit);
    if (IsLive(launchEffect))
        launchEffect->SetActive(false);
}

void SkierLauncher::Launch()
{
    if (IsLive(visual))
    {
        ZorvaEngine::Transform* shown = visual->get_transform();
        TweenRunner::StopAllForTarget(shown);
        shown->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    }
    // Only the speed changes, not the heading: a velocity of (30, 40) at launchSpeed 80 becomes
    // (48, 64).
    if (IsLive(skier))
        if (CircleCollider* motor = skier->GetMotor(); IsLive(motor))
            motor->velocity = motor->velocity.get_normalized() * launchSpeed;
    SetPushLimits(launchSpeed);
    if (IsLive(launchEffect))
        launchEffect->SetActive(true);
}

void SkierLauncher::Update()
{
    if (!soundPlayed)
    {
        auto* source = GetComponent<ZorvaEngine::AudioSource>();
        if (worldfx::SoundIsOn() && worldfx::HasClip(launchSound) && IsLive(source))
            source->PlayOneShot(launchSound->clip);
        // Set even when nothing was played, so turning sound on later does not trigger it before
        // the next enable.
        soundPlayed = true;
    }
    // After the launch the timer stays at or below zero, so Launch cannot repeat until OnEnable
    // rearms it.
    if (!(timer > 0.0f))
        return;
    timer -= ZorvaEngine::Time::get_deltaTime();
    if (timer <= 0.0f)
        Launch();
}

void SkierLauncher::DeclareScriptMembers(scripthost::ClassBuilder<SkierLauncher>& c)
{
    using T = SkierLauncher;
    c.Field<&T::launchSound>("launchSound")
        .Field<&T::skier>("skier")
        .Field<&T::visual>("visual")
        .Field<&T::launchEffect>("launchEffect")
        .Field<&T::delay>("delay")
        .Field<&T::launchSpeed>("launchSpeed")
        .Field<&T::timer>("timer", scripthost::kFieldPrivate)
        .Field<&T::soundPlayed>("soundPlayed", scripthost::kFieldPrivate)
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::Update>("Update");
}
