/*
 * Detects a player clearing a hurdle in the air by following its position from frame to frame
 * against two lines. Crossing the entry line arms the hurdle, crossing the exit line while armed
 * raises Cleared, and a landing in between disarms it. Start has to place the lines in the world
 * before Update can test them. The armed flag and the landing subscription are set and dropped
 * together.
 */
#include "Game/World/Hurdle.h"

#include "Game/Flow/FlowText.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Player.h"
#include "Game/World/Terrain/GeometryUtils.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"

using flowtext::IsLive;
using ZorvaEngine::Vector3;

void Hurdle::Awake()
{
    if (label == nullptr)
        label = flowtext::Str("");
}

// The lines are converted once, so a hurdle moved later keeps testing the place where it started.
void Hurdle::Start()
{
    ZorvaEngine::Transform* own = get_transform();
    entryStartWorld = own->TransformPoint(entryStart);
    entryEndWorld = own->TransformPoint(entryEnd);
    exitStartWorld = own->TransformPoint(exitStart);
    exitEndWorld = own->TransformPoint(exitEnd);
}

// The early return keeps one landing subscription per arming; a second would overwrite m_Landing
// and leave the first without a token.
void Hurdle::Arm(bool under)
{
    if (armed)
        return;
    armed = true;
    armedUnder = under;
    m_Landing = Player::Landed.Add(
        [this](Player*)
        {
            if (IsLive(this))
                Disarm();
        });
}

// Does nothing when not armed, so callers need not check first. It also runs from inside the
// Landed event.
void Hurdle::Disarm()
{
    if (!armed)
        return;
    armed = false;
    Player::Landed.Remove(m_Landing);
    m_Landing = 0;
}

// Only the yes or no is used; the meeting point is dropped.
bool Hurdle::Crosses(Vector3 from, Vector3 to, Vector3 a, Vector3 b)
{
    Vector3 at;
    return GeometryUtils::LineIntersection(from, to, a, b, at);
}

void Hurdle::Update()
{
    Player* player = Player::current;
    if (!IsLive(player))
    {
        // With the player gone, a half-finished jump must not be completed by the next player.
        Disarm();
        previousPosition = Vector3(0.0f, 0.0f, 0.0f);
        m_Tracking = false;
        return;
    }
    const Vector3 p = player->get_transform()->get_position();
    // Until a frame has recorded the player's position, previousPosition is no position of the player: the
    // step from it to the player is not a movement that may cross the lines.
    if (Cleared.HasHandlers() && m_Tracking && previousPosition.x < p.x)
    {
        if (!armed)
        {
            CircleCollider* motor = player->GetMotor();
            // A player without a live motor does not count as airborne and cannot arm the hurdle.
            const bool airborne = IsLive(motor) && !motor->IsGrounded();
            if (airborne && !checkOverhangSide)
            {
                if (Crosses(previousPosition, p, entryStartWorld, entryEndWorld))
                    Arm(false);
            }
            else if (airborne)
            {
                TerrainWorld* world = TerrainWorld::Get(0);
                if (world != nullptr)
                {
                    const bool u = world->IsAtOrBelowSurface(p);
                    const bool h = world->IsAtOrBelowSurface(get_transform()->get_position());
                    // Player and hurdle must be on the same side of the surface. Both at or below
                    // it arms with true, both above with false, and one of each does not arm.
                    if (u == h && Crosses(previousPosition, p, entryStartWorld, entryEndWorld))
                        Arm(u);
                }
            }
        }
        else if (Crosses(previousPosition, p, exitStartWorld, exitEndWorld))
        {
            // The side is copied and the hurdle disarmed before the event goes out, so handlers
            // find it ready to be armed again.
            const bool under = armedUnder;
            Disarm();
            Cleared.Raise(player, this, under);
        }
    }
    // Recorded even when no test ran, so the next step always spans a single frame.
    previousPosition = p;
    m_Tracking = true;
}

void Hurdle::OnDrawGizmos()
{
    // Draws the world-space lines that Update tests, not the local endpoints.
    ZorvaEngine::Gizmos::set_color(ZorvaEngine::Color::get_yellow());
    ZorvaEngine::Gizmos::DrawLine(entryStartWorld, entryEndWorld);
    ZorvaEngine::Gizmos::DrawLine(exitStartWorld, exitEndWorld);
}

void Hurdle::DeclareScriptMembers(scripthost::ClassBuilder<Hurdle>& c)
{
    c.Field<&Hurdle::label>("label")
        .Field<&Hurdle::checkOverhangSide>("checkOverhangSide")
        .Field<&Hurdle::entryStart>("entryStart")
        .Field<&Hurdle::entryEnd>("entryEnd")
        .Field<&Hurdle::exitStart>("exitStart")
        .Field<&Hurdle::exitEnd>("exitEnd")
        .Field<&Hurdle::entryStartWorld>("entryStartWorld", scripthost::kFieldPrivate)
        .Field<&Hurdle::entryEndWorld>("entryEndWorld", scripthost::kFieldPrivate)
        .Field<&Hurdle::exitStartWorld>("exitStartWorld", scripthost::kFieldPrivate)
        .Field<&Hurdle::exitEndWorld>("exitEndWorld", scripthost::kFieldPrivate)
        .Field<&Hurdle::previousPosition>("previousPosition", scripthost::kFieldPrivate)
        .Field<&Hurdle::armed>("armed", scripthost::kFieldPrivate)
        .Field<&Hurdle::armedUnder>("armedUnder", scripthost::kFieldPrivate)
        .Method<&Hurdle::Arm>("Arm")
        .Method<&Hurdle::Disarm>("Disarm")
        .Method<&Hurdle::Awake>("Awake")
        .Method<&Hurdle::Start>("Start")
        .Method<&Hurdle::Update>("Update")
        .Method<&Hurdle::OnEnable>("OnEnable")
        .Method<&Hurdle::OnDisable>("OnDisable")
        .Method<&Hurdle::OnDrawGizmos>("OnDrawGizmos");
}

void DeclareHurdleScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<Hurdle>();
}
