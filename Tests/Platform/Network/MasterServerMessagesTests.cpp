// The readers of the master server's messages and tables: bounded by the packet, addresses complemented,
// IP slots ending within their 16 bytes; and the local address list a host advertises.
#include "Platform/Network/MasterServerMessages.h"

#include <gmock/gmock.h>

#include <cstring>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
using namespace netkit;

std::vector<uint8_t> Message(uint8_t id, std::vector<uint8_t> body)
{
    body.insert(body.begin(), id);
    return body;
}

TEST(MasterServerMessagesTest, TextMessagesAreBoundedByThePacket)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> packet;
        bool read;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"length 0", Message(202, {0, 0, 0, 0}), true, ""},
        {"hello", Message(202, {0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o'}), true, "hello"},
        {"length passes the packet", Message(202, {0, 0, 0, 6, 'h', 'e', 'l', 'l', 'o'}), false, ""},
        {"huge length", Message(202, {0xff, 0xff, 0xff, 0xff, 'x'}), false, ""},
        {"length cut short", Message(202, {0, 0}), false, ""},
        {"text with a format", Message(202, {0, 0, 0, 2, '%', 's'}), true, "%s"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string text = "untouched";
        EXPECT_EQ(c.read, ReadTextMessage(c.packet.data(), c.packet.size(), text));
        if (c.read)
        {
            EXPECT_EQ(c.text, text);
        }
        else
        {
            EXPECT_EQ("untouched", text);
        }
    }
}

TEST(MasterServerMessagesTest, RowIdentifiersAndRedirects)
{
    const std::vector<uint8_t> row = Message(200, {0x01, 0x02, 0x03, 0x04});
    uint32_t id = 0;
    ASSERT_TRUE(ReadRowIdentifier(row.data(), row.size(), id));
    EXPECT_EQ(0x01020304u, id);
    EXPECT_FALSE(ReadRowIdentifier(row.data(), 4, id));

    // 10.0.0.7:23466 and 192.168.1.2:50005, each address complemented.
    const std::vector<uint8_t> redirect =
        Message(201, {0xf5, 0xff, 0xff, 0xf8, 0x5b, 0xaa, 0x3f, 0x57, 0xfe, 0xfd, 0xc3, 0x55});
    NetAddress a, b;
    ASSERT_TRUE(ReadRedirect(redirect.data(), redirect.size(), a, b));
    EXPECT_EQ("10.0.0.7", AddressToText(a));
    EXPECT_EQ(23466, a.port);
    EXPECT_EQ("192.168.1.2", AddressToText(b));
    EXPECT_EQ(50005, b.port);
    NetAddress untouched;
    EXPECT_FALSE(ReadRedirect(redirect.data(), redirect.size() - 1, untouched, untouched));
    EXPECT_EQ(0u, untouched.ipv4);
}

Table HostTable()
{
    Table t;
    t.columns = {{"Game name", kCellText}, {"IP address", kCellBinary}, {"Port", kCellNumeric}};
    TableRow row;
    row.rowId = 7;
    row.cells.resize(3);
    row.cells[0].isEmpty = false;
    row.cells[0].text = "castle";
    row.cells[1].isEmpty = false;
    row.cells[1].data.assign(32, 0);
    std::memcpy(row.cells[1].data.data(), "10.0.0.7", 8);
    row.cells[2].isEmpty = false;
    row.cells[2].number = 25000;
    t.rows = {row, TableRow{8, std::vector<TableCell>(3)}};
    return t;
}

TEST(MasterServerMessagesTest, TablesReadBackAndShortOrOverlongTablesAreRefused)
{
    std::vector<uint8_t> bytes;
    WriteTable(HostTable(), bytes);
    Table read;
    ASSERT_TRUE(ReadTable(bytes.data(), bytes.size(), read));
    ASSERT_EQ(2u, read.rows.size());
    EXPECT_EQ("castle", read.rows[0].cells[0].text);
    EXPECT_EQ(25000, read.rows[0].cells[2].number);
    EXPECT_TRUE(read.rows[1].cells[0].isEmpty);

    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        Table partial;
        EXPECT_FALSE(ReadTable(bytes.data(), cut, partial)) << cut;
    }
    // A row count the bytes cannot hold is refused before anything is reserved.
    std::vector<uint8_t> lying = {0, 0, 0xff, 0xff, 0xff, 0xff};
    EXPECT_FALSE(ReadTable(lying.data(), lying.size(), read));
}

TEST(MasterServerMessagesTest, AddressSlotsEndWithinTheirSixteenBytes)
{
    std::vector<std::string> addresses;
    std::vector<uint8_t> cell(48, 0);
    std::memcpy(cell.data(), "10.0.0.7", 8);
    std::memset(cell.data() + 16, '9', 16); // no terminator inside the slot
    ASSERT_TRUE(ReadAddressSlots(cell, addresses));
    EXPECT_THAT(addresses, ElementsAre("10.0.0.7", std::string(16, '9')));
    EXPECT_FALSE(ReadAddressSlots(std::vector<uint8_t>(20, '1'), addresses)) << "20 bytes is no whole slot";
    EXPECT_THAT(addresses, IsEmpty());
}

std::vector<InterfaceAddress> g_Interfaces;
bool TestInterfaces(std::vector<InterfaceAddress>& out)
{
    out = g_Interfaces;
    return true;
}

TEST(MasterServerMessagesTest, OnlyNonLoopbackIPv4AddressesOfInterfacesThatAreUpAtMostTen)
{
    g_Interfaces = {
        {"lo", true, true, true, 0x7f000001},    {"eth0", true, true, true, 0x0a000007},
        {"eth1", false, true, true, 0x0a000008}, // down
        {"eth2", true, false, false, 0},         // no address
        {"eth3", true, true, false, 0},          // not IPv4
    };
    for (uint32_t i = 0; i < 12; ++i)
        g_Interfaces.push_back({"wlan", true, true, true, 0xc0a80100u + i + 1});
    SetInterfaceListFunction(&TestInterfaces);
    char slots[kMaxLocalAddresses][kAddressSlotSize];
    EXPECT_EQ(10, GetLocalIPv4Addresses(slots));
    EXPECT_STREQ("10.0.0.7", slots[0]);
    EXPECT_STREQ("192.168.1.1", slots[1]);
    EXPECT_STREQ("192.168.1.9", slots[9]);
    SetInterfaceListFunction(nullptr);
    // The system's own list never lists loopback.
    const int count = GetLocalIPv4Addresses(slots);
    for (int i = 0; i < count; ++i)
        EXPECT_STRNE("127.0.0.1", slots[i]);
}
} // namespace
