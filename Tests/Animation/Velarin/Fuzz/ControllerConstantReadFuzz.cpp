// Reads arbitrary bytes as a stored controller constant into a chained block. Nothing may crash, read
// outside the bytes or allocate for counts the bytes cannot hold; a constant that is accepted must pass
// its checks, walk every pointer when written back, and read back from that form to the same bytes.

#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Animation/Velarin/ControllerConstantStreams.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
using namespace velarin;
using velarin_test::ReadConstant;
using velarin_test::WriteConstant;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    static const bool typeTreeBuilt = []
    {
        TypeTree tree;
        TypeTreeBuilder builder(0, tree, nullptr, 0);
        TransferControllerConstantTypeTree(builder, "m_Controller");
        return !tree.m_Children.empty();
    }();
    if (!typeTreeBuilt)
        std::abort();

    const SerializationBuffer bytes(data, data + size);
    memory::ChainedAllocator block(4096);
    block.Reserve(static_cast<uint32_t>(size));
    ControllerConstant* constant = nullptr;
    if (ReadConstant(bytes, block, constant) != kControllerConstantRead)
        return 0;
    core::string problem;
    if (!ValidateControllerConstant(*constant, problem))
        std::abort();
    const SerializationBuffer written = WriteConstant(*constant, block);
    memory::ChainedAllocator again(4096);
    ControllerConstant* reread = nullptr;
    if (ReadConstant(written, again, reread) != kControllerConstantRead || WriteConstant(*reread, again) != written)
        std::abort();
    return 0;
}
