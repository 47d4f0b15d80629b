/*
 * Builds the rideable sled and serpent, their stands, seven kinds of creature and three spawn
 * sets, and adds them to the shared content file. AddMountContent finds the resource directory in
 * the main file and hands over to MountBuilder, which first picks up what it needs from the shared
 * file and then runs its steps in a fixed order, each leaving pointers in members for later steps.
 * Once both mounts exist, Build links them to the offers and skiing forms and registers their
 * resource paths. AssetClasses describes the same assets as a flat list of class identifiers, in
 * the order the builder makes them, so the two must change together.
 */
#include "Tools/ContentBuilder/MountContent.h"

#include "Game/Flow/Attachment.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/SoundEmitters.h"
#include "Game/Player/CarriedLayer.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Creatures.h"
#include "Game/Player/GliderFlight.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Player/PlayerSkierMountedGrowing.h"
#include "Game/Player/Skier.h"
#include "Game/World/AnimatedQuadSprite.h"
#include "Game/World/FXSurfaceEffect.h"
#include "Game/World/FlexibleBodyMesh.h"
#include "Game/World/PlayerInteractionTrigger.h"
#include "Game/World/QuadSpriteAnimation.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/AnimationBindings.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tools/ContentBuilder/AudioContent.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/PlayerContent.h"
#include "Tools/ContentBuilder/SoundContent.h"
#include "Tools/ContentBuilder/UpdraftBodyContent.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace C = PlayerConstants;

// The step's script assets, written first in this order (none of them is used by an earlier step).
const char* const kNewScripts[] = {
    "Attachment",       "AttachNode",      "PlayerSkierMounted", "PlayerSkierMountedGrowing",
    "FlexibleBodyMesh", "ChasingCreature", "CatchUpCreature",    "LaunchedCreature",
    "TrailingCreature", "GlidingCreature", "FlyingChaser"};
// Derived from the table, so a name added there also lengthens the class list that AssetClasses
// starts with.
constexpr int kNewScriptCount = static_cast<int>(sizeof(kNewScripts) / sizeof(kNewScripts[0]));

// The step's sounds: tone (Hz) and length (seconds). The warning's length is the spent mount's last stretch.
struct ToneDescription
{
    const char* name;
    float toneHz;
    float seconds;
};
// The values index both kTones and m_Sounds, so a new tone goes before kToneCount and its row goes
// to the same place in kTones.
enum Tone
{
    kWarningTone,
    kDismountTone,
    kMountJumpLowTone,
    kMountJumpHighTone,
    kLandingTone,
    kToneCount
};
// The rows stand in the order of Tone. A row out of place would still compile, but would give a
// mount or creature another one's sound.
const ToneDescription kTones[kToneCount] = {{"Mount Warning", 990.0f, 1.0f},
                                            {"Mount Dismount", 220.0f, 0.25f},
                                            {"Mount Jump Low", 392.0f, 0.12f},
                                            {"Mount Jump High", 587.0f, 0.12f},
                                            {"Creature Landing", 150.0f, 0.15f}};
// Samples per second. MakeSounds multiplies it by a tone's seconds to get the sample count.
constexpr int kToneRate = 22050;

// One clip of a sprite. MakeSprite takes a table of these, and the order matters because the first
// row becomes the sprite's default animation.
struct ClipDescription
{
    const char* name;
    // Chooses the preset the clip plays with: "Walk Preset" when true, "Spin Preset" when false.
    bool loops;
};
// The mounts' bodies play the skiing clips; their mount sprites the skiing clips too (the landing among them).
const ClipDescription kMountClips[] = {
    {C::kIdleClip, true},     {C::kAirborneClip, true},  {C::kPushClip, true},          {C::kJumpClip, false},
    {C::kLandingClip, false}, {C::kAirTrickClip, false}, {C::kAirTrickStartClip, false}};
constexpr int kMountClipCount = static_cast<int>(sizeof(kMountClips) / sizeof(kMountClips[0]));
const ClipDescription kCreatureClips[] = {
    {C::kCreatureIdleClip, true}, {C::kCreatureAirClip, true}, {C::kCreaturePushClip, true}};
// Written out by hand, unlike kMountClipCount. MakeSprite reads this many rows, so it must change
// with the table.
constexpr int kCreatureClipCount = 3;

// The serpent's tables: its length and the speed-cap bonus steps by live attachment count.
constexpr float kSerpentLengths[5] = {3.0f, 4.5f, 6.0f, 7.5f, 9.0f};
// Both serpent tables have five entries because Floats accepts arrays of exactly that length.
constexpr float kSerpentBonusSteps[5] = {2.0f, 3.0f, 3.0f, 3.0f, 3.0f};
// The distance between the points of a mount's trail, along which it carries its rider layer.
constexpr float kMountTrailSpacing = 0.5f;

// A mount set and the creature sets: where they start, their gaps, how many at once, their height.
struct SetDescription
{
    int32_t startDistance;
    float minGap, maxGap;
    int32_t maxActive;
    float heightOffset;
};
// The rows are the stands, the running creatures and the flying ones. MakeSets uses one index for
// this table, kMountSetNames and its own member lists, so all three keep this order.
const SetDescription kSets[kMountSetCount] = {
    {600, 500.0f, 800.0f, 1, 0.5f}, {150, 250.0f, 450.0f, 2, 1.0f}, {300, 300.0f, 500.0f, 2, 8.0f}};

// Short names for the class identifiers, so that the lists in AssetClasses can be read as one
// object per line.
constexpr int kGO = GameObject::kClassID, kT = Transform::kClassID, kMB = MonoBehaviour::kClassID,
              kMS = MonoScript::kClassID, kClip = AudioClip::kClassID, kSource = AudioSource::kClassID,
              kFilter = MeshFilter::kClassID, kRenderer = MeshRenderer::kClassID;

