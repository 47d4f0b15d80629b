// One Update pass of the tween runner over 1,000 running tweens with one float property each, against a
// plain loop that evaluates the same eases and writes the same floats:
//   BM_TweenRunnerPass   TweenRunner::HandleUpdateOfType over the list (timeline, delay test, target check,
//                        the property's tick through its ease function object)
//   BM_PlainEaseLoop     the ease equations called directly on an array of floats
// The goal: the first at most 3 times the second.

#include "Game/Tween/TweenRunner.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kTweenCount = 1000;
constexpr float kDelta = 1.0f / 60.0f;
constexpr float kDuration = 1.0e6f; // never completes during a run

class BenchTarget : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(BenchTarget, scripthost::ManagedObject, "", "BenchTarget")
  public:
    float value = 0.0f;
};

class BenchFloatProperty : public AbstractGoTweenProperty
{
    ZORVA_SCRIPT_CLASS(BenchFloatProperty, AbstractGoTweenProperty, "", "BenchFloatProperty")
  public:
    void PrepareForUse() override { target = static_cast<BenchTarget*>(owner->GetTarget()); }
    void Tick(float t) override { target->value = easeFunction->Invoke(t, 0.0f, 10.0f, owner->GetDuration()); }
    AbstractGoTweenProperty* Clone() const override { return nullptr; }
    BenchTarget* target = nullptr;
};

void DeclareBenchModule(scripthost::ModuleBuilder& m)
{
    DeclareTweenScriptClasses(m);
    m.Class<BenchTarget>();
    m.Class<BenchFloatProperty>();
}

void BM_TweenRunnerPass(benchmark::State& state)
{
    scripthost::RegisterModule("TweenBench.dll", &DeclareBenchModule);
    std::vector<AbstractGoTween*>& list = TweenRunner::GetTweens();
    list.clear();
    std::vector<BenchTarget*> targets;
    for (int i = 0; i < kTweenCount; ++i)
    {
        auto* target = scripthost::Heap::New<BenchTarget>(&scripthost::ClassOf<BenchTarget>());
        TweenConfig* config = TweenConfig::Create();
        config->SetEase(static_cast<GoEase>(i % 31));
        config->AddTweenProperty(scripthost::Heap::New<BenchFloatProperty>(&scripthost::ClassOf<BenchFloatProperty>()));
        list.push_back(GoTween::Create(target, kDuration, config));
        targets.push_back(target);
    }
    for (auto _ : state)
    {
        TweenRunner::HandleUpdateOfType(GoUpdatePass::Update, kDelta);
        benchmark::DoNotOptimize(targets.back()->value);
    }
    list.clear();
}
BENCHMARK(BM_TweenRunnerPass);

void BM_PlainEaseLoop(benchmark::State& state)
{
    std::vector<float> values(kTweenCount, 0.0f);
    std::vector<float> times(kTweenCount, 0.0f);
    std::vector<GoEaseEquation> equations;
    for (int i = 0; i < kTweenCount; ++i)
        equations.push_back(GoEaseEquationFor(i % 31));
    for (auto _ : state)
    {
        for (int i = 0; i < kTweenCount; ++i)
        {
            times[i] += kDelta;
            values[i] = equations[i](times[i], 0.0f, 10.0f, kDuration);
        }
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_PlainEaseLoop);
} // namespace
