/*
 * Decodes packets into addresses, text and tables, encodes tables again, and lists the machine's
 * own IPv4 addresses. Decoding runs through Reader, whose calls fail once the bytes run out. The
 * packet and table readers store their result only after a complete read, so a failure leaves the
 * caller's value unchanged. Local addresses come from a replaceable interface-list function and
 * are written as fixed-size text slots, the form ReadAddressSlots decodes.
 */
#include "Platform/Network/MasterServerMessages.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace netkit
{
namespace
{
// A cursor over untrusted bytes: every read checks what is left first.
class Reader
{
  public:
    // A null pointer counts as no bytes whatever the length says, so later reads fail instead of
    // dereferencing it.
    Reader(const uint8_t* bytes, size_t length) : m_Bytes(bytes), m_Left(bytes != nullptr ? length : 0) {}
    bool Bytes(void* out, size_t count)
    {
        // Comparing with what is left, rather than adding to a position, cannot overflow for a
        // huge count. A failed read moves nothing.
        if (count > m_Left)
            return false;
        if (count > 0)
            std::memcpy(out, m_Bytes, count);
        m_Bytes += count;
        m_Left -= count;
        return true;
    }
    bool U8(uint8_t& v) { return Bytes(&v, 1); }
    bool U16(uint16_t& v)
    {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        // Integers are big-endian: bytes 0x12 0x34 give 0x1234.
        v = static_cast<uint16_t>((b[0] << 8) | b[1]);
        return true;
    }
    bool U32(uint32_t& v)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        // Widened before shifting, because a byte of 0x80 or more moved up 24 bits would not fit a
        // signed int.
        v = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
        return true;
    }
    bool Skip(size_t count)
    {
        if (count > m_Left)
            return false;
        m_Bytes += count;
        m_Left -= count;
        return true;
    }
    bool Block(std::string& out)
    {
        uint32_t n = 0;
        // The 32-bit length is checked before anything is copied, so a false length cannot cause a
        // large allocation. On failure the cursor may already be past the length, so the caller
        // has to give up on the packet.
        if (!U32(n) || n > m_Left)
            return false;
        out.assign(reinterpret_cast<const char*>(m_Bytes), n);
        return Skip(n);
    }
    bool Block(std::vector<uint8_t>& out)
    {
        uint32_t n = 0;
        if (!U32(n) || n > m_Left)
            return false;
        out.assign(m_Bytes, m_Bytes + n);
        return Skip(n);
    }
    size_t Left() const { return m_Left; }

  private:
    const uint8_t* m_Bytes;
    size_t m_Left;
};

bool ReadAddress(Reader& r, NetAddress& address)
{
    uint32_t complement = 0;
    uint16_t port = 0;
    if (!r.U32(complement) || !r.U16(port))
        return false;
    // The address travels with its bits inverted: 0x3FFFFD84 becomes 0xC000027B, which is
    // 192.0.2.123. The port is sent plain.
    address.ipv4 = ~complement;
    address.port = port;
    return true;
}

void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, v >> 16);
    PutU16(out, v & 0xffffu);
}

bool SystemInterfaces(std::vector<InterfaceAddress>& out)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        std::fprintf(stderr, "Error getting interface addresses: %s\n", std::strerror(errno));
        return false;
    }
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        InterfaceAddress a;
        a.name = entry->ifa_name != nullptr ? entry->ifa_name : "";
        a.up = (entry->ifa_flags & IFF_UP) != 0;
        // getifaddrs may list an interface without an address, so the pointer is tested before the
        // family is read.
        a.hasAddress = entry->ifa_addr != nullptr;
        a.ipv4 = a.hasAddress && entry->ifa_addr->sa_family == AF_INET;
        // Kept in host byte order like NetAddress; both places that turn it into text convert it
        // back with htonl.
        if (a.ipv4)
            a.address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        out.push_back(a);
    }
    // The entries own copies of their names, so the system's list can go.
    freeifaddrs(list);
    return true;
}

std::atomic<InterfaceListFunction> g_InterfaceList{&SystemInterfaces};
} // namespace

std::string AddressToText(const NetAddress& address)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr in{};
    in.s_addr = htonl(address.ipv4);
    return inet_ntop(AF_INET, &in, text, sizeof(text)) != nullptr ? std::string(text) : std::string();
}

bool ReadRowIdentifier(const uint8_t* packet, size_t length, uint32_t& identifier)
{
    Reader r(packet, length);
    return r.Skip(1) && r.U32(identifier);
}

bool ReadRedirect(const uint8_t* packet, size_t length, NetAddress& a, NetAddress& b)
{
    Reader r(packet, length);
    NetAddress first, second;
    // Needs 13 bytes: one skipped, then two addresses of 6 each. Bytes after them are ignored.
    if (!r.Skip(1) || !ReadAddress(r, first) || !ReadAddress(r, second))
        return false;
    a = first;
    b = second;
    return true;
}

bool ReadTextMessage(const uint8_t* packet, size_t length, std::string& text)
{
    Reader r(packet, length);
    std::string read;
    if (!r.Skip(1) || !r.Block(read))
        return false;
    text = std::move(read);
    return true;
}

