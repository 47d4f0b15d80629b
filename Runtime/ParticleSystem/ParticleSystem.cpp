/*
 * Runs particle systems through play control, emission, simulation steps and a per-frame job
 * schedule. BeginUpdateAll prepares the listed systems on the main thread with PreUpdate, shares
 * out raycasts and starts UpdateJob for each; Update then cuts the frame into steps, in which
 * StepLoop ages and moves particles before emitting new ones. FinishPendingUpdates waits for the
 * jobs and runs PostUpdate, and EndUpdateAll sends collision messages and drops finished systems.
 * The update list and the pending flag are shared, so code that edits what a job reads has to call
 * FinishPendingUpdates first.
 */
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

ZORVA_DEFINE_OBJECT_TRANSFERS(ParticleSystem)

namespace
{
constexpr int kParticleSystemRendererClassID = 199;

// The systems that need simulating; each remembers its index. Main thread only.
core::vector<ParticleSystem*, kMemDynamicArray>& UpdateList()
{
    static core::vector<ParticleSystem*, kMemDynamicArray> list = []
    {
        core::vector<ParticleSystem*, kMemDynamicArray> made;
        made.reserve(32);
        return made;
    }();
    return list;
}

// Set while update jobs may be running; the job group they run in (-1 when waited for or run inline).
bool g_UpdatePending = false;
int g_UpdateGroup = -1;

const SeamDeclaration kParticleRaycastBudgetQuerySeam("SetParticleRaycastBudgetQuery", "ParticleSystem");

// The quality settings' default budget, for a program without quality settings.
int DefaultParticleRaycastBudget()
{
    return 4;
}
ParticleSystem::RaycastBudgetQuery g_RaycastBudgetQuery = &DefaultParticleRaycastBudget;

float FrameDeltaTime()
{
    const TimeManager* time = GetTimeManagerIfExists();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}
} // namespace

ParticleSystem::ParticleSystem(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), m_ReadOnlyState(std::make_unique<ParticleSystemReadOnlyState>()),
      m_State(std::make_unique<ParticleSystemState>()), m_SizeModule(std::make_unique<SizeModule>()),
      m_RotationModule(std::make_unique<RotationModule>()), m_ColorModule(std::make_unique<ColorModule>()),
      m_UVModule(std::make_unique<UVModule>()), m_VelocityModule(std::make_unique<VelocityModule>()),
      m_ForceModule(std::make_unique<ForceModule>()), m_ExternalForcesModule(std::make_unique<ExternalForcesModule>()),
      m_ClampVelocityModule(std::make_unique<ClampVelocityModule>()),
      m_SizeBySpeedModule(std::make_unique<SizeBySpeedModule>()),
      m_RotationBySpeedModule(std::make_unique<RotationBySpeedModule>()),
      m_ColorBySpeedModule(std::make_unique<ColorBySpeedModule>()),
      m_CollisionModule(std::make_unique<CollisionModule>()), m_SubModule(std::make_unique<SubModule>())
{
}

ParticleSystem::~ParticleSystem()
{
    // A job may still be simulating this system.
    if (m_UpdateListIndex >= 0)
    {
        // The wait comes before the removal because PostUpdate, which releases the frame's data,
        // is run for listed systems only.
        FinishPendingUpdates();
        RemoveFromUpdateList();
    }
}

void ParticleSystem::InitializeClass()
{
    RegisterMessageHandler(kClassID, kDidModifyMesh, &ParticleSystem::OnShapeMeshModified);
    RegisterMessageHandler(kClassID, kDidDeleteMesh, &ParticleSystem::OnShapeMeshDeleted);
}

void ParticleSystem::OnShapeMeshModified(Object* receiver, int, MessageData&)
{
    // Meshes are edited on the main thread while update jobs may be reading the shape's tables.
    FinishPendingUpdates();
    static_cast<ParticleSystem*>(receiver)->m_ShapeModule.PrepareMesh();
}

void ParticleSystem::OnShapeMeshDeleted(Object* receiver, int, MessageData&)
{
    FinishPendingUpdates();
    static_cast<ParticleSystem*>(receiver)->m_ShapeModule.ClearMesh();
}

void ParticleSystem::CleanupClass()
{
    FinishPendingUpdates();
    g_UpdatePending = false;
    UpdateList().clear();
}

bool ParticleSystem::IsActiveInHierarchy() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

// Does nothing for a system already listed, so callers need not check. The stored index, negative
// when not listed, is what lets RemoveFromUpdateList work without a search.
void ParticleSystem::AddToUpdateList()
{
    if (m_UpdateListIndex >= 0)
        return;
    auto& list = UpdateList();
    m_UpdateListIndex = static_cast<int>(list.size());
    list.push_back(this);
}

// Fills the gap with the last entry, so removal takes constant time but changes the order: taking
// A out of [A, B, C] leaves [C, B]. A loop that removes entries must therefore look at the same
// index again.
void ParticleSystem::RemoveFromUpdateList()
{
    if (m_UpdateListIndex < 0)
        return;
    auto& list = UpdateList();
    ParticleSystem* last = list.back();
    list[static_cast<size_t>(m_UpdateListIndex)] = last;
    last->m_UpdateListIndex = m_UpdateListIndex;
    list.pop_back();
    // Written last, since when this system is itself the last entry the line that updates last's
    // index has just set this same field.
    m_UpdateListIndex = -1;
}

