#include "Game/World/Terrain/TerrainClasses.h"

#include "Game/World/Terrain/GeometryUtils.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/Terrain/StandIns/OverhangBuilderStandIn.h"
#include "Game/World/Terrain/StandIns/PlacementManagerStandIn.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

void RegisterTerrainClasses(scripthost::ModuleBuilder& m)
{
    DeclareGeometryScriptClasses(m);
    DeclareLineColliderScriptClasses(m);
    DeclareObjectPoolScriptClasses(m);
    DeclareTerrainWorldScriptClasses(m);
    DeclarePursuingHazardScriptClasses(m);

    // Stand-ins of areas not built yet.
    m.Class<SpawnSetStandIn>();
    m.Class<PlacementManagerStandIn>();
    m.Class<OverhangBuilderStandIn>();
}

void ResetTerrainStaticsForTests()
{
    TerrainWorld::ResetForTests();
    ObjectPool::ResetForTests();
    PursuingHazard::instance = nullptr;
    PlacementManagerStandIn::Instance = nullptr;
}
