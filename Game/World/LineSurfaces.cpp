/*
 * Connects three kinds of surface to the events of a LineCollider and changes the motor that hits
 * them. OnEnable hands two callbacks to LineSurfaceHandlers, the first for breaks and the second
 * for contacts, and OnDisable takes them back. Breaks set the motor's velocity and rotation;
 * contacts press the mesh, pay coins or give the one-time power-up. The launch and coin surfaces
 * share Throw and the one-time counter logic, and power-ups go only to the current player's motor.
 */
#include "Game/World/LineSurfaces.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Player.h"
#include "Game/World/BouncySurfaceMesh.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/WorldConstants.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

#include <algorithm>
#include <cmath>

using flowtext::IsLive;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
// Used as the fixed view axis of each LookRotation here, so characters turn only about z, within
// the x-y plane.
const Vector3 kForward(0.0f, 0.0f, 1.0f);

bool IsPlayersMotor(CircleCollider* motor)
{
    Player* player = Player::current;
    return IsLive(player) && IsLive(motor) && ZorvaEngine::Object::op_Equality(player->GetMotor(), motor);
}

void PowerUpCurrentPlayer()
{
    if (IsLive(Player::current))
        Player::current->PowerUp();
}

void AddCoins(int32_t coins)
{
    if (SlopeGameManager* manager = SlopeGameManager::Live())
        manager->AddCoins(coins);
}

void PlaySound(Sound* sound)
{
    if (SoundManager* manager = SoundManager::Live())
        manager->Play(sound);
}

// The surface sounds play only for the characters that carry the named component.
bool MayPlaySurfaceSound(Sound* sound, CircleCollider* motor)
{
    return IsLive(sound) && IsLive(motor) &&
           IsLive(motor->get_gameObject()->GetComponent(flowtext::Str(WorldConstants::kSurfaceSoundComponent)));
}

// The throw of a launch or coin surface: up and forward, facing along the throw.
void Throw(CircleCollider* motor)
{
    // The velocity is replaced, not added to, so the speed of the approach has no effect on the
    // throw.
    motor->velocity = Vector3(WorldConstants::kSurfaceLaunchSpeedX, WorldConstants::kSurfaceLaunchSpeedY, 0.0f);
    // An up vector of (-1, 1) is a turn of 45 degrees about z, which points the character's own x
    // axis along (1, 1). The angle is fixed and does not follow from the two speed constants.
    motor->get_transform()->set_rotation(
        Quaternion::LookRotation(kForward, Vector3(-1.0f, 1.0f, 0.0f).get_normalized()));
    if (IsPlayersMotor(motor))
        PowerUpCurrentPlayer();
}

// Only the first contact after the object was made counts, whoever made it.
void OneTimePowerUp(int32_t& count, CircleCollider* motor)
{
    if (count >= 1)
        return;
    if (IsPlayersMotor(motor))
        PowerUpCurrentPlayer();
    // Counts for every motor, so if another character touches first, the count goes from 0 to 1
    // and the player's later contact returns early. The early return also keeps the count from
    // growing past 1.
    ++count;
}
} // namespace

void LineSurfaceHandlers::Add(LineCollider* collider, GameEvent<ContactInfo, CircleCollider*>::Handler broke,
                              GameEvent<ContactInfo, CircleCollider*>::Handler touched)
{
    // Drops any earlier registration first, so calling Add twice cannot leave handlers behind
    // whose tokens are lost. With no live collider the struct then stays empty.
    Remove();
    if (!IsLive(collider))
        return;
    line = collider;
    onBreak = collider->onBreak.Add(std::move(broke));
    onContact = collider->onContact.Add(std::move(touched));
}

void LineSurfaceHandlers::Remove()
{
    // The collider may be destroyed before the surface; then there is no list to edit and only the
    // pointer and tokens are cleared. Clearing them also makes a second Remove harmless.
    if (IsLive(line))
    {
        line->onBreak.Remove(onBreak);
        line->onContact.Remove(onContact);
    }
    line = nullptr;
    onBreak = onContact = 0;
}

// ---- BounceSurface ------------------------------------------------------------------------------------------

