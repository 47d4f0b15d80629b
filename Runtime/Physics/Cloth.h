#pragma once
// The cloth components simulated by the 3D physics kit.
//
// Index
//   Zorva::Cloth             (class 183, abstract) the shared parameters, the cloth mesh built from a Mesh
//                            (welded vertices, cooked triangles), the kit's descriptor, the buffers the kit writes
//                            its results into, pausing, the external and random acceleration, and the render data
//                            that grows when the kit tears the cloth
//   Zorva::InteractiveCloth  (class 160) free cloth in world space in the main scene: pressure, attachments to
//                            colliders, tearing; drawn by ClothRenderer
//   Zorva::SkinnedCloth      (class 163) cloth held near a SkinnedMeshRenderer's skinned vertices, in a cloth scene
//                            of its own; the renderer hands it its vertices and the physics manager's cloth step
//                            reads the results back into the renderer's buffer
//   ClothAttachment, ClothConstrainCoefficients   the serialized element records
//
// The kit writes into the simulated arrays through the mesh data handed over at creation, so their storage stays
// where it is from Create to Release (they are sized once per build, with room for tearing). Main thread only,
// except SkinnedCloth::ReadBack, which runs in the physics manager's cloth job of the cloth's scene.

#include "Platform/Physics3D/PhysicsKit.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

class SkinnedMeshRenderer;

namespace Zorva
{
// The largest number of simulated vertices (room for tearing included) that 16-bit indices reach.
constexpr uint32_t kMaxClothVertices = 65536;

class Cloth : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(Cloth, Behaviour, 183, true)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit Cloth(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Cloth() override;

    // --- Object, Behaviour overrides ----------------------------------------------------------------------------
    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void Deactivate(int operation) override;
    void FixedUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    // --- Own operations, in slot order --------------------------------------------------------------------------
    // Takes new results of the kit (tearing, render arrays).
    virtual void UpdateRenderData();
    virtual void Pause();
    virtual void Resume();
    virtual void Create() = 0;
    virtual void Release();

    // Fills the buffers from the source mesh; false when the mesh cannot be extracted or its tearing capacity
    // passes 16-bit indices.
    bool BuildClothMeshData(bool worldSpace, bool keepRemap, int capacityFactor);
    // The kit's cloth mesh cooked from the simulated mesh; 0 after "Failed cooking cloth".
    physkit::ClothMeshHandle CookClothMesh(bool tearable);
    void FillClothDesc(physkit::ClothDesc& desc, bool tearable);

    void SetThickness(float value);
    void SetBendingStiffness(float value);
    void SetStretchingStiffness(float value);
    void SetDamping(float value);
    void SetUseGravity(bool value);
    void SetSelfCollision(bool value);
    // Counts pause requests; with a kit cloth, a count other than 0 pauses it, 0 resumes it.
    void SetPaused(bool pause);

    // The shared random generator of every cloth: a draw, and its start state (at start-up and after each
    // level load).
    static uint32_t DrawClothRandom();
    static void ResetClothRandom();
    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
        transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
        transfer.Transfer(m_Damping, "m_Damping");
        transfer.Transfer(m_Thickness, "m_Thickness");
        transfer.Transfer(m_UseGravity, "m_UseGravity");
        transfer.Transfer(m_SelfCollision, "m_SelfCollision");
        transfer.Align();
        transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration");
        transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration");
    }
    static void RegisterClass() { RegisterObjectClass<Cloth>(); }

