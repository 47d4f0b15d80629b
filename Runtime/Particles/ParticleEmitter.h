#pragma once
// ParticleEmitter (class 88, abstract): the older particle system's emitter. It owns the particle array and
// the emitter's info record, emits by rate (or one burst at a time) and hands every new particle to its
// concrete shape (EllipsoidParticleEmitter, MeshParticleEmitter) through InitParticles. Once per frame, after
// the audio update, UpdateAll runs every active emitter: refresh the info, emit, then let the game object's
// ParticleAnimator (class 12) age and move the particles and mark its ParticleRenderer (class 26) for the
// scene. The three components hold no references to each other; each update finds the others by class.
//
// An emitter is in the update list exactly while its game object is active. Main thread only.

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystemRandom.h"
#include "Runtime/Particles/Particle.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

// The type-tree meta flag of the settings an editor shows in its simple view.
inline constexpr int32_t kParticleSimpleEditorMask = 0x800;

// The stored settings of every emitter, with their defaults.
struct ParticleEmitterSettings
{
    bool m_Enabled = true; // the emitter updates only when set
    bool m_Emit = true;    // emission on (script property emit)
    float minSize = 0.1f;
    float maxSize = 0.1f;
    float minEnergy = 3.0f;             // seconds
    float maxEnergy = 3.0f;             // seconds
    float minEmission = 50.0f;          // particles per second
    float maxEmission = 50.0f;          // particles per second
    Vector3f worldVelocity;             // start velocity in world axes
    Vector3f localVelocity;             // start velocity in the emitter's axes
    Vector3f rndVelocity;               // semi-axes of the random velocity ellipsoid
    float emitterVelocityScale = 0.05f; // share of the emitter's own velocity given to new particles
    Vector3f tangentVelocity;           // along the shape's tangent frame (ellipsoid only)
    float angularVelocity = 0.0f;       // degrees per second
    float rndAngularVelocity = 0.0f;    // degrees per second
    bool rndRotation = false;
    bool useWorldSpace = true; // stored as "Simulate in Worldspace?"
    bool m_OneShot = false;    // one burst at a time
};

// One uniform value between a and b of a generator: a × u + b × (1 − u).
inline float RandomBetween(ParticleRandom& random, float a, float b)
{
    const float u = random.GetFloat();
    return a * u + b * (1.0f - u);
}

class ParticleEmitter;

// A link of the update list: a circular doubly linked list through the emitters themselves.
struct ParticleEmitterListNode
{
    ParticleEmitterListNode* prev = this;
    ParticleEmitterListNode* next = this;
    ParticleEmitter* owner = nullptr;
};

