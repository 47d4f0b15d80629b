#pragma once
// PlayerInteractionTrigger: a world object the player uses by touching it (a ride, a vehicle, a creature, a
// costume stand). A player whose interaction tags include the trigger's label turns into the trigger's form
// (chosen by the variant: the current theme's kind), with a sound and gift attachments; failing that the
// trigger hands out its gifts directly or offers a mount. Players in certain forms crash into it instead;
// others pass and may leave a fallback object behind. The trigger then leaves play: replaced by its broken
// piece, returned to the pool or deactivated. Its cooldown and crash delay count from its last enable.

#include "Game/World/InteractiveObject.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

class BreakablePiece;
class CircleCollider;
class Sound;

// PlayerInteractionTrigger's InteractionSettings.
class InteractionSettings : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(InteractionSettings, scripthost::ManagedObject, "", "InteractionSettings")
  public:
    // One form and one sound list per variant (0, 1, 2).
    ZorvaEngine::GameObject* formPrefab = nullptr;
    ZorvaEngine::GameObject* formPrefabVariant1 = nullptr;
    ZorvaEngine::GameObject* formPrefabVariant2 = nullptr;
    ZorvaEngine::MonoBehaviour* giftAttachment = nullptr;
    scripthost::ArrayOf<Sound*>* formSounds = nullptr;
    scripthost::ArrayOf<Sound*>* formSoundsVariant1 = nullptr;
    scripthost::ArrayOf<Sound*>* formSoundsVariant2 = nullptr;
    // Seconds after enabling before the trigger accepts a player.
    float cooldown = 1.0f;
    ZorvaEngine::Vector3 forwardAxis{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 launchVelocity{0.0f, 0.0f, 0.0f};
    bool atPlayer = true;
    bool usePlayerRotation = true;
    bool grantPower = false;
    bool availableWhileProtected = false;
    int32_t extraAttachments = 0;
    float soundChance = 1.0f;
    static void DeclareScriptMembers(scripthost::ClassBuilder<InteractionSettings>& c);
};

// PlayerInteractionTrigger's InteractionGifts: attachments offered directly; `first` is also the mount offer.
class InteractionGifts : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(InteractionGifts, scripthost::ManagedObject, "", "InteractionGifts")
  public:
    ZorvaEngine::MonoBehaviour* first = nullptr;
    ZorvaEngine::MonoBehaviour* second = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<InteractionGifts>& c);
};

// PlayerInteractionTrigger's CrashSettings: what happens when a player in one of the crash forms touches it.
class CrashSettings : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(CrashSettings, scripthost::ManagedObject, "", "CrashSettings")
  public:
    ZorvaEngine::GameObject* crashPrefab = nullptr;
    // Form keys that crash.
    scripthost::ArrayOf<scripthost::ManagedString*>* crashForms = nullptr;
    Sound* crashSound = nullptr;
    ZorvaEngine::GameObject* crashEffect = nullptr;
    // Seconds after enabling before a crash is possible.
    float crashDelay = 1.0f;
    // Given to the crash object's motor.
    ZorvaEngine::Vector3 crashVelocity{0.0f, 0.0f, 0.0f};
    static void DeclareScriptMembers(scripthost::ClassBuilder<CrashSettings>& c);
};

// PlayerInteractionTrigger's FallbackSettings: what a player that neither interacts nor crashes leaves.
class FallbackSettings : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(FallbackSettings, scripthost::ManagedObject, "", "FallbackSettings")
  public:
    ZorvaEngine::GameObject* fallbackPrefab = nullptr;
    // Seconds after enabling before the fallback appears.
    float fallbackDelay = 1.0f;
    bool deactivateAfterFallback = false;
    static void DeclareScriptMembers(scripthost::ClassBuilder<FallbackSettings>& c);
};

class PlayerInteractionTrigger : public InteractiveObject
{
    ZORVA_SCRIPT_CLASS(PlayerInteractionTrigger, InteractiveObject, "", "PlayerInteractionTrigger")
  public:
    // Raised with (trigger, player) when a player crashes into the trigger, and only then.
    static inline GameEvent<PlayerInteractionTrigger*, Player*> Crashed;
    // Raised with (trigger, player) on every interaction: each entry of a player, whatever follows, and each
    // interaction begun without an entry (a carried layer's trigger).
    static inline GameEvent<PlayerInteractionTrigger*, Player*> Interacted;

    // Serialized, in order. The label is the interaction tag a player must list.
    scripthost::ManagedString* label = nullptr;
    InteractionSettings* interaction = nullptr;
    InteractionGifts* gifts = nullptr;
    CrashSettings* crash = nullptr;
    FallbackSettings* fallback = nullptr;
    BreakablePiece* breakablePiece = nullptr;
    CircleCollider* referenceMotor = nullptr; // found on the own object at start
    bool deactivateOnFinish = false;
    float enableTime = 0.0f; // game time of the last enable

    // Enabled and past the cooldown.
    bool Accepts(Player* player);
    // Turns the player into the trigger's form; the new player, or null.
    Player* BeginInteraction(Player* player, bool announce);
    // Past the crash delay, and the player's form key is one of the crash forms.
    bool IsCrashForm(Player* player);
    // Leaves play: the broken piece, the pool, or (deactivateOnFinish) only deactivated.
    void Finish();

    // The form prefab and sound list of the variant (the current theme's kind; the first for none or a kind
    // outside 0-2).
    ZorvaEngine::GameObject* VariantForm(scripthost::ArrayOf<Sound*>*& sounds);

    void ResetTrigger() override;
    void Initialise() override;
    void OnPlayerEnter(Player* player) override;
    // Makes the settings records and the default label when the data gives none.
    void Awake();
    static void ResetForTests()
    {
        Crashed.Clear();
        Interacted.Clear();
    }
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerInteractionTrigger>& c);

  private:
    void Crash(Player* player);
    void AnnounceInteraction(Player* player);
    // A player's entry is being handled: the interaction it begins is announced by the entry.
    bool m_InEntry = false;
};

void DeclareInteractionTriggerScriptClasses(scripthost::ModuleBuilder& m);
