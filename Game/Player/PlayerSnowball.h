#pragma once
// PlayerSnowball: the character rolled up inside a growing snowball. The rolling (growth, spin, surface
// effects, the touch) belongs to the SnowballRoller on the same object; this form keeps the ball alive for
// lifetime seconds, makes its trail widen with the ball and one speed-driven value (the rolling sound's
// volume) follow its speed, and ends it in one of two ways: it breaks back into the restore form when its time
// is up or when it has slowed down (Broke), or it turns into the follow-up form when its spin drops to
// followUpSpin (SpunOut). The spawn protection is the grace in which a fresh ball neither breaks for being
// slow nor spins out. Power level and attachments go on to the form that follows.

#include "Game/Player/Player.h"
#include "Game/World/Terrain/GameEvent.h"
#include "Runtime/ScriptInterface/AudioAPI.h"

class PlayerSnowball;
class SnowballRoller;

class PlayerSnowball : public Player
{
    ZORVA_SCRIPT_CLASS(PlayerSnowball, Player, "", "PlayerSnowball")
  public:
    // (this ball, the player that goes on after the follow-up form started), raised whether or not that
    // player is the active one.
    static inline GameEvent<PlayerSnowball*, Player*> SpunOut;
    // (this ball, the player that goes on after the ball broke), raised likewise.
    static inline GameEvent<PlayerSnowball*, Player*> Broke;

    // ---- Settings (serialized, in order after the Player's) ----
    // The key stunt and hint listeners read; the fixed literal when the data leaves it empty.
    scripthost::ManagedString* formKey = nullptr;
    ZorvaEngine::GameObject* restoreForm = nullptr;
    ZorvaEngine::GameObject* breakEffectPrefab = nullptr;
    // Without it the ball only ever breaks.
    ZorvaEngine::GameObject* followUpForm = nullptr;
    SoundRef* followUpSound = nullptr;
    // Put on the ball (pooled) when it breaks.
    ZorvaEngine::GameObject* burstPrefab = nullptr;
    TrailLineRef* trailLine = nullptr;
    // Its volume scales with the ball's speed.
    ZorvaEngine::AudioSource* speedDriven = nullptr;
    SnowballRoller* roller = nullptr; // found when the form wakes
    float minSpeed = 10.0f;           // at or below this speed (outside protection) the ball breaks
    float followUpSpin = 0.0f;        // at or below this spin (degrees per second, outside protection) it spins out
    float lifetime = 10.0f;           // seconds before the ball breaks by itself
    // ---- State ----
    float baseTrailWidth = 0.0f; // the trail's width at wake, per unit of motor radius
    float baseSpeedValue = 0.0f; // speedDriven's volume at wake, reached at the motor's cap
    float airTime = 0.0f;        // seconds airborne in a row
    float groundTime = 0.0f;     // seconds grounded in a row
    float age = 0.0f;            // seconds since enable

    void FixedStep() override;
    void OnEnabled() override;
    void Initialise() override;
    void SetInput(float value) override;
    float GetInput() override;
    scripthost::ManagedString* GetFormKey() override;

    // |age - lifetime|: what the upgrade stat reads of a snowball.
    float GetTimeLeft();
    SnowballRoller* GetRoller() { return roller; }
    void Break();
    void SpinOut();

    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerSnowball>& c);

  private:
    // The shared start of both endings: despawns the ball and spawns the form in its place with the ball's
    // velocity and power level; the attachments are taken into `removed`. Null when nothing was spawned.
    Player* EndInto(ZorvaEngine::GameObject* form, ZorvaEngine::Quaternion rotation,
                    std::vector<AttachmentRef*>& removed);
    // The attachment whose interaction the next form may use starts at once; the player it yields (or the
    // form itself) receives the rest.
    Player* HandOver(Player* next, std::vector<AttachmentRef*>& removed);
};

// The snowball form and its roller; the snowball's upgrade stat reader.
void DeclareSnowballScriptClasses(scripthost::ModuleBuilder& m);