    // --- State, read by the renderer, the physics manager and tests ---------------------------------------------
    physkit::ClothHandle GetKitCloth() const { return m_Cloth; }
    physkit::SceneHandle GetKitScene() const { return m_ClothScene; }
    int GetPauseCount() const { return m_PauseCount; }
    bool IsAsleepByPause() const { return m_AsleepByPause; }
    bool IsDirty() const { return m_Dirty; }
    uint32_t GetSimulatedVertexCount() const { return m_NumSimulatedVertices; }
    uint32_t GetKitVertexCount() const { return m_KitVertexCount; }
    void ConsumeKitResults() { m_KitVertexCount = 0; }
    uint32_t GetRenderVertexCount() const { return m_NumRenderVertices; }
    uint32_t GetSimulatedIndexCount() const { return m_NumSimulatedIndices; }
    uint32_t GetRenderIndexCount() const { return m_NumRenderIndices; }
    const core::vector<Vector3f>& GetSimulatedPositions() const { return m_Vertices; }
    const core::vector<Vector3f>& GetSimulatedNormals() const { return m_Normals; }
    const core::vector<uint16_t>& GetSimulatedIndices() const { return m_Indices; }
    const core::vector<uint16_t>& GetParentIndices() const { return m_ParentIndices; }
    const core::vector<uint16_t>& GetRemap() const { return m_Remap; }
    const core::vector<Vector3f>& GetRenderPositions() const { return *m_DrawPositions; }
    const core::vector<Vector3f>& GetRenderNormals() const { return *m_DrawNormals; }
    const core::vector<uint16_t>& GetRenderIndices() const { return *m_DrawIndices; }
    bool DrawsFromRenderArrays() const { return m_DrawPositions == &m_RenderVertices; }
    core::vector<Vector4f>& GetTangents() { return m_Tangents; }
    core::vector<Vector2f>& GetUV0() { return m_UV0; }
    core::vector<Vector2f>& GetUV1() { return m_UV1; }
    core::vector<ColorRGBA32>& GetColors() { return m_Colors; }
    Mesh* GetSourceMesh() const { return m_SourceMesh.Resolve(); }

    // Serialized fields.
    float m_BendingStiffness = 0.0f;
    float m_StretchingStiffness = 1.0f;
    float m_Damping = 0.0f;
    float m_Thickness = 0.2f;
    bool m_UseGravity = true;
    bool m_SelfCollision = false;
    Vector3f m_ExternalAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_RandomAcceleration = Vector3f(0.0f, 0.0f, 0.0f);

  protected:
    // The acceleration of this step: the external one plus the random one scaled by 1 - 2r per axis.
    Vector3f RandomizedAcceleration();
    // Sets or clears one of the kit cloth's flags.
    void ChangeKitFlag(uint32_t flag, bool value);

    PPtr<Mesh> m_SourceMesh;
    physkit::ClothHandle m_Cloth = 0;
    physkit::SceneHandle m_ClothScene = 0;
    int32_t m_PauseCount = 0;
    bool m_AsleepByPause = false;
    bool m_Dirty = false;

    uint32_t m_NumSimulatedVertices = 0;
    uint32_t m_KitVertexCount = 0;
    uint32_t m_NumRenderVertices = 0;
    uint32_t m_NumSimulatedIndices = 0;
    uint32_t m_KitIndexCount = 0;
    uint32_t m_NumRenderIndices = 0;
    uint32_t m_KitParentIndexCount = 0;

    core::vector<Vector3f> m_Vertices;
    core::vector<Vector3f> m_Normals;
    core::vector<uint16_t> m_Indices;
    core::vector<uint16_t> m_ParentIndices;
    core::vector<uint16_t> m_Remap;
    core::vector<Vector3f> m_RenderVertices;
    core::vector<Vector3f> m_RenderNormals;
    core::vector<uint16_t> m_RenderIndices;
    core::vector<Vector4f> m_Tangents;
    core::vector<Vector2f> m_UV0;
    core::vector<Vector2f> m_UV1;
    core::vector<ColorRGBA32> m_Colors;
    // Which arrays the renderer draws from: the simulated or the render ones.
    core::vector<Vector3f>* m_DrawPositions = &m_Vertices;
    core::vector<Vector3f>* m_DrawNormals = &m_Normals;
    core::vector<uint16_t>* m_DrawIndices = &m_Indices;

    BehaviourListNode m_ClothNode{this};
};

struct ClothAttachment
{
    static const char* GetTypeString() { return "ClothAttachment"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Collider, "m_Collider");
        transfer.Transfer(m_TwoWayInteraction, "m_TwoWayInteraction");
        transfer.Transfer(m_Tearable, "m_Tearable");
    }
    PPtr<Collider> m_Collider;
    bool m_TwoWayInteraction = false;
    bool m_Tearable = false;
};

