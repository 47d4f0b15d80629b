// Reads arbitrary bytes as a stored clip or legacy animation component (the first byte chooses), then asks
// for its range, length and a sub-range copy, samples its curves and writes it back, or for the states, and
// plays through them as scripts would. Nothing may crash or read outside the records, whatever references,
// counts, packed vectors and values the bytes hold.

#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Animation/AnimationClassesSupport.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    RegisterAnimationClassesOnce();
    if (size == 0)
        return 0;
    SerializationBuffer bytes(data + 1, data + size);
    if (data[0] % 2 == 0)
    {
        auto* clip = ProduceAnimationObject<AnimationClip>();
        ReadObjectFromVector(*clip, bytes, 0);
        clip->CheckConsistency();
        const std::pair<float, float> range = clip->GetRange();
        clip->GetLength();
        for (const QuaternionCurve& record : clip->GetRotationCurves())
            record.curve.Evaluate(range.second * 0.5f);
        for (const FloatCurve& record : clip->GetFloatCurves())
            record.curve.Evaluate(range.first);
        SerializationBuffer written;
        WriteObjectToVector(*clip, written, 0);
        auto* animation = ProduceAnimationObject<Animation>();
        animation->AddClip(clip, "range", 0, 30, true);
        for (int i = 0; i < animation->GetStateCount(); ++i)
            DestroyObjectImmediate(animation->GetStateAtIndex(i)->GetClip());
        DestroyObjectImmediate(animation);
        DestroyObjectImmediate(clip);
        return 0;
    }
    auto* clip = ProduceAnimationObject<AnimationClip>();
    clip->SetName("fuzz");
    auto* animation = ProduceAnimationObject<Animation>();
    ReadObjectFromVector(*animation, bytes, 0);
    animation->AddClip(clip, "fuzz", INT_MIN, INT_MAX, false);
    for (int i = 0; i < animation->GetStateCount(); ++i)
    {
        AnimationState* state = animation->GetStateAtIndex(i);
        animation->Play(state->GetName(), 0);
    }
    animation->PlayDefault(1);
    animation->QueueCrossFade("fuzz", 0.3f, 2, 0);
    animation->StopAll();
    DestroyObjectImmediate(animation);
    DestroyObjectImmediate(clip);
    return 0;
}
