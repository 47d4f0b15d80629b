/*
 * Makes the things met on the slope (doors, rings, pickups, hazards, the sled stand, bouncy
 * surfaces), the consumables and the mystery box, and writes them to the shared assets. One
 * builder runs the steps in a fixed order: they make prefabs, finish them into the file and file
 * the placed ones under a spawn set's name. MakeSets then turns those groups into spawn sets and
 * appends them to the level's main placement manager. Sounds, the sled rider and two consumables
 * pass between steps through members. The class table mirrors the order of writing, so the two
 * must change together.
 */
#include "Tools/ContentBuilder/WorldObjectContent.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/PlayerItems.h"
#include "Game/Flow/Sound.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Player.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/World/BouncySurfaceMesh.h"
#include "Game/World/Consumables.h"
#include "Game/World/DoorTrigger.h"
#include "Game/World/Hazard.h"
#include "Game/World/Hurdle.h"
#include "Game/World/InteractiveObject.h"
#include "Game/World/LineSurfaces.h"
#include "Game/World/Pickups.h"
#include "Game/World/PlayerInteractionTrigger.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tools/ContentBuilder/AudioContent.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/PlayerContent.h"
#include "Tools/ContentBuilder/ShopArtContent.h"
#include "Tools/ContentBuilder/SoundContent.h"

#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The tones' sample rate. MakeSound also derives their length from it: 22050 / 5 = 4410 samples, a
// fifth of a second.
constexpr int kSoundRate = 22050;
// The skiing form the sled stand and the form swap turn the rider into (the mounted forms, a sled among them,
// are not built yet): the cheering skier, which rides on as a skier.
constexpr const char* kSledFormName = "Emote Skier";

// A world-object spawn set of level 0: where its objects start, their gaps and how many may be out at once.
struct SetDescription
{
    int32_t startDistance;
    float minGap, maxGap;
    int32_t maxActive;
    float heightOffset;
    bool alignToGround;
};
// Doors come early and often, a freezing hazard early and now and then, the hurting ones from 300 on, and the
// sled stand, which sends the rider on as the belly slide, from 400 on.
// In the order of kWorldObjectSetNames.
const SetDescription kSets[kWorldObjectSetCount] = {
    {40, 120.0f, 240.0f, 2, 0.5f, false},  {300, 60.0f, 120.0f, 4, 0.5f, false},  {40, 300.0f, 500.0f, 1, 0.5f, false},
    {120, 150.0f, 300.0f, 2, 0.5f, false}, {400, 150.0f, 300.0f, 2, 0.5f, false}, {50, 50.0f, 100.0f, 4, 1.5f, false},
    {150, 200.0f, 400.0f, 2, 0.0f, true},  {200, 200.0f, 400.0f, 2, 0.0f, true}};

constexpr int kGO = GameObject::kClassID, kT = Transform::kClassID, kMB = MonoBehaviour::kClassID,
              kMS = MonoScript::kClassID, kClip = AudioClip::kClassID, kCircle = CircleCollider2D::kClassID,
              kBody = Rigidbody2D::kClassID, kFilter = MeshFilter::kClassID, kRenderer = MeshRenderer::kClassID;
// The written order: each script asset as it is first used, the sounds (clip, then its Sound), then each
// prefab's objects (object, transform, components in the order added; a child's after its parent's).
// The sounds (the Sound script is the sound content's): six clips, each followed by its Sound.
const int kSoundClasses[] = {kClip, kMB, kClip, kMB, kClip, kMB, kClip, kMB, kClip, kMB, kClip, kMB};
// Then each skiing form's new 2D body and circle (the forms are the player content's), then the rest.
const int kCollectorClasses[] = {kBody, kCircle};
// A new script is listed before the prefab that first uses it, because the script is made while
// components are being added and the prefab's own objects are written later, by Finish. The power
// ring shows it: script, then object, transform and behaviour. Scripts that earlier content made
// have no entry here.
const int kAssetClasses[] = {
    // The coin's collectable (its script first), circle and body join the placement content's coin.
    kMS, kMB, kCircle, kBody,
    // Door: the opening sparkle and the broken door (plain), then the door with its leaf and planks.
    kGO, kT, kGO, kT, kMS, kMS, kGO, kT, kMB, kT, kT, kMB, kGO, kGO,
    // Power ring, snow gate.
    kMS, kGO, kT, kMB, kMS, kGO, kT, kMB,
    // The two pickups (circle each), the checklist and receiver collectables (circle and body each).
    kMS, kGO, kT, kMB, kCircle, kMS, kGO, kT, kMB, kCircle, //
    kMS, kGO, kT, kMB, kCircle, kBody, kMS, kGO, kT, kMB, kCircle, kBody,
    // Rock, ice sheet, snow drift, cold air; the broken fence (plain) and the fence.
    kMS, kGO, kT, kMB, kMS, kGO, kT, kMB, kMS, kGO, kT, kMB, kMS, kGO, kT, kMB, //
    kGO, kT, kMS, kGO, kT, kMB,
    // The crashed sled (motor; its script is the player content's), the sled stand (motor, trigger).
    kGO, kT, kMB, kMS, kGO, kT, kMB, kMB,
    // The hurdle; the bounce pad (line, mesh filter and renderer, bouncy mesh, bounce), booster, coin rail
    // (the line's and the bouncy mesh's scripts are the earlier content's).
    kMS, kGO, kT, kMB, //
    kMS, kGO, kT, kMB, kFilter, kRenderer, kMB, kMB, kMS, kGO, kT, kMB, kMB, kMS, kGO, kT, kMB, kMB,
    // The eight spawn sets.
    kGO, kT, kMB, kGO, kT, kMB, kGO, kT, kMB, kGO, kT, kMB, kGO, kT, kMB, kGO, kT, kMB, kGO, kT, kMB, kGO, kT, kMB,
    // The consumables: power boost, form swap, score booster, magnet (circle, body).
    kMS, kGO, kT, kMB, kMS, kGO, kT, kMB, kMS, kGO, kT, kMB, kMS, kGO, kT, kMB, kCircle, kBody,
    // The item activator's item and the activator; the three prize items (a currency pack, whose script the
    // daily rewards' content made, and two consumable packs); the mystery box and its prizes.
    kMS, kGO, kT, kMB, kMS, kGO, kT, kMB, kGO, kT, kMB, kMS, kGO, kT, kMB, kGO, kT, kMB, //
    kMS, kMS, kGO, kT, kMB, kT, kMB, kT, kMB, kT, kMB, kGO, kGO, kGO};

