#pragma once
// ParticleSystem (class 198): the component of the modular particle system. It owns the particle stores,
// the stored settings, the run-time state and sixteen modules, and simulates its particles once per frame:
//
//   BeginUpdateAll        main thread, after Update and the animations: captures each listed system's
//                         Transform and gravity, then submits one update job per system
//   (the update job)      worker thread: fixed-size sub-steps of emission, module updates, ageing, death,
//                         integration, then the bounds; touches only its own system
//   FinishPendingUpdates  main thread, before any camera renders, before every script call: waits for the
//                         jobs and finishes the outputs
//   EndUpdateAll          main thread, after LateUpdate: stopped systems without particles become idle
//
// Between BeginUpdateAll and FinishPendingUpdates no main-thread code touches a listed system's particles,
// state or modules; the pending flag and that split are the only synchronisation (no locks).
//
// States (playing, restartOnPlay, stopEmitting): idle (no, yes, -) after construction and once a stopped
// system has no particles; playing and emitting after Play; playing with emission stopped after Stop, at
// the end of a non-looping cycle and after Emit; Clear of a stopped system makes it idle at once.

#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <memory>

class ParticleSystemRenderer;
struct MessageData;

class ParticleSystem : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(ParticleSystem, Component, 198, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    // A step or frame shorter than these simulates nothing (seconds).
    static constexpr float kMinFrameDelta = 1e-4f;
    static constexpr float kMinStep = 1e-5f;
    // Frames are cut into equal steps of at most this (seconds).
    static constexpr float kMaxStep = 0.03f;

    explicit ParticleSystem(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ParticleSystem() override;

    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;
    // Adds a ParticleSystemRenderer when the game object has none.
    void ResetFromContext() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    static void RegisterClass() { RegisterObjectClass<ParticleSystem>(); }
    static void InitializeClass();
    static void CleanupClass();

    // --- Control (the script calls finish pending updates first) ---------------------------------------------
    void Play(bool autoPrewarm = true);
    void Stop();
    void Clear(bool updateBounds = true);
    bool IsAlive() const;
    void Emit(int count);

    // --- Player loop ----------------------------------------------------------------------------------------------
    static void BeginUpdateAll();
    static void EndUpdateAll();
    static void FinishPendingUpdates();
    // The current quality level's world-collision raycasts per frame, shared by all systems (the quality
    // settings' "particleRaycastBudget"); null restores the default of 4.
    using RaycastBudgetQuery = int (*)();
    static void SetRaycastBudgetQuery(RaycastBudgetQuery query);
    // Systems in the update list, in list order.
    static int GetUpdateListSize();
    static ParticleSystem* GetUpdateListEntry(int index);

    // --- Access -------------------------------------------------------------------------------------------------
    const ParticleSystemParticles& GetParticles() const { return m_Particles; }
    ParticleSystemParticles& GetParticles() { return m_Particles; }
    // Particles added while this system's own update may be running; appended at fixed points.
    ParticleSystemParticles& GetStagingParticles() { return m_StagingParticles; }
    const ParticleSystemReadOnlyState& GetReadOnlyState() const { return *m_ReadOnlyState; }
    ParticleSystemReadOnlyState& GetReadOnlyState() { return *m_ReadOnlyState; }
    const ParticleSystemState& GetState() const { return *m_State; }
    ParticleSystemState& GetState() { return *m_State; }
    InitialModule& GetInitialModule() { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    bool IsInUpdateList() const { return m_UpdateListIndex >= 0; }
    // The renderer's tile counts (the texture-sheet module's; 1 and 1 while it is off).
    void GetNumTiles(int& outX, int& outY) const;
    void SetUsesRotationAxis(bool uses);
    UVModule& GetUVModule() { return *m_UVModule; }
    bool IsUVModuleEnabled() const { return m_UVModule->GetEnabled(); }
    // The render data of this system's particles at [offset, offset + count): the start colours and sizes,
    // and the sheet frames when the data keeps them (zeros while the texture-sheet module is off).
    void FillRenderData(ParticleRenderData& renderData, size_t offset) const;

    // Turns an event into particles of the sub-emitter (its staging store or its live store).
    static void EmitFromEvent(ParticleSystem& subEmitter, const SubEmitterEvent& event, bool intoStaging);
    // The longest lifetime chain through the sub-emitters from a start of lifetime seconds; every system is
    // counted once, so systems listing each other cannot make it recurse.
    float SubEmitterLifetimeChain(float lifetime) const;
    SubModule& GetSubModule() { return *m_SubModule; }
    const SubModule& GetSubModule() const { return *m_SubModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }

    // The update of one system for the frame delta dt (the job's body).
    // procedural: emission is recorded in batches and the survivors placed in closed form at the end.
    void Update(float dt, bool fixedStep, bool procedural, int raycastBudget);

    // --- Fast-forward (ParticleSystemFastForward.cpp) ----------------------------------------------------------
    // Advances by t seconds (restart false), or restarts and places the system at time t; either way the system
    // is left paused: not playing, out of the update list, with its particles, until Play.
    void Simulate(float t, bool restart);
    // A looping system with "prewarm": as if it had already run a whole particle lifetime.
    void Prewarm();
    // The configuration allows closed-form fast-forward; recomputed after every read of the system.
    bool ComputeSupportsProcedural() const;
    bool CanSimulateProcedurally() const;
    // The renderer's visibility hooks.
    void BecameVisible();
    void BecameInvisible();
    int GetRaycastBudget() const { return m_RaycastBudget; }

  private:
    // The renderer on this system's game object, or null.
    ParticleSystemRenderer* FindRenderer() const;
    bool IsActiveInHierarchy() const;
    void AddToUpdateList();
    void RemoveFromUpdateList();
    void CaptureTransform();
    void PreUpdate(float dt);
    void StepLoop(float step, bool procedural);
    // One simulation step of the store's particles [fromIndex, count).
    void SimulateStep(ParticleSystemParticles& ps, size_t fromIndex, float dt);
    void UpdateModules(ParticleSystemParticles& ps, size_t fromIndex, size_t toIndex, float dt);
    // Emits n particles at cycle time t over the step dt, the first rateEmitted spread over the step.
    void EmitParticles(int n, int rateEmitted, float t, float dt, int stepsLeft);
    // The general emission into a store with an accumulator pair (spacing, remainder), emitter velocity v and
    // emission matrix; answers the store's count before the emission (its new particles start there).
    size_t EmitInto(ParticleSystemParticles& ps, const float pair[2], const Vector3f& v,
                    const Matrix4x4f& emissionMatrix, int n, int rateEmitted, float t, float dt, int stepsLeft);
    // Death sub-emitters of particle i, then its removal.
    void KillParticle(ParticleSystemParticles& ps, size_t i);

    // --- Sub-emitters (ParticleSystemSubEmitters.cpp) ----------------------------------------------------------
    // Main thread, pre-update: the frame's sub-emitter data; answers the number of sub-emitters found.
    int BuildSubEmitterData();
    void FreeSubEmitterData();
    // The particles a frame of dt is expected to hold at most (sizes the event buffer).
    int EstimateFrameParticles(float dt) const;
    void UpdateBirth(ParticleSystemParticles& ps, size_t fromIndex, size_t toIndex, float dt);
    void FireDeathSubEmitters(const ParticleSystemParticles& ps, size_t i);
    void SubEmitterEmit(float pair[2], const SubEmitterData& data, int kind, int index,
                        const ParticleSystemParticles& ps, size_t i, float t0, float dt, float duration);
    // Main thread, post-update: the queued events into the sub-emitters' live stores.
    void ProcessSubEmitterEvents();
    void FireCollisionSubEmitters(const ParticleSystemParticles& ps, size_t i);
    // Main thread, before the jobs: the frame's world-collision raycasts shared out between the systems.
    static void DistributeRaycastBudgets();
    // Main thread, after LateUpdate: "OnParticleCollision" to both game objects per hit body of last frame.
    void SendCollisionMessages();
    friend class CollisionModule;
    void UpdateBounds();
    void ParticlePositionBounds(Vector3f& outMin, Vector3f& outMax) const;
    void PostUpdate();
    int RoomLeft() const;
    // Fast-forward internals.
    bool CalculateSimulationWindow(float T, float& outLength);
    void SimulateWindow(float length, bool procedural);
    void RecordEmissionBatch(float t0, float step);
    void RegenerateProcedural();
    void Cull();
    // The box the particles can reach, from the settings alone (the bounds while simulating procedurally).
    void CalculateProceduralBounds();
    static int UpdateJob(void* system);
    // The shape module's mesh changed or is going away; both wait for this system's job first.
    static void OnShapeMeshModified(Object* receiver, int, MessageData& data);
    static void OnShapeMeshDeleted(Object* receiver, int, MessageData& data);

    ParticleSystemParticles m_Particles;
    ParticleSystemParticles m_StagingParticles;
    std::unique_ptr<ParticleSystemReadOnlyState> m_ReadOnlyState;
    std::unique_ptr<ParticleSystemState> m_State;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    std::unique_ptr<SizeModule> m_SizeModule;
    std::unique_ptr<RotationModule> m_RotationModule;
    std::unique_ptr<ColorModule> m_ColorModule;
    std::unique_ptr<UVModule> m_UVModule;
    std::unique_ptr<VelocityModule> m_VelocityModule;
    std::unique_ptr<ForceModule> m_ForceModule;
    std::unique_ptr<ExternalForcesModule> m_ExternalForcesModule;
    std::unique_ptr<ClampVelocityModule> m_ClampVelocityModule;
    std::unique_ptr<SizeBySpeedModule> m_SizeBySpeedModule;
    std::unique_ptr<RotationBySpeedModule> m_RotationBySpeedModule;
    std::unique_ptr<ColorBySpeedModule> m_ColorBySpeedModule;
    std::unique_ptr<CollisionModule> m_CollisionModule;
    std::unique_ptr<SubModule> m_SubModule;

    float m_FrameDeltaTime = 1.0f;
    // World-collision raycast pacing; the collision module's quality drives it once that module acts.
    int m_LastCollisionQuality = 0;
    int m_RaycastInterval = 0;
    int m_RaycastCountdown = 0;
    int m_RaycastBudget = 0; // raycasts this system may spend this frame
    int m_UpdateListIndex = -1;
    // The bounds come from the settings (the system can be placed in closed form); decided before the job.
    bool m_ProceduralBounds = false;
};

template <class TransferFunction> void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    m_ReadOnlyState->Transfer(transfer);
    transfer.Transfer(m_InitialModule, "InitialModule");
    m_InitialModule.CheckConsistency();
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    m_ShapeModule.CheckConsistency();
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    m_EmissionModule.CheckConsistency();
    transfer.Transfer(*m_SizeModule, "SizeModule");
    transfer.Transfer(*m_RotationModule, "RotationModule");
    transfer.Transfer(*m_ColorModule, "ColorModule");
    transfer.Transfer(*m_UVModule, "UVModule");
    m_UVModule->CheckConsistency();
    transfer.Transfer(*m_VelocityModule, "VelocityModule");
    transfer.Transfer(*m_ForceModule, "ForceModule");
    transfer.Transfer(*m_ExternalForcesModule, "ExternalForcesModule");
    transfer.Transfer(*m_ClampVelocityModule, "ClampVelocityModule");
    m_ClampVelocityModule->Validate();
    transfer.Transfer(*m_SizeBySpeedModule, "SizeBySpeedModule");
    m_SizeBySpeedModule->CheckConsistency();
    transfer.Transfer(*m_RotationBySpeedModule, "RotationBySpeedModule");
    m_RotationBySpeedModule->CheckConsistency();
    transfer.Transfer(*m_ColorBySpeedModule, "ColorBySpeedModule");
    m_ColorBySpeedModule->CheckConsistency();
    transfer.Transfer(*m_CollisionModule, "CollisionModule");
    m_CollisionModule->CheckConsistency();
    transfer.Transfer(*m_SubModule, "SubModule");
    if (transfer.IsReading())
    {
        m_State->supportsProcedural = ComputeSupportsProcedural();
        m_State->proceduralInvalid = true;
    }
}