// Lists the class of each asset in the order MountBuilder::Build makes them, and within an object
// in the order its components are added. Adding, removing or moving a component in a Make method
// needs the same change here.
std::vector<int> AssetClasses()
{
    // The list begins with one script entry for each name in kNewScripts, matching MakeScripts,
    // which runs before anything is built from those scripts.
    std::vector<int> classes(kNewScriptCount, kMS);
    // A sound takes two entries, the audio clip and then the behaviour that holds the Sound.
    for (int tone = 0; tone < kToneCount; ++tone)
        classes.insert(classes.end(), {kClip, kMB});
    // The two shapes that recur: an object with its transform and one behaviour, as MakeNode and
    // MakeAttachment make it, and a sprite child, where MakeSprite adds filter, renderer and then
    // behaviour.
    const std::initializer_list<int> plain = {kGO, kT, kMB};
    const std::initializer_list<int> sprite = {kGO, kT, kFilter, kRenderer, kMB};
    // The remains, the crate and the two offers.
    for (int prefab = 0; prefab < 4; ++prefab)
        classes.insert(classes.end(), plain);
    // Each skiing form's back node.
    for (int form = 0; form < GetSkiingFormCount(); ++form)
        classes.insert(classes.end(), plain);
    // The sled: motor, audio source, emitter, skier and form; its body and mount sprites; its cargo node.
    classes.insert(classes.end(), {kGO, kT, kMB, kSource, kMB, kMB, kMB});
    // The root comes before its children because MakeMountRoot finishes the root before MakeSled
    // makes the two sprites and the node.
    classes.insert(classes.end(), sprite);
    classes.insert(classes.end(), sprite);
    classes.insert(classes.end(), plain);
    // The serpent: the same root with its body mesh (filter, renderer, flexible body); its rider's sprite; its
    // back node.
    classes.insert(classes.end(), {kGO, kT, kMB, kSource, kMB, kMB, kMB, kFilter, kRenderer, kMB});
    classes.insert(classes.end(), sprite);
    classes.insert(classes.end(), plain);
    // The two stands: a resting motor and the trigger.
    for (int stand = 0; stand < 2; ++stand)
        classes.insert(classes.end(), {kGO, kT, kMB, kMB});
    // The creatures: wolf and sliding penguin (motor, skier and behaviour each), the launched penguin (motor and
    // behaviour), the duckling (its layer), the duck (motor, skier and behaviour), bird and owl (motor, flight
    // and behaviour, with the body an updraft lifts); each with its sprite.
    for (int creature = 0; creature < 2; ++creature)
    {
        // Motor, skier and the creature's own behaviour, in the order of CreatureRoot, AddRunner
        // and the Behaviour call in MakeCreatures.
        classes.insert(classes.end(), {kGO, kT, kMB, kMB, kMB});
        classes.insert(classes.end(), sprite);
    }
    classes.insert(classes.end(), {kGO, kT, kMB, kMB});
    classes.insert(classes.end(), sprite);
    // The duckling has no motor: its one behaviour is the CarriedLayer. It stands before the duck
    // because the duck's follower list needs it to exist.
    classes.insert(classes.end(), plain);
    classes.insert(classes.end(), sprite);
    classes.insert(classes.end(), {kGO, kT, kMB, kMB, kMB});
    classes.insert(classes.end(), sprite);
    for (int creature = 0; creature < 2; ++creature)
    {
        classes.insert(classes.end(), {kGO, kT, kMB, kMB, kMB});
        // The updraft body's classes come after the three behaviours and before the sprite, as
        // AddUpdraftBody is called between the two.
        classes.insert(classes.end(), kUpdraftBodyClasses);
        classes.insert(classes.end(), sprite);
    }
    // The three spawn sets.
    for (int set = 0; set < kMountSetCount; ++set)
        classes.insert(classes.end(), plain);
    // With F skiing forms, U entries in kUpdraftBodyClasses and three sets, the list holds 155 +
    // 3F + 2U entries. The fixed part starts with 11 scripts, 10 entries for the five sounds and
    // 12 for the four plain prefabs, and the sled adds 7 + 5 + 5 + 3 = 20.
    return classes;
}

// Builds the list on the first call and keeps it for the rest of the program, so the count and the
// pointer given out below belong to the same array and the pointer stays valid.
const std::vector<int>& AssetClassList()
{
    static const std::vector<int> classes = AssetClasses();
    return classes;
}

// Gets the script-side object that stands for an engine object, creating it if needed. Null comes
// back for a null object and also when the script object is not a T, so callers can pass on a
// failed lookup and test once.
template <class T> T* ScriptObjectOf(Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
}

// Returns the first script instance of type T among the object's components, or null. The null
// test sits in the loop condition, ahead of the component count, so a null object simply ends the
// loop. Components that are not behaviours, or whose instance is of another type, are passed over
// by the casts.
template <class T> T* InstanceOn(GameObject* gameObject)
{
    for (int c = 0; gameObject != nullptr && c < gameObject->GetComponentCount(); ++c)
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(gameObject->GetComponentPtrAtIndex(c)))
            if (auto* instance = dynamic_cast<T*>(behaviour->GetInstance()))
                return instance;
    return nullptr;
}

// Copies a table into a new script array. Taking the table by reference to an array of five makes
// a table of another length fail to compile instead of being read past its end.
scripthost::ArrayOf<float>* Floats(const float (&values)[5])
{
    auto* array = scripthost::NewArrayOf<float>(&scripthost::ClassOf<float>(), 5);
    for (int32_t i = 0; i < 5; ++i)
        (*array)[i] = values[i];
    return array;
}

