#pragma once
// The book-keeping both back ends share: scenes, materials, static actors, shapes and CCD skeletons in
// generational tables, each descriptor checked by the validity test before anything is stored, the world
// pose and world bounds of every shape kept current, and the box-overlap query over those bounds. A back end
// adds its geometry through the hooks (a shape added, changed or removed) and answers the ray queries.
//
// Handles are (generation << 24) | (slot + 1): a released slot is reused with the next generation, so a
// stale handle finds nothing. Changes come from the main thread only; the queries only read, so they may run
// on job workers while the main thread runs other queries.

#include "Platform/Physics3D/PhysicsKit.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace physkit
{
class PhysicsKitStore : public PhysicsKit
{
  public:
    bool CreateSDK(uint32_t version, Allocator* allocator, OutputStream* output, const SDKDesc& desc) override;
    bool IsSDKCreated() const override { return m_SDKCreated; }
    void ReleaseSDK() override;
    void GlobalCleanup() override;
    bool InitCooking(Allocator* allocator, OutputStream* output) override;
    void CloseCooking() override;
    void SetParameter(int parameter, float value) override;
    float GetParameter(int parameter) const override;

    SceneHandle CreateScene(const SceneDesc& desc) override;
    void ReleaseScene(SceneHandle scene) override;
    void SetGravity(SceneHandle scene, const Vec3& gravity) override;
    Vec3 GetGravity(SceneHandle scene) const override;
    void SetTiming(SceneHandle scene, float maxTimestep, int maxIterations, TimeStepMethod method) override;
    void SetActorGroupPairFlags(SceneHandle scene, int group1, int group2, uint32_t flags) override;
    uint32_t GetActorGroupPairFlags(SceneHandle scene, int group1, int group2) const override;
    void SetGroupCollisionFlag(SceneHandle scene, int group1, int group2, bool collide) override;
    bool GetGroupCollisionFlag(SceneHandle scene, int group1, int group2) const override;
    void SetReports(SceneHandle scene, TriggerReport* triggers, ContactReport* contacts, JointNotify* joints) override;
    int GetActorCount(SceneHandle scene) const override;
    int GetStaticShapeCount(SceneHandle scene) const override;
    int GetJointCount(SceneHandle scene) const override;
    void Simulate(SceneHandle scene, float elapsedTime) override;
    void FlushStream(SceneHandle scene) override;
    bool FetchResults(SceneHandle scene, bool block) override;
    void FlushCaches(SceneHandle scene) override;

    MaterialIndex CreateMaterial(SceneHandle scene, const MaterialDesc& desc) override;
    void ReleaseMaterial(SceneHandle scene, MaterialIndex index) override;
    bool LoadMaterial(SceneHandle scene, MaterialIndex index, const MaterialDesc& desc) override;
    bool SaveMaterial(SceneHandle scene, MaterialIndex index, MaterialDesc& out) const override;

    ActorHandle CreateStaticActor(SceneHandle scene, const StaticActorDesc& desc) override;
    void ReleaseActor(ActorHandle actor) override;
    ShapeHandle GetActorShape(ActorHandle actor, int index) const override;
    void* GetActorUserData(ActorHandle actor) const override;
    void SetActorGroup(ActorHandle actor, uint16_t group) override;
    uint16_t GetActorGroup(ActorHandle actor) const override;
    void SetActorGlobalPosition(ActorHandle actor, const Vec3& position) override;
    void SetActorGlobalOrientation(ActorHandle actor, const Quat& rotation) override;
    Pose GetActorGlobalPose(ActorHandle actor) const override;

    ActorHandle CreateDynamicActor(SceneHandle scene, const DynamicActorDesc& desc) override;
    ShapeHandle CreateActorShape(ActorHandle actor, const ShapeDesc& desc) override;
    void ReleaseShape(ShapeHandle shape) override;
    int GetActorShapeCount(ActorHandle actor) const override;
    bool IsDynamic(ActorHandle actor) const override;
    bool SaveBodyDesc(ActorHandle actor, BodyDesc& out) const override;
    void SetBodyFlag(ActorHandle actor, uint32_t flag, bool value) override;
    uint32_t GetBodyFlags(ActorHandle actor) const override;
    void SetMass(ActorHandle actor, float mass) override;
    float GetMass(ActorHandle actor) const override;
    void SetCMassOffsetLocalPosition(ActorHandle actor, const Vec3& position) override;
    Vec3 GetCMassLocalPosition(ActorHandle actor) const override;
    void SetMassSpaceInertiaTensor(ActorHandle actor, const Vec3& inertia) override;
    Vec3 GetMassSpaceInertiaTensor(ActorHandle actor) const override;
    bool UpdateMassFromShapes(ActorHandle actor, float density, float totalMass) override;
    void SetLinearDamping(ActorHandle actor, float damping) override;
    void SetAngularDamping(ActorHandle actor, float damping) override;
    void SetLinearVelocity(ActorHandle actor, const Vec3& velocity) override;
    Vec3 GetLinearVelocity(ActorHandle actor) const override;
    void SetAngularVelocity(ActorHandle actor, const Vec3& velocity) override;
    Vec3 GetAngularVelocity(ActorHandle actor) const override;
    void AddForce(ActorHandle actor, const Vec3& force, ForceMode mode, bool wakeUp) override;
    void AddLocalForce(ActorHandle actor, const Vec3& force, ForceMode mode, bool wakeUp) override;
    void AddTorque(ActorHandle actor, const Vec3& torque, ForceMode mode, bool wakeUp) override;
    void AddLocalTorque(ActorHandle actor, const Vec3& torque, ForceMode mode, bool wakeUp) override;
    void MoveGlobalPose(ActorHandle actor, const Pose& pose) override;
    void WakeUp(ActorHandle actor, float wakeCounter) override;
    void PutToSleep(ActorHandle actor) override;
    bool IsSleeping(ActorHandle actor) const override;

    ActorHandle GetShapeActor(ShapeHandle shape) const override;
    void* GetShapeUserData(ShapeHandle shape) const override;
    ShapeKind GetShapeKind(ShapeHandle shape) const override;
    void SetShapeGlobalPose(ShapeHandle shape, const Pose& pose) override;
    Pose GetShapeGlobalPose(ShapeHandle shape) const override;
    void SetShapeLocalPose(ShapeHandle shape, const Pose& pose) override;
    Bounds GetShapeWorldBounds(ShapeHandle shape) const override;
    void SetShapeFlag(ShapeHandle shape, uint32_t flag, bool value) override;
    uint32_t GetShapeFlags(ShapeHandle shape) const override;
    void SetShapeGroup(ShapeHandle shape, uint16_t group) override;
    uint16_t GetShapeGroup(ShapeHandle shape) const override;
    void SetShapeMaterial(ShapeHandle shape, MaterialIndex index) override;
    MaterialIndex GetShapeMaterial(ShapeHandle shape) const override;
    MaterialIndex GetShapeFaceMaterial(ShapeHandle shape, uint32_t faceID) const override;
    void SetBoxDimensions(ShapeHandle shape, const Vec3& halfExtents) override;
    Vec3 GetBoxDimensions(ShapeHandle shape) const override;
    void SetSphereRadius(ShapeHandle shape, float radius) override;
    void SetCapsuleRadius(ShapeHandle shape, float radius) override;
    void SetCapsuleHeight(ShapeHandle shape, float height) override;
    float GetRadius(ShapeHandle shape) const override;
    float GetCapsuleHeight(ShapeHandle shape) const override;
    void SetWheelRadius(ShapeHandle shape, float radius) override;
    void SetSuspensionTravel(ShapeHandle shape, float travel) override;
    void SetSuspension(ShapeHandle shape, const SpringDesc& spring) override;
    void SetLongitudalTireForceFunction(ShapeHandle shape, const TireFunctionDesc& function) override;
    void SetLateralTireForceFunction(ShapeHandle shape, const TireFunctionDesc& function) override;
    void SetInverseWheelMass(ShapeHandle shape, float inverseMass) override;
    bool SaveShapeDesc(ShapeHandle shape, ShapeDesc& out) const override;
    void SetShapeCCDSkeleton(ShapeHandle shape, SkeletonHandle skeleton) override;
    SkeletonHandle GetShapeCCDSkeleton(ShapeHandle shape) const override;

    bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream) override;
    bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream) override;
    MeshHandle CreateTriangleMesh(Stream& stream) override;
    MeshHandle CreateConvexMesh(Stream& stream) override;
    void ReleaseTriangleMesh(MeshHandle mesh) override;
    void ReleaseConvexMesh(MeshHandle mesh) override;
    int GetMeshCount() const override;
    uint32_t GetMeshPointCount(MeshHandle mesh) const override;
    uint32_t GetMeshTriangleCount(MeshHandle mesh) const override;
    MeshHandle GetShapeMesh(ShapeHandle shape) const override;
    uint32_t GetShapeMeshFlags(ShapeHandle shape) const override;
    HeightFieldHandle CreateHeightField(const HeightFieldDesc& desc) override;
    bool ReloadHeightField(HeightFieldHandle field, const HeightFieldDesc& desc) override;
    void ReleaseHeightField(HeightFieldHandle field) override;
    int GetHeightFieldCount() const override;
    bool GetHeightFieldSamples(HeightFieldHandle field, uint32_t& rows, uint32_t& columns,
                               const HeightFieldSample*& samples) const override;

    JointHandle CreateJoint(SceneHandle scene, const JointDesc& desc) override;
    void ReleaseJoint(JointHandle joint) override;
    bool SaveJointDesc(JointHandle joint, JointDesc& out) const override;
    bool LoadJointDesc(JointHandle joint, const JointDesc& desc) override;
    JointState GetJointState(JointHandle joint) const override;
    void* GetJointUserData(JointHandle joint) const override;

    ControllerManagerHandle CreateControllerManager(Allocator* allocator) override;
    void ReleaseControllerManager(ControllerManagerHandle manager) override;
    ControllerHandle CreateController(ControllerManagerHandle manager, SceneHandle scene,
                                      const CapsuleControllerDesc& desc) override;
    void ReleaseController(ControllerManagerHandle manager, ControllerHandle controller) override;
    uint32_t MoveController(ControllerHandle controller, const Vec3& displacement, uint32_t activeGroups,
                            float minDistance, float sharpness) override;
    void ReportSceneChanged(ControllerHandle controller) override;
    bool GetControllerPosition(ControllerHandle controller, double out[3]) const override;
    void SetControllerPosition(ControllerHandle controller, const double position[3]) override;
    ActorHandle GetControllerActor(ControllerHandle controller) const override;
    void* GetControllerUserData(ControllerHandle controller) const override;
    void SetControllerRadius(ControllerHandle controller, float radius) override;
    void SetControllerHeight(ControllerHandle controller, float height) override;
    float GetControllerRadius(ControllerHandle controller) const override;
    float GetControllerHeight(ControllerHandle controller) const override;
    void SetControllerCollision(ControllerHandle controller, bool collide) override;
    bool GetControllerCollision(ControllerHandle controller) const override;
    bool SaveControllerDesc(ControllerHandle controller, CapsuleControllerDesc& out) const override;

    bool CookClothMesh(const ClothMeshDesc& desc, Stream& stream) override;
    ClothMeshHandle CreateClothMesh(Stream& stream) override;
    void ReleaseClothMesh(ClothMeshHandle mesh) override;
    int GetClothMeshCount() const override;
    uint32_t GetClothMeshFlags(ClothMeshHandle mesh) const override;
    ClothHandle CreateCloth(SceneHandle scene, const ClothDesc& desc) override;
    void ReleaseCloth(ClothHandle cloth) override;
    int GetClothCount(SceneHandle scene) const override;
    ClothHandle GetSceneCloth(SceneHandle scene, int index) const override;
    ClothMeshHandle GetClothMesh(ClothHandle cloth) const override;
    void* GetClothUserData(ClothHandle cloth) const override;
    uint32_t GetClothParticleCount(ClothHandle cloth) const override;
    void SetClothValue(ClothHandle cloth, ClothValue which, float value) override;
    float GetClothValue(ClothHandle cloth, ClothValue which) const override;
    void SetClothFlags(ClothHandle cloth, uint32_t flags) override;
    uint32_t GetClothFlags(ClothHandle cloth) const override;
    void SetClothExternalAcceleration(ClothHandle cloth, const Vec3& acceleration) override;
    Vec3 GetClothExternalAcceleration(ClothHandle cloth) const override;
    void WakeUpCloth(ClothHandle cloth, float wakeCounter) override;
    void PutClothToSleep(ClothHandle cloth) override;
    bool IsClothSleeping(ClothHandle cloth) const override;
    void AttachClothToShape(ClothHandle cloth, ShapeHandle shape, uint32_t flags) override;
    int GetClothAttachedParticleCount(ClothHandle cloth) const override;
    void SetClothPositions(ClothHandle cloth, const void* positions, uint32_t strideBytes) override;
    void SetClothConstrainPositions(ClothHandle cloth, const void* positions, uint32_t strideBytes) override;
    void SetClothConstrainNormals(ClothHandle cloth, const void* normals, uint32_t strideBytes) override;
    void SetClothConstrainCoefficients(ClothHandle cloth, const ClothConstrainCoefficients* coefficients,
                                       uint32_t strideBytes) override;
    bool GetClothParticlePositions(ClothHandle cloth, std::vector<Vec3>& out) const override;

    SkeletonHandle CreateCCDSkeleton(const SimpleTriangleMesh& mesh) override;
    void ReleaseCCDSkeleton(SkeletonHandle skeleton) override;
    uint32_t GetCCDSkeletonPointCount(SkeletonHandle skeleton) const override;

    int OverlapBoxShapes(SceneHandle scene, const Vec3& center, const Vec3& extents, ShapesType type, int capacity,
                         ShapeHandle* shapes, uint32_t activeGroups) const override;

    // The geometry of a triangle or convex mesh, shared by the shapes made over it (a released mesh lives on
    // in its shapes).
    struct MeshGeometry
    {
        bool convex = false;
        std::vector<Vec3> points;
        std::vector<uint32_t> triangles;
        Bounds localBounds;
        // Height fields: the material of each triangle kept (holes are left out).
        std::vector<MaterialIndex> triangleMaterials;
    };

  protected:
    struct ShapeRecord
    {
        ActorHandle actor = 0;
        ShapeDesc desc;
        std::shared_ptr<const MeshGeometry> geometry; // convex and triangle-mesh shapes
        Pose worldPose;
        Bounds worldBounds;
        void* backEnd = nullptr; // the back end's object for the shape
    };
    struct ActorRecord
    {
        SceneHandle scene = 0;
        Pose pose;
        uint16_t group = 0;
        void* userData = nullptr;
        std::vector<ShapeHandle> shapes;
        // Bodies only.
        bool dynamic = false;
        BodyDesc body;
        Vec3 force, torque; // world, accumulated for the next step (force mode 0 units)
        bool hasTarget = false;
        Pose target; // a kinematic body's next pose
        bool sleeping = false;
        void* backEnd = nullptr; // the back end's object for a body
    };
    struct SceneRecord
    {
        Vec3 gravity;
        float maxTimestep = 1.0f / 60.0f;
        int maxIterations = 8;
        TimeStepMethod method = kTimeStepFixed;
        uint32_t groupCollision[kGroupCount]; // bit j of row i: groups i and j collide
        uint32_t actorPairFlags[kGroupCount][kGroupCount];
        TriggerReport* triggers = nullptr;
        ContactReport* contacts = nullptr;
        JointNotify* joints = nullptr;
        std::vector<bool> materialLive;
        std::vector<MaterialDesc> materials;
        std::vector<ActorHandle> actors;
        void* backEnd = nullptr;
    };
    // A joint keeps a descriptor of each kind; the one of its kind is live.
    struct JointRecord
    {
        SceneHandle scene = 0;
        JointKind kind = kJointRevolute;
        JointState state = kJointSimulating;
        RevoluteJointDesc revolute;
        D6JointDesc d6;
        DistanceJointDesc distance;
        void* backEnd = nullptr;

        const JointDesc& Desc() const;
        bool Assign(const JointDesc& desc);
    };
    struct HeightFieldRecord
    {
        uint32_t rows = 0, columns = 0;
        std::vector<HeightFieldSample> samples;
    };
    struct SkeletonRecord
    {
        std::vector<Vec3> points;
        std::vector<uint32_t> triangles;
    };

    template <class T> struct Table
    {
        struct Slot
        {
            uint32_t generation = 0;
            bool live = false;
            T value;
        };
        std::vector<Slot> slots;
        std::vector<uint32_t> freeSlots;

        static constexpr uint32_t kSlotBits = 24;
        static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;

        uint32_t Add(T value)
        {
            uint32_t slot;
            if (!freeSlots.empty())
            {
                slot = freeSlots.back();
                freeSlots.pop_back();
            }
            else
            {
                slot = static_cast<uint32_t>(slots.size());
                slots.emplace_back();
            }
            Slot& entry = slots[slot];
            entry.generation = (entry.generation + 1) & 0xFF;
            entry.live = true;
            entry.value = std::move(value);
            return (entry.generation << kSlotBits) | (slot + 1);
        }
        void Remove(uint32_t handle)
        {
            if (Find(handle) == nullptr)
                return;
            const uint32_t slot = (handle & kSlotMask) - 1;
            slots[slot].live = false;
            slots[slot].value = T();
            freeSlots.push_back(slot);
        }
        T* Find(uint32_t handle) { return const_cast<T*>(static_cast<const Table*>(this)->Find(handle)); }
        const T* Find(uint32_t handle) const
        {
            const uint32_t slot = handle & kSlotMask;
            if (slot == 0 || slot > slots.size())
                return nullptr;
            const Slot& entry = slots[slot - 1];
            return entry.live && entry.generation == (handle >> kSlotBits) ? &entry.value : nullptr;
        }
        void Clear()
        {
            slots.clear();
            freeSlots.clear();
        }
    };

    // A cooked cloth mesh, shared by the cloths made from it.
    struct ClothMeshRecord
    {
        uint32_t flags = 0;
        std::vector<Vec3> points;
        std::vector<uint32_t> triangles;
    };
    // A cloth's particles and constraints (ClothSolver.cpp steps them).
    struct ClothRecord
    {
        SceneHandle scene = 0;
        ClothMeshHandle meshHandle = 0;
        std::shared_ptr<const ClothMeshRecord> mesh;
        ClothDesc desc; // the values, flags, mesh data and user data as they are now
        std::vector<Vec3> positions, velocities, normals;
        std::vector<Vec3> restPositions; // where each particle was made (a torn particle: its parent's)
        std::vector<float> inverseMass;  // 0: pinned by an attachment
        std::vector<uint32_t> triangles;
        std::vector<uint32_t> parents; // each particle's original (itself unless torn off)
        struct Edge
        {
            uint32_t a = 0, b = 0;
            float rest = 0.0f;
            bool bending = false; // across two triangles rather than along one
        };
        std::vector<Edge> edges;
        struct Attachment
        {
            ShapeHandle shape = 0;
            uint32_t particle = 0;
            Vec3 local; // in the shape's frame
            uint32_t flags = 0;
        };
        std::vector<Attachment> attachments;
        std::vector<Vec3> constrainPositions, constrainNormals;
        std::vector<ClothConstrainCoefficients> coefficients;
        float restVolume = 0.0f;
        bool sleeping = false;
        float wakeCounter = 0.4f;
    };
    // One step of the scene's cloths. The store's own solver (positions, constraints, collisions with the
    // scene's shapes, pressure, tearing; ClothSolver.cpp); the recording kit overrides it.
    virtual void StepCloths(SceneHandle handle, SceneRecord& scene, float elapsedTime);
    // The scene's live cloths, in creation order.
    template <class Visit> void ForEachCloth(SceneHandle scene, Visit visit)
    {
        for (size_t i = 0; i < m_Cloths.slots.size(); ++i)
            if (m_Cloths.slots[i].live && m_Cloths.slots[i].value.scene == scene)
                visit((m_Cloths.slots[i].generation << Table<ClothRecord>::kSlotBits) | static_cast<uint32_t>(i + 1),
                      m_Cloths.slots[i].value);
    }
    ClothRecord* FindCloth(ClothHandle handle) { return m_Cloths.Find(handle); }
    // Tears a particle off: a new particle (its parent the torn one) takes over the torn particle's triangles
    // on the side the direction points to. False when the cloth has no room for another particle (the mesh
    // data's maximum) or no such triangle.
    bool TearClothParticle(ClothRecord& cloth, uint32_t particle, const Vec3& direction);
    // The stretching and bending constraints from the cloth's triangles and rest positions.
    static void BuildClothConstraints(ClothRecord& cloth);
    static void ComputeClothNormals(ClothRecord& cloth);
    // The results into the cloth's mesh data (each array limited to its maximum).
    static void WriteClothResults(ClothRecord& cloth);
    // The descriptors' arrays as the cookers read them: false for a null array, a short stride, a point that is
    // not finite or an index at or beyond the point count.
    static bool ReadPoints(const void* points, uint32_t count, uint32_t stride, std::vector<Vec3>& out);
    static bool ReadTriangles(const void* triangles, uint32_t triangleCount, uint32_t stride, bool shortIndices,
                              uint32_t pointCount, std::vector<uint32_t>& out);
    // Pushes a point out of the shape grown by the margin; true when it was inside. Primitives only.
    static bool PushOutOfShape(const ShapeRecord& shape, float margin, Vec3& point, Vec3& normal);

    // A back end's geometry follows these (the record is already stored or still there).
    virtual void OnSceneCreated(SceneHandle handle, SceneRecord& scene) {}
    virtual void OnSceneReleased(SceneHandle handle, SceneRecord& scene) {}
    virtual void OnShapeAdded(ShapeHandle handle, ShapeRecord& shape, SceneRecord& scene) {}
    // Geometry, pose, flags or group changed.
    virtual void OnShapeChanged(ShapeHandle handle, ShapeRecord& shape) {}
    virtual void OnShapeRemoved(ShapeHandle handle, ShapeRecord& shape, SceneRecord& scene) {}
    // A body was added, is about to go, or its pose, velocities, mass, flags or sleep state were set.
    virtual void OnBodyAdded(ActorHandle handle, ActorRecord& actor, SceneRecord& scene) {}
    virtual void OnBodyRemoved(ActorHandle handle, ActorRecord& actor, SceneRecord& scene) {}
    virtual void OnBodyChanged(ActorHandle handle, ActorRecord& actor) {}
    // A joint was added, its descriptor was loaded, or it is about to go.
    virtual void OnJointAdded(JointHandle handle, JointRecord& joint, SceneRecord& scene) {}
    virtual void OnJointChanged(JointHandle handle, JointRecord& joint) {}
    virtual void OnJointRemoved(JointHandle handle, JointRecord& joint) {}
    // The kit's break of a joint: the state becomes broken, the scene's joint report hears of it and, when it
    // answers true, the joint is released.
    void BreakJoint(JointHandle handle, float impulse);
    JointRecord* FindJoint(JointHandle handle) { return m_Joints.Find(handle); }
    // The scene's live joints, in creation order.
    template <class Visit> void ForEachJoint(const SceneRecord& scene, Visit visit)
    {
        for (size_t i = 0; i < m_Joints.slots.size(); ++i)
            if (m_Joints.slots[i].live && m_Joints.slots[i].value.scene != 0 &&
                m_Scenes.Find(m_Joints.slots[i].value.scene) == &scene)
                visit((m_Joints.slots[i].generation << Table<JointRecord>::kSlotBits) | static_cast<uint32_t>(i + 1),
                      m_Joints.slots[i].value);
    }
    // One step of the scene's bodies. The store's own: free motion under gravity, forces and damping with
    // the frozen axes held and kinematic bodies taken to their targets, no contacts (the recording kit).
    virtual void StepBodies(SceneHandle handle, SceneRecord& scene, float elapsedTime);
    // A back end's step result: the body's pose, velocities and sleep state (shapes follow; no hooks run).
    void StoreSimulatedState(ActorHandle handle, const Pose& pose, const Vec3& linear, const Vec3& angular,
                             bool sleeping);
    ActorRecord* FindActor(ActorHandle handle) { return m_Actors.Find(handle); }
    const ActorRecord* FindActor(ActorHandle handle) const { return m_Actors.Find(handle); }
    // Each call with its key arguments, for the recording kit.
    virtual bool IsRecording() const { return false; }
    virtual void Record(const std::string& line) {}
    // A scripted refusal of the named call (recording kit); the Bullet kit refuses nothing itself.
    virtual bool IsRefused(const char* call) { return false; }

    const ShapeRecord* FindShape(ShapeHandle handle) const { return m_Shapes.Find(handle); }
    const SceneRecord* FindScene(SceneHandle handle) const { return m_Scenes.Find(handle); }
    // Whether a query of this type and groups sees the shape.
    bool IsQueryable(const ShapeRecord& shape, ShapesType type, uint32_t groups, bool forRaycast) const;
    // The live shapes of a scene, in creation order of their actors.
    template <class Visit> void ForEachShape(const SceneRecord& scene, Visit visit) const
    {
        for (ActorHandle actorHandle : scene.actors)
            if (const ActorRecord* actor = m_Actors.Find(actorHandle))
                for (ShapeHandle shapeHandle : actor->shapes)
                    if (const ShapeRecord* shape = m_Shapes.Find(shapeHandle))
                        visit(shapeHandle, *shape);
    }

  private:
    // A wheel's changed descriptor, when it stays valid.
    template <class Change> void ChangeWheel(ShapeHandle handle, const char* operation, Change change);
    void UpdateShapeWorld(ShapeHandle handle, ShapeRecord& shape);
    void SetBodyVelocity(ActorHandle handle, const char* operation, const Vec3& velocity, Vec3 BodyDesc::*member);
    void SetShapeDimension(ShapeHandle handle, const char* operation, ShapeKind kind, float value,
                           float ShapeDesc::*dimension);
    void UpdateActorShapesWorld(ActorRecord& actor, bool notify);
    ActorRecord* FindBody(ActorHandle handle);
    const ActorRecord* FindBody(ActorHandle handle) const;
    void ApplyForce(ActorHandle handle, const Vec3& worldValue, ForceMode mode, bool wakeUp, bool torque,
                    const char* call);
    void RemoveActor(ActorHandle handle, ActorRecord& actor, SceneRecord& scene);
    // Releases the joints of the scene (actor 0) or of one actor.
    void RemoveJoints(SceneHandle scene, ActorHandle actor);
    ShapeRecord* MutableShape(ShapeHandle handle) { return m_Shapes.Find(handle); }
    MeshHandle CreateMesh(Stream& stream, bool convex, const char* call);
    void ReleaseMesh(MeshHandle mesh, bool convex, const char* call);
    bool StoreCookedMesh(CookedMesh& mesh, Stream& stream, const char* call);
    // The mesh a shape descriptor names, when it is live and of the descriptor's kind (null otherwise, and
    // for primitives).
    std::shared_ptr<const MeshGeometry> FindShapeGeometry(const ShapeDesc& desc) const;
    // The triangles of a height-field shape over the field's samples with the description's scales.
    static std::shared_ptr<const MeshGeometry> BuildHeightFieldGeometry(const HeightFieldRecord& field,
                                                                        const ShapeDesc& desc);

    // Refused descriptors are reported here, as the kit reports every refusal.
    void ReportInvalid(const char* message);

    OutputStream* m_Output = nullptr;
    bool m_SDKCreated = false;
    bool m_CookingInitialized = false;
    float m_Parameters[kParamCount] = {};
    Table<SceneRecord> m_Scenes;
    Table<ActorRecord> m_Actors;
    Table<ShapeRecord> m_Shapes;
    Table<SkeletonRecord> m_Skeletons;
    Table<std::shared_ptr<const MeshGeometry>> m_Meshes;
    Table<HeightFieldRecord> m_HeightFields;
    Table<JointRecord> m_Joints;
    Table<std::shared_ptr<const ClothMeshRecord>> m_ClothMeshes;
    Table<ClothRecord> m_Cloths;
    struct ControllerManagerRecord
    {
        Allocator* allocator = nullptr;
        std::vector<ControllerHandle> controllers;
    };
    struct ControllerRecord
    {
        ControllerManagerHandle manager = 0;
        SceneHandle scene = 0;
        CapsuleControllerDesc desc;
        ActorHandle actor = 0;
        bool collide = true;
    };
    Table<ControllerManagerRecord> m_ControllerManagers;
    Table<ControllerRecord> m_Controllers;
    // The capsule shape of the controller's actor follows its size and position.
    void UpdateControllerActor(ControllerRecord& controller);
    // One sweep of the capsule (centre) by the motion: slides along the shapes it meets; their hits and the
    // normals' flags are gathered.
    struct SweepHit
    {
        ShapeHandle shape = 0;
        Vec3 point, normal;
    };
    Vec3 SlideCapsule(const ControllerRecord& controller, Vec3 centre, const Vec3& motion, uint32_t groups,
                      std::vector<SweepHit>& hits) const;
};

// A line of the recording kit's log, printf style.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The world bounds of a shape of the descriptor at the pose (boxes and capsules by their rotated extents).
// Mesh shapes by the rotated box of the mesh's local bounds (none given: a point at the pose).
Bounds ComputeShapeWorldBounds(const ShapeDesc& desc, const Pose& worldPose,
                               const PhysicsKitStore::MeshGeometry* geometry = nullptr);
} // namespace physkit
