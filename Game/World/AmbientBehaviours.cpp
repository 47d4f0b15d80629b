/*
 * Implements six independent world behaviours, driven by the engine's callbacks and by their
 * registered method names. The theme gate, the chance toggle and the critter read the live item
 * store and cope with its absence; the others work from their own mesh, the device input or a
 * trigger. The critter has the longest path: a selection change refreshes its look and sound,
 * while a nearby skier starts a chain of timed calls from Update to Settle to Startle. Object
 * references are tested for liveness before use, since scene data may leave them empty or their
 * objects may be gone.
 */
#include "Game/World/AmbientBehaviours.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/SoundEmitters.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/GliderFlight.h"
#include "Game/Player/Skier.h"
#include "Game/Progress/ItemStore.h"
#include "Game/World/AmbientConstants.h"
#include "Game/World/AnimatedQuadSprite.h"
#include "Game/World/Terrain/ViewCheck.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <algorithm>

using ZorvaEngine::Color;
using ZorvaEngine::Vector3;

namespace
{
// Counts a missing array as empty, so loops over optional lists need no null test of their own.
int32_t ItemCount(const scripthost::ManagedArray* array)
{
    return array != nullptr ? array->GetLength() : 0;
}

// The selected theme of the store's theme entry, or null (no entry, nothing held, or another kind of item).
ThemeItem* SelectedTheme(ItemStore& store)
{
    return dynamic_cast<ThemeItem*>(store.SelectedOf(GameConstants::kThemeGroupId));
}

void SetEmitting(ZorvaEngine::ParticleEmitter* emitter, bool on)
{
    if (flowtext::IsLive(emitter))
        emitter->set_emit(on);
}
} // namespace

// ---- VertexColourSetter ----

void VertexColourSetter::Start()
{
    auto* filter = GetComponent<ZorvaEngine::MeshFilter>();
    ZorvaEngine::Mesh* mesh = flowtext::IsLive(filter) ? filter->get_mesh() : nullptr;
    if (!flowtext::IsLive(mesh))
        return;
    const int32_t count = mesh->get_vertexCount();
    auto* c = scripthost::NewArrayOf<Color>(&scripthost::ClassOf<Color>(), count);
    // The new array is held only by this local until set_colors, so it is rooted to keep the
    // collector from freeing it meanwhile.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&c));
    for (int32_t i = 0; i < count; ++i)
        (*c)[i] = Color(0.0f, 0.0f, 0.0f, 0.0f);
    // A list longer than the mesh is cut at its vertex count.
    const int32_t given = std::min(count, ItemCount(colours));
    // With 6 vertices and 4 colours, the first 4 are copied and the last 2 keep the transparent
    // black from the loop above. A null list leaves the whole mesh transparent black.
    for (int32_t i = 0; i < given; ++i)
        (*c)[i] = (*colours)[i];
    mesh->set_colors(c);
}

void VertexColourSetter::DeclareScriptMembers(scripthost::ClassBuilder<VertexColourSetter>& c)
{
    c.Field<&VertexColourSetter::colours>("colours").Method<&VertexColourSetter::Start>("Start");
}

// ---- ThemeGate ----

void ThemeGate::Refresh()
{
    // Without a store the object keeps its present active state; with a store but no theme
    // selected it is hidden.
    ItemStore* store = ItemStore::Live();
    if (store == nullptr)
        return;
    // A held item of another kind matches no listed theme.
    ThemeItem* theme = SelectedTheme(*store);
    bool listed = false;
    // The null test on the theme stays in the loop condition, because an empty slot in the list
    // would otherwise match "no theme" and show the object.
    for (int32_t i = 0; theme != nullptr && i < ItemCount(themes); ++i)
        listed = listed || (*themes)[i] == theme;
    get_gameObject()->SetActive(listed);
}

void ThemeGate::DeclareScriptMembers(scripthost::ClassBuilder<ThemeGate>& c)
{
    c.Field<&ThemeGate::themes>("themes").Method<&ThemeGate::Start>("Start").Method<&ThemeGate::Refresh>("Refresh");
}

// ---- ItemChanceToggle ----

void ItemChanceToggle::Refresh()
{
    bool show = false;
    ItemStore* store = ItemStore::Live();
    // The random draw comes last, so it is made only when the item and position conditions hold.
    // With a chance of 0.5, a draw of 0.3 shows the first object and 0.7 the second. Every Refresh
    // draws again and may change the outcome.
    if (store != nullptr && flowtext::IsLive(item) && store->IsActiveAnywhere(item) &&
        get_transform()->get_position().x > 0.0f)
        show = ZorvaEngine::Random::get_value() <= chance;
    if (flowtext::IsLive(shownObject))
        shownObject->SetActive(show);
    if (flowtext::IsLive(hiddenObject))
        hiddenObject->SetActive(!show);
}

