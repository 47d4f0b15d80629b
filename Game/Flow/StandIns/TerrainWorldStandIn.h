#pragma once
// TerrainWorldStandIn: what the game flow reads of the terrain worlds until they land: the static list of
// worlds and the ground height at x, from a straight ground line (height = groundHeight + groundSlope x)
// that a test sets.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <vector>

class TerrainWorldStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TerrainWorldStandIn, ZorvaEngine::MonoBehaviour, "", "TerrainWorldStandIn")
  public:
    static std::vector<TerrainWorldStandIn*> instances;
    float groundHeight = 0.0f;
    float groundSlope = 0.0f;
    bool hasGround = true;

    // The ground height at x; false when no ground covers x.
    bool SampleGround(float x, float& height);
    // The first live world, or null.
    static TerrainWorldStandIn* First();

    void Awake();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<TerrainWorldStandIn>& c);
};
