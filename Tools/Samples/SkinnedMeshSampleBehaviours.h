#pragma once
// The behaviour of the skinned mesh sample (Samples/SkinnedMesh.app): SampleBender, on a column's skinned
// body, swings the tip bone (the renderer's second bone) about the z axis by up to kBendDegrees and drives the
// "Bulge" blend shape between 0 and 100, both as sines of the game time. A column right of x = 0 swings half a
// period behind and keeps its bulge at 0 (bones alone, which the GPU may skin). Scripts cannot reach the
// renderer's bones here; the behaviour calls the renderer natively.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace scripthost
{
class ModuleBuilder;
}

class SampleBender : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleBender, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleBender")
  public:
    static constexpr float kBendDegrees = 35.0f;
    static constexpr float kBendRate = 1.6f;  // radians of the swing per second
    static constexpr float kBulgeRate = 2.3f; // radians of the bulge per second

    // The tip bone's angle (degrees) and the bulge weight (0 to 100) at the game time, for a column on the
    // left (phase 0) or right (phase pi).
    static float BendAt(double time, float phase);
    static float BulgeAt(double time, float phase);

    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleBender>& c);
};

void DeclareSkinnedMeshSampleClasses(scripthost::ModuleBuilder& m);
