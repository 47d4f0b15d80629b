#include "Runtime/Physics/PhysicsManager.h"

#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/EngineEventCallbacks.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/PhysXRaycast.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsKitServices.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/SerializationRenames.h"

#include <algorithm>
#include <cfloat>
#include <thread>
#include <utility>

ZORVA_DEFINE_OBJECT_TRANSFERS(PhysicsManager)

namespace
{
constexpr float kDefaultSkinWidth = 0.01f;
constexpr int kMaxClothScenes = 32;

// The kit's objects live as long as the kit runs (InitializePhysics to CleanupPhysics); main thread only.
struct PhysicsGlobals
{
    bool kitRunning = false;
    physkit::SceneHandle mainScene = 0;
    physkit::SceneHandle secondaryScene = 0;
    core::vector<physkit::SceneHandle> clothScenes;
    NovodexAllocator allocator;
    ErrorStream errorStream;
    PhysXRaycast* raycast = nullptr;
    PhysicsModule* module = nullptr;
};

PhysicsGlobals& Globals()
{
    static PhysicsGlobals s_Globals;
    return s_Globals;
}

physkit::SceneDesc DefaultSceneDesc()
{
    physkit::SceneDesc desc;
    desc.gravity = {0.0f, -9.81f, 0.0f};
    return desc;
}

// The main scene with its set-up: gravity, timing that advances exactly the time given, the contact-report
// flags of actor groups 0 to 2, shape group 3 passing through itself, and kit materials 1 (no friction, no
// bounce) and 2 (friction disabled).
physkit::SceneHandle CreateMainScene()
{
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    const physkit::SceneHandle scene = kit.CreateScene(DefaultSceneDesc());
    if (scene == 0)
        return 0;
    kit.SetGravity(scene, {0.0f, -9.81f, 0.0f});
    kit.SetTiming(scene, 1.0f, 8, physkit::kTimeStepVariable);
    const uint32_t groupFlags[3] = {0, physkit::kNotifyOnStartTouch | physkit::kNotifyOnEndTouch,
                                    physkit::kNotifyOnStartTouch | physkit::kNotifyOnEndTouch |
                                        physkit::kNotifyOnTouch};
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j)
            kit.SetActorGroupPairFlags(scene, i, j, groupFlags[i] | groupFlags[j]);
    kit.SetGroupCollisionFlag(scene, 3, 3, false);
    physkit::MaterialDesc frictionless;
    frictionless.dirOfAnisotropy = {1.0f, 0.0f, 0.0f};
    kit.CreateMaterial(scene, frictionless);
    physkit::MaterialDesc noFriction = frictionless;
    noFriction.flags = physkit::kMaterialDisableFriction;
    kit.CreateMaterial(scene, noFriction);
    return scene;
}

int ClothSceneSlotsForProcessors(int processors)
{
    return processors <= 1 ? 1 : std::min(4 * processors, kMaxClothScenes);
}

// The shared hit list of RaycastAll, kept until the process ends.
core::vector<RaycastHit>& RaycastAllHits()
{
    static core::vector<RaycastHit> s_Hits;
    return s_Hits;
}

RaycastHit HitFromKit(const physkit::RaycastHit& hit)
{
    RaycastHit out;
    out.point = FromKit(hit.impact);
    out.normal = FromKit(hit.normal);
    out.faceID = hit.faceID;
    out.distance = hit.distance;
    out.u = hit.u;
    out.v = hit.v;
    out.collider = static_cast<Collider*>(physkit::GetPhysicsKit().GetShapeUserData(hit.shape));
    return out;
}

class RaycastCollector : public physkit::RaycastReport
{
  public:
    explicit RaycastCollector(core::vector<RaycastHit>& hits) : m_Hits(hits) {}
    bool OnHit(const physkit::RaycastHit& hit) override
    {
        m_Hits.push_back(HitFromKit(hit));
        return true;
    }

  private:
    core::vector<RaycastHit>& m_Hits;
};

// A ray the kit may take: finite origin and direction, a distance that is not negative (infinite becomes
// the largest float).
bool PrepareRay(const Ray& ray, float& maxDistance, physkit::Ray& out)
{
    if (maxDistance == INFINITY)
        maxDistance = FLT_MAX;
    const Vector3f& o = ray.origin;
    const Vector3f& d = ray.direction;
    if (!(maxDistance >= 0.0f) || !std::isfinite(o.x + o.y + o.z) || !std::isfinite(d.x + d.y + d.z))
        return false;
    out = physkit::Ray{ToKit(o), ToKit(d)};
    return true;
}

