#pragma once
// Text helpers used across the engine: comparison and ASCII case folding, concatenation, printf-style
// formatting into engine strings, number parsing and printing, engine version numbers and hexadecimal text.
// None of them keeps state.

#include "Runtime/Core/Containers/CoreString.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// --- Comparison and case -------------------------------------------------------------------------------

// True when text begins with prefix (byte comparison).
bool StartsWith(const char* text, const char* prefix);
bool StartsWith(const core::string& text, const core::string& prefix);

// Byte-wise comparison with only the ASCII letters A to Z folded to lower case: the difference of the first
// differing (folded) bytes as signed characters, 0 when equal. Used for the command line, file names and
// class names.
int StrICmp(const char* a, const char* b);
int StrICmp(const core::string& a, const core::string& b);
// The same without folding.
int StrCmp(const char* a, const char* b);
int StrCmp(const core::string& a, const core::string& b);

// A to Z lowered; every other byte unchanged.
core::string ToLower(const core::string& text);
void ToLowerInPlace(core::string& text);

// New strings holding the concatenation, reserved to the exact length first.
core::string ConcatCStrings(const char* a, const char* b);
core::string ConcatStrings(const core::string& a, const char* b);

// The UTF-8 text of a platform string (the platform string type is UTF-8 std::string here); empty for none.
core::string CFStringToString(const std::string* platformString);

// --- Formatting ----------------------------------------------------------------------------------------

// The size of FormatString's buffer: longer results are cut to kFormatStringBufferSize - 1 characters.
constexpr size_t kFormatStringBufferSize = 10240;

core::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
core::string FormatStringV(const char* format, va_list args);
// Plain vsnprintf: writes at most size bytes including the terminator; the length the full result needs.
int VFormatToBuffer(char* buffer, size_t size, const char* format, va_list args);

// --- Numbers -------------------------------------------------------------------------------------------

// Decimal text to a signed integer with the C atol rules (leading space, optional sign, digits); values
// beyond the 32-bit range are clamped to it.
int StringToInt(const char* text);
inline int StringToInt(const core::string& text)
{
    return StringToInt(text.c_str());
}
// Decimal text ("%i").
core::string IntToString(int value);

// An optional '+' or '-', decimal digits, optionally '.' and more digits; no exponent. Accumulated in double
// and returned as float. consumed (optional) receives the bytes up to the first character that is not part
// of the number: "-1.25x" gives -1.25 and 5.
float StringToFloat(const char* text, int* consumed = nullptr);

// Packs an engine version text ("3.2.1b4") into a number whose order matches version order (0x03216004):
// bits 28-31 and 24-27 the major version's tens and units digits, 20-23 minor, 16-19 patch, 12-15 the
// release kind (d 2, a 4, b 6, f/r/none 8, p 10, any other letter 0) and 8-11, 4-7, 0-3 the build number's
// hundreds, tens and units digits. An empty text gives 0.
uint32_t VersionStringToNumber(const char* text);
inline uint32_t VersionStringToNumber(const core::string& text)
{
    return VersionStringToNumber(text.c_str());
}

// --- Hexadecimal ---------------------------------------------------------------------------------------

// 2 * count lower-case hexadecimal digits, high nibble first.
core::string BytesToHex(const void* bytes, size_t count);
// Reads count pairs of hexadecimal digits (either case) into bytes. False, with the bytes from the first bad
// pair on left untouched, when the text is shorter than 2 * count or holds a character that is not a
// hexadecimal digit.
bool HexToBytes(core::string_view text, size_t count, uint8_t* bytes);