// Gives the script-side counterpart of an engine object, for fields that script classes declare.
// The result is null for a null object and also when the counterpart is not a T, so a wrong type
// looks the same as a missing object.
template <class T> T* ScriptObjectOf(Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
}

// Builds a script array of strings in the order given, for the tag and kind lists below.
scripthost::ArrayOf<scripthost::ManagedString*>* Texts(std::initializer_list<const char*> texts)
{
    std::vector<scripthost::ManagedString*> strings;
    for (const char* text : texts)
        strings.push_back(flowtext::Str(text));
    return ArrayOf<scripthost::ManagedString>(strings);
}

// The array is made at its full length and then filled in order, so the line's first point stays
// at index 0.
scripthost::ArrayOf<ZorvaEngine::Vector3>* Points(std::initializer_list<ZorvaEngine::Vector3> points)
{
    auto* array = scripthost::NewArrayOf<ZorvaEngine::Vector3>(&scripthost::ClassOf<ZorvaEngine::Vector3>(),
                                                               static_cast<int32_t>(points.size()));
    int32_t i = 0;
    for (const ZorvaEngine::Vector3& p : points)
        (*array)[i++] = p;
    return array;
}

// A pending prefab: its game object and the children still to be finished after it.
struct Prefab
{
    GameObject* object = nullptr;
    // NewChild appends here and Finish walks the list, so a prefab has to be passed by reference
    // while children are added. A copy would share the game object but not later additions to this
    // list.
    std::vector<GameObject*> children;
    // Creates nothing in the file; it is the form in which other prefabs and the spawn sets refer
    // to this one. Null when the object could not be made.
    ZorvaEngine::GameObject* Script() const { return ScriptObjectOf<ZorvaEngine::GameObject>(object); }
};

// Carries the state that the steps share. The Make methods return false as soon as something they
// need is missing, and the members they leave behind (sounds, rider, consumables, prefabs by set
// name) are what later ones build on.
class WorldObjectBuilder
{
  public:
    WorldObjectBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
        : m_Session(session), m_Scripts(scripts), m_Level(level0), m_Shared(shared0), m_Assembly(session, scripts)
    {
    }

    // Looks up what earlier content must have left in the shared assets, makes the six sounds,
    // then runs the steps. Missing sound settings, burst effect, panel material or Sound script
    // stop the run before it writes any sound or prefab.
    bool Build()
    {
        m_SourceSettings = FindInstance<SoundSourceSettings>(nullptr);
        m_Burst = FindObject("Snow Burst");
        m_PanelMaterial = FindMaterial("Panel Atlas");
        m_SoundScript = Script("Sound");
        if (m_SourceSettings == nullptr || m_Burst == nullptr || m_PanelMaterial == nullptr || m_SoundScript == nullptr)
            return false;
        const std::pair<const char*, float> tones[] = {{"Door Open", 330.0f},  {"Door Reopen", 294.0f},
                                                       {"Door Creak", 180.0f}, {"Pickup Ding", 1320.0f},
                                                       {"Bounce", 440.0f},     {"Magnet Off", 660.0f}};
        // The sounds come before all prefabs, both because the prefabs look them up by name and
        // because the class table starts with them.
        for (const auto& [name, tone] : tones)
            if (MakeSound(name, tone) == nullptr)
                return false;
        // The order carries dependencies. The steps from MakeDoor to MakeHurdleAndSurfaces fill
        // the groups that MakeSets consumes, MakeRide finds the rider that MakeConsumables puts in
        // the sled swap, and MakeConsumables makes the magnet and boost that MakeMysteryBox gives
        // as prizes. The chain stops at the first false, and objects already written stay in the
        // file.
        return MakeCollectors() && MakeCoin() && MakeDoor() && MakeTriggers() && MakePickups() && MakeHazards() &&
               MakeRide() && MakeHurdleAndSurfaces() && MakeSets() && MakeConsumables() && MakeMysteryBox();
    }

  private:
    // ---- Finding what earlier steps made ----

    template <class T> T* FindInstance(const char* name) { return FindBehaviourNamed<T>(m_Shared, name); }
    GameObject* FindObject(const char* name) { return FindObjectNamed(m_Shared, name); }
    // The cast passes over the atlas texture, which bears the same name as its material, so the
    // search lands on the material. The first match is returned, or null.
    Material* FindMaterial(const char* name)
    {
        for (const ContentFile::Entry& entry : m_Shared.GetObjects())
            if (auto* material = dynamic_cast<Material*>(entry.object);
                material != nullptr && std::strcmp(material->NamedObject::GetName(), name) == 0)
                return material;
        return nullptr;
    }

    // ---- Making objects ----

    // The class's script asset when the shared assets hold one, else a new one.
    MonoScript* Script(const char* className) { return SharedScript(m_Session, m_Scripts, m_Shared, className); }

