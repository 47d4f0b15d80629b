#pragma once
// TerrainWorldStandIn: what the game flow reads of the terrain worlds until they land: the static list of
// worlds and the ground height at x, from a straight ground line (height = groundHeight + groundSlope x)
// that a test sets; the ground normal is that line's; the height above the slope's chord is measured from
// the same line. Restart and the enable switch are recorded in the stand-ins' call log.

#include "Runtime/ScriptInterface/Math/Vectors.h"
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
    // The surface point's height and normal at x (skipPieces: overhangs ignored; the stand-in has none).
    bool SampleGroundContact(float x, float& y, ZorvaEngine::Vector3& normal, bool skipPieces);
    // The position's height above the slope line at its x; false (height unchanged) without ground.
    bool HeightAboveChord(ZorvaEngine::Vector3 position, float& height);
    // Starts generation afresh.
    void Restart();

    // The first live world, or null.
    static TerrainWorldStandIn* First();

    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<TerrainWorldStandIn>& c);
};
