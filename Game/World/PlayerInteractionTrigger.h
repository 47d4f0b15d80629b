#pragma once
// PlayerInteractionTrigger: a world object the player uses by touching it (a ride, a vehicle, a creature, a
// costume stand). A player whose interaction tags include the trigger's label turns into the trigger's form
// and may receive its gift attachment; the trigger then leaves play. Declared here with what the player
// family and the placement manager call of it: its label, its settings and gifts, Accepts and
// BeginInteraction.

#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class CircleCollider;
class Player;

// PlayerInteractionTrigger's InteractionSettings.
class InteractionSettings : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(InteractionSettings, scripthost::ManagedObject, "", "InteractionSettings")
  public:
    ZorvaEngine::GameObject* formPrefab = nullptr;
    ZorvaEngine::GameObject* formPrefabVariant1 = nullptr;
    ZorvaEngine::GameObject* formPrefabVariant2 = nullptr;
    ZorvaEngine::MonoBehaviour* giftAttachment = nullptr;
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

class PlayerInteractionTrigger : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PlayerInteractionTrigger, ZorvaEngine::MonoBehaviour, "", "PlayerInteractionTrigger")
  public:
    static constexpr const char* kDefaultLabel = "ride";

    // Serialized, in order.
    scripthost::ManagedString* label = nullptr;
    InteractionSettings* interaction = nullptr;
    InteractionGifts* gifts = nullptr;
    CircleCollider* referenceMotor = nullptr;
    bool deactivateOnFinish = false;
    float enableTime = 0.0f;

    bool Accepts(Player* player);
    Player* BeginInteraction(Player* player, bool announce);
    void Finish();

    // Makes the settings and gift records and the default label when the data gives none.
    void Awake();
    void Start();
    void OnEnable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerInteractionTrigger>& c);
};
