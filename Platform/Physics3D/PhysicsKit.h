#pragma once
// The 3D physics kit: the operations the engine's 3D physics components call, behind one interface with two
// back ends (Bullet for the program, a recording kit for tests). The engine holds plain handles (scene,
// actor, shape, CCD skeleton; 0 is none) and material indices (0 is the scene's default material, 65535
// none); a handle whose object is gone answers like none.
//
// Every descriptor passes the validity test below before a back end sees it, so no non-finite value reaches
// a broad phase. Units are the engine's: metres, seconds, radians; rotations are unit quaternions (x, y, z, w).
//
// The process kit is the Bullet kit (GetPhysicsKit creates it on first use); tests install another with
// SetPhysicsKit. Calls come from the main thread, except the four ray queries that a batch ray cast makes
// from job workers (OverlapBoxShapes, RaycastShape); the caller serialises RaycastShape itself.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace physkit
{
using SceneHandle = uint32_t;
using ActorHandle = uint32_t;
using ShapeHandle = uint32_t;
using SkeletonHandle = uint32_t;
using MeshHandle = uint32_t; // triangle meshes and convex meshes
using HeightFieldHandle = uint32_t;
using MaterialIndex = uint16_t;

constexpr MaterialIndex kInvalidMaterialIndex = 0xFFFF;
constexpr int kGroupCount = 32;

struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
struct Quat
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};
struct Pose
{
    Quat rotation;
    Vec3 position;
};
struct Bounds
{
    Vec3 min, max;
};

// --- SDK ------------------------------------------------------------------------------------------------------
constexpr uint32_t kSDKVersion283 = 0x02080300;

// The seven words of the SDK description the engine passes (their meaning is the kit's).
struct SDKDesc
{
    uint32_t words[7] = {65536, 256, 2048, 0, 0x80000000u, 128, 0xFFFFFFFFu};
};

// The engine's services the kit calls: memory and messages.
class Allocator
{
  public:
    virtual ~Allocator() = default;
    virtual void* Allocate(size_t size) = 0;
    virtual void* Reallocate(void* memory, size_t size) = 0;
    virtual void Free(void* memory) = 0;
};

class OutputStream
{
  public:
    virtual ~OutputStream() = default;
    // Code 206 is the kit's debug warning.
    virtual void ReportError(int code, const char* message, const char* file, int line) = 0;
    // Answers 0 to let the kit go on.
    virtual int ReportAssert(const char* message, const char* file, int line) = 0;
    virtual void Print(const char* message) = 0;
};

enum Parameter : int
{
    kParamSkinWidth = 1,
    kParamDefaultSleepLinVelSquared = 2,
    kParamDefaultSleepAngVelSquared = 3,
    kParamBounceThreshold = 4,
    kParamMaxAngularVelocity = 7,
    kParamContinuousCD = 8,
    kParamCCDEpsilon = 73,
    kParamAsynchronousMeshCreation = 98,
    kParamCount = 128,
};

// --- Scenes ---------------------------------------------------------------------------------------------------
struct SceneDesc
{
    Vec3 gravity;
};

enum TimeStepMethod : int
{
    kTimeStepFixed = 0,
    kTimeStepVariable = 1,
};

// Actor-group pair flags (contact reports).
enum ContactPairFlags : uint32_t
{
    kNotifyOnStartTouch = 2,
    kNotifyOnEndTouch = 4,
    kNotifyOnTouch = 8,
};

enum ShapesType : int
{
    kStaticShapes = 1,
    kDynamicShapes = 2,
    kAllShapes = 3,
};

// --- Materials ------------------------------------------------------------------------------------------------
enum MaterialFlags : uint32_t
{
    kMaterialAnisotropic = 1,
    kMaterialDisableFriction = 16,
};

struct MaterialDesc
{
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f; // 0..1
    float dynamicFrictionV = 0.0f;
    float staticFrictionV = 0.0f;
    Vec3 dirOfAnisotropy = {1.0f, 0.0f, 0.0f};
    uint32_t flags = 0;
    int frictionCombineMode = 0; // 0 average, 1 minimum, 2 multiply, 3 maximum
    int restitutionCombineMode = 0;
};

// --- Shapes and actors ----------------------------------------------------------------------------------------
enum ShapeKind : int
{
    kShapeBox = 0,
    kShapeSphere = 1,
    kShapeCapsule = 2,
    kShapeConvex = 3,       // over a convex mesh
    kShapeTriangleMesh = 4, // over a triangle mesh; adds no mass to a body
    kShapeWheel = 5,        // a body's wheel: a ray-cast suspension along its local -Y; adds no mass
    kShapeHeightField = 6,  // over a height field, on static actors: rows along local X, columns along local Z
};

// A spring and damper towards a target (a suspension's target is its rest point along the travel, 0..1).
struct SpringDesc
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetValue = 0.0f; // radians for a revolute joint
};

// A tire's force per unit of load as a function of slip: linear up to the extremum, then along a straight
// line to the asymptote, and flat beyond it; scaled by the stiffness factor.
struct TireFunctionDesc
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;
};

enum WheelShapeFlags : uint32_t
{
    kWheelAxleSpeedOverride = 1,
    kWheelInputLateralSlipVelocity = 2,
    kWheelInputLongitudinalSlipVelocity = 4,
};

// Mesh shape flags.
enum MeshShapeFlags : uint32_t
{
    kMeshSmoothSphereCollisions = 1,
};

enum ShapeFlags : uint32_t
{
    kTriggerOnEnter = 1,
    kTriggerOnLeave = 2,
    kTriggerOnStay = 4,
    kTriggerEnable = kTriggerOnEnter | kTriggerOnLeave | kTriggerOnStay,
    kShapeVisualization = 8,
    kShapeDisableRaycasting = 64,
    kShapeDynamicDynamicCCD = 8192,
};