class InteractiveCloth : public Cloth
{
    ZORVA_DECLARE_OBJECT_CLASS(InteractiveCloth, Cloth, 160, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit InteractiveCloth(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~InteractiveCloth() override;

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void FixedUpdate() override;
    void AddToManagers() override;
    void RemoveFromManagers() override;
    void UpdateRenderData() override;
    void Pause() override;
    void Resume() override;
    void Create() override;

    void SetFriction(float value);
    void SetDensity(float value);
    void SetPressure(float value);
    void SetCollisionResponse(float value);
    void SetTearFactor(float value);
    void SetAttachmentTearFactor(float value);
    void SetAttachmentResponse(float value);
    // Attaches the cloth to the collider's kit shape; a missing collider is skipped (true), one without a
    // shape too (false).
    bool AttachToCollider(Collider* collider, bool tearable, bool twoWay);
    // Once the kit has added vertices by tearing, the cloth is torn and holds no pressure.
    void CheckTorn();
    bool IsTorn() const { return m_Torn; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mesh, "m_Mesh");
        if (transfer.IsRemapPPtrTransfer())
        {
            for (ClothAttachment& attachment : m_AttachedColliders)
                transfer.Transfer(attachment.m_Collider, "m_Collider");
            return;
        }
        transfer.Transfer(m_Friction, "m_Friction");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_Pressure, "m_Pressure");
        transfer.Transfer(m_CollisionResponse, "m_CollisionResponse");
        transfer.Transfer(m_AttachmentTearFactor, "m_AttachmentTearFactor");
        transfer.Transfer(m_AttachmentResponse, "m_AttachmentResponse");
        transfer.Transfer(m_TearFactor, "m_TearFactor");
        transfer.Transfer(m_AttachedColliders, "m_AttachedColliders");
    }
    static void RegisterClass() { RegisterObjectClass<InteractiveCloth>(); }

    PPtr<Mesh> m_Mesh;
    float m_Friction = 0.5f;
    float m_Density = 1.0f;
    float m_Pressure = 0.0f;
    float m_CollisionResponse = 0.0f;
    float m_AttachmentTearFactor = 0.5f;
    float m_AttachmentResponse = 0.2f;
    float m_TearFactor = 0.0f;
    core::vector<ClothAttachment> m_AttachedColliders;

  private:
    PPtr<Mesh> m_BuiltMesh;
    bool m_Torn = false;
};

struct ClothConstrainCoefficients
{
    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxDistance, "maxDistance");
        transfer.Transfer(maxDistanceBias, "maxDistanceBias");
        transfer.Transfer(collisionSphereRadius, "collisionSphereRadius");
        transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
    }
    float maxDistance = 0.05f;
    float maxDistanceBias = 0.0f;
    float collisionSphereRadius = 0.5f;
    float collisionSphereDistance = 0.0f;
};
static_assert(sizeof(ClothConstrainCoefficients) == sizeof(physkit::ClothConstrainCoefficients),
              "the list goes to the kit as it is, 16 bytes per vertex");

class SkinnedCloth : public Cloth
{
    ZORVA_DECLARE_OBJECT_CLASS(SkinnedCloth, Cloth, 163, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit SkinnedCloth(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~SkinnedCloth() override;

    void Reset() override;
    void LateUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;
    void Create() override;
    void Release() override;

    // The renderer's skinned vertices (one interleaved buffer, stride bytes apart; normals and tangents may be
    // null) become the constraint targets.
    void UpdateClothFromSkin(const Vector3f* positions, const Vector3f* normals, const Vector4f* tangents, int stride);
    // The simulated vertices back into the buffer last handed over (in the cloth job).
    void ReadBack();
    // The coefficients, their maximum distances scaled by the blend, to the kit.
    void ApplyCoefficients();

    float GetConstraintBlend() const { return m_ConstraintBlend; }
    SkinnedMeshRenderer* GetSkinnedMeshRenderer() const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
        transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
        transfer.Transfer(m_Coefficients, "m_Coefficients");
    }
    static void RegisterClass() { RegisterObjectClass<SkinnedCloth>(); }

    float m_WorldVelocityScale = 0.5f;
    float m_WorldAccelerationScale = 1.0f;
    core::vector<ClothConstrainCoefficients> m_Coefficients;

  private:
    Vector3f RootPosition() const;
    void SetRendererLink(bool linked);
    void LinkRenderer(SkinnedMeshRenderer& renderer);

    // The skinned mesh renderer this cloth told of itself, by instance ID (0: none).
    int m_LinkedRenderer = 0;
    float m_ConstraintBlend = 0.0f;
    float m_TargetBlend = 1.0f;
    float m_BlendTime = 0.1f;
    bool m_FirstUpdate = true;
    uint8_t* m_OutPositions = nullptr;
    uint8_t* m_OutNormals = nullptr;
    uint8_t* m_OutTangents = nullptr;
    int m_OutStride = 0;
    Matrix3x3f m_InverseRootRotation = Matrix3x3f::identity;
    Vector3f m_PreviousRootPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_PreviousU = Vector3f(0.0f, 0.0f, 0.0f);
};
} // namespace Zorva