    // Writes a clip and its Sound to the shared assets and remembers the Sound by name for
    // SoundNamed. It needs m_SoundScript, which Build has checked by then.
    Sound* MakeSound(const char* name, float toneHz)
    {
        const SynthesisedSoundDescription description = {name, toneHz, 0.5f, kSoundRate / 5, kSoundRate, 1, false};
        Sound* sound = AddSynthesisedSound(m_Session, m_Scripts, m_Shared, *m_SoundScript, description);
        if (sound == nullptr)
            return nullptr;
        // Stores the name's pointer and not a copy of the text, so a name has to outlive the
        // builder; the string literals in Build do.
        m_Sounds.emplace_back(name, sound);
        return sound;
    }
    // Compares whole names, case included, and answers null for an unknown one. The steps assign
    // the result without a test, so a name used there must match the table in Build exactly.
    Sound* SoundNamed(const char* name)
    {
        for (const auto& [soundName, sound] : m_Sounds)
            if (std::strcmp(soundName, name) == 0)
                return sound;
        return nullptr;
    }

    // The layer decides how the object takes part in collecting: pickups, collectables and the
    // magnet pass kCollectableLayer, and the rest stay on layer 0. Nothing is written to the file
    // until Finish.
    Prefab NewPrefab(const char* name, int32_t layer = 0)
    {
        Prefab prefab;
        prefab.object = m_Assembly.NewObject(name);
        if (prefab.object != nullptr)
            prefab.object->SetLayer(static_cast<uint32_t>(layer));
        return prefab;
    }
    // A child of the prefab at the local position; finished with it.
    GameObject* NewChild(Prefab& prefab, const char* name, const Vector3f& position)
    {
        GameObject* child = m_Assembly.NewObject(name, position);
        // The parent is tested here too, so a step can make its children without checking first
        // that the prefab's own object exists.
        if (child == nullptr || prefab.object == nullptr)
            return nullptr;
        Transform* parent = prefab.object->GetTransformPtr();
        Transform* transform = child->GetTransformPtr();
        // The link is set from both ends: the parent lists the child and the child refers to its
        // parent. Setting just one side would leave the two transforms disagreeing in the written
        // file.
        parent->GetChildrenForAssembly().push_back(transform);
        transform->SetParentReferenceForAssembly(parent);
        prefab.children.push_back(child);
        return child;
    }
    // A new behaviour of the class on the object (written with it), as the engine's behaviour.
    MonoBehaviour* AddBehaviour(GameObject* gameObject, const char* className)
    {
        // Null is passed along: with no object there is no script lookup, and with no script no
        // behaviour. The steps can therefore test the final pointer alone instead of each stage.
        MonoScript* script = gameObject != nullptr ? Script(className) : nullptr;
        MonoBehaviour* behaviour = script != nullptr ? m_Scripts.CreateBehaviour(m_Session, *script) : nullptr;
        if (behaviour != nullptr)
            m_Assembly.AddComponent(*gameObject, *behaviour);
        return behaviour;
    }
    // The same, answered as its script instance.
    template <class T> T* Add(GameObject* gameObject, const char* className)
    {
        // Null also when the instance is not a T. The behaviour has been attached by then, so a
        // caller has to treat null as failure and not finish the prefab.
        MonoBehaviour* behaviour = AddBehaviour(gameObject, className);
        return behaviour != nullptr ? dynamic_cast<T*>(behaviour->GetInstance()) : nullptr;
    }
    template <class T> T* AddNative(GameObject* gameObject)
    {
        // Does for engine components what AddBehaviour does for scripts. The order of these calls
        // is the order of the components in the file, and so of their entries in the class table.
        T* component = gameObject != nullptr ? m_Session.Create<T>() : nullptr;
        if (component != nullptr)
            m_Assembly.AddComponent(*gameObject, *component);
        return component;
    }
    // A trigger circle of the radius; with a kinematic body when the object must be moved by velocity.
    bool AddTriggerCircle(GameObject* gameObject, float radius, bool withBody)
    {
        // The circle is added before the body, as the class table lists them for the badge, the
        // bell and the magnet.
        auto* circle = AddNative<CircleCollider2D>(gameObject);
        if (circle == nullptr)
            return false;
        circle->m_Radius = radius;
        circle->m_IsTrigger = true;
        if (!withBody)
            return true;
        auto* body = AddNative<Rigidbody2D>(gameObject);
        if (body == nullptr)
            return false;
        // Kinematic and without gravity, so forces do not move the object and it stays where it
        // was placed until its velocity or position is set.
        body->m_IsKinematic = true;
        body->m_GravityScale = 0.0f;
        return true;
    }
    // Writes the prefab (and its children, after it) into the shared assets.
    void Finish(const Prefab& prefab)
    {
        // Dereferences the object, so a step must have checked its prefab before calling this.
        // Called once per prefab, after all components and children are added.
        m_Assembly.Finish(*prefab.object, m_Shared);
        for (GameObject* child : prefab.children)
            m_Assembly.Finish(*child, m_Shared);
    }
    // An object with a transform and nothing more, finished at once. It is therefore in the file
    // ahead of the prefab that refers to it, as the door's sparkle and broken version are.
    ZorvaEngine::GameObject* PlainPrefab(const char* name)
    {
        Prefab prefab = NewPrefab(name);
        if (prefab.object == nullptr)
            return nullptr;
        Finish(prefab);
        return prefab.Script();
    }
    // Groups a finished prefab under a spawn set's name. MakeSets looks up the names in
    // kWorldObjectSetNames, so the text must match one of those for the prefab to be placed.
    void Keep(const char* setName, ZorvaEngine::GameObject* prefab) { m_SetPrefabs[setName].push_back(prefab); }

    // ---- The prefabs ----

