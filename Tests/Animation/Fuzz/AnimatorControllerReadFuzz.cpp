// Reads arbitrary bytes as a stored AnimatorController, wakes it (clip users, clip set), asks it for names
// and writes it back; a second read goes into the same controller. Nothing may crash or read outside the
// records, whatever sizes, counts, indices and clip references the bytes hold.

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Animation/AnimationClassesSupport.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    RegisterAnimationClassesOnce();
    SerializationBuffer bytes(data, data + size);
    auto* controller = ProduceAnimationObject<AnimatorController>();
    ReadObjectFromVector(*controller, bytes, 0);
    controller->AwakeAfterLoad(0);
    controller->NameOfHash(0);
    SerializationBuffer written;
    WriteObjectToVector(*controller, written, 0);
    ReadObjectFromVector(*controller, bytes, 0);
    controller->AwakeAfterLoad(0);
    DestroyObjectImmediate(controller);
    return 0;
}