bool ReadTable(const uint8_t* bytes, size_t length, Table& table)
{
    Reader r(bytes, length);
    Table read;
    uint16_t columnCount = 0;
    // A column takes at least 3 bytes, one for its type and two for its name length, so 10
    // remaining bytes allow 3 columns at most.
    if (!r.U16(columnCount) || columnCount > r.Left() / 3)
        return false;
    for (uint16_t c = 0; c < columnCount; ++c)
    {
        uint8_t type = 0;
        uint16_t nameLength = 0;
        // Types above kCellBinary are refused before the cast, so cells below have only known
        // types to handle.
        if (!r.U8(type) || type > kCellBinary || !r.U16(nameLength))
            return false;
        std::string name(nameLength, '\0');
        if (!r.Bytes(name.data(), nameLength))
            return false;
        read.columns.emplace_back(std::move(name), static_cast<CellType>(type));
    }
    uint32_t rowCount = 0;
    // Each row takes at least its identifier and one presence byte per column.
    if (!r.U32(rowCount) || rowCount > r.Left() / (4 + columnCount))
        return false;
    // The check above bounds this reservation by the input: with 2 columns and 60 bytes left, at
    // most 60 / 6 = 10 rows pass.
    read.rows.reserve(rowCount);
    for (uint32_t i = 0; i < rowCount; ++i)
    {
        TableRow row;
        if (!r.U32(row.rowId))
            return false;
        // Each row gets one cell per column, empty ones included, so a column index is valid in
        // every row read.
        row.cells.resize(columnCount);
        for (uint16_t c = 0; c < columnCount; ++c)
        {
            TableCell& cell = row.cells[c];
            cell.type = read.columns[c].second;
            uint8_t present = 0;
            if (!r.U8(present))
                return false;
            // Any non-zero byte means present, and an absent cell has no bytes after its flag.
            cell.isEmpty = present == 0;
            if (cell.isEmpty)
                continue;
            bool ok = false;
            if (cell.type == kCellNumeric)
            {
                // The 8 bytes are copied in the machine's own order, not swapped like the
                // integers; WriteTable writes them the same way.
                uint64_t raw = 0;
                ok = r.Bytes(&raw, sizeof(raw));
                std::memcpy(&cell.number, &raw, sizeof(raw));
            }
            else if (cell.type == kCellText)
                ok = r.Block(cell.text);
            else
                ok = r.Block(cell.data);
            if (!ok)
                return false;
        }
        read.rows.push_back(std::move(row));
    }
    table = std::move(read);
    return true;
}

// Appends to `out` without clearing it, in the layout ReadTable expects: columns, row count, then
// rows with a presence byte before each cell.
void WriteTable(const Table& table, std::vector<uint8_t>& out)
{
    PutU16(out, static_cast<uint32_t>(table.columns.size()));
    for (const auto& column : table.columns)
    {
        out.push_back(column.second);
        PutU16(out, static_cast<uint32_t>(column.first.size()));
        out.insert(out.end(), column.first.begin(), column.first.end());
    }
    PutU32(out, static_cast<uint32_t>(table.rows.size()));
    for (const TableRow& row : table.rows)
    {
        PutU32(out, row.rowId);
        for (size_t c = 0; c < table.columns.size(); ++c)
        {
            const TableCell empty;
            // A row with fewer cells than columns is filled up with default cells; cells beyond
            // the last column are not written.
            const TableCell& cell = c < row.cells.size() ? row.cells[c] : empty;
            out.push_back(cell.isEmpty ? 0 : 1);
            if (cell.isEmpty)
                continue;
            // The column's type decides the form, not the cell's own, because the reader knows
            // only column types.
            if (table.columns[c].second == kCellNumeric)
            {
                uint8_t raw[8];
                std::memcpy(raw, &cell.number, sizeof(raw));
                out.insert(out.end(), raw, raw + 8);
            }
            else if (table.columns[c].second == kCellText)
            {
                PutU32(out, static_cast<uint32_t>(cell.text.size()));
                out.insert(out.end(), cell.text.begin(), cell.text.end());
            }
            else
            {
                PutU32(out, static_cast<uint32_t>(cell.data.size()));
                out.insert(out.end(), cell.data.begin(), cell.data.end());
            }
        }
    }
}

bool ReadAddressSlots(const std::vector<uint8_t>& cell, std::vector<std::string>& addresses)
{
    addresses.clear();
    // Only whole slots are accepted. An empty cell passes and gives an empty list.
    if (cell.size() % kAddressSlotSize != 0)
        return false;
    for (size_t slot = 0; slot < cell.size() / kAddressSlotSize; ++slot)
    {
        const char* start = reinterpret_cast<const char*>(cell.data() + slot * kAddressSlotSize);
        // The first empty slot ends the list, even if later slots hold text.
        if (start[0] == '\0')
            break;
        // The text ends at its terminator or at the slot's end, never beyond.
        addresses.emplace_back(start, strnlen(start, kAddressSlotSize));
    }
    return true;
}

int GetLocalIPv4Addresses(char (&slots)[kMaxLocalAddresses][kAddressSlotSize])
{
    // Zeroing first leaves unused slots as empty text, which marks the end for ReadAddressSlots.
    std::memset(slots, 0, sizeof(slots));
    std::vector<InterfaceAddress> list;
    if (!g_InterfaceList.load()(list))
        return 0;
    int count = 0;
    for (const InterfaceAddress& entry : list)
    {
        if (count == kMaxLocalAddresses)
            break;
        if (!entry.hasAddress || !entry.up || !entry.ipv4)
            continue;
        in_addr in{};
        in.s_addr = htonl(entry.address);
        char text[kAddressSlotSize] = {};
        if (inet_ntop(AF_INET, &in, text, sizeof(text)) == nullptr)
        {
            std::fprintf(stderr, "%s: inet_ntop failed!\n", entry.name.c_str());
            continue;
        }
        // Only this exact address is filtered out, and it does not use up a slot.
        if (std::strcmp(text, "127.0.0.1") == 0)
            continue;
        std::memcpy(slots[count], text, sizeof(text));
        ++count;
    }
    return count;
}

void SetInterfaceListFunction(InterfaceListFunction function)
{
    // Null restores the system's own list, so the stored pointer is never null and can be called
    // unchecked.
    g_InterfaceList.store(function != nullptr ? function : &SystemInterfaces);
}
} // namespace netkit
