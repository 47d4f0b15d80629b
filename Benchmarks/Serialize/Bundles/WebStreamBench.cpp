// Streaming a compressed archive of a 20 MB body through a ZorvaWebStream in 16 KiB feeds, against one
// liblzma decode of the same LZMA body into memory, timed interleaved in the same run. The counter
// "ratio_to_lzma" is stream time over decode time; the goal is at most 1.3.

#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Serialize/Bundles/ZorvaWebStream.h"
#include "Tests/Serialize/Bundles/WebArchiveBuilder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <lzma.h>
#include <random>
#include <stdexcept>

namespace
{
// The archive is a header followed by packedBody. The packed body is also kept alone because the
// reference decoder reads it without the header, and bodySize, the unpacked length, sizes that
// decoder's output.
struct WebStreamBenchArchive
{
    std::vector<uint8_t> archive;
    std::vector<uint8_t> packedBody;
    size_t bodySize = 0;
};

// Built once, on first use. The body is packed before the header is made, because the header takes
// the packed size.
const WebStreamBenchArchive& BenchArchive()
{
    static const WebStreamBenchArchive archive = []
    {
        StartRuntime();
        std::vector<WebArchiveSourceFile> files;
        std::mt19937 random(3);
        for (int f = 0; f < 20; ++f)
        {
            WebArchiveSourceFile file{"CAB-" + std::to_string(f), std::vector<uint8_t>(1 << 20)};
            // A byte value holds for 16 positions and then rises by 7, modulo 256: bytes 0 to 15
            // start from 0, bytes 16 to 31 from 7. About one byte in 16 gets random noise added,
            // so the data compresses well but not trivially.
            for (size_t i = 0; i < file.bytes.size(); ++i)
                file.bytes[i] = uint8_t((i >> 4) * 7 + (random() % 16 == 0 ? random() : 0));
            files.push_back(std::move(file));
        }
        WebStreamBenchArchive result;
        const std::vector<uint8_t> body = BuildWebArchiveBody(files);
        result.bodySize = body.size();
        result.packedBody = CompressWebArchiveBody(body);
        WebArchiveBuildOptions options;
        options.compressed = true;
        options.levelEnds = {uint32_t(body.size())};
        result.archive = BuildWebArchiveHeader(options, uint32_t(result.packedBody.size()));
        result.archive.insert(result.archive.end(), result.packedBody.begin(), result.packedBody.end());
        return result;
    }();
    return archive;
}

// The output must already have the body's full size, as it is handed over whole and never grown.
// The time covers setting up and ending the decoder as well as decoding.
double DecodeWithLiblzma(const WebStreamBenchArchive& archive, std::vector<uint8_t>& output)
{
    const auto start = std::chrono::steady_clock::now();
    lzma_stream stream = LZMA_STREAM_INIT;
    // A decode that fails would make the comparison with the stream's time meaningless: it fails the run, as a
    // failed stream does.
    if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK)
        throw std::runtime_error("the reference decoder cannot start");
    stream.next_in = archive.packedBody.data();
    stream.avail_in = archive.packedBody.size();
    stream.next_out = output.data();
    stream.avail_out = output.size();
    const lzma_ret decoded = lzma_code(&stream, LZMA_FINISH);
    // Comes before the result check, so the decoder's memory is freed even when the check throws.
    lzma_end(&stream);
    if (decoded != LZMA_STREAM_END && decoded != LZMA_OK)
        throw std::runtime_error("the reference decode failed");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times construction, feeding and the final wait. The clock is read before the state check and the
// release, so neither counts.
double StreamArchive(const WebStreamBenchArchive& archive)
{
    const auto start = std::chrono::steady_clock::now();
    auto* stream = new ZorvaWebStream("", 0, 0);
    stream->Retain();
    constexpr size_t kFeed = 16384;
    for (size_t at = 0; at < archive.archive.size(); at += kFeed)
    {
        // The last feed carries the remainder and alone sets the final flag. An archive of 40,000
        // bytes would go in as 16,384, 16,384 and 7,232.
        const size_t count = std::min(kFeed, archive.archive.size() - at);
        stream->Feed(archive.archive.data() + at, uint32_t(count), at + count == archive.archive.size());
    }
    stream->WaitAndUpdate();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!stream->IsDone() || stream->HasFailed())
        throw std::runtime_error("stream failed");
    stream->Release();
    return seconds;
}

void BM_StreamCompressedArchive(benchmark::State& state)
{
    const WebStreamBenchArchive& archive = BenchArchive();
    std::vector<uint8_t> output(archive.bodySize);
    double streamSeconds = 0.0;
    double decodeSeconds = 0.0;
    for (auto _ : state)
    {
        streamSeconds += StreamArchive(archive);
        // Keeps the reference decode out of the reported time. The ratio doesn't depend on this,
        // since both sides are measured with their own clock readings.
        state.PauseTiming();
        decodeSeconds += DecodeWithLiblzma(archive, output);
        benchmark::DoNotOptimize(output.data());
        state.ResumeTiming();
    }
    // Counts unpacked bytes, so the rate is output throughput rather than archive bytes consumed.
    state.SetBytesProcessed(int64_t(state.iterations() * archive.bodySize));
    state.counters["ratio_to_lzma"] = decodeSeconds > 0.0 ? streamSeconds / decodeSeconds : 0.0;
}
} // namespace

// Four fixed iterations give the ratio four interleaved pairs to sum over. Real time is used so
// that time spent blocked in WaitAndUpdate counts, which this thread's CPU time would miss.
BENCHMARK(BM_StreamCompressedArchive)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