struct ShapeDesc
{
    ShapeKind kind = kShapeBox;
    Vec3 halfExtents;          // box
    float radius = 0.0f;       // sphere, capsule
    float height = 0.0f;       // capsule: distance of the two hemisphere centres, along its local Y axis
    uint32_t capsuleFlags = 0; // 1: a swept capsule (a ray), which adds no mass
    MeshHandle mesh = 0;       // convex and triangle-mesh shapes: a mesh of the same kind
    uint32_t meshFlags = 0;    // convex and triangle-mesh shapes: MeshShapeFlags
    bool meshPaging = false;   // triangle-mesh shapes
    Pose localPose;            // in the actor
    uint32_t flags = kShapeVisualization;
    float density = 1.0f;
    float mass = -1.0f;      // the kit's default
    float skinWidth = -1.0f; // the kit's default
    MaterialIndex materialIndex = 0;
    uint16_t group = 0; // the layer, 0..31
    SkeletonHandle ccdSkeleton = 0;
    void* userData = nullptr;
    // Wheels (radius above): the travel of the suspension below the wheel's centre, the tire functions, and
    // the inverse mass of the wheel itself.
    float suspensionTravel = 1.0f;
    SpringDesc suspension;
    TireFunctionDesc longitudalTireForceFunction;
    TireFunctionDesc lateralTireForceFunction;
    float inverseWheelMass = 1.0f;
    uint32_t wheelFlags = 0;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;
    // Height fields: sample (row, column) lies at (row * rowScale, height * heightScale, column * columnScale).
    // A triangle's material is the low 7 bits of its sample's material index with materialIndexHighBits;
    // triangles of the hole material have no collision. meshFlags above apply.
    HeightFieldHandle heightField = 0;
    float heightScale = 1.0f;
    float rowScale = 1.0f;
    float columnScale = 1.0f;
    uint32_t materialIndexHighBits = 0;
    uint32_t holeMaterial = 0;
};

// A static actor of one shape (the colliders without a rigidbody).
struct StaticActorDesc
{
    Pose globalPose;
    float density = 0.0f;
    uint16_t group = 0; // actor group (contact reports), 0..2
    void* userData = nullptr;
    ShapeDesc shape;
};

// --- Bodies (dynamic and kinematic actors) ---------------------------------------------------------------------
enum BodyFlags : uint32_t
{
    kBodyDisableGravity = 1,
    kBodyFrozenPosX = 2,
    kBodyFrozenPosY = 4,
    kBodyFrozenPosZ = 8,
    kBodyFrozenRotX = 16,
    kBodyFrozenRotY = 32,
    kBodyFrozenRotZ = 64,
    kBodyFrozen = 0x7E,
    kBodyKinematic = 128,
    kBodyVisualization = 256,
    kBodyEnergySleepTest = 2048,
};

// The kit's force modes, passed unchanged by the engine.
enum ForceMode : int
{
    kForceModeForce = 0,
    kForceModeImpulse = 1,
    kForceModeVelocityChange = 2,
    kForceModeAcceleration = 5,
};

struct BodyDesc
{
    Vec3 massLocalPosition;            // the centre of mass in the actor
    Vec3 massSpaceInertia = {1, 1, 1}; // diagonal, about the centre of mass
    float mass = 1.0f;
    Vec3 linearVelocity;
    Vec3 angularVelocity;
    float wakeUpCounter = 0.4f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1.0f; // the kit's default
    float ccdMotionThreshold = 0.0f;
    uint32_t flags = kBodyVisualization | kBodyEnergySleepTest;
    float sleepLinearVelocity = -1.0f;  // the kit's default
    float sleepAngularVelocity = -1.0f; // the kit's default
    float sleepEnergyThreshold = -1.0f; // the kit's default
    float sleepDamping = 0.0f;
    float contactReportThreshold = 3.4028235e38f;
    int solverIterationCount = 4;
};

// A dynamic or kinematic actor, created without shapes; shapes are added with CreateActorShape.
struct DynamicActorDesc
{
    Pose globalPose;
    uint16_t group = 0; // actor group (contact reports), 0..2
    void* userData = nullptr;
    BodyDesc body;
};

// A closed triangle mesh, 32-bit indices (CCD skeletons).
struct SimpleTriangleMesh
{
    const Vec3* points = nullptr;
    uint32_t pointCount = 0;
    const uint32_t* triangles = nullptr; // 3 per triangle
    uint32_t triangleCount = 0;
};

// The validity tests: every value finite, dimensions not negative, groups below 32, material index not 65535.
bool IsValid(const ShapeDesc& desc);
// Slips above 0 with the asymptote beyond the extremum, values above 0, a stiffness not negative.
bool IsValid(const TireFunctionDesc& function);
bool IsValid(const StaticActorDesc& desc);
bool IsValid(const MaterialDesc& desc);
bool IsValid(const SceneDesc& desc);
bool IsValid(const SimpleTriangleMesh& mesh);
// Finite values, a positive mass, inertia and dampings not negative, at least one solver iteration.
bool IsValid(const BodyDesc& desc);
bool IsValid(const DynamicActorDesc& desc);

// --- Joints ---------------------------------------------------------------------------------------------------
// A joint links actor 0 to actor 1 (0 is the fixed world; at least one side is a body). Each side's anchor,
// axis and normal are in its actor's frame (the world for side 0 or 1 when that actor is 0). The kit breaks a
// joint whose force or torque exceeds maxForce or maxTorque, reports it (JointNotify) and, when the report
// answers true, releases it; a broken joint that was not released stays in the broken state.
using JointHandle = uint32_t;

enum JointKind : int
{
    kJointRevolute = 0,
    kJointD6 = 1,
    kJointDistance = 2,
};

enum JointFlags : uint32_t
{
    kJointCollisionEnabled = 1,
    kJointVisualization = 2,
};

enum JointState : int
{
    kJointUnbound = 0,
    kJointSimulating = 1,
    kJointBroken = 2,
};

// The common members; the kinds below add theirs.
struct JointDesc
{
    explicit JointDesc(JointKind jointKind) : kind(jointKind) {}
    virtual ~JointDesc() = default;

