#pragma once
// Player: the behaviour at the root of every player character. The character the user steers is one Player
// object at a time, but the game swaps forms by despawning one object and spawning another, so the active
// one is a static (Player.current) that PlayerManager keeps. This declaration carries what the game flow
// reads of a player: its identifier, the camera offsets and the input, gift and contact hooks; the forms
// override the hooks.

#include "Game/Player/GameEvent.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class Player : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Player, ZorvaEngine::MonoBehaviour, "", "Player")
  public:
    // The active player (role 0 of PlayerManager); null when none. A destroyed player compares equal to null
    // under the engine's object equality.
    static Player* current;
    // Raised by the player forms with the player when it leaves the ground.
    static inline GameEvent<Player*> TookOff;

    // Serialized settings (prefab data).
    scripthost::ManagedString* identifier = nullptr;
    // Added by the game camera to its follow offset while this player is current.
    ZorvaEngine::Vector3 cameraOffset{0.0f, 0.0f, 0.0f};
    // While set the game camera uses fixedCameraOffset instead of the offset it computes.
    bool useFixedCameraOffset = false;
    ZorvaEngine::Vector3 fixedCameraOffset{0.0f, 0.0f, 0.0f};

    // The input hook: 1.0 while the screen is held, 0.0 when released (a test controller passes -1.0 for the
    // right half). Empty in the base.
    virtual void SetInput(float value) {}
    virtual float GetInput() { return 0.0f; }
    // The camera's focus point (world position); the player's own position in the base.
    virtual ZorvaEngine::Vector3 GetAnchorPosition();
    // The gift hook (a gift object and whether it is taken); empty in the base.
    virtual void ReceiveGift(scripthost::ManagedObject* gift, bool taken) {}
    // Whether an attachment of that name sits on the player; false in the base, which has no attach nodes yet.
    virtual bool HasAttachmentNamed(scripthost::ManagedString* name) { return false; }

    static Player* get_current() { return current; }
    static void set_current(Player* value) { current = value; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<Player>& c);
};

// The player classes of the game's module.
void DeclarePlayerScriptClasses(scripthost::ModuleBuilder& m);