int ParticleSystem::GetUpdateListSize()
{
    return static_cast<int>(UpdateList().size());
}

ParticleSystem* ParticleSystem::GetUpdateListEntry(int index)
{
    return UpdateList()[static_cast<size_t>(index)];
}

// Without a Transform the earlier matrices and gravity stay as they are. The matrix carries no
// scale, which is kept apart in worldScale. It overwrites localToWorld, so a caller that needs the
// previous position has to read it first.
void ParticleSystem::CaptureTransform()
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    ParticleSystemState& state = *m_State;
    state.localToWorld = transform->GetLocalToWorldMatrixNoScale();
    InvertAffineMatrix4x4(state.localToWorld, state.worldToLocal);
    state.worldScale = transform->GetWorldScaleLossy();
    // Jobs never call into the physics module: its gravity is read here, on the main thread.
    IPhysics* physics = GetIPhysics();
    state.physicsGravity = physics != nullptr ? physics->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
}

void ParticleSystem::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_InitialModule.Seed(*m_ReadOnlyState);
    m_ShapeModule.AwakeFromLoad(this, *m_ReadOnlyState);
    if (IsActiveInHierarchy() && awakeMode != 0)
    {
        // Captured before playing, so the first PreUpdate measures the emitter's velocity from the
        // real position and not from whatever the state held before.
        CaptureTransform();
        m_State->proceduralInvalid = false;
        // Mode 16 is the wake-up after an animation wrote the component's properties.
        if (m_ReadOnlyState->playOnAwake && awakeMode != 16)
            Play(true);
    }
    // Deactivate takes a system off the list but leaves its playing flag, so a system that was
    // playing is listed again here.
    if (m_Particles.GetCount() > 0 || m_State->playing)
        AddToUpdateList();
}

void ParticleSystem::Deactivate(int operation)
{
    Super::Deactivate(operation);
    FinishPendingUpdates();
    m_State->restartOnPlay = true;
    m_State->stopEmitting = true;
    m_Particles.SetCount(0);
    m_StagingParticles.SetCount(0);
    RemoveFromUpdateList();
}

void ParticleSystem::ResetFromContext()
{
    Super::ResetFromContext();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->FindComponentDerivedFrom(kParticleSystemRendererClassID) != nullptr)
        return;
    core::string error;
    if (AddComponent(*gameObject, kParticleSystemRendererClassID, nullptr, &error) == nullptr)
        ReportMessage(FormatString("%s", error.c_str()).c_str(), 0, "", 0, kModeLog);
}

void ParticleSystem::GetNumTiles(int& outX, int& outY) const
{
    outX = 1;
    outY = 1;
    if (m_UVModule->GetEnabled())
        m_UVModule->GetNumTiles(outX, outY);
}

void ParticleSystem::FillRenderData(ParticleRenderData& renderData, size_t offset) const
{
    // Starts from copies of the stored colours and sizes and lets the modules change the copies,
    // so the stored base values stay untouched and effects do not pile up from one frame to the
    // next. The render arrays must already hold offset + count entries.
    const size_t count = m_Particles.GetCount();
    for (size_t i = 0; i < count; ++i)
    {
        renderData.color[offset + i] = m_Particles.color[i];
        renderData.size[offset + i] = m_Particles.size[i];
    }
    // The modules index the particles from 0; the render data starts at the offset.
    ColorRGBA32* colors = renderData.color.data() + offset;
    float* sizes = renderData.size.data() + offset;
    if (m_ColorModule->GetEnabled())
        m_ColorModule->Update(m_Particles, colors, 0, count);
    if (m_ColorBySpeedModule->GetEnabled())
        m_ColorBySpeedModule->Update(m_Particles, colors, 0, count);
    if (m_SizeModule->GetEnabled())
        m_SizeModule->Update(m_Particles, sizes, 0, count);
    if (m_SizeBySpeedModule->GetEnabled())
        m_SizeBySpeedModule->Update(m_Particles, sizes, 0, count);
    if (!renderData.hasSheetFrames)
        return;
    float* frames = renderData.sheetFrame.data() + offset;
    if (!m_UVModule->GetEnabled())
    {
        std::fill(frames, frames + count, 0.0f);
        return;
    }
    // The module indexes the particles from 0; the frames start at the offset.
    m_UVModule->Update(m_Particles, frames, 0, count);
}

void ParticleSystem::SetUsesRotationAxis(bool uses)
{
    m_Particles.SetUsesRotationAxis(uses);
    m_StagingParticles.SetUsesRotationAxis(uses);
}

// --- Control ---------------------------------------------------------------------------------------------------