    JointKind kind;
    ActorHandle actor[2] = {0, 0};
    Vec3 localNormal[2] = {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    Vec3 localAxis[2] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
    Vec3 localAnchor[2];
    float maxForce = 3.4028235e38f;
    float maxTorque = 3.4028235e38f;
    uint32_t jointFlags = kJointVisualization;
    void* userData = nullptr;
};

struct JointLimitDesc
{
    float value = 0.0f; // radians
    float restitution = 0.0f;
    float hardness = 1.0f;
};
struct JointLimitPairDesc
{
    JointLimitDesc low, high;
};
struct MotorDesc
{
    float velTarget = 3.4028235e38f; // radians per second
    float maxForce = 0.0f;
    bool freeSpin = false;
};

enum RevoluteJointFlags : uint32_t
{
    kRevoluteLimitEnabled = 1,
    kRevoluteMotorEnabled = 2,
    kRevoluteSpringEnabled = 4,
};
struct RevoluteJointDesc : JointDesc
{
    RevoluteJointDesc() : JointDesc(kJointRevolute) {}
    JointLimitPairDesc limit;
    MotorDesc motor;
    SpringDesc spring;
    float projectionDistance = 1.0f;
    float projectionAngle = 0.0872f;
    int projectionMode = 0;
    uint32_t flags = 0;
};

// Six degrees of freedom about the joint frame of each side: x along the local axis, y along the normal.
// Twist turns about x, swing 1 about y, swing 2 about z.
enum D6Motion : int
{
    kMotionLocked = 0,
    kMotionLimited = 1,
    kMotionFree = 2,
};
enum D6DriveType : uint32_t
{
    kDrivePosition = 1,
    kDriveVelocity = 2,
};
enum D6JointFlags : uint32_t
{
    kD6SlerpDrive = 1,
    kD6GearEnabled = 2,
};
struct SoftLimitDesc
{
    float value = 0.0f; // metres for the linear limit, radians for the angular ones
    float restitution = 0.0f;
    float spring = 0.0f;
    float damping = 0.0f;
};
struct SoftLimitPairDesc
{
    SoftLimitDesc low, high;
};
struct DriveDesc
{
    uint32_t driveType = 0;
    float spring = 0.0f;
    float damping = 0.0f;
    float forceLimit = 3.4028235e38f;
};
struct D6JointDesc : JointDesc
{
    D6JointDesc() : JointDesc(kJointD6) {}
    int xMotion = kMotionFree, yMotion = kMotionFree, zMotion = kMotionFree;
    int swing1Motion = kMotionFree, swing2Motion = kMotionFree, twistMotion = kMotionFree;
    SoftLimitDesc linearLimit;
    SoftLimitDesc swing1Limit;
    SoftLimitDesc swing2Limit;
    SoftLimitPairDesc twistLimit;
    DriveDesc xDrive, yDrive, zDrive;
    DriveDesc swingDrive, twistDrive, slerpDrive;
    Vec3 drivePosition;
    Quat driveOrientation;
    Vec3 driveLinearVelocity;
    Vec3 driveAngularVelocity;
    int projectionMode = 0;
    float projectionDistance = 0.1f;
    float projectionAngle = 0.0872f;
    float gearRatio = 1.0f;
    uint32_t flags = 0;
};

enum DistanceJointFlags : uint32_t
{
    kDistanceMaxEnabled = 1,
    kDistanceMinEnabled = 2,
    kDistanceSpringEnabled = 4,
};
struct DistanceJointDesc : JointDesc
{
    DistanceJointDesc() : JointDesc(kJointDistance) {}
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    SpringDesc spring;
    uint32_t flags = 0;
};

// Finite members, thresholds above 0, at least one actor, two different actors.
bool IsValid(const JointDesc& desc);

// --- Character controllers ------------------------------------------------------------------------------------
// A manager (made with the engine's allocator) owns capsule controllers. A controller stands upright (its up
// direction Y) in a scene; its kinematic actor holds one capsule shape that others collide with. A move sweeps
// the capsule by the displacement: it slides along what it touches, climbs steps up to the step offset and
// slopes whose normal's up part is at least the slope limit (a cosine), and reports each shape it touched.
using ControllerManagerHandle = uint32_t;
using ControllerHandle = uint32_t;

enum ControllerCollisionFlags : uint32_t
{
    kCollisionSides = 1,
    kCollisionUp = 2,
    kCollisionDown = 4,
};

enum ControllerAction : int
{
    kActionNone = 0,
    kActionPush = 1,
};

struct ControllerShapeHit
{
    ControllerHandle controller = 0;
    ShapeHandle shape = 0;
    double worldPos[3] = {0.0, 0.0, 0.0};
    Vec3 worldNormal;
    Vec3 dir;            // the direction of the move
    float length = 0.0f; // the length of the move
};

class ControllerHitReport
{
  public:
    virtual ~ControllerHitReport() = default;
    virtual ControllerAction OnShapeHit(const ControllerShapeHit& hit) = 0;
    virtual ControllerAction OnControllerHit(ControllerHandle controller, ControllerHandle other) = 0;
};

enum ControllerInteraction : uint32_t
{
    kInteractionInclude = 0,
    kInteractionExclude = 1,
    kInteractionUseFilter = 2,
};

struct CapsuleControllerDesc
{
    double position[3] = {0.0, 0.0, 0.0}; // the capsule's centre
    int upDirection = 1;                  // Y
    float slopeLimit = 0.707f;
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    ControllerHitReport* callback = nullptr;
    uint32_t interactionFlag = kInteractionInclude;
    void* userData = nullptr;
    float radius = 0.5f;
    float height = 1.0f;  // between the two hemisphere centres
    int climbingMode = 1; // 1: constrained (no step higher than the step offset)
};

// Finite, a radius and height above 0, a skin width and step offset not negative.
bool IsValid(const CapsuleControllerDesc& desc);

// --- Cooked meshes -------------------------------------------------------------------------------------------
// The kit's stream interface: cooking stores into it, mesh creation reads from it. Typed reads and stores go
// through ReadBuffer and StoreBuffer in this machine's byte order; a read past the stream's end copies nothing
// (the value stays 0) and answers false.
class Stream
{
  public:
    virtual ~Stream() = default;
    virtual uint8_t ReadByte();
    virtual uint16_t ReadWord();
    virtual uint32_t ReadDword();
    virtual float ReadFloat();
    virtual double ReadDouble();
    virtual bool ReadBuffer(void* destination, size_t size) = 0;
    virtual void StoreByte(uint8_t value);
    virtual void StoreWord(uint16_t value);
    virtual void StoreDword(uint32_t value);
    virtual void StoreFloat(float value);
    virtual void StoreDouble(double value);
    virtual void StoreBuffer(const void* source, size_t size) = 0;
};

enum MeshDescFlags : uint32_t
{
    kMeshFlipNormals = 1,
    kMesh16BitIndices = 2,
    kMeshComputeConvex = 4,
};

struct TriangleMeshDesc
{
    uint32_t pointCount = 0;
    uint32_t triangleCount = 0;
    uint32_t pointStrideBytes = 12;
    uint32_t triangleStrideBytes = 6; // 6 with kMesh16BitIndices, else 12
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
    uint32_t materialIndexStride = 0;      // no per-triangle materials
    uint8_t heightFieldVerticalAxis = 255; // not a height field
    float heightFieldVerticalExtent = 0.0f;
    float convexEdgeThreshold = 0.001f;
};

struct ConvexMeshDesc
{
    uint32_t pointCount = 0;
    uint32_t pointStrideBytes = 12;
    const void* points = nullptr;
    uint32_t triangleCount = 0;
    const void* triangles = nullptr;
    uint32_t flags = kMeshComputeConvex;
};

// A height field of rows x columns samples (row major), each a height and the two triangles' materials.
struct HeightFieldSample
{
    int16_t height = 0;
    uint8_t materialIndex0 = 0;
    uint8_t materialIndex1 = 0;
    uint8_t tessellationFlag = 0;
};
struct HeightFieldDesc
{
    uint32_t rows = 0;
    uint32_t columns = 0;
    const HeightFieldSample* samples = nullptr;
    float thickness = -1.0f;
    float convexEdgeThreshold = 0.0f;
    uint32_t flags = 0;
};

// The cooked-stream format: "ZKMS", format version, kind (0 triangle mesh, 1 convex mesh), the cooked mesh
// flags, the point count and the triangle count as 32-bit words, then the points (three floats each) and the
// triangles (three 32-bit indices each; none for a convex mesh, whose points are its hull's).
constexpr uint32_t kCookedMeshMagic = 0x534D4B5Au; // "ZKMS" in memory order
constexpr uint32_t kCookedMeshVersion = 1;
constexpr size_t kCookedMeshHeaderSize = 24;
constexpr uint32_t kCookedTriangleMesh = 0;
constexpr uint32_t kCookedConvexMesh = 1;
constexpr uint32_t kCookedClothMesh = 2; // triangles as a triangle mesh's; the flags say whether it may tear
// What a cooked stream holds, as read back.
struct CookedMesh
{
    uint32_t kind = kCookedTriangleMesh;
    uint32_t flags = 0;
    std::vector<Vec3> points;
    std::vector<uint32_t> triangles; // three per triangle
};
// The checks made before a mesh is created from cooked bytes: magic, version, kind and the counts against the
// size. True when the bytes hold a complete stream of the kind.
bool CheckCookedMeshBytes(const void* data, size_t size, uint32_t kind);
// Writes the mesh in the cooked-stream format.
void WriteCookedMesh(Stream& stream, const CookedMesh& mesh);
// Reads one cooked mesh: false for a wrong magic, version or kind, a short stream, a point that is not finite
// or an index at or beyond the point count.
bool ReadCookedMesh(Stream& stream, CookedMesh& out);

// --- Cloth ----------------------------------------------------------------------------------------------------
// A cloth is a set of particles (one per vertex of its cloth mesh, placed by the descriptor's pose) kept
// together by stretching constraints along the mesh's edges and bending constraints across the edges shared
// by two triangles; it falls under the scene's gravity, collides with the scene's shapes (of its collision
// group's partners) unless told not to, hangs from the shapes it is attached to, may hold a pressure (a
// closed mesh's volume times the pressure), and follows constraint positions within per-vertex distances
// (skinned cloth). After each step the kit writes its particles into the mesh data the cloth was made with:
// positions and normals, the triangle indices, the parent index of each vertex (a torn vertex's original) and
// the counts, each limited to the buffer's maximum.
using ClothMeshHandle = uint32_t;
using ClothHandle = uint32_t;

enum ClothMeshFlags : uint32_t
{
    kClothMesh16BitIndices = kMesh16BitIndices,
    kClothMeshTearable = 0x100,
};

struct ClothMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 12;
    uint32_t triangleStrideBytes = 6; // 6 with kClothMesh16BitIndices, else 12
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
};

