/*
 * Gathers the slope area's script class declarations into one call for the module, and its static
 * resets into another for tests. A new script class here needs its Declare call added to the
 * first, and any new static state needs clearing in the second.
 */
#include "Game/World/Terrain/TerrainClasses.h"

#include "Game/World/Terrain/GeometryUtils.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/OverhangBuilder.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/Terrain/SequencePlacer.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

void RegisterTerrainClasses(scripthost::ModuleBuilder& m)
{
    DeclareGeometryScriptClasses(m);
    DeclareLineColliderScriptClasses(m);
    DeclareObjectPoolScriptClasses(m);
    DeclareTerrainWorldScriptClasses(m);
    DeclarePursuingHazardScriptClasses(m);
    DeclarePlacementScriptClasses(m);
    DeclareOverhangScriptClasses(m);
    DeclareSequencePlacerScriptClasses(m);
}

void ResetTerrainStaticsForTests()
{
    TerrainWorld::ResetForTests();
    ObjectPool::ResetForTests();
    // These statics are otherwise cleared only by their owner, so a pointer from an earlier player
    // could outlive its object.
    PursuingHazard::instance = nullptr;
    PlacementManager::ResetForTests();
    SequencePlacer::instance = nullptr;
}
