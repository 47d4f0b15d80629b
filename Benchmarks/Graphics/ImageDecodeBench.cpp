// Decoding a 1024 x 1024 PNG and a 1024 x 1024 JPEG into textures (the engine's decoders, rows reversed into
// the texture's level 0) against libpng and libjpeg decoding the same bytes into a plain buffer with the same
// output layout (the baselines). Goal: at most 1.15 times the baseline each.

#include "Runtime/Graphics/ImageJPEG.h"
#include "Runtime/Graphics/ImagePNG.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Graphics/ImageFileTestSupport.h"
#include "Tests/Graphics/TextureClassesOnce.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Encodes one synthetic picture as a PNG and as a JPEG in memory, then times two decoders on each.
// PNGFile and JPEGFile build their bytes on first use, which each benchmark triggers before its
// timed loop, and both sides of a pair read the same bytes. The destination texture or output
// object is also set up ahead of the loop, so encoding and set-up stay out of the timings.
constexpr int kSize = 1024;

// A picture with smooth gradients and some noise, so that both files are of a usual size.
std::vector<uint8_t> MakePicture()
{
    // PNGFile and JPEGFile each call this function; the fixed seed makes both encode identical
    // pixels.
    std::mt19937 rng(99);
    std::vector<uint8_t> rgb(static_cast<size_t>(kSize) * kSize * 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * kSize + x) * 3];
            // Noise runs from 0 to 8 and is shared by the first two channels. The masks below let
            // a sum wrap: at x = 1023 with noise 8, 255 + 8 = 263 is stored as 7.
            const int noise = static_cast<int>(rng() % 9);
            p[0] = static_cast<uint8_t>((x / 4 + noise) & 0xFF);
            p[1] = static_cast<uint8_t>((y / 4 + noise) & 0xFF);
            // This channel carries no noise and peaks at (1023 + 1023) / 8 = 255, so it never
            // wraps.
            p[2] = static_cast<uint8_t>(((x + y) / 8) & 0xFF);
        }
    return rgb;
}

const std::vector<uint8_t>& PNGFile()
{
    static const std::vector<uint8_t> file = []
    {
        const std::vector<uint8_t> rgb = MakePicture();
        imagefiles::PNGSpec spec;
        spec.width = spec.height = kSize;
        std::vector<std::vector<uint8_t>> rows;
        // The writer takes one vector per row, so the packed picture is cut every 3072 bytes; row
        // 1 covers bytes 3072 up to 6144.
        for (int y = 0; y < kSize; ++y)
            rows.emplace_back(rgb.begin() + static_cast<ptrdiff_t>(y) * kSize * 3,
                              rgb.begin() + static_cast<ptrdiff_t>(y + 1) * kSize * 3);
        return imagefiles::WritePNG(spec, rows);
    }();
    return file;
}

const std::vector<uint8_t>& JPEGFile()
{
    static const std::vector<uint8_t> file = []
    {
        const std::vector<uint8_t> rgb = MakePicture();
        return imagefiles::WriteJPEG(kSize, kSize, 3, rgb.data(), 90);
    }();
    return file;
}

void BM_DecodePNGIntoTexture(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PNGFile();
    // One texture serves all iterations. Its four-byte format matches the filler-first layout that
    // DecodePNGPlain writes.
    Texture2D* texture = MakeTextureOutsideFixture(kSize, kSize, kTexFormatARGB32);
    for (auto _ : state)
    {
        if (!DecodePNGIntoTexture(*texture, file.data(), file.size()))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(texture->GetRawImageData(0));
    }
    DestroySingleObject(texture);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_DecodePNGIntoTexture)->Unit(benchmark::kMillisecond);

void ReadPNGBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* cursor = static_cast<std::pair<const uint8_t*, size_t>*>(png_get_io_ptr(png));
    // The cursor holds the read position and the bytes left. png_error does not return: it jumps
    // back to the setjmp in DecodePNGPlain, so the copy below never reads past the end.
    if (length > cursor->second)
        png_error(png, "short");
    std::memcpy(out, cursor->first, length);
    cursor->first += length;
    cursor->second -= length;
}

// libpng alone: the same bytes into a plain four-channel buffer (filler byte added), top row first.
void DecodePNGPlain(const std::vector<uint8_t>& file, std::vector<uint8_t>& out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::pair<const uint8_t*, size_t> cursor(file.data(), file.size());
    // The first pass returns 0 and decodes. A libpng error returns here with a nonzero value,
    // skips the block and still reaches the destroy call.
    if (setjmp(png_jmpbuf(png)) == 0)
    {
        png_set_read_fn(png, &cursor, &ReadPNGBytes);
        png_read_info(png, info);
        // The filler goes ahead of each RGB triple, giving 0xFF, R, G, B and widening a row from
        // 3072 to 4096 bytes.
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        png_read_update_info(png, info);
        // Row count and stride come from kSize, not from the file's header, so the file must be
        // kSize square and out must hold kSize * kSize * 4 bytes.
        for (int y = 0; y < kSize; ++y)
            png_read_row(png, out.data() + static_cast<size_t>(y) * kSize * 4, nullptr);
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
}

void BM_DecodePNGWithLibpngIntoBuffer(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PNGFile();
    std::vector<uint8_t> out(static_cast<size_t>(kSize) * kSize * 4);
    for (auto _ : state)
    {
        DecodePNGPlain(file, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_DecodePNGWithLibpngIntoBuffer)->Unit(benchmark::kMillisecond);

void BM_DecodeJPEGIntoTexture(benchmark::State& state)
{
    const std::vector<uint8_t>& file = JPEGFile();
    Texture2D* texture = MakeTextureOutsideFixture(kSize, kSize, kTexFormatRGB24);
    for (auto _ : state)
    {
        if (!DecodeJPEGIntoTexture(*texture, file.data(), file.size()))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(texture->GetRawImageData(0));
    }
    DestroySingleObject(texture);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_DecodeJPEGIntoTexture)->Unit(benchmark::kMillisecond);

void BM_DecodeJPEGWithLibjpegIntoBuffer(benchmark::State& state)
{
    const std::vector<uint8_t>& file = JPEGFile();
    // libjpeg alone: the same bytes into a plain RGB buffer (kept between runs), top row first.
    imagefiles::JPEGFile decoded;
    for (auto _ : state)
    {
        imagefiles::ReadJPEGInto(file, decoded);
        benchmark::DoNotOptimize(decoded.pixels.data());
    }
    // Both JPEG benchmarks count compressed file bytes, so their rates compare with each other but
    // not with those of the PNG pair, whose file differs in size.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_DecodeJPEGWithLibjpegIntoBuffer)->Unit(benchmark::kMillisecond);
} // namespace
