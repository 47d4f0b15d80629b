#pragma once
// Interface slots of the optional engine modules: audio, 3D physics with its ray-cast service, the terrain
// manager, the animator's animation module and the legacy animation's state network provider. Code outside a module
// never names the module's classes: it asks the slot for the interface and skips the work when the slot is empty
// (none), which is how a build without the module runs.
//
// Each slot is one pointer, empty at process start. A module fills its slot when it is initialised at
// engine start-up and empties it at its clean-up; a setter only stores the pointer, so deleting the old
// interface object is the module's business (its clean-up deletes, then stores none). The audio slot keeps
// its module to the end of the process.
//
// Slots are written on the main thread during initialisation and clean-up only; readers on worker threads
// (skinning, particles) run between those points, so no lock is used.

#include "Platform/Audio/AudioKit.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Modules/RaycastBatchGeometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class AudioClip;
class Heightmap;
struct RendererSlot;
struct TerrainEntry;
class AudioCustomFilter;
class Mesh;
class MemoryStream;
struct ContactRecord;
namespace physkit
{
struct HeightFieldDesc;
}
namespace scripthost
{
class ManagedObject;
}
class MonoBehaviour;
class Object;
class WWW;

// What a movie gives the audio module for its sound track: the movie's path (the clip is named after its last
// component) and the Ogg Vorbis data.
struct MovieAudioData
{
    const char* path = "";
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// The audio module (AudioModule). The player pauses and resumes it with the application, runs its frame
// hooks and its video textures, and stops its video textures when the player quits; script components reach
// their audio filters through it.
class IAudio
{
  public:
    virtual ~IAudio() = default;
    virtual void SetAudioPaused(bool paused) = 0;
    virtual void FixedUpdateAudio() = 0;
    virtual void UpdateAudio() = 0;
    virtual void StopVideoTextures() = 0;
    virtual void UpdateVideoTextures() = 0;
    virtual void PauseVideoTextures() = 0;
    // A registered clip streamed from the download, or null.
    virtual AudioClip* CreateAudioClipFromStream(WWW* download, bool is3D, bool streamWhileLoading, int type) = 0;
    virtual AudioClip* CreateAudioClipFromMovie(const MovieAudioData& movie) = 0;
    // A path or an extension.
    virtual bool IsAudioFormatSupported(const char* pathOrExtension) = 0;
    virtual audiokit::DSPHandle GetOrCreateCustomFilterDSP(AudioCustomFilter& filter) = 0;
    virtual AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour& behaviour) = 0;
    virtual audiokit::DSPHandle GetCustomFilterDSP(AudioCustomFilter& filter) = 0;
    virtual void SetCustomFilterBypass(audiokit::DSPHandle dsp, bool bypass) = 0;
    virtual void AwakeAudioManager(int awakeMode) = 0;
};

// A rigidbody's state for network code: position, rotation (quaternion x, y, z, w), linear and angular
// velocity, in that order.
struct RigidbodyState
{
    float position[3] = {0.0f, 0.0f, 0.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    float angularVelocity[3] = {0.0f, 0.0f, 0.0f};
};

// The 3D physics module (PhysicsModule).
class IPhysics
{
  public:
    virtual ~IPhysics() = default;
    // A rigidbody's (class 54) state: set moves and spins the body as its setters do, get reads its actor.
    // The defaults are those of a module without bodies: set does nothing, get answers the rest state.
    virtual void SetRigidbodyState(Object& rigidbody, const RigidbodyState& state);
    virtual void GetRigidbodyState(Object& rigidbody, RigidbodyState& state);
    // A collider's m_Material reference (instance ID), 0 for none.
    virtual int32_t GetColliderMaterial(Object& collider);
    // Kit meshes made from a mesh, for mesh colliders. Handles are the kit's 32-bit names, 0 for none; kind
    // 0 is a triangle mesh, 1 a convex mesh. The defaults are those of a kit that makes no meshes (0, and
    // nothing to release), so a module without mesh colliders need not implement them.
    // A kit mesh of the kind from the mesh's vertices by the transform (flags 0), or 0 when the kit fails.
    virtual uint32_t CreateKitMeshFromMesh(Mesh& mesh, int kind, const Matrix4x4f& transform, int flags);
    // A cooked stream of the kind from the mesh, or 0; may run off the main thread (background loading).
    virtual uint32_t CookMeshToNewStream(Mesh& mesh, int kind);
    // A kit mesh of the kind from a cooked stream, or 0; the stream stays until DeleteCookedStream.
    virtual uint32_t CreateKitMeshFromStream(int kind, uint32_t stream);
    virtual void DeleteCookedStream(uint32_t stream);
    virtual void ReleaseKitTriangleMesh(uint32_t handle);
    virtual void ReleaseKitConvexMesh(uint32_t handle);

