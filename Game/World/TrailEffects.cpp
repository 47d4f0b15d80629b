/*
 * Turns an intensity into the width of a TrailLine, and a distance into the strength of a camera
 * shake. SpeedEffect acts at once on the strength it is handed, while TrailFader just stores its
 * target and does the work in its next Update. Both remember whether the trail is showing, one in
 * a flag and the other by current being above zero, so they call ShowTrail on a change instead of
 * every time. Their OnEnable resets that memory and hides the trail in one go. ShakeTrigger keeps
 * no running state: enabling it is what fires the shake.
 */
#include "Game/World/TrailEffects.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/FollowCamera.h"
#include "Game/Flow/SoundEmitters.h"
#include "Game/World/EffectSupport.h"
#include "Game/World/TrailLine.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>

using flowtext::IsLive;
using worldfx::ShowTrail;
using ZorvaEngine::Vector3;

// ---------------------------------------------------------------------------------------------------------
// SpeedEffect

void SpeedEffect::SetStrength(float x)
{
    // Without a live trail the whole call is dropped, sound volume included.
    if (!IsLive(trail))
        return;
    if (x > 0.0f)
    {
        if (!shown)
        {
            ShowTrail(trail, true);
            shown = true;
        }
        trail->SetWidth(widthScale * x);
        if (IsLive(sound) && IsLive(sound->source))
            sound->source->set_volume(x);
    }
    else if (shown)
    {
        ShowTrail(trail, false);
        shown = false;
    }
}

void SpeedEffect::Burst()
{
    if (IsLive(burstSystem))
        burstSystem->Emit(burstCount);
}

void SpeedEffect::Awake()
{
    sound = GetComponent<SoundEmitter>();
}

void SpeedEffect::OnEnable()
{
    // Flag and trail are reset together: a leftover true would make the next positive strength
    // skip ShowTrail and leave the trail hidden.
    shown = false;
    ShowTrail(trail, false);
}

void SpeedEffect::DeclareScriptMembers(scripthost::ClassBuilder<SpeedEffect>& c)
{
    c.Field<&SpeedEffect::trail>("trail")
        .Field<&SpeedEffect::burstSystem>("burstSystem")
        .Field<&SpeedEffect::sound>("sound")
        .Field<&SpeedEffect::burstCount>("burstCount")
        .Field<&SpeedEffect::widthScale>("widthScale")
        .Field<&SpeedEffect::shown>("shown", scripthost::kFieldPrivate)
        .Method<&SpeedEffect::SetStrength>("SetStrength")
        .Method<&SpeedEffect::Burst>("Burst")
        .Method<&SpeedEffect::Awake>("Awake")
        .Method<&SpeedEffect::OnEnable>("OnEnable");
}

// ---------------------------------------------------------------------------------------------------------
// TrailFader

void TrailFader::OnEnable()
{
    current = target = 0.0f;
    ShowTrail(trail, false);
}

void TrailFader::Update()
{
    if (current < target)
    {
        // Exact comparison works because hiding stores a literal 0; a rise from a half-faded value
        // finds the trail already showing.
        if (current == 0.0f)
            ShowTrail(trail, true);
        current = target;
        if (IsLive(trail))
            trail->SetWidth(widthScale * current);
    }
    else if (current > 0.0f)
    {
        // The fall stops at target, so a held target holds the width. From 1 towards 0 at fadeRate
        // 2, a frame of 0.1 s gives 0.8.
        current = std::max(target, current - fadeRate * ZorvaEngine::Time::get_deltaTime());
        if (current <= kHiddenBelow)
        {
            // Target is cleared too: a leftover 0.005 would exceed current on the next Update and
            // show the trail again.
            current = target = 0.0f;
            ShowTrail(trail, false);
        }
        else if (IsLive(trail))
            trail->SetWidth(widthScale * current);
    }
}

void TrailFader::DeclareScriptMembers(scripthost::ClassBuilder<TrailFader>& c)
{
    c.Field<&TrailFader::trail>("trail")
        .Field<&TrailFader::widthScale>("widthScale")
        .Field<&TrailFader::fadeRate>("fadeRate")
        .Field<&TrailFader::current>("current", scripthost::kFieldPrivate)
        .Field<&TrailFader::target>("target", scripthost::kFieldPrivate)
        .Method<&TrailFader::SetTarget>(kSetTargetMethod)
        .Method<&TrailFader::OnEnable>("OnEnable")
        .Method<&TrailFader::Update>("Update");
}

// ---------------------------------------------------------------------------------------------------------
// ShakeTrigger

void ShakeTrigger::Shake()
{
    FollowCamera* camera = FollowCamera::Live();
    if (camera == nullptr)
        return;
    Vector3 d = camera->get_transform()->get_position() - get_transform()->get_position();
    // Drops the depth gap between camera and object, which would otherwise count as distance.
    d.z = 0.0f;
    const float dist = d.get_magnitude();
    // At strength 1, range 10 and distance 4 the shake is 0.6. The test also keeps a zero range
    // from reaching the division.
    if (dist < range)
        camera->Shake(duration, strength * (1.0f - dist / range));
}

void ShakeTrigger::OnEnable()
{
    Shake();
    // Once inactive, the object has to be activated again for another shake.
    if (!keepActive)
        get_gameObject()->SetActive(false);
}

void ShakeTrigger::DeclareScriptMembers(scripthost::ClassBuilder<ShakeTrigger>& c)
{
    c.Field<&ShakeTrigger::strength>("strength")
        .Field<&ShakeTrigger::duration>("duration")
        .Field<&ShakeTrigger::range>("range")
        .Field<&ShakeTrigger::keepActive>("keepActive")
        .Method<&ShakeTrigger::Shake>(kShakeMethod)
        .Method<&ShakeTrigger::OnEnable>("OnEnable");
}

void DeclareTrailEffectScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SpeedEffect>();
    m.Class<TrailFader>();
    m.Class<ShakeTrigger>();
}
