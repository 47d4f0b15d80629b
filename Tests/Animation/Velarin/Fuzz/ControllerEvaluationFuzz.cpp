// Reads arbitrary bytes as a stored controller constant and, when it passes its checks, plays every state
// machine for a few frames with every blend tree evaluated. Nothing may crash or index outside the
// constant's arrays, whatever parameters, trees and transitions it holds.

#include "Tests/Animation/Velarin/ControllerConstantStreams.h"
#include "Tests/Animation/Velarin/ControllerEvaluation.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velarin;
    SilenceConsole();
    const SerializationBuffer bytes(data, data + size);
    memory::ChainedAllocator block(4096);
    block.Reserve(static_cast<uint32_t>(size));
    ControllerConstant* constant = nullptr;
    if (velarin_test::ReadConstant(bytes, block, constant) != kControllerConstantRead)
        return 0;
    core::string problem;
    if (!ValidateControllerConstant(*constant, problem))
        return 0;
    velarin_test::PlayController(*constant, 6, 0.1f, 1.0f);
    velarin_test::PlayController(*constant, 3, 0.0f, 0.0f);
    return 0;
}