enum ClothFlags : uint32_t
{
    kClothPressure = 1,
    kClothStatic = 2,
    kClothDisableCollision = 4,
    kClothSelfCollision = 8,
    kClothGravity = 32,
    kClothBending = 64,
    kClothDamping = 256,
    kClothCollisionTwoWay = 512,
    kClothTearable = 4096,
};

enum ClothAttachmentFlags : uint32_t
{
    kClothAttachmentTwoWay = 1,
    kClothAttachmentTearable = 2,
};

// Where the kit writes a cloth's results; the buffers belong to the caller and must stay in place while the
// cloth lives. A null buffer or count is not written.
struct ClothMeshData
{
    void* verticesPosBegin = nullptr;
    void* verticesNormalBegin = nullptr;
    uint32_t verticesPosByteStride = 12;
    uint32_t verticesNormalByteStride = 12;
    uint32_t maxVertices = 0;
    uint32_t* numVerticesPtr = nullptr;
    void* indicesBegin = nullptr;
    uint32_t indicesByteStride = 2;
    uint32_t maxIndices = 0;
    uint32_t* numIndicesPtr = nullptr;
    void* parentIndicesBegin = nullptr;
    uint32_t parentIndicesByteStride = 2;
    uint32_t maxParentIndices = 0;
    uint32_t* numParentIndicesPtr = nullptr;
    uint32_t flags = kClothMesh16BitIndices; // 16-bit indices and parent indices, else 32-bit
};

