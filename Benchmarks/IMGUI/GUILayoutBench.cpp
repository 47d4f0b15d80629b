// The layout engine's two passes over 200 requests in nested rows and columns (10 rows, each of two columns
// of 10 fixed-size requests), as a behaviour's OnGUI makes them with the script host started on the engine
// module, against a plain loop computing the same widths and positions from arrays:
//   BM_GUILayoutPasses   the layout pass (stacks and items made, measured and placed: GUILayoutUtility's
//                        BeginStack, RequestRect, EndStack, then the layout run of GUIUtility.EndGUI) and the
//                        repaint pass (the same requests answered in order), each framed as a GUI pass
//   BM_PlainLayout       the column widths and heights, row sizes and every rectangle from arrays
//   BM_GUIEmptyPasses    the framing's floor: the two passes framed the same way around an OnGUI without
//                        requests
//   BM_CallerLoop        the caller's floor: the requests' loop of both passes with calls that do nothing
// The figure of interest is the ratio of the first to the second (BM_GUILayoutVsPlainRatio); the goal is at
// most 3. It times both in each iteration and divides the medians of the two (the machine is shared: a
// preempted iteration would otherwise count); the mean ratio is reported beside it. Before timing, the
// rectangles the repaint pass hands out are checked against the plain loop's. The host collects only when
// asked, so each benchmark runs a fixed count of iterations.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/IMGUI/Base/BehaviourGUIState.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUILayout.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/IMGUI/ScriptSide/IMGUIScriptClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;

constexpr int kRows = 10;
constexpr int kColumns = 2;
constexpr int kPerColumn = 10;
constexpr int kRequests = kRows * kColumns * kPerColumn;
constexpr int kIterations = 1000;
constexpr int32_t kLayoutEvent = 8;
constexpr int32_t kRepaintEvent = 7;

float RequestWidth(int i)
{
    return 40.0f + static_cast<float>(i % 7) * 3.0f;
}
float RequestHeight(int i)
{
    return 16.0f + static_cast<float>(i % 3);
}

int32_t ScreenWidth()
{
    return 1280;
}
int32_t ScreenHeight()
{
    return 4000;
}
api::GUISkin* g_Skin = nullptr;
ScriptingObjectPtr DefaultSkin(int32_t)
{
    return g_Skin;
}

template <class Signature, class Function> void Install(const char* name, Function function)
{
    scripthost::AddInternalCall(name, reinterpret_cast<scripthost::InternalCallFunction>(function),
                                scripthost::InternalCallSignatureOf<Signature>::Get());
}