    // A capsule collider's height (world units); primitive creation sets 2.
    virtual void SetCapsuleHeight(Object& capsuleCollider, float height) = 0;
    // A rigidbody's (class 54) linear velocity, x, y and z; audio sources move with it.
    virtual void GetRigidbodyVelocity(Object& rigidbody, float velocity[3]) = 0;
    // The world gravity (metres per second squared); the default is that of a module without a world: zero.
    virtual Vector3f GetGravity();

    // The script "Collision" of a 3D contact record as its receiving side sees it; null without a module.
    virtual scripthost::ManagedObject* CreateScriptCollision(ContactRecord& record);
    // A mesh collider's m_Mesh reference (instance ID), 0 for none.
    virtual int32_t GetMeshColliderMesh(Object& meshCollider);
    // Cooks the mesh of the kind into the stream (flags as CreateKitMeshFromMesh); false when it cannot.
    virtual bool CookMeshToStream(Mesh& mesh, int kind, const Matrix4x4f& transform, int flags, MemoryStream& stream);
    // Height fields for terrain colliders: the kit's handle, 0 when refused.
    virtual uint32_t CreateKitHeightField(const physkit::HeightFieldDesc& description);
    // Rebuilds a live height field in place from the description; false (the default, a kit without height
    // fields) when the kit cannot.
    virtual bool ReloadKitHeightField(uint32_t handle, const physkit::HeightFieldDesc& description);
    virtual void ReleaseKitHeightField(uint32_t handle);
    // A skinned cloth's update from its renderer's skinned vertices (interleaved, stride bytes apart; normals
    // and tangents may be null).
    virtual void UpdateClothFromSkin(Object& cloth, const void* positions, const void* normals, const void* tangents,
                                     int stride);
};

// A hit of the ray-cast service: where, the surface normal, the collider's instance ID and the body's (the
// collider's attached rigidbody, or the collider itself when it has none).
struct ColliderRayHit
{
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID = 0;
    int32_t bodyInstanceID = 0;
};

// One answer of a batch: the segment's position in the batch, then its hit.
struct BatchRayHit
{
    int32_t segmentIndex = 0;
    ColliderRayHit hit;
};

// The 3D physics module's ray-cast service (PhysXRaycast), for engine modules (cameras, particle systems).
// The defaults answer no hit, as a build without 3D physics does.
class IRaycast
{
  public:
    virtual ~IRaycast() = default;
    // The closest non-trigger hit of each segment (start to end) with a layer in the mask, over static
    // shapes only or all; writes at most resultCapacity entries in segment order and answers how many. May
    // run on job workers while the main thread casts.
    virtual int BatchRaycast(const RaycastSegment* segments, int segmentCount, BatchRayHit* results, int resultCapacity,
                             uint32_t layerMask, bool staticOnly);
    // The closest hit of the ray (unit direction) within maxDistance.
    virtual bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, ColliderRayHit& hit);
};

