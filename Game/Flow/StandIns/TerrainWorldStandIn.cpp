/*
 * Answers ground queries from one straight line and logs restarts and enable switches.
 * SampleGround is the base of the other two queries, so hasGround switches all three off together.
 * Awake and OnDestroy keep the static list that First searches.
 */
#include "Game/Flow/StandIns/TerrainWorldStandIn.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/StandIns/StandInCallLog.h"

#include <algorithm>

std::vector<TerrainWorldStandIn*> TerrainWorldStandIn::instances;

bool TerrainWorldStandIn::SampleGround(float x, float& height)
{
    // Set before the check, so a caller without ground gets 0 along with false.
    height = 0.0f;
    if (!hasGround)
        return false;
    // With groundHeight 2 and groundSlope -0.5, x = 4 gives 0.
    height = groundHeight + groundSlope * x;
    return true;
}

bool TerrainWorldStandIn::SampleGroundContact(float x, float& y, ZorvaEngine::Vector3& normal, bool skipPieces)
{
    normal = ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f);
    if (!SampleGround(x, y))
        return false;
    // The line runs along (1, slope), so (-slope, 1) is perpendicular to it and points up. A slope
    // of 0.75 gives (-0.6, 0.8).
    normal = ZorvaEngine::Vector3(-groundSlope, 1.0f, 0.0f).get_normalized();
    return true;
}

bool TerrainWorldStandIn::HeightAboveChord(ZorvaEngine::Vector3 position, float& height)
{
    // SampleGround zeroes its output on failure; the local takes that, so the caller's height
    // stays as it was.
    float ground = 0.0f;
    if (!SampleGround(position.x, ground))
        return false;
    // Measured straight down, not perpendicular to the slope; below the line it is negative.
    height = position.y - ground;
    return true;
}

void TerrainWorldStandIn::Restart()
{
    StandInCallLog::Record("TerrainWorld.Restart");
}

void TerrainWorldStandIn::OnEnable()
{
    StandInCallLog::Record("TerrainWorld.Enable");
}

void TerrainWorldStandIn::OnDisable()
{
    StandInCallLog::Record("TerrainWorld.Disable");
}

TerrainWorldStandIn* TerrainWorldStandIn::First()
{
    // Skips worlds that are still listed but no longer live.
    for (TerrainWorldStandIn* world : instances)
        if (flowtext::IsLive(world))
            return world;
    return nullptr;
}

void TerrainWorldStandIn::Awake()
{
    instances.push_back(this);
}

void TerrainWorldStandIn::OnDestroy()
{
    instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
}

void TerrainWorldStandIn::DeclareScriptMembers(scripthost::ClassBuilder<TerrainWorldStandIn>& c)
{
    c.Field<&TerrainWorldStandIn::groundHeight>("groundHeight")
        .Field<&TerrainWorldStandIn::groundSlope>("groundSlope")
        .Field<&TerrainWorldStandIn::hasGround>("hasGround")
        .Method<&TerrainWorldStandIn::Awake>("Awake")
        .Method<&TerrainWorldStandIn::OnEnable>("OnEnable")
        .Method<&TerrainWorldStandIn::OnDisable>("OnDisable")
        .Method<&TerrainWorldStandIn::OnDestroy>("OnDestroy");
}