// Makes the whole step in one run of Build. The Make methods pass their results on through the
// members, and most of them rely on pointers that earlier steps have already checked, so none is
// meant to be called by itself or out of order.
class MountBuilder
{
  public:
    MountBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& shared)
        : m_Session(session), m_Scripts(scripts), m_Main(mainData), m_Shared(shared), m_Assembly(session, scripts)
    {
    }

    // Returns false at the first step that fails. What earlier steps added to the shared file is
    // not taken out again, so a false result means the content as a whole is incomplete.
    bool Build(ResourceManager& resources)
    {
        // The chain is the order of work. Sounds need the script found first, the mounts need the
        // crate, remains and sounds, the stands need the offers, and the sets need the stands and
        // creatures. It is also the order of AssetClasses, so even steps that do not depend on
        // each other cannot be swapped here alone.
        if (!FindSharedContent() || !MakeScripts() || !MakeSounds() || !MakeAttachments() || !MakeBackNodes() ||
            !MakeSled() || !MakeSerpent() || !MakeStands() || !MakeCreatures() || !MakeSets())
            return false;
        // The offers name the mounts; the skiing forms may mount either, carried along as the rider layer.
        m_SledOffer->mountForms =
            ArrayOf<ZorvaEngine::GameObject>({ScriptObjectOf<ZorvaEngine::GameObject>(m_SledObject)});
        m_SerpentOffer->mountForms =
            ArrayOf<ZorvaEngine::GameObject>({ScriptObjectOf<ZorvaEngine::GameObject>(m_SerpentObject)});
        // The links from forms to mounts can be made only now: the forms came from an earlier
        // step, while the mounts in turn name the first form as their rider, so one direction has
        // to be filled in afterwards.
        for (PlayerSkier* form : m_SkiingForms)
        {
            form->layerPrefab = m_RiderLayer;
            form->mountableForms = ArrayOf<Player>({m_Sled, m_Serpent});
        }
        // A mount carries its rider layer along its trail: without one the layer (and the camera, which follows
        // the outermost layer) would stay where the skier mounted. The trail reaches twice the layer's spacing
        // back, so the layer always finds its place on it.
        for (PlayerSkierMounted* mount : std::initializer_list<PlayerSkierMounted*>{m_Sled, m_Serpent})
        {
            mount->trailSpacing = kMountTrailSpacing;
            // For a layer spacing of 1.0 this gives a trail of 2.0, or four steps of 0.5. The
            // spacing is read from the layer itself, so the trail follows if the layer is changed.
            // FindSharedContent has made sure the layer exists.
            mount->trailLength = 2.0f * m_RiderLayer->spacing;
        }
        // The paths are registered last, so they are added to the resource directory only when
        // each step has succeeded.
        resources.AddResource(kSledMountResourcePath, m_SledObject);
        resources.AddResource(kSerpentMountResourcePath, m_SerpentObject);
        return true;
    }

  private:
    // ---- What earlier steps made ----

    bool FindSharedContent()
    {
        // One pass collects everything by type or name. For the atlas, the rider layer and presets
        // of equal name a later match replaces an earlier one, while each surface effect is kept.
        for (const ContentFile::Entry& entry : m_Shared.GetObjects())
        {
            if (auto* material = dynamic_cast<Material*>(entry.object);
                material != nullptr && std::strcmp(material->NamedObject::GetName(), "Sprite Atlas") == 0)
                m_Atlas = material;
            auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object);
            // For an object that is not a behaviour this is null. A dynamic_cast of null gives
            // null, so the three tests below then fail without checks of their own.
            scripthost::ManagedObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
            if (auto* preset = dynamic_cast<QuadSpriteAnimationPreset*>(instance))
                m_Presets[behaviour->GetName()] = preset;
            if (auto* effect = dynamic_cast<FXSurfaceEffect*>(instance))
                m_SurfaceEffects.push_back(effect);
            if (auto* layer = dynamic_cast<CarriedLayer*>(instance);
                layer != nullptr && flowtext::Utf8(layer->layerName) == "Rider Layer")
                m_RiderLayer = layer;
        }
        GameObject* burst = FindObjectNamed(m_Shared, "Snow Burst");
        // A missing "Snow Burst" gives null here and is caught by the test at the end of the
        // method.
        m_Burst = ScriptObjectOf<ZorvaEngine::GameObject>(burst);
        for (int i = 0; i < GetSkiingFormCount(); ++i)
        {
            // Forms are taken in the order of GetSkiingFormName, and object and player are pushed
            // together, so one index means the same form in both vectors. Form 0 has a further
            // role: it is the rider a mount leaves behind.
            GameObject* form = FindObjectNamed(m_Shared, GetSkiingFormName(i));
            auto* player = InstanceOn<PlayerSkier>(form);
            if (player == nullptr)
                return false;
            m_SkiingFormObjects.push_back(form);
            m_SkiingForms.push_back(player);
        }
        m_SoundScript = SharedScript(m_Session, m_Scripts, m_Shared, "Sound");
        // The presets are tested with count because operator[] would add a null entry for a
        // missing name. After this test MakeSprite can use operator[] for these two names. One
        // missing item fails the whole step before anything is built.
        return m_Atlas != nullptr && m_Burst != nullptr && m_RiderLayer != nullptr && m_SoundScript != nullptr &&
               m_Presets.count("Walk Preset") && m_Presets.count("Spin Preset") && !m_SurfaceEffects.empty();
    }

    // Gives the script asset for a class name, for MakeScripts as well as for each Behaviour call.
    MonoScript* Script(const char* className) { return SharedScript(m_Session, m_Scripts, m_Shared, className); }

    // Asks for each new script before any object needs one. Without this pass the scripts would
    // first be asked for in the middle of the prefabs, which is not the order AssetClasses gives.
    bool MakeScripts()
    {
        for (const char* className : kNewScripts)
            if (Script(className) == nullptr)
                return false;
        return true;
    }

    bool MakeSounds()
    {
        for (int tone = 0; tone < kToneCount; ++tone)
        {
            const ToneDescription& d = kTones[tone];
            // The fourth value is the length in samples, cut to a whole number: the dismount
            // tone's 0.25 seconds at 22050 samples a second is 5512.5 and becomes 5512, and the
            // warning's full second is 22050.
            const SynthesisedSoundDescription description = {
                d.name,    d.toneHz, 0.5f, static_cast<int>(d.seconds * static_cast<float>(kToneRate)),
                kToneRate, 1,        false};
            Sound* sound = AddSynthesisedSound(m_Session, m_Scripts, m_Shared, *m_SoundScript, description);
            if (sound == nullptr)
                return false;
            m_Sounds[tone] = sound;
        }
        return true;
    }

    // ---- Making objects ----

    template <class T> T* Behaviour(GameObject& gameObject, const char* className)
    {
        // A missing script gives null instead of a component. Callers may therefore add several
        // behaviours in a row and test all the results afterwards.
        MonoScript* script = Script(className);
        return script != nullptr ? m_Assembly.AddBehaviour<T>(gameObject, *script) : nullptr;
    }

    // A sprite child on the atlas with the clips; the first one plays by default.
    AnimatedQuadSprite* MakeSprite(GameObject& parent, const char* name, const ClipDescription* clips, int count)
    {
        // All three objects are made first and tested together, before any of them is used. The
        // components are then added in the order filter, renderer, behaviour, which is the
        // sprite's entry in AssetClasses.
        GameObject* gameObject = m_Assembly.NewChild(name, parent);
        MeshFilter* filter = m_Session.Create<MeshFilter>();
        MeshRenderer* renderer = m_Session.Create<MeshRenderer>();
        if (gameObject == nullptr || filter == nullptr || renderer == nullptr)
            return nullptr;
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(m_Atlas));
        m_Assembly.AddComponent(*gameObject, *filter);
        m_Assembly.AddComponent(*gameObject, *renderer);
        auto* sprite = Behaviour<AnimatedQuadSprite>(*gameObject, "AnimatedQuadSprite");
        if (sprite == nullptr)
            return nullptr;
        sprite->animations =
            scripthost::NewArrayOf<QuadSpriteAnimation*>(&scripthost::ClassOf<QuadSpriteAnimation>(), count);
        for (int32_t i = 0; i < count; ++i)
        {
            QuadSpriteAnimation* animation = QuadSpriteAnimation::Create(flowtext::Str(clips[i].name));
            // Looping clips share one preset and clips that play once share the other: the idle
            // clip gets "Walk Preset", the jump clip "Spin Preset".
            animation->preset = m_Presets[clips[i].loops ? "Walk Preset" : "Spin Preset"];
            (*sprite->animations)[i] = animation;
        }
        // The default is found by name, so it must be the name of one of the animations above.
        // Taking the first row ensures that, provided the table is not empty.
        sprite->defaultAnimation = flowtext::Str(clips[0].name);
        sprite->uvRect = ZorvaEngine::Rect(0, 0, 32, 32);
        m_Assembly.Finish(*gameObject, m_Shared);
        return sprite;
    }

    // A node child that accepts the crate.
    AttachNode* MakeNode(GameObject& parent, const char* name)
    {
        GameObject* gameObject = m_Assembly.NewChild(name, parent, Vector3f(0.0f, 1.0f, 0.0f));
        auto* node = gameObject != nullptr ? Behaviour<AttachNode>(*gameObject, "AttachNode") : nullptr;
        if (node == nullptr)
            return nullptr;
        // The field is a mask with one bit for each kind of attachment: a kind numbered 3 would
        // give 1 << 3 = 8. Kinds must therefore be small enough to fit the bits of an int. To
        // accept a second kind, its bit is added with a bitwise or.
        node->acceptedKinds = 1 << kCrateKind;
        m_Assembly.Finish(*gameObject, m_Shared);
        return node;
    }

    // Makes an attachment prefab whose object name and attachment name are the same. The kind
    // decides where it fits, as nodes compare it with their mask. The caller fills in what
    // differs, such as an offer's mount forms or the crate's effect.
    Attachment* MakeAttachment(const char* name, int32_t kind)
    {
        GameObject* gameObject = m_Assembly.NewObject(name);
        auto* attachment = gameObject != nullptr ? Behaviour<Attachment>(*gameObject, "Attachment") : nullptr;
        if (attachment == nullptr)
            return nullptr;
        attachment->attachmentName = flowtext::Str(name);
        attachment->kind = kind;
        m_Assembly.Finish(*gameObject, m_Shared);
        return attachment;
    }

    // ---- The prefabs ----

    // The sled's remains (left on the slope, sliding on with the mount's speed), the crate it carries and the two
    // offers the stands hold out.
    bool MakeAttachments()
    {
        GameObject* remains = m_Assembly.NewObject(kSledRemainsName);
        // The remains get a motor and no skier, so nothing set here pushes them along. The drag
        // given below belongs to them alone: the mounts and creatures leave that field as it is.
        auto* remainsMotor = remains != nullptr ? Behaviour<CircleCollider>(*remains, "CircleCollider") : nullptr;
        if (remainsMotor == nullptr)
            return false;
        remainsMotor->radius = 0.5f;
        remainsMotor->gravity = -30.0f;
        remainsMotor->maxSpeed = 40.0f;
        remainsMotor->drag = 1.0f;
        m_Assembly.Finish(*remains, m_Shared);
        m_Remains = ScriptObjectOf<ZorvaEngine::GameObject>(remains);
        m_Crate = MakeAttachment(kSledCrateName, kCrateKind);
        m_SledOffer = MakeAttachment(kSledOfferName, kMountOfferKind);
        m_SerpentOffer = MakeAttachment(kSerpentOfferName, kMountOfferKind);
        // The three are tested together because MakeAttachment does not depend on the one before.
        // Later steps use these pointers without testing them again.
        if (m_Crate == nullptr || m_SledOffer == nullptr || m_SerpentOffer == nullptr)
            return false;
        m_Crate->detachEffect = m_Burst;
        return true;
    }

    // Every skiing form carries what a mount hands on to it on a back node.
    bool MakeBackNodes()
    {
        for (size_t i = 0; i < m_SkiingForms.size(); ++i)
        {
            AttachNode* node = MakeNode(*m_SkiingFormObjects[i], "Back Node");
            if (node == nullptr)
                return false;
            // Replaces the form's whole list of nodes with this one, so a node a form had before
            // would no longer be listed.
            m_SkiingForms[i]->attachNodes = ArrayOf<ZorvaEngine::MonoBehaviour>({node});
        }
        return true;
    }

    // The root of a mounted form: motor, audio source, emitter, skier and the form.
    template <class T> T* MakeMountRoot(const char* name, const char* className, GameObject*& gameObject)
    {
        // The object is handed back through the reference, which for the sled is the member
        // m_SledObject. It is set even when the method then returns null, so the returned form is
        // what tells success.
        gameObject = m_Assembly.NewObject(name);
        AudioSource* source = m_Session.Create<AudioSource>();
        if (gameObject == nullptr || source == nullptr)
            return nullptr;
        auto* motor = Behaviour<CircleCollider>(*gameObject, "CircleCollider");
        source->SetPlayOnAwake(false);
        // The source goes between the motor and the emitter because AssetClasses lists it there.
        m_Assembly.AddComponent(*gameObject, *source);
        auto* emitter = Behaviour<SoundEmitter>(*gameObject, "SoundEmitter");
        auto* skier = Behaviour<Skier>(*gameObject, "Skier");
        auto* form = Behaviour<T>(*gameObject, className);
        // The four behaviours are tested only after all of them were asked for, since each call
        // needs just the object. No field is set before this test.
        if (motor == nullptr || emitter == nullptr || skier == nullptr || form == nullptr)
            return nullptr;
        motor->radius = 0.6f;
        motor->gravity = -30.0f;
        motor->maxSpeed = 55.0f;
        // The effects are held as FXSurfaceEffect pointers, while the script array takes the
        // SurfaceEffectRef type. Copying them into a vector of that type converts each pointer.
        std::vector<SurfaceEffectRef*> effects(m_SurfaceEffects.begin(), m_SurfaceEffects.end());
        skier->surfaceEffectPrefabs = ArrayOf<SurfaceEffectRef>(effects);
        skier->jumpSounds = ArrayOf<SoundRef>({m_Sounds[kMountJumpLowTone]});
        skier->groundAcceleration = 30.0f;
        skier->minGroundSpeed = 25.0f;
        skier->groundAccelerationLimit = 50.0f;
        skier->landedGroundStick = 20.0f;
        skier->spinRateMin = 180.0f;
        skier->spinRateMax = 300.0f;
        skier->useFormMultipliers = true;
        form->identifier = flowtext::Str(name);
        form->upgradeGroup = flowtext::Str("mounts");
        // A rider on a mount still takes the sled stand.
        form->interactionTags = ArrayOf<scripthost::ManagedString>({flowtext::Str("ride")});
        form->crashEffectPrefab = m_Burst;
        form->knockEffectPrefab = m_Burst;
        form->crashImpactSpeed = 30.0f;
        form->crashSpeedLoss = 10.0f;
        // The rider alone is the plain skier, launched on; the crate goes on to whatever the mount becomes.
        form->riderPrefab = ScriptObjectOf<ZorvaEngine::GameObject>(m_SkiingFormObjects.front());
        form->dismountEffectPrefab = m_Burst;
        form->expiryWarningSound = m_Sounds[kWarningTone];
        form->dismountSound = m_Sounds[kDismountTone];
        // The form gets both jump tones, low first, while the skier above gets the low one alone.
        form->jumpSounds = ArrayOf<SoundRef>({m_Sounds[kMountJumpLowTone], m_Sounds[kMountJumpHighTone]});
        form->dismountForwardSpeed = 5.0f;
        // The root is finished here, before the caller sets the remaining fields and adds the
        // children. A component added by the caller would come too late, which is why MakeSerpent
        // does not use this method.
        m_Assembly.Finish(*gameObject, m_Shared);
        return form;
    }

    // The sled lasts fifteen seconds or eight jumps, throws its rider when pushed back hard and leaves its remains.
    bool MakeSled()
    {
        m_Sled = MakeMountRoot<PlayerSkierMounted>(kSledMountName, "PlayerSkierMounted", m_SledObject);
        if (m_Sled == nullptr)
            return false;
        m_Sled->formKey = flowtext::Str(kSledFormKey);
        m_Sled->mountRemainsPrefab = m_Remains;
        // The crate is named twice: here as cargo, and below as the default attachment of the
        // cargo node. Both must name the same prefab if the sled is to carry what it later hands
        // on.
        m_Sled->cargo = ArrayOf<AttachmentRef>({m_Crate});
        m_Sled->mountDuration = 15.0f;
        m_Sled->maxJumps = 8;
        m_Sled->maxBackwardSpeed = 5.0f;
        m_Sled->riderPowerLevel = 0;
        AnimatedQuadSprite* body = MakeSprite(*m_SledObject, "Body", kMountClips, kMountClipCount);
        AnimatedQuadSprite* mount = MakeSprite(*m_SledObject, "Mount", kMountClips, kMountClipCount);
        // The node is made only when both sprites were, so the single test below covers all three
        // children.
        AttachNode* node = body != nullptr && mount != nullptr ? MakeNode(*m_SledObject, "Cargo Node") : nullptr;
        if (node == nullptr)
            return false;
        node->defaultAttachment = m_Crate;
        m_Sled->bodySprite = body;
        m_Sled->mountSprite = mount;
        m_Sled->attachNodes = ArrayOf<ZorvaEngine::MonoBehaviour>({node});
        return true;
    }

    // The serpent's flexible body sits on its own object and grows with what it carries on its back node; it
    // lasts twenty seconds, until a hit or until the pursuit is too far ahead.
    bool MakeSerpent()
    {
        // The reference is another name for the member, so the object is in place for Build and
        // for the sprite and node calls below.
        GameObject*& gameObject = m_SerpentObject;
        gameObject = m_Assembly.NewObject(kSerpentMountName);
        AudioSource* source = m_Session.Create<AudioSource>();
        MeshFilter* filter = m_Session.Create<MeshFilter>();
        MeshRenderer* renderer = m_Session.Create<MeshRenderer>();
        if (gameObject == nullptr || source == nullptr || filter == nullptr || renderer == nullptr)
            return false;
        // Built like MakeMountRoot, with the body mesh after the form.
        auto* motor = Behaviour<CircleCollider>(*gameObject, "CircleCollider");
        source->SetPlayOnAwake(false);
        m_Assembly.AddComponent(*gameObject, *source);
        auto* emitter = Behaviour<SoundEmitter>(*gameObject, "SoundEmitter");
        auto* skier = Behaviour<Skier>(*gameObject, "Skier");
        auto* form = Behaviour<PlayerSkierMountedGrowing>(*gameObject, "PlayerSkierMountedGrowing");
        // Filter, renderer and flexible body go on the root itself, after the form and before
        // Finish. The serpent's entry in AssetClasses ends with the same three.
        m_Assembly.AddComponent(*gameObject, *filter);
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(m_Atlas));
        m_Assembly.AddComponent(*gameObject, *renderer);
        auto* body = Behaviour<FlexibleBodyMesh>(*gameObject, "FlexibleBodyMesh");
        if (motor == nullptr || emitter == nullptr || skier == nullptr || form == nullptr || body == nullptr)
            return false;
        motor->radius = 0.6f;
        motor->gravity = -30.0f;
        motor->maxSpeed = 50.0f;
        std::vector<SurfaceEffectRef*> effects(m_SurfaceEffects.begin(), m_SurfaceEffects.end());
        skier->surfaceEffectPrefabs = ArrayOf<SurfaceEffectRef>(effects);
        skier->jumpSounds = ArrayOf<SoundRef>({m_Sounds[kMountJumpLowTone]});
        skier->groundAcceleration = 30.0f;
        skier->minGroundSpeed = 25.0f;
        skier->groundAccelerationLimit = 45.0f;
        skier->landedGroundStick = 20.0f;
        skier->useFormMultipliers = true;
        form->identifier = flowtext::Str(kSerpentMountName);
        form->upgradeGroup = flowtext::Str("mounts");
        form->interactionTags = ArrayOf<scripthost::ManagedString>({flowtext::Str("ride")});
        form->formKey = flowtext::Str(kSerpentFormKey);
        form->crashEffectPrefab = m_Burst;
        form->knockEffectPrefab = m_Burst;
        form->crashImpactSpeed = 30.0f;
        form->crashSpeedLoss = 10.0f;
        // The first skiing form is the rider, as on the sled. front() needs at least one form to
        // have been found.
        form->riderPrefab = ScriptObjectOf<ZorvaEngine::GameObject>(m_SkiingFormObjects.front());
        form->dismountEffectPrefab = m_Burst;
        form->expiryWarningSound = m_Sounds[kWarningTone];
        form->dismountSound = m_Sounds[kDismountTone];
        // The sled leaves remains. The serpent is given no remains prefab and sets this flag
        // instead.
        form->dismountSoundInsteadOfRemains = true;
        form->dismountForwardSpeed = 5.0f;
        form->hazardDismountDistance = 10.0f;
        form->mountDuration = 20.0f;
        form->cargo = ArrayOf<AttachmentRef>({m_Crate});
        form->body = body;
        form->bodyLengths = Floats(kSerpentLengths);
        form->speedBonusSteps = Floats(kSerpentBonusSteps);
        // Eight cells of the atlas's first rows, two rows of four, ten a second.
        body->firstCell = ZorvaEngine::Rect(0.0f, 0.0f, 0.25f, 0.5f);
        // Eight cells at ten a second make a cycle of 0.8 seconds.
        body->cellCount = 8;
        body->cellsPerSecond = 10;
        // Taken from the first entry of the length table, 3.0, so the mesh and the form start from
        // the same length when that entry is changed.
        body->baseLength = kSerpentLengths[0];
        body->width = 0.6f;
        body->segments = 8;
        body->airBend = 20.0f;
        body->airBendIdle = 10.0f;
        body->airBendCharging = 30.0f;
        m_Assembly.Finish(*gameObject, m_Shared);
        AnimatedQuadSprite* rider = MakeSprite(*gameObject, "Body", kMountClips, kMountClipCount);
        AttachNode* node = rider != nullptr ? MakeNode(*gameObject, "Back Node") : nullptr;
        if (node == nullptr)
            return false;
        form->bodySprite = rider;
        form->attachNodes = ArrayOf<ZorvaEngine::MonoBehaviour>({node});
        // Set last, after the sprite and node exist, so m_Serpent stays null if any part of the
        // serpent could not be made.
        m_Serpent = form;
        return true;
    }

    // A stand holds out a mount's offer to whoever passes (no skiing form lists its label, so the offer is
    // what it gives): the rider mounts at the stand.
    bool MakeStand(const char* name, Attachment* offer)
    {
        GameObject* stand = m_Assembly.NewObject(name);
        MonoScript* motorScript = stand != nullptr ? Script("CircleCollider") : nullptr;
        // Made through CreateBehaviour because the Behaviour helper adds the component at once,
        // and this motor has to be switched off before it is added.
        MonoBehaviour* standMotor =
            motorScript != nullptr ? m_Scripts.CreateBehaviour(m_Session, *motorScript) : nullptr;
        if (standMotor == nullptr)
            return false;
        // Only gives the mount its ground; switched off so the stand stays where it was placed.
        standMotor->SetEnabled(false);
        m_Assembly.AddComponent(*stand, *standMotor);
        auto* trigger = Behaviour<PlayerInteractionTrigger>(*stand, "PlayerInteractionTrigger");
        if (trigger == nullptr)
            return false;
        trigger->radius = 1.5f;
        trigger->label = flowtext::Str("mount");
        // The trigger gets an object for each of its four groups of settings. Only the gifts are
        // changed, by the offer below. The others keep the values they are created with.
        trigger->interaction = scripthost::Heap::New<InteractionSettings>(&scripthost::ClassOf<InteractionSettings>());
        trigger->gifts = scripthost::Heap::New<InteractionGifts>(&scripthost::ClassOf<InteractionGifts>());
        trigger->crash = scripthost::Heap::New<CrashSettings>(&scripthost::ClassOf<CrashSettings>());
        trigger->fallback = scripthost::Heap::New<FallbackSettings>(&scripthost::ClassOf<FallbackSettings>());
        trigger->gifts->first = offer;
        m_Assembly.Finish(*stand, m_Shared);
        // The stands are collected in the order they are made, and the first spawn set takes this
        // list as its prefabs.
        m_Stands.push_back(ScriptObjectOf<ZorvaEngine::GameObject>(stand));
        return true;
    }

    bool MakeStands() { return MakeStand(kSledHutName, m_SledOffer) && MakeStand(kSerpentNestName, m_SerpentOffer); }

    // A creature's root: its motor, then the behaviours the caller adds, then its sprite.
    GameObject* CreatureRoot(const char* name, float radius, float gravity, float maxSpeed, CircleCollider*& motor)
    {
        // Leaves the object unfinished on purpose: the caller still adds its behaviours and then
        // calls FinishCreature. A null result means the object or its motor could not be made, and
        // motor is then null too.
        GameObject* gameObject = m_Assembly.NewObject(name);
        motor = gameObject != nullptr ? Behaviour<CircleCollider>(*gameObject, "CircleCollider") : nullptr;
        if (motor == nullptr)
            return nullptr;
        motor->radius = radius;
        motor->gravity = gravity;
        motor->maxSpeed = maxSpeed;
        return gameObject;
    }
    // A running creature pushes itself along the ground as a skier does; it never jumps.
    bool AddRunner(GameObject& gameObject, float groundSpeed)
    {
        auto* skier = Behaviour<Skier>(gameObject, "Skier");
        if (skier == nullptr)
            return false;
        skier->groundAcceleration = 25.0f;
        skier->minGroundSpeed = groundSpeed;
        // Twice the ground speed, which stays under each runner's motor cap: the wolf has 20 and
        // 40 against 45, the sliding penguin 15 and 30 against 35, the duck 12 and 24 against 30.
        // A higher ground speed should be checked against the cap passed to CreatureRoot.
        skier->groundAccelerationLimit = groundSpeed * 2.0f;
        skier->landedGroundStick = 20.0f;
        skier->jumpSpeedMin = 0.0f;
        skier->jumpSpeedMax = 0.0f;
        skier->spinRateMin = 0.0f;
        skier->spinRateMax = 0.0f;
        return true;
    }
    // Closes a creature once its behaviours are on: finishes the root, records it by name and adds
    // the sprite. Components for the root must be added before this call. The result is null if
    // the sprite fails, although the creature is by then already recorded.
    SpriteRef* FinishCreature(GameObject& gameObject)
    {
        m_Assembly.Finish(gameObject, m_Shared);
        // The key is the object's name, which MakeSets and the launched penguin look up again
        // through kCreatureNames.
        m_Creatures[gameObject.GetName()] = ScriptObjectOf<ZorvaEngine::GameObject>(&gameObject);
        return MakeSprite(gameObject, "Sprite", kCreatureClips, kCreatureClipCount);
    }
    static void ConfigureFlight(GliderFlight& flight)
    {
        flight.thrust = 10.0f;
        flight.thrustSpeedLimit = 15.0f;
        flight.groundAcceleration = 10.0f;
        flight.idleGroundStick = 10.0f;
    }

    // Two orders matter beyond that of the class list: the sliding penguin is made before the
    // launched one, which lands as it, and the duckling before the duck, which lists it as a
    // follower.
    bool MakeCreatures()
    {
        CircleCollider* motor = nullptr;
        // The wolf runs faster behind the player and eases off ahead of it.
        GameObject* wolf = CreatureRoot(kCreatureNames[0], 0.6f, -30.0f, 45.0f, motor);
        auto* chaser =
            wolf != nullptr && AddRunner(*wolf, 20.0f) ? Behaviour<ChasingCreature>(*wolf, "ChasingCreature") : nullptr;
        if (chaser == nullptr)
            return false;
        // A straight line from 1.5 at distance -40 to 0.6 at 30. At distance 0 it gives 1.5 - 0.9
        // * 40 / 70, about 0.99, so beside the player the wolf runs at close to its plain speed.
        chaser->speedByDistance = ZorvaEngine::AnimationCurve::Linear(-40.0f, 1.5f, 30.0f, 0.6f);
        if ((chaser->sprite = FinishCreature(*wolf)) == nullptr)
            return false;

        // The sliding penguin gains up to half its cap again when it falls behind.
        GameObject* slider = CreatureRoot(kCreatureNames[1], 0.4f, -30.0f, 35.0f, motor);
        auto* catchUp = slider != nullptr && AddRunner(*slider, 15.0f)
                            ? Behaviour<CatchUpCreature>(*slider, "CatchUpCreature")
                            : nullptr;
        if (catchUp == nullptr)
            return false;
        catchUp->catchUpFactor = 1.5f;
        catchUp->catchUpOffset = 5.0f;
        catchUp->catchUpRange = 30.0f;
        if ((catchUp->sprite = FinishCreature(*slider)) == nullptr)
            return false;

        // Thrown up ahead of the player, the penguin comes down as a sliding one.
        GameObject* launched = CreatureRoot(kCreatureNames[2], 0.4f, -20.0f, 40.0f, motor);
        auto* flyer = launched != nullptr ? Behaviour<LaunchedCreature>(*launched, "LaunchedCreature") : nullptr;
        if (flyer == nullptr)
            return false;
        // Relies on FinishCreature having recorded the sliding penguin above. operator[] gives
        // null for a name not yet recorded, so moving this block up would leave the landing prefab
        // empty without an error.
        flyer->landingPrefab = m_Creatures[kCreatureNames[1]];
        flyer->landingSound = m_Sounds[kLandingTone];
        // The sprite is only checked, not kept: unlike the other creatures' behaviours, this one
        // is given no sprite reference.
        if (FinishCreature(*launched) == nullptr)
            return false;

        // The duck leads two ducklings along its trail.
        GameObject* duckling = m_Assembly.NewObject(kCreatureNames[3]);
        auto* layer = duckling != nullptr ? Behaviour<CarriedLayer>(*duckling, "CarriedLayer") : nullptr;
        if (layer == nullptr)
            return false;
        layer->layerName = flowtext::Str(kCreatureNames[3]);
        layer->spacing = 1.0f;
        // Finished directly and not through FinishCreature, so the duckling is not recorded in
        // m_Creatures. It appears in no spawn set and comes only with the duck.
        m_Assembly.Finish(*duckling, m_Shared);
        if (MakeSprite(*duckling, "Sprite", kCreatureClips, kCreatureClipCount) == nullptr)
            return false;
        GameObject* duck = CreatureRoot(kCreatureNames[4], 0.5f, -30.0f, 30.0f, motor);
        auto* trailing = duck != nullptr && AddRunner(*duck, 12.0f)
                             ? Behaviour<TrailingCreature>(*duck, "TrailingCreature")
                             : nullptr;
        if (trailing == nullptr)
            return false;
        // The same prefab listed twice stands for two ducklings. At a spacing of 1.0 each they
        // reach 2.0 back, well within the trail length of 4.0 set below. More followers or a wider
        // spacing need a longer trail.
        trailing->followerPrefabs = ArrayOf<CarriedLayer>({layer, layer});
        trailing->trailSpacing = 0.5f;
        trailing->trailLength = 4.0f;
        if ((trailing->sprite = FinishCreature(*duck)) == nullptr)
            return false;

        // The bird glides beside the slope and pulls up when it noses into it; the owl keeps its height by its
        // distance to the player and its speed by the same.
        GameObject* bird = CreatureRoot(kCreatureNames[5], 0.4f, -10.0f, 40.0f, motor);
        auto* birdFlight = bird != nullptr ? Behaviour<GliderFlight>(*bird, "GliderFlight") : nullptr;
        auto* glider = birdFlight != nullptr ? Behaviour<GlidingCreature>(*bird, "GlidingCreature") : nullptr;
        if (glider == nullptr)
            return false;
        // The body gets the same radius as the bird's motor, 0.4, and the owl's below likewise its
        // 0.5. It is added after the behaviours and before FinishCreature, where AssetClasses
        // expects it.
        if (!AddUpdraftBody(m_Session, m_Assembly, *bird, 0.4f))
            return false;
        ConfigureFlight(*birdFlight);
        glider->safeHeight = 6.0f;
        if ((glider->sprite = FinishCreature(*bird)) == nullptr)
            return false;
        GameObject* owl = CreatureRoot(kCreatureNames[6], 0.5f, -10.0f, 45.0f, motor);
        auto* owlFlight = owl != nullptr ? Behaviour<GliderFlight>(*owl, "GliderFlight") : nullptr;
        auto* owlChaser = owlFlight != nullptr ? Behaviour<FlyingChaser>(*owl, "FlyingChaser") : nullptr;
        if (owlChaser == nullptr)
            return false;
        if (!AddUpdraftBody(m_Session, m_Assembly, *owl, 0.5f))
            return false;
        ConfigureFlight(*owlFlight);
        // From 1.4 at distance -40 to 0.7 at 30, the line passes through exactly 1.0 at distance
        // 0: 1.4 - 0.7 * 40 / 70.
        owlChaser->speedByDistance = ZorvaEngine::AnimationCurve::Linear(-40.0f, 1.4f, 30.0f, 0.7f);
        // The height rises with the distance, from 4 at -40 to 10 at 30. At distance 0 it is 4 + 6
        // * 40 / 70, about 7.4.
        owlChaser->heightByDistance = ZorvaEngine::AnimationCurve::Linear(-40.0f, 4.0f, 30.0f, 10.0f);
        if ((owlChaser->sprite = FinishCreature(*owl)) == nullptr)
            return false;
        return true;
    }

    // The stands, the running creatures and the flying ones each join the main manager's sets.
    bool MakeSets()
    {
        // The manager is found in the main file, while the new sets go to the shared one. If
        // several managers were marked as main, the last would be used.
        PlacementManager* manager = nullptr;
        for (const ContentFile::Entry& entry : m_Main.GetObjects())
            if (auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object))
                if (auto* found = dynamic_cast<PlacementManager*>(behaviour->GetInstance());
                    found != nullptr && found->isMain)
                    manager = found;
        // A manager without a list of sets counts as a failure, as the loop below reads that list.
        if (manager == nullptr || manager->sets == nullptr)
            return false;
        // One list of prefabs for each row of kSets. The numbers index kCreatureNames: 0, 1 and 4
        // run, 2, 5 and 6 fly. Number 3, the duckling, is left out because it is not recorded and
        // would come back as null.
        const std::vector<ZorvaEngine::GameObject*> members[kMountSetCount] = {
            m_Stands,
            {m_Creatures[kCreatureNames[0]], m_Creatures[kCreatureNames[1]], m_Creatures[kCreatureNames[4]]},
            {m_Creatures[kCreatureNames[2]], m_Creatures[kCreatureNames[5]], m_Creatures[kCreatureNames[6]]}};
        // Starts with the sets the manager already has and adds the new ones behind them, so the
        // earlier sets keep their places: five existing sets would become eight.
        std::vector<SpawnSet*> all;
        for (int32_t i = 0; i < manager->sets->GetLength(); ++i)
            all.push_back((*manager->sets)[i]);
        for (int i = 0; i < kMountSetCount; ++i)
        {
            const SetDescription& description = kSets[i];
            GameObject* gameObject = m_Assembly.NewObject(kMountSetNames[i]);
            auto* set = gameObject != nullptr ? Behaviour<SpawnSet>(*gameObject, "SpawnSet") : nullptr;
            if (set == nullptr)
                return false;
            set->prefabs = ArrayOf<ZorvaEngine::GameObject>(members[i]);
            set->startDistance = description.startDistance;
            set->minGap = description.minGap;
            set->maxGap = description.maxGap;
            set->maxActive = description.maxActive;
            set->heightOffset = description.heightOffset;
            set->alignToGround = false;
            set->minSlopeAngle = -60.0f;
            set->maxSlopeAngle = 60.0f;
            set->avoidOverhangs = true;
            set->length = 4;
            m_Assembly.Finish(*gameObject, m_Shared);
            all.push_back(set);
        }
        // The script array is replaced by a longer one instead of being grown. As this happens
        // after the loop, a set that fails leaves the manager with its old list.
        manager->sets = ArrayOf<SpawnSet>(all);
        return true;
    }

    // The session, scripts and files are held by reference and belong to the caller, so they must
    // outlive the builder.
    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Main;
    ContentFile& m_Shared;
    ContentAssembly m_Assembly;
    Material* m_Atlas = nullptr;
    ZorvaEngine::GameObject* m_Burst = nullptr;
    MonoScript* m_SoundScript = nullptr;
    CarriedLayer* m_RiderLayer = nullptr;
    // Keyed by the behaviour's name in the shared file. Two of the names are required by
    // FindSharedContent.
    std::map<std::string, QuadSpriteAnimationPreset*> m_Presets;
    std::vector<FXSurfaceEffect*> m_SurfaceEffects;
    // Runs parallel to m_SkiingForms: the same index gives a form's object here and its player
    // instance there.
    std::vector<GameObject*> m_SkiingFormObjects;
    std::vector<PlayerSkier*> m_SkiingForms;
    // Indexed by Tone. All entries are set once MakeSounds has returned true.
    Sound* m_Sounds[kToneCount] = {};
    ZorvaEngine::GameObject* m_Remains = nullptr;
    Attachment* m_Crate = nullptr;
    Attachment* m_SledOffer = nullptr;
    Attachment* m_SerpentOffer = nullptr;
    // The engine's objects for the two mounts, which Build registers as resources. Where a script
    // field needs a mount, ScriptObjectOf turns them into script objects first.
    GameObject* m_SledObject = nullptr;
    GameObject* m_SerpentObject = nullptr;
    PlayerSkierMounted* m_Sled = nullptr;
    PlayerSkierMountedGrowing* m_Serpent = nullptr;
    std::vector<ZorvaEngine::GameObject*> m_Stands;
    // The finished creatures by name. Reading it with operator[] adds a null entry for an unknown
    // name, so a name must be recorded before it is read.
    std::map<std::string, ZorvaEngine::GameObject*> m_Creatures;
};

