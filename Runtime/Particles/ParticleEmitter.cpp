/*
 * Turns emission settings into whole particle counts and drives the emitters held in a circular
 * linked list. UpdateAll walks the list; for an active, enabled emitter the info record is
 * refreshed first, TimedEmit turns rate and time into a count, EmitParticles appends the records,
 * and the concrete shape fills them before the animator sees the array. A script's Emit skips the
 * rate step and joins at EmitParticles. The current and previous emitter positions are shared by
 * these steps: their difference becomes the velocity that new particles inherit.
 */
#include "Runtime/Particles/ParticleEmitter.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Objects/EngineEventCallbacks.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kParticleRendererClassID = 26;
constexpr uint32_t kEmitterSeed = 5;

// The emitters' generator (emission rates). Main thread only.
ParticleRandom g_EmitterRandom(kEmitterSeed);

// The sentinel is built on the first call, so it exists before an emitter links to it. It links to
// itself when the list is empty, and its owner stays null, so a walk must stop on reaching it.
ParticleEmitterListNode& UpdateListHead()
{
    static ParticleEmitterListNode head;
    return head;
}
} // namespace

ParticleEmitter::ParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode)
{
    m_ListNode.owner = this;
}

ParticleEmitter::~ParticleEmitter()
{
    // The node lives inside the emitter, so its neighbours would keep pointers into freed memory
    // if it stayed linked.
    LeaveUpdateList();
}

void ParticleEmitter::ReseedRandom()
{
    g_EmitterRandom.SetSeed(kEmitterSeed);
}

void ParticleEmitter::InitializeClass()
{
    ReseedRandom();
    GetEngineEventCallbacks().Register(EngineEventCallbacks::kLevelLoaded, &ParticleEmitter::ReseedRandom);
}

void ParticleEmitter::CleanupClass()
{
    GetEngineEventCallbacks().Unregister(EngineEventCallbacks::kLevelLoaded, &ParticleEmitter::ReseedRandom);
}

void ParticleEmitter::Reset()
{
    Super::Reset();
    m_Settings = ParticleEmitterSettings();
}

float ParticleEmitter::FrameDeltaTime()
{
    const TimeManager* time = GetTimeManagerIfExists();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

bool ParticleEmitter::IsGameObjectActive() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

// --- Update list ------------------------------------------------------------------------------------------------

void ParticleEmitter::JoinUpdateList()
{
    if (IsInUpdateList())
        return;
    ParticleEmitterListNode& head = UpdateListHead();
    m_ListNode.prev = head.prev;
    m_ListNode.next = &head;
    head.prev->next = &m_ListNode;
    head.prev = &m_ListNode;
}

void ParticleEmitter::LeaveUpdateList()
{
    // On an unlinked node both writes land on the node itself, so leaving twice changes nothing.
    // Pointing it back at itself afterwards is what IsInUpdateList tests.
    m_ListNode.prev->next = m_ListNode.next;
    m_ListNode.next->prev = m_ListNode.prev;
    m_ListNode.prev = m_ListNode.next = &m_ListNode;
}

void ParticleEmitter::UpdateListMembership()
{
    if (IsGameObjectActive())
        JoinUpdateList();
    else
        LeaveUpdateList();
}

int ParticleEmitter::GetUpdateListSize()
{
    const ParticleEmitterListNode& head = UpdateListHead();
    int count = 0;
    for (const ParticleEmitterListNode* node = head.next; node != &head; node = node->next)
        ++count;
    return count;
}

// --- Life cycle -------------------------------------------------------------------------------------------------

void ParticleEmitter::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (IsGameObjectActive())
        ResetEmitterPosition();
    // TimedEmit starts a burst only when the array is empty, so a loaded one-shot emitter is
    // emptied to let the next burst begin.
    if (m_Settings.m_OneShot)
        ClearParticles();
    UpdateListMembership();
}

void ParticleEmitter::Deactivate(int operation)
{
    Super::Deactivate(operation);
    m_Info.hadEmitted = false;
    LeaveUpdateList();
}

void ParticleEmitter::SetEmit(bool emit)
{
    // Setting the same value again must not reach the reset below: a script that writes true every
    // frame would keep erasing the movement that new particles inherit.
    if (m_Settings.m_Emit == emit)
        return;
    m_Settings.m_Emit = emit;
    UpdateListMembership();
    // A moved emitter does not spread its first new particles along the path it travelled while off.
    if (emit)
        ResetEmitterPosition();
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    UpdateListMembership();
}

void ParticleEmitter::ResetEmitterPosition()
{
    Vector3f position;
    if (m_Settings.useWorldSpace)
        if (const GameObject* gameObject = GetGameObjectPtr())
            if (const Transform* transform = gameObject->GetTransformPtr())
                position = transform->GetPosition();
    m_EmitterPosition = position;
    m_PreviousEmitterPosition = position;
}

