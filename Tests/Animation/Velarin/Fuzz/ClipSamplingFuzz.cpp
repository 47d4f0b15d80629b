// Reads arbitrary bytes as a stored clip constant and samples its curves forwards, backwards, at the same
// time twice and far outside the clip, all at once and one by one. Nothing may crash or read outside the
// clip's arrays; sampling all curves must equal sampling each.

#include "Runtime/Animation/Velarin/ClipSampling.h"
#include "Tests/Animation/Velarin/Fuzz/FuzzClipConstant.h"
#include "Tests/Support/FuzzConsole.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using namespace velarin;

bool Same(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0 || (std::isnan(a) && std::isnan(b));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    memory::ChainedAllocator block(4096);
    ClipMuscleConstant constant;
    const Clip* clip = velarin_test::ReadFuzzClipConstant(data, size, block, constant);
    if (clip == nullptr)
        return 0;
    const uint32_t total = ClipCurveCount(constant);
    memory::VelarinAllocator heap(kMemAnimation);
    const float times[] = {0.0f, 0.25f, 0.25f, 0.1f, 1e9f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f};
    for (uint32_t curves : {total, total / 2})
    {
        ClipSampleCache* all = CreateClipSampleCache(*clip, curves, heap);
        ClipSampleCache* single = CreateClipSampleCache(*clip, curves, heap);
        std::vector<float> output(curves + 1, -7.0f);
        for (float time : times)
        {
            SampleClip(*clip, *all, time, output.data());
            if (!Same(output[curves], -7.0f))
                std::abort();
            for (uint32_t c = 0; c < curves; ++c)
            {
                if (!Same(output[c], SampleClipCurve(*clip, *single, c, time)))
                    std::abort();
            }
        }
        DestroyClipSampleCache(all, heap);
        DestroyClipSampleCache(single, heap);
    }
    return 0;
}