// The kit's defaults.
struct ClothDesc
{
    ClothMeshHandle clothMesh = 0;
    Pose globalPose;
    float thickness = 0.01f;
    float selfCollisionThickness = 0.01f;
    float density = 1.0f;
    float bendingStiffness = 1.0f;
    float stretchingStiffness = 1.0f;
    float dampingCoefficient = 0.5f;
    float friction = 0.5f;
    float pressure = 1.0f;
    float tearFactor = 1.5f;
    float collisionResponseCoefficient = 0.2f;
    float attachmentResponseCoefficient = 0.2f;
    float attachmentTearFactor = 1.5f;
    int solverIterations = 5;
    Vec3 externalAcceleration;
    float wakeUpCounter = 0.4f;
    float sleepLinearVelocity = -1.0f; // the kit's default
    uint16_t collisionGroup = 0;
    uint32_t flags = kClothGravity;
    ClothMeshData meshData;
    void* userData = nullptr;
};

// A cloth's values that the kit's setters change one at a time.
enum ClothValue : int
{
    kClothThickness = 0,
    kClothSelfCollisionThickness,
    kClothDensity, // read only: a new density needs a new cloth
    kClothBendingStiffness,
    kClothStretchingStiffness,
    kClothDampingCoefficient,
    kClothFriction,
    kClothPressureValue,
    kClothTearFactor,
    kClothCollisionResponseCoefficient,
    kClothAttachmentResponseCoefficient,
    kClothAttachmentTearFactor,
    kClothValueCount,
};

// One skinned-cloth vertex's constraint: it stays within maxDistance (+ bias along the normal) of its
// constraint position, and outside the sphere of the radius at the distance behind it along the constraint
// normal (no sphere when the radius is 0).
struct ClothConstrainCoefficients
{
    float maxDistance = 0.0f;
    float maxDistanceBias = 0.0f;
    float collisionSphereRadius = 0.0f;
    float collisionSphereDistance = 0.0f;
};

// Finite values, thickness, density and stiffnesses above 0 (stiffnesses at most 1), a mesh, mesh data whose
// position buffer holds at least the mesh's vertices.
bool IsValid(const ClothDesc& desc);

// --- Queries --------------------------------------------------------------------------------------------------
struct Ray
{
    Vec3 origin;
    Vec3 direction; // unit length
};

enum RaycastHints : uint32_t
{
    kHintShape = 1,
    kHintImpact = 2,
    kHintNormal = 4,
    kHintFaceIndex = 8,
    kHintDistance = 16,
    kHintUV = 32,
    kHintAll = 0xFFFFFFFFu,
};

struct RaycastHit
{
    ShapeHandle shape = 0;
    Vec3 impact;
    Vec3 normal;
    uint32_t faceID = 0;
    float distance = 0.0f;
    float u = 0.0f, v = 0.0f;
};

class RaycastReport
{
  public:
    virtual ~RaycastReport() = default;
    // Answers true to go on with the next hit.
    virtual bool OnHit(const RaycastHit& hit) = 0;
};

// --- Report callbacks (recorded during a step, answered after it) --------------------------------------------
class TriggerReport
{
  public:
    virtual ~TriggerReport() = default;
    // status: kTriggerOnEnter, kTriggerOnLeave or kTriggerOnStay.
    virtual void OnTrigger(ShapeHandle triggerShape, ShapeHandle otherShape, uint32_t status) = 0;
};
// One touching point of a pair: the two shapes (0 when the kit reports a shape deleted), the point and the
// normal of its patch, pointing from actor 1's shape towards actor 0's.
struct ContactPointInfo
{
    ShapeHandle shape0 = 0, shape1 = 0;
    Vec3 point;
    Vec3 normal;
    float separation = 0.0f;
};
// The contact stream of one actor pair in a step: the sums of the normal and friction forces on actor 0 and
// the points in stream order (none for an end of touch).
struct ContactPairInfo
{
    ActorHandle actors[2] = {0, 0};
    Vec3 sumNormalForce;
    Vec3 sumFrictionForce;
    std::vector<ContactPointInfo> points;
};
class ContactReport
{
  public:
    virtual ~ContactReport() = default;
    virtual void OnContact(const ContactPairInfo& pair, uint32_t events) = 0;
};
class JointNotify
{
  public:
    virtual ~JointNotify() = default;
    // Answers true to let the kit release the joint.
    virtual bool OnJointBreak(float impulse, uint32_t joint) = 0;
};

// --- The kit --------------------------------------------------------------------------------------------------
class PhysicsKit
{
  public:
    virtual ~PhysicsKit() = default;

    // SDK. Creation fails (false) when the version is not 2.8.3 or the kit cannot start.
    virtual bool CreateSDK(uint32_t version, Allocator* allocator, OutputStream* output, const SDKDesc& desc) = 0;
    virtual bool IsSDKCreated() const = 0;
    // Releases every scene, material and skeleton.
    virtual void ReleaseSDK() = 0;
    virtual void GlobalCleanup() = 0;
    virtual bool InitCooking(Allocator* allocator, OutputStream* output) = 0;
    virtual void CloseCooking() = 0;
    virtual void SetParameter(int parameter, float value) = 0;
    virtual float GetParameter(int parameter) const = 0;

    // Scenes. 0 when refused.
    virtual SceneHandle CreateScene(const SceneDesc& desc) = 0;
    virtual void ReleaseScene(SceneHandle scene) = 0;
    virtual void SetGravity(SceneHandle scene, const Vec3& gravity) = 0;
    virtual Vec3 GetGravity(SceneHandle scene) const = 0;
    virtual void SetTiming(SceneHandle scene, float maxTimestep, int maxIterations, TimeStepMethod method) = 0;
    virtual void SetActorGroupPairFlags(SceneHandle scene, int group1, int group2, uint32_t flags) = 0;
    virtual uint32_t GetActorGroupPairFlags(SceneHandle scene, int group1, int group2) const = 0;
    virtual void SetGroupCollisionFlag(SceneHandle scene, int group1, int group2, bool collide) = 0;
    virtual bool GetGroupCollisionFlag(SceneHandle scene, int group1, int group2) const = 0;
    virtual void SetReports(SceneHandle scene, TriggerReport* triggers, ContactReport* contacts,
                            JointNotify* joints) = 0;
    virtual int GetActorCount(SceneHandle scene) const = 0;
    virtual int GetStaticShapeCount(SceneHandle scene) const = 0;
    virtual int GetJointCount(SceneHandle scene) const = 0;
    // A step: simulate, flush the command stream, fetch the results (blocking: every callback has run).
    virtual void Simulate(SceneHandle scene, float elapsedTime) = 0;
    virtual void FlushStream(SceneHandle scene) = 0;
    virtual bool FetchResults(SceneHandle scene, bool block) = 0;
    virtual void FlushCaches(SceneHandle scene) = 0;