void ParticleSystem::Play(bool autoPrewarm)
{
    if (!IsActiveInHierarchy())
        return;
    ParticleSystemState& state = *m_State;
    // A sub-emitter is only marked as playing and listed: the clock, delay and prewarm below are
    // skipped, and stopEmitting keeps its value.
    if (state.isSubEmitter)
    {
        if (state.playing)
            return;
        state.playing = true;
        state.restartOnPlay = true;
        AddToUpdateList();
        return;
    }
    state.stopEmitting = false;
    state.playing = true;
    if (state.restartOnPlay)
    {
        // A prewarmed cycle starts without its delay, as if it had already run a whole particle lifetime.
        if (m_ReadOnlyState->prewarm)
        {
            if (autoPrewarm)
            {
                Prewarm();
                // The fast-forward leaves the system paused; this call plays it.
                state.stopEmitting = false;
                state.playing = true;
                state.restartOnPlay = true;
            }
        }
        else
            state.delayTime = m_ReadOnlyState->startDelay;
        // This block does not clear restartOnPlay, so a second Play on a running system winds the
        // clock back again; the live particles are not touched here.
        state.time = 0.0f;
        state.loopCount = 0;
        state.accumulatedTime = 0.0f;
        state.emitAccumulator[0] = 0.0f;
        state.emitAccumulator[1] = 0.0f;
        state.proceduralInvalid = false;
    }
    // An invisible system that can be fast-forwarded stays out of the list until it is seen.
    if (state.culled && CanSimulateProcedurally())
    {
        Cull();
        return;
    }
    AddToUpdateList();
}

void ParticleSystem::Stop()
{
    // Lets the live particles run out: playing stays set until EndUpdateAll finds the store empty.
    m_State->restartOnPlay = true;
    m_State->stopEmitting = true;
}

void ParticleSystem::Clear(bool updateBounds)
{
    m_Particles.SetCount(0);
    m_StagingParticles.SetCount(0);
    m_State->emissionBatches.clear();
    if (m_State->stopEmitting)
    {
        m_State->playing = false;
        RemoveFromUpdateList();
    }
    if (updateBounds)
    {
        UpdateBounds();
        PostUpdate();
    }
}

bool ParticleSystem::IsAlive() const
{
    if (m_State->playing)
        return true;
    if (!m_State->restartOnPlay)
        return true; // paused
    return m_Particles.GetCount() > 0;
}

void ParticleSystem::Emit(int count)
{
    if (count <= 0 || !IsActiveInHierarchy())
        return;
    ParticleSystemState& state = *m_State;
    state.playing = true;
    // Setting playing together with stopEmitting makes the system simulate what was emitted
    // without adding more, and lets EndUpdateAll retire it after the last particle dies.
    state.stopEmitting = true;
    AddToUpdateList();
    // The matrices of this call only: the next frame's emitter velocity is measured from where the
    // Transform was at the last frame.
    const Matrix4x4f localToWorld = state.localToWorld;
    const Matrix4x4f worldToLocal = state.worldToLocal;
    const Vector3f worldScale = state.worldScale;
    CaptureTransform();
    // A step of length 0 with no rate-emitted particles gives each one age 0 and no backward
    // shift, so they start from the Transform's present place.
    EmitParticles(count, 0, state.time, 0.0f, 0);
    state.localToWorld = localToWorld;
    state.worldToLocal = worldToLocal;
    state.worldScale = worldScale;
}

// --- Simulation ------------------------------------------------------------------------------------------------

int ParticleSystem::RoomLeft() const
{
    return std::max(0, m_InitialModule.GetMaxNumParticles() - static_cast<int>(m_Particles.GetCount()));
}

// Handles the slots [fromIndex, toIndex): the whole store in SimulateStep, a single newborn in
// EmitInto. The order matters: the clamp follows the velocity and force modules so that it can
// limit what they produced, and rotation by speed comes last so that it sees the clamped speed.
void ParticleSystem::UpdateModules(ParticleSystemParticles& ps, size_t fromIndex, size_t toIndex, float dt)
{
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    ParticleSystemState& state = *m_State;
    m_InitialModule.Update(settings, state, ps, fromIndex, toIndex, dt);
    if (m_RotationModule->GetEnabled())
        m_RotationModule->Update(settings, state, ps, fromIndex, toIndex);
    if (m_VelocityModule->GetEnabled())
        m_VelocityModule->Update(settings, state, ps, fromIndex, toIndex);
    if (m_ForceModule->GetEnabled())
        m_ForceModule->Update(settings, state, ps, fromIndex, toIndex, dt);
    if (m_ExternalForcesModule->GetEnabled())
        m_ExternalForcesModule->Update(settings, state, ps, fromIndex, toIndex, dt);
    if (m_ClampVelocityModule->GetEnabled())
        m_ClampVelocityModule->Update(settings, state, ps, fromIndex, toIndex);
    if (m_RotationBySpeedModule->GetEnabled())
        m_RotationBySpeedModule->Update(settings, state, ps, fromIndex, toIndex);
}

// The sub-emitters are fired first, while slot i still holds the dead particle; afterwards another
// particle may occupy it.
void ParticleSystem::KillParticle(ParticleSystemParticles& ps, size_t i)
{
    FireDeathSubEmitters(ps, i);
    ps.KillParticle(i);
}

