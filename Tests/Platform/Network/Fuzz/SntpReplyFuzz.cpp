// The time client's reader of a time server's reply over arbitrary bytes: it never reads past them, and a
// reply it accepts, written again from what it read, reads back to the same transmit stamp.
#include "Platform/Network/SntpPacket.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace netkit;
    SntpTimestamp transmit;
    const SntpReplyCheck check = ReadSntpReply(std::span<const uint8_t>(data, size), transmit);
    if (DescribeSntpReplyCheck(check) == nullptr)
        std::abort();
    if (check != SntpReplyCheck::Accepted)
        return 0;
    if (size < kSntpPacketSize || transmit.IsZero())
        std::abort();
    SntpReplyFields fields;
    fields.leap = data[0] >> 6;
    fields.version = SntpVersion(data[0]);
    fields.mode = SntpMode(data[0]);
    fields.stratum = data[1];
    fields.transmit = transmit;
    const SntpPacket again = MakeSntpReply(fields);
    SntpTimestamp reread;
    if (ReadSntpReply(again, reread) != SntpReplyCheck::Accepted || reread.seconds != transmit.seconds ||
        reread.fraction != transmit.fraction)
        std::abort();
    return 0;
}