void BounceSurface::Bounce(ContactInfo contact, CircleCollider* motor)
{
    if (!IsLive(motor))
        return;
    const Vector3 v = motor->velocity;
    const Vector3 n = contact.normal;
    // Mirrors the velocity about the surface, which needs a normal of length 1. For v = (10, -5)
    // and n = (0, 1) the dot product is -5 and r = (10, 5). Scales of 1 and 0.5 make it (10, 2.5),
    // and the default boost gives a final velocity of (11, 2.5).
    Vector3 r = v - 2.0f * Vector3::Dot(v, n) * n;
    r.x *= scaleX;
    r.y *= scaleY;
    motor->velocity = r + boost;
    // Up is r turned a quarter counterclockwise, (10, 2.5) giving (-2.5, 10), so the character
    // faces along the bounce. The boost is left out of this direction.
    motor->get_transform()->set_rotation(Quaternion::LookRotation(kForward, Vector3(-r.y, r.x, 0.0f).get_normalized()));
    // The mesh gets the point in its own local space, the full speed after scaling, and the part
    // of it along the normal: about 10.3 and 2.5 in the example above.
    if (IsLive(surfaceMesh))
        surfaceMesh->AddImpact(r.get_magnitude(), surfaceMesh->get_transform()->InverseTransformPoint(contact.point),
                               std::fabs(Vector3::Dot(r, n)));
    if (SoundManager* manager = SoundManager::Live())
        manager->PlayRandom(bounceSounds);
}

void BounceSurface::Press(ContactInfo contact, CircleCollider* motor)
{
    if (IsLive(surfaceMesh) && IsLive(motor))
        surfaceMesh->Press(surfaceMesh->get_transform()->InverseTransformPoint(contact.point), motor->radius);
}

void BounceSurface::OnEnable()
{
    // The callbacks capture this, so they must not outlive the component's enabled time; OnDisable
    // removes them.
    m_Handlers.Add(
        lineCollider, [this](ContactInfo contact, CircleCollider* motor) { Bounce(contact, motor); },
        [this](ContactInfo contact, CircleCollider* motor) { Press(contact, motor); });
}

void BounceSurface::OnDisable()
{
    m_Handlers.Remove();
}

void BounceSurface::DeclareScriptMembers(scripthost::ClassBuilder<BounceSurface>& c)
{
    c.Field<&BounceSurface::surfaceMesh>("surfaceMesh")
        .Field<&BounceSurface::lineCollider>("lineCollider")
        .Field<&BounceSurface::bounceSounds>("bounceSounds")
        .Field<&BounceSurface::scaleX>("scaleX")
        .Field<&BounceSurface::scaleY>("scaleY")
        .Field<&BounceSurface::boost>("boost")
        .Method<&BounceSurface::OnEnable>("OnEnable")
        .Method<&BounceSurface::OnDisable>("OnDisable");
}

// ---- LaunchSurface ------------------------------------------------------------------------------------------

void LaunchSurface::Start()
{
    ZorvaEngine::Mesh* mesh = IsLive(meshFilter) ? meshFilter->get_mesh() : nullptr;
    ZorvaEngine::ManagedArray* uvs = IsLive(mesh) ? mesh->get_uv() : nullptr;
    if (uvs == nullptr)
        return;
    // Update overwrites the mesh's coordinates, so the starting values need an array of their own.
    // If the mesh has no coordinates at start, baseUVs stays null and Update does nothing.
    baseUVs = scripthost::NewArrayOf<Vector2>(&scripthost::ClassOf<Vector2>(), uvs->GetLength());
    for (int32_t i = 0; i < uvs->GetLength(); ++i)
        (*baseUVs)[i] = uvs->At<Vector2>(i);
}

void LaunchSurface::Update()
{
    ZorvaEngine::Mesh* mesh = IsLive(meshFilter) ? meshFilter->get_mesh() : nullptr;
    ZorvaEngine::ManagedArray* uvs = IsLive(mesh) ? mesh->get_uv() : nullptr;
    if (uvs == nullptr || baseUVs == nullptr)
        return;
    const float wobble = std::sin(ZorvaEngine::Time::get_time()) * 0.05f;
    const float scroll = scrollSpeed * ZorvaEngine::Time::get_deltaTime();
    float sign = 1.0f;
    // The smaller length keeps both arrays in range if the mesh has changed since the start.
    const int32_t count = std::min(uvs->GetLength(), baseUVs->GetLength());
    for (int32_t i = 0; i < count; ++i)
    {
        Vector2& uv = uvs->At<Vector2>(i);
        // x is rebuilt from the starting value, so the wobble stays within 0.05 of it and cannot
        // drift. y instead builds up from frame to frame: at speed 1 and a frame of 0.02 seconds
        // it falls by 0.02.
        uv.x = (*baseUVs)[i].x + wobble * sign;
        uv.y -= scroll;
        // The sign runs +, -, -, + and then stays +, so vertices 1 and 2 sway against vertex 0 and
        // all those from 3 on.
        if (i == 0 || i == 2)
            sign = -sign;
    }
    // Hands the edited array back to the mesh, from which the next frame's scroll continues.
    mesh->set_uv(uvs);
}

void LaunchSurface::Launch(ContactInfo, CircleCollider* motor)
{
    if (IsLive(motor))
        Throw(motor);
}

