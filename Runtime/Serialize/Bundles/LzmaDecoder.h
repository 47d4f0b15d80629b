#pragma once
// A thin adapter over liblzma's raw LZMA decoder with the operations the compressed archive readers use:
// allocate from the five property bytes, initialise with the body size, and buffer-to-buffer decoding with
// a finishing mode. The decoder's memory comes from one allocator pair (label "File", alignment 16); an
// 8 MiB request (the dictionary of the common properties) is served from one process-wide block while it
// is free.

#include <cstddef>
#include <cstdint>

// Adapter codes: 0 success, else the liblzma code.
enum LzmaDecoderResult : int
{
    kLzmaOk = 0,
};

constexpr size_t kLzmaPropertiesSize = 5;
constexpr size_t kLzmaKeptBlockSize = 0x800000;

class LzmaDecoder
{
  public:
    LzmaDecoder() = default;
    ~LzmaDecoder();
    LzmaDecoder(const LzmaDecoder&) = delete;
    LzmaDecoder& operator=(const LzmaDecoder&) = delete;

    // Decodes the property bytes (lc + 9 x (lp + 5 x pb), then the little-endian dictionary size). Refused
    // properties give a non-zero code.
    int AllocateFromProperties(const uint8_t properties[kLzmaPropertiesSize]);
    // Starts decoding a stream whose output is bodySize bytes.
    int Initialise(uint32_t bodySize);
    // Decodes from input (inputLength bytes) into output (room outputLength); on return outputLength and
    // inputLength hold the bytes produced and consumed. finishing: the room ends the stream. Non-zero on a
    // data error.
    int Decode(uint8_t* output, size_t& outputLength, const uint8_t* input, size_t& inputLength, bool finishing);
    // Frees the decoder state.
    void Release();

    // The allocator pair. Exposed for tests of the kept block.
    static void* Allocate(size_t size);
    static void Free(void* block);
    // Frees the kept block (runtime clean-up).
    static void FreeKeptBlock();

  private:
    struct State;
    State* m_State = nullptr;
};
