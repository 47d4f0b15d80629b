#pragma once
// DoorTrigger: a swinging door on the slope. The player's entry, or any skiing character near the view
// coming close while the door is shut, opens it: the leaf turns from startAngle to openAngle over
// openDuration, the open sound (or, once open, the re-open sound) and now and then an extra sound play, and
// the first opening shows the opening prefab. A mounted player whose mount is listed breaks the door instead
// of riding through: it takes a hit and the breakable piece is replaced by its broken version. Every entry of
// the active player is announced. Enabling the door (the object pool handing it out again) shuts it.
//
// BreakablePiece: the replaceable part of doors and interaction triggers. Asked, or swallowed by the pursuing
// hazard near the view, it puts its replacement prefab in its place and returns itself to the object pool.

#include "Game/World/InteractiveObject.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

class Sound;
class SoundSourceSettings;

class BreakablePiece : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BreakablePiece, ZorvaEngine::MonoBehaviour, "", "BreakablePiece")
  public:
    // Serialized, in order. The replacement appears at localOffset in the piece's own frame.
    ZorvaEngine::GameObject* replacementPrefab = nullptr;
    ZorvaEngine::Vector3 localOffset{0.0f, 0.0f, 0.0f};

    // Spawns the replacement (when set) and hands the piece back to the pool (also without a replacement).
    void Replace();
    void Update();
    void OnDrawGizmos();
    static void DeclareScriptMembers(scripthost::ClassBuilder<BreakablePiece>& c);
};

class DoorTrigger : public InteractiveObject
{
    ZORVA_SCRIPT_CLASS(DoorTrigger, InteractiveObject, "", "DoorTrigger")
  public:
    enum DoorState : int32_t
    {
        kClosed = 0,
        kOpening = 1,
        kOpen = 2,
    };

    // Raised with (player, door) for every entry of the active player.
    static inline GameEvent<Player*, DoorTrigger*> Entered;

    // Serialized, in order.
    scripthost::ManagedString* label = nullptr;
    ZorvaEngine::Transform* door = nullptr;
    SoundSourceSettings* audioSettings = nullptr;
    Sound* openSound = nullptr;
    Sound* reopenSound = nullptr;
    scripthost::ArrayOf<Sound*>* extraSounds = nullptr;
    ZorvaEngine::GameObject* openPrefab = nullptr;
    // Form keys of the mounted forms that break the door.
    scripthost::ArrayOf<scripthost::ManagedString*>* breakingMounts = nullptr;
    BreakablePiece* breakablePiece = nullptr;
    ZorvaEngine::AudioSource* audioSource = nullptr; // made at start
    float startAngle = -45.0f;                       // yaw of the leaf, degrees
    float openAngle = 0.0f;
    float openDuration = 0.5f; // seconds
    float extraSoundChance = 0.25f;
    bool powerUpOnEntry = false;
    int32_t state = kClosed;
    float openTimer = 0.0f; // seconds since the opening began
    int32_t extraSoundIndex = 0;

    void Open();

    void Initialise() override;
    void ResetTrigger() override;
    void OnPlayerEnter(Player* player) override;
    void CheckPlayers() override;
    void Awake();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DoorTrigger>& c);

  private:
    // While closed: the first skiing character within reach and near the view opens the door.
    void OpenForNearbySkier();
    void Swing();
    void PlayOneShot(Sound* sound);
};

void DeclareDoorTriggerScriptClasses(scripthost::ModuleBuilder& m);