void ParticleEmitter::Emit(int count)
{
    ResetEmitterPosition();
    EmitParticles(count, 0.0f);
}

// --- Frame ------------------------------------------------------------------------------------------------------

void ParticleEmitter::UpdateAll()
{
    const float dt = FrameDeltaTime();
    if (dt < kMinFrameDelta)
        return;
    ParticleEmitterListNode& head = UpdateListHead();
    // The next node is taken first: an emitter may leave the list during its own update.
    for (ParticleEmitterListNode* node = head.next; node != &head;)
    {
        ParticleEmitterListNode* next = node->next;
        node->owner->UpdateParticleSystem(dt);
        node = next;
    }
}

void ParticleEmitter::UpdateParticleSystem(float dt)
{
    GameObject* gameObject = GetGameObjectPtr();
    // A disabled emitter stays in the list, but returning here also skips the animator, so this
    // update does not age or move its particles.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || !m_Settings.m_Enabled)
        return;

    m_Info.maxEmitterParticleSize = m_Settings.maxSize;
    m_Info.maxParticleSize = m_Settings.maxSize;
    m_Info.maxEnergy = ClampEnergy(m_Settings.maxEnergy);
    m_Info.useWorldSpace = m_Settings.useWorldSpace;
    if (m_Settings.m_Emit)
        m_Info.hadEmitted = true;
    m_Info.isEmitting = m_Settings.m_Emit;

    auto* animator = static_cast<ParticleAnimator*>(gameObject->FindComponentDerivedFrom(ParticleAnimator::kClassID));
    if (m_Settings.m_Emit)
    {
        // A one-off effect whose animator is about to destroy it emits no second burst.
        const bool finished =
            animator != nullptr && m_Settings.m_OneShot && m_Particles.empty() && animator->ShouldAutodestruct(m_Info);
        if (!finished)
            TimedEmit(dt);
    }
    // Runs with emission off too, so living particles can finish. It follows emission because
    // InitParticleEnergy has already added the dt that this call takes off.
    if (animator != nullptr)
        animator->UpdateAnimator(m_Particles, m_Info, dt);
    if (auto* renderer = static_cast<Renderer*>(gameObject->FindComponentDerivedFrom(kParticleRendererClassID)))
        renderer->SetPendingSceneUpdate(true);
}

// --- Emission ---------------------------------------------------------------------------------------------------

void ParticleEmitter::TimedEmit(float dt)
{
    const ParticleEmitterSettings& s = m_Settings;
    constexpr float kCap = static_cast<float>(kMaxParticlesPerEmitter);
    // The steady population (rate × life), so emission normally appends without reallocating.
    // The sum is taken in double precision: in single precision the near-one constant would round a whole
    // population up by one (16250 would reserve 16251, past the cap).
    const double reserveValue = s.m_OneShot ? static_cast<double>(std::min(kCap, s.maxEmission)) + 0.5
                                            : static_cast<double>(std::min(kCap, s.maxEmission * s.maxEnergy)) +
                                                  static_cast<double>(0.99999994f);
    // Adding almost one before truncating rounds a fraction up: 50 per second × 3 s is
    // 150.99999994 and reserves 150, while 150.2 reserves 151. The one-shot form rounds to
    // nearest, so 10.6 reserves 11.
    const uint32_t reserve = TruncateToUnsigned(reserveValue);
    m_Particles.reserve(reserve);

    float rate = RandomBetween(g_EmitterRandom, s.minEmission, s.maxEmission);
    if (static_cast<float>(reserve) < rate)
        rate = static_cast<float>(reserve);

    uint32_t count = 0;
    if (s.m_OneShot)
    {
        // For a one-shot emitter the rate is a burst size, not a rate per second: the time step
        // plays no part, and the next burst waits until the last particle is gone.
        if (m_Particles.empty())
            count = TruncateToUnsigned(rate + 0.5f);
    }
    else
    {
        const float accumulated = rate * dt + m_EmissionAccumulator;
        count = TruncateToUnsigned(accumulated);
        // The fraction is carried over so that slow rates still emit: 10 per second at 0.25 s
        // gives 2.5, so 2 particles and 0.5 kept; the next frame reaches 3.0 and emits 3.
        m_EmissionAccumulator = accumulated - static_cast<float>(count);
    }
    const size_t room = m_Particles.capacity() - m_Particles.size();
    // Staying within the capacity keeps the resize in EmitParticles from reallocating. Particles
    // cut off here are lost, not owed, since the accumulator has already been reduced.
    count = static_cast<uint32_t>(std::min<size_t>(count, room));

    if (s.useWorldSpace)
    {
        // The pair advances even when count is 0. If it moved only on emitting frames, several
        // frames of travel would be divided by one frame's time and the inherited velocity would
        // be too high.
        m_PreviousEmitterPosition = m_EmitterPosition;
        const GameObject* gameObject = GetGameObjectPtr();
        const Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
        m_EmitterPosition = transform != nullptr ? transform->GetPosition() : Vector3f();
    }
    else
    {
        m_PreviousEmitterPosition = Vector3f();
        m_EmitterPosition = Vector3f();
    }

    if (count >= 1)
    {
        const float invDeltaTime = dt > 0.00001f ? 1.0f / dt : 1.0f;
        EmitParticles(static_cast<int>(count), invDeltaTime);
    }
}

