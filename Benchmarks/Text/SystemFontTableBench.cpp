// The built-in system font table on a system of band 8 (123 files, 297 faces).
// Lookup: every face of the band through LookupSystemFontTable (which fills the table when it is empty and
// copies the names out), against two std::map finds on the same keys in maps built from the same rows (the
// baseline). Goal: at most 2 times the baseline.
// First fill: FillSystemFontTable into an empty table, against building the same maps from the rows by plain
// code (the baseline). Goal: at most 3 times the baseline. Both include freeing the table again.

#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Input/OSVersionFlags.h"
#include "Runtime/Text/SystemFontTableRows.h"
#include "Tests/Text/FontClassesForTests.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
const SystemFontBandRows& BandEight()
{
    return kSystemFontBandRows[kSystemFontBand8];
}

struct TableEngine
{
    TableEngine()
    {
        StartRuntime();
        StartFontClassesForTests();
        SetOSVersionFlags("8.0");
        const SystemFontBandRows& band = BandEight();
        for (int file = 0; file < band.fileCount; ++file)
            for (int face = 0; face < band.files[file].faceCount; ++face)
                probes.emplace_back(core::string(band.files[file].fileKey), face);
    }
    std::vector<std::pair<core::string, int>> probes; // every (file key, face index) of the band
};

TableEngine& GetTableEngine()
{
    static TableEngine engine;
    return engine;
}

void BM_SystemFontTableLookupHit(benchmark::State& state)
{
    const auto& probes = GetTableEngine().probes;
    core::string family, styleName;
    long styleFlags = 0, faceFlags = 0;
    int faceCount = 0;
    bool found = false;
    for (auto _ : state)
    {
        for (const auto& [key, face] : probes)
        {
            benchmark::DoNotOptimize(
                LookupSystemFontTable(key, family, styleName, styleFlags, faceFlags, face, faceCount, found));
            benchmark::DoNotOptimize(family.data());
            benchmark::DoNotOptimize(styleName.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(probes.size()));
}
BENCHMARK(BM_SystemFontTableLookupHit);

void BM_TwoMapFinds(benchmark::State& state)
{
    const auto& probes = GetTableEngine().probes;
    std::map<core::string, std::map<int, SystemFontFace>> maps;
    const SystemFontBandRows& band = BandEight();
    for (int file = 0; file < band.fileCount; ++file)
        for (int face = 0; face < band.files[file].faceCount; ++face)
            maps[band.files[file].fileKey][face] = band.files[file].faces[face];
    for (auto _ : state)
    {
        for (const auto& [key, face] : probes)
        {
            auto file = maps.find(key);
            auto entry = file->second.find(face);
            benchmark::DoNotOptimize(entry->second.familyName);
            benchmark::DoNotOptimize(entry->second.styleName);
            benchmark::DoNotOptimize(entry->second.styleFlags);
            benchmark::DoNotOptimize(entry->second.faceFlags);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(probes.size()));
}
BENCHMARK(BM_TwoMapFinds);

void BM_SystemFontTableFirstFill(benchmark::State& state)
{
    GetTableEngine();
    for (auto _ : state)
    {
        SystemFontTable table;
        FillSystemFontTable(table);
        benchmark::DoNotOptimize(table.size());
    }
    state.SetItemsProcessed(state.iterations() * BandEight().faceCount);
}
BENCHMARK(BM_SystemFontTableFirstFill);

void BM_BuildMapsByPlainCode(benchmark::State& state)
{
    GetTableEngine();
    const SystemFontBandRows& band = BandEight();
    for (auto _ : state)
    {
        SystemFontTable table;
        for (int file = 0; file < band.fileCount; ++file)
            for (int face = 0; face < band.files[file].faceCount; ++face)
                table[band.files[file].fileKey][face] = band.files[file].faces[face];
        benchmark::DoNotOptimize(table.size());
    }
    state.SetItemsProcessed(state.iterations() * band.faceCount);
}
BENCHMARK(BM_BuildMapsByPlainCode);
} // namespace
