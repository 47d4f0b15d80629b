// Reads arbitrary bytes as a stored clip constant and runs the root-motion passes on it: the previous-frame
// sampling and the human evaluation (every target index, mirrored or not) and the generic root motion, with
// the clip's values sampled as the layer pass samples them. Nothing may crash or read outside the clip's
// curves and values, whatever its slot table says.

#include "Runtime/Animation/Velarin/ClipMuscleSampling.h"
#include "Runtime/Animation/Velarin/GenericRootMotion.h"
#include "Runtime/Animation/Velarin/HumanClipMotion.h"
#include "Tests/Animation/Velarin/Fuzz/FuzzClipConstant.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace velarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    memory::ChainedAllocator block(4096);
    ClipMuscleConstant constant;
    const Clip* clip = velarin_test::ReadFuzzClipConstant(data, size, block, constant);
    if (clip == nullptr)
        return 0;
    const uint32_t total = ClipCurveCount(constant);
    for (int32_t curve : constant.m_IndexArray)
        if (curve < -1 || (curve >= 0 && static_cast<uint32_t>(curve) >= total))
            std::abort(); // the read left a slot naming no curve of the clip

    memory::VelarinAllocator heap(kMemAnimation);
    ClipSampleCache* cache = CreateClipSampleCache(*clip, total, heap);
    if (cache == nullptr)
        return 0;
    // Exactly as many values as the clip has curves, so a read past them is caught by the sanitizer.
    std::vector<float> values(total);
    const float times[][3] = {{0.8f, 0.1f, 1.0f}, {0.1f, 0.8f, 2.3f}, {0.3f, 0.3f, -0.5f}, {1.2f, 1.5f, 0.0f}};
    for (const auto& time : times)
        for (int target = 0; target <= 5; ++target)
        {
            ClipMotionInput input;
            input.m_PreviousTime = time[0];
            input.m_CurrentTime = time[1];
            input.m_TargetTime = time[2];
            input.m_TargetIndex = target;
            input.m_Mirror = static_cast<uint8_t>(target & 1);
            input.m_Reverse = static_cast<uint8_t>(target == 4);
            MotionFrame frame;
            SampleHumanPreviousFrame(constant, input, frame, *cache);
            float n = 0.0f, whole = 0.0f;
            const float clipTime =
                ClipLocalTime(input.m_CurrentTime, constant.m_StartTime, constant.m_StopTime, constant.m_CycleOffset,
                              constant.m_LoopTime, input.m_Reverse != 0, n, whole);
            if (total > 0)
                SampleClip(*clip, *cache, clipTime, values.data());
            HumanPose pose;
            EvaluateHumanClipMotion(constant, input, values.data(), frame, pose, *cache);
            ComputeGenericRootMotion(constant, input, frame, *cache);
        }
    if (constant.m_ValueArrayDeltaCount >= total)
    {
        HumanPose start;
        HumanPoseFromClipDeltaStarts(constant, constant.m_ValueArrayDelta.Get(), start);
    }
    DestroyClipSampleCache(cache, heap);
    return 0;
}
