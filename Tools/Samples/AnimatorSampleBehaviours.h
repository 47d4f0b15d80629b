#pragma once
// The behaviour of the Animator sample (Samples/Animator.app): SampleStrideDriver, on the generic walker,
// drives its controller's float parameter "Speed" with the game time: 1 (the walker strides round its circle
// by root motion) for the first kStrideSeconds of every kPeriodSeconds, 0 (it stands and sways) for the rest.
// Scripts cannot set an Animator's parameters here; the behaviour writes the Animator's controller memory
// natively, between the frame's evaluations.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace scripthost
{
class ModuleBuilder;
}

class SampleStrideDriver : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleStrideDriver, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleStrideDriver")
  public:
    static constexpr double kPeriodSeconds = 5.0;
    static constexpr double kStrideSeconds = 3.0;

    // The parameter's value at the game time.
    static float SpeedAt(double time);

    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleStrideDriver>& c);
};

void DeclareAnimatorSampleClasses(scripthost::ModuleBuilder& m);