void ParticleSystem::SimulateStep(ParticleSystemParticles& ps, size_t fromIndex, float dt)
{
    size_t count = ps.GetCount();
    UpdateModules(ps, fromIndex, count, dt);
    Vector3f* position = ps.position.data();
    const Vector3f* velocity = ps.velocity.data();
    const Vector3f* animatedVelocity = ps.animatedVelocity.data();
    float* lifetime = ps.lifetime.data();
    const bool deathSubEmitters = m_SubModule->GetEnabled() && m_State->subEmitterCount[kSubEmitterDeath] > 0;
    // Ageing: a dead particle takes the last one into its slot, which is then aged in the same pass.
    for (size_t i = fromIndex; i < count;)
    {
        lifetime[i] -= dt;
        // A lifetime of exactly 0 survives: 0.02 left and a step of 0.02 keeps the particle until
        // the next step.
        if (lifetime[i] < 0.0f)
        {
            if (deathSubEmitters)
                FireDeathSubEmitters(ps, i);
            --count;
            if (i != count)
                ps.CopyParticle(i, count);
            continue;
        }
        ++i;
    }
    ps.SetCount(count);
    // Integration of the survivors, a loop without branches that the compiler packs.
    for (size_t i = fromIndex; i < count; ++i)
        position[i] += (velocity[i] + animatedVelocity[i]) * dt;
    if (ps.usesAngularVelocity)
        for (size_t i = fromIndex; i < count; ++i)
            ps.rotation[i] += ps.angularVelocity[i] * dt;
    // Runs after the integration and the removals, so births start from the positions at the end
    // of the step and dead slots are not visited.
    if (m_SubModule->GetEnabled())
        UpdateBirth(ps, fromIndex, ps.GetCount(), dt);
    if (m_CollisionModule->GetEnabled())
        m_CollisionModule->Update(*this, *m_ReadOnlyState, *m_State, ps, fromIndex, dt);
}

// Emits into the system's own store. With moveWithTransform a default-constructed matrix takes the
// place of the Transform's, and EmitInto correspondingly drops the shift along the emitter's path.
void ParticleSystem::EmitParticles(int n, int rateEmitted, float t, float dt, int stepsLeft)
{
    ParticleSystemState& state = *m_State;
    const Matrix4x4f emissionMatrix = m_ReadOnlyState->moveWithTransform ? Matrix4x4f() : state.localToWorld;
    EmitInto(m_Particles, state.emitAccumulator, state.emitterVelocity, emissionMatrix, n, rateEmitted, t, dt,
             stepsLeft);
}

// Adds up to n particles and returns the index at which the new ones begin. The first rateEmitted
// of them are spread over the step dt, the rest are born at its end. t is the system time handed
// to the initial module, v the emitter's velocity, and stepsLeft the number of steps of this frame
// still to come after this one.
size_t ParticleSystem::EmitInto(ParticleSystemParticles& ps, const float pair[2], const Vector3f& v,
                                const Matrix4x4f& emissionMatrix, int n, int rateEmitted, float t, float dt,
                                int stepsLeft)
{
    const size_t oldCount = ps.GetCount();
    if (n <= 0)
        return oldCount;
    ParticleSystemState& state = *m_State;
    const size_t cap = static_cast<size_t>(std::max(0, m_InitialModule.GetMaxNumParticles()));
    // With a cap of 100, 95 alive and n = 10, five are made; a full store returns before anything
    // changes.
    const size_t newCount = std::min(cap, oldCount + static_cast<size_t>(n));
    if (newCount <= oldCount)
        return std::min(newCount, oldCount);
    ps.SetCount(newCount);
    m_InitialModule.Start(*m_ReadOnlyState, state, ps, emissionMatrix, oldCount, t);
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.Place(state, ps, emissionMatrix, oldCount);
    for (size_t i = oldCount; i < newCount; ++i)
        m_InitialModule.ApplyStartSpeed(*m_ReadOnlyState, ps, i, t, v);

    // Spread over the step: particle k was born a fraction f of the step ago, where the emitter was then.
    const Vector3f backwards = m_ReadOnlyState->moveWithTransform ? Vector3f(0.0f, 0.0f, 0.0f) : v;
    const float spacing = pair[0];
    const float remainder = pair[1];
    const bool births = m_SubModule->GetEnabled() && state.subEmitterCount[kSubEmitterBirth] > 0;
    size_t count = newCount;
    // k counts births and i slots. They part when a newborn dies: the particle moved into slot i
    // is visited next with the following k, so the spacing stays even.
    int k = 0;
    for (size_t i = oldCount; i < count; ++k)
    {
        float f = 0.0f;
        // With spacing 0.25 and remainder 0.5 the first two particles get f = 0.125 and 0.375; in
        // a step of 0.02 they are 0.0025 and 0.0075 old.
        if (k < rateEmitted)
            f = std::clamp((static_cast<float>(k) + remainder) * spacing, 0.0f, 1.0f);
        const float age = f * dt;
        UpdateModules(ps, i, i + 1, age);
        // Moves the newborn back to where the emitter was at its birth, counting the steps still
        // to come because v and the matrix belong to the end of the frame. With f = 0.25, one step
        // left and dt = 0.02 that is 0.025 seconds of emitter travel.
        ps.position[i] -= backwards * ((f + static_cast<float>(stepsLeft)) * dt);
        ps.lifetime[i] -= age;
        if (ps.lifetime[i] < 0.0f)
        {
            KillParticle(ps, i);
            --count;
            continue;
        }
        ps.position[i] += (ps.velocity[i] + ps.animatedVelocity[i]) * age;
        if (ps.usesAngularVelocity)
            ps.rotation[i] += ps.angularVelocity[i] * age;
        if (births)
            UpdateBirth(ps, i, i + 1, age);
        ++i;
    }
    return oldCount;
}

