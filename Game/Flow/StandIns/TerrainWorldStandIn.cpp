#include "Game/Flow/StandIns/TerrainWorldStandIn.h"

#include "Game/Flow/FlowText.h"

#include <algorithm>

std::vector<TerrainWorldStandIn*> TerrainWorldStandIn::instances;

bool TerrainWorldStandIn::SampleGround(float x, float& height)
{
    height = 0.0f;
    if (!hasGround)
        return false;
    height = groundHeight + groundSlope * x;
    return true;
}

TerrainWorldStandIn* TerrainWorldStandIn::First()
{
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
        .Method<&TerrainWorldStandIn::OnDestroy>("OnDestroy");
}
