#pragma once
// Special surfaces made of a LineCollider: each adds a handler to the line's break list (an airborne
// character breaking onto it) and to its contact list (every contact the motor resolves against it) when
// enabled, and removes both when disabled, so a pooled surface enabled again has each handler once.
// - BounceSurface: a springy cushion that reflects the character, animates its bouncy mesh and plays a sound.
// - LaunchSurface: a booster whose texture scrolls and wobbles; breaking onto it throws the character up and
//   forward, and the first contact ever gives the player a power-up.
// - CoinSurface: a booster that pays coins, once on the throw and then regularly while the character slides.
// A character is the player's when its motor is Player.current's.

#include "Game/World/Terrain/GameEvent.h"
#include "Game/World/Terrain/GeometryUtils.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>

class BouncySurfaceMesh;
class CircleCollider;
class LineCollider;
class Sound;

// The handlers a surface keeps on its line collider from enable to disable.
struct LineSurfaceHandlers
{
    LineCollider* line = nullptr;
    GameEvent<ContactInfo, CircleCollider*>::Token onBreak = 0;
    GameEvent<ContactInfo, CircleCollider*>::Token onContact = 0;

    void Add(LineCollider* collider, GameEvent<ContactInfo, CircleCollider*>::Handler broke,
             GameEvent<ContactInfo, CircleCollider*>::Handler touched);
    void Remove();
};

class BounceSurface : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BounceSurface, ZorvaEngine::MonoBehaviour, "", "BounceSurface")
  public:
    // Serialized, in order.
    BouncySurfaceMesh* surfaceMesh = nullptr;
    LineCollider* lineCollider = nullptr;
    scripthost::ArrayOf<Sound*>* bounceSounds = nullptr;
    // Multipliers of the reflected velocity (the scene data supplies them).
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    // Added to the reflected velocity.
    ZorvaEngine::Vector3 boost{1.0f, 0.0f, 0.0f};

    void Bounce(ContactInfo contact, CircleCollider* motor);
    void Press(ContactInfo contact, CircleCollider* motor);

    void OnEnable();
    void OnDisable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<BounceSurface>& c);

  private:
    LineSurfaceHandlers m_Handlers;
};

class LaunchSurface : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(LaunchSurface, ZorvaEngine::MonoBehaviour, "", "LaunchSurface")
  public:
    // Serialized, in order.
    ZorvaEngine::MeshFilter* meshFilter = nullptr;
    LineCollider* lineCollider = nullptr;
    // The mesh's texture coordinates as they were at start.
    scripthost::ArrayOf<ZorvaEngine::Vector2>* baseUVs = nullptr;
    // Texture units per second the coordinates scroll down.
    float scrollSpeed = 1.0f;
    // Contacts seen for the one-time power-up; never reset.
    int32_t powerUpCount = 0;
    // Carried by the data; nothing reads it.
    ZorvaEngine::Vector3 launchDirection{1.0f, 0.0f, 0.0f};

    void Launch(ContactInfo contact, CircleCollider* motor);
    void OneTimePowerUp(ContactInfo contact, CircleCollider* motor);

    void Start();
    void Update();
    void OnEnable();
    void OnDisable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<LaunchSurface>& c);

  private:
    LineSurfaceHandlers m_Handlers;
};

class CoinSurface : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CoinSurface, ZorvaEngine::MonoBehaviour, "", "CoinSurface")
  public:
    // Serialized, in order.
    LineCollider* lineCollider = nullptr;
    // Spawned at the contact point with each slide payout.
    ZorvaEngine::GameObject* sparkPrefab = nullptr;
    Sound* slideSound = nullptr;
    Sound* launchSound = nullptr;
    // Mirrored at random on every enable.
    ZorvaEngine::Transform* decoration = nullptr;
    int32_t launchCoins = 10;
    // Seconds of sliding per coin (the timer must pass it).
    float coinInterval = 0.5f;
    float slideTimer = 0.0f;
    int32_t powerUpCount = 0;
    // Carried by the data; nothing reads it.
    ZorvaEngine::Vector3 launchDirection{1.0f, 0.0f, 0.0f};

    void LaunchWithCoins(ContactInfo contact, CircleCollider* motor);
    void SlidePayout(ContactInfo contact, CircleCollider* motor);

    void OnEnable();
    void OnDisable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<CoinSurface>& c);

  private:
    LineSurfaceHandlers m_Handlers;
};

void DeclareLineSurfaceScriptClasses(scripthost::ModuleBuilder& m);
