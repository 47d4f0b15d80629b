// Feeds arbitrary bytes to the navigation tile insert and the tile-set load (see NavTileFuzzInput.h for how
// an input is read). Nothing may read or write outside the blocks and the store's own arrays.

#include "Tests/Navigation/NavTileFuzzInput.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    NavTileFuzz::Run(data, size);
    return 0;
}
