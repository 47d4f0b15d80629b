#pragma once
// FXSurfaceEffect: what a rider shows and plays over one kind of surface: steady particles while it slides,
// lingering ones that go on for lingerTime after it stops, a trail whose width follows the intensity, a
// looping sliding sound at the intensity's volume and one-shot landing and impact sounds. The rider keeps
// one effect per SurfaceType and switches between them as the ground under it changes. Every part is
// optional; a missing one only drops that part.

#include "Game/World/Terrain/GameEvent.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class Sound;
class SoundSourceSettings;
class TrailLine;

class FXSurfaceEffect : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(FXSurfaceEffect, ZorvaEngine::MonoBehaviour, "", "FXSurfaceEffect")
  public:
    // The method the delayed stop of the lingering parts calls by name.
    static constexpr const char* kStopLingeringMethod = "StopLingering";

    // Serialized, in order.
    ZorvaEngine::ParticleEmitter* steadyEmitter = nullptr;
    ZorvaEngine::ParticleEmitter* lingeringEmitter = nullptr;
    ZorvaEngine::ParticleSystem* steadySystem = nullptr;
    ZorvaEngine::ParticleSystem* lingeringSystem = nullptr;
    ZorvaEngine::ParticleSystem* secondSteadySystem = nullptr;
    TrailLine* trail = nullptr;
    SoundSourceSettings* audioSettings = nullptr;
    Sound* loopSound = nullptr;
    Sound* landingSound = nullptr;
    Sound* impactSound = nullptr;
    ZorvaEngine::AudioSource* audio = nullptr; // made when the effect starts
    // Read by the owner that instantiates the prefab under itself: 1 at the prefab's own local offset,
    // otherwise at the owner's origin.
    int32_t attachMode = 0;
    SurfaceType surfaceType = SurfaceTypeDefault;
    float lingerTime = 1.0f;      // seconds
    float trailWidthScale = 2.0f; // trail width per unit of intensity
    float impactInterval = 0.5f;  // least seconds between two impact sounds
    bool emitting = true;
    float lastImpactTime = 0.0f; // game time of the last impact sound

    bool IsEmitting() { return emitting; }
    void SetEmitting(bool on);
    // Owners pass 0 to 1: the trail's width and the source's volume.
    void SetIntensity(float x);
    void SetPosition(ZorvaEngine::Vector3 position);
    ZorvaEngine::Vector3 GetPosition();
    void PlayLandingSound();
    // The speed does not change the sound; a second impact within impactInterval is dropped.
    void PlayImpactSound(float impactSpeed);
    void OnSoundSwitched(bool on);
    void StopLingering();

    void Start();
    void OnEnable();
    void OnDisable();

    static void DeclareScriptMembers(scripthost::ClassBuilder<FXSurfaceEffect>& c);

  private:
    // Over the sliding loop: the loop flag is cleared for the one-shot and set again.
    void PlayOneShot(Sound* sound);
    GameEvent<bool>::Token m_Switched = 0;
};
