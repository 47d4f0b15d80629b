#pragma once
// Readers of what the master server sends. Every byte of a packet is untrusted: each read is bounded by the
// packet's length and a reader answers false (nothing read) for a packet that ends early.
//
// The master server's own messages carry integers in network byte order; an address is 4 bytes holding the
// bitwise complement of the IPv4 address in network byte order, then a 16-bit port. Tables (the reply to a
// table query) are the kit's: a 16-bit column count, per column a type byte and a name (16-bit length and
// bytes), a 32-bit row count, per row a 32-bit row identifier and one cell per column (a presence byte, then
// a number as a 64-bit IEEE double, or a text or byte block with a 32-bit length and its bytes).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace netkit
{
enum MessageIdentifier : uint8_t
{
    kConnectionRequestAccepted = 14,
    kConnectionAttemptFailed = 15,
    kAlreadyConnected = 16,
    kDisconnectionNotification = 19,
    kConnectionLost = 20,
    kConnectionBanned = 22,
    kDatabaseQueryReply = 78,
    kDatabaseUnknownTable = 79,
    kDatabaseIncorrectPassword = 80,
    kMasterServerRowIdentifier = 200,
    kMasterServerRedirect = 201,
    kMasterServerMessage = 202,
};

struct NetAddress
{
    uint32_t ipv4 = 0; // host byte order; 0 = not set
    uint16_t port = 0;
    bool operator==(const NetAddress& o) const { return ipv4 == o.ipv4 && port == o.port; }
    bool operator!=(const NetAddress& o) const { return !(*this == o); }
};
// "a.b.c.d".
std::string AddressToText(const NetAddress& address);

// Message 200: the row identifier after the identifier byte.
bool ReadRowIdentifier(const uint8_t* packet, size_t length, uint32_t& identifier);
// Message 201: the new master server (a) and the new facilitator (b).
bool ReadRedirect(const uint8_t* packet, size_t length, NetAddress& a, NetAddress& b);
// Message 202: the text; false when its length passes the packet.
bool ReadTextMessage(const uint8_t* packet, size_t length, std::string& text);

enum CellType : uint8_t
{
    kCellNumeric = 0,
    kCellText = 1,
    kCellBinary = 2,
};

struct TableCell
{
    bool isEmpty = true;
    CellType type = kCellNumeric;
    double number = 0;
    std::string text;          // text cells
    std::vector<uint8_t> data; // binary cells
};

struct TableRow
{
    uint32_t rowId = 0;
    std::vector<TableCell> cells;
};

struct Table
{
    std::vector<std::pair<std::string, CellType>> columns;
    std::vector<TableRow> rows;
};

// Reads a table from the bytes (after the message identifier). A count that the remaining bytes cannot
// hold is refused before anything is reserved.
bool ReadTable(const uint8_t* bytes, size_t length, Table& table);
// Writes a table in the same layout (the fake master server and tests).
void WriteTable(const Table& table, std::vector<uint8_t>& out);

// The IP cell of a host row: 16-byte slots, each a zero-terminated text ending within its slot; stops at
// the first slot whose first byte is 0. False (nothing read) when the length is no multiple of 16.
bool ReadAddressSlots(const std::vector<uint8_t>& cell, std::vector<std::string>& addresses);

constexpr int kAddressSlotSize = 16;
constexpr int kMaxLocalAddresses = 10;
// The dotted IPv4 addresses of the interfaces that are up, loopback ("127.0.0.1") left out, at most 10,
// written into zeroed 16-byte slots; answers the count.
int GetLocalIPv4Addresses(char (&slots)[kMaxLocalAddresses][kAddressSlotSize]);

// The interface list GetLocalIPv4Addresses walks: one entry per interface address (tests replace it).
struct InterfaceAddress
{
    std::string name;
    bool up = false;
    bool hasAddress = false;
    bool ipv4 = false;
    uint32_t address = 0; // host byte order
};
using InterfaceListFunction = bool (*)(std::vector<InterfaceAddress>& out);
void SetInterfaceListFunction(InterfaceListFunction function); // null: the system's list
} // namespace netkit