void LaunchSurface::OneTimePowerUp(ContactInfo, CircleCollider* motor)
{
    ::OneTimePowerUp(powerUpCount, motor);
}

void LaunchSurface::OnEnable()
{
    m_Handlers.Add(
        lineCollider, [this](ContactInfo contact, CircleCollider* motor) { Launch(contact, motor); },
        [this](ContactInfo contact, CircleCollider* motor) { OneTimePowerUp(contact, motor); });
}

void LaunchSurface::OnDisable()
{
    m_Handlers.Remove();
}

void LaunchSurface::DeclareScriptMembers(scripthost::ClassBuilder<LaunchSurface>& c)
{
    c.Field<&LaunchSurface::meshFilter>("meshFilter")
        .Field<&LaunchSurface::lineCollider>("lineCollider")
        .Field<&LaunchSurface::baseUVs>("baseUVs", scripthost::kFieldPrivate)
        .Field<&LaunchSurface::scrollSpeed>("scrollSpeed")
        .Field<&LaunchSurface::powerUpCount>("powerUpCount", scripthost::kFieldPrivate)
        .Field<&LaunchSurface::launchDirection>("launchDirection")
        .Method<&LaunchSurface::Start>("Start")
        .Method<&LaunchSurface::Update>("Update")
        .Method<&LaunchSurface::OnEnable>("OnEnable")
        .Method<&LaunchSurface::OnDisable>("OnDisable");
}

// ---- CoinSurface --------------------------------------------------------------------------------------------

void CoinSurface::LaunchWithCoins(ContactInfo, CircleCollider* motor)
{
    if (!IsLive(motor))
        return;
    Throw(motor);
    // Paid for any live motor that breaks onto the line; only the power-up inside Throw depends on
    // whose motor it is.
    AddCoins(launchCoins);
    if (MayPlaySurfaceSound(launchSound, motor))
        PlaySound(launchSound);
}

void CoinSurface::SlidePayout(ContactInfo contact, CircleCollider* motor)
{
    // Time is added per contact call, whichever motor made it, and is kept when the sliding stops,
    // so the next slide continues from it.
    slideTimer += ZorvaEngine::Time::get_deltaTime();
    if (slideTimer > coinInterval)
    {
        // The excess is dropped. With an interval of 0.5 and frames of 0.2 seconds, the timer
        // reads 0.2, 0.4, 0.6, pays on the third contact and starts again from 0, not 0.1.
        slideTimer = 0.0f;
        AddCoins(1);
        if (IsLive(sparkPrefab))
            ObjectPool::Spawn(sparkPrefab, contact.point, Quaternion::get_identity());
        if (MayPlaySurfaceSound(slideSound, motor))
            PlaySound(slideSound);
    }
    ::OneTimePowerUp(powerUpCount, motor);
}

void CoinSurface::OnEnable()
{
    m_Handlers.Add(
        lineCollider, [this](ContactInfo contact, CircleCollider* motor) { LaunchWithCoins(contact, motor); },
        [this](ContactInfo contact, CircleCollider* motor) { SlidePayout(contact, motor); });
    if (IsLive(decoration) && ZorvaEngine::Random::Range(0, 100) < 51)
    {
        Vector3 scale = decoration->get_localScale();
        // Flips whatever orientation the last enable left, so a reused surface may turn back to
        // its first look.
        scale.x = -scale.x;
        decoration->set_localScale(scale);
    }
}

void CoinSurface::OnDisable()
{
    m_Handlers.Remove();
}

void CoinSurface::DeclareScriptMembers(scripthost::ClassBuilder<CoinSurface>& c)
{
    c.Field<&CoinSurface::lineCollider>("lineCollider")
        .Field<&CoinSurface::sparkPrefab>("sparkPrefab")
        .Field<&CoinSurface::slideSound>("slideSound")
        .Field<&CoinSurface::launchSound>("launchSound")
        .Field<&CoinSurface::decoration>("decoration")
        .Field<&CoinSurface::launchCoins>("launchCoins")
        .Field<&CoinSurface::coinInterval>("coinInterval")
        .Field<&CoinSurface::slideTimer>("slideTimer", scripthost::kFieldPrivate)
        .Field<&CoinSurface::powerUpCount>("powerUpCount", scripthost::kFieldPrivate)
        .Field<&CoinSurface::launchDirection>("launchDirection")
        .Method<&CoinSurface::OnEnable>("OnEnable")
        .Method<&CoinSurface::OnDisable>("OnDisable");
}

void DeclareLineSurfaceScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<BounceSurface>();
    m.Class<LaunchSurface>();
    m.Class<CoinSurface>();
}