// The terrain module's manager (TerrainManager); its operations are the module's. The defaults are those of
// a module without terrains.
class ITerrainManager
{
  public:
    virtual ~ITerrainManager() = default;
    // The heightmap's physics height field (built on first use), 0 for none.
    virtual uint32_t GetHeightmapHeightField(Heightmap& heightmap)
    {
        (void)heightmap;
        return 0;
    }
    // The kit index of the heightmap's physic material, 0 for none.
    virtual int GetHeightmapPhysicMaterial(Heightmap& heightmap)
    {
        (void)heightmap;
        return 0;
    }
    // (scale.x * (width - 1), scale.y, scale.z * (height - 1)).
    virtual Vector3f GetTerrainSize(Heightmap& heightmap)
    {
        (void)heightmap;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    // The height of a terrain under a world point: terrainData must be a TerrainData placed at
    // terrainPosition, and the point must lie over its rectangle (x and z). False leaves outHeight untouched.
    // The navigation height query calls it from steering jobs too, so it may only read.
    virtual bool SampleTerrainHeight(Object* terrainData, const Vector3f& terrainPosition, const Vector3f& point,
                                     float& outHeight)
    {
        (void)terrainData;
        (void)terrainPosition;
        (void)point;
        (void)outHeight;
        return false;
    }
    // Prepares every terrain on a layer of the mask for the render manager's current camera: its patches,
    // trees and details become one-frame renderers of that camera.
    virtual void CullTerrains(uint32_t cullingMask) { (void)cullingMask; }
    virtual void SetLightmapIndexOnAllTerrains(int lightmapIndex) { (void)lightmapIndex; }
    virtual void AddTerrain(TerrainEntry* entry) { (void)entry; }
    virtual void RemoveTerrain(TerrainEntry* entry) { (void)entry; }
    virtual TerrainEntry* GetActiveTerrain() { return nullptr; }
    // The graphics device lost its buffers: the patch buffers go; RestoreTerrainRenderData does nothing,
    // since they are rebuilt lazily on the next draw.
    virtual void ReleaseTerrainRenderData() {}
    virtual void RestoreTerrainRenderData() {}
    // After CullTerrains of the same camera: appends the tree renderers of the terrains that draw trees for
    // it, with their world bounds (the camera's fifth renderer list).
    virtual void CollectTreeRenderers(std::vector<RendererSlot>& /*nodes*/, std::vector<AABB>& /*bounds*/) {}
};

// One bone-matrix job of a skinned mesh bound to an Animator without transform hierarchy, prepared on the main
// thread by the skinned mesh renderer and run on a job worker by IAnimation::GetSkinningJobFunction's function.
// The job writes only its own skin matrices, which belong to the renderer's skin record of the same frame.
struct AnimatorSkinningJob
{
    const void* avatarBinding = nullptr;       // the Animator's skeleton pose (GetAnimatorAvatarBinding)
    const uint16_t* skeletonIndices = nullptr; // the pose transform of each bone
    const Matrix4x4f* bindPoses = nullptr;     // the mesh's, one per bone
    int32_t boneCount = 0;
    Matrix4x4f rootMatrix;              // the renderer's root: world to root space
    Matrix4x4f* skinMatrices = nullptr; // bone world matrices in, skin matrices out (boneCount of them)
};

// The skinning routine a skinning job ends with, once the job has written the bone world matrices:
// skinMatrices[i] := root x bone[i] x bindPose[i] (BuildSkinMatricesWide), so root and bind pose are applied
// exactly once. Runs on the worker.
void FinishAnimatorSkinningJob(AnimatorSkinningJob& job);
// A job-scheduler function over one AnimatorSkinningJob; returns 0.
using AnimatorSkinningJobFunction = int (*)(void* animatorSkinningJob);

// The animator module's animation interface (VelarinAnimation); its operations are the module's, in this
// slot order. Animators are passed as objects (class 95): the renderers calling them live below the animator.
class IAnimation
{
  public:
    virtual ~IAnimation() = default;
    // The Animator's evaluated skeleton pose, or null when it has none (an Animator with transform hierarchy).
    virtual const void* GetAnimatorAvatarBinding(Object& animator) = 0;
    // World matrices of the skeleton bones by index; false when it filled nothing.
    virtual bool CalculateAnimatorBoneMatrices(Object& animator, const uint16_t* skeletonIndices,
                                               Matrix4x4f* outMatrices, int count) = 0;
    // The job function (its argument an AnimatorSkinningJob): bone world matrices from the pose, then
    // FinishAnimatorSkinningJob. Null when the module runs no such jobs.
    virtual AnimatorSkinningJobFunction GetSkinningJobFunction() = 0;
    // Maps each bone name hash to a skeleton index; true when every hash is found (the module reports the
    // first one missing).
    virtual bool BindBonesToAvatarSkeleton(Object& animator, const uint32_t* boneNameHashes, int count,
                                           uint16_t* outSkeletonIndices) = 0;
};

// One state of a legacy animation component as the state network provider reads and writes it (12 bytes,
// the form a network layer sends): 1 when the state is enabled; three bytes the provider leaves as they are;
// the weight; the time, rounded to single precision.
struct AnimationStateNetworkRecord
{
    uint8_t enabled;
    uint8_t unused[3];
    float weight;
    float time;
};
static_assert(sizeof(AnimationStateNetworkRecord) == 12, "a network record is 12 bytes");

// The legacy animation module's state network provider: network synchronisation reads and writes a legacy
// Animation component (passed as an object, class 111) as one record per state, in the component's state
// order, without knowing the component's classes. Counts beyond the component's state count are clamped.
class IAnimationStateNetworkProvider
{
  public:
    virtual ~IAnimationStateNetworkProvider() = default;
    // Builds the component's states from its clips when it has none, then counts them.
    virtual int32_t GetAnimationStateCount(Object& animation) = 0;
    virtual void WriteAnimationStates(Object& animation, AnimationStateNetworkRecord* records, int32_t count) = 0;
    virtual void ReadAnimationStates(Object& animation, const AnimationStateNetworkRecord* records, int32_t count) = 0;
};

IAudio* GetIAudio();
void SetIAudio(IAudio* audio);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* physics);
IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* raycast);
ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* terrainManager);
// Set by the navigation crowd exactly while one of its steering job groups is open: its workers may then
// read terrain heights through SampleTerrainHeight while the main thread waits on the group, so the terrain
// manager refuses to change or destroy terrain data while it is set.
bool AreTerrainsReadByJobs();
void SetTerrainsReadByJobs(bool reading);
IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* animation);
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider);

// The 2D physics module (Physics2DManager). The player loop calls its two hooks while the slot is set: the
// fixed step once per granted fixed step after the 3D step, the after-steps pass once per frame after the
// fixed-step loop. The module sets the slot at its start-up and clears it at its clean-up.
class IPhysics2D
{
  public:
    virtual ~IPhysics2D() = default;
    virtual void FixedStep2D() = 0;
    virtual void AfterFixedSteps2D() = 0;
};

IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* physics2D);
