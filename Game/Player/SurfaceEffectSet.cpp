/*
 * Builds and drives a rider's surface effects through the function table in PlayerLinks, testing
 * the entries before use so that an unset one skips its step. MakeAll fills the map once, Switch
 * moves the rider's current pointer between its entries, and Follow then places, fades or stops
 * whichever effect is current. The map and the current pointer belong to the caller.
 */
#include "Game/Player/SurfaceEffectSet.h"

#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Player/PlayerSupport.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <string>

using terraintext::IsLive;
using ZorvaEngine::Vector3;

namespace surfaceeffects
{
void MakeAll(scripthost::ArrayOf<SurfaceEffectRef*>* prefabs, ZorvaEngine::Component& owner, EffectsByKind& effects)
{
    PlayerLinks& links = GetPlayerLinks();
    for (int32_t i = 0; i < playersupport::LengthOf(prefabs); ++i)
    {
        SurfaceEffectRef* prefab = (*prefabs)[i];
        if (!IsLive(prefab) || !links.surfaceEffectData || !links.instantiateAttached || !links.findSurfaceEffect)
            continue;
        const SurfaceEffectData data = links.surfaceEffectData(prefab);
        // Tested before instantiating, so a duplicate kind never leaves a spare child under the
        // owner.
        if (effects.count(data.surfaceType) != 0)
        {
            ZorvaEngine::Debug::LogError(std::string(PlayerConstants::kDuplicateSurfaceEffect) +
                                         terraintext::Utf8(owner.get_gameObject()->get_name()));
            continue;
        }
        ZorvaEngine::GameObject* made =
            links.instantiateAttached(prefab->get_gameObject(), owner.get_transform(), true, false, data.attachMode);
        // A kind is entered only when its effect was found, so after a failure a later prefab of
        // that kind can still fill the place.
        if (SurfaceEffectRef* effect = made != nullptr ? links.findSurfaceEffect(made) : nullptr)
            effects[data.surfaceType] = effect;
    }
}

SurfaceEffectRef* Find(const EffectsByKind& effects, int32_t kind)
{
    auto found = effects.find(kind);
    return found != effects.end() && IsLive(found->second) ? found->second : nullptr;
}

void Switch(const EffectsByKind& effects, SurfaceEffectRef*& current, int32_t kind)
{
    SurfaceEffectRef* effect = Find(effects, kind);
    if (effect == current)
        return;
    PlayerLinks& links = GetPlayerLinks();
    // Read before the old effect is switched off below; afterwards the answer would be lost. With
    // no live current effect it is false, and the new one starts silent until Follow turns it on.
    const bool wasEmitting = IsLive(current) && links.effectIsEmitting && links.effectIsEmitting(current);
    if (IsLive(current) && links.effectSetEmitting)
        links.effectSetEmitting(current, false);
    current = effect;
    if (current != nullptr && links.effectSetEmitting)
        links.effectSetEmitting(current, wasEmitting);
}

void Follow(SurfaceEffectRef* current, CircleCollider& motor, Vector3 body, float airTime, float effectAirTime)
{
    PlayerLinks& links = GetPlayerLinks();
    if (!IsLive(current) || !links.effectSetEmitting)
        return;
    // With effectAirTime 0.15, an airTime of 0.05 gives intensity 0.67 further down. Returning on
    // equality also keeps a zero effectAirTime from reaching that division.
    if (airTime >= effectAirTime)
    {
        links.effectSetEmitting(current, false);
        return;
    }
    if (links.effectSetPosition)
        links.effectSetPosition(current, body - motor.GetLatestContact().normal * motor.radius);
    links.effectSetEmitting(current, true);
    if (links.effectSetIntensity)
        links.effectSetIntensity(current, 1.0f - airTime / effectAirTime);
}

void Trace(const EffectsByKind& effects, scripthost::Tracer& tracer)
{
    for (const auto& [kind, effect] : effects)
        tracer.Mark(effect);
}
} // namespace surfaceeffects