// Uses up accumulatedTime in whole steps and keeps the remainder for the next frame: 0.07 with a
// step of 0.03 makes two steps and leaves 0.01.
void ParticleSystem::StepLoop(float step, bool procedural)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    if (state.delayTime > 0.0f)
    {
        const float left = state.accumulatedTime - state.delayTime;
        state.delayTime = std::max(0.0f, -left);
        state.accumulatedTime = std::max(0.0f, left);
    }
    if (state.accumulatedTime < step)
        return;
    const float length = settings.lengthInSec;
    const int lastStep = static_cast<int>(state.accumulatedTime / step) - 1;
    int stepsDone = 0;
    do
    {
        const float t0 = state.time;
        state.time += step;
        if (settings.looping)
        {
            // One subtraction per step wraps the clock, which relies on a step no longer than the
            // cycle: 4.99 plus 0.02 in a length of 5 becomes 0.01, with loopCount one higher.
            if (state.time > length)
            {
                state.time -= length;
                ++state.loopCount;
            }
        }
        else
            state.time = std::min(state.time, length);
        if (!settings.looping && state.time >= length)
        {
            // Set before the emission below, which tests stopEmitting, so the step that reaches
            // the end adds no particles; those alive continue.
            state.restartOnPlay = true;
            state.stopEmitting = true;
        }
        for (SubEmitterEvent& event : state.subEmitterEvents)
            event.age += step;
        // Procedural mode moves no particles here: it ages the recorded batches, and
        // RegenerateProcedural builds the particles from them after the loop.
        if (procedural)
            for (EmissionBatch& batch : state.emissionBatches)
                batch.age += step;
        else
            SimulateStep(m_Particles, 0, step);
        // Emission follows the simulation because EmitInto already ages a newborn by its own share
        // of the step; the other order would advance it twice. Distance-based emission is done in
        // Update, once for the frame.
        if (m_EmissionModule.GetEnabled() && !m_EmissionModule.IsDistanceBased() && !state.stopEmitting)
        {
            if (procedural)
                RecordEmissionBatch(t0, step);
            else
            {
                const ParticleEmitCount count =
                    EmitCount(state.emitAccumulator, m_EmissionModule.GetSettings(), state.emitterVelocity, t0,
                              state.time, step, length, RoomLeft());
                EmitParticles(count.total, count.rateEmitted, state.time, step, lastStep - stepsDone);
            }
        }
        state.accumulatedTime -= step;
        m_Particles.AppendStore(m_StagingParticles);
        m_StagingParticles.SetCount(0);
        // The external-forces module reads the bounds within the frame.
        if (!procedural && state.accumulatedTime >= step && m_ExternalForcesModule->GetEnabled())
            UpdateBounds();
        ++stepsDone;
    } while (state.accumulatedTime >= step);
}

void ParticleSystem::Update(float dt, bool fixedStep, bool procedural, int raycastBudget)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    state.rayBudget = raycastBudget;
    const float sdt = std::max(0.0f, settings.speed) * dt;
    // Unless a fixed step is asked for, a long frame is cut into equal parts: an sdt of 2.5 times
    // kMaxStep gives three steps of about 0.83 times kMaxStep, which use up the frame.
    float step = sdt;
    if (fixedStep)
    {
        const TimeManager* time = GetTimeManagerIfExists();
        // Without a time manager, its default fixed timestep.
        step = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    }
    else if (sdt > kMaxStep)
        step = sdt / std::ceil(sdt / kMaxStep);
    if (!(step >= kMinStep))
        return;
    if (!state.playing)
    {
        UpdateBounds();
        return;
    }
    state.accumulatedTime += sdt;
    if (m_EmissionModule.GetEnabled() && m_EmissionModule.IsDistanceBased() && !state.stopEmitting)
    {
        const float length = settings.lengthInSec;
        float t1 = state.time + state.accumulatedTime;
        t1 = settings.looping ? std::fmod(t1, length) : std::min(t1, length);
        const ParticleEmitCount count = EmitCount(state.emitAccumulator, m_EmissionModule.GetSettings(),
                                                  state.emitterVelocity, state.time, t1, sdt, length, RoomLeft());
        EmitParticles(count.total, count.rateEmitted, t1, sdt, 0);
    }
    StepLoop(step, procedural);
    if (procedural)
        RegenerateProcedural();
    UpdateBounds();
}

