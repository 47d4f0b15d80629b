#pragma once
// SHA-256 (FIPS 180-4), small and self-contained: names program-binary cache files after what produced
// them, where a collision would load the wrong program.

#include <cstddef>
#include <cstdint>

class Sha256
{
  public:
    static constexpr size_t kDigestSize = 32;

    Sha256();
    void Update(const void* data, size_t size);
    // Finishes and writes the digest; the object must be reset (constructed anew) before further use.
    void Final(uint8_t digest[kDigestSize]);

  private:
    void Compress(const uint8_t block[64]);

    uint32_t m_State[8];
    uint64_t m_Length = 0; // bytes so far
    uint8_t m_Block[64];
    size_t m_BlockUsed = 0;
};