void ClearSceneCallbacks(physkit::SceneHandle scene)
{
    physkit::GetPhysicsKit().SetReports(scene, nullptr, nullptr, nullptr);
}

// One kit step of the main scene: simulate, flush the command stream, fetch the results blocking.
void StepMainScene(float elapsed)
{
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    const physkit::SceneHandle scene = Globals().mainScene;
    kit.Simulate(scene, elapsed);
    kit.FlushStream(scene);
    kit.FetchResults(scene, true);
}
} // namespace

// --- The manager ----------------------------------------------------------------------------------------------
PhysicsManager::PhysicsManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    Object::FindDerivedClassIDs(Collider::kClassID, &m_ColliderClasses, true);
    if (!IsPhysicsKitRunning())
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    kit.SetParameter(physkit::kParamSkinWidth, kDefaultSkinWidth);
    kit.SetParameter(physkit::kParamContinuousCD, 1.0f);
    kit.SetParameter(physkit::kParamCCDEpsilon, 0.01f);
    ApplyDefaultMaterial();
    InstallSceneCallbacks(GetPhysicsScene());
}

PhysicsManager::~PhysicsManager()
{
    if (IsPhysicsKitRunning() && GetPhysicsManagerPtr() == this)
        ClearSceneCallbacks(GetPhysicsScene());
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return dynamic_cast<PhysicsManager*>(GetManagerFromTable(kPhysicsManagerSlot));
}

void PhysicsManager::Reset()
{
    GlobalGameManager::Reset();
    if (!IsPhysicsKitRunning())
        return;
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    m_SolverIterationCount = 6;
    physkit::GetPhysicsKit().SetParameter(physkit::kParamSkinWidth, kDefaultSkinWidth);
}

void PhysicsManager::AwakeAfterLoad(int awakeMode)
{
    GlobalGameManager::AwakeAfterLoad(awakeMode);
    if (!IsPhysicsKitRunning())
        return;
    physkit::GetPhysicsKit().SetGravity(GetPhysicsScene(), ToKit(m_Gravity));
    ApplyLayerCollisionMatrix();
    if (GetManagerFromTable(kPhysicsManagerSlot) != nullptr)
        ApplyDefaultMaterial();
}

PhysicsManager::KitSettings PhysicsManager::ReadKitSettings() const
{
    if (!IsPhysicsKitRunning())
        return m_KitSettingsWithoutKit;
    const physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    KitSettings settings;
    settings.bounceThreshold = -kit.GetParameter(physkit::kParamBounceThreshold);
    settings.sleepVelocity = std::sqrt(kit.GetParameter(physkit::kParamDefaultSleepLinVelSquared));
    settings.sleepAngularVelocity = std::sqrt(kit.GetParameter(physkit::kParamDefaultSleepAngVelSquared));
    settings.maxAngularVelocity = kit.GetParameter(physkit::kParamMaxAngularVelocity);
    settings.minPenetrationForPenalty = kit.GetParameter(physkit::kParamSkinWidth);
    return settings;
}

void PhysicsManager::WriteKitSettings(const KitSettings& settings)
{
    if (!IsPhysicsKitRunning())
    {
        m_KitSettingsWithoutKit = settings;
        return;
    }
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    kit.SetParameter(physkit::kParamBounceThreshold, -settings.bounceThreshold);
    kit.SetParameter(physkit::kParamDefaultSleepLinVelSquared, settings.sleepVelocity * settings.sleepVelocity);
    kit.SetParameter(physkit::kParamDefaultSleepAngVelSquared,
                     settings.sleepAngularVelocity * settings.sleepAngularVelocity);
    kit.SetParameter(physkit::kParamMaxAngularVelocity, settings.maxAngularVelocity);
    kit.SetParameter(physkit::kParamSkinWidth, settings.minPenetrationForPenalty);
}

void PhysicsManager::AfterRead(const KitSettings& kit)
{
    WriteKitSettings(kit);
    if (IsPhysicsKitRunning())
        m_SolverIterationCount = std::clamp(m_SolverIterationCount, 1, 100);
}

