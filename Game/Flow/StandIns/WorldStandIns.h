#pragma once
// What the game-state manager, the camera and the tips call of the slope world and the skier until those
// areas land. Each records its calls in the stand-ins' call log.
// - SkierStandIn: a player form for tests: it records its input hook, gift, hit and freeze calls (a freeze
//   changes it into `frozenForm` when that is set); DespawnAll hands every surface piece back to the pool.

#include "Game/Player/Player.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class SkierStandIn : public Player
{
    ZORVA_SCRIPT_CLASS(SkierStandIn, Player, "", "SkierStandIn")
  public:
    float input = 0.0f;
    // The form a freeze changes it into; none: the freeze does nothing.
    ZorvaEngine::GameObject* frozenForm = nullptr;
    // The rider's jump speeds at no and at full charge, which the flame power-up raises by level.
    float jumpSpeedMin = 10.0f;
    float jumpSpeedMax = 20.0f;

    void SetInput(float value) override;
    void TakeHit(float speedLoss, int32_t flags) override;
    bool Freeze() override;
    float GetInput() override { return input; }
    void ReceiveGift(scripthost::ManagedObject* gift, bool taken) override;
    // Hands every surface piece back to the object pool.
    static void DespawnAll();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SkierStandIn>& c);
};

void DeclareWorldStandInScriptClasses(scripthost::ModuleBuilder& m);
