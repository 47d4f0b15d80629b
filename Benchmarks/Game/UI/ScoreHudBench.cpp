// One frame of the run's score displays in the player started from a Data folder the content builder writes:
// a trick on show (its name fading), a score change with a flash and a multiplier change (alternating 2 and
// 3 of a maximum of 5, so every other change punches the badges):
//   BM_ScoreHudFrame   the game-state manager's ScoreChanged and the stunt tracker's MultiplierChanged
//                      raised to a TrickScoreHud, a MultiplierBar and a MultiplierBadge, then the display's
//                      frame update
//   BM_PlainHudFrame   plain code: the same widget calls (texts, colours, groups, the slider, the tween
//                      stops and punches) made directly
// The goal: the displays' frame at most 2 times its plain form.

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Progress/Stunts/StuntTracker.h"
#include "Game/Tween/GoTween.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Panels/MultiplierDisplays.h"
#include "Game/UI/Panels/TrickScoreHud.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Controls/UIValueSlider.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/CountFormat.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "Benchmarks/Game/UI/ToolkitBenchPlayer.h"

namespace
{
namespace api = ZorvaEngine;
using api::Color;
using api::Vector3;

constexpr int32_t kMaximum = 5;
// Frames between two untimed player-loop frames, in which the tween runner drops the punches stopped by the
// measured frames (both sides stop and start the same tweens, so neither list grows).
constexpr int32_t kFramesPerLoop = 256;

void RunLoopUntimed(benchmark::State& state)
{
    state.PauseTiming();
    PlayerLoop();
    state.ResumeTiming();
}

struct Hud
{
    TrickScoreHud* trick = nullptr;
    MultiplierBar* bar = nullptr;
    MultiplierBadge* badge = nullptr;
    SlopeGameManager* manager = nullptr;
    StuntTracker* tracker = nullptr;
};
Hud g_Hud;

api::GameObject* Child(api::GameObject* parent, const char* name)
{
    api::GameObject* object = api::GameObject::Create(flowtext::Str(name));
    object->get_transform()->set_parent(parent->get_transform());
    return object;
}

template <class T> T* ChildWith(api::GameObject* parent, const char* name)
{
    return Child(parent, name)->AddComponent<T>();
}

// A group that stays on (a switched group would switch its object off and on with every change).
TransitionGroup* Group(api::GameObject* parent, const char* name)
{
    auto* group = ChildWith<TransitionGroup>(parent, name);
    group->shown = true;
    return group;
}

bool EnsureHudPlayer()
{
    static const bool s_Started = []
    {
        if (!toolkitbench::StartToolkitBenchPlayer())
            return false;
        g_Hud.manager = SlopeGameManager::Live();
        g_Hud.tracker = StuntTracker::Live();
        if (g_Hud.manager == nullptr || g_Hud.tracker == nullptr)
            return false;
        g_Hud.tracker->MaxMultiplier = kMaximum;
        api::GameObject* root = api::GameObject::Create(flowtext::Str("Bench HUD"));
        scripthost::Heap::NewHandle(root);
        root->AddComponent<Toolkit::UIPanel>();
        root->SetActive(false);

        api::GameObject* trickObject = Child(root, "Trick Score");
        g_Hud.trick = trickObject->AddComponent<TrickScoreHud>();
        g_Hud.trick->scoreLabel = ChildWith<Toolkit::UITextWidget>(trickObject, "Score");
        g_Hud.trick->trickNameLabel = ChildWith<Toolkit::UITextWidget>(trickObject, "Trick Name");
        g_Hud.trick->trickPointsLabel = ChildWith<Toolkit::UITextWidget>(trickObject, "Trick Points");
        // A trick that stays on show for the whole run of the benchmark: its name fades every frame.
        g_Hud.trick->trickDisplayTime = 1.0e9f;

        api::GameObject* barObject = Child(root, "Multiplier Bar");
        MultiplierBar* bar = g_Hud.bar = barObject->AddComponent<MultiplierBar>();
        bar->group = Group(barObject, "Bar Group");
        bar->badge = Child(barObject, "Bar Badge");
        bar->multiplierLabel = ChildWith<Toolkit::UITextWidget>(bar->badge, "Bar Label");
        bar->barBack = ChildWith<Toolkit::UISpriteWidget>(barObject, "Bar Back");
        bar->slider = ChildWith<Toolkit::UIValueSlider>(barObject, "Bar Slider");
        bar->barFill = ChildWith<Toolkit::UISpriteWidget>(bar->slider->get_gameObject(), "Bar Fill");
        bar->slider->foreground = bar->barFill->get_transform();
        bar->expectedMaximum = kMaximum; // the configured maximum: no rebuild on a change

        api::GameObject* badgeObject = Child(root, "Multiplier Badge");
        MultiplierBadge* badge = g_Hud.badge = badgeObject->AddComponent<MultiplierBadge>();
        badge->group = Group(badgeObject, "Badge Group");
        badge->badge = Child(badgeObject, "Badge");
        badge->multiplierLabel = ChildWith<Toolkit::UITextWidget>(badge->badge, "Badge Label");
        badge->maxLabel = ChildWith<Toolkit::UITextWidget>(badgeObject, "Maximum");
        badge->expectedMaximum = kMaximum;

        root->SetActive(true);
        if (!PlayerLoop() || !PlayerLoop())
            return false;
        g_Hud.trick->OnTrick(200.0f, 2, flowtext::Str("Backflip"));
        return PlayerLoop();
    }();
    return s_Started;
}

void BM_ScoreHudFrame(benchmark::State& state)
{
    if (!EnsureHudPlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    SlopeGameManager* manager = g_Hud.manager;
    StuntTracker* tracker = g_Hud.tracker;
    state.counters["score_handlers"] = static_cast<double>(manager->ScoreChanged.HandlerCount());
    state.counters["multiplier_handlers"] = static_cast<double>(tracker->MultiplierChanged.HandlerCount());
    float score = 1000.0f;
    int32_t frame = 0;
    for (auto _ : state)
    {
        score += 37.0f;
        manager->ScoreChanged.Raise(score, true);
        tracker->MultiplierChanged.Raise(2 + (frame++ & 1));
        g_Hud.trick->Update();
        if (frame % kFramesPerLoop == 0)
            RunLoopUntimed(state);
    }
    benchmark::DoNotOptimize(g_Hud.trick->flashTimer);
}
BENCHMARK(BM_ScoreHudFrame);

// The plain side: the same widget calls, straight.
struct PlainBadge
{
    api::GameObject* badge = nullptr;
    Toolkit::UITextWidget* label = nullptr;
    TransitionGroup* group = nullptr;
    TweenConfig* punch = nullptr;
    int32_t last = 0;

    void Change(int32_t m, bool showFrom1)
    {
        if (showFrom1 ? m > 0 : m > 1)
            group->Show();
        else
            group->Hide();
        label->SetText(flowtext::Str(multiplierdisplay::LabelText(m)));
        if (m > last)
        {
            api::Transform* t = badge->get_transform();
            TweenRunner::StopAllForTarget(t);
            t->set_localRotation(api::Quaternion::get_identity());
            t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
            TweenRunner::StartTween(t, 0.5f, punch);
        }
        last = m;
    }
};

void BM_PlainHudFrame(benchmark::State& state)
{
    if (!EnsureHudPlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    TrickScoreHud* trick = g_Hud.trick;
    Toolkit::UITextWidget* score = trick->scoreLabel;
    Toolkit::UITextWidget* name = trick->trickNameLabel;
    PlainBadge bar{g_Hud.bar->badge, g_Hud.bar->multiplierLabel, g_Hud.bar->group, g_Hud.bar->punchConfig, 0};
    PlainBadge badge{g_Hud.badge->badge, g_Hud.badge->multiplierLabel, g_Hud.badge->group, g_Hud.badge->punchConfig, 0};
    Toolkit::UITextWidget* maxLabel = g_Hud.badge->maxLabel;
    Toolkit::UIValueSlider* slider = g_Hud.bar->slider;
    const Color normal(1.0f, 1.0f, 1.0f, 1.0f);
    const Color flash = Color::get_yellow();
    const Color opaque = trick->nameOpaqueColour;
    const Color clear = trick->nameClearColour;
    float flashTimer = 0.0f;
    float trickTimer = 1.0e9f;
    float value = 1000.0f;
    int32_t frame = 0;
    for (auto _ : state)
    {
        value += 37.0f;
        const int32_t whole = api::Mathf::FloorToInt(value);
        score->SetText(flowtext::Str(widgets::FormatCount(static_cast<int64_t>(whole) - whole % 10)));
        flashTimer = 0.5f;
        score->SetColor(flash);

        const int32_t m = 2 + (frame++ & 1);
        bar.Change(m, true);
        slider->SetValue(multiplierdisplay::FillValue(m, kMaximum, 12));
        badge.Change(m, false);
        maxLabel->SetText(flowtext::Str(m == kMaximum ? LanguageManager::Text(multiplierdisplay::kMaximumCaptionKey)
                                                      : std::string()));

        const float delta = api::Time::get_deltaTime();
        flashTimer = std::max(0.0f, flashTimer - delta);
        score->SetColor(Color::Lerp(normal, flash, api::Mathf::Clamp01(flashTimer / 0.5f)));
        trickTimer -= delta;
        name->SetColor(Color::Lerp(clear, opaque, std::min(1.0f, trickTimer / 1.0e9f * 2.0f)));
        if (frame % kFramesPerLoop == 0)
            RunLoopUntimed(state);
    }
    benchmark::DoNotOptimize(flashTimer);
}
BENCHMARK(BM_PlainHudFrame);
} // namespace