    // Every skiing form collects and may use the sled stand: a kinematic 2D circle on the collector layer and
    // the "ride" interaction tag. The forms are written already; their new components are written here.
    bool MakeCollectors()
    {
        for (int i = 0; i < GetSkiingFormCount(); ++i)
        {
            // The two new components are created before the form is checked; one test below covers
            // all of them, so a form that cannot be found or has no Player ends the step.
            GameObject* form = FindObject(GetSkiingFormName(i));
            auto* body = m_Session.Create<Rigidbody2D>();
            auto* circle = m_Session.Create<CircleCollider2D>();
            Player* player = nullptr;
            // Walks the form's components for the behaviour whose instance is a Player and stops
            // at the first. A null form skips the loop and leaves player null.
            for (int c = 0; form != nullptr && c < form->GetComponentCount() && player == nullptr; ++c)
                if (auto* behaviour = dynamic_cast<MonoBehaviour*>(form->GetComponentPtrAtIndex(c)))
                    player = dynamic_cast<Player*>(behaviour->GetInstance());
            if (player == nullptr || body == nullptr || circle == nullptr)
                return false;
            body->m_IsKinematic = true;
            body->m_GravityScale = 0.0f;
            circle->m_Radius = 0.5f;
            // The form was written by an earlier step, so Finish must not be used on it: the
            // components are attached and added to the file one by one. Body before circle is the
            // order of kCollectorClasses.
            for (Component* component : {static_cast<Component*>(body), static_cast<Component*>(circle)})
            {
                form->AppendComponentNoNotify(component);
                m_Shared.Add(*component);
            }
            form->SetLayer(static_cast<uint32_t>(kCollectorLayer));
            // Replaces the form's whole tag list. The text matches the sled stand's label in
            // MakeRide; if the two differ, the riders no longer list the stand they are meant to
            // use.
            player->interactionTags = Texts({"ride"});
        }
        return true;
    }

    // The placement content's plain coin, already written: a coin collectable from now on, its new
    // components written here.
    bool MakeCoin()
    {
        GameObject* coin = FindObject("Coin");
        MonoScript* script = coin != nullptr ? Script("CoinCollectable") : nullptr;
        MonoBehaviour* behaviour = script != nullptr ? m_Scripts.CreateBehaviour(m_Session, *script) : nullptr;
        auto* collectable = behaviour != nullptr ? dynamic_cast<CoinCollectable*>(behaviour->GetInstance()) : nullptr;
        auto* circle = m_Session.Create<CircleCollider2D>();
        auto* body = m_Session.Create<Rigidbody2D>();
        // All the pieces are tested before the coin is touched, so a failure leaves the existing
        // coin as it was.
        if (collectable == nullptr || circle == nullptr || body == nullptr)
            return false;
        circle->m_Radius = 1.0f;
        circle->m_IsTrigger = true;
        body->m_IsKinematic = true;
        body->m_GravityScale = 0.0f;
        for (Component* component :
             {static_cast<Component*>(behaviour), static_cast<Component*>(circle), static_cast<Component*>(body)})
        {
            // As with the forms, the coin itself is already in the file, so only its components
            // are added, in the order behaviour, circle, body that the class table gives.
            coin->AppendComponentNoNotify(component);
            m_Shared.Add(*component);
        }
        coin->SetLayer(static_cast<uint32_t>(kCollectableLayer));
        // A layer mask with the single bit of kCollectorLayer set; layer 3, for example, would
        // give 8. MakeCollectors puts the skiing forms on that layer, so the mask and the forms'
        // layer have to change together.
        collectable->collectorLayers = 1 << kCollectorLayer;
        collectable->label = flowtext::Str("coin");
        return true;
    }

    // Makes the two plain effects first, then a door with two children: the leaf, whose transform
    // the trigger holds, and the planks one unit up, which carry the breakable piece. The trigger
    // and the piece are tied together before Finish writes all three objects.
    bool MakeDoor()
    {
        ZorvaEngine::GameObject* sparkle = PlainPrefab("Door Sparkle");
        ZorvaEngine::GameObject* broken = PlainPrefab("Broken Door");
        Prefab door = NewPrefab("Door");
        auto* trigger = Add<DoorTrigger>(door.object, "DoorTrigger");
        GameObject* leaf = NewChild(door, "Door Leaf", Vector3f(0.0f, 0.0f, 0.0f));
        GameObject* planks = NewChild(door, "Door Planks", Vector3f(0.0f, 1.0f, 0.0f));
        auto* piece = Add<BreakablePiece>(planks, "BreakablePiece");
        if (trigger == nullptr || leaf == nullptr || piece == nullptr || sparkle == nullptr || broken == nullptr)
            return false;
        trigger->radius = 2.0f;
        trigger->label = flowtext::Str("door");
        // The trigger takes the leaf's transform and not its game object, so the script
        // counterpart of the transform is what is needed.
        trigger->door = ScriptObjectOf<ZorvaEngine::Transform>(leaf->GetTransformPtr());
        trigger->audioSettings = m_SourceSettings;
        trigger->openSound = SoundNamed("Door Open");
        trigger->reopenSound = SoundNamed("Door Reopen");
        trigger->extraSounds = ArrayOf<Sound>({SoundNamed("Door Creak")});
        trigger->openPrefab = sparkle;
        // The kind allowed to break the door. The fence in MakeHazards lists the same text, so
        // renaming the kind means changing both.
        trigger->breakingMounts = Texts({"yeti"});
        trigger->breakablePiece = piece;
        // The replacement hangs on the planks' piece, not on the trigger, which just refers to the
        // piece.
        piece->replacementPrefab = broken;
        Finish(door);
        Keep("Door Set", door.Script());
        return true;
    }

