// Match target: steers a humanoid Animator's root motion so that one body part reaches a place when layer
// 0's current state reaches a normalized time. Nothing in the program makes a request; tests do, through
// Animator::MatchTarget.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Velarin/ControllerConstant.h"
#include "Runtime/Animation/Velarin/ControllerMemory.h"
#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/StateMachine.h"
#include "Runtime/Animation/Velarin/VectorMath.h"
#include "Runtime/Animation/Velarin/XformMath.h"

#include <algorithm>

namespace
{
using namespace velarin;
using namespace velarin::math;

float4 Divide(const float4& a, const float4& b)
{
    return Float4(a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w);
}

// Layer 0's state machine and its run state, or false when the controller has neither.
bool LayerZero(const AnimatorEvaluationSet& set, const StateMachineConstant*& machine, const StateMachineRunState*& run)
{
    const ControllerConstant* controller = set.controllerConstant;
    const ControllerRuntimeState* memory =
        set.runtimeState != nullptr ? set.runtimeState->m_ControllerMemory.Get() : nullptr;
    if (controller == nullptr || memory == nullptr || controller->m_LayerCount == 0)
        return false;
    const uint32_t index = controller->m_LayerArray[0]->m_StateMachineIndex;
    // The index has to fit both arrays, since the constant and the run state are read with the
    // same one.
    if (index == kNoStateMachine || index >= controller->m_StateMachineCount || index >= memory->m_StateMachineCount)
        return false;
    machine = controller->m_StateMachineArray[index].Get();
    run = memory->m_StateMachineMemory[index].Get();
    return machine != nullptr && run != nullptr;
}
} // namespace

// Returns null when the controller, its memory, the layer or the layer's state machine is absent,
// so callers need no bounds checks of their own.
const StateMachineRunState* Animator::LayerRunState(uint32_t layer) const
{
    const ControllerConstant* controller = m_Set.controllerConstant;
    const ControllerRuntimeState* memory =
        m_Set.runtimeState != nullptr ? m_Set.runtimeState->m_ControllerMemory.Get() : nullptr;
    if (controller == nullptr || memory == nullptr || layer >= controller->m_LayerCount)
        return nullptr;
    const uint32_t index = controller->m_LayerArray[layer]->m_StateMachineIndex;
    if (index == kNoStateMachine || index >= memory->m_StateMachineCount)
        return nullptr;
    return memory->m_StateMachineMemory[index].Get();
}

bool Animator::LayerInTransition(uint32_t layer) const
{
    const StateMachineRunState* run = LayerRunState(layer);
    return run != nullptr && run->m_InTransition;
}

bool Animator::LayerZeroInTargetState() const
{
    const StateMachineConstant* machine = nullptr;
    const StateMachineRunState* run = nullptr;
    if (!LayerZero(m_Set, machine, run) || machine->m_StateConstantCount == 0 ||
        run->m_CurrentStateIndex >= machine->m_StateConstantCount)
        return false;
    const StateConstant& state = *machine->m_StateConstantArray[run->m_CurrentStateIndex];
    const auto target = static_cast<uint32_t>(m_MatchTarget.targetState);
    // The stored id may be a path id or a name id, as MatchTarget falls back to the name when the
    // path id is 0, so either one counts as a match.
    return target == state.m_PathID || target == state.m_NameID;
}

bool Animator::TargetMatchInterrupted() const
{
    // A negative startTime means no request is active, and then nothing can be interrupted. An
    // active one is broken by a transition on layer 0 or by that layer being in another state.
    return m_MatchTarget.startTime >= 0.0f && (LayerInTransition(0) || !LayerZeroInTargetState());
}

bool Animator::MatchTarget(const Vector3f& position, const Quaternionf& rotation, int32_t bodyPart,
                           const Vector3f& positionWeights, float rotationWeight, float startTime, float stopTime)
{
    // A request lives in layer 0's current state: a controller without layer 0 and its state machine cannot
    // carry one.
    const StateMachineConstant* machine = nullptr;
    const StateMachineRunState* run = nullptr;
    // A refusal comes before the first write, so an earlier request stays as it was.
    if (!IsBound() || !LayerZero(m_Set, machine, run) || run->m_CurrentStateIndex >= machine->m_StateConstantCount)
        return false;
    const StateConstant& state = *machine->m_StateConstantArray[run->m_CurrentStateIndex];
    m_MatchTarget.startTime = startTime;
    m_MatchTarget.targetState = static_cast<int32_t>(state.m_PathID != 0 ? state.m_PathID : state.m_NameID);
    m_MatchTarget.position = position;
    m_MatchTarget.rotation = rotation;
    m_MatchTarget.positionWeights = positionWeights;
    m_MatchTarget.rotationWeight = rotationWeight;
    m_MatchTarget.interrupted = false;
    // The body part and stop time live in the frame input, not in the request; TargetMatchStep
    // reads them back from there.
    m_Set.frameInput->m_TargetIndex = bodyPart;
    m_Set.frameInput->m_TargetNormalizedTime = stopTime;
    return true;
}