void ParticleEmitter::EmitParticles(int count, float invDeltaTime)
{
    // A count of 0 or less (a script may pass one) emits nothing.
    if (count <= 0)
        return;
    // Tested after the count check, so an empty request does not use it up. Without the reset, a
    // start at x = 100 could count as 100 units travelled in one frame.
    if (m_FirstEmission)
    {
        ResetEmitterPosition();
        m_FirstEmission = false;
    }
    const size_t oldCount = m_Particles.size();
    const size_t newTotal = std::min(oldCount + static_cast<size_t>(count), kMaxParticlesPerEmitter);
    if (newTotal <= oldCount)
        return;
    m_Particles.resize(newTotal); // the new records start zero-filled

    Vector3f velocity;
    Matrix3x3f rotation;
    CalcEmitVelocityAndRotation(velocity, rotation, invDeltaTime);
    InitParticles(m_Particles, velocity, rotation, oldCount);
}

void ParticleEmitter::CalcEmitVelocityAndRotation(Vector3f& velocity, Matrix3x3f& rotation, float invDeltaTime)
{
    const ParticleEmitterSettings& s = m_Settings;
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (s.useWorldSpace)
    {
        m_EmitterPosition = transform != nullptr ? transform->GetPosition() : Vector3f();
        rotation = transform != nullptr ? QuaternionToMatrix3x3(transform->GetRotation()) : Matrix3x3f::identity;
        // Distance over time: 1 unit in 0.02 s gives 50 units per second, of which the default
        // scale 0.05 passes on 2.5.
        const Vector3f moved = (m_EmitterPosition - m_PreviousEmitterPosition) * invDeltaTime;
        velocity = rotation.MultiplyVector3(s.localVelocity) + s.worldVelocity + moved * s.emitterVelocityScale;
    }
    else
    {
        // The particles move with the transform: the emitter's own motion is not inherited.
        rotation = Matrix3x3f::identity;
        // Velocities are in the emitter's axes here, so worldVelocity is rotated into them while
        // localVelocity is used as it stands.
        velocity = s.localVelocity +
                   (transform != nullptr ? transform->InverseTransformDirection(s.worldVelocity) : s.worldVelocity);
    }
}

void ParticleEmitter::InitParticleEnergy(ParticleRandom& random, Particle& particle, float dt) const
{
    const float energy = ClampEnergy(RandomBetween(random, m_Settings.minEnergy, m_Settings.maxEnergy));
    // The bare life is kept as the divisor of the life fraction. With a life of 3 and dt 0.02,
    // energy starts at 3.021, so the fraction can exceed 1; TileFrame clamps it.
    particle.startEnergy = energy;
    // The animator takes the frame's dt off in the frame of birth.
    particle.energy = energy + dt + 0.001f;
}

void ParticleEmitter::ApplyRandomVelocityAndRotation(ParticleRandom& random, Particle& particle,
                                                     const Matrix3x3f& rotation) const
{
    const ParticleEmitterSettings& s = m_Settings;
    const Vector3f inBall = RandomPointInUnitBall(random);
    const Vector3f scaled(inBall.x * s.rndVelocity.x, inBall.y * s.rndVelocity.y, inBall.z * s.rndVelocity.z);
    particle.velocity = particle.velocity + rotation.MultiplyVector3(scaled);
    particle.rotation = s.rndRotation ? kParticleTwoPi * (1.0f - random.GetFloat()) : 0.0f;
}

void ParticleEmitter::ApplyAngularVelocityColorAndSize(ParticleRandom& random, Particle& particle)
{
    // The random part is symmetric: 90 with a spread of 30 gives 60 to 120 degrees per second.
    const ParticleEmitterSettings& s = m_Settings;
    // Degrees per second in, radians per second stored.
    particle.angularVelocity =
        (s.angularVelocity + s.rndAngularVelocity * (1.0f - 2.0f * random.GetFloat())) * 2.0f * 3.14159274f / 360.0f;
    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = RandomBetween(random, s.minSize, s.maxSize);
    // The shape must have set the position before this call, or the bounds grow towards the wrong
    // point.
    m_Info.GrowBox(particle.position);
}