    // Makes two prefabs with a radius of 1.5 and no collider, one giving power and one showing the
    // burst effect. Both go into the same set, the ring first.
    bool MakeTriggers()
    {
        Prefab ring = NewPrefab("Power Ring");
        auto* power = Add<PowerUpTrigger>(ring.object, "PowerUpTrigger");
        if (power == nullptr)
            return false;
        power->radius = 1.5f;
        Finish(ring);
        Prefab gate = NewPrefab("Snow Gate");
        auto* effect = Add<EffectTrigger>(gate.object, "EffectTrigger");
        if (effect == nullptr)
            return false;
        effect->radius = 1.5f;
        effect->label = flowtext::Str("snow gate");
        // The burst belongs to earlier content and is shared with the rock's hit effect; it is
        // referred to here, not copied or written again.
        effect->effectPrefab = ScriptObjectOf<ZorvaEngine::GameObject>(m_Burst);
        Finish(gate);
        Keep("Trigger Set", ring.Script());
        Keep("Trigger Set", gate.Script());
        return true;
    }

    bool MakePickups()
    {
        // The flag picks class and action together: the star is a plain Pickup with action 0, the
        // bonus star a CoinPickup with action 1. Both are held as Pickup, so the settings below
        // apply to either.
        for (const auto& [name, coins] : {std::pair<const char*, bool>{"Star", false}, {"Bonus Star", true}})
        {
            Prefab prefab = NewPrefab(name, kCollectableLayer);
            Pickup* pickup =
                coins ? Add<CoinPickup>(prefab.object, "CoinPickup") : Add<Pickup>(prefab.object, "Pickup");
            if (pickup == nullptr || !AddTriggerCircle(prefab.object, 1.0f, false))
                return false;
            // Equal to the circle's radius just above, so the script's own distance and the
            // collider cover the same area; change them as a pair.
            pickup->triggerRadius = 1.0f;
            pickup->action = coins ? 1 : 0;
            pickup->collectSound = SoundNamed("Pickup Ding");
            Finish(prefab);
            Keep("Pickup Set", prefab.Script());
        }
        Prefab badge = NewPrefab("Badge", kCollectableLayer);
        auto* checklist = Add<ChecklistCollectable>(badge.object, "ChecklistCollectable");
        // Unlike the stars, the badge and the bell get a kinematic body along with the circle,
        // which their runs in the class table reflect.
        if (checklist == nullptr || !AddTriggerCircle(badge.object, 1.0f, true))
            return false;
        checklist->label = flowtext::Str("badge");
        checklist->collectorLayers = 1 << kCollectorLayer;
        Finish(badge);
        Prefab bell = NewPrefab("Bell", kCollectableLayer);
        auto* receiver = Add<ReceiverCollectable>(bell.object, "ReceiverCollectable");
        if (receiver == nullptr || !AddTriggerCircle(bell.object, 1.0f, true))
            return false;
        receiver->label = flowtext::Str("bell");
        receiver->collectorLayers = 1 << kCollectorLayer;
        Finish(bell);
        Keep("Pickup Set", badge.Script());
        Keep("Pickup Set", bell.Script());
        return true;
    }

    // Makes five obstacles and sorts them into two groups: rock, snow drift and fence go to the
    // Hazard Set, ice sheet and cold air to the Freeze Set. The order of making differs from the
    // order of keeping, and the class table follows the making.
    bool MakeHazards()
    {
        Prefab rock = NewPrefab("Rock");
        auto* round = Add<CircleHazard>(rock.object, "CircleHazard");
        if (round == nullptr)
            return false;
        round->kind = flowtext::Str("rock");
        round->hitEffect = ScriptObjectOf<ZorvaEngine::GameObject>(m_Burst);
        Finish(rock);
        Prefab ice = NewPrefab("Ice Sheet");
        auto* freeze = Add<FreezeBox>(ice.object, "FreezeBox");
        if (freeze == nullptr)
            return false;
        freeze->kind = flowtext::Str("freeze");
        freeze->width = freeze->height = 3.0f;
        Finish(ice);
        Prefab drift = NewPrefab("Snow Drift");
        auto* snow = Add<SnowBox>(drift.object, "SnowBox");
        if (snow == nullptr)
            return false;
        snow->kind = flowtext::Str("snow");
        snow->width = snow->height = 3.0f;
        Finish(drift);
        Prefab air = NewPrefab("Cold Air");
        auto* zone = Add<FreezeZone>(air.object, "FreezeZone");
        if (zone == nullptr)
            return false;
        zone->width = zone->height = 4.0f;
        Finish(air);
        // Filed after all four are finished. Keep writes nothing to the file, so its place affects
        // the order inside a set and not the order of the assets.
        Keep("Hazard Set", rock.Script());
        Keep("Hazard Set", drift.Script());
        Keep("Freeze Set", ice.Script());
        Keep("Freeze Set", air.Script());
        ZorvaEngine::GameObject* brokenFence = PlainPrefab("Broken Fence");
        Prefab fence = NewPrefab("Fence");
        auto* obstacle = Add<BreakableObstacle>(fence.object, "BreakableObstacle");
        if (obstacle == nullptr || brokenFence == nullptr)
            return false;
        obstacle->kind = flowtext::Str("fence");
        obstacle->breakPrefab = brokenFence;
        // Same kind as the door's breaking mount. A breaker swaps the fence for the plain Broken
        // Fence prefab made just before it.
        obstacle->breakerKinds = Texts({"yeti"});
        obstacle->radius = 1.5f;
        Finish(fence);
        Keep("Hazard Set", fence.Script());
        return true;
    }