    // Materials of a scene; index 0 exists from the scene's creation and cannot be released.
    // kInvalidMaterialIndex when refused.
    virtual MaterialIndex CreateMaterial(SceneHandle scene, const MaterialDesc& desc) = 0;
    virtual void ReleaseMaterial(SceneHandle scene, MaterialIndex index) = 0;
    virtual bool LoadMaterial(SceneHandle scene, MaterialIndex index, const MaterialDesc& desc) = 0;
    virtual bool SaveMaterial(SceneHandle scene, MaterialIndex index, MaterialDesc& out) const = 0;

    // Static actors. 0 when refused.
    virtual ActorHandle CreateStaticActor(SceneHandle scene, const StaticActorDesc& desc) = 0;
    virtual void ReleaseActor(ActorHandle actor) = 0;
    virtual ShapeHandle GetActorShape(ActorHandle actor, int index) const = 0;
    virtual void* GetActorUserData(ActorHandle actor) const = 0;
    virtual void SetActorGroup(ActorHandle actor, uint16_t group) = 0;
    virtual uint16_t GetActorGroup(ActorHandle actor) const = 0;
    virtual void SetActorGlobalPosition(ActorHandle actor, const Vec3& position) = 0;
    virtual void SetActorGlobalOrientation(ActorHandle actor, const Quat& rotation) = 0;
    virtual Pose GetActorGlobalPose(ActorHandle actor) const = 0;

    // Dynamic and kinematic actors. A body's operations on a static actor (or none) do nothing and answer 0.
    virtual ActorHandle CreateDynamicActor(SceneHandle scene, const DynamicActorDesc& desc) = 0;
    // Adds a shape to an actor (static or dynamic); 0 when refused. A body's mass is not recomputed.
    virtual ShapeHandle CreateActorShape(ActorHandle actor, const ShapeDesc& desc) = 0;
    // Removes one shape; the actor stays (without shapes when it was the last).
    virtual void ReleaseShape(ShapeHandle shape) = 0;
    virtual int GetActorShapeCount(ActorHandle actor) const = 0;
    virtual bool IsDynamic(ActorHandle actor) const = 0;
    // The body's current description (velocities, mass and flags as they are now).
    virtual bool SaveBodyDesc(ActorHandle actor, BodyDesc& out) const = 0;
    virtual void SetBodyFlag(ActorHandle actor, uint32_t flag, bool value) = 0;
    virtual uint32_t GetBodyFlags(ActorHandle actor) const = 0;
    virtual void SetMass(ActorHandle actor, float mass) = 0;
    virtual float GetMass(ActorHandle actor) const = 0;
    virtual void SetCMassOffsetLocalPosition(ActorHandle actor, const Vec3& position) = 0;
    virtual Vec3 GetCMassLocalPosition(ActorHandle actor) const = 0;
    virtual void SetMassSpaceInertiaTensor(ActorHandle actor, const Vec3& inertia) = 0;
    virtual Vec3 GetMassSpaceInertiaTensor(ActorHandle actor) const = 0;
    // Mass, centre of mass and inertia from the actor's shapes other than triggers and swept capsules: with totalMass >
    // 0 the shapes' volumes share it, otherwise density gives it. False (nothing changes) without such shapes.
    virtual bool UpdateMassFromShapes(ActorHandle actor, float density, float totalMass) = 0;
    virtual void SetLinearDamping(ActorHandle actor, float damping) = 0;
    virtual void SetAngularDamping(ActorHandle actor, float damping) = 0;
    virtual void SetLinearVelocity(ActorHandle actor, const Vec3& velocity) = 0;
    virtual Vec3 GetLinearVelocity(ActorHandle actor) const = 0;
    virtual void SetAngularVelocity(ActorHandle actor, const Vec3& velocity) = 0;
    virtual Vec3 GetAngularVelocity(ActorHandle actor) const = 0;
    // World or actor-local forces and torques in the kit's modes; ignored on kinematic bodies.
    virtual void AddForce(ActorHandle actor, const Vec3& force, ForceMode mode, bool wakeUp) = 0;
    virtual void AddLocalForce(ActorHandle actor, const Vec3& force, ForceMode mode, bool wakeUp) = 0;
    virtual void AddTorque(ActorHandle actor, const Vec3& torque, ForceMode mode, bool wakeUp) = 0;
    virtual void AddLocalTorque(ActorHandle actor, const Vec3& torque, ForceMode mode, bool wakeUp) = 0;
    // A kinematic body's target for the next step (it moves there during the step, pushing what it meets).
    virtual void MoveGlobalPose(ActorHandle actor, const Pose& pose) = 0;
    virtual void WakeUp(ActorHandle actor, float wakeCounter) = 0;
    virtual void PutToSleep(ActorHandle actor) = 0;
    virtual bool IsSleeping(ActorHandle actor) const = 0;

