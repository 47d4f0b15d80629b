#pragma once
// SkierLauncher: sends a skiing player on at a set speed after a short delay, as a launch ramp or cannon does.
// When enabled it holds the skier's pushes to a crawl and grows its visual from nothing over the delay; when
// the delay has passed it sends the skier on along its direction of travel at launchSpeed, lets its pushes
// reach that speed and shows the launch effect. Its sound plays once, on its first frame.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

class PlayerSkier;
class Sound;

class SkierLauncher : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SkierLauncher, ZorvaEngine::MonoBehaviour, "", "SkierLauncher")
  public:
    // The push speed limits while the launch waits.
    static constexpr float kHeldPushSpeedLimit = 10.0f;

    // Serialized, in order.
    Sound* launchSound = nullptr;
    PlayerSkier* skier = nullptr;
    ZorvaEngine::GameObject* visual = nullptr;
    ZorvaEngine::GameObject* launchEffect = nullptr;
    float delay = 0.5f;        // seconds
    float launchSpeed = 80.0f; // units per second
    float timer = 0.0f;
    bool soundPlayed = false;

    void OnEnable();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SkierLauncher>& c);

  private:
    void SetPushLimits(float limit);
    void Launch();
};