void PhysicsManager::ApplyLayerCollisionMatrix()
{
    const physkit::SceneHandle scene = GetPhysicsScene();
    if (scene == 0)
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    for (int i = 0; i < kLayerCount; ++i)
    {
        // A matrix read short of 32 rows lets the missing layers collide, as a fresh matrix does.
        const uint32_t row =
            i < static_cast<int>(m_LayerCollisionMatrix.size()) ? m_LayerCollisionMatrix[i] : 0xFFFFFFFFu;
        for (int j = i; j < kLayerCount; ++j)
            kit.SetGroupCollisionFlag(scene, i, j, ((row >> j) & 1u) != 0);
    }
}

void PhysicsManager::ApplyDefaultMaterial()
{
    const physkit::SceneHandle scene = GetPhysicsScene();
    if (scene == 0)
        return;
    m_ResolvedDefaultMaterial = dynamic_cast<PhysicMaterial*>(ResolveInstanceID(m_DefaultMaterial.GetInstanceID()));
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    if (m_ResolvedDefaultMaterial != nullptr)
    {
        kit.LoadMaterial(scene, 0, m_ResolvedDefaultMaterial->BuildKitDescription());
        return;
    }
    physkit::MaterialDesc desc;
    desc.dynamicFriction = 0.6f;
    desc.staticFriction = 0.6f;
    desc.restitution = 0.0f;
    desc.dynamicFrictionV = 0.0f;
    desc.staticFrictionV = 0.0f;
    desc.dirOfAnisotropy = {1.0f, 0.0f, 0.0f};
    desc.flags = 0;
    desc.frictionCombineMode = 0;
    desc.restitutionCombineMode = 0;
    kit.LoadMaterial(scene, 0, desc);
}

void PhysicsManager::AddRigidbodyToDepthList(Rigidbody* body, int depth)
{
    if (depth >= kDepthListCount)
    {
        ReportMessage("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange", 0, "",
                      0, kModeError);
        depth = kDepthListCount - 1;
    }
    RemoveRigidbodyFromDepthList(body);
    m_DepthLists[depth < 0 ? 0 : depth].push_back(body);
}

void PhysicsManager::RemoveRigidbodyFromDepthList(Rigidbody* body)
{
    for (core::vector<Rigidbody*>& list : m_DepthLists)
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == body)
            {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
}

void PhysicsManager::RemoveInterpolatedRigidbody(Rigidbody* body)
{
    const auto it = std::find(m_Interpolated.begin(), m_Interpolated.end(), body);
    if (it != m_Interpolated.end())
        m_Interpolated.erase(it);
}

void PhysicsManager::SetTransformNotifications(bool enabled)
{
    if (MessageHandlerTable* table = GetMessageHandlerTable())
        for (int classID : m_ColliderClasses)
            table->SetMessageCallback(classID, kTransformChanged.messageID, enabled);
    m_TransformNotifications = enabled;
}

bool PhysicsManager::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask) const
{
    const physkit::SceneHandle scene = GetPhysicsScene();
    physkit::Ray kitRay;
    if (scene == 0 || !PrepareRay(ray, maxDistance, kitRay))
        return false;
    physkit::RaycastHit found;
    if (!physkit::GetPhysicsKit().RaycastClosestShape(scene, kitRay, physkit::kAllShapes, found, layerMask, maxDistance,
                                                      physkit::kHintAll))
        return false;
    hit = HitFromKit(found);
    return true;
}

const core::vector<RaycastHit>& PhysicsManager::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) const
{
    core::vector<RaycastHit>& hits = RaycastAllHits();
    hits.clear();
    const physkit::SceneHandle scene = GetPhysicsScene();
    physkit::Ray kitRay;
    if (scene == 0 || !PrepareRay(ray, maxDistance, kitRay))
        return hits;
    RaycastCollector collector(hits);
    physkit::GetPhysicsKit().RaycastAllShapes(scene, kitRay, collector, physkit::kAllShapes, layerMask, maxDistance,
                                              physkit::kHintAll);
    return hits;
}

// --- Start-up and shutdown ------------------------------------------------------------------------------------
bool IsPhysicsKitRunning()
{
    return Globals().kitRunning;
}

physkit::SceneHandle GetPhysicsScene()
{
    return Globals().kitRunning ? Globals().mainScene : 0;
}

physkit::SceneHandle GetSecondaryPhysicsScene()
{
    return Globals().kitRunning ? Globals().secondaryScene : 0;
}

int GetClothSceneSlotCount()
{
    return static_cast<int>(Globals().clothScenes.size());
}

