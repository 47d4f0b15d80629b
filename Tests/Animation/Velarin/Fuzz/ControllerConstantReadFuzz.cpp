// Reads arbitrary bytes as a stored controller constant into a chained block. Nothing may crash, read
// outside the bytes or allocate for counts the bytes cannot hold; a constant that is accepted must pass
// its checks, walk every pointer when written back, and read back from that form to the same bytes.

#include "Runtime/Animation/Velarin/ControllerConstantTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
using namespace velarin;

ControllerConstantReadResult ReadBytes(const SerializationBuffer& bytes, memory::ChainedAllocator& block,
                                       ControllerConstant*& constant)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    const ControllerConstantReadResult result = ReadControllerConstant(transfer, block, constant);
    transfer.GetCachedReader().End();
    return result;
}

SerializationBuffer WriteBytes(ControllerConstant& constant, memory::ChainedAllocator& block)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().Init(&writer);
    WriteControllerConstant(transfer, constant, block);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}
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
    if (ReadBytes(bytes, block, constant) != kControllerConstantRead)
        return 0;
    core::string problem;
    if (!ValidateControllerConstant(*constant, problem))
        std::abort();
    const SerializationBuffer written = WriteBytes(*constant, block);
    memory::ChainedAllocator again(4096);
    ControllerConstant* reread = nullptr;
    if (ReadBytes(written, again, reread) != kControllerConstantRead || WriteBytes(*reread, again) != written)
        std::abort();
    return 0;
}
