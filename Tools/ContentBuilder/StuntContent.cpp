/*
 * Builds the stunt side of level 0: a loss sound, names in three languages, a prefab for each
 * detector class and the scene object that tracks them. StuntBuilder::Build makes the parts in
 * that order, since the tracker stores the sound and the prefabs made before it. AssetClasses
 * describes the same work as a list of class ids, which GetStuntAssetCount and
 * GetStuntAssetClasses report without building anything. Build and that list must be changed
 * together. Both go through kDetectorClasses, so a new name there lengthens the list by four.
 */
#include "Tools/ContentBuilder/StuntContent.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/StringTable.h"
#include "Game/Progress/Stunts/StuntConstants.h"
#include "Game/Progress/Stunts/StuntEventDetectors.h"
#include "Game/Progress/Stunts/StuntSequenceDetectors.h"
#include "Game/Progress/Stunts/StuntTracker.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Tools/ContentBuilder/AudioContent.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/FlowContent.h"
#include "Tools/ContentBuilder/SoundContent.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace K = StuntConstants;
using Texts = StringTableTexts;

constexpr int kSoundRate = 22050;
constexpr const char* kLossSoundName = "Multiplier Lost";
constexpr const char* kTrackerObjectName = "Stunt Tracker";
// The flip combo's names for one and two flips; longer ones use the format.
constexpr const char* kOneFlipKey = "STUNT_FLIP_1";
constexpr const char* kTwoFlipKey = "STUNT_FLIP_2";

// The detectors, in the tracker's order.
constexpr const char* kDetectorClasses[] = {
    "Stunt_Action",     "Stunt_Attachment",      "Stunt_Transform",          "Stunt_Contact",
    "Stunt_FormChange", "Stunt_PassThroughDoor", "Stunt_CharacterFlip",      "Stunt_HazardHit",
    "Stunt_Snowball",   "Stunt_EffectTrigger",   "Stunt_InteractionTrigger", "Stunt_FlipCombo",
    "Stunt_ObjectRide", "Stunt_ObjectLeap",      "Stunt_CollectChain",       "Stunt_ChargePower",
    "Stunt_NearMiss"};
constexpr int kDetectorCount = static_cast<int>(sizeof(kDetectorClasses) / sizeof(kDetectorClasses[0]));

constexpr int kGO = GameObject::kClassID, kT = Transform::kClassID, kMB = MonoBehaviour::kClassID,
              kMS = MonoScript::kClassID, kClip = AudioClip::kClassID;

// Mirrors what Build adds to the shared file, in the same order. With 17 detectors the length is 2
// + 17 * 4 + 1 = 71. The tracker's own object is absent because it is finished into the level
// file, and the texts are absent because they are appended to tables.
std::vector<int> AssetClasses()
{
    // The loss sound (its Sound script is the sound content's), each detector's script and prefab, then the
    // tracker's script.
    std::vector<int> classes = {kClip, kMB};
    // The script leads each group of four because MakeDetector asks for it before it makes the
    // object, which then brings its transform and behaviour.
    for (int i = 0; i < kDetectorCount; ++i)
        classes.insert(classes.end(), {kMS, kGO, kT, kMB});
    classes.push_back(kMS);
    return classes;
}

