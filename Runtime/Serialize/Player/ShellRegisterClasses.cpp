/*
 * Builds the class list in two phases. First the list of offers is emptied and each engine area
 * adds its own classes to it through a Provide call; then one call hands the collected offers to
 * the class registry. Only that last call sees addedOrder, so the areas need not know about the
 * registry's bookkeeping or the caller's list. A new area joins by adding its Provide call between
 * the two ends.
 */
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"

#include "Runtime/Animation/AnimationClassRegistrations.h"
#include "Runtime/Animation/Animator/AnimatorClassRegistrations.h"
#include "Runtime/Animation/Legacy/LegacyAnimationClassRegistrations.h"
#include "Runtime/Audio/AudioClassRegistrations.h"
#include "Runtime/Camera/CameraClassRegistrations.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Scene/SceneClassRegistrations.h"
#include "Runtime/Graphics/GraphicsClassRegistrations.h"
#include "Runtime/Input/InputClassRegistrations.h"
#include "Runtime/Mesh/MeshClassRegistrations.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Navigation/NavigationClassRegistrations.h"
#include "Runtime/ParticleSystem/ParticleSystemClassRegistrations.h"
#include "Runtime/Particles/ParticlesClassRegistrations.h"
#include "Runtime/Physics/PhysicsClassRegistrations.h"
#include "Runtime/Physics2D/Physics2DClassRegistrations.h"
#include "Runtime/Serialize/Bundles/Loading/AssetBundle.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/ManagerStandIns.h"
#include "Runtime/Serialize/Player/PlayerClassRegistrations.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Terrain/TerrainClassRegistrations.h"
#include "Runtime/Text/FontClassRegistrations.h"
#include "Runtime/UI/UIClassRegistrations.h"

void ShellRegisterClasses(core::vector<int>* addedOrder)
{
    // Has to come before the first offer: clearing later would drop the classes already provided,
    // and leaving it out would let a repeated call build on the offers of an earlier one.
    ClearProvidedClassRegistrations();
    ProvideCoreObjectClassRegistrations();
    ProvideSceneClassRegistrations();
    ProvideInputClassRegistrations();
    ProvideGraphicsClassRegistrations();
    ProvideMeshClassRegistrations();
    ProvideTextClassRegistrations();
    ProvidePlayerClassRegistrations();
    ProvideLevelClassRegistrations();
    ProvideAssetBundleClassRegistrations();
    ProvideMonoClassRegistrations();
    ProvideAudioClassRegistrations();
    ProvideAnimationClassRegistrations();
    ProvideCameraClassRegistrations();
    ProvideLegacyAnimationClassRegistrations();
    ProvideAnimatorClassRegistrations();
    ProvidePhysicsClassRegistrations();
    ProvideParticleSystemClassRegistrations();
    ProvideParticlesClassRegistrations();
    ProvidePhysics2DClassRegistrations();
    ProvideNavigationClassRegistrations();
    ProvideUIClassRegistrations();
    ProvideTerrainClassRegistrations();
    // ResourceManager is offered here directly, by its class ID and register function; the other
    // three arguments are left null.
    ProvideClassRegistration(ResourceManager::kClassID, &ResourceManager::RegisterClass, nullptr, nullptr, nullptr);
    ProvideManagerStandInClassRegistrations();
    // Stays last, since a class offered after this call would not be part of what it adds.
    // addedOrder may be null.
    AddProvidedClassRegistrations(addedOrder);
}
