#pragma once
// PlayerGlider: the player form that flies. Its motion and its touch belong to the GliderFlight component on
// the same object, so the form hands the player's motor and input through to it; everything else is the
// player base.

#include "Game/Player/Player.h"

class GliderFlight;

class PlayerGlider : public Player
{
    ZORVA_SCRIPT_CLASS(PlayerGlider, Player, "", "PlayerGlider")
  public:
    GliderFlight* glider = nullptr; // found when the form starts

    void OnStart() override;
    CircleCollider* GetMotor() override;
    void SetInput(float value) override;
    float GetInput() override;
    scripthost::ManagedString* GetFormKey() override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerGlider>& c);

  private:
    // The flight component, looked up when the form has not started yet: a change of form hands its velocity
    // and touch to a copy spawned in the same step, before its start.
    GliderFlight* Flight();
};

// The glider form, its flight and the anchor spawner.
void DeclareGliderScriptClasses(scripthost::ModuleBuilder& m);
