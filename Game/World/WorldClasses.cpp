#include "Game/World/WorldClasses.h"

#include "Game/World/AnimatedQuadSprite.h"
#include "Game/World/BouncySurfaceMesh.h"
#include "Game/World/FXSurfaceEffect.h"
#include "Game/World/FlamePowerup.h"
#include "Game/World/GroundSpawners.h"
#include "Game/World/Hazard.h"
#include "Game/World/ItemMatchedDecoration.h"
#include "Game/World/NineSliceMesh.h"
#include "Game/World/PlayerInteractionTrigger.h"
#include "Game/World/ProceduralQuadMesh.h"
#include "Game/World/RingMeshes.h"
#include "Game/World/ScriptedPlacement.h"
#include "Game/World/TrailEffects.h"
#include "Game/World/TrailLine.h"
#include "Game/World/VertexColorFlasher.h"
#include "Game/World/WorldLinks.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

void RegisterWorldClasses(scripthost::ModuleBuilder& m)
{
    m.Class<BouncySurfaceMesh>();
    m.Class<HangingStripMesh>();
    m.Class<JitterGridMesh>();
    m.Class<NineSliceMesh>();
    m.Class<ProceduralQuadMesh>();
    m.Class<RingBandMesh>();
    m.Class<RingDiscMesh>();
    m.Class<TopCapStripMesh>();
    m.Class<VertexColorFlash>();
    m.Class<VertexColorFlasher>();
    DeclareAnimatedQuadSpriteClasses(m);
    m.Class<ItemMatchedDecoration>();
    DeclareTrailLineScriptClasses(m);
    DeclareTrailEffectScriptClasses(m);
    m.Class<FXSurfaceEffect>();
    DeclareFlamePowerupScriptClasses(m);
    m.Class<Hazard>();
    m.Class<InteractionSettings>();
    m.Class<InteractionGifts>();
    m.Class<PlayerInteractionTrigger>();
    DeclareScriptedPlacementScriptClasses(m);
    DeclareGroundSpawnerScriptClasses(m);
    FillWorldLinks();
}

void ResetWorldStaticsForTests()
{
    ProceduralQuadMesh::ResetSharedArraysForTests();
}
