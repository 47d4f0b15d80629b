#pragma once
// The behaviours of the navigation sample (Samples/Navigation.app): SamplePatrol walks its object's navigation
// agent between the point it starts on and that point mirrored across the plane x = 0, resting
// kRestSeconds at each end. The sample's two platforms meet only through an off-mesh link, so every leg
// crosses it. SampleObstacleShuttle moves its object's obstacle every kShuttleSeconds between the point it
// starts on and that point mirrored across the plane z = 0, so that it stands in another agent's way. Scripts
// cannot reach navigation; the behaviours call the components natively.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace scripthost
{
class ModuleBuilder;
}

class SamplePatrol : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SamplePatrol, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SamplePatrol")
  public:
    static constexpr float kRestSeconds = 1.0f;
    // Within this horizontal distance of its target an agent has arrived, metres.
    static constexpr float kArrivalDistance = 0.2f;

    // The other end of a patrol starting at the point.
    static Vector3f MirroredTarget(const Vector3f& start) { return Vector3f(-start.x, start.y, start.z); }

    void Start();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SamplePatrol>& c);

  private:
    Vector3f m_Ends[2];
    int m_Leg = 0;             // the end walked to
    float m_RestUntil = -1.0f; // game time the rest ends, negative while walking
};

class SampleObstacleShuttle : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleObstacleShuttle, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleObstacleShuttle")
  public:
    static constexpr float kShuttleSeconds = 3.0f;

    static Vector3f OtherStop(const Vector3f& start) { return Vector3f(start.x, start.y, -start.z); }

    void Start();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleObstacleShuttle>& c);

  private:
    Vector3f m_Stops[2];
    int m_Stop = 0;
    float m_NextMove = 0.0f; // game time of the next move
};

void DeclareNavigationSampleClasses(scripthost::ModuleBuilder& m);