// The engine module's script host with the GUI classes, a skin and a GUI state, started once.
bool Start()
{
    static const bool started = []
    {
        StartRuntime();
        RegisterIMGUIScriptClasses();
        RegisterZorvaEngineScriptModule();
        CleanupObjectModule();
        InitializeObjectModule();
        AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(::MonoBehaviour::kClassID, &::MonoBehaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(MonoManager::kClassID, &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        BuildManagerClassIDTable();
        static TestBundleFolders folders;
        const std::string managed = MakeManagedBundleFolder(folders, "zorva-gui-layout-bench");
        if (managed.empty())
            return false;
        WriteScriptModuleManifest(managed, kZorvaEngineModuleName);
        SetConsoleHook(&QuietConsole);
        InstallScriptInterfaceInternalCalls();
        if (!StartScriptHostOn(managed))
            return false;
        Install<int32_t()>("ZorvaEngine.Screen::get_width", &ScreenWidth);
        Install<int32_t()>("ZorvaEngine.Screen::get_height", &ScreenHeight);
        Install<ScriptingObjectPtr(int32_t)>("ZorvaEngine.GUIUtility::Internal_GetDefaultSkin", &DefaultSkin);
        if (MakeAwakeMonoManager({kZorvaEngineModuleName}) == nullptr)
            return false;
        GUIState::Create();
        g_Skin = api::GUISkin::Create();
        g_Skin->OnEnable();
        scripthost::Heap::NewHandle(g_Skin);
        api::Event::set_currentEvent(nullptr);
        return api::Event::get_currentEvent() != nullptr;
    }();
    return started;
}

float g_Sum = 0.0f;
// When set, the rectangles handed out are written here in request order.
api::Rect* g_Answers = nullptr;

// What the behaviour's OnGUI asks for.
void Requests()
{
    const scripthost::HostClass* stackClass = &scripthost::ClassOf<api::GUILayoutStack>();
    int i = 0;
    api::GUILayoutUtility::BeginStack(nullptr, nullptr, stackClass); // the rows, one under another
    for (int row = 0; row < kRows; ++row)
    {
        api::GUILayoutUtility::BeginStack(nullptr, nullptr, stackClass)->vertical = false;
        for (int column = 0; column < kColumns; ++column)
        {
            api::GUILayoutUtility::BeginStack(nullptr, nullptr, stackClass);
            for (int k = 0; k < kPerColumn; ++k, ++i)
            {
                const api::Rect r =
                    api::GUILayoutUtility::RequestRect(RequestWidth(i), RequestHeight(i), nullptr, nullptr);
                g_Sum += r.get_x() + r.get_y();
                if (g_Answers != nullptr)
                    g_Answers[i] = r;
            }
            api::GUILayoutUtility::EndStack();
        }
        api::GUILayoutUtility::EndStack();
    }
    api::GUILayoutUtility::EndStack();
}

// One GUI pass of the event type, framed as the GUI manager frames a behaviour's, making the requests.
BehaviourGUIState g_Behaviour;
template <void (*makeRequests)()> void Pass(int32_t type)
{
    api::Event* current = api::Event::get_currentEvent();
    current->set_type(type);
    GUIState& state = GetGUIState();
    state.BeginOnGUI(g_Behaviour);
    state.clipStack.Begin(*state.currentEvent);
    api::GUIUtility::BeginGUI(0, 1, 1);
    makeRequests();
    api::GUIUtility::EndGUI(1);
    state.clipStack.End(*state.currentEvent);
    state.EndOnGUI();
}

// (Not inlined, so that a profiler can count an iteration's instructions on each side.)
[[gnu::noinline]] void LayoutPasses()
{
    Pass<&Requests>(kLayoutEvent);
    Pass<&Requests>(kRepaintEvent);
}

void NoRequests() {}

// The caller's own share: the loop of Requests with calls that do nothing in place of the layout's.
[[gnu::noinline]] api::GUILayoutStack* OpenNothing()
{
    static api::GUILayoutStack* s_None = nullptr;
    return s_None;
}
[[gnu::noinline]] api::Rect RequestNothing(float width, float height)
{
    return api::Rect(0.0f, 0.0f, width, height);
}
[[gnu::noinline]] void CloseNothing() {}

[[gnu::noinline]] void CallerLoop()
{
    int i = 0;
    OpenNothing();
    for (int row = 0; row < kRows; ++row)
    {
        if (api::GUILayoutStack* stack = OpenNothing())
            stack->vertical = false;
        for (int column = 0; column < kColumns; ++column)
        {
            OpenNothing();
            for (int k = 0; k < kPerColumn; ++k, ++i)
            {
                const api::Rect r = RequestNothing(RequestWidth(i), RequestHeight(i));
                g_Sum += r.get_x() + r.get_y();
                if (g_Answers != nullptr)
                    g_Answers[i] = r;
            }
            CloseNothing();
        }
        CloseNothing();
    }
    CloseNothing();
}

// The floor: both passes framed the same way around an OnGUI that requests nothing.
[[gnu::noinline]] void EmptyPasses()
{
    Pass<&NoRequests>(kLayoutEvent);
    Pass<&NoRequests>(kRepaintEvent);
}

struct Plain
{
    std::array<float, kRequests> widths{};
    std::array<float, kRequests> heights{};
    std::array<float, kRequests> x{};
    std::array<float, kRequests> y{};
    std::array<float, kRequests> placedWidths{};
};

// The same sizes and positions: a column is as wide as its widest request and as tall as its requests, a
// row as wide as its columns side by side and as tall as its tallest column; rows stack downwards. Every
// request of a column is placed at the column's width (the empty style stretches across), at its own height.
[[gnu::noinline]] void PlainLayout(Plain& plain)
{
    for (int i = 0; i < kRequests; ++i)
    {
        plain.widths[i] = RequestWidth(i);
        plain.heights[i] = RequestHeight(i);
    }
    float top = 0.0f;
    for (int row = 0; row < kRows; ++row)
    {
        float left = 0.0f;
        float rowHeight = 0.0f;
        for (int column = 0; column < kColumns; ++column)
        {
            const int first = (row * kColumns + column) * kPerColumn;
            float columnWidth = 0.0f;
            float y = top;
            for (int k = first; k < first + kPerColumn; ++k)
            {
                columnWidth = std::max(columnWidth, plain.widths[k]);
                plain.x[k] = left;
                plain.y[k] = y;
                y += plain.heights[k];
            }
            for (int k = first; k < first + kPerColumn; ++k)
                plain.placedWidths[k] = columnWidth;
            rowHeight = std::max(rowHeight, y - top);
            left += columnWidth;
        }
        top += rowHeight;
    }
    for (int i = 0; i < kRequests; ++i)
        g_Sum += plain.x[i] + plain.y[i];
    benchmark::DoNotOptimize(plain.placedWidths.data());
}

void BM_GUILayoutPasses(benchmark::State& state)
{
    if (!Start())
    {
        state.SkipWithError("the script host did not start");
        return;
    }
    for (auto _ : state)
        LayoutPasses();
    benchmark::DoNotOptimize(g_Sum);
    state.SetItemsProcessed(state.iterations() * kRequests * 2);
}
BENCHMARK(BM_GUILayoutPasses)->Iterations(kIterations);

void BM_PlainLayout(benchmark::State& state)
{
    Plain plain;
    for (auto _ : state)
        PlainLayout(plain);
    benchmark::DoNotOptimize(g_Sum);
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_PlainLayout)->Iterations(kIterations);

void BM_GUIEmptyPasses(benchmark::State& state)
{
    if (!Start())
    {
        state.SkipWithError("the script host did not start");
        return;
    }
    for (auto _ : state)
        EmptyPasses();
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_GUIEmptyPasses)->Iterations(kIterations);

// The requests' loop twice (as the two passes run it) with calls that do nothing.
void BM_CallerLoop(benchmark::State& state)
{
    for (auto _ : state)
    {
        CallerLoop();
        CallerLoop();
    }
    benchmark::DoNotOptimize(g_Sum);
    state.SetItemsProcessed(state.iterations() * kRequests * 2);
}
BENCHMARK(BM_CallerLoop)->Iterations(kIterations);

// Whether the repaint pass hands out the plain loop's rectangles.
bool SameRectangles()
{
    std::array<api::Rect, kRequests> answers{};
    g_Answers = answers.data();
    LayoutPasses();
    g_Answers = nullptr;
    Plain plain;
    PlainLayout(plain);
    for (int i = 0; i < kRequests; ++i)
        if (answers[i].get_x() != plain.x[i] || answers[i].get_y() != plain.y[i] ||
            answers[i].get_width() != plain.placedWidths[i] || answers[i].get_height() != plain.heights[i])
            return false;
    return true;
}

double Median(std::vector<double>& values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Both in one loop; the counters are the passes' time / the plain loop's time, of the medians ("ratio") and
// of the sums ("meanRatio").
void BM_GUILayoutVsPlainRatio(benchmark::State& state)
{
    if (!Start())
    {
        state.SkipWithError("the script host did not start");
        return;
    }
    if (!SameRectangles())
    {
        state.SkipWithError("the layout passes and the plain loop disagree");
        return;
    }
    Plain plain;
    std::vector<double> passTimes;
    std::vector<double> plainTimes;
    passTimes.reserve(kIterations);
    plainTimes.reserve(kIterations);
    double passSeconds = 0.0;
    double plainSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        LayoutPasses();
        const auto middle = std::chrono::steady_clock::now();
        PlainLayout(plain);
        const auto end = std::chrono::steady_clock::now();
        passTimes.push_back(std::chrono::duration<double>(middle - start).count());
        plainTimes.push_back(std::chrono::duration<double>(end - middle).count());
        passSeconds += passTimes.back();
        plainSeconds += plainTimes.back();
    }
    benchmark::DoNotOptimize(g_Sum);
    const double plainMedian = Median(plainTimes);
    state.counters["ratio"] = plainMedian > 0.0 ? Median(passTimes) / plainMedian : 0.0;
    state.counters["meanRatio"] = plainSeconds > 0.0 ? passSeconds / plainSeconds : 0.0;
}
BENCHMARK(BM_GUILayoutVsPlainRatio)->Iterations(kIterations);
} // namespace
