// Software decoding of a 1024 x 1024 ETC2 texture against a memcpy of the decoded size (the baseline).

#include "Runtime/Graphics/TextureDecompression.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Must stay a multiple of 4, because the sources are sized in whole 4 x 4 blocks: 1024 / 4 gives
// 256 blocks a side.
constexpr int kSize = 1024;

// The fixed seed gives the same bytes on every run, so timings compare like with like. Each byte
// is the low 8 bits of one generator value.
std::vector<uint8_t> RandomBytes(size_t count)
{
    std::mt19937 rng(1234);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(rng());
    return bytes;
}

void BM_DecodeEtc2Rgb8(benchmark::State& state)
{
    // 8 bytes a block: 256 * 256 * 8 = 524,288 bytes.
    std::vector<uint8_t> source = RandomBytes(kSize / 4 * kSize / 4 * 8);
    // Four bytes a pixel even for the RGB format, 4,194,304 in all.
    std::vector<uint8_t> out(kSize * kSize * 4);
    for (auto _ : state)
    {
        DecompressNativeTextureFormat(kTexFormatETC2_RGB8, kSize, kSize, source.data(), kSize, kSize, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    // Counts decoded bytes, not compressed ones, so the rate can be set directly against the
    // memcpy's.
    state.SetBytesProcessed(state.iterations() * out.size());
}
BENCHMARK(BM_DecodeEtc2Rgb8)->Unit(benchmark::kMillisecond);

void BM_DecodeEtc2Rgba8(benchmark::State& state)
{
    // 16 bytes a block, twice the RGB source, for the same decoded size.
    std::vector<uint8_t> source = RandomBytes(kSize / 4 * kSize / 4 * 16);
    std::vector<uint8_t> out(kSize * kSize * 4);
    for (auto _ : state)
    {
        DecompressNativeTextureFormat(kTexFormatETC2_RGBA8, kSize, kSize, source.data(), kSize, kSize, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * out.size());
}
BENCHMARK(BM_DecodeEtc2Rgba8)->Unit(benchmark::kMillisecond);

void BM_MemcpyDecodedSize(benchmark::State& state)
{
    std::vector<uint8_t> source = RandomBytes(kSize * kSize * 4);
    // The vector zero-fills its storage, so the output memory has been written once before timing
    // starts.
    std::vector<uint8_t> out(kSize * kSize * 4);
    for (auto _ : state)
    {
        std::memcpy(out.data(), source.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * out.size());
}
BENCHMARK(BM_MemcpyDecodedSize)->Unit(benchmark::kMillisecond);
} // namespace