void ItemChanceToggle::DeclareScriptMembers(scripthost::ClassBuilder<ItemChanceToggle>& c)
{
    c.Field<&ItemChanceToggle::item>("item")
        .Field<&ItemChanceToggle::shownObject>("shownObject")
        .Field<&ItemChanceToggle::hiddenObject>("hiddenObject")
        .Field<&ItemChanceToggle::chance>("chance")
        .Method<&ItemChanceToggle::Start>("Start")
        .Method<&ItemChanceToggle::Refresh>("Refresh");
}

// ---- ShakeEmitter ----

void ShakeEmitter::Start()
{
    emitter = dynamic_cast<ZorvaEngine::ParticleEmitter*>(get_particleEmitter());
    // Without this flag the timer stays at 0 and the emitter keeps the state its scene data gave
    // it until the first shake.
    if (emitAtStart)
    {
        emitTimer = emitDuration;
        SetEmitting(emitter, true);
    }
}

void ShakeEmitter::Update()
{
    const bool shaken = ZorvaEngine::Input::get_acceleration().get_magnitude() > shakeThreshold ||
                        ZorvaEngine::Input::GetKeyDown(AmbientConstants::kShakeKey);
    if (shaken)
    {
        // A shake sets the timer back to its full length instead of adding to it. With a duration
        // of 2 seconds, a second shake 1.5 seconds after the first ends the burst 3.5 seconds
        // after the first.
        emitTimer = emitDuration;
        SetEmitting(emitter, true);
    }
    else if (emitTimer > 0.0f)
    {
        emitTimer -= ZorvaEngine::Time::get_deltaTime();
        // The branch is entered only with time left, so the emitter is switched off once per burst
        // and not on every idle frame.
        if (emitTimer <= 0.0f)
            SetEmitting(emitter, false);
    }
}

void ShakeEmitter::DeclareScriptMembers(scripthost::ClassBuilder<ShakeEmitter>& c)
{
    c.Field<&ShakeEmitter::emitter>("emitter", scripthost::kFieldPrivate)
        .Field<&ShakeEmitter::shakeThreshold>("shakeThreshold")
        .Field<&ShakeEmitter::emitDuration>("emitDuration")
        .Field<&ShakeEmitter::emitAtStart>("emitAtStart")
        .Field<&ShakeEmitter::emitTimer>("emitTimer", scripthost::kFieldPrivate)
        .Method<&ShakeEmitter::Start>("Start")
        .Method<&ShakeEmitter::Update>("Update");
}

// ---- VariantCritter ----

void VariantCritter::Refresh()
{
    // The player is stopped before its sound is exchanged and started again at the end, whichever
    // path is taken. Without a store, or with a theme whose variant is neither 0 nor 1, the
    // present look and sound simply resume.
    auto* ambient = GetComponent<LoopingSoundPlayer>();
    if (flowtext::IsLive(ambient))
        ambient->Stop();
    if (ItemStore* store = ItemStore::Live())
    {
        ThemeItem* theme = SelectedTheme(*store);
        const int32_t variant = theme != nullptr ? theme->themeKind : -1;
        if (variant == 0 || variant == 1)
        {
            AnimatedQuadSprite* look = variant == 0 ? spriteA : spriteB;
            AnimatedQuadSprite* other = variant == 0 ? spriteB : spriteA;
            scripthost::ArrayOf<Sound*>* sounds = variant == 0 ? soundsA : soundsB;
            // Startle plays its animation on this field, so it has to follow the look being shown.
            sprite = look;
            if (flowtext::IsLive(look))
                look->get_gameObject()->SetActive(true);
            if (flowtext::IsLive(other))
                other->get_gameObject()->SetActive(false);
            // An empty sound list leaves the earlier sound in place.
            if (flowtext::IsLive(ambient) && ItemCount(sounds) > 0)
                ambient->sound = (*sounds)[ZorvaEngine::Random::Range(0, sounds->GetLength())];
        }
    }
    if (flowtext::IsLive(ambient))
        ambient->Play();
}

void VariantCritter::Start()
{
    // Squared once so that Update can compare squared distances without a root; a later change of
    // reactRadius has no effect on the test.
    reactRadiusSquared = reactRadius * reactRadius;
    Refresh();
}

void VariantCritter::OnEnable()
{
    // The token is kept so that OnDisable can remove exactly this handler, which holds a raw
    // pointer to the critter.
    m_SelectionToken = ItemStore::SelectionChanged.Add(
        [this](Item*)
        {
            if (flowtext::IsLive(this))
                Refresh();
        });
}

void VariantCritter::OnDisable()
{
    ItemStore::SelectionChanged.Remove(m_SelectionToken);
    m_SelectionToken = 0;
}

