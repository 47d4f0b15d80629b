// Reads arbitrary bytes as the nodes of a path file, then builds and samples the path they make.

#include "Game/Tween/GoPath.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    std::vector<ZorvaEngine::Vector3> nodes;
    const bool whole = GoPath::ReadNodes(data, size, nodes);
    if (whole != (size % 12 == 0) || nodes.size() != size / 12)
        __builtin_trap();
    GoPath path(nodes, size > 0 && (data[0] & 1) != 0);
    path.BuildPath();
    for (float t : {-0.5f, 0.0f, 0.3f, 1.0f, 1.5f})
        (void)path.GetPointOnPath(t);
    path.ClosePath();
    path.BuildPath();
    (void)path.GetPointOnPath(0.7f);
    return 0;
}
