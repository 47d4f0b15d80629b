// Reading and writing a 10 MB stream of mixed records through the binary transfers, against memcpy of the
// same bytes (the baseline, timed interleaved with each pass). Each benchmark reports its throughput as
// "ratio_to_memcpy" (1.0 = as fast as memcpy); the goal for reading is at least 0.5.
//
// A record mixes what engine objects hold: single values, value types, a name, a persistent pointer, a
// short list of floats and a list of vertices. Reading reuses the records, as loading into existing
// containers does, so the figures are of the transfers and not of the allocator.

#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
struct BenchPPtr
{
    int32_t m_InstanceID = 0;
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
};

struct MixedRecord
{
    int32_t m_ID = 0;
    float m_Weight = 0.0f;
    bool m_Enabled = false;
    Vector3f m_Position;
    Quaternionf m_Rotation;
    core::string m_Name;
    BenchPPtr m_Target;
    core::vector<float> m_Curve;
    core::vector<Vector3f> m_Vertices;

    static const char* GetTypeString() { return "MixedRecord"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_ID);
        TRANSFER(m_Weight);
        TRANSFER(m_Enabled);
        transfer.Align();
        TRANSFER(m_Position);
        TRANSFER(m_Rotation);
        TRANSFER(m_Name);
        TRANSFER(m_Target);
        TRANSFER(m_Curve);
        TRANSFER(m_Vertices);
    }
};

constexpr size_t kStreamBytes = 10 * 1024 * 1024;

std::vector<MixedRecord>& Records()
{
    static std::vector<MixedRecord> records = []
    {
        std::vector<MixedRecord> out;
        size_t bytes = 0;
        for (int i = 0; bytes < kStreamBytes; ++i)
        {
            MixedRecord r;
            r.m_ID = i;
            r.m_Weight = static_cast<float>(i) * 0.5f;
            r.m_Enabled = (i & 1) != 0;
            r.m_Position = Vector3f(1.0f, 2.0f, static_cast<float>(i));
            r.m_Name = "Record_" + std::to_string(i);
            r.m_Target.m_InstanceID = -2 * i;
            r.m_Curve.assign(8 + i % 8, 0.25f);
            r.m_Vertices.assign(16 + i % 16, Vector3f(0.5f, 0.25f, 0.125f));
            bytes += 4 + 4 + 4 + 12 + 16 + 4 + ((r.m_Name.size() + 3) & ~size_t(3)) + 8 + 4 + r.m_Curve.size() * 4 + 4 +
                     r.m_Vertices.size() * 12;
            out.push_back(std::move(r));
        }
        return out;
    }();
    return records;
}

const SerializationBuffer& Stream()
{
    static SerializationBuffer stream = []
    {
        SerializationBuffer bytes;
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetCachedWriter().Init(&writer);
        for (MixedRecord& record : Records())
            record.Transfer(transfer);
        transfer.GetCachedWriter().CompleteWriting();
        return bytes;
    }();
    return stream;
}

// The baseline runs interleaved with the work: after every measured pass (outside the benchmark's timing) one
// memcpy of the same bytes is timed, so a busy machine slows both alike and the ratio stays meaningful.
class InterleavedBaseline
{
  public:
    explicit InterleavedBaseline(size_t bytes) : m_Source(Stream()), m_Target(bytes), m_Bytes(bytes) {}

    // Call at the start and the end of each measured pass.
    void StartWork() { m_WorkStart = std::chrono::steady_clock::now(); }
    void EndWork(benchmark::State& state)
    {
        const auto workEnd = std::chrono::steady_clock::now();
        m_WorkSeconds += std::chrono::duration<double>(workEnd - m_WorkStart).count();
        state.PauseTiming();
        const auto copyStart = std::chrono::steady_clock::now();
        std::memcpy(m_Target.data(), m_Source.data(), std::min(m_Bytes, m_Source.size()));
        benchmark::DoNotOptimize(m_Target.data());
        benchmark::ClobberMemory();
        m_CopySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - copyStart).count();
        state.ResumeTiming();
    }
    void Report(benchmark::State& state) const
    {
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m_Bytes));
        state.counters["ratio_to_memcpy"] = m_WorkSeconds > 0.0 ? m_CopySeconds / m_WorkSeconds : 0.0;
    }

  private:
    const SerializationBuffer& m_Source;
    std::vector<uint8_t> m_Target;
    size_t m_Bytes;
    std::chrono::steady_clock::time_point m_WorkStart;
    double m_WorkSeconds = 0.0;
    double m_CopySeconds = 0.0;
};

void BM_Memcpy(benchmark::State& state)
{
    const SerializationBuffer& source = Stream();
    std::vector<uint8_t> target(source.size());
    InterleavedBaseline baseline(source.size());
    for (auto _ : state)
    {
        baseline.StartWork();
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
        baseline.EndWork(state);
    }
    baseline.Report(state);
}

template <class Reader> void ReadAll(Reader& reader, std::vector<MixedRecord>& records, size_t size)
{
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Init(&reader, 0, size);
    for (MixedRecord& record : records)
        record.Transfer(transfer);
    benchmark::DoNotOptimize(transfer.GetCachedReader().End());
}

// The memory stream reader of object copies: 256-byte blocks.
void BM_ReadMemoryStream(benchmark::State& state)
{
    const SerializationBuffer& stream = Stream();
    std::vector<MixedRecord> records = Records();
    InterleavedBaseline baseline(stream.size());
    for (auto _ : state)
    {
        baseline.StartWork();
        MemoryCacheReader reader(stream);
        ReadAll(reader, records, stream.size());
        baseline.EndWork(state);
    }
    baseline.Report(state);
}

// A serialized file held in memory: 102400-byte blocks.
void BM_ReadMemoryImage(benchmark::State& state)
{
    const SerializationBuffer& stream = Stream();
    constexpr size_t kBlockSize = 102400;
    std::vector<uint8_t*> blocks;
    for (size_t at = 0; at < stream.size(); at += kBlockSize)
        blocks.push_back(const_cast<uint8_t*>(stream.data()) + at);
    std::vector<MixedRecord> records = Records();
    InterleavedBaseline baseline(stream.size());
    for (auto _ : state)
    {
        baseline.StartWork();
        MemoryCacherReadBlocks reader(blocks.data(), stream.size(), kBlockSize);
        ReadAll(reader, records, stream.size());
        baseline.EndWork(state);
    }
    baseline.Report(state);
}

void BM_WriteMemoryStream(benchmark::State& state)
{
    const size_t size = Stream().size();
    std::vector<MixedRecord>& records = Records();
    SerializationBuffer bytes;
    bytes.reserve(size + 256);
    InterleavedBaseline baseline(size);
    for (auto _ : state)
    {
        baseline.StartWork();
        bytes.clear();
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetCachedWriter().Init(&writer);
        for (MixedRecord& record : records)
            record.Transfer(transfer);
        benchmark::DoNotOptimize(transfer.GetCachedWriter().GetPosition());
        // Completing would trim the capacity; the stream's length is what matters here.
        baseline.EndWork(state);
    }
    baseline.Report(state);
}
} // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMemoryStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMemoryImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMemoryStream)->Unit(benchmark::kMillisecond);
