/*
 * Moves two kinds of object back and forth between a recorded start point and its mirror image,
 * each flipping an index between 0 and 1. Start records the points; Update compares the game time
 * with a stored deadline. The patrol gives its agent a destination and watches for arrival, while
 * the shuttle jumps by writing its transform. Native objects are looked up again on each call, not
 * cached, and a call that finds none returns early.
 */
#include "Tools/Samples/NavigationSampleBehaviours.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <cmath>

namespace
{
// Writes outTransform only when a game object is found. A non-null agent therefore guarantees a
// valid transform, which is why callers test just the agent.
NavMeshAgent* AgentOf(ZorvaEngine::MonoBehaviour* behaviour, Transform** outTransform)
{
    ::MonoBehaviour* native = ScriptingObjectToObject<::MonoBehaviour>(behaviour);
    GameObject* gameObject = native != nullptr ? native->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return nullptr;
    *outTransform = gameObject->GetTransformPtr();
    return static_cast<NavMeshAgent*>(gameObject->FindComponentDerivedFrom(NavMeshAgent::kClassID));
}

// Leaves height out, so a difference in y between the transform and its target cannot prevent
// arrival.
float HorizontalDistance(const Vector3f& a, const Vector3f& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}
} // namespace

void SamplePatrol::Start()
{
    Transform* transform = nullptr;
    NavMeshAgent* agent = AgentOf(this, &transform);
    if (agent == nullptr)
        return;
    // A start at x = -4 gives ends at -4 and 4. The object already stands on end 0, so the first
    // leg heads for end 1.
    m_Ends[0] = transform->GetPosition();
    m_Ends[1] = MirroredTarget(m_Ends[0]);
    m_Leg = 1;
    agent->SetDestination(m_Ends[m_Leg]);
}

void SamplePatrol::Update()
{
    Transform* transform = nullptr;
    NavMeshAgent* agent = AgentOf(this, &transform);
    // Until the agent has a crowd handle, neither the arrival test nor the rest timer runs.
    if (agent == nullptr || agent->GetCrowdHandle() == -1)
        return;
    const float now = static_cast<float>(GetTimeManager().GetCurTime());
    // The sign of m_RestUntil is the whole state. Arriving at time 10.0 sets it to 11.0; the first
    // update at or after 11.0 makes it negative again, flips the leg and sends the agent back.
    if (m_RestUntil >= 0.0f)
    {
        if (now < m_RestUntil)
            return;
        m_RestUntil = -1.0f;
        m_Leg = 1 - m_Leg;
        agent->SetDestination(m_Ends[m_Leg]);
        return;
    }
    if (HorizontalDistance(transform->GetPosition(), m_Ends[m_Leg]) < kArrivalDistance)
        m_RestUntil = now + kRestSeconds;
}

void SamplePatrol::DeclareScriptMembers(scripthost::ClassBuilder<SamplePatrol>& c)
{
    c.Method<&SamplePatrol::Start>("Start").Method<&SamplePatrol::Update>("Update");
}

void SampleObstacleShuttle::Start()
{
    ::MonoBehaviour* native = ScriptingObjectToObject<::MonoBehaviour>(this);
    GameObject* gameObject = native != nullptr ? native->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return;
    m_Stops[0] = gameObject->GetTransformPtr()->GetPosition();
    m_Stops[1] = OtherStop(m_Stops[0]);
    // The object stays at its starting point for one full interval before the first move.
    m_NextMove = static_cast<float>(GetTimeManager().GetCurTime()) + kShuttleSeconds;
}

void SampleObstacleShuttle::Update()
{
    ::MonoBehaviour* native = ScriptingObjectToObject<::MonoBehaviour>(this);
    GameObject* gameObject = native != nullptr ? native->GetGameObjectPtr() : nullptr;
    const float now = static_cast<float>(GetTimeManager().GetCurTime());
    if (gameObject == nullptr || now < m_NextMove)
        return;
    m_Stop = 1 - m_Stop;
    // Counted from the current time, not from the missed deadline: a move due at 3.0 but made at
    // 3.1 puts the next at 6.1. A long frame thus causes one late move, not a burst of them.
    m_NextMove = now + kShuttleSeconds;
    // An ordinary transform write: the obstacle hears of it and is cut (or steered around) at its new place.
    gameObject->GetTransformPtr()->SetPosition(m_Stops[m_Stop]);
}

void SampleObstacleShuttle::DeclareScriptMembers(scripthost::ClassBuilder<SampleObstacleShuttle>& c)
{
    c.Method<&SampleObstacleShuttle::Start>("Start").Method<&SampleObstacleShuttle::Update>("Update");
}

void DeclareNavigationSampleClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SamplePatrol>();
    m.Class<SampleObstacleShuttle>();
}