// Needs at least one particle, whose position seeds the lanes; UpdateBounds returns earlier for an
// empty store. The pointer walk relies on positions lying as three consecutive floats each.
void ParticleSystem::ParticlePositionBounds(Vector3f& outMin, Vector3f& outMax) const
{
    const ParticleSystemParticles& ps = m_Particles;
    const size_t count = ps.GetCount();
    // Four particles (twelve floats) at a time into twelve independent minima and maxima, so the compiler
    // packs them and no iteration waits on the previous one; lane k holds component k % 3.
    constexpr int kLanes = 12;
    const float* values = &ps.position[0].x;
    const size_t floatCount = count * 3;
    float lo[kLanes], hi[kLanes];
    for (int k = 0; k < kLanes; ++k)
        lo[k] = hi[k] = values[k % 3];
    size_t i = 0;
    for (; i + kLanes <= floatCount; i += kLanes)
        for (int k = 0; k < kLanes; ++k)
        {
            const float v = values[i + static_cast<size_t>(k)];
            lo[k] = v < lo[k] ? v : lo[k];
            hi[k] = v > hi[k] ? v : hi[k];
        }
    // The rest after the last full block: five particles are 15 floats, 12 in the block and 3
    // here. i % 3 still names the component because 12 is a multiple of 3.
    for (; i < floatCount; ++i)
    {
        const int k = static_cast<int>(i % 3);
        lo[k] = values[i] < lo[k] ? values[i] : lo[k];
        hi[k] = values[i] > hi[k] ? values[i] : hi[k];
    }
    for (int k = 3; k < kLanes; ++k)
    {
        lo[k % 3] = lo[k] < lo[k % 3] ? lo[k] : lo[k % 3];
        hi[k % 3] = hi[k] > hi[k % 3] ? hi[k] : hi[k % 3];
    }
    outMin = Vector3f(lo[0], lo[1], lo[2]);
    outMax = Vector3f(hi[0], hi[1], hi[2]);
}

void ParticleSystem::UpdateBounds()
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemParticles& ps = m_Particles;
    const size_t count = ps.GetCount();
    if (count == 0)
    {
        state.boundsMin = state.boundsMax = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    Vector3f lo3, hi3;
    if (m_ProceduralBounds)
    {
        // A system that can be placed in closed form gets the box its settings can reach.
        CalculateProceduralBounds();
        lo3 = state.boundsMin;
        hi3 = state.boundsMax;
    }
    else
        ParticlePositionBounds(lo3, hi3);
    float sizeMin = 0.0f, sizeMax = 0.0f;
    m_InitialModule.startSize.GetScalarRange(sizeMin, sizeMax);
    // The box is widened by the largest start size and the largest factors of the size modules: a
    // start size of 2 and a factor of 1.5 give 0.71 * 2 * 1.5 = 2.13 on every side.
    float margin = 0.71f * sizeMax;
    if (m_SizeModule->GetEnabled())
        margin *= GetMaxSizeFactor(m_SizeModule->curve);
    if (m_SizeBySpeedModule->GetEnabled())
        margin *= GetMaxSizeFactor(m_SizeBySpeedModule->curve);
    margin = std::max(margin, 0.0f);
    const Vector3f grow(margin, margin, margin);
    state.boundsMin = lo3 - grow;
    state.boundsMax = hi3 + grow;
}

// Main-thread preparation for one frame: it gathers what Update will read, so the job does not
// have to reach into the scene for it. PostUpdate is its counterpart and releases the frame's
// data.
void ParticleSystem::PreUpdate(float dt)
{
    ParticleSystemState& state = *m_State;
    // Read before CaptureTransform replaces the matrix. A move of 0.5 in 0.02 seconds then gives
    // an emitter velocity of 25.
    const Vector3f previousPosition = state.localToWorld.GetPosition();
    CaptureTransform();
    if (state.playing && dt > kMinFrameDelta)
    {
        if (m_ReadOnlyState->moveWithTransform)
            state.emitterVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        else
            state.emitterVelocity = (state.localToWorld.GetPosition() - previousPosition) * (1.0f / dt);
    }
    m_Particles.AppendStore(m_StagingParticles);
    m_StagingParticles.SetCount(0);
    ParticleSystemRenderer* renderer = FindRenderer();
    if (renderer != nullptr && renderer->GetParticleRenderMode() == kParticleRenderMesh)
        ParticleSystemRenderer::EnableRotationAxisRecursive(*this, true);
    if (m_RotationModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled())
    {
        m_Particles.SetUsesAngularVelocity(true);
        m_StagingParticles.SetUsesAngularVelocity(true);
    }
    if (m_SubModule->GetEnabled())
    {
        const int births = m_SubModule->CountOfKind(kSubEmitterBirth);
        m_Particles.EnsureEmitAccumulators(births);
        m_StagingParticles.EnsureEmitAccumulators(births);
    }
    const int subEmitters = BuildSubEmitterData();
    if (state.deferSubEmitters && subEmitters > 0)
    {
        // The product is formed in 64 bits and then capped: 3 sub-emitters times 1,000,000,000
        // particles would overflow an int.
        const int64_t wanted = static_cast<int64_t>(subEmitters) * EstimateFrameParticles(dt);
        state.subEmitterEventCapacity = static_cast<int>(std::min<int64_t>(wanted, kMaxSubEmitterEvents));
        state.subEmitterEvents.reserve(static_cast<size_t>(state.subEmitterEventCapacity));
    }
    if (m_CollisionModule->GetEnabled())
        m_CollisionModule->PrepareFrame(*m_ReadOnlyState, state);
    m_ProceduralBounds = CanSimulateProcedurally();
    if (m_ExternalForcesModule->GetEnabled())
        state.CollectForceSources(*m_ReadOnlyState);
}

