#pragma once
// The behaviour of the navigation sample (Samples/Navigation.app): SamplePatrol walks its object's navigation
// agent between the point it starts on and that point mirrored across the plane x = 0, resting
// kRestSeconds at each end. The sample's two platforms meet only through an off-mesh link, so every leg
// crosses it. Scripts cannot reach navigation; the behaviour calls the agent natively.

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

void DeclareNavigationSampleClasses(scripthost::ModuleBuilder& m);
