#pragma once
// The simple network time protocol's packet (RFC 4330) as the game's client and the in-process time service
// speak it: 48 bytes, big-endian, time stamps as seconds since 1900-01-01 00:00 UTC with a 32-bit binary
// fraction.
//
//   byte 0      leap indicator (bits 7-6), version (bits 5-3), mode (bits 2-0: 3 client, 4 server)
//   byte 1      stratum (1 primary, 2-15 secondary, 0 "kiss of death", 16 and up unsynchronised)
//   byte 2, 3   poll interval, precision (powers of two, signed)
//   4-15        root delay, root dispersion, reference identifier
//   16-47       reference, originate, receive and transmit time stamps (8 bytes each)

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace netkit
{
inline constexpr size_t kSntpPacketSize = 48;
inline constexpr uint16_t kSntpPort = 123;
inline constexpr uint8_t kSntpModeClient = 3;
inline constexpr uint8_t kSntpModeServer = 4;

using SntpPacket = std::array<uint8_t, kSntpPacketSize>;

struct SntpTimestamp
{
    uint32_t seconds = 0;  // since 1900-01-01 00:00 UTC
    uint32_t fraction = 0; // 1/2^32 seconds
    bool IsZero() const { return seconds == 0 && fraction == 0; }
};

// The client's request: leap indicator 0, version 4, mode 3 (byte 0 = 0x23), every other byte 0.
SntpPacket MakeSntpRequest();

// How a reply was judged. Only Accepted sets a clock.
enum class SntpReplyCheck
{
    Accepted,
    TooShort,           // fewer than 48 bytes
    NotServerMode,      // mode other than 4
    UnsupportedVersion, // version other than 3 or 4
    BadStratum,         // stratum 0 or above 15
    NoTransmitTime,     // the transmit stamp is 0
};
const char* DescribeSntpReplyCheck(SntpReplyCheck check);

// Reads a server's reply; its transmit stamp (bytes 40-47) only when it is Accepted.
SntpReplyCheck ReadSntpReply(std::span<const uint8_t> bytes, SntpTimestamp& transmit);

// What a server puts in its reply (the rest is 0).
struct SntpReplyFields
{
    uint8_t leap = 0;
    uint8_t version = 4;
    uint8_t mode = kSntpModeServer;
    uint8_t stratum = 2;
    SntpTimestamp reference;
    SntpTimestamp originate; // the request's transmit stamp
    SntpTimestamp receive;
    SntpTimestamp transmit;
};
SntpPacket MakeSntpReply(const SntpReplyFields& fields);

// The time stamp of a time given in nanoseconds since 1970-01-01 00:00 UTC (fraction truncated).
SntpTimestamp SntpTimestampFromUnixNanoseconds(int64_t nanoseconds);
// Request or reply byte 0 parts.
inline uint8_t SntpMode(uint8_t byte0)
{
    return byte0 & 0x07;
}
inline uint8_t SntpVersion(uint8_t byte0)
{
    return (byte0 >> 3) & 0x07;
}
} // namespace netkit
