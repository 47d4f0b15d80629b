/*
 * Hands the class registry one entry per class of this area: the class ID, then up to four
 * functions in the fixed order register, initialize, post-initialize, cleanup. A null stands in
 * for a step that a class does not supply, so the entries differ only in which of the last three
 * are present. The function calls none of these steps itself; it only passes their addresses.
 */
#include "Runtime/Camera/CameraClassRegistrations.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/SpriteRenderer.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"

void ProvideCameraClassRegistrations()
{
    // The position of an argument decides its role, so a null must be kept even in the middle of
    // the list. Camera has no post-initialize and no cleanup step, hence the two nulls at the end.
    ProvideClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
    ProvideClassRegistration(SceneSettings::kClassID, &SceneSettings::RegisterClass, &SceneSettings::InitializeClass,
                             nullptr, &SceneSettings::CleanupClass);
    ProvideClassRegistration(GraphicsSettings::kClassID, &GraphicsSettings::RegisterClass,
                             &GraphicsSettings::InitializeClass, nullptr, &GraphicsSettings::CleanupClass);
    ProvideClassRegistration(LODGroup::kClassID, &LODGroup::RegisterClass, &LODGroup::InitializeClass, nullptr,
                             &LODGroup::CleanupClass);
    // Renderer and RenderSettings are the two entries that fill the fourth argument, the
    // post-initialize step.
    ProvideClassRegistration(Renderer::kClassID, &Renderer::RegisterClass, &Renderer::InitializeClass,
                             &Renderer::PostInitializeClass, &Renderer::CleanupClass);
    ProvideClassRegistration(MeshFilter::kClassID, &MeshFilter::RegisterClass, &MeshFilter::InitializeClass, nullptr,
                             nullptr);
    ProvideClassRegistration(MeshRenderer::kClassID, &MeshRenderer::RegisterClass, &MeshRenderer::InitializeClass,
                             nullptr, &MeshRenderer::CleanupClass);
    ProvideClassRegistration(Light::kClassID, &Light::RegisterClass, &Light::InitializeClass, nullptr, nullptr);
    ProvideClassRegistration(RenderSettings::kClassID, &RenderSettings::RegisterClass, &RenderSettings::InitializeClass,
                             &RenderSettings::PostInitializeClass, &RenderSettings::CleanupClass);
    ProvideClassRegistration(SkinnedMeshRenderer::kClassID, &SkinnedMeshRenderer::RegisterClass,
                             &SkinnedMeshRenderer::InitializeClass, nullptr, &SkinnedMeshRenderer::CleanupClass);
    ProvideClassRegistration(SpriteRenderer::kClassID, &SpriteRenderer::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Skybox::kClassID, &Skybox::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(HaloManager::kClassID, &HaloManager::RegisterClass, nullptr, nullptr, nullptr);
    // The cleanup step here is a free function, not a static member of FlareLayer. Removing this
    // entry would also remove the hand-over of DisposeFlareManager.
    ProvideClassRegistration(FlareLayer::kClassID, &FlareLayer::RegisterClass, nullptr, nullptr, &DisposeFlareManager);
}
