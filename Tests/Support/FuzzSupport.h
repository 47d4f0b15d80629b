#pragma once
// Pieces the fuzz targets share: a silent console, input bytes laid out as the blocks of a serialized file
// held in memory, and the read-write-read check of an object read from outside bytes.

#include "Runtime/Serialize/Transfer/SerializationBuffer.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Object;

// The start of every input: silences the console and, on the process's first input only, runs setUp.
void BeginFuzzInput(void (*setUp)());

// Input bytes copied into zero-padded blocks of the in-memory serialized file's block size; an empty input
// still gets its first block.
class SerializedFileBlocks
{
  public:
    SerializedFileBlocks(const uint8_t* data, size_t size);
    SerializedFileBlocks(const SerializedFileBlocks&) = delete;
    SerializedFileBlocks& operator=(const SerializedFileBlocks&) = delete;

    uint8_t** Blocks() { return m_Blocks.data(); }

  private:
    std::vector<std::vector<uint8_t>> m_Storage;
    std::vector<uint8_t*> m_Blocks;
};

// Whatever the object holds must write, and read back into a new object of its class, to the same bytes
// (the process aborts otherwise). inspect, when given, runs on the copy before it is destroyed.
void CheckRewriteRoundTrip(Object& object, void (*inspect)(Object&) = nullptr);

// Reads the bytes into a new object of the class through the binary read transfer, as the main data file is
// read; whatever was read must write, and read back into a second object, to the same bytes (the process
// aborts otherwise). inspect, when given, runs on the second object before both are destroyed.
void CheckTransferRoundTrip(int classID, const uint8_t* data, size_t size, void (*inspect)(Object&) = nullptr);