// The stunt names in the three languages, added after each table's own texts.
const Texts kEnglish = {
    {K::kActionNameKey, "Bonus Grab"},
    {K::kAttachmentNameKey, "Gear Up"},
    {K::kContactNameKey, "Smash"},
    {K::kFormChangeNameKey, "Transformation"},
    {K::kHazardHitNameKey, "Unstoppable"},
    {K::kSnowballNameKey, "Snowball Escape"},
    {K::kEffectTriggerNameKey, "Snow Gate"},
    {K::kInteractionTriggerNameKey, "Sled Ride"},
    {K::kFlipComboNameKey, "Flip"},
    {kOneFlipKey, "Flip"},
    {kTwoFlipKey, "Double Flip"},
    {K::kObjectRideNameKey, "Rail Ride"},
    {K::kObjectLeapNameKey, "Big Air"},
    {K::kCollectChainNameKey, "Coin Chain"},
    {K::kChargePowerNameKey, "Power Charge"},
    {K::kNearMissNameKey, "Close Call"},
    {K::kTransformNameKey, "Quick Change"},
    {K::kCharacterFlipNameKey, "Acrobat Flip"},
};
// The same 18 keys in the same order as the English table. A key added to one table has to go in
// all three, or a language is left without that name.
const Texts kFrench = {
    {K::kActionNameKey, "Bonus attrapé"},
    {K::kAttachmentNameKey, "Équipé"},
    {K::kContactNameKey, "Fracas"},
    {K::kFormChangeNameKey, "Transformation"},
    {K::kHazardHitNameKey, "Inarrêtable"},
    {K::kSnowballNameKey, "Évasion de la boule"},
    {K::kEffectTriggerNameKey, "Porte de neige"},
    {K::kInteractionTriggerNameKey, "Tour de luge"},
    {K::kFlipComboNameKey, "Salto"},
    {kOneFlipKey, "Salto"},
    {kTwoFlipKey, "Double salto"},
    {K::kObjectRideNameKey, "Glisse sur rail"},
    {K::kObjectLeapNameKey, "Grand saut"},
    {K::kCollectChainNameKey, "Chaîne de pièces"},
    {K::kChargePowerNameKey, "Charge"},
    {K::kNearMissNameKey, "De justesse"},
    {K::kTransformNameKey, "Métamorphose"},
    {K::kCharacterFlipNameKey, "Salto acrobatique"},
};
const Texts kArabic = {
    {K::kActionNameKey, "مكافأة"},
    {K::kAttachmentNameKey, "تجهيز"},
    {K::kContactNameKey, "تحطيم"},
    {K::kFormChangeNameKey, "تحول"},
    {K::kHazardHitNameKey, "لا يُوقف"},
    {K::kSnowballNameKey, "الهروب من الكرة"},
    {K::kEffectTriggerNameKey, "بوابة الثلج"},
    {K::kInteractionTriggerNameKey, "ركوب الزلاجة"},
    {K::kFlipComboNameKey, "شقلبة"},
    {kOneFlipKey, "شقلبة"},
    {kTwoFlipKey, "شقلبة مزدوجة"},
    {K::kObjectRideNameKey, "تزلج على القضيب"},
    {K::kObjectLeapNameKey, "قفزة كبيرة"},
    {K::kCollectChainNameKey, "سلسلة العملات"},
    {K::kChargePowerNameKey, "شحن القوة"},
    {K::kNearMissNameKey, "نجاة بأعجوبة"},
    {K::kTransformNameKey, "تحول سريع"},
    {K::kCharacterFlipNameKey, "شقلبة بهلوانية"},
};

scripthost::ManagedString* Str(const char* text)
{
    return flowtext::Str(text);
}

// Turns a braced list of records into a managed array. T is deduced from the pointers in the list,
// but an empty list has nothing to deduce from, which is why calls such as
// Records<StuntFlipComboEntry>({}) name it.
template <class T> scripthost::ArrayOf<T*>* Records(std::initializer_list<T*> items)
{
    return ArrayOf<T>(std::vector<T*>(items));
}

class StuntBuilder
{
  public:
    StuntBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
        : m_Session(session), m_Scripts(scripts), m_Level(level0), m_Shared(shared0), m_Assembly(session, scripts)
    {
    }

    bool Build()
    {
        Sound* loss = MakeLossSound();
        if (loss == nullptr || !AddTexts())
            return false;
        std::vector<StuntDetector*> prefabs;
        for (int i = 0; i < kDetectorCount; ++i)
        {
            StuntDetector* detector = MakeDetector(kDetectorClasses[i]);
            // One failed detector fails the whole step, so the tracker is not given a list shorter
            // than kDetectorClasses.
            if (detector == nullptr)
                return false;
            prefabs.push_back(detector);
        }
        // The tracker's script is asked for after the detectors, to match its place at the end of
        // the list in AssetClasses.
        MonoScript* script = SharedScript(m_Session, m_Scripts, m_Shared, "StuntTracker");
        GameObject* object = script != nullptr ? m_Assembly.NewObject(kTrackerObjectName) : nullptr;
        auto* tracker = object != nullptr ? m_Assembly.AddBehaviour<StuntTracker>(*object, *script) : nullptr;
        if (tracker == nullptr)
            return false;
        tracker->detectorPrefabs = ArrayOf<StuntDetector>(prefabs);
        tracker->lossSound = loss;
        // The tracker is finished into the level as a scene object, while the detectors it refers
        // to went to the shared assets as prefabs.
        m_Assembly.Finish(*object, m_Level);
        return true;
    }

