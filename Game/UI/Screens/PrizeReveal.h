#pragma once
// PrizeReveal: the animated panel on which the player opens prize boxes (mystery containers) one at a time.
// Play shows the boxes the player owns (the item store's prize-group consumables with a quantity above 0);
// a tap on the panel opens the first box and shows the won prize (its display model, name and amount); for a
// coin prize particles fly from the prize to the coin counter, which counts up once the first particles
// arrive. A tap on the prize goes back to the boxes, or, when none is left, closes the panel: it animates out
// and either pushes the next screen or resets itself (switches off and runs `finished`).
//
// Every view switch and the close run as coroutines on the reveal with its own collider off, so taps in those
// moments are ignored; switching the reveal's object off stops them. A bundle prize is awarded once, by the
// outer group: the reveal listens to the bundle's nested group and reveals what that group gives.
// Main thread only.

#include "Game/Player/GameEvent.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CurrencyCounter;
class Item;
class ItemDisplayWidget;
class MysteryContainer;
class MysteryItem;
class PrizeContentsPopup;
class Sound;
class TransitionGroup;

namespace Toolkit
{
class UITextWidget;
class UITextureWidget;
class UITweenBase;
} // namespace Toolkit

// One animated element of a view: popped in after `delay` seconds.
class PrizeRevealEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(PrizeRevealEntry, scripthost::ManagedObject, "", "PrizeRevealEntry")
  public:
    ZorvaEngine::Transform* target = nullptr;
    float delay = 0.0f; // seconds

    static PrizeRevealEntry* Create(ZorvaEngine::Transform* target, float delay);
    static void DeclareScriptMembers(scripthost::ClassBuilder<PrizeRevealEntry>& c);
};

// PrizeRevealView and PrizeRevealExit.
enum class PrizeRevealView : int32_t
{
    None = -1,
    Boxes = 0,
    Prize = 1,
};
enum class PrizeRevealExit : int32_t
{
    PushNextScreen = 0,
    Reset = 1,
};

class PrizeReveal : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PrizeReveal, ZorvaEngine::MonoBehaviour, "", "PrizeReveal")
  public:
    // The texture the picture shows on play, the count label's prefix ("x3"), the amount's separator, and the
    // string-table key of the amount text of prizes that are not counted in coins or stars.
    static constexpr const char* kDefaultPicture = "Unknown";
    static constexpr const char* kCountPrefix = "x";
    static constexpr const char* kAmountSeparator = " ";
    static constexpr const char* kUnlockedAmountKey = "PRIZE_UNLOCKED";

    // ---- Serialized, in order ----
    Toolkit::UITextWidget* countLabel = nullptr;
    Toolkit::UITextWidget* nameLabel = nullptr;
    Toolkit::UITextWidget* amountLabel = nullptr;
    Toolkit::UITextureWidget* picture = nullptr;
    ZorvaEngine::Transform* displayParent = nullptr;
    Toolkit::UITweenBase* idleTween = nullptr;
    PrizeContentsPopup* contentsPopup = nullptr;
    TransitionGroup* contentsGroup = nullptr;
    TransitionGroup* boxesGroup = nullptr;
    ZorvaEngine::GameObject* highlight = nullptr;
    ZorvaEngine::Transform* particleOrigin = nullptr;
    ZorvaEngine::ParticleSystem* particles = nullptr;
    ZorvaEngine::Transform* particleTarget = nullptr;
    CurrencyCounter* coinCounter = nullptr;
    scripthost::ArrayOf<Sound*>* boxesSounds = nullptr;
    scripthost::ArrayOf<Sound*>* revealSounds = nullptr;
    scripthost::ArrayOf<Sound*>* prizeSounds = nullptr;
    scripthost::ArrayOf<PrizeRevealEntry*>* boxEntries = nullptr;
    scripthost::ArrayOf<PrizeRevealEntry*>* prizeEntries = nullptr;
    // Run by Reset (several handlers may be added).
    GameEvent<> finished;
    std::vector<MysteryContainer*> boxes;
    ItemDisplayWidget* prizeDisplay = nullptr;
    float popTime = 0.1f;       // seconds
    float punchTime = 0.5f;     // seconds
    float shrinkTime = 0.1f;    // seconds
    float shrinkStagger = 0.1f; // seconds
    PrizeRevealExit exit = PrizeRevealExit::PushNextScreen;
    PrizeRevealView view = PrizeRevealView::None;

    void Play();
    void Reset();
    // The toolkit's click on the reveal's own collider (the whole panel is the button).
    void OnActivated();
    void ShowContents();
    void HideContents();
    void OnBoxUsed(MysteryContainer* group, MysteryItem* pick);
    void UpdateBoxCount();
    void SetView(PrizeRevealView v);
    float AimParticles();
    // Starts the pop-in of one entry; its length (0 when instant).
    float PopEntry(ZorvaEngine::Transform* target, bool instant);
    float ShrinkEntry(ZorvaEngine::Transform* target, bool instant);
    void SetColliderEnabled(bool on);
    bool IsListeningTo(MysteryContainer* group) const;

    void OnDestroy();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PrizeReveal>& c);

    // A coroutine body's step: the seconds to wait after it (0 still waits a frame), kGoOn to run the next
    // step at once, or kAgain to run the same step again next frame.
    using RoutineStep = std::function<float()>;
    static constexpr float kGoOn = -1.0f;
    static constexpr float kAgain = -2.0f;

  private:
    void AppendAnimation(std::vector<RoutineStep>& steps, scripthost::ArrayOf<PrizeRevealEntry*>* set, bool show,
                         bool instant);
    void StartSwitch(scripthost::ArrayOf<PrizeRevealEntry*>* show, scripthost::ArrayOf<PrizeRevealEntry*>* hide);
    void StartRoutine(std::vector<RoutineStep> steps);
    void StartClose();
    void StartReveal(Item* prize);
    void Listen(MysteryContainer* group);
    void StopListening(MysteryContainer* group);
    void SetEmission(bool on);

    std::vector<std::pair<MysteryContainer*, uint64_t>> m_Listening;
};

void DeclarePrizeRevealScriptClasses(scripthost::ModuleBuilder& m);
