// Loading serialized files through the persistent manager against reading the same file's bytes with fread
// (the baseline, timed interleaved with each pass). Two files: 10,000 small objects (a name, a value, a
// reference and four floats, about 48 bytes each) and 100 large ones (a name and 25,000 floats, 100 KB
// each). Each pass opens the file, reads its table, gives every object its instance ID and reads, produces,
// registers and awakens it; afterwards (untimed) the objects are destroyed and the file closed, so the next
// pass starts cold in the manager but warm in the page cache, as the fread baseline does.
//
// Counter "times_fread": pass time / fread time (1.0 = as fast as fread; the goal for the small objects is at
// most 3).

#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Objects/InstanceIDMap.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Support/LinkedTestAsset.h"
#include "Tests/Support/TestDataFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kSmallCount = 10000;
constexpr int kSmallFloats = 4;
constexpr int kLargeCount = 100;
constexpr int kLargeFloats = 25000;

// While the fixtures are written, a reference's instance ID -n stands for path ID n of the same file.
FileObjectRef EncodeSameFile(int32_t instanceID)
{
    return FileObjectRef{0, -instanceID};
}

struct BenchData
{
    std::string folder;
    std::string smallPath;
    std::string largePath;
};

void WriteBenchFile(const std::string& path, int count, int floats)
{
    SetPersistentPointerConversion(nullptr, &EncodeSameFile);
    SerializedFileWriter writer;
    for (int i = 1; i <= count; ++i)
    {
        LinkedTestAsset* asset = new (kMemBaseObject) LinkedTestAsset(kMemBaseObject);
        Object::AssignNewInstanceID(asset);
        asset->SetName("Asset");
        asset->m_Value = i;
        asset->m_Link.SetInstanceID(i > 1 ? -(i - 1) : 0);
        asset->m_Data.assign(static_cast<size_t>(floats), 0.5f);
        writer.AddObject(i, *asset, kReadWriteFromSerializedFile);
        DestroySingleObject(asset);
    }
    writer.WriteToFile(path.c_str());
    SetPersistentPointerConversion(nullptr, nullptr);
}

const BenchData& Data()
{
    static BenchData data = []
    {
        BenchData d;
        d.folder = MakeTestDataFolder("zorva-pm-bench");
        if (d.folder.empty())
            std::abort();
        d.smallPath = d.folder + "/small.assets";
        d.largePath = d.folder + "/large.assets";

        InitializeObjectModuleWithLinkedTestAsset();
        WriteBenchFile(d.smallPath, kSmallCount, kSmallFloats);
        WriteBenchFile(d.largePath, kLargeCount, kLargeFloats);
        CreatePathNamePersistentManager();
        std::atexit(
            []
            {
                DestroyPersistentManager();
                RemoveTestDataFolder(Data().folder);
            });
        return d;
    }();
    return data;
}

// One fread of the whole file, timed outside the benchmark's timing after every pass.
class FreadBaseline
{
  public:
    explicit FreadBaseline(const std::string& path) : m_Path(path), m_Buffer(std::filesystem::file_size(path)) {}

    void StartWork() { m_WorkStart = std::chrono::steady_clock::now(); }
    void EndWork() { m_WorkSeconds += Seconds(m_WorkStart); }
    void TimeFread()
    {
        const auto start = std::chrono::steady_clock::now();
        FILE* file = std::fopen(m_Path.c_str(), "rb");
        const size_t got = file ? std::fread(m_Buffer.data(), 1, m_Buffer.size(), file) : 0;
        if (file)
            std::fclose(file);
        benchmark::DoNotOptimize(got);
        benchmark::ClobberMemory();
        m_FreadSeconds += Seconds(start);
    }
    void Report(benchmark::State& state) const
    {
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m_Buffer.size()));
        state.counters["times_fread"] = m_FreadSeconds > 0.0 ? m_WorkSeconds / m_FreadSeconds : 0.0;
    }

  private:
    static double Seconds(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::string m_Path;
    std::vector<uint8_t> m_Buffer;
    std::chrono::steady_clock::time_point m_WorkStart;
    double m_WorkSeconds = 0.0;
    double m_FreadSeconds = 0.0;
};

// Untimed: the loaded objects leave (without marking their file) and the file closes.
void ForgetLoadedObjects(const char* pathName, core::vector<int32_t>& ids)
{
    for (int32_t id : ids)
        DestroyObjectByInstanceID(id);
    ids.clear();
    GetPersistentManager()->UnloadFile(pathName);
}

// Synchronous loads, as dereferencing the objects' IDs does on the main thread.
void LoadEveryObject(benchmark::State& state, const std::string& path, const char* pathName, int count)
{
    PersistentManager& manager = *GetPersistentManager();
    FreadBaseline baseline(path);
    core::vector<int32_t> ids;
    ids.reserve(static_cast<size_t>(count));
    for (auto _ : state)
    {
        baseline.StartWork();
        for (int i = 1; i <= count; ++i)
        {
            const int32_t id = manager.GetInstanceIDFromPath(pathName, i);
            benchmark::DoNotOptimize(manager.LoadObject(id));
            ids.push_back(id);
        }
        baseline.EndWork();
        state.PauseTiming();
        state.counters["objects"] = GetInstanceIDMapSize();
        baseline.TimeFread();
        ForgetLoadedObjects(pathName, ids);
        state.ResumeTiming();
    }
    baseline.Report(state);
}

void BM_LoadSmallObjects(benchmark::State& state)
{
    LoadEveryObject(state, Data().smallPath, "small.assets", kSmallCount);
}

void BM_LoadLargeObjects(benchmark::State& state)
{
    LoadEveryObject(state, Data().largePath, "large.assets", kLargeCount);
}

// The loading-thread path, run on one thread: the whole file read into the activation queue, then
// registered and awoken at once.
void BM_LoadSmallObjectsThroughTheQueue(benchmark::State& state)
{
    // Data() first: it writes the files and creates the manager.
    const std::string& path = Data().smallPath;
    PersistentManager& manager = *GetPersistentManager();
    FreadBaseline baseline(path);
    core::vector<int32_t> ids;
    ids.reserve(static_cast<size_t>(kSmallCount));
    for (auto _ : state)
    {
        baseline.StartWork();
        manager.ReadFileOnLoadingThread("small.assets", nullptr, nullptr, -1, false, nullptr);
        manager.IntegrateAllQueuedObjects();
        baseline.EndWork();
        state.PauseTiming();
        state.counters["objects"] = GetInstanceIDMapSize();
        baseline.TimeFread();
        for (int i = 1; i <= kSmallCount; ++i)
            ids.push_back(manager.GetInstanceIDFromPath("small.assets", i));
        ForgetLoadedObjects("small.assets", ids);
        state.ResumeTiming();
    }
    baseline.Report(state);
}

BENCHMARK(BM_LoadSmallObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSmallObjectsThroughTheQueue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargeObjects)->Unit(benchmark::kMillisecond);
} // namespace
