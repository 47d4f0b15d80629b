#pragma once
// UIRealClock: the toolkit's frame clock on real time, unaffected by the engine's time scale, so interface
// motion keeps running while the game is paused. One clock per process, made on first use on an object kept
// across scene loads; its Update takes the real time once per frame, so every reader of a frame sees the
// same values (a reader before the first Update sees the creation time and a delta of 0).

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace Toolkit
{
class UIRealClock : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIRealClock, ZorvaEngine::MonoBehaviour, "Toolkit", "UIRealClock")
  public:
    float realTime = 0.0f;  // real seconds since start-up at the last update
    float realDelta = 0.0f; // real seconds between the last two updates

    static UIRealClock* instance;

    // Real seconds since start-up at the clock's last update (makes the clock when there is none).
    static float GetTime();
    // Real seconds of the last frame (makes the clock when there is none).
    static float GetDeltaTime();
    // A new clock on its own object named ClockObjectName, kept across scene loads.
    static void Spawn();

    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIRealClock>& c);
};
} // namespace Toolkit
