// Inputs of the tile fuzz target that reach deep into the readers, kept so that every build runs them.

#include "Tests/Navigation/NavTileFuzzInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

TEST(NavTileFuzzInputs, RunWithoutFault)
{
    const std::vector<uint8_t> inputs[] = {
        Bytes({0}),
        Bytes({1, 0x54, 0x45, 0x53, 0x4D, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}),
        Bytes({2}),                                                     // the rich tile as written
        Bytes({3}),                                                     // the rich tile set as written
        Bytes({2, 48, 0, 0xFF, 49, 0, 0x7F}),                           // bounding-volume node count
        Bytes({2, 100, 0, 0xFF, 101, 0, 0xFF, 102, 0, 0x7F}),           // quantisation factor not a number
        Bytes({2, 72, 0, 0x00, 73, 0, 0x00, 74, 0, 0x80, 75, 0, 0x7F}), // climb infinite
        Bytes({3, 48, 0, 0, 49, 0, 0, 52, 0, 0x40}),                    // an entry reference without salt, a size cut
        Bytes({3, 8, 0, 0x30}),                                         // tile count past the entries
    };
    for (const std::vector<uint8_t>& input : inputs)
        NavTileFuzz::Run(input.data(), input.size());
}
} // namespace
