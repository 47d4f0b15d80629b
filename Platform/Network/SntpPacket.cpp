/*
 * Builds and judges 48-byte time packets for both sides of the exchange. Requests and replies
 * start as zeroed arrays into which the few used fields are written, and ReadSntpReply checks a
 * reply step by step before handing out its transmit stamp. The big-endian helpers carry the
 * stamps to and from the wire, and no state is kept between calls.
 */
#include "Platform/Network/SntpPacket.h"

namespace netkit
{
namespace
{
// Seconds from 1900-01-01 to 1970-01-01.
constexpr int64_t kSecondsFrom1900To1970 = 2'208'988'800;

// Does no bounds check of its own: at + 3 must lie inside the span, which ReadSntpReply ensures by
// testing the length first.
uint32_t ReadBigEndian32(std::span<const uint8_t> bytes, size_t at)
{
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
}

void WriteBigEndian32(SntpPacket& packet, size_t at, uint32_t value)
{
    packet[at] = static_cast<uint8_t>(value >> 24);
    packet[at + 1] = static_cast<uint8_t>(value >> 16);
    packet[at + 2] = static_cast<uint8_t>(value >> 8);
    packet[at + 3] = static_cast<uint8_t>(value);
}

void WriteTimestamp(SntpPacket& packet, size_t at, const SntpTimestamp& stamp)
{
    WriteBigEndian32(packet, at, stamp.seconds);
    WriteBigEndian32(packet, at + 4, stamp.fraction);
}
} // namespace

SntpPacket MakeSntpRequest()
{
    SntpPacket request{};
    // Version 4 shifted by 3 is 0x20, and mode 3 in the low bits makes it 0x23.
    request[0] = (0 << 6) | (4 << 3) | kSntpModeClient;
    return request;
}

const char* DescribeSntpReplyCheck(SntpReplyCheck check)
{
    switch (check)
    {
    case SntpReplyCheck::Accepted:
        return "accepted";
    case SntpReplyCheck::TooShort:
        return "shorter than 48 bytes";
    case SntpReplyCheck::NotServerMode:
        return "not a server's reply";
    case SntpReplyCheck::UnsupportedVersion:
        return "unsupported version";
    case SntpReplyCheck::BadStratum:
        return "stratum outside 1-15";
    case SntpReplyCheck::NoTransmitTime:
        return "no transmit time";
    }
    return "unknown";
}

SntpReplyCheck ReadSntpReply(std::span<const uint8_t> bytes, SntpTimestamp& transmit)
{
    // Has to come first, since the later checks index up to byte 47. On any refusal the caller's
    // transmit is left as it was.
    if (bytes.size() < kSntpPacketSize)
        return SntpReplyCheck::TooShort;
    if (SntpMode(bytes[0]) != kSntpModeServer)
        return SntpReplyCheck::NotServerMode;
    const uint8_t version = SntpVersion(bytes[0]);
    if (version != 3 && version != 4)
        return SntpReplyCheck::UnsupportedVersion;
    if (bytes[1] == 0 || bytes[1] > 15)
        return SntpReplyCheck::BadStratum;
    const SntpTimestamp stamp{ReadBigEndian32(bytes, 40), ReadBigEndian32(bytes, 44)};
    if (stamp.IsZero())
        return SntpReplyCheck::NoTransmitTime;
    transmit = stamp;
    return SntpReplyCheck::Accepted;
}

SntpPacket MakeSntpReply(const SntpReplyFields& fields)
{
    SntpPacket reply{};
    // Each field is masked to its width so that a large value cannot spill into its neighbour;
    // leap 0, version 4 and mode 4 give 0x24. Nothing is validated, so replies that ReadSntpReply
    // refuses can be built too.
    reply[0] =
        static_cast<uint8_t>(((fields.leap & 0x03) << 6) | ((fields.version & 0x07) << 3) | (fields.mode & 0x07));
    reply[1] = fields.stratum;
    reply[2] = 6;                         // poll: 64 s
    // Stored as a two's complement byte, 0xEC, meaning 2^-20 seconds.
    reply[3] = static_cast<uint8_t>(-20); // precision: about a microsecond
    WriteTimestamp(reply, 16, fields.reference);
    WriteTimestamp(reply, 24, fields.originate);
    WriteTimestamp(reply, 32, fields.receive);
    WriteTimestamp(reply, 40, fields.transmit);
    return reply;
}

SntpTimestamp SntpTimestampFromUnixNanoseconds(int64_t nanoseconds)
{
    // Rounds down rather than towards zero, so that rest stays within 0 to 999,999,999 before 1970
    // as well: -1 ns gives second -1 and rest 999,999,999.
    const int64_t seconds = (nanoseconds >= 0 ? nanoseconds : nanoseconds - 999'999'999) / 1'000'000'000;
    const int64_t rest = nanoseconds - seconds * 1'000'000'000;
    SntpTimestamp stamp;
    // The era wraps after 2036; the low 32 bits are what goes on the wire.
    stamp.seconds = static_cast<uint32_t>(static_cast<uint64_t>(seconds + kSecondsFrom1900To1970));
    // Half a second, 500,000,000, becomes 0x80000000. The rest is below 2^30, so shifting it by 32
    // fits in 64 bits.
    stamp.fraction = static_cast<uint32_t>((static_cast<uint64_t>(rest) << 32) / 1'000'000'000ull);
    return stamp;
}
} // namespace netkit
