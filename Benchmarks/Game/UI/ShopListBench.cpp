// The shop list's speed goal, in the player started from a Data folder the content builder writes:
//   BM_ShopListPopulate       ShopItemList::Populate of level 0's shop list with a category of one 40-item
//                             group: the previous rows go, the header and 40 rows of the tile prefab are made
//                             and filled, laid out, the default row is shown on the panel and the list
//                             recentres
//   BM_PlainTilesAndSetItem   the same 40 tiles instantiated from the same prefab under the same container by
//                             plain code, each given its item with ItemTile::SetItem, the previous 40 going the
//                             same way
// The figure of interest is the ratio of the first to the second, printed after the run; the goal is at most
// 1.5. Each iteration ends with one player-loop frame (not timed), which finishes the destruction of the
// previous copies in both.

#include "Game/Flow/HierarchyUtils.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/ShopItemList.h"
#include "Game/UI/Toolkit/Controls/UIGridLayout.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Benchmarks/Game/UI/ToolkitBenchPlayer.h"

namespace
{
namespace api = ZorvaEngine;
constexpr int kItems = 40;
constexpr const char* kGroupId = "bench items";

bool EnsurePlayer()
{
    static const bool s_Started = toolkitbench::StartToolkitBenchPlayer();
    return s_Started;
}

ShopItemList* List()
{
    std::vector<ShopItemList*> lists = Toolkit::UIToolkitTools::CollectLoaded<ShopItemList>();
    return lists.empty() ? nullptr : lists.front();
}

// The 40-item group, added to level 0's store once.
ItemGroup* Group()
{
    static ItemGroup* group = []() -> ItemGroup*
    {
        ItemStore* store = ItemStore::Live();
        if (store == nullptr)
            return nullptr;
        std::vector<Item*> items;
        for (int i = 0; i < kItems; ++i)
        {
            const std::string name = "Bench Item " + std::to_string(i);
            api::GameObject* object = api::GameObject::Create(scripthost::NewStringFromUtf8(name));
            scripthost::Heap::NewHandle(object);
            auto* item = object->AddComponent<Item>();
            item->NameKey = scripthost::NewStringFromUtf8(name);
            item->BasePrice = 100 + i;
            item->CurrentPrice = 100 + i;
            item->CurrencyKind = i % 6;
            items.push_back(item);
        }
        ItemGroup* made = ItemGroup::Create(kGroupId);
        made->Items = scripthost::NewArrayOf<Item*>(&scripthost::ClassOf<Item>(), kItems);
        for (int i = 0; i < kItems; ++i)
            (*made->Items)[i] = items[static_cast<size_t>(i)];
        made->DefaultIndex = -1;
        made->Current = -1;
        made->RemembersChoice = false;
        return store->AddGroup(made);
    }();
    return group;
}

// A new id array each time, so the list rebuilds (the same array object would keep its rows).
scripthost::ArrayOf<scripthost::ManagedString*>* Ids()
{
    auto* ids =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 1);
    (*ids)[0] = scripthost::NewStringFromUtf8(kGroupId);
    return ids;
}

void EndFrame(benchmark::State& state)
{
    state.PauseTiming();
    PlayerLoop();
    state.ResumeTiming();
}

void BM_ShopListPopulate(benchmark::State& state)
{
    ShopItemList* list = EnsurePlayer() ? List() : nullptr;
    if (list == nullptr || Group() == nullptr)
    {
        state.SkipWithError("the player or level 0's shop list did not start");
        return;
    }
    for (auto _ : state)
    {
        list->Populate(Ids(), nullptr);
        benchmark::DoNotOptimize(list->Rows().data());
        EndFrame(state);
    }
    if (list->Rows().size() != static_cast<size_t>(kItems))
        state.SkipWithError("the list did not hold the 40 rows");
}
BENCHMARK(BM_ShopListPopulate)->Unit(benchmark::kMillisecond);

void BM_PlainTilesAndSetItem(benchmark::State& state)
{
    ShopItemList* list = EnsurePlayer() ? List() : nullptr;
    ItemGroup* group = Group();
    if (list == nullptr || group == nullptr)
    {
        state.SkipWithError("the player or level 0's shop list did not start");
        return;
    }
    api::Transform* parent = list->container->get_transform();
    std::vector<ItemTile*> tiles;
    for (auto _ : state)
    {
        for (ItemTile* tile : tiles)
        {
            api::GameObject* object = tile->get_gameObject();
            object->SetActive(false);
            api::Object::Destroy(object);
        }
        tiles.clear();
        for (int i = 0; i < kItems; ++i)
        {
            ItemTile* tile = HierarchyUtils::InstantiateChild(list->tilePrefab, parent);
            tile->get_transform()->set_localScale(api::Vector3(1.0f, 1.0f, 1.0f));
            tile->SetItem(group->At(i));
            tiles.push_back(tile);
        }
        benchmark::DoNotOptimize(tiles.data());
        EndFrame(state);
    }
}
BENCHMARK(BM_PlainTilesAndSetItem)->Unit(benchmark::kMillisecond);

// The console report, then the ratio of the two real times.
class RatioReporter : public benchmark::ConsoleReporter
{
  public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto populate = reporter.times.find("BM_ShopListPopulate");
    const auto plain = reporter.times.find("BM_PlainTilesAndSetItem");
    if (populate != reporter.times.end() && plain != reporter.times.end() && plain->second > 0.0)
        std::printf("ShopItemList.Populate / plain tiles and SetItem: %.2f (goal: at most 1.5)\n",
                    populate->second / plain->second);
    benchmark::Shutdown();
    return 0;
}
