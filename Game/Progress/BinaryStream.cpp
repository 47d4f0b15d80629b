/*
 * Packs numbers and text into a growing byte vector and unpacks them from a byte span, one value
 * after another. Nothing in the bytes tells a value's type, so the reads must follow the same
 * order as the writes. On the reading side, every access goes through Take, which holds the one
 * bounds check and moves the position.
 */
#include "Game/Progress/BinaryStream.h"

#include "Game/Progress/TextEncoding.h"

#include <bit>
#include <limits>

namespace Tumblecrest
{
namespace
{
template <class T> void AppendLittleEndian(std::vector<uint8_t>& bytes, T value)
{
    using U = std::make_unsigned_t<T>;
    // Shifting is done on the unsigned type, so a negative value is written by its bit pattern.
    // 0x01020304 gives the bytes 04 03 02 01 on any machine.
    U bits = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
    {
        bytes.push_back(static_cast<uint8_t>(bits & 0xFFu));
        bits = static_cast<U>(bits >> 8);
    }
}

template <class U> U LoadLittleEndian(const uint8_t* at)
{
    U bits = 0;
    // Runs from the last byte down to index 0; the test comes before the decrement, so the
    // unsigned index does not wrap inside the body.
    for (size_t i = sizeof(U); i-- > 0;)
        bits = static_cast<U>((bits << 8) | at[i]);
    return bits;
}
} // namespace

void BinaryStreamWriter::WriteInt32(int32_t value)
{
    AppendLittleEndian(m_Bytes, value);
}

void BinaryStreamWriter::WriteInt64(int64_t value)
{
    AppendLittleEndian(m_Bytes, value);
}

void BinaryStreamWriter::WriteFloat(float value)
{
    AppendLittleEndian(m_Bytes, std::bit_cast<uint32_t>(value));
}

void BinaryStreamWriter::WriteBool(bool value)
{
    m_Bytes.push_back(value ? 1 : 0);
}

void BinaryStreamWriter::Write7BitEncodedInt(int32_t value)
{
    uint32_t rest = static_cast<uint32_t>(value);
    // 300 is written as AC 02: its low seven bits (2C) with the top bit set, then the remaining 2.
    // A negative value counts as a large unsigned one and takes five bytes.
    while (rest >= 0x80u)
    {
        m_Bytes.push_back(static_cast<uint8_t>(rest | 0x80u));
        rest >>= 7;
    }
    m_Bytes.push_back(static_cast<uint8_t>(rest));
}

void BinaryStreamWriter::WriteString(std::string_view utf8)
{
    if (utf8.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("String too long for a 7 bit encoded Int32 length.");
    Write7BitEncodedInt(static_cast<int32_t>(utf8.size()));
    m_Bytes.insert(m_Bytes.end(), utf8.begin(), utf8.end());
}

void BinaryStreamWriter::WriteBytes(std::span<const uint8_t> bytes)
{
    m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
}

const uint8_t* BinaryStreamReader::Take(size_t count)
{
    // Compares with what is left instead of adding count to the position, a sum that a huge count
    // could overflow.
    if (GetRemaining() < count)
    {
        m_Position = m_Bytes.size();
        throw StreamReadError(kStreamEndMessage);
    }
    const uint8_t* at = m_Bytes.data() + m_Position;
    m_Position += count;
    return at;
}

int32_t BinaryStreamReader::ReadInt32()
{
    return static_cast<int32_t>(LoadLittleEndian<uint32_t>(Take(4)));
}

int64_t BinaryStreamReader::ReadInt64()
{
    return static_cast<int64_t>(LoadLittleEndian<uint64_t>(Take(8)));
}

float BinaryStreamReader::ReadFloat()
{
    return std::bit_cast<float>(LoadLittleEndian<uint32_t>(Take(4)));
}

bool BinaryStreamReader::ReadBool()
{
    return *Take(1) != 0;
}

int32_t BinaryStreamReader::Read7BitEncodedInt()
{
    uint32_t value = 0;
    // The shifts are 0, 7, 14, 21 and 28, so at most five bytes are read. AC 02 gives 44 + (2 <<
    // 7) = 300; of a fifth byte only the low four bits still fit.
    for (int shift = 0; shift < 35; shift += 7)
    {
        const uint8_t group = *Take(1);
        value |= static_cast<uint32_t>(group & 0x7Fu) << shift;
        if ((group & 0x80u) == 0)
            return static_cast<int32_t>(value);
    }
    throw StreamReadError(kStreamLengthPrefixTooLongMessage);
}

std::string BinaryStreamReader::ReadString()
{
    const int32_t length = Read7BitEncodedInt();
    // Must come before the cast to size_t, which would turn -1 into an enormous count.
    if (length < 0)
        throw StreamReadError(kStreamNegativeLengthMessage);
    const uint8_t* text = Take(static_cast<size_t>(length));
    return SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(length)));
}

std::span<const uint8_t> BinaryStreamReader::ReadBytes(size_t count)
{
    // Clamped first, so Take cannot throw here. The span points into the reader's source bytes and
    // is valid only as long as they are.
    const size_t taken = count < GetRemaining() ? count : GetRemaining();
    return std::span<const uint8_t>(Take(taken), taken);
}
} // namespace Tumblecrest