    // The sled stand sends a rider that lists "ride" on as the cheering skier; a snowball crashes into it.
    bool MakeRide()
    {
        // Found once here and kept, since the sled swap consumable turns the rider into the same
        // form. A missing form fails the step before it makes any prefab.
        m_SledRider = ScriptObjectOf<ZorvaEngine::GameObject>(FindObject(kSledFormName));
        if (m_SledRider == nullptr)
            return false;
        Prefab crashed = NewPrefab("Crashed Sled");
        // The return value is tested but not kept: the crashed sled needs the motor with its
        // default settings and nothing more.
        if (Add<CircleCollider>(crashed.object, "CircleCollider") == nullptr)
            return false;
        Finish(crashed);
        Prefab stand = NewPrefab("Sled Stand");
        MonoBehaviour* standMotor = AddBehaviour(stand.object, "CircleCollider");
        auto* trigger = Add<PlayerInteractionTrigger>(stand.object, "PlayerInteractionTrigger");
        if (standMotor == nullptr || trigger == nullptr)
            return false;
        // The stand's motor only gives the new form its ground; it does not move the stand.
        standMotor->SetEnabled(false);
        trigger->radius = 1.5f;
        trigger->label = flowtext::Str("ride");
        // The four settings blocks are separate heap objects, so they have to be made before the
        // fields below can be set through them. Gifts and fallback are left at their defaults.
        trigger->interaction = scripthost::Heap::New<InteractionSettings>(&scripthost::ClassOf<InteractionSettings>());
        trigger->gifts = scripthost::Heap::New<InteractionGifts>(&scripthost::ClassOf<InteractionGifts>());
        trigger->crash = scripthost::Heap::New<CrashSettings>(&scripthost::ClassOf<CrashSettings>());
        trigger->fallback = scripthost::Heap::New<FallbackSettings>(&scripthost::ClassOf<FallbackSettings>());
        // The form the rider becomes is one of the existing skiing forms and is shared, not
        // written again with the stand.
        trigger->interaction->formPrefab = m_SledRider;
        trigger->interaction->formSounds = ArrayOf<Sound>({SoundNamed("Pickup Ding")});
        trigger->crash->crashPrefab = crashed.Script();
        trigger->crash->crashForms = Texts({"snowball"});
        // Forward and up: 10 along x and 8 along y, with nothing in depth.
        trigger->crash->crashVelocity = ZorvaEngine::Vector3(10.0f, 8.0f, 0.0f);
        Finish(stand);
        Keep("Ride Set", stand.Script());
        return true;
    }

    // Gives an object a straight, level line centred on its origin. A half length of 3 yields the
    // points (-3, 0, 0) and (3, 0, 0), a surface 6 units long.
    LineCollider* AddLine(GameObject* gameObject, const char* label, float halfLength)
    {
        auto* line = Add<LineCollider>(gameObject, "LineCollider");
        if (line == nullptr)
            return nullptr;
        line->label = flowtext::Str(label);
        line->points = Points({{-halfLength, 0.0f, 0.0f}, {halfLength, 0.0f, 0.0f}});
        return line;
    }

    bool MakeHurdleAndSurfaces()
    {
        Prefab log = NewPrefab("Log Hurdle");
        auto* hurdle = Add<Hurdle>(log.object, "Hurdle");
        if (hurdle == nullptr)
            return false;
        hurdle->label = flowtext::Str("log");
        // Two upright gates 6 units high, entered at x = -1 and left at x = 3, so the hurdle spans
        // 4 units with the log's origin inside it.
        hurdle->entryStart = ZorvaEngine::Vector3(-1.0f, 0.0f, 0.0f);
        hurdle->entryEnd = ZorvaEngine::Vector3(-1.0f, 6.0f, 0.0f);
        hurdle->exitStart = ZorvaEngine::Vector3(3.0f, 0.0f, 0.0f);
        hurdle->exitEnd = ZorvaEngine::Vector3(3.0f, 6.0f, 0.0f);
        Finish(log);
        Keep("Hurdle Set", log.Script());

        Prefab pad = NewPrefab("Bounce Pad");
        // The components are added in the order line, filter, renderer, mesh, bounce, which is how
        // the class table lists them. All are made before the shared test, so the null cases end
        // in one return.
        LineCollider* padLine = AddLine(pad.object, "bounce pad", 3.0f);
        auto* filter = AddNative<MeshFilter>(pad.object);
        auto* renderer = AddNative<MeshRenderer>(pad.object);
        auto* mesh = Add<BouncySurfaceMesh>(pad.object, "BouncySurfaceMesh");
        auto* bounce = Add<BounceSurface>(pad.object, "BounceSurface");
        if (padLine == nullptr || filter == nullptr || renderer == nullptr || mesh == nullptr || bounce == nullptr)
            return false;
        // The renderer needs a material slot before one can be assigned to it; the slot takes the
        // panel atlas material that the world step made.
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(m_PanelMaterial));
        // Matches the line's 2 * 3 = 6 units, so the drawn surface covers what can be landed on;
        // six columns make each one unit wide.
        mesh->width = 6.0f;
        mesh->height = 1.0f;
        mesh->columns = 6;
        // The bounce works through its neighbours on the same object: the mesh it disturbs and the
        // line it is hit on. Both must be made before it can be set up.
        bounce->surfaceMesh = mesh;
        bounce->lineCollider = padLine;
        bounce->bounceSounds = ArrayOf<Sound>({SoundNamed("Bounce")});
        bounce->scaleX = 1.0f;
        bounce->scaleY = 1.2f;
        Finish(pad);

        Prefab booster = NewPrefab("Booster");
        LineCollider* boostLine = AddLine(booster.object, "booster", 3.0f);
        auto* launch = Add<LaunchSurface>(booster.object, "LaunchSurface");
        if (boostLine == nullptr || launch == nullptr)
            return false;
        launch->lineCollider = boostLine;
        Finish(booster);