  private:
    Sound* MakeLossSound()
    {
        // AssetClasses lists no script for this sound, so the count holds only if the sound
        // content has already put the "Sound" script in the shared file.
        MonoScript* soundScript = SharedScript(m_Session, m_Scripts, m_Shared, "Sound");
        // About a quarter of a second: 22050 / 4 is an integer division and gives 5512 samples,
        // the half dropped.
        const SynthesisedSoundDescription description = {kLossSoundName, 220.0f, 0.5f, kSoundRate / 4,
                                                         kSoundRate,     1,      false};
        return soundScript != nullptr ? AddSynthesisedSound(m_Session, m_Scripts, m_Shared, *soundScript, description)
                                      : nullptr;
    }

    // The string tables must already be in the shared file, as this appends to them. A false
    // result ends Build before any detector is made.
    bool AddTexts() { return AppendStringTableTexts(m_Shared, kEnglish, kFrench, kArabic); }

    // The class name serves both to find the script and to name the prefab object. The behaviour
    // comes back as the base type StuntDetector, and Configure works out the real class. Its
    // records are set before Finish hands the object to the shared file.
    StuntDetector* MakeDetector(const char* className)
    {
        MonoScript* script = SharedScript(m_Session, m_Scripts, m_Shared, className);
        GameObject* object = script != nullptr ? m_Assembly.NewObject(className) : nullptr;
        auto* detector = object != nullptr ? m_Assembly.AddBehaviour<StuntDetector>(*object, *script) : nullptr;
        if (detector == nullptr)
            return nullptr;
        Configure(detector);
        m_Assembly.Finish(*object, m_Shared);
        return detector;
    }

