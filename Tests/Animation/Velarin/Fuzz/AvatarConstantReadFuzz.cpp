// Reads arbitrary bytes as a stored avatar constant into a chained block. Nothing may crash, read outside the
// bytes or allocate for counts the bytes cannot hold; a constant that is accepted must pass its checks again
// without switching anything off, walk every pointer when written back, and read back from that form to the
// same bytes.

#include "Tests/Animation/Velarin/AvatarConstantStreams.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
using namespace velarin;
using velarin_test::ReadAvatar;
using velarin_test::WriteAvatar;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    const SerializationBuffer bytes(data, data + size);
    memory::ChainedAllocator block(4096);
    block.Reserve(static_cast<uint32_t>(size));
    AvatarConstant* constant = nullptr;
    if (ReadAvatar(bytes, block, constant) != kAvatarConstantRead)
        return 0;
    if (CheckAvatarConstant(*constant) != kAvatarCheckPassed)
        std::abort();
    const SerializationBuffer written = WriteAvatar(*constant, block);
    memory::ChainedAllocator again(4096);
    AvatarConstant* reread = nullptr;
    if (ReadAvatar(written, again, reread) != kAvatarConstantRead || WriteAvatar(*reread, again) != written)
        std::abort();
    return 0;
}
