// Reads arbitrary bytes as a stored clip or legacy animation component (the first byte chooses), then asks
// for its range, length and states and plays through them as scripts would. Nothing may crash or read
// outside the records, whatever references and values the bytes hold.

#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Animation/AnimationStandInsSupport.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    RegisterAnimationStandInClassesOnce();
    if (size == 0)
        return 0;
    SerializationBuffer bytes(data + 1, data + size);
    if (data[0] % 2 == 0)
    {
        auto* clip = ProduceStandIn<AnimationClipStandIn>();
        ReadObjectFromVector(*clip, bytes, 0);
        clip->GetRange();
        clip->GetLength();
        clip->KeepFrameRange(0, 30, true);
        DestroyObjectImmediate(clip);
        return 0;
    }
    auto* clip = ProduceStandIn<AnimationClipStandIn>();
    clip->SetName("fuzz");
    auto* animation = ProduceStandIn<LegacyAnimationStandIn>();
    ReadObjectFromVector(*animation, bytes, 0);
    animation->AddClip(clip, "fuzz", INT_MIN, INT_MAX, false);
    for (int i = 0; i < animation->GetStateCount(); ++i)
    {
        AnimationStateStandIn* state = animation->GetStateAtIndex(i);
        animation->Play(state->name, 0);
    }
    animation->PlayDefaultAnimation(1);
    animation->QueueCrossFade("fuzz", 0.3f, 2, 0);
    animation->Stop();
    DestroyObjectImmediate(animation);
    DestroyObjectImmediate(clip);
    return 0;
}
