/*
 * Declares the world's script classes to the module builder, some directly and others through
 * their family's own Declare function, and then fills the links by which other parts of the game
 * reach them. A separate function clears the static state that these classes keep, so that one
 * test's player leaves nothing behind for the next.
 */
#include "Game/World/WorldClasses.h"

#include "Game/Player/PlayerSkierMounted.h"
#include "Game/World/AmbientBehaviours.h"
#include "Game/World/AnimatedQuadSprite.h"
#include "Game/World/BouncySurfaceMesh.h"
#include "Game/World/Consumables.h"
#include "Game/World/DoorTrigger.h"
#include "Game/World/FXSurfaceEffect.h"
#include "Game/World/FlamePowerup.h"
#include "Game/World/FlexibleBodyMesh.h"
#include "Game/World/GroundSpawners.h"
#include "Game/World/Hazard.h"
#include "Game/World/HintCounters.h"
#include "Game/World/Hurdle.h"
#include "Game/World/InteractiveObject.h"
#include "Game/World/ItemMatchedDecoration.h"
#include "Game/World/LineSurfaces.h"
#include "Game/World/MenuWidgets.h"
#include "Game/World/NineSliceMesh.h"
#include "Game/World/ParallaxBackdrop.h"
#include "Game/World/PatternPlacement.h"
#include "Game/World/Pickups.h"
#include "Game/World/PlayerInteractionTrigger.h"
#include "Game/World/PrizeItems.h"
#include "Game/World/ProceduralQuadMesh.h"
#include "Game/World/RingMeshes.h"
#include "Game/World/ScriptedPlacement.h"
#include "Game/World/SkierLauncher.h"
#include "Game/World/SmallAnimators.h"
#include "Game/World/TrailEffects.h"
#include "Game/World/TrailLine.h"
#include "Game/World/UITweenProperties.h"
#include "Game/World/VertexColorFlasher.h"
#include "Game/World/WorldLinks.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

namespace
{
// The backdrop, the ambient behaviours, the animators and the placers.
void DeclareAmbientWorldScriptClasses(scripthost::ModuleBuilder& m)
{
    DeclareParallaxBackdropScriptClasses(m);
    DeclareAmbientBehaviourScriptClasses(m);
    DeclareSmallAnimatorScriptClasses(m);
    DeclarePatternPlacementScriptClasses(m);
}
} // namespace

void RegisterWorldClasses(scripthost::ModuleBuilder& m)
{
    m.Class<BouncySurfaceMesh>();
    DeclareFlexibleBodyScriptClasses(m);
    m.Class<HangingStripMesh>();
    m.Class<JitterGridMesh>();
    m.Class<NineSliceMesh>();
    m.Class<ProceduralQuadMesh>();
    m.Class<RingBandMesh>();
    m.Class<RingDiscMesh>();
    m.Class<TopCapStripMesh>();
    // The flash routine is a script object of its own: Flash allocates it through
    // ClassOf<VertexColorFlash>, so it is declared as well as the flasher that starts it.
    m.Class<VertexColorFlash>();
    m.Class<VertexColorFlasher>();
    DeclareAnimatedQuadSpriteClasses(m);
    m.Class<ItemMatchedDecoration>();
    DeclareTrailLineScriptClasses(m);
    DeclareTrailEffectScriptClasses(m);
    m.Class<FXSurfaceEffect>();
    DeclareFlamePowerupScriptClasses(m);
    DeclareInteractiveObjectScriptClasses(m);
    DeclareDoorTriggerScriptClasses(m);
    DeclarePickupScriptClasses(m);
    DeclareHazardScriptClasses(m);
    DeclareInteractionTriggerScriptClasses(m);
    DeclareHurdleScriptClasses(m);
    DeclareLineSurfaceScriptClasses(m);
    DeclareConsumableScriptClasses(m);
    m.Class<SkierLauncher>();
    DeclarePrizeItemScriptClasses(m);
    DeclareScriptedPlacementScriptClasses(m);
    DeclareGroundSpawnerScriptClasses(m);
    DeclareAmbientWorldScriptClasses(m);
    // These are tween properties, not behaviours, but they too are allocated on the script heap
    // through their ClassOf.
    DeclareUITweenPropertyScriptClasses(m);
    DeclareMenuWidgetScriptClasses(m);
    DeclareHintCounterScriptClasses(m);
    // This only stores functions and an address and touches no world object, so it can run before
    // any exists.
    FillWorldLinks();
}

void ResetWorldStaticsForTests()
{
    // Statics outlive the script heap, so whatever they still held from the previous player would
    // refer to objects that are gone.
    PowerUpTrigger::Triggered.Clear();
    EffectTrigger::Triggered.Clear();
    DoorTrigger::Entered.Clear();
    // Classes with a ResetForTests clear their own statics, so a static added to one of them
    // belongs in that method; a static of another class needs its own line here.
    Pickup::ResetForTests();
    Collectable::ResetForTests();
    PlayerInteractionTrigger::ResetForTests();
    Hurdle::Cleared.Clear();
    MagnetConsumable::ResetForTests();
    // Drops the pointer only; the backdrop object itself went with the previous heap.
    ParallaxBackdrop::instance = nullptr;
    PlayerSkierMounted::MountSpent.Clear();
}