ParticleSystemRenderer* ParticleSystem::FindRenderer() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<ParticleSystemRenderer*>(
                                       gameObject->FindComponentDerivedFrom(kParticleSystemRendererClassID))
                                 : nullptr;
}

// Queued events are handled while the sub-emitter data still exists, and staging is merged after
// that so it takes in anything they staged. The releases come before the renderer test, so a
// system without a renderer frees its frame data as well.
void ParticleSystem::PostUpdate()
{
    ProcessSubEmitterEvents();
    FreeSubEmitterData();
    CollisionModule::ReleaseFrame(*m_State);
    m_State->FreeForceSources();
    m_Particles.AppendStore(m_StagingParticles);
    m_StagingParticles.SetCount(0);
    ParticleSystemRenderer* renderer = FindRenderer();
    if (renderer == nullptr)
        return;
    MinMaxAABB box;
    renderer->CombineBoundsRecursive(*this, box, true);
    renderer->SetLocalAABB(AABB(box.GetCenter(), box.GetExtent()));
}

// Job entry point; the pointer must be a ParticleSystem that stays alive until its group is waited
// for. The frame delta and budget come from members that BeginUpdateAll sets before submitting.
int ParticleSystem::UpdateJob(void* system)
{
    auto* self = static_cast<ParticleSystem*>(system);
    self->Update(self->m_FrameDeltaTime, false, false, self->m_RaycastBudget);
    return 0;
}

// --- Player loop -----------------------------------------------------------------------------------------------

void ParticleSystem::BeginUpdateAll()
{
    const float dt = FrameDeltaTime();
    if (!(dt >= kMinFrameDelta))
        return;
    // A previous frame's jobs that no one waited for are finished first.
    FinishPendingUpdates();
    auto& list = UpdateList();
    for (size_t i = 0; i < list.size();)
    {
        ParticleSystem* system = list[i];
        if (!system->IsActiveInHierarchy())
        {
            // The entry moved into this slot is visited next.
            system->RemoveFromUpdateList();
            continue;
        }
        // Set before PreUpdate, which sizes the event queue only for systems that defer.
        system->m_State->deferSubEmitters = true;
        system->PreUpdate(dt);
        ++i;
    }
    if (list.empty())
        return;
    g_UpdatePending = true;
    // Comes after PreUpdate has merged the staged particles, because the shares depend on the
    // particle counts.
    DistributeRaycastBudgets();
    int raycasting = 0;
    for (ParticleSystem* system : list)
    {
        system->m_FrameDeltaTime = dt;
        raycasting += system->m_RaycastBudget >= 1 ? 1 : 0;
    }
    // Group A: the systems that raycast against the world, waited for here, while the world is not stepping;
    // group B: the others, waited for before rendering.
    JobScheduler* scheduler = GetJobSchedulerPointer();
    // The group sizes have to equal the number of jobs submitted below, so counting and submitting
    // use the same test on m_RaycastBudget.
    const int others = static_cast<int>(list.size()) - raycasting;
    const int groupA = scheduler != nullptr && raycasting > 0 ? scheduler->BeginJobGroup(raycasting) : -1;
    const int groupB = scheduler != nullptr && others > 0 ? scheduler->BeginJobGroup(others) : -1;
    for (ParticleSystem* system : list)
    {
        const int group = system->m_RaycastBudget >= 1 ? groupA : groupB;
        if (group < 0)
            UpdateJob(system);
        else
            scheduler->SubmitJob(group, &UpdateJob, system, nullptr);
    }
    if (groupA >= 0)
        scheduler->WaitForJobGroup(groupA);
    // Left running; FinishPendingUpdates waits for it. With -1 that call skips the wait but still
    // runs PostUpdate.
    g_UpdateGroup = groupB;
}

void ParticleSystem::SetRaycastBudgetQuery(RaycastBudgetQuery query)
{
    g_RaycastBudgetQuery = query != nullptr ? query : &DefaultParticleRaycastBudget;
}

