#pragma once
// Hazard: an obstacle that hurts, freezes or transforms the player when the player touches it. The hazard
// does not decide the outcome: it asks the player to react (Player.HitByHazard), and the player calls it
// back with OnHit once the reaction has run. The kinds that find players (round, box, breakable) derive
// from it.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class Player;

class Hazard : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Hazard, ZorvaEngine::MonoBehaviour, "", "Hazard")
  public:
    // What the hazard does to itself after a hit.
    static constexpr int32_t kHitDeactivates = 1;
    static constexpr int32_t kHitDespawns = 2;

    // Serialized, in order. The player's reaction depends on the kind text.
    scripthost::ManagedString* kind = nullptr;
    ZorvaEngine::GameObject* hitEffect = nullptr;
    // Activated when the hazard is hit, deactivated when it is enabled.
    ZorvaEngine::GameObject* hitObject = nullptr;
    // The speed the player loses when it takes the hit.
    float speedLoss = 5.0f;
    int32_t hitAction = kHitDeactivates;
    // Carried by the data; nothing reads it.
    bool flag = true;

    // The player now in play after the reaction.
    virtual void OnHit(Player* player);
    void OnEnable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Hazard>& c);
};
