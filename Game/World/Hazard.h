#pragma once
// Hazard: an obstacle that hurts, freezes or transforms the player when the player touches it. The hazard
// does not decide the outcome: it asks the player to react (Player.HitByHazard), and the player calls it
// back with OnHit once the reaction has run. Detection is geometric and stands alone each frame, without the
// engine's physics:
// - CircleHazard: the first watched player within its radius plus the player's reach, hit every frame it
//   stays inside (the player's protection limits the effect);
// - BoxHazard: the current player's position inside a rectangle (bounds included; the player's radius plays
//   no part), with FreezeBox (asks for a freeze) and SnowBox (asks for a snowball, else hits);
// - BreakableObstacle: removed by players of the listed identifiers;
// - FreezeZone (not a hazard): a rectangle that asks the current player to freeze every frame.

#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class Player;

class Hazard : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Hazard, ZorvaEngine::MonoBehaviour, "", "Hazard")
  public:
    // What the hazard does to itself after a hit; any other value leaves it in place.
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
    // How much one hit counts for the goals that count hazards.
    int32_t amount = 1;

    // The player now in play after the reaction.
    virtual void OnHit(Player* player);
    void OnEnable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Hazard>& c);
};

class CircleHazard : public Hazard
{
    ZORVA_SCRIPT_CLASS(CircleHazard, Hazard, "", "CircleHazard")
  public:
    float radius = 1.0f;

    void Update();
    void OnDrawGizmos();
    static void DeclareScriptMembers(scripthost::ClassBuilder<CircleHazard>& c);
};

class BoxHazard : public Hazard
{
    ZORVA_SCRIPT_CLASS(BoxHazard, Hazard, "", "BoxHazard")
  public:
    float width = 1.0f;
    float height = 1.0f;
    float halfWidth = 0.0f; // from the start on
    float halfHeight = 0.0f;

    // The base hits the player.
    virtual void OnPlayerInside(Player* player);

    void Start();
    void Update();
    void OnDrawGizmos();
    static void DeclareScriptMembers(scripthost::ClassBuilder<BoxHazard>& c);
};

class FreezeBox : public BoxHazard
{
    ZORVA_SCRIPT_CLASS(FreezeBox, BoxHazard, "", "FreezeBox")
  public:
    void OnPlayerInside(Player* player) override;
};

class SnowBox : public BoxHazard
{
    ZORVA_SCRIPT_CLASS(SnowBox, BoxHazard, "", "SnowBox")
  public:
    void OnPlayerInside(Player* player) override;
};

class BreakableObstacle : public Hazard
{
    ZORVA_SCRIPT_CLASS(BreakableObstacle, Hazard, "", "BreakableObstacle")
  public:
    ZorvaEngine::GameObject* breakPrefab = nullptr;
    // Player identifiers that break it.
    scripthost::ArrayOf<scripthost::ManagedString*>* breakerKinds = nullptr;
    float radius = 1.0f;
    // Added to the position in world space.
    ZorvaEngine::Vector3 offset{0.0f, 0.0f, 0.0f};

    void Update();
    void OnDrawGizmos();
    static void DeclareScriptMembers(scripthost::ClassBuilder<BreakableObstacle>& c);
};

class FreezeZone : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(FreezeZone, ZorvaEngine::MonoBehaviour, "", "FreezeZone")
  public:
    float width = 1.0f;
    float height = 1.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;

    void Start();
    void Update();
    void OnDrawGizmos();
    static void DeclareScriptMembers(scripthost::ClassBuilder<FreezeZone>& c);
};

void DeclareHazardScriptClasses(scripthost::ModuleBuilder& m);
