#pragma once
// The particle system's random numbers: a xorshift128 generator of four 32-bit words. A module keeps one
// for the particles it creates; a particle's later choices come from a fresh generator seeded with the
// particle's own seed plus a constant fixed by each use, so the particle makes the same choice every frame.

#include <bit>
#include <cstdint>

struct ParticleRandom
{
    uint32_t x = 0;
    uint32_t y = 1;
    uint32_t z = 0x6C078966u;
    uint32_t w = 0x714ACB3Fu;

    ParticleRandom() = default;
    explicit ParticleRandom(uint32_t seed) { SetSeed(seed); }

    // x = seed, then each word 1812433253 times the previous plus 1 (modulo 2^32).
    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = 1812433253u * x + 1u;
        z = 1812433253u * y + 1u;
        w = 1812433253u * z + 1u;
    }

    // One draw: the new w.
    uint32_t Get()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // One draw that also yields bits 15..22 of (t ^ (t >> 8) ^ old w), the start colour's blend byte.
    uint32_t GetWithByte(uint8_t& outByte)
    {
        const uint32_t t = x ^ (x << 11);
        const uint32_t oldW = w;
        x = y;
        y = z;
        z = w;
        outByte = static_cast<uint8_t>(((t ^ (t >> 8) ^ oldW) >> 15) & 0xFFu);
        w = oldW ^ (oldW >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // The value in [0, 1] of a draw: its low 23 bits times the float with bits 0x34000001, in single
    // precision; the largest value rounds to exactly 1.
    static float ToFloat(uint32_t draw)
    {
        constexpr float kScale = std::bit_cast<float>(0x34000001u);
        return static_cast<float>(draw & 0x7FFFFFu) * kScale;
    }
    float GetFloat() { return ToFloat(Get()); }
};

// The first float of a fresh generator seeded with seed (seed + a use's constant, wrapping).
inline float ParticleRandomFloat(uint32_t seed)
{
    ParticleRandom random(seed);
    return random.GetFloat();
}