        Prefab rail = NewPrefab("Coin Rail");
        LineCollider* railLine = AddLine(rail.object, "coin rail", 4.0f);
        auto* coins = Add<CoinSurface>(rail.object, "CoinSurface");
        if (railLine == nullptr || coins == nullptr)
            return false;
        // The rail's line has a half length of 4, so it is 8 units long against 6 for the pad and
        // the booster.
        coins->lineCollider = railLine;
        coins->slideSound = SoundNamed("Pickup Ding");
        coins->launchSound = SoundNamed("Bounce");
        Finish(rail);
        // Filed together at the end, in the order the three were finished. Their scripts had to be
        // made in that order too, as the table lists each script ahead of its prefab.
        for (const Prefab* prefab : {&pad, &booster, &rail})
            Keep("Surface Set", prefab->Script());
        return true;
    }

    // The world-object sets, each after the placement content's sets in the main manager's list.
    bool MakeSets()
    {
        PlacementManager* manager = nullptr;
        for (const ContentFile::Entry& entry : m_Level.GetObjects())
            if (auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object))
                if (auto* found = dynamic_cast<PlacementManager*>(behaviour->GetInstance());
                    found != nullptr && found->isMain)
                    manager = found;
        MonoScript* setScript = Script("SpawnSet");
        if (manager == nullptr || manager->sets == nullptr || setScript == nullptr)
            return false;
        // Starts from the manager's present sets, so those of the placement content keep their
        // positions and the eight new ones follow.
        std::vector<SpawnSet*> all;
        for (int32_t i = 0; i < manager->sets->GetLength(); ++i)
            all.push_back((*manager->sets)[i]);
        for (int i = 0; i < kWorldObjectSetCount; ++i)
        {
            const SetDescription& description = kSets[i];
            const char* name = kWorldObjectSetNames[i];
            Prefab prefab = NewPrefab(name);
            auto* set =
                prefab.object != nullptr ? m_Assembly.AddBehaviour<SpawnSet>(*prefab.object, *setScript) : nullptr;
            // A set whose name no step has filed a prefab under fails the whole step, which
            // catches a set name that was changed in one place but not the other.
            if (set == nullptr || m_SetPrefabs[name].empty())
                return false;
            set->prefabs = ArrayOf<ZorvaEngine::GameObject>(m_SetPrefabs[name]);
            // Copied field by field from the row of kSets at the same index as the name, so that
            // table and kWorldObjectSetNames must keep the same order and length.
            set->startDistance = description.startDistance;
            set->minGap = description.minGap;
            set->maxGap = description.maxGap;
            set->maxActive = description.maxActive;
            set->heightOffset = description.heightOffset;
            set->alignToGround = description.alignToGround;
            // The same for all eight sets: slopes from 60 degrees down to 60 degrees up, and no
            // spots under or on overhangs.
            set->minSlopeAngle = -60.0f;
            set->maxSlopeAngle = 60.0f;
            set->avoidOverhangs = true;
            set->length = 4;
            Finish(prefab);
            all.push_back(set);
        }
        // The manager is a level object, while the sets it now lists are written to the shared
        // assets; its old array is replaced as a whole.
        manager->sets = ArrayOf<SpawnSet>(all);
        return true;
    }

    bool MakeConsumables()
    {
        Prefab boostObject = NewPrefab("Power Boost");
        // Kept in a member because MakeMysteryBox gives this consumable as its top prize.
        m_Boost = Add<PowerBoostConsumable>(boostObject.object, "PowerBoostConsumable");
        if (m_Boost == nullptr)
            return false;
        Finish(boostObject);
        Prefab swapObject = NewPrefab("Sled Swap");
        auto* swap = Add<FormSwapConsumable>(swapObject.object, "FormSwapConsumable");
        if (swap == nullptr)
            return false;
        // Set by MakeRide, which therefore has to run before this step; otherwise the swap would
        // be written with no form to turn into.
        swap->formPrefab = m_SledRider;
        Finish(swapObject);
        Prefab boosterObject = NewPrefab("Score Booster");
        auto* booster = Add<MultiplierConsumable>(boosterObject.object, "MultiplierConsumable");
        if (booster == nullptr)
            return false;
        booster->amount = 1;
        Finish(boosterObject);
        Prefab magnetObject = NewPrefab("Magnet", kCollectableLayer);
        m_Magnet = Add<MagnetConsumable>(magnetObject.object, "MagnetConsumable");
        // The circle's radius of 8 is the magnet's reach, eight times that of a coin, and it comes
        // with a body because the magnet is moved about.
        if (m_Magnet == nullptr || !AddTriggerCircle(magnetObject.object, 8.0f, true))
            return false;
        m_Magnet->duration = 10.0f;
        m_Magnet->endSound = SoundNamed("Magnet Off");
        Finish(magnetObject);

        // The activator's item: a gift without an attachment of its own.
        Prefab charm = NewPrefab("Lucky Charm");
        auto* item = Add<AttachmentItem>(charm.object, "AttachmentItem");
        if (item == nullptr)
            return false;
        Finish(charm);
        Prefab activatorObject = NewPrefab("Lucky Charm Activator");
        auto* activator = Add<ItemConsumable>(activatorObject.object, "ItemConsumable");
        if (activator == nullptr)
            return false;
        // The activator refers to the item component itself and not to its game object, so the
        // item has to be made before it.
        activator->itemPrefab = item;
        Finish(activatorObject);
        return true;
    }

    // A prize of one unit of the consumable, with its name and the shop picture it is shown by.
    ConsumablePackItem* PrizePack(const char* name, Consumable* consumable, const char* nameKey, const char* picture)
    {
        // Makes one prefab with a pack on it and returns the pack, so the mystery box can use it
        // as a reward. Null means failure, and then nothing has been written for this prize.
        Prefab prefab = NewPrefab(name);
        auto* pack = Add<ConsumablePackItem>(prefab.object, "ConsumablePackItem");
        if (pack == nullptr)
            return nullptr;
        pack->consumable = consumable;
        pack->count = 1;
        pack->NameKey = flowtext::Str(nameKey);
        pack->IconName = flowtext::Str(picture);
        Finish(prefab);
        return pack;
    }

    // Three prizes by rising rarity, each a never-owned item that an award (its purchase) pays out: coins, a
    // magnet, a power boost.
    bool MakeMysteryBox()
    {
        // One prize slot of the box: the child's name, its weight before increments and its tier.
        // The reward is not part of it but is matched by index further down.
        struct PrizeDescription
        {
            const char* prize;
            int32_t baseWeight;
            PrizeTier tier;
        };
        // The weights add up to 10, so before any increment the coins hold 6 tenths of the total,
        // the magnet 3 and the boost 1.
        const PrizeDescription prizes[] = {
            {"Coin Prize", 6, PrizeTierLow}, {"Magnet Prize", 3, PrizeTierMiddle}, {"Boost Prize", 1, PrizeTierTop}};
        Prefab coinsObject = NewPrefab("Prize Coins");
        auto* coins = Add<CurrencyPackItem>(coinsObject.object, "CurrencyPackItem");
        if (coins == nullptr)
            return false;
        coins->currencyKind = 0;
        coins->amount = 250;
        // The box's list of what it may hold names and pictures every prize (the shop's pictures: a pile of
        // coins, the magnet, and the speed arrow for the boost).
        coins->NameKey = flowtext::Str(shopart::kCoinPrizeKey);
        coins->IconName = flowtext::Str(shopart::kCoinPackPicture);
        Finish(coinsObject);
        // These packs point at the consumables that MakeConsumables left in m_Magnet and m_Boost;
        // the prize holds one unit and the consumable prefab itself is shared.
        ConsumablePackItem* magnets =
            PrizePack("Prize Magnet", m_Magnet, shopart::kMagnetPrizeKey, shopart::kMagnetPicture);
        ConsumablePackItem* boosts = PrizePack("Prize Boost", m_Boost, shopart::kBoostPrizeKey, shopart::kSpeedPicture);
        if (magnets == nullptr || boosts == nullptr)
            return false;
        // The order must be that of prizes above, as the loop pairs the two lists by index and
        // runs for as many entries as this one has.
        const std::vector<Item*> rewards = {coins, magnets, boosts};
        Prefab box = NewPrefab("Mystery Box");
        auto* container = Add<MysteryContainer>(box.object, "MysteryContainer");
        if (container == nullptr)
            return false;
        std::vector<MysteryItem*> items;
        for (size_t i = 0; i < rewards.size(); ++i)
        {
            // The item sits on a child of the box, so Finish(box) writes it after the box. Its
            // reward is a prefab of its own and was finished earlier.
            GameObject* child = NewChild(box, prizes[i].prize, Vector3f(0.0f, 0.0f, 0.0f));
            auto* item = Add<MysteryItem>(child, "MysteryItem");
            if (item == nullptr)
                return false;
            item->reward = rewards[i];
            item->baseWeight = prizes[i].baseWeight;
            // The same step for all three, so as it is applied it weighs most on the rarest: one
            // more on the boost's 1 doubles it, while on the coins' 6 it adds a sixth.
            item->weightIncrement = 1;
            item->tier = prizes[i].tier;
            items.push_back(item);
        }
        // Set after the loop, once all items exist, and before Finish, so the list is in place
        // when the box is written.
        container->items = ArrayOf<MysteryItem>(items);
        Finish(box);
        return true;
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    ContentAssembly m_Assembly;
    SoundSourceSettings* m_SourceSettings = nullptr;
    GameObject* m_Burst = nullptr;
    Material* m_PanelMaterial = nullptr;
    MonoScript* m_SoundScript = nullptr;
    ZorvaEngine::GameObject* m_SledRider = nullptr;
    PowerBoostConsumable* m_Boost = nullptr;
    MagnetConsumable* m_Magnet = nullptr;
    // A short list searched in order by SoundNamed; the pairs hold pointers to the names in Build.
    std::vector<std::pair<const char*, Sound*>> m_Sounds;
    // Filled by Keep and read by MakeSets. Inside a group the prefabs keep the order in which they
    // were filed, and that is the order the spawn set gets.
    std::map<std::string, std::vector<ZorvaEngine::GameObject*>> m_SetPrefabs;
};
} // namespace

