// Reads arbitrary bytes as a stored AnimatorOverrideController, wakes it (its base's users), asks it for
// everything it forwards (constant, names, both clip lists, the animation-set bindings) and writes it back;
// a second read goes into the same controller. The bytes name whatever instance IDs they like, its own
// included: nothing may crash, loop or read outside the records.

#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Animation/AnimationClassesSupport.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    RegisterAnimationClassesOnce();
    // A base controller and a clip for the bytes to refer to (their instance IDs are small and stable).
    static AnimatorController* const base = ProduceAnimationObject<AnimatorController>();
    static AnimationClip* const clip = NewAnimationClip("clip");
    (void)base;
    (void)clip;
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