void VariantCritter::Update()
{
    const Vector3 here = get_transform()->get_position();
    for (Skier* skier : Skier::GetAll())
    {
        CircleCollider* motor = flowtext::IsLive(skier) ? skier->GetMotor() : nullptr;
        if (!flowtext::IsLive(motor) || motor->worldIndex != 0)
            continue;
        const Vector3 p = skier->get_transform()->get_position();
        const float dx = p.x - here.x;
        const float dy = p.y - here.y;
        // The distance ignores z, and the limit is the sum of the two squares: a reaction radius
        // of 2 and a skier radius of 0.5 give 4 + 0.25 = 4.25, a reach of about 2.06 units. The
        // skier must also be within view range.
        if (dx * dx + dy * dy < reactRadiusSquared + motor->radiusSquared && ViewCheck::IsWithinViewRange(p))
        {
            // Cancelling first moves the pending call back on each frame a skier is near, so
            // Settle runs 0.2 seconds after the last such frame. One skier in range is enough,
            // hence the return.
            CancelInvoke(flowtext::Str(AmbientConstants::kCritterSettleMethod));
            Invoke(flowtext::Str(AmbientConstants::kCritterSettleMethod), AmbientConstants::kCritterSettleDelay);
            return;
        }
    }
}

void VariantCritter::Settle()
{
    // Particles stop here and come back in Startle 1.3 seconds later, about 1.5 seconds after the
    // last skier was near. Update does not cancel a pending Startle; only another Settle does.
    SetEmitting(emitter, false);
    CancelInvoke(flowtext::Str(AmbientConstants::kCritterStartleMethod));
    Invoke(flowtext::Str(AmbientConstants::kCritterStartleMethod), AmbientConstants::kCritterStartleDelay);
}

void VariantCritter::Startle()
{
    if (flowtext::IsLive(sprite))
        sprite->Play(flowtext::Str(AmbientConstants::kCritterReactionAnimation));
    SetEmitting(emitter, true);
}

void VariantCritter::DeclareScriptMembers(scripthost::ClassBuilder<VariantCritter>& c)
{
    using V = VariantCritter;
    // The names Settle and Startle must stay equal to the AmbientConstants texts that Invoke and
    // CancelInvoke are given.
    c.Field<&V::emitter>("emitter")
        .Field<&V::sprite>("sprite")
        .Field<&V::spriteA>("spriteA")
        .Field<&V::spriteB>("spriteB")
        .Field<&V::soundsA>("soundsA")
        .Field<&V::soundsB>("soundsB")
        .Field<&V::reactRadius>("reactRadius")
        .Field<&V::reactRadiusSquared>("reactRadiusSquared", scripthost::kFieldPrivate)
        .Method<&V::Start>("Start")
        .Method<&V::OnEnable>("OnEnable")
        .Method<&V::OnDisable>("OnDisable")
        .Method<&V::Update>("Update")
        .Method<&V::Refresh>("Refresh")
        .Method<&V::Settle>("Settle")
        .Method<&V::Startle>("Startle");
}

// ---- UpdraftZone ----

void UpdraftZone::Start()
{
    // Without a live collider the height and half width keep the values from their fields, so
    // LiftAt still has divisors.
    auto* trigger = dynamic_cast<ZorvaEngine::Collider*>(get_collider());
    if (!flowtext::IsLive(trigger))
        return;
    const Vector3 size = trigger->get_bounds().get_size();
    zoneHeight = size.y;
    halfWidth = size.x * 0.5f;
}

float UpdraftZone::LiftAt(Vector3 d) const
{
    // The two falloffs are multiplied: with a half width of 4 and a height of 10, the offset (2,
    // 5) gives 0.5 * 0.5 = 0.25. Below the base the second factor exceeds 1, and the cap keeps the
    // lift from growing past full strength.
    return ZorvaEngine::Mathf::Min(1.0f, (1.0f - ZorvaEngine::Mathf::Abs(d.x) / halfWidth) * (1.0f - d.y / zoneHeight));
}

void UpdraftZone::OnTriggerStay(ZorvaEngine::Collider* other)
{
    if (!flowtext::IsLive(other))
        return;
    auto* glider = other->GetComponent<GliderFlight>();
    if (!flowtext::IsLive(glider))
        return;
    // Measured from the zone's transform and not from the collider's centre, so the transform has
    // to sit on the centre line at the base of the box.
    const Vector3 d = other->get_transform()->get_position() - get_transform()->get_position();
    glider->AddUpdraft(strength * LiftAt(d));
}

void UpdraftZone::DeclareScriptMembers(scripthost::ClassBuilder<UpdraftZone>& c)
{
    c.Field<&UpdraftZone::strength>("strength")
        .Field<&UpdraftZone::zoneHeight>("zoneHeight")
        .Field<&UpdraftZone::halfWidth>("halfWidth")
        .Method<&UpdraftZone::Start>("Start")
        .Method<&UpdraftZone::OnTriggerStay>("OnTriggerStay");
}

void DeclareAmbientBehaviourScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<VertexColourSetter>();
    m.Class<ThemeGate>();
    m.Class<ItemChanceToggle>();
    m.Class<ShakeEmitter>();
    m.Class<VariantCritter>();
    m.Class<UpdraftZone>();
}