class ParticleEmitter : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(ParticleEmitter, Component, 88, true)

  public:
    explicit ParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ParticleEmitter() override;

    static void RegisterClass() { RegisterObjectClass<ParticleEmitter>(); }
    // Seeds the emitters' generator (5) and reseeds it after every level load.
    static void InitializeClass();
    static void CleanupClass();
    static void ReseedRandom();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // --- Player loop ------------------------------------------------------------------------------------------
    // Every listed emitter's frame; nothing at all while the frame's delta is below 0.0001 s.
    static void UpdateAll();
    static constexpr float kMinFrameDelta = 0.0001f;
    void UpdateParticleSystem(float dt);
    // Emitters in the update list, in list order (for tests and tools).
    static int GetUpdateListSize();
    bool IsInUpdateList() const { return m_ListNode.next != &m_ListNode; }

    // --- Script-facing operations -------------------------------------------------------------------------------
    bool GetEmit() const { return m_Settings.m_Emit; }
    void SetEmit(bool emit);
    void ClearParticles();
    void ResetEmitterPosition();
    // Emit(count) from a script: no emitter velocity is inherited and emission need not be on. A count of 0 or
    // less emits nothing.
    void Emit(int count);

    // --- Emission -----------------------------------------------------------------------------------------------
    void TimedEmit(float dt);
    void EmitParticles(int count, float invDeltaTime);
    // The common start velocity and the rotation handed to InitParticles.
    void CalcEmitVelocityAndRotation(Vector3f& velocity, Matrix3x3f& rotation, float invDeltaTime);
    // energy and startEnergy of a new particle (one draw from the given generator).
    void InitParticleEnergy(ParticleRandom& random, Particle& particle, float dt) const;
    // The common finishing of a new particle, in the two parts the shapes interleave with their own steps:
    // the random velocity (3 draws) and the random start rotation (1 draw when rndRotation is set) ...
    void ApplyRandomVelocityAndRotation(ParticleRandom& random, Particle& particle, const Matrix3x3f& rotation) const;
    // ... then the angular velocity (1 draw), white, the size (1 draw) and the info box.
    void ApplyAngularVelocityColorAndSize(ParticleRandom& random, Particle& particle);

    // --- Access -------------------------------------------------------------------------------------------------
    ParticleEmitterSettings& GetSettings() { return m_Settings; }
    const ParticleEmitterSettings& GetSettings() const { return m_Settings; }
    ParticleRecordArray& GetParticles() { return m_Particles; }
    const ParticleRecordArray& GetParticles() const { return m_Particles; }
    ParticleEmitterInfo& GetInfo() { return m_Info; }
    const ParticleEmitterInfo& GetInfo() const { return m_Info; }
    size_t GetParticleCount() const { return m_Particles.size(); }
    const Vector3f& GetEmitterPosition() const { return m_EmitterPosition; }
    const Vector3f& GetPreviousEmitterPosition() const { return m_PreviousEmitterPosition; }
    float GetEmissionAccumulator() const { return m_EmissionAccumulator; }

  protected:
    // Fills every record from firstIndex to the end of the array (the concrete shape's part).
    virtual void InitParticles(ParticleRecordArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                               size_t firstIndex) = 0;
    // The frame's delta time of the time manager (0 without one).
    static float FrameDeltaTime();

    ParticleEmitterSettings m_Settings;
    ParticleRecordArray m_Particles{kMemParticles};
    ParticleEmitterInfo m_Info;
    Vector3f m_EmitterPosition;
    Vector3f m_PreviousEmitterPosition;

  private:
    bool IsGameObjectActive() const;
    // Joins (at the end) or leaves the update list as the game object's activity says.
    void UpdateListMembership();
    void JoinUpdateList();
    void LeaveUpdateList();

    float m_EmissionAccumulator = 0.0f;
    bool m_FirstEmission = true;
    ParticleEmitterListNode m_ListNode;
};

template <class TransferFunction> void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    ParticleEmitterSettings& s = m_Settings;
    transfer.Transfer(s.m_Enabled, "m_Enabled", kHideInEditorMask);
    transfer.Transfer(s.m_Emit, "m_Emit", kParticleSimpleEditorMask);
    transfer.Align();
    transfer.Transfer(s.minSize, "minSize", kParticleSimpleEditorMask);
    transfer.Transfer(s.maxSize, "maxSize", kParticleSimpleEditorMask);
    transfer.Transfer(s.minEnergy, "minEnergy", kParticleSimpleEditorMask);
    transfer.Transfer(s.maxEnergy, "maxEnergy", kParticleSimpleEditorMask);
    transfer.Transfer(s.minEmission, "minEmission", kParticleSimpleEditorMask);
    transfer.Transfer(s.maxEmission, "maxEmission", kParticleSimpleEditorMask);
    transfer.Transfer(s.worldVelocity, "worldVelocity", kParticleSimpleEditorMask);
    transfer.Transfer(s.localVelocity, "localVelocity", kParticleSimpleEditorMask);
    transfer.Transfer(s.rndVelocity, "rndVelocity", kParticleSimpleEditorMask);
    transfer.Transfer(s.emitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(s.tangentVelocity, "tangentVelocity");
    transfer.Transfer(s.angularVelocity, "angularVelocity", kParticleSimpleEditorMask);
    transfer.Transfer(s.rndAngularVelocity, "rndAngularVelocity", kParticleSimpleEditorMask);
    transfer.Transfer(s.rndRotation, "rndRotation", kParticleSimpleEditorMask);
    transfer.Transfer(s.useWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(s.m_OneShot, "m_OneShot");
}
