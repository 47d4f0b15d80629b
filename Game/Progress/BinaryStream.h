#pragma once
// An in-memory byte stream with a binary writer and reader, as the script host's base library offers them:
// little-endian numbers (int32, int64, IEEE 754 float32), bools as one byte (written 1 or 0, read true for any
// non-zero byte), and strings as a length prefix plus that many bytes of UTF-8 text. The prefix is the byte
// count in groups of 7 bits, least significant group first, each group in one byte whose top bit is set when
// another byte follows (1 byte for 0-127, 2 for 128-16383, at most 5).
//
// The reader takes bytes from elsewhere: every read checks the bytes left first and never reads past the
// end. A read that cannot be completed throws StreamReadError. Like the base library's reader, a read that
// runs into the end has used up what was left (the position is then at the end), and a length prefix that
// is too long has used up its five bytes; so after a cut document every later read finds the stream ended.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Tumblecrest
{
inline constexpr const char* kStreamEndMessage = "Unable to read beyond the end of the stream.";
inline constexpr const char* kStreamLengthPrefixTooLongMessage =
    "Too many bytes in what should have been a 7 bit encoded Int32.";
inline constexpr const char* kStreamNegativeLengthMessage = "Invalid string length";

class StreamReadError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

class BinaryStreamWriter
{
  public:
    void WriteInt32(int32_t value);
    void WriteInt64(int64_t value);
    void WriteFloat(float value);
    void WriteBool(bool value);
    // The byte count's 7-bit groups, then the bytes as given (the caller's text is UTF-8).
    void WriteString(std::string_view utf8);
    void Write7BitEncodedInt(int32_t value);
    void WriteBytes(std::span<const uint8_t> bytes);

    size_t GetLength() const { return m_Bytes.size(); }
    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }
    std::vector<uint8_t>& GetBytes() { return m_Bytes; }

  private:
    std::vector<uint8_t> m_Bytes;
};

class BinaryStreamReader
{
  public:
    explicit BinaryStreamReader(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}

    int32_t ReadInt32();
    int64_t ReadInt64();
    float ReadFloat();
    bool ReadBool();
    // The prefix's byte count of UTF-8 text, with ill-formed bytes replaced (TextEncoding.h). Fails on a
    // prefix of more than 5 bytes, a count above 2147483647 and a count beyond the bytes left.
    std::string ReadString();
    int32_t Read7BitEncodedInt();
    // Up to count bytes: fewer when the stream ends first (never fails).
    std::span<const uint8_t> ReadBytes(size_t count);

    size_t GetPosition() const { return m_Position; }
    size_t GetRemaining() const { return m_Bytes.size() - m_Position; }

  private:
    // The next count bytes; when fewer are left, the rest is used up and StreamReadError thrown.
    const uint8_t* Take(size_t count);

    std::span<const uint8_t> m_Bytes;
    size_t m_Position = 0;
};
} // namespace Tumblecrest