    // Shapes. Setters refuse non-finite or negative values (nothing changes).
    virtual ActorHandle GetShapeActor(ShapeHandle shape) const = 0;
    virtual void* GetShapeUserData(ShapeHandle shape) const = 0;
    virtual ShapeKind GetShapeKind(ShapeHandle shape) const = 0;
    virtual void SetShapeGlobalPose(ShapeHandle shape, const Pose& pose) = 0;
    virtual Pose GetShapeGlobalPose(ShapeHandle shape) const = 0;
    virtual void SetShapeLocalPose(ShapeHandle shape, const Pose& pose) = 0;
    virtual Bounds GetShapeWorldBounds(ShapeHandle shape) const = 0;
    virtual void SetShapeFlag(ShapeHandle shape, uint32_t flag, bool value) = 0;
    virtual uint32_t GetShapeFlags(ShapeHandle shape) const = 0;
    virtual void SetShapeGroup(ShapeHandle shape, uint16_t group) = 0;
    virtual uint16_t GetShapeGroup(ShapeHandle shape) const = 0;
    virtual void SetShapeMaterial(ShapeHandle shape, MaterialIndex index) = 0;
    virtual MaterialIndex GetShapeMaterial(ShapeHandle shape) const = 0;
    // The material of the face a ray hit (RaycastHit::faceID): a height field's triangle material, else the
    // shape's material.
    virtual MaterialIndex GetShapeFaceMaterial(ShapeHandle shape, uint32_t faceID) const = 0;
    virtual void SetBoxDimensions(ShapeHandle shape, const Vec3& halfExtents) = 0;
    virtual Vec3 GetBoxDimensions(ShapeHandle shape) const = 0;
    virtual void SetSphereRadius(ShapeHandle shape, float radius) = 0;
    virtual void SetCapsuleRadius(ShapeHandle shape, float radius) = 0;
    virtual void SetCapsuleHeight(ShapeHandle shape, float height) = 0;
    virtual float GetRadius(ShapeHandle shape) const = 0;
    virtual float GetCapsuleHeight(ShapeHandle shape) const = 0;
    // Wheel shapes (nothing on other kinds).
    virtual void SetWheelRadius(ShapeHandle shape, float radius) = 0;
    virtual void SetSuspensionTravel(ShapeHandle shape, float travel) = 0;
    virtual void SetSuspension(ShapeHandle shape, const SpringDesc& spring) = 0;
    virtual void SetLongitudalTireForceFunction(ShapeHandle shape, const TireFunctionDesc& function) = 0;
    virtual void SetLateralTireForceFunction(ShapeHandle shape, const TireFunctionDesc& function) = 0;
    virtual void SetInverseWheelMass(ShapeHandle shape, float inverseMass) = 0;
    // The shape's descriptor as it is now; false for none.
    virtual bool SaveShapeDesc(ShapeHandle shape, ShapeDesc& out) const = 0;
    virtual void SetShapeCCDSkeleton(ShapeHandle shape, SkeletonHandle skeleton) = 0;
    virtual SkeletonHandle GetShapeCCDSkeleton(ShapeHandle shape) const = 0;

    // Joints of a scene. 0 when refused (an invalid descriptor, an actor not in the scene). Save copies a
    // joint into a descriptor of its kind and load sets a live joint from one (false for another kind).
    virtual JointHandle CreateJoint(SceneHandle scene, const JointDesc& desc) = 0;
    virtual void ReleaseJoint(JointHandle joint) = 0;
    virtual bool SaveJointDesc(JointHandle joint, JointDesc& out) const = 0;
    virtual bool LoadJointDesc(JointHandle joint, const JointDesc& desc) = 0;
    virtual JointState GetJointState(JointHandle joint) const = 0;
    virtual void* GetJointUserData(JointHandle joint) const = 0;

    // Character controllers. 0 when refused.
    virtual ControllerManagerHandle CreateControllerManager(Allocator* allocator) = 0;
    // Releases its controllers too.
    virtual void ReleaseControllerManager(ControllerManagerHandle manager) = 0;
    virtual ControllerHandle CreateController(ControllerManagerHandle manager, SceneHandle scene,
                                              const CapsuleControllerDesc& desc) = 0;
    virtual void ReleaseController(ControllerManagerHandle manager, ControllerHandle controller) = 0;
    // Sweeps the controller by the displacement against the shapes of the active groups (bit g: group g);
    // a displacement shorter than minDistance does not move it. Answers the collision flags of the move.
    virtual uint32_t MoveController(ControllerHandle controller, const Vec3& displacement, uint32_t activeGroups,
                                    float minDistance, float sharpness) = 0;
    virtual void ReportSceneChanged(ControllerHandle controller) = 0;
    virtual bool GetControllerPosition(ControllerHandle controller, double out[3]) const = 0;
    virtual void SetControllerPosition(ControllerHandle controller, const double position[3]) = 0;
    virtual ActorHandle GetControllerActor(ControllerHandle controller) const = 0;
    virtual void* GetControllerUserData(ControllerHandle controller) const = 0;
    virtual void SetControllerRadius(ControllerHandle controller, float radius) = 0;
    virtual void SetControllerHeight(ControllerHandle controller, float height) = 0;
    virtual float GetControllerRadius(ControllerHandle controller) const = 0;
    virtual float GetControllerHeight(ControllerHandle controller) const = 0;
    // Whether other shapes collide with the controller's capsule.
    virtual void SetControllerCollision(ControllerHandle controller, bool collide) = 0;
    virtual bool GetControllerCollision(ControllerHandle controller) const = 0;
    // The descriptor the controller was made with, as it is now.
    virtual bool SaveControllerDesc(ControllerHandle controller, CapsuleControllerDesc& out) const = 0;

