// One frame pass of the toolkit over 1,000 widgets in 4 panels (5 runs of one material per panel, so 20
// batches of 50 quads), in the player started from a Data folder the content builder writes:
//   BM_PanelPassColourChanges   20 widgets (one per batch) change colour, then the panel pass: widget
//                               passes, refill of the 20 dirty batches, clip and transform sync
//   BM_PlainColourChanges       plain code: the same 20 colours changed in a plain quad table, the quads of
//                               the 20 batches re-emitted and uploaded into 20 batches of the same size
//   BM_PanelPassFullRebuild     a full rebuild requested, then the panel pass: sort, every batch object
//                               destroyed and made again, all quads collected and uploaded
//   BM_PlainFullRebuild         plain code: the quad table sorted, 20 batch objects destroyed and made again,
//                               all quads emitted and uploaded
// The goals: the colour frame at most 1.5 times its plain form, the full rebuild at most 2 times its.

#include "Game/Module/GameScriptModule.h"
#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIDrawBatch.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Benchmarks/Game/UI/ToolkitBenchPlayer.h"

namespace
{
namespace api = ZorvaEngine;
using Toolkit::GrowableList;
using Toolkit::UIDrawBatch;
using Toolkit::UIPanel;

// Measures the toolkit's panel pass against hand-written batch filling, once for a few colour
// changes and once for a rebuild. EnsurePlayer starts the player and builds the panels, widgets
// and materials a single time, and each benchmark gives up with an error if that failed. The plain
// side keeps a table of quads and its own batches in PlainScene, which uses the materials
// EnsurePlayer made, so EnsurePlayer must succeed before Plain is first called. The widget side is
// driven by LateUpdate on the first panel in the list, and the batch count is checked after the
// timed loop.
constexpr const char* kBenchModuleName = "ToolkitBenchScripts.dll";
constexpr int kPanels = 4;
constexpr int kWidgetsPerPanel = 250;
// 250 widgets in runs of 50 give 5 runs per panel. The literal 5 in the kPanels * 5 expressions is
// this quotient, so it has to change along with either constant.
constexpr int kRunLength = 50;
// Equal to the number of runs, 4 * 5. It is multiplied by kRunLength to index the 1,000 widgets
// and quads, so 21 would already reach index 1,000, one past the end.
constexpr int kChanges = 20;

// A widget of one quad over its rectangle in its colour.
class BenchQuadWidget : public Toolkit::UIWidget
{
    ZORVA_SCRIPT_CLASS(BenchQuadWidget, Toolkit::UIWidget, "", "BenchQuadWidget")
  public:
    api::Material* material = nullptr;
    api::Material* GetMaterial() override { return material; }
    // Appends exactly four entries to each list, one per corner, so that positions, texture
    // coordinates and colours stay in step.
    void EmitGeometry(GrowableList<api::Vector3>* positions, GrowableList<api::Vector2>* texCoords,
                      GrowableList<api::Color32>* colors) override
    {
        scripthost::ArrayOf<api::Vector3>* corners = LocalCornerPoints();
        api::Color c = widgetColor;
        // Only the local copy gets the effective alpha; the widget's own colour stays as it was
        // set.
        c.a = EffectiveAlpha();
        const api::Color32 c32(c);
        for (int i = 0; i < 4; ++i)
        {
            positions->Append((*corners)[i]);
            texCoords->Append(api::Vector2(0.5f, 0.5f));
            colors->Append(c32);
        }
    }
    static void DeclareScriptMembers(scripthost::ClassBuilder<BenchQuadWidget>& c)
    {
        c.Field<&BenchQuadWidget::material>("material");
    }
};

api::Material* g_Materials[2] = {};
// Filled panel by panel in draw order, so widget i of panel p is at p * 250 + i, and every
// multiple of 50 is the first widget of a run.
std::vector<BenchQuadWidget*> g_Widgets;

bool EnsurePlayer()
{
    // The result is kept for the whole process, so a failed start is not tried again by the next
    // benchmark.
    static const bool s_Started = []
    {
        if (!toolkitbench::StartToolkitBenchPlayer(
                {kBenchModuleName, [](scripthost::ModuleBuilder& m) { m.Class<BenchQuadWidget>(); }}))
            return false;

        for (int m = 0; m < 2; ++m)
        {
            g_Materials[m] = api::Material::Create(
                api::Shader::Find(scripthost::NewStringFromUtf8(Toolkit::DefaultTextureShaderName)));
            g_Materials[m]->set_name(scripthost::NewStringFromUtf8(m == 0 ? "Bench A" : "Bench B"));
            // The handle is never released, which keeps the material alive for all the benchmarks.
            scripthost::Heap::NewHandle(g_Materials[m]);
        }
        for (int p = 0; p < kPanels; ++p)
        {
            api::GameObject* root = api::GameObject::Create(scripthost::NewStringFromUtf8("Bench panel"));
            scripthost::Heap::NewHandle(root);
            root->AddComponent<UIPanel>()->SetDrawOrder(p);
            for (int i = 0; i < kWidgetsPerPanel; ++i)
            {
                api::GameObject* object = api::GameObject::Create(scripthost::NewStringFromUtf8("Bench widget"));
                object->get_transform()->set_parent(root->get_transform());
                // A grid of 25 columns at 12 unit steps, which leaves gaps of 2 between widgets 10
                // wide. Widget 60 is in column 10, row 2, at (120, 24).
                object->get_transform()->set_localPosition(
                    api::Vector3(static_cast<float>(i % 25) * 12.0f, static_cast<float>(i / 25) * 12.0f, 0.0f));
                auto* w = object->AddComponent<BenchQuadWidget>();
                // Neighbouring runs must differ in material, or they would not stay separate
                // batches: widgets 0 to 49 take the first, 50 to 99 the second, and widget 120 the
                // first again, as 120 / 50 = 2.
                w->material = g_Materials[(i / kRunLength) % 2];
                w->SetWidth(10);
                w->SetHeight(10);
                // Draw order follows the index, so the 50 widgets of a run stay next to each
                // other.
                w->SetDrawOrder(i);
                g_Widgets.push_back(w);
            }
        }
        // Two frames let the panels build their batches. Any count other than 20 is treated as a
        // failed start, since the comparison would then cover different work.
        return PlayerLoop() && PlayerLoop() && UIDrawBatch::GetAllBatches()->count == kPanels * 5;
    }();
    return s_Started;
}

// Keeps the end-of-frame destruction of batch objects from piling up: a player frame, not timed.
void FlushFrame(benchmark::State& state, int64_t iteration)
{
    // True for 63, 127 and so on, one iteration in 64. With 20 batch objects destroyed per
    // iteration, up to 1,280 wait for the next flush.
    if ((iteration & 63) != 63)
        return;
    state.PauseTiming();
    PlayerLoop();
    state.ResumeTiming();
}

// ---- Plain code: a quad table and batches filled directly ----
struct PlainQuad
{
    int panel;
    int order;
    int material;
    // The centre of the quad; FillBatch goes 5 units out from it on each side.
    api::Vector3 position;
    api::Color color;
};

struct PlainScene
{
    // Must stay sorted by panel, then order: FillBatch finds a run by its position in this table
    // alone.
    std::vector<PlainQuad> quads;
    std::vector<UIDrawBatch*> batches;
    // These three lists are shared by all the batches, so each fill has to leave them empty for
    // the next.
    GrowableList<api::Vector3>* positions = GrowableList<api::Vector3>::Create();
    GrowableList<api::Vector2>* uvs = GrowableList<api::Vector2>::Create();
    GrowableList<api::Color32>* colors = GrowableList<api::Color32>::Create();

