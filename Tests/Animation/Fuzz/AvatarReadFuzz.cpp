// Reads arbitrary bytes as a stored Avatar, runs its consistency step, asks whether it is human and writes
// it back. Nothing may crash or read outside the records, whatever counts, sizes and indices the bytes hold.

#include "Runtime/Animation/Avatar.h"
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
    auto* avatar = ProduceAnimationObject<Avatar>();
    ReadObjectFromVector(*avatar, bytes, 0);
    avatar->CheckConsistency();
    avatar->IsHuman();
    SerializationBuffer written;
    WriteObjectToVector(*avatar, written, 0);
    // A second read into the same avatar reuses its constant.
    ReadObjectFromVector(*avatar, bytes, 0);
    DestroyObjectImmediate(avatar);
    return 0;
}
