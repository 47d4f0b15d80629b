// One frame of 500 running interface tweens (250 colour tweens on widgets, 250 position tweens), back and
// forth with a sine easing, in the player started from a Data folder the content builder writes:
//   BM_TweenFrame        every tween's per-frame update (clock, progress, reflection, easing, shaping curve,
//                        the write into the widget's colour or the transform's local position)
//   BM_PlainEasedWrites  plain code: the same progress steps, reflection and easing, and the same writes
// The goal: the tweens' frame at most 2 times its plain form.

#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/Game/UI/ToolkitBenchPlayer.h"

namespace
{
namespace api = ZorvaEngine;
using api::Color;
using api::Vector3;
using Toolkit::UITweenBase;

constexpr const char* kTweenBenchModuleName = "ToolkitTweenBenchScripts.dll";
constexpr int kPerKind = 250;

// A widget with nothing to draw: only its colour changes.
class TweenBenchWidget : public Toolkit::UIWidget
{
    ZORVA_SCRIPT_CLASS(TweenBenchWidget, Toolkit::UIWidget, "", "TweenBenchWidget")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<TweenBenchWidget>&) {}
};

std::vector<Toolkit::UIColorTween*> g_Colours;
std::vector<Toolkit::UIPositionTween*> g_Positions;

api::ManagedString* TweenBenchText(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

template <class T> void Prepare(T* tween, int index)
{
    tween->repeatMode = UITweenBase::RepeatMode::BackAndForth;
    tween->easing = UITweenBase::Easing::SineInOut;
    tween->progress = static_cast<float>(index % 100) / 100.0f;
}

bool EnsureTweenPlayer()
{
    static const bool s_Started = []
    {
        if (!toolkitbench::StartToolkitBenchPlayer(
                {kTweenBenchModuleName, [](scripthost::ModuleBuilder& m) { m.Class<TweenBenchWidget>(); }}))
            return false;
        api::GameObject* root = api::GameObject::Create(TweenBenchText("Bench tween panel"));
        scripthost::Heap::NewHandle(root);
        root->AddComponent<Toolkit::UIPanel>();
        for (int i = 0; i < kPerKind; ++i)
        {
            api::GameObject* tinted = api::GameObject::Create(TweenBenchText("Bench tinted"));
            tinted->get_transform()->set_parent(root->get_transform());
            tinted->AddComponent<TweenBenchWidget>();
            auto* colour = Toolkit::UIColorTween::StartOn(tinted, 1.5f, Color(0.2f, 0.4f, 0.8f, 0.5f));
            Prepare(colour, i);
            g_Colours.push_back(colour);

            api::GameObject* moved = api::GameObject::Create(TweenBenchText("Bench moved"));
            moved->get_transform()->set_parent(root->get_transform());
            auto* position = Toolkit::UIPositionTween::StartOn(moved, 2.0f, Vector3(40.0f, -20.0f, 0.0f));
            Prepare(position, i);
            g_Positions.push_back(position);
        }
        if (!PlayerLoop() || !PlayerLoop())
            return false;
        // The benchmark's clock stands between frames: the measured frames take a 60 Hz frame's delta.
        Toolkit::UIRealClock::GetTime();
        Toolkit::UIRealClock::instance->realDelta = 1.0f / 60.0f;
        return true;
    }();
    return s_Started;
}

void BM_TweenFrame(benchmark::State& state)
{
    if (!EnsureTweenPlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    for (auto _ : state)
    {
        for (Toolkit::UIColorTween* tween : g_Colours)
            tween->Update();
        for (Toolkit::UIPositionTween* tween : g_Positions)
            tween->Update();
    }
    benchmark::DoNotOptimize(g_Colours.front()->progress);
}
BENCHMARK(BM_TweenFrame);

// The plain side keeps its own progress and direction per tween and writes through the same setters.
struct PlainTween
{
    float progress = 0.0f;
    float rate = 1.0f;
};

float PlainStep(PlainTween& t, float delta)
{
    t.progress += t.rate * delta;
    if (t.progress > 1.0f)
    {
        t.progress = 1.0f - (t.progress - api::Mathf::Floor(t.progress));
        t.rate = -t.rate;
    }
    else if (t.progress < 0.0f)
    {
        t.progress = -t.progress;
        t.progress -= api::Mathf::Floor(t.progress);
        t.rate = -t.rate;
    }
    const float v = api::Mathf::Clamp01(t.progress);
    return v - api::Mathf::Sin(6.2831855f * v) / 6.2831855f;
}

void BM_PlainEasedWrites(benchmark::State& state)
{
    if (!EnsureTweenPlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    std::vector<PlainTween> colours(kPerKind);
    std::vector<PlainTween> positions(kPerKind);
    std::vector<Toolkit::UIWidget*> widgets;
    std::vector<api::Transform*> transforms;
    for (int i = 0; i < kPerKind; ++i)
    {
        colours[i] = {static_cast<float>(i % 100) / 100.0f, 1.0f / 1.5f};
        positions[i] = {static_cast<float>(i % 100) / 100.0f, 0.5f};
        widgets.push_back(g_Colours[i]->get_gameObject()->GetComponent<Toolkit::UIWidget>());
        transforms.push_back(g_Positions[i]->get_transform());
    }
    const Color from(1.0f, 1.0f, 1.0f, 1.0f);
    const Color to(0.2f, 0.4f, 0.8f, 0.5f);
    const Vector3 start;
    const Vector3 end(40.0f, -20.0f, 0.0f);
    for (auto _ : state)
    {
        const float delta = Toolkit::UIRealClock::GetDeltaTime();
        for (int i = 0; i < kPerKind; ++i)
            widgets[i]->SetColor(Color::Lerp(from, to, PlainStep(colours[i], delta)));
        for (int i = 0; i < kPerKind; ++i)
        {
            const float v = PlainStep(positions[i], delta);
            transforms[i]->set_localPosition(start * (1.0f - v) + end * v);
        }
    }
    benchmark::DoNotOptimize(colours.front().progress);
}
BENCHMARK(BM_PlainEasedWrites);
} // namespace
