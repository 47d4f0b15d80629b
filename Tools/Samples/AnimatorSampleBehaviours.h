#pragma once
// The behaviour of the Animator sample (Samples/Animator.app): SampleStrideDriver, on the generic walker,
// drives its controller's float parameter "Speed" with the game time: 1 (the walker strides round its circle
// by root motion) for the first kStrideSeconds of every kPeriodSeconds, 0 (it stands and sways) for the rest.
// Scripts cannot set an Animator's parameters here; the behaviour writes the Animator's controller memory
// natively, between the frame's evaluations.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace ZorvaEngine
{
class AnimationClip;
}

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

// SampleClipPoser poses its object's child "Arm" with GameObject.SampleAnimation every frame: in Start it
// fills a looping clip with AnimationClip.SetCurve (the arm swings about z by kSwingDegrees either way and
// back every kSwingSeconds), and each Update samples it at the game time. No Animator plays anything here.
class SampleClipPoser : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleClipPoser, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleClipPoser")
  public:
    static constexpr float kSwingDegrees = 50.0f;
    static constexpr float kSwingSeconds = 2.0f;

    void Start();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleClipPoser>& c);

    ZorvaEngine::AnimationClip* m_Clip = nullptr;
};

void DeclareAnimatorSampleClasses(scripthost::ModuleBuilder& m);
