#pragma once
// The result word of every navigation-core operation. Failure and success are the top bits; the low 24 bits
// say why. The core never reports or throws: finding nothing is success with a null reference or a count 0.

#include <cstdint>

using dtStatusWord = uint32_t;

constexpr dtStatusWord kStatusFailure = 0x80000000u;
constexpr dtStatusWord kStatusSuccess = 0x40000000u;
constexpr dtStatusWord kStatusInProgress = 0x20000000u;
constexpr dtStatusWord kStatusDetailMask = 0x00FFFFFFu;

constexpr dtStatusWord kStatusWrongMagic = 0x1;      // a tile or tile set with a wrong magic number
constexpr dtStatusWord kStatusWrongVersion = 0x2;    // a tile or tile set with a wrong version
constexpr dtStatusWord kStatusOutOfMemory = 0x4;     // no memory, no free slot, or the asked slot is taken
constexpr dtStatusWord kStatusInvalidParam = 0x8;    // a bad reference, argument or data block
constexpr dtStatusWord kStatusBufferTooSmall = 0x10; // an output array filled up
constexpr dtStatusWord kStatusOutOfNodes = 0x20;     // the path search ran out of nodes
constexpr dtStatusWord kStatusPartialResult = 0x40;  // the path does not reach the goal

inline bool dtStatusSucceeded(dtStatusWord status)
{
    return (status & kStatusSuccess) != 0;
}
inline bool dtStatusFailed(dtStatusWord status)
{
    return (status & kStatusFailure) != 0;
}
inline bool dtStatusDetail(dtStatusWord status, dtStatusWord detail)
{
    return (status & detail) != 0;
}
