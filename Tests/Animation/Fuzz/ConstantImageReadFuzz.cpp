// Reads arbitrary bytes as a stored controller constant whose first array is held in a resource image: the
// first byte splits the input into the stream and the image's contents (written to a file once per input,
// as a companion file is). Nothing may crash or read outside the stream or the image, whatever counts and
// offsets the stream holds and whatever records the image holds.

#include "Runtime/Animation/Velarin/ControllerConstantTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string g_ImagePath;

void WriteImage(const uint8_t* data, size_t size)
{
    if (g_ImagePath.empty())
    {
        char name[] = "/tmp/zorva-fuzz-constant-image-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            return;
        close(fd);
        g_ImagePath = name;
    }
    FILE* file = std::fopen(g_ImagePath.c_str(), "wb");
    if (file == nullptr)
        return;
    if (size != 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    if (size == 0)
        return 0;
    const size_t split = 1 + (static_cast<size_t>(data[0]) * (size - 1)) / 255;
    WriteImage(data + split, size - split);
    if (g_ImagePath.empty())
        return 0;
    ResourceImage image(core::string(g_ImagePath.c_str()), false);
    ResourceImage* images[CachedStreamReader::kResourceImageCount] = {&image, nullptr, nullptr};

    SerializationBuffer stream(data + 1, data + split);
    MemoryCacheReader reader(stream);
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().Init(&reader, 0, stream.size());
    transfer.GetCachedReader().SetResourceImages(images);
    transfer.GetCachedReader().SetActiveResourceImage(0);
    velarin::memory::ChainedAllocator block(4096);
    velarin::ControllerConstant* constant = nullptr;
    velarin::ReadControllerConstant(transfer, block, constant);
    transfer.GetCachedReader().End();
    return 0;
}