namespace
{
// Joins the three runs in the order Build writes them: the sounds, a body and a circle for each
// skiing form, then the fixed table. The middle run grows with the form count, so a new form adds
// two entries without an edit here.
const std::vector<int>& AssetClasses()
{
    // Built at the first call and kept until the program ends, so pointers into it stay valid.
    static const std::vector<int> classes = []
    {
        std::vector<int> all(std::begin(kSoundClasses), std::end(kSoundClasses));
        for (int i = 0; i < GetSkiingFormCount(); ++i)
            all.insert(all.end(), std::begin(kCollectorClasses), std::end(kCollectorClasses));
        all.insert(all.end(), std::begin(kAssetClasses), std::end(kAssetClasses));
        return all;
    }();
    return classes;
}
} // namespace

int GetWorldObjectAssetCount()
{
    return static_cast<int>(AssetClasses().size());
}

// The array has no end mark; its length is what GetWorldObjectAssetCount returns.
const int* GetWorldObjectAssetClasses()
{
    return AssetClasses().data();
}

// Runs after the sound, player, world and placement content, whose results it looks up by name or
// class. False means a needed object was missing or could not be made, and the files may then hold
// part of the content.
bool AddWorldObjectContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    return WorldObjectBuilder(session, scripts, level0, shared0).Build();
}
