// SampleAll of the legacy Animation component against a plain loop over the same curves. 50 components, each on a
// root with 20 child transforms and blending two playing states of one layer whose clips animate position,
// rotation and scale of every child (three keys each). BM_SampleAll samples every component at a moving time;
// BM_PlainCurveLoop evaluates the same core AnimationCurve curves of both clips at the same times and writes the
// weighted sums (rotation normalised) into the transforms. The figure of interest is the ratio
// BM_SampleAll / BM_PlainCurveLoop; the goal is at most 1.5.

#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Tests/Animation/AnimationClassesSupport.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// "<prefix><n>", appended in place: GCC 12 at -O3 misreads the insert of a literal before a temporary string
// as an overlapping copy (-Wrestrict).
std::string NumberedBoneName(const char* prefix, int n)
{
    std::string text = prefix;
    text += std::to_string(n);
    return text;
}

constexpr int kComponents = 50;
constexpr int kBones = 20;

struct Rig
{
    GameObject* root = nullptr;
    std::vector<Transform*> bones;
    Animation* animation = nullptr;
};

AnimationClip* MakeClip(const char* name, float phase)
{
    AnimationClip* clip = NewAnimationClip(name);
    clip->SetWrapMode(kWrapLoop);
    for (int b = 0; b < kBones; ++b)
    {
        const core::string path = (NumberedBoneName("b", b)).c_str();
        const float shift = phase + 0.1f * static_cast<float>(b);
        Vector3Curve position{path, {}};
        Vector3Curve scale{path, {}};
        QuaternionCurve rotation{path, {}};
        for (int k = 0; k < 3; ++k)
        {
            const float t = 0.5f * static_cast<float>(k);
            const float a = std::sin(shift + t);
            const Vector3f zero(0.0f, 0.0f, 0.0f);
            position.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(a, 2.0f * a, 0.5f), zero, zero));
            scale.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(1.0f + 0.1f * a, 1.0f, 1.0f - 0.1f * a), zero, zero));
            const float half = 0.5f * a;
            const Quaternionf none(0.0f, 0.0f, 0.0f, 0.0f);
            rotation.curve.AddKey(
                KeyframeTpl<Quaternionf>(t, Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)), none, none));
        }
        clip->GetPositionCurves().push_back(position);
        clip->GetScaleCurves().push_back(scale);
        clip->GetRotationCurves().push_back(rotation);
    }
    clip->ClipWasModified(false);
    return clip;
}

struct Scene
{
    AnimationClip* walk = nullptr;
    AnimationClip* run = nullptr;
    std::vector<Rig> rigs;

    Scene()
    {
        RegisterAnimationClassesOnce();
        walk = MakeClip("walk", 0.0f);
        run = MakeClip("run", 1.3f);
        rigs.resize(kComponents);
        for (Rig& rig : rigs)
        {
            rig.root = MakeGameObjectFromCode("rig");
            for (int b = 0; b < kBones; ++b)
                rig.bones.push_back(
                    MakeGameObjectFromCode((NumberedBoneName("b", b)).c_str(), rig.root->GetTransformPtr())
                        ->GetTransformPtr());
            rig.animation =
                static_cast<Animation*>(Object::Produce(Animation::kClassID, 0, kMemAnimation, kCreateObjectDefault));
            rig.animation->Reset();
            rig.root->AddComponentInternal(rig.animation);
            rig.animation->AddClip(walk, "walk", INT_MIN, INT_MAX, false);
            rig.animation->AddClip(run, "run", INT_MIN, INT_MAX, false);
            rig.animation->Blend("walk", 0.6f, 0.0f);
            rig.animation->Blend("run", 0.4f, 0.0f);
            // The weights at once (a blend's fade would reach them at the next update).
            rig.animation->GetState("walk")->SetWeightNow(0.6f, false);
            rig.animation->GetState("run")->SetWeightNow(0.4f, false);
            rig.animation->Sample();
        }
        // Both loops write the same poses: a bench over nothing would prove nothing.
        if (rigs.front().animation->GetBindings().boundCurves.size() != 3 * kBones ||
            rigs.front().animation->GetActiveStateCount() != 2)
        {
            std::fprintf(stderr, "bound %zu active %d\n", rigs.front().animation->GetBindings().boundCurves.size(),
                         rigs.front().animation->GetActiveStateCount());
            std::abort();
        }
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void SetTimes(Rig& rig, double time)
{
    for (AnimationState* state : rig.animation->GetStates())
        state->SetTime(time);
}

void BM_SampleAll(benchmark::State& state)
{
    Scene& scene = GetScene();
    double time = 0.0;
    for (auto _ : state)
    {
        time += 0.013;
        for (Rig& rig : scene.rigs)
        {
            SetTimes(rig, time);
            rig.animation->SampleAll();
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SampleAll);

void BM_PlainCurveLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    const AnimationClip* clips[2] = {scene.walk, scene.run};
    const float weights[2] = {0.6f, 0.4f};
    double time = 0.0;
    for (auto _ : state)
    {
        time += 0.013;
        for (Rig& rig : scene.rigs)
        {
            SetTimes(rig, time);
            const float t = rig.animation->GetStates()[0]->m_WrappedTime;
            for (int b = 0; b < kBones; ++b)
            {
                Vector3f position(0.0f, 0.0f, 0.0f);
                Vector3f scale(0.0f, 0.0f, 0.0f);
                Quaternionf rotation(0.0f, 0.0f, 0.0f, 0.0f);
                for (int c = 0; c < 2; ++c)
                {
                    position += clips[c]->GetPositionCurves()[static_cast<size_t>(b)].curve.Evaluate(t) * weights[c];
                    scale += clips[c]->GetScaleCurves()[static_cast<size_t>(b)].curve.Evaluate(t) * weights[c];
                    rotation =
                        rotation + weights[c] * clips[c]->GetRotationCurves()[static_cast<size_t>(b)].curve.Evaluate(t);
                }
                Transform& bone = *rig.bones[static_cast<size_t>(b)];
                const_cast<Vector3f&>(bone.GetLocalPosition()) = position;
                const_cast<Vector3f&>(bone.GetLocalScale()) = scale;
                const_cast<Quaternionf&>(bone.GetLocalRotation()) = Normalize(rotation);
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCurveLoop);
} // namespace
