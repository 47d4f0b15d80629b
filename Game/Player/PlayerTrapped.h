#pragma once
// The two forms that trap the character for a while: PlayerJellyCube, caught in a tumbling block of jelly that
// the engine's 2D physics moves (a 2D rigid body on the object), and PlayerPiledrive, stuck head first in the
// snow on its character motor. Both share the escape rule: the trap lasts trapTime seconds, every fresh press
// of the input (the exact value 1.0, counted once while held, and at most once per tapInterval of trap time)
// takes tapTimeBonus off, and when the time is up the form releases the character: it spawns its restore form
// with a launch velocity and announces BrokeFree. While trapped the character is always protected and can
// always be caught (once per life: the game-state manager is told once). Attachments, carried layers and the power
// level are not passed on (the skiing form drops or collects them before it traps the character).

#include "Game/Player/Player.h"
#include "Game/World/Terrain/GameEvent.h"

class PlayerJellyCube;
class PlayerPiledrive;

class PlayerJellyCube : public Player
{
    ZORVA_SCRIPT_CLASS(PlayerJellyCube, Player, "", "PlayerJellyCube")
  public:
    // (this cube, the released player), raised when the released player is the active one.
    static inline GameEvent<PlayerJellyCube*, Player*> BrokeFree;

    // ---- Settings (serialized, in order after the Player's) ----
    ZorvaEngine::GameObject* restoreForm = nullptr;
    ZorvaEngine::GameObject* breakEffectPrefab = nullptr;
    scripthost::ArrayOf<SoundRef*>* shakeSounds = nullptr;   // one when enabled, on each shake and on release
    scripthost::ArrayOf<SoundRef*>* releaseSounds = nullptr; // one on release
    // Thrown away from the release point; the data must set it (a release without one throws nothing).
    ZorvaEngine::GameObject* debrisPrefab = nullptr;
    ZorvaEngine::GameObject* releaseEffectPrefab = nullptr;
    float trapTime = 3.0f;       // seconds before the cube breaks by itself
    float releaseSpeedX = 20.0f; // release velocity along the world's x axis
    float releaseSpeedY = 10.0f; // along the world's y axis
    float tapTimeBonus = 0.1f;   // trap time taken off by a counted tap
    float tapInterval = 0.2f;    // least trap time between two counted taps
    // ---- State ----
    float remaining = 0.0f;        // trap time left
    float lastTapRemaining = 0.0f; // remaining at the last counted tap (or at enable)
    bool inputHeld = false;        // the input was at 1.0 at the last call

    void FixedStep() override;
    void OnEnabled() override;
    bool CanBeCaught() override { return !caught; }
    void SetInput(float value) override;
    float GetInput() override { return 0.0f; }
    bool IsProtected() override { return true; }
    scripthost::ManagedString* GetFormKey() override;

    // A torque impulse that sets the cube spinning (without a 2D rigid body only its sound plays).
    void Shake();
    void Release();

    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerJellyCube>& c);
};

class PlayerPiledrive : public Player
{
    ZORVA_SCRIPT_CLASS(PlayerPiledrive, Player, "", "PlayerPiledrive")
  public:
    // (this form, the released player), raised when the released player is the active one.
    static inline GameEvent<PlayerPiledrive*, Player*> BrokeFree;

    // ---- Settings (serialized, in order after the Player's) ----
    ZorvaEngine::GameObject* restoreForm = nullptr;
    ZorvaEngine::GameObject* breakEffectPrefab = nullptr;
    SoundRef* releaseSound = nullptr;
    float trapTime = 3.0f;
    float releaseSpeedX = 20.0f; // along the form's own right axis
    float releaseSpeedY = 10.0f; // along the form's own up axis
    float tapTimeBonus = 0.1f;
    float tapInterval = 0.2f;
    // ---- State ----
    float remaining = 0.0f;
    float lastTapRemaining = 0.0f;
    bool inputHeld = false;

    void FixedStep() override;
    void OnEnabled() override;
    bool CanBeCaught() override { return !caught; }
    void SetInput(float value) override;
    float GetInput() override { return 0.0f; }
    bool IsProtected() override { return true; }
    scripthost::ManagedString* GetFormKey() override;

    void Release();

    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerPiledrive>& c);
};

// The two trapped forms.
void DeclareTrappedScriptClasses(scripthost::ModuleBuilder& m);