bool InstallPhysicsInterfaces()
{
    PhysicsGlobals& globals = Globals();
    if (GetIRaycast() == nullptr)
    {
        globals.raycast = new PhysXRaycast();
        SetIRaycast(globals.raycast);
    }
    if (GetIPhysics() == nullptr)
    {
        globals.module = new PhysicsModule();
        SetIPhysics(globals.module);
    }
    const bool ours = GetIRaycast() == globals.raycast && GetIPhysics() == globals.module;
    if (GetIRaycast() == globals.raycast)
        MarkSeamFilledByProduction("SetIRaycast");
    if (GetIPhysics() == globals.module)
        MarkSeamFilledByProduction("SetIPhysics");
    return ours;
}

void RemovePhysicsInterfaces()
{
    PhysicsGlobals& globals = Globals();
    if (globals.raycast != nullptr && GetIRaycast() == globals.raycast)
        SetIRaycast(nullptr);
    if (globals.module != nullptr && GetIPhysics() == globals.module)
        SetIPhysics(nullptr);
    delete globals.raycast;
    delete globals.module;
    globals.raycast = nullptr;
    globals.module = nullptr;
}

void InitializePhysics()
{
    RegisterRenamedSerializedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    InstallPhysicsInterfaces();
    PhysicsGlobals& globals = Globals();
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    if (!globals.kitRunning)
    {
        if (!kit.CreateSDK(physkit::kSDKVersion283, &globals.allocator, &globals.errorStream, physkit::SDKDesc()))
        {
            ReportMessage("Couldn't load physics", 0, "", 0, kModeError);
            return;
        }
        globals.kitRunning = true;
        if (!kit.InitCooking(&globals.allocator, &globals.errorStream))
            ReportMessage("Couldn't load physics ", 0, "", 0, kModeError);
        kit.SetParameter(physkit::kParamAsynchronousMeshCreation, 0.0f);
        if (globals.secondaryScene == 0)
            globals.secondaryScene = kit.CreateScene(DefaultSceneDesc());
        globals.mainScene = CreateMainScene();
        const int processors = static_cast<int>(std::thread::hardware_concurrency());
        globals.clothScenes.assign(static_cast<size_t>(ClothSceneSlotsForProcessors(processors)), 0);
        CreateControllerManagerHolder();
    }
    GetEngineEventCallbacks().Register(EngineEventCallbacks::kObjectsUnloaded, &RecreateScene);
}

void CleanupPhysics()
{
    RemovePhysicsInterfaces();
    GetEngineEventCallbacks().Unregister(EngineEventCallbacks::kObjectsUnloaded, &RecreateScene);
    PhysicsGlobals& globals = Globals();
    if (!globals.kitRunning)
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    core::vector<Object*> materials;
    Object::FindObjectsOfClass(PhysicMaterial::kClassID, &materials, false);
    for (Object* object : materials)
    {
        physkit::MaterialDesc dropped;
        static_cast<PhysicMaterial*>(object)->SaveAndReleaseKitMaterial(dropped);
    }
    DestroyControllerManagerHolder();
    ClearSceneCallbacks(globals.mainScene);
    kit.ReleaseScene(globals.mainScene);
    kit.ReleaseScene(globals.secondaryScene);
    for (physkit::SceneHandle cloth : globals.clothScenes)
        if (cloth != 0)
            kit.ReleaseScene(cloth);
    globals.clothScenes.clear();
    globals.mainScene = globals.secondaryScene = 0;
    kit.CloseCooking();
    kit.ReleaseSDK();
    kit.GlobalCleanup();
    globals.kitRunning = false;
}

// --- The step hooks -------------------------------------------------------------------------------------------
void PhysicsFixedStep()
{
    if (!IsPhysicsKitRunning())
        return;
    const TimeManager* time = GetTimeManagerIfExists();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        const core::vector<Rigidbody*> bodies = manager->GetInterpolatedRigidbodies();
        for (Rigidbody* body : bodies)
            body->BeforeFixedStep();
    }
    physkit::GetPhysicsKit().FlushCaches(Globals().secondaryScene);
    StepMainScene(time != nullptr ? time->GetFixedDeltaTime() : 0.02f);
    // The write-back of simulated poses, parents first, with the colliders' transform notifications off.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        manager->SetTransformNotifications(false);
        for (int depth = 0; depth < PhysicsManager::kDepthListCount; ++depth)
        {
            const core::vector<Rigidbody*> bodies = manager->GetDepthList(depth);
            for (Rigidbody* body : bodies)
                body->WriteBackPose();
        }
        manager->SetTransformNotifications(true);
    }
    ProcessReports();
}

