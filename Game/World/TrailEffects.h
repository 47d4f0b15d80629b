#pragma once
// Drivers that show and scale a TrailLine by an intensity: SpeedEffect (the skiing player's speed trail with
// a particle burst and a sound whose volume follows the strength) and TrailFader (jumps up to a target and
// fades back down at a fixed rate, hiding the trail once faint). ShakeTrigger asks the game camera for a
// shake that weakens with the distance from the camera.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class SoundEmitter;
class TrailLine;

class SpeedEffect : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SpeedEffect, ZorvaEngine::MonoBehaviour, "", "SpeedEffect")
  public:
    // Serialized, in order.
    TrailLine* trail = nullptr;
    ZorvaEngine::ParticleSystem* burstSystem = nullptr;
    SoundEmitter* sound = nullptr; // found on the object when it wakes
    int32_t burstCount = 10;
    float widthScale = 1.0f; // trail width per unit of strength
    bool shown = false;

    // Above 0 shows the trail at widthScale x strength (and sets the sound's volume to it); 0 or less hides it.
    void SetStrength(float x);
    void Burst();

    void Awake();
    void OnEnable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SpeedEffect>& c);
};

class TrailFader : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TrailFader, ZorvaEngine::MonoBehaviour, "", "TrailFader")
  public:
    // The name under which data invokes SetTarget.
    static constexpr const char* kSetTargetMethod = "SetTarget";
    // Below this the trail counts as gone.
    static constexpr float kHiddenBelow = 0.01f;

    // Serialized, in order.
    TrailLine* trail = nullptr;
    float widthScale = 1.0f;
    float fadeRate = 2.0f; // units of intensity per second
    float current = 0.0f;
    float target = 0.0f;

    void SetTarget(float x) { target = x; }

    void OnEnable();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<TrailFader>& c);
};

class ShakeTrigger : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ShakeTrigger, ZorvaEngine::MonoBehaviour, "", "ShakeTrigger")
  public:
    // The name under which data invokes Shake.
    static constexpr const char* kShakeMethod = "Shake";

    // Serialized, in order.
    float strength = 1.0f;
    float duration = 1.0f; // seconds
    float range = 10.0f;   // world units from the camera at which the shake fades to nothing
    bool keepActive = false;

    // Strength falls off linearly with the x-y distance to the camera; nothing at range or beyond.
    void Shake();

    // Shakes once, then deactivates the object unless keepActive is set.
    void OnEnable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ShakeTrigger>& c);
};

void DeclareTrailEffectScriptClasses(scripthost::ModuleBuilder& m);
