#include "Runtime/Core/Modules/ModuleInterfaces.h"

#include "Runtime/Core/Math/VectorKernels.h"
#include "Runtime/Core/Modules/SeamRegistry.h"

#include <atomic>

namespace
{
const SeamDeclaration kIAudioSeam("SetIAudio", "Core");
const SeamDeclaration kIPhysicsSeam("SetIPhysics", "Core");
const SeamDeclaration kIRaycastSeam("SetIRaycast", "Core");
const SeamDeclaration kITerrainManagerSeam("SetITerrainManager", "Core");
const SeamDeclaration kIAnimationSeam("SetIAnimation", "Core");
const SeamDeclaration kIAnimationStateNetworkProviderSeam("SetIAnimationStateNetworkProvider", "Core");
} // namespace

namespace
{
IAudio* g_Audio = nullptr;
IPhysics* g_Physics = nullptr;
IRaycast* g_Raycast = nullptr;
ITerrainManager* g_TerrainManager = nullptr;
IAnimation* g_Animation = nullptr;
IAnimationStateNetworkProvider* g_AnimationStateNetworkProvider = nullptr;
// Written by the main thread around a job group, read by the terrain manager on the main thread and by tests
// on workers.
std::atomic<bool> g_TerrainsReadByJobs{false};
} // namespace

IAudio* GetIAudio()
{
    return g_Audio;
}
void SetIAudio(IAudio* audio)
{
    g_Audio = audio;
}
IPhysics* GetIPhysics()
{
    return g_Physics;
}
void SetIPhysics(IPhysics* physics)
{
    g_Physics = physics;
}
IRaycast* GetIRaycast()
{
    return g_Raycast;
}
void SetIRaycast(IRaycast* raycast)
{
    g_Raycast = raycast;
}
ITerrainManager* GetITerrainManager()
{
    return g_TerrainManager;
}
void SetITerrainManager(ITerrainManager* terrainManager)
{
    g_TerrainManager = terrainManager;
}
bool AreTerrainsReadByJobs()
{
    return g_TerrainsReadByJobs.load(std::memory_order_acquire);
}
void SetTerrainsReadByJobs(bool reading)
{
    g_TerrainsReadByJobs.store(reading, std::memory_order_release);
}
IAnimation* GetIAnimation()
{
    return g_Animation;
}
void SetIAnimation(IAnimation* animation)
{
    g_Animation = animation;
}
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider()
{
    return g_AnimationStateNetworkProvider;
}
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider)
{
    g_AnimationStateNetworkProvider = provider;
}

void IPhysics::SetRigidbodyState(Object&, const RigidbodyState&) {}
void IPhysics::GetRigidbodyState(Object&, RigidbodyState& state)
{
    state = RigidbodyState();
}
int32_t IPhysics::GetColliderMaterial(Object&)
{
    return 0;
}
uint32_t IPhysics::CreateKitMeshFromMesh(Mesh&, int, const Matrix4x4f&, int)
{
    return 0;
}
uint32_t IPhysics::CookMeshToNewStream(Mesh&, int)
{
    return 0;
}
uint32_t IPhysics::CreateKitMeshFromStream(int, uint32_t)
{
    return 0;
}
void IPhysics::DeleteCookedStream(uint32_t) {}
void IPhysics::ReleaseKitTriangleMesh(uint32_t) {}
void IPhysics::ReleaseKitConvexMesh(uint32_t) {}
Vector3f IPhysics::GetGravity()
{
    return Vector3f(0.0f, 0.0f, 0.0f);
}
scripthost::ManagedObject* IPhysics::CreateScriptCollision(ContactRecord&)
{
    return nullptr;
}
int32_t IPhysics::GetMeshColliderMesh(Object&)
{
    return 0;
}
bool IPhysics::CookMeshToStream(Mesh&, int, const Matrix4x4f&, int, MemoryStream&)
{
    return false;
}
uint32_t IPhysics::CreateKitHeightField(const physkit::HeightFieldDesc&)
{
    return 0;
}
bool IPhysics::ReloadKitHeightField(uint32_t, const physkit::HeightFieldDesc&)
{
    return false;
}
void IPhysics::ReleaseKitHeightField(uint32_t) {}
void IPhysics::UpdateClothFromSkin(Object&, const void*, const void*, const void*, int) {}

int IRaycast::BatchRaycast(const RaycastSegment*, int, BatchRayHit*, int, uint32_t, bool)
{
    return 0;
}
bool IRaycast::Raycast(const Ray&, float, uint32_t, ColliderRayHit&)
{
    return false;
}

namespace
{
const SeamDeclaration kIPhysics2DSeam("SetIPhysics2D", "Core");
IPhysics2D* g_Physics2D = nullptr;
} // namespace

IPhysics2D* GetIPhysics2D()
{
    return g_Physics2D;
}
void SetIPhysics2D(IPhysics2D* physics2D)
{
    g_Physics2D = physics2D;
}

void FinishAnimatorSkinningJob(AnimatorSkinningJob& job)
{
    if (job.skinMatrices == nullptr || job.bindPoses == nullptr || job.boneCount <= 0)
        return;
    BuildSkinMatricesWide(job.rootMatrix, job.skinMatrices, job.bindPoses, job.skinMatrices, job.boneCount);
}
