#pragma once
// VoiceCommentator: the singleton that comments the run with short voice lines. It listens to the stunt
// detectors' and the pickups' static events (through the stunt and world-object links) and plays a random line of the
// matching group through the SoundManager (so lines use the voice source, duck the music and are dropped while another
// line plays). Each group has its own quiet interval; the interval restarts even when the manager drops the line.

#include "Game/Flow/Sound.h"
#include "Game/Flow/StuntLink.h"
#include "Game/Flow/WorldObjectLink.h"

#include <cstdint>

class VoiceLineGroup : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(VoiceLineGroup, scripthost::ManagedObject, "", "VoiceLineGroup")
  public:
    scripthost::ArrayOf<Sound*>* sounds = nullptr;
    float minInterval = 3.0f;
    float maxInterval = 10.0f;
    // Game time of the earliest next line.
    float nextAllowedTime = -1.0f;
    // Carried with the group; the commentator does not read it.
    float weight = 1.0f;

    static VoiceLineGroup* Create();
    bool HasSounds() const { return sounds != nullptr && sounds->GetLength() > 0; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<VoiceLineGroup>& c);
};

class VoiceCommentator : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(VoiceCommentator, ZorvaEngine::MonoBehaviour, "", "VoiceCommentator")
  public:
    static VoiceCommentator* Instance;

    // Serialized groups, in declaration order. Bound here:
    VoiceLineGroup* transformLines = nullptr;  // a transform stunt scored
    VoiceLineGroup* chargeLines = nullptr;     // charge levels 1 and 2
    VoiceLineGroup* fullChargeLines = nullptr; // charge level 3
    VoiceLineGroup* coinChainLines = nullptr;  // collect chains, by the chain's collectable kind
    VoiceLineGroup* checklistChainLines = nullptr;
    VoiceLineGroup* receiverChainLines = nullptr;
    VoiceLineGroup* outfitCoinChainLines = nullptr; // the same with the outfit worn
    VoiceLineGroup* outfitChecklistChainLines = nullptr;
    VoiceLineGroup* outfitReceiverChainLines = nullptr;
    VoiceLineGroup* firstLeapLines = nullptr; // leaps, by the leapt object's name
    VoiceLineGroup* secondLeapLines = nullptr;
    VoiceLineGroup* thirdLeapLines = nullptr;
    VoiceLineGroup* pickupLines = nullptr;      // pickup action 0
    VoiceLineGroup* bonusPickupLines = nullptr; // pickup action 1
    VoiceLineGroup* nearMissLines = nullptr;
    // Played by their callers (the player manager's spawn steps).
    VoiceLineGroup* firstSpawnLines = nullptr;
    VoiceLineGroup* firstTakeOffLines = nullptr;
    VoiceLineGroup* spawnLines = nullptr;

    // The live commentator, or null.
    static VoiceCommentator* Live();
    void PlayGroup(VoiceLineGroup* group);
    void StopGroup(VoiceLineGroup* group);

    void OnTransformScored();
    void OnChargeLevelReached(int32_t level);
    void OnCollectChainCompleted(Player* player, ZorvaEngine::MonoBehaviour* collectable);
    void OnObjectLeapLeft(Player* player, LineCollider* line);
    void OnPickupCollected(Player* player, int32_t action);
    void OnNearMissEscaped();
    // Whether the player wears the outfit that selects the alternative lines.
    static bool WearsOutfit(Player* player);

    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    static VoiceCommentator* get_Instance() { return Instance; }
    static void set_Instance(VoiceCommentator* value) { Instance = value; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<VoiceCommentator>& c);

  private:
    // The removers of the detector handlers added on enable (empty when the link was not filled).
    StuntLink::Remover m_Transform;
    StuntLink::Remover m_Charge;
    StuntLink::Remover m_Chain;
    StuntLink::Remover m_Leap;
    StuntLink::Remover m_NearMiss;
    GameEvent<Player*, int32_t>::Token m_Pickup = 0;
    // The pickup event the handler was added to.
    GameEvent<Player*, int32_t>* m_PickupEvent = nullptr;
};

void DeclareVoiceCommentatorScriptClasses(scripthost::ModuleBuilder& m);
