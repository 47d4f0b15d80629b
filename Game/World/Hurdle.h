#pragma once
// Hurdle: detects that the current player jumped over (or under) an obstacle: the movement from one frame to
// the next must cross the entry line while the player is airborne, and a later movement the exit line before
// the player lands. Each clean pass is announced with the side of the overhanging terrain recorded when the
// hurdle armed. Nothing happens to the player; the event feeds stunts, achievements and statistics. Without
// listeners the hurdle never arms, but it keeps following the player's position.

#include "Game/Player/GameEvent.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

class Player;

class Hurdle : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Hurdle, ZorvaEngine::MonoBehaviour, "", "Hurdle")
  public:
    // Raised with (player, hurdle, passed under the overhang) for each clean pass.
    static inline GameEvent<Player*, Hurdle*, bool> Cleared;

    // Serialized, in order. The lines' ends are in the hurdle's local space.
    scripthost::ManagedString* label = nullptr;
    bool checkOverhangSide = true;
    ZorvaEngine::Vector3 entryStart{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 entryEnd{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 exitStart{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 exitEnd{0.0f, 0.0f, 0.0f};
    // The same points in world space, from the start on.
    ZorvaEngine::Vector3 entryStartWorld{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 entryEndWorld{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 exitStartWorld{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 exitEndWorld{0.0f, 0.0f, 0.0f};
    // The current player's position in the previous frame.
    ZorvaEngine::Vector3 previousPosition{0.0f, 0.0f, 0.0f};
    bool armed = false;
    bool armedUnder = false;

    void Arm(bool under);
    void Disarm();

    void Awake();
    void Start();
    void Update();
    void OnEnable() { m_Tracking = false; }
    void OnDisable() { Disarm(); }
    void OnDrawGizmos();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Hurdle>& c);

  private:
    bool Crosses(ZorvaEngine::Vector3 from, ZorvaEngine::Vector3 to, ZorvaEngine::Vector3 a, ZorvaEngine::Vector3 b);
    GameEvent<Player*>::Token m_Landing = 0;
    // previousPosition holds the player's position of an earlier frame.
    bool m_Tracking = false;
};

void DeclareHurdleScriptClasses(scripthost::ModuleBuilder& m);