    // Level 0's records: the bonus pickup, the breakable and rideable lines, the forms and hazards of the level.
    void Configure(StuntDetector* detector)
    {
        // The first matching cast wins, so a class derived from another one listed here would need
        // its branch ahead of its base. A detector that matches no branch keeps the values it was
        // created with and no error is reported, so a new name in kDetectorClasses that needs
        // records also needs a branch.
        if (auto* d = dynamic_cast<Stunt_Action*>(detector))
        {
            StuntActionEntry* bonus = StuntActionEntry::Create();
            bonus->action = 1;
            d->entries = Records({bonus});
        }
        else if (auto* d = dynamic_cast<Stunt_Attachment*>(detector))
            d->entries = Records<StuntAttachmentEntry>({});
        else if (auto* d = dynamic_cast<Stunt_Transform*>(detector))
            d->nameKey = Str(K::kTransformNameKey);
        else if (auto* d = dynamic_cast<Stunt_Contact*>(detector))
        {
            StuntContactEntry* fence = StuntContactEntry::Create();
            fence->objectName = Str("fence");
            d->entries = Records({fence});
        }
        else if (auto* d = dynamic_cast<Stunt_FormChange*>(detector))
        {
            StuntFormChangeEntry* snowball = StuntFormChangeEntry::Create();
            snowball->formName = Str("snowball");
            // The air record is written through at once, so Create must already have made it.
            // Other fields not set here keep their created values.
            snowball->air->points = 200.0f;
            d->entries = Records({snowball});
        }
        else if (auto* d = dynamic_cast<Stunt_PassThroughDoor*>(detector))
            d->descriptors = Records<StuntDoorMountDescriptor>({});
        else if (auto* d = dynamic_cast<Stunt_CharacterFlip*>(detector))
            d->nameKey = Str(K::kCharacterFlipNameKey);
        else if (auto* d = dynamic_cast<Stunt_HazardHit*>(detector))
        {
            StuntHazardHitEntry* rock = StuntHazardHitEntry::Create();
            rock->hazardName = Str("rock");
            StuntHazardHitEntry* snow = StuntHazardHitEntry::Create();
            snow->hazardName = Str("snow");
            d->entries = Records({rock, snow});
        }
        else if (auto* d = dynamic_cast<Stunt_Snowball*>(detector))
            d->entries = Records({StuntSnowballEntry::Create()});
        else if (auto* d = dynamic_cast<Stunt_EffectTrigger*>(detector))
        {
            StuntEffectTriggerEntry* gate = StuntEffectTriggerEntry::Create();
            gate->triggerName = Str("snow gate");
            d->entries = Records({gate});
        }
        else if (auto* d = dynamic_cast<Stunt_InteractionTrigger*>(detector))
            d->entries = Records({StuntInteractionTriggerEntry::Create()});
        else if (auto* d = dynamic_cast<Stunt_FlipCombo*>(detector))
        {
            d->defaultEntry = StuntFlipComboEntry::Create();
            // The keys are stored by flip count: the first is for one flip, the second for two.
            // The entries list below is given no items, so this default entry is the only one
            // supplied.
            d->defaultEntry->countNameKeys = ArrayOf<scripthost::ManagedString>({Str(kOneFlipKey), Str(kTwoFlipKey)});
            d->entries = Records<StuntFlipComboEntry>({});
        }
        else if (auto* d = dynamic_cast<Stunt_ObjectRide*>(detector))
        {
            StuntRideEntry* rail = StuntRideEntry::Create();
            rail->objectName = Str("coin rail");
            d->entries = Records({rail});
        }
        else if (auto* d = dynamic_cast<Stunt_ObjectLeap*>(detector))
        {
            StuntLeapEntry* pad = StuntLeapEntry::Create();
            pad->objectName = Str("bounce pad");
            StuntLeapEntry* booster = StuntLeapEntry::Create();
            booster->objectName = Str("booster");
            d->entries = Records({pad, booster});
        }
        else if (auto* d = dynamic_cast<Stunt_CollectChain*>(detector))
        {
            d->entries = Records({StuntCollectChainEntry::Create()});
            // The burst is looked up by name among the shared assets, so the effect content has to
            // be in the file first. When it is not found, endPrefab is left as it was and the
            // build goes on.
            if (GameObject* burst = FindObjectNamed(m_Shared, "Snow Burst"))
                d->endPrefab = dynamic_cast<ZorvaEngine::GameObject*>(GetOrCreateScriptingObject(burst));
        }
        else if (auto* d = dynamic_cast<Stunt_ChargePower*>(detector))
        {
            d->defaultEntry = StuntChargeEntry::Create();
            // Each level gets its own call to Create, so the three can be given different values
            // without affecting one another.
            d->defaultEntry->levels =
                Records({StuntChargeLevel::Create(), StuntChargeLevel::Create(), StuntChargeLevel::Create()});
            d->entries = Records<StuntChargeEntry>({});
        }
        else if (auto* d = dynamic_cast<Stunt_NearMiss*>(detector))
            d->nameKey = Str(K::kNearMissNameKey);
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    ContentAssembly m_Assembly;
};
} // namespace

int GetStuntAssetCount()
{
    // Taken from the same function that fills GetStuntAssetClasses, so the count and the list
    // cannot drift apart.
    return static_cast<int>(AssetClasses().size());
}

const int* GetStuntAssetClasses()
{
    // Made once, on the first call, and kept for the rest of the program, so the returned pointer
    // stays valid. The array has no end marker; callers take its length from GetStuntAssetCount.
    static const std::vector<int> classes = AssetClasses();
    return classes.data();
}

int GetStuntDetectorCount()
{
    return kDetectorCount;
}

const char* GetStuntDetectorClass(int index)
{
    // Index 0 gives "Stunt_Action" and 16 gives "Stunt_NearMiss"; -1 and 17 are out of range and
    // give null.
    return index >= 0 && index < kDetectorCount ? kDetectorClasses[index] : nullptr;
}

bool AddStuntContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    return StuntBuilder(session, scripts, level0, shared0).Build();
}
