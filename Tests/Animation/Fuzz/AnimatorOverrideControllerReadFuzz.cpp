// Reads arbitrary bytes as a stored AnimatorOverrideController, wakes it (its base's users), asks it for
// everything it forwards (constant, names, both clip lists, the animation-set bindings) and writes it back;
// a second read goes into the same controller. The bytes name whatever instance IDs they like, its own
// included: nothing may crash, loop or read outside the records.

#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Animation/AnimationClassesSupport.h"
#include "Tests/Animation/OneStateControllerConstant.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
// A base with one layer over one state playing one clip, so the bindings are really built.
AnimatorController* MakeBase(AnimationClip& clip)
{
    auto* base = ProduceAnimationObject<AnimatorController>();
    base->SetControllerConstant(BuildOneStateConstant(base->GetAllocator()), 2048);
    base->SetAnimationClips({PPtr<AnimationClip>(&clip)});
    base->AwakeAfterLoad(0);
    return base;
}

// With ZORVA_FUZZ_SEED=<file> the first run writes a seed there: an override controller of the base that
// overrides the clip with itself and with a reference to itself, as our writer stores it.
void WriteSeedIfAsked(AnimatorController& base, AnimationClip& clip)
{
    const char* path = std::getenv("ZORVA_FUZZ_SEED");
    if (path == nullptr)
        return;
    auto* seed = ProduceAnimationObject<AnimatorOverrideController>();
    seed->SetName("seed");
    seed->SetController(PPtr<RuntimeAnimatorController>(&base));
    seed->SetClips({{PPtr<AnimationClip>(&clip), PPtr<AnimationClip>(&clip)},
                    {PPtr<AnimationClip>(&clip), PPtr<AnimationClip>(seed->GetInstanceID())}});
    SerializationBuffer bytes;
    WriteObjectToVector(*seed, bytes, 0);
    if (FILE* file = std::fopen(path, "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    DestroyObjectImmediate(seed);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    RegisterAnimationClassesOnce();
    // A base controller and a clip for the bytes to refer to (their instance IDs are small and stable).
    static AnimationClip* const clip = NewAnimationClip("clip");
    static AnimatorController* const base = MakeBase(*clip);
    static const bool seeded = (WriteSeedIfAsked(*base, *clip), true);
    (void)seeded;
    SerializationBuffer bytes(data, data + size);
    auto* controller = ProduceAnimationObject<AnimatorOverrideController>();
    ReadObjectFromVector(*controller, bytes, 0);
    controller->AwakeAfterLoad(0);
    controller->NameOfHash(0);
    controller->GetConstant();
    controller->CopyClipList();
    controller->GetClipSet();
    SerializationBuffer written;
    WriteObjectToVector(*controller, written, 0);
    ReadObjectFromVector(*controller, bytes, 0);
    controller->AwakeAfterLoad(0);
    controller->GetClipSet();
    DestroyObjectImmediate(controller);
    return 0;
}