    // Cooking (after InitCooking): the description into the stream; false when refused (no cooking, a
    // description with too few points or triangles, an index out of range, a point not finite). A convex mesh
    // keeps the points of its hull.
    virtual bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream) = 0;
    virtual bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream) = 0;
    // Meshes from cooked streams; 0 when the stream holds no mesh of the kind. A released mesh stays alive
    // while shapes use it.
    virtual MeshHandle CreateTriangleMesh(Stream& stream) = 0;
    virtual MeshHandle CreateConvexMesh(Stream& stream) = 0;
    virtual void ReleaseTriangleMesh(MeshHandle mesh) = 0;
    virtual void ReleaseConvexMesh(MeshHandle mesh) = 0;
    // The live meshes of both kinds, and one mesh's counts (0 for none).
    virtual int GetMeshCount() const = 0;
    virtual uint32_t GetMeshPointCount(MeshHandle mesh) const = 0;
    virtual uint32_t GetMeshTriangleCount(MeshHandle mesh) const = 0;
    virtual MeshHandle GetShapeMesh(ShapeHandle shape) const = 0;
    virtual uint32_t GetShapeMeshFlags(ShapeHandle shape) const = 0;
    // Height fields. 0 when refused (no samples, fewer than two rows or columns).
    virtual HeightFieldHandle CreateHeightField(const HeightFieldDesc& desc) = 0;
    // Rebuilds a live height field in place from a new description (shapes on it keep the handle); false,
    // the field unchanged, for an unknown handle or a description that creation would refuse.
    virtual bool ReloadHeightField(HeightFieldHandle field, const HeightFieldDesc& desc) = 0;
    virtual void ReleaseHeightField(HeightFieldHandle field) = 0;
    virtual int GetHeightFieldCount() const = 0;
    // A live field's rows, columns and samples as last created or reloaded; false for an unknown handle.
    virtual bool GetHeightFieldSamples(HeightFieldHandle field, uint32_t& rows, uint32_t& columns,
                                       const HeightFieldSample*& samples) const = 0;

    // Cloth meshes: cooking the description (after InitCooking; false for too few points or triangles, an
    // index out of range, a point not finite) and creating from the cooked stream (0 when it holds none).
    virtual bool CookClothMesh(const ClothMeshDesc& desc, Stream& stream) = 0;
    virtual ClothMeshHandle CreateClothMesh(Stream& stream) = 0;
    // A released cloth mesh lives on in its cloths.
    virtual void ReleaseClothMesh(ClothMeshHandle mesh) = 0;
    virtual int GetClothMeshCount() const = 0;
    virtual uint32_t GetClothMeshFlags(ClothMeshHandle mesh) const = 0;
    // Cloths of a scene. 0 when refused (an invalid descriptor, a mesh not live).
    virtual ClothHandle CreateCloth(SceneHandle scene, const ClothDesc& desc) = 0;
    virtual void ReleaseCloth(ClothHandle cloth) = 0;
    virtual int GetClothCount(SceneHandle scene) const = 0;
    // The scene's cloths in creation order (0 past the end).
    virtual ClothHandle GetSceneCloth(SceneHandle scene, int index) const = 0;
    virtual ClothMeshHandle GetClothMesh(ClothHandle cloth) const = 0;
    virtual void* GetClothUserData(ClothHandle cloth) const = 0;
    // The particles (vertices) the cloth has now, torn ones included.
    virtual uint32_t GetClothParticleCount(ClothHandle cloth) const = 0;
    // A non-finite value changes nothing.
    virtual void SetClothValue(ClothHandle cloth, ClothValue which, float value) = 0;
    virtual float GetClothValue(ClothHandle cloth, ClothValue which) const = 0;
    virtual void SetClothFlags(ClothHandle cloth, uint32_t flags) = 0;
    virtual uint32_t GetClothFlags(ClothHandle cloth) const = 0;
    virtual void SetClothExternalAcceleration(ClothHandle cloth, const Vec3& acceleration) = 0;
    virtual Vec3 GetClothExternalAcceleration(ClothHandle cloth) const = 0;
    virtual void WakeUpCloth(ClothHandle cloth, float wakeCounter) = 0;
    virtual void PutClothToSleep(ClothHandle cloth) = 0;
    virtual bool IsClothSleeping(ClothHandle cloth) const = 0;
    // Pins the particles inside the shape (within the cloth's thickness) to it; ClothAttachmentFlags.
    virtual void AttachClothToShape(ClothHandle cloth, ShapeHandle shape, uint32_t flags) = 0;
    virtual int GetClothAttachedParticleCount(ClothHandle cloth) const = 0;
    // Per-particle arrays, strideBytes apart, one element per particle (as many as the cloth has).
    virtual void SetClothPositions(ClothHandle cloth, const void* positions, uint32_t strideBytes) = 0;
    virtual void SetClothConstrainPositions(ClothHandle cloth, const void* positions, uint32_t strideBytes) = 0;
    virtual void SetClothConstrainNormals(ClothHandle cloth, const void* normals, uint32_t strideBytes) = 0;
    virtual void SetClothConstrainCoefficients(ClothHandle cloth, const ClothConstrainCoefficients* coefficients,
                                               uint32_t strideBytes) = 0;
    // The particles as they are now (positions in the world).
    virtual bool GetClothParticlePositions(ClothHandle cloth, std::vector<Vec3>& out) const = 0;

    // CCD skeletons. 0 when refused.
    virtual SkeletonHandle CreateCCDSkeleton(const SimpleTriangleMesh& mesh) = 0;
    virtual void ReleaseCCDSkeleton(SkeletonHandle skeleton) = 0;
    virtual uint32_t GetCCDSkeletonPointCount(SkeletonHandle skeleton) const = 0;

    // Ray queries. groups: bit g admits shapes of group g. maxDistance is finite. Shapes with ray casting
    // disabled are never hit.
    virtual bool RaycastClosestShape(SceneHandle scene, const Ray& ray, ShapesType type, RaycastHit& hit,
                                     uint32_t groups, float maxDistance, uint32_t hints) const = 0;
    // The number of hits reported.
    virtual uint32_t RaycastAllShapes(SceneHandle scene, const Ray& ray, RaycastReport& report, ShapesType type,
                                      uint32_t groups, float maxDistance, uint32_t hints) const = 0;
    // The shapes whose world bounds overlap the box (centre, half extents), at most capacity; answers the
    // number written.
    virtual int OverlapBoxShapes(SceneHandle scene, const Vec3& center, const Vec3& extents, ShapesType type,
                                 int capacity, ShapeHandle* shapes, uint32_t activeGroups) const = 0;
    // One shape's ray test: the closest intersection (firstHit false) or any.
    virtual bool RaycastShape(ShapeHandle shape, const Ray& ray, float maxDistance, uint32_t hints, RaycastHit& hit,
                              bool firstHit) const = 0;
};

// The process kit: the installed one, else the Bullet kit made on first use.
PhysicsKit& GetPhysicsKit();
// Installs a kit (not owned) for the process; null returns to the Bullet kit.
void SetPhysicsKit(PhysicsKit* kit);

std::unique_ptr<PhysicsKit> CreateBulletPhysicsKit();
} // namespace physkit
