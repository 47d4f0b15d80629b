#pragma once
// The behaviours of the 3D physics sample (Samples/Physics3D.app).
// - SampleWalker walks the object's CharacterController along +x at a steady pace while leaning into the wall
//   behind it (+z), with gravity, so the capsule slides along the wall and climbs the steps in its way. Each
//   shape the walk touches for the first time is named on the console ("Walker touched <name>").
// - SampleChainWeight hangs at the end of the chain. A second into the run it grows heavy, which breaks the
//   joint holding it: "OnJointBreak" arrives once, and the console names the breaking force.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <string>
#include <vector>

namespace scripthost
{
class ModuleBuilder;
}
namespace ZorvaEngine
{
class ControllerColliderHit;
}

class SampleWalker : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleWalker, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleWalker")
  public:
    // Metres per second along the wall and into it.
    static constexpr float kWalkSpeed = 1.2f;
    static constexpr float kLeanSpeed = 0.4f;
    static constexpr float kGravity = 9.81f;

    void Update();
    void OnControllerColliderHit(ZorvaEngine::ControllerColliderHit* hit);
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleWalker>& c);

  private:
    float m_VerticalSpeed = 0.0f;
    std::vector<std::string> m_Touched;
};

class SampleChainWeight : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleChainWeight, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleChainWeight")
  public:
    // Seconds into the run, and the mass the weight takes then (kilograms): well past the joint's break force.
    static constexpr float kGrowAfter = 1.0f;
    static constexpr float kHeavyMass = 40.0f;

    void Update();
    void OnJointBreak(float impulse);
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleChainWeight>& c);

  private:
    float m_Elapsed = 0.0f;
    bool m_Grown = false;
};

void DeclarePhysics3DSampleClasses(scripthost::ModuleBuilder& m);
