#pragma once
// The behaviour of the cloth sample (Samples/Cloth.app): SampleFlagWaver, on the skinned flag's body, swings the
// flag's pole bone (the renderer's first bone) to and fro along x and tilts it a little about z, both as sines
// of the game time; the skinned cloth on the flag follows its skinned vertices within their distances. Scripts
// cannot reach the renderer's bones here; the behaviour calls the renderer natively.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace scripthost
{
class ModuleBuilder;
}

class SampleFlagWaver : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleFlagWaver, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleFlagWaver")
  public:
    static constexpr float kSwing = 0.6f;       // metres either way
    static constexpr float kSwingRate = 3.0f;   // radians of the swing per second
    static constexpr float kTiltDegrees = 8.0f; // the pole's tilt at the ends of the swing

    // The pole's offset along x at the game time.
    static float SwingAt(double time);

    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleFlagWaver>& c);
};

void DeclareClothSampleClasses(scripthost::ModuleBuilder& m);