// Returns the first resource directory in the file, or null if there is none. The class identifier
// is compared before the cast, which is what makes the static_cast valid.
ResourceManager* ResourceDirectory(ContentFile& mainData)
{
    for (const ContentFile::Entry& entry : mainData.GetObjects())
        if (entry.object->GetClassID() == ResourceManager::kClassID)
            return static_cast<ResourceManager*>(entry.object);
    return nullptr;
}
} // namespace

// The number of entries in the array that GetMountAssetClasses points to. Both read the same
// stored list, so they agree.
int GetMountAssetCount()
{
    return static_cast<int>(AssetClassList().size());
}

// The array stays owned by the stored list. Callers must not free it, and it has no end marker, so
// it is read together with GetMountAssetCount.
const int* GetMountAssetClasses()
{
    return AssetClassList().data();
}

// Returns false when the main file has no resource directory, in which case nothing is built, or
// when a step of the builder fails. The curve functions are registered before Build runs because
// MakeCreatures makes its speed and height curves through them.
bool AddMountContent(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& shared0)
{
    ResourceManager* resources = ResourceDirectory(mainData);
    // The creatures' curves are made here as the game makes them, on the engine's own curve.
    ZorvaEngine::RegisterAnimationInternalCalls();
    return resources != nullptr && MountBuilder(session, scripts, mainData, shared0).Build(*resources);
}