void Animator::TargetMatchStep()
{
    AnimatorMatchTarget& request = m_MatchTarget;
    // The flag sticks: returning to the target state does not clear it, only a new MatchTarget
    // call does.
    if (TargetMatchInterrupted())
        request.interrupted = true;
    AvatarFrameResult* result = m_Set.frameResult;
    if (m_Set.runtimeState == nullptr || m_Set.runtimeState->m_ControllerMemory.Get() == nullptr ||
        request.startTime < 0.0f || result == nullptr || result->m_MotionFrame == nullptr ||
        m_Set.avatarConstant == nullptr || !AvatarIsHuman(*m_Set.avatarConstant))
        return;
    const StateMachineConstant* machine = nullptr;
    const StateMachineRunState* run = nullptr;
    if (!LayerZero(m_Set, machine, run))
    {
        // Nothing to match against: the request ends without reading layer 0.
        request.startTime = -1.0f;
        request.targetState = -1;
        return;
    }
    const float t = run->m_CurrentStatePreviousTime;
    const float duration = run->m_CurrentStateDuration;
    // Before the start time the request just waits, with the root motion untouched.
    if (t < request.startTime)
        return;

    const AvatarFrameInput& input = *m_Set.frameInput;
    const float dt = input.m_DeltaTime;
    const float remaining = input.m_TargetNormalizedTime - t;
    float k = 1.0f;
    if (dt == 0.0f && duration == 0.0f)
        k = 0.0f; // a frame that advances no time moves nothing
    else if (remaining > 0.0f)
        k = (dt / duration) / remaining;
    // An interrupted request takes the whole weighted correction in this one frame, even when k
    // was 0.
    k = request.interrupted ? 1.0f : std::clamp(k, 0.0f, 1.0f);

    MotionFrame& motion = *result->m_MotionFrame;
    const float h = m_Set.avatarConstant->m_Human->m_Scale;
    const int32_t part = input.m_TargetIndex;
    xform target = motion.m_TargetX;
    if (request.interrupted && result->m_HumanPose != nullptr)
    {
        // The body part's current transform; its translation in the scaled units m_TargetX has.
        if (part == 0)
            target = xform();
        else if (part == 1)
            target = result->m_HumanPose->m_RootX;
        else if (part >= 2 && part <= 5)
            target = result->m_HumanPose->m_GoalArray[part - 2].m_X;
        if (part == 1 || (part >= 2 && part <= 5))
            target.t = target.t * h;
    }
    // Applies to both sources of the target, the motion frame's and the current pose's, so the
    // rotation error below sees the limb's offset orientation either way.
    if (part >= 2 && part <= 5)
        target.q = Normalize(QuatMul(target.q, GoalOrientationOffset(part - 2)));

    const xform& x = m_Set.runtimeState->m_AvatarX;
    const xform dx = motion.m_DX;
    // Where the root would end up this frame with the uncorrected delta; the errors below are
    // measured from that pose.
    const float4 predictedT = x.t + QuatRotate(x.q, x.s * (dx.t * h));
    const float4 predictedQ = Normalize(QuatMul(x.q, dx.q));

    const Vector3f& p = request.position;
    const float4 local = QuatRotate(QuatConj(predictedQ), Float4(p.x, p.y, p.z, 0.0f) - predictedT);
    // The requested position, seen from the predicted root, minus the body part's place there. The
    // division by h returns to the units of m_DX.t, which is multiplied by h when applied. With
    // identity transforms, h = 2, a request at x = 1 and the part at 0.4, the error is 0.3; k =
    // 0.5 and weight 1 add 0.15 to the delta, moving the root 0.3, half of the 0.6 gap.
    const float4 error = Divide(Divide(local, x.s * dx.s) - target.t, Float4(h, h, h, h));
    const Vector3f& w = request.positionWeights;
    float4 u = (Float4(w.x, w.y, w.z, 0.0f) * error) * k;
    // The w lane is no part of the position and has been through the divisions above, so it is
    // cleared before it can reach the delta.
    u.w = 0.0f;
    // The correction is expressed in the frame after the delta, so the delta's own scale and
    // rotation bring it back to the frame of dx.t.
    motion.m_DX.t = dx.t + QuatRotate(dx.q, dx.s * u);

    const Quaternionf& q = request.rotation;
    // The rotation error: identity when the predicted root rotation times the part's rotation
    // already equals the requested one.
    float4 f = QuatMul(target.q, Normalize(QuatMul(QuatConj(Float4(q.x, q.y, q.z, q.w)), predictedQ)));
    if (f.w < 0.0f)
        f = f * -1.0f;
    const float a = k * request.rotationWeight;
    // Blends from identity (a = 0) to the full error (a = 1), then normalizes. The next line
    // applies the inverse, because f measures the excess to be taken out of the delta.
    const float4 g = Normalize(Float4(a * f.x, a * f.y, a * f.z, 1.0f + a * (f.w - 1.0f)));
    motion.m_DX.q = Normalize(QuatMul(dx.q, QuatConj(g)));

    // The full correction has been applied, by reaching the stop time or by interruption, so the
    // request ends; a negative startTime makes later steps return early.
    if (k >= 1.0f)
    {
        request.startTime = -1.0f;
        request.targetState = -1;
    }
}
