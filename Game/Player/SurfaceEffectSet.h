#pragma once
// The surface effects a rider keeps under its body, one per surface kind (this area's private header): made
// from the rider's prefab list as attached children, switched when the ground under the rider changes kind
// (the new effect takes over the old one's emitting state) and placed under the body each frame until the
// rider has been in the air for a while. The skier and the snowball roller both keep such a set.

#include "Game/Player/Player.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>
#include <map>

class CircleCollider;

namespace surfaceeffects
{
using EffectsByKind = std::map<int32_t, SurfaceEffectRef*>;

// Instantiates each prefab under the owner at the prefab's own attach setting and enters it under its kind. The
// first effect of a kind stays; a second one is reported, as the data should not name two.
void MakeAll(scripthost::ArrayOf<SurfaceEffectRef*>* prefabs, ZorvaEngine::Component& owner, EffectsByKind& effects);
// The live effect of the kind, or none.
SurfaceEffectRef* Find(const EffectsByKind& effects, int32_t kind);
// Makes the kind's effect current; it emits when the one it replaces did.
void Switch(const EffectsByKind& effects, SurfaceEffectRef*& current, int32_t kind);
// The per-frame step: after effectAirTime seconds in the air the effect stops; otherwise it sits under the
// body (against the motor's latest contact), emits, and fades with the air time.
void Follow(SurfaceEffectRef* current, CircleCollider& motor, ZorvaEngine::Vector3 body, float airTime,
            float effectAirTime);
// Marks the effects for the collector.
void Trace(const EffectsByKind& effects, scripthost::Tracer& tracer);
} // namespace surfaceeffects