void PhysicsAfterFixedSteps()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const TimeManager* time = GetTimeManagerIfExists();
    if (!IsPhysicsKitRunning() || manager == nullptr || time == nullptr ||
        manager->GetInterpolatedRigidbodies().empty())
        return;
    const float t = static_cast<float>(time->GetCurTime()) - static_cast<float>(time->GetFixedTime().curFrameTime);
    float factor = t / time->GetFixedDeltaTime();
    if (!(factor >= 0.0f))
        factor = 0.0f;
    factor = std::min(factor, 1.0f);
    InterpolateRigidbodies(t, factor);
}

void InterpolateRigidbodies(float t, float factor)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    manager->SetTransformNotifications(false);
    MessageHandlerTable* table = GetMessageHandlerTable();
    if (table != nullptr)
        table->SetMessageCallback(Rigidbody::kClassID, kTransformChanged.messageID, false);
    const core::vector<Rigidbody*> bodies = manager->GetInterpolatedRigidbodies();
    for (Rigidbody* body : bodies)
        body->Interpolate(t, factor);
    if (table != nullptr)
        table->SetMessageCallback(Rigidbody::kClassID, kTransformChanged.messageID, true);
    manager->SetTransformNotifications(true);
}

void PhysicsWhileTimeStandsStill()
{
    if (!IsPhysicsKitRunning())
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    const physkit::SceneHandle scene = Globals().mainScene;
    kit.Simulate(scene, 0.0f);
    kit.FlushCaches(scene);
    kit.FlushStream(scene);
    kit.FetchResults(scene, true);
    ProcessReports();
}

void PhysicsBeforeFirstFixedStep()
{
    // Interpolated bodies go back to their simulated poses, so the frame's steps start from them.
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (!IsPhysicsKitRunning() || manager == nullptr)
        return;
    const core::vector<Rigidbody*> bodies = manager->GetInterpolatedRigidbodies();
    for (Rigidbody* body : bodies)
        body->ResetInterpolatedPose();
}

void RecreateScene()
{
    PhysicsGlobals& globals = Globals();
    if (!globals.kitRunning)
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    if (kit.GetActorCount(globals.mainScene) != 0 || kit.GetStaticShapeCount(globals.mainScene) != 0 ||
        kit.GetJointCount(globals.mainScene) != 0)
        return;

    core::vector<Object*> objects;
    Object::FindObjectsOfClass(PhysicMaterial::kClassID, &objects, false);
    core::vector<std::pair<PhysicMaterial*, physkit::MaterialDesc>> saved;
    for (Object* object : objects)
    {
        PhysicMaterial* material = static_cast<PhysicMaterial*>(object);
        physkit::MaterialDesc desc;
        material->SaveAndReleaseKitMaterial(desc);
        saved.emplace_back(material, desc);
    }

    ClearSceneCallbacks(globals.mainScene);
    for (physkit::SceneHandle& cloth : globals.clothScenes)
    {
        if (cloth != 0)
            kit.ReleaseScene(cloth);
        cloth = 0;
    }
    kit.ReleaseScene(globals.mainScene);
    globals.mainScene = CreateMainScene();
    if (GetPhysicsManagerPtr() != nullptr)
        InstallSceneCallbacks(globals.mainScene);

    for (auto& [material, desc] : saved)
    {
        if (!material->RecreateKitMaterial(desc))
        {
            const core::string message = core::string("Invalid physics material ") + material->GetName();
            ReportMessage(message.c_str(), 0, "", 0, kModeError);
        }
        material->AwakeAfterLoad(0);
    }
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AwakeAfterLoad(0);
}