// Sets how many rays each system may cast this frame. Systems of quality 0 or less get one per
// particle outside the shared total; the k others first get an equal share, capped at their
// particle count, and then what is left goes out in list order. A system that is not due gets 0
// and lands in group B.
void ParticleSystem::DistributeRaycastBudgets()
{
    auto& list = UpdateList();
    auto needsRaycasts = [](const ParticleSystem& s)
    {
        const CollisionModule& collision = *s.m_CollisionModule;
        return s.IsActiveInHierarchy() && collision.GetEnabled() && collision.type == kCollisionWorld &&
               s.m_RaycastCountdown == 0;
    };
    int k = 0;
    for (ParticleSystem* system : list)
    {
        const int quality = system->m_CollisionModule->quality;
        if (quality != system->m_LastCollisionQuality)
        {
            // A changed quality restarts the wait: quality 2 sits out four frames before its first
            // raycast, the others are due at once.
            system->m_RaycastInterval = system->m_RaycastCountdown = quality == 2 ? 4 : 0;
            system->m_LastCollisionQuality = quality;
        }
        system->m_RaycastBudget = 0;
        if (!needsRaycasts(*system))
            continue;
        if (quality <= 0)
            system->m_RaycastBudget = static_cast<int>(system->m_Particles.GetCount());
        else
            ++k;
    }
    if (k > 0)
    {
        int total = g_RaycastBudgetQuery();
        // A total of 10 over three systems with 2, 9 and 9 particles gives a share of 3: they get
        // 2, 3 and 3, and 2 remain.
        const int share = std::max(0, total / k);
        for (ParticleSystem* system : list)
            if (needsRaycasts(*system) && system->m_CollisionModule->quality >= 1)
            {
                system->m_RaycastBudget = std::min(share, static_cast<int>(system->m_Particles.GetCount()));
                total = std::max(0, total - system->m_RaycastBudget);
            }
        for (ParticleSystem* system : list)
            if (needsRaycasts(*system) && system->m_CollisionModule->quality >= 1)
            {
                // In that example the second system takes both remaining rays and ends with 5.
                // With more systems than rays the share is 0 and this pass alone hands them out.
                const int extra =
                    std::min(static_cast<int>(system->m_Particles.GetCount()) - system->m_RaycastBudget, total);
                system->m_RaycastBudget += extra;
                total -= extra;
            }
    }
    // Every system counts down, whether or not another one raycasts this frame, so a low-quality system on its
    // own still raycasts one frame in five.
    for (ParticleSystem* system : list)
        system->m_RaycastCountdown =
            system->m_RaycastCountdown != 0 ? system->m_RaycastCountdown - 1 : system->m_RaycastInterval;
}

void ParticleSystem::FinishPendingUpdates()
{
    if (!g_UpdatePending)
        return;
    if (g_UpdateGroup >= 0)
    {
        // Without a scheduler (shut down) there is no group left to wait for.
        if (JobScheduler* scheduler = GetJobSchedulerPointer())
            scheduler->WaitForJobGroup(g_UpdateGroup);
        g_UpdateGroup = -1;
    }
    // On a frame below the minimum delta the jobs are waited for but PostUpdate is put off: the
    // flag stays set and a later call runs it.
    if (!(FrameDeltaTime() >= kMinFrameDelta))
        return;
    for (ParticleSystem* system : UpdateList())
        system->PostUpdate();
    g_UpdatePending = false;
}

// Tells both objects of a collision about each other, once per run of events with the same key:
// keys 5, 5, 8 give two rounds of messages.
void ParticleSystem::SendCollisionMessages()
{
    ParticleSystemParticles& ps = m_Particles;
    ps.FlipCollisionEvents();
    const auto& events = ps.GetPreviousCollisionEvents();
    GameObject* self = GetGameObjectPtr();
    for (size_t i = 0; i < events.size();)
    {
        const int key = events[i].sortKey;
        while (i < events.size() && events[i].sortKey == key)
            ++i;
        // The key is an instance ID, looked up now and not kept as a pointer, so a component that
        // has gone since the job resolves to null and is passed over.
        auto* component = dynamic_cast<Component*>(ResolveInstanceID(key));
        GameObject* other = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        if (other == nullptr || self == nullptr)
            continue;
        MessageData toSelf(GameObject::kClassID, reinterpret_cast<intptr_t>(other));
        self->SendMessage(kParticleCollisionEvent, toSelf);
        MessageData toOther(GameObject::kClassID, reinterpret_cast<intptr_t>(self));
        other->SendMessage(kParticleCollisionEvent, toOther);
    }
}

void ParticleSystem::EndUpdateAll()
{
    FinishPendingUpdates();
    auto& list = UpdateList();
    // A handler may destroy systems: the list is walked by index and re-checked.
    for (size_t i = 0; i < list.size(); ++i)
    {
        ParticleSystem* system = list[i];
        if (system->IsActiveInHierarchy() && system->m_CollisionModule->GetEnabled() &&
            system->m_CollisionModule->collisionMessages)
            system->SendCollisionMessages();
    }
    for (size_t i = 0; i < list.size();)
    {
        ParticleSystem* system = list[i];
        const ParticleSystemState& state = *system->m_State;
        // Retired only when all three hold: a system that is still emitting stays listed with no
        // particles, since its next one may be due later. The index is not advanced after a
        // removal, because another entry has moved into it.
        if (system->m_Particles.GetCount() == 0 && state.playing && state.stopEmitting)
        {
            system->m_State->playing = false;
            system->RemoveFromUpdateList();
            continue;
        }
        ++i;
    }
}