    PlainScene()
    {
        scripthost::Heap::NewHandle(positions);
        scripthost::Heap::NewHandle(uvs);
        scripthost::Heap::NewHandle(colors);
        for (int p = 0; p < kPanels; ++p)
            for (int i = 0; i < kWidgetsPerPanel; ++i)
                quads.push_back(
                    {p, i, (i / kRunLength) % 2,
                     api::Vector3(static_cast<float>(i % 25) * 12.0f, static_cast<float>(i / 25) * 12.0f, 0),
                     api::Color(1, 1, 1, 1)});
        MakeBatches();
    }
    // Forgets the old batches without destroying their objects, so a caller that replaces batches
    // must destroy them first. Reads g_Materials, which EnsurePlayer has to have filled.
    void MakeBatches()
    {
        batches.clear();
        for (int b = 0; b < kPanels * 5; ++b)
        {
            api::GameObject* owner = api::GameObject::Create(scripthost::NewStringFromUtf8("Plain batch"));
            api::Object::DontDestroyOnLoad(owner);
            UIDrawBatch* batch = owner->AddComponent<UIDrawBatch>();
            batch->SetBaseMaterial(g_Materials[b % 2]);
            batch->SetQueueOffset(b);
            batches.push_back(batch);
        }
    }
    // Emits the quads of one run (batch index b) and uploads them.
    void FillBatch(int b)
    {
        // Batch 7 covers quads 350 to 399, which are orders 100 to 149 of panel 1.
        const int first = b * kRunLength;
        for (int q = first; q < first + kRunLength; ++q)
        {
            const PlainQuad& quad = quads[q];
            const api::Color32 c(quad.color);
            const api::Vector3& at = quad.position;
            // Corners run clockwise from the lower left: a centre of (120, 24) gives (115, 19),
            // (115, 29), (125, 29) and (125, 19).
            for (const api::Vector3& v : {api::Vector3(at.x - 5, at.y - 5, 0), api::Vector3(at.x - 5, at.y + 5, 0),
                                          api::Vector3(at.x + 5, at.y + 5, 0), api::Vector3(at.x + 5, at.y - 5, 0)})
            {
                positions->Append(v);
                uvs->Append(api::Vector2(0.5f, 0.5f));
                colors->Append(c);
            }
        }
        batches[b]->Upload(positions, nullptr, nullptr, uvs, colors);
        // Emptied only after the upload has read them; otherwise the next batch would also carry
        // this run's 200 vertices.
        positions->MakeEmpty();
        uvs->MakeEmpty();
        colors->MakeEmpty();
    }
};

PlainScene& Plain()
{
    // Built on the first call, which the benchmarks make after EnsurePlayer and before their timed
    // loops.
    static PlainScene scene;
    return scene;
}

void BM_PanelPassColourChanges(benchmark::State& state)
{
    if (!EnsurePlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    UIPanel* first = (*UIPanel::GetPanelList())[0];
    int64_t iteration = 0;
    for (auto _ : state)
    {
        // Alternates between 0.75 and 0.25, so each iteration sets a colour that differs from the
        // one before.
        const float shade = (iteration & 1) ? 0.25f : 0.75f;
        // Touches the first widget of each run (c = 3 gives widget 150), so every batch has one
        // changed widget.
        for (int c = 0; c < kChanges; ++c)
            g_Widgets[static_cast<size_t>(c) * kRunLength]->SetColor(api::Color(shade, 1, 1, 1));
        first->LateUpdate();
        ++iteration;
    }
    // A colour change should refill batches, not add or remove them; a different count marks the
    // result as an error.
    if (UIDrawBatch::GetAllBatches()->count != kPanels * 5)
        state.SkipWithError("the pass changed the batches");
}
BENCHMARK(BM_PanelPassColourChanges);

void BM_PlainColourChanges(benchmark::State& state)
{
    if (!EnsurePlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    PlainScene& plain = Plain();
    int64_t iteration = 0;
    for (auto _ : state)
    {
        const float shade = (iteration & 1) ? 0.25f : 0.75f;
        for (int c = 0; c < kChanges; ++c)
            plain.quads[static_cast<size_t>(c) * kRunLength].color = api::Color(shade, 1, 1, 1);
        // kChanges serves here as the batch count. One changed quad means all 50 quads of its
        // batch are emitted again.
        for (int b = 0; b < kChanges; ++b)
            plain.FillBatch(b);
        ++iteration;
    }
}
BENCHMARK(BM_PlainColourChanges);

void BM_PanelPassFullRebuild(benchmark::State& state)
{
    if (!EnsurePlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    UIPanel* first = (*UIPanel::GetPanelList())[0];
    int64_t iteration = 0;
    for (auto _ : state)
    {
        // Asked for anew in each iteration, so that every timed pass is a rebuild.
        UIPanel::RequestFullRebuild();
        first->LateUpdate();
        FlushFrame(state, iteration++);
    }
    if (UIDrawBatch::GetAllBatches()->count != kPanels * 5)
        state.SkipWithError("the rebuild lost batches");
}
BENCHMARK(BM_PanelPassFullRebuild);

void BM_PlainFullRebuild(benchmark::State& state)
{
    if (!EnsurePlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    PlainScene& plain = Plain();
    int64_t iteration = 0;
    for (auto _ : state)
    {
        // The table is built in this order and only its colours change later, so the sort costs
        // comparisons but moves nothing. Panel and order together are unique, so material never
        // decides.
        std::stable_sort(plain.quads.begin(), plain.quads.end(),
                         [](const PlainQuad& a, const PlainQuad& b)
                         {
                             if (a.panel != b.panel)
                                 return a.panel < b.panel;
                             if (a.order != b.order)
                                 return a.order < b.order;
                             return a.material < b.material;
                         });
        // Has to come before MakeBatches, which clears the only list of these batches. The
        // destroyed objects go at the end of a player frame, hence the FlushFrame below.
        for (UIDrawBatch* batch : plain.batches)
            api::Object::Destroy(batch->get_gameObject());
        plain.MakeBatches();
        for (int b = 0; b < kPanels * 5; ++b)
            plain.FillBatch(b);
        FlushFrame(state, iteration++);
    }
}
BENCHMARK(BM_PlainFullRebuild);
} // namespace