// --- Cloth scenes ---------------------------------------------------------------------------------------------
namespace
{
float g_SmoothedClothFrameDelta = 0.0f;

physkit::SceneHandle CreateClothScene()
{
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    const physkit::SceneHandle scene = kit.CreateScene(DefaultSceneDesc());
    if (scene == 0)
        return 0;
    kit.SetGravity(scene, {0.0f, -9.81f, 0.0f});
    kit.SetTiming(scene, 1.0f, 8, physkit::kTimeStepVariable);
    return scene;
}

uint32_t CountClothParticles(physkit::SceneHandle scene)
{
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    uint32_t total = 0;
    for (int i = 0, count = kit.GetClothCount(scene); i < count; ++i)
        total += kit.GetClothParticleCount(kit.GetSceneCloth(scene, i));
    return total;
}

// One cloth scene's frame: gravity and the cloths' accelerations scaled by fixed delta / frame delta, a
// step of the smoothed frame time, then the skinned cloths read back. Runs on a job worker.
struct ClothJob
{
    physkit::SceneHandle scene = 0;
    float fixedDelta = 0.02f;
    float frameDelta = 0.0f;
    Vector3f gravity;
};

int RunClothJob(void* data)
{
    const ClothJob& job = *static_cast<const ClothJob*>(data);
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    const float ratio = job.fixedDelta / job.frameDelta;
    kit.SetGravity(job.scene, ToKit(job.gravity * ratio));
    const int count = kit.GetClothCount(job.scene);
    for (int i = 0; i < count; ++i)
    {
        const physkit::ClothHandle cloth = kit.GetSceneCloth(job.scene, i);
        const physkit::Vec3 a = kit.GetClothExternalAcceleration(cloth);
        kit.SetClothExternalAcceleration(cloth, {a.x * ratio, a.y * ratio, a.z * ratio});
    }
    kit.Simulate(job.scene, job.frameDelta);
    kit.FlushStream(job.scene);
    kit.FetchResults(job.scene, true);
    for (int i = 0; i < count; ++i)
    {
        auto* component = static_cast<Object*>(kit.GetClothUserData(kit.GetSceneCloth(job.scene, i)));
        if (auto* skinned = dynamic_cast<Zorva::SkinnedCloth*>(component))
            skinned->ReadBack();
    }
    return 0;
}
} // namespace

physkit::SceneHandle GetClothScene(int slot)
{
    const PhysicsGlobals& globals = Globals();
    return slot >= 0 && slot < static_cast<int>(globals.clothScenes.size())
               ? globals.clothScenes[static_cast<size_t>(slot)]
               : 0;
}

physkit::SceneHandle PickClothScene()
{
    PhysicsGlobals& globals = Globals();
    if (!globals.kitRunning)
        return 0;
    physkit::SceneHandle best = 0;
    uint32_t bestTotal = 0;
    for (physkit::SceneHandle& slot : globals.clothScenes)
    {
        if (slot == 0)
            slot = CreateClothScene();
        if (slot == 0)
            continue;
        const uint32_t total = CountClothParticles(slot);
        if (best == 0 || total < bestTotal)
        {
            best = slot;
            bestTotal = total;
        }
        if (total == 0)
            break;
    }
    return best;
}

float GetSmoothedClothFrameDelta()
{
    return g_SmoothedClothFrameDelta;
}

void StepCloth()
{
    const TimeManager* time = GetTimeManagerIfExists();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    g_SmoothedClothFrameDelta =
        g_SmoothedClothFrameDelta == 0.0f ? delta : 0.01f * delta + 0.99f * g_SmoothedClothFrameDelta;
    PhysicsGlobals& globals = Globals();
    if (!globals.kitRunning || globals.clothScenes.empty())
        return;
    core::vector<SkinnedMeshRenderer*> pending;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, &pending);
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    core::vector<ClothJob> jobs;
    jobs.reserve(globals.clothScenes.size());
    for (physkit::SceneHandle& slot : globals.clothScenes)
    {
        if (slot == 0)
            continue;
        if (kit.GetClothCount(slot) == 0)
        {
            kit.ReleaseScene(slot);
            slot = 0;
            continue;
        }
        ClothJob job;
        job.scene = slot;
        job.fixedDelta = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
        job.frameDelta = g_SmoothedClothFrameDelta;
        job.gravity = manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, -9.81f, 0.0f);
        if (job.frameDelta > 0.0f)
            jobs.push_back(job);
    }
    if (!jobs.empty())
    {
        // Without a scheduler (a program that made none) the jobs run here, one after another.
        JobScheduler* scheduler = GetJobSchedulerPointer();
        const int group = scheduler != nullptr ? scheduler->BeginJobGroup(static_cast<int>(jobs.size())) : -1;
        for (ClothJob& job : jobs)
        {
            if (group < 0 || !scheduler->SubmitJob(group, &RunClothJob, &job, nullptr))
                RunClothJob(&job);
        }
        if (group >= 0)
            scheduler->WaitForJobGroup(group);
    }
    SkinnedMeshRenderer::UploadClothSkinnedVertices(pending);
}
