#pragma once
// The runtime platform number, and UTF-8 to UTF-16 conversion in the manner of the Unicode consortium's
// reference converter (lenient: surrogate and out-of-range values become U+FFFD; strict: they are illegal).

#include "Runtime/Core/Containers/CoreContainers.h"

#include <cstddef>
#include <cstdint>

// 8 on this platform (the web-player numbers are 3 and 5).
int32_t GetRuntimePlatform();

enum UTF8ConversionResult : int
{
    kUTF8ConversionOK = 0,
    kUTF8SourceExhausted = 1, // the input ends inside a character
    kUTF8TargetExhausted = 2, // no room for a surrogate pair
    kUTF8SourceIllegal = 3,
};

// Converts characters while the source lasts; on return the positions point past what was consumed and
// produced (at the failing character's lead byte for results 1 to 3). Only a surrogate pair checks the
// target's end: give at least one unit per source byte.
UTF8ConversionResult ConvertUTF8ToUTF16Units(const uint8_t*& source, const uint8_t* sourceEnd, uint16_t*& target,
                                             uint16_t* targetEnd, bool lenient);
// The lenient conversion of length bytes into target (room for length units): false with count 0 for an
// illegal sequence; otherwise true with the units written (a cut last character is left out).
bool ConvertUTF8ToUTF16(const char* utf8, size_t length, uint16_t* target, size_t& count);
// The text up to its NUL, into the array sized to the units written; the conversion's answer.
bool ConvertUTF8StringToUTF16Array(const char* utf8, core::vector<uint16_t>& units);
