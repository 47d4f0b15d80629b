// The master-server client against a fake master server on loopback, through the real player loop: query,
// host list, redirect and disconnect reach a behaviour as engine messages; redirects count only from the
// connected master server; the master server's text messages are bounded by their packet; the query peer
// shuts down once 20 seconds have passed since the last query (manual clock).

#include "Platform/Network/MasterServerMessages.h"
#include "Platform/Network/UdpPeer.h"
#include "Runtime/Serialize/Player/MasterServerInterface.h"
#include "Tests/Support/TestManagers.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "BehaviourTestSupport.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace behtest
{
namespace
{
// A master server on 127.0.0.1: accepts every connection request and answers table queries with its
// table; remembers who asked for which table.
class FakeMasterServer
{
  public:
    // The address struct is zeroed and its port never set, so bind picks a free port and several
    // servers can live side by side, as the redirect test needs.
    FakeMasterServer()
    {
        m_Socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        // Reads the chosen port back into the same struct. Port() and Address() depend on it, so
        // this has to follow bind.
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        // The second field is in microseconds, so a receive waits at most 1 ms. Without the
        // timeout Serve would block once the queue is empty, and the frame loop that calls it
        // would stand still.
        timeval timeout{0, 1000};
        setsockopt(m_Socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    }
    ~FakeMasterServer() { close(m_Socket); }

    uint16_t Port() const { return m_Port; }
    // INADDR_LOOPBACK and m_Port are both in host byte order here; the constructor already ran
    // ntohs on the port.
    netkit::NetAddress Address() const { return {INADDR_LOOPBACK, m_Port}; }

    // Answers what has arrived.
    void Serve()
    {
        uint8_t buffer[2048];
        for (;;)
        {
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            const ssize_t n =
                recvfrom(m_Socket, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
            // A timeout returns -1 and ends the loop, so one call drains everything queued and
            // then hands control back. An empty datagram, with n equal to 0, ends it too.
            if (n <= 0)
                return;
            // The latest sender becomes the target of SendToClient. A test that pushes a packet
            // itself must therefore first let Serve receive something from the client.
            m_Client = from;
            if (buffer[0] == netkit::kConnectionRequest)
                SendToClient({netkit::kConnectionRequestAccepted});
            uint8_t version[3];
            std::string table;
            if (netkit::ReadTableQuery(buffer, static_cast<size_t>(n), version, table))
            {
                // The name is only recorded and does not select anything: whatever table is asked
                // for, the reply is the present content of hosts. Tests fill hosts before the
                // query is served.
                queries.push_back(table);
                std::vector<uint8_t> reply = {netkit::kDatabaseQueryReply};
                netkit::WriteTable(hosts, reply);
                SendToClient(reply);
            }
        }
    }

    void SendToClient(const std::vector<uint8_t>& bytes)
    {
        sendto(m_Socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&m_Client), sizeof(m_Client));
    }

    netkit::Table hosts;
    std::vector<std::string> queries;

  private:
    int m_Socket = -1;
    uint16_t m_Port = 0;
    sockaddr_in m_Client{};
};

netkit::TableCell Text(const std::string& text)
{
    netkit::TableCell c;
    c.isEmpty = false;
    c.type = netkit::kCellText;
    c.text = text;
    return c;
}

netkit::TableCell Number(double value)
{
    netkit::TableCell c;
    c.isEmpty = false;
    c.type = netkit::kCellNumeric;
    c.number = value;
    return c;
}

netkit::TableCell Addresses(std::vector<uint8_t> bytes)
{
    netkit::TableCell c;
    c.isEmpty = false;
    c.type = netkit::kCellBinary;
    c.data = std::move(bytes);
    return c;
}

// A host row as the master server keeps it (cells 0 to 3 are the server's own).
netkit::TableRow HostRow(const std::string& name, int port, const std::string& guid, std::vector<uint8_t> ip)
{
    // Thirteen cells, in the column order that HostTable declares. The first test reads several of
    // them back: name from cell 5, connected players from 6, addresses from 9, port from 10,
    // comment from 11 and guid from 12.
    netkit::TableRow row;
    row.cells.resize(13);
    row.cells[4] = Number(1);
    row.cells[5] = Text(name);
    row.cells[6] = Number(4);
    row.cells[7] = Number(9);
    row.cells[8] = Number(0);
    row.cells[9] = Addresses(std::move(ip));
    row.cells[10] = Number(port);
    row.cells[11] = Text("hello");
    // An empty guid leaves cell 12 as it was constructed, not as a text cell holding "". This is
    // how a test builds a row with no guid.
    if (!guid.empty())
        row.cells[12] = Text(guid);
    return row;
}

std::vector<uint8_t> Slots(std::initializer_list<const char*> addresses, size_t slots)
{
    std::vector<uint8_t> bytes(slots * 16, 0);
    size_t i = 0;
    for (const char* a : addresses)
        std::memcpy(bytes.data() + 16 * i++, a, std::strlen(a));
    return bytes;
}

netkit::Table HostTable(std::initializer_list<netkit::TableRow> rows)
{
    netkit::Table t;
    // The column types have to agree with the cells HostRow fills: text at 5, 11 and 12, binary at
    // 9, numeric elsewhere. A change to one function needs the same change in the other.
    for (int i = 0; i < 13; ++i)
        t.columns.emplace_back("c" + std::to_string(i), i == 5 || i == 11 || i == 12 ? netkit::kCellText
                                                        : i == 9                     ? netkit::kCellBinary
                                                                                     : netkit::kCellNumeric);
    t.rows = rows;
    return t;
}

class MasterServerTest : public BehaviourTest
{
  protected:
    void SetUp() override
    {
        // The order matters: the class is registered before the registrations run, and both come
        // before the manager is made. The server is a fixture member, so it is already bound and
        // its port known when the client gets the address.
        BehaviourTest::SetUp();
        AddClassRegistration(MasterServerInterface::kClassID, &MasterServerInterface::RegisterClass, nullptr, nullptr,
                             nullptr);
        RunClassRegistrations();
        client = MakeManager<MasterServerInterface>(kMasterServerInterfaceSlot);
        client->SetMasterServerAddress(INADDR_LOOPBACK, server.Port());
        AddBehaviour(MakeObject("lobby"), HostClassOf<Messenger>());
        // Drops whatever the behaviour logged while being added, so that tests can compare the
        // whole log.
        Log().clear();
    }

    // Frames (no time passing) until the log holds `count` lines or two seconds have passed.
    void FramesUntil(size_t count, FakeMasterServer& serving)
    {
        // The log size is tested before the first pass, so a log that already holds enough lines
        // returns at once, with nothing served. Tests that wait for a further event clear the log
        // first.
        for (int i = 0; i < 2000 && Log().size() < count; ++i)
        {
            serving.Serve();
            // A step of zero leaves the manual clock alone, so waiting for the sockets never uses
            // up the query peer's 20 seconds. The sleep below gives the packets real time to
            // arrive.
            Frame(0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    FakeMasterServer server;
    MasterServerInterface* client = nullptr;
};

TEST_F(MasterServerTest, AQueryBringsTheHostListAndSkipsMalformedRows)
{
    // One good row and three bad ones. The rows without a guid and with port 0 are dropped; the
    // row with 20 address bytes, which is not a multiple of 16, stays in the list but without
    // addresses.
    server.hosts = HostTable({HostRow("castle", 25000, "g1", Slots({"10.0.0.7", "192.168.1.2"}, 3)),
                              HostRow("no guid", 25001, "", Slots({"10.0.0.8"}, 1)),
                              HostRow("no port", 0, "g3", Slots({"10.0.0.9"}, 1)),
                              HostRow("odd ip", 25002, "g4", std::vector<uint8_t>(20, '1'))});
    client->QueryHostList("Tumblecrest");
    FramesUntil(1, server);
    EXPECT_THAT(Log(), ElementsAre("lobby:OnMasterServerEvent:4"));
    EXPECT_THAT(server.queries, ElementsAre("Tumblecrest"));
    const std::vector<HostData>& hosts = client->GetHostList();
    ASSERT_EQ(2u, hosts.size());
    EXPECT_EQ("castle", hosts[0].gameName);
    // No cell of the row holds the game type; it matches the name that was queried.
    EXPECT_EQ("Tumblecrest", hosts[0].gameType);
    // Three slots were sent and two addresses come out: the slot left at zero yields no entry.
    EXPECT_THAT(hosts[0].ip, ElementsAre("10.0.0.7", "192.168.1.2"));
    EXPECT_EQ(25000, hosts[0].port);
    EXPECT_EQ(4, hosts[0].connectedPlayers);
    EXPECT_EQ("hello", hosts[0].comment);
    EXPECT_EQ("g1", hosts[0].guid);
    EXPECT_EQ("odd ip", hosts[1].gameName);
    EXPECT_THAT(hosts[1].ip, IsEmpty());
    // One report for each dropped row. The odd address block has its own message, checked next,
    // and does not count here.
    EXPECT_EQ(2, ReportCount("Received malformed data in the host list from the master server\n"));
    EXPECT_EQ(1, ReportCount("Malformed data inside IP information packet. Size was 20.000000"));
}

TEST_F(MasterServerTest, RedirectsComeOnlyFromTheConnectedMasterServer)
{
    // Connects the client to the first server and makes that server remember the client's socket,
    // which the later SendToClient call relies on.
    client->QueryHostList("Tumblecrest");
    FramesUntil(1, server);
    Log().clear();
    FakeMasterServer second;
    second.hosts = HostTable({HostRow("moved", 25000, "g9", Slots({"10.0.0.1"}, 1))});
    // Address A: the second server; B: a facilitator. Each address is complemented.
    auto redirect = [](const netkit::NetAddress& a)
    {
        std::vector<uint8_t> bytes = {netkit::kMasterServerRedirect};
        for (const netkit::NetAddress& address : {a, netkit::NetAddress{0x0a000001, 50005}})
        {
            const uint32_t complement = ~address.ipv4;
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<uint8_t>(complement >> shift));
            bytes.push_back(static_cast<uint8_t>(address.port >> 8));
            bytes.push_back(static_cast<uint8_t>(address.port));
        }
        return bytes;
    };
    // From anyone else the redirect changes nothing.
    client->ProcessPacket({netkit::NetAddress{INADDR_LOOPBACK, 1}, redirect(second.Address())});
    // The forged sender has the right IP address and differs only in its port, so the comparison
    // must cover both.
    EXPECT_EQ(server.Address(), client->GetMasterServerAddress());

    server.SendToClient(redirect(second.Address()));
    // From here the second server is the one served. The test does not query again: the client
    // repeats its last query at the new address by itself, which the queries of the second server
    // show below.
    FramesUntil(1, second);
    EXPECT_EQ(second.Address(), client->GetMasterServerAddress());
    EXPECT_THAT(second.queries, ElementsAre("Tumblecrest"));
    EXPECT_THAT(Log(), ElementsAre("lobby:OnMasterServerEvent:4"));
    ASSERT_EQ(1u, client->GetHostList().size());
    EXPECT_EQ("moved", client->GetHostList()[0].gameName);

    second.SendToClient({netkit::kDisconnectionNotification});
    // Without this the event line of the host list would satisfy FramesUntil at once, before the
    // notification is handled.
    Log().clear();
    FramesUntil(1, second);
    EXPECT_THAT(Log(), ElementsAre("lobby:OnDisconnectedFromMasterServer:19"));
}

TEST_F(MasterServerTest, TextMessagesAreReportedOnlyWhenTheirLengthFitsThePacket)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> packet;
        std::string report; // "" for none
    };
    // After the leading byte come four length bytes, high byte first, then the text. The second
    // case claims 9 bytes but carries 2, so nothing may be reported. The third carries printf
    // conversions, which must come out unchanged: the text is data, not a format string.
    const std::vector<Case> cases = {
        {"length 0", {202, 0, 0, 0, 0}, ""},
        {"passes the packet", {202, 0, 0, 0, 9, 'a', 'b'}, ""},
        {"fits", {202, 0, 0, 0, 4, '%', 's', '%', 'n'}, "Message from master server: %s%n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The report list is shared between the cases, and the check below compares all of it.
        s_Reports.clear();
        client->ProcessPacket({server.Address(), c.packet});
        std::vector<std::string> reports;
        for (const Report& r : s_Reports)
            reports.push_back(r.message);
        if (c.report.empty())
        {
            EXPECT_THAT(reports, IsEmpty());
        }
        else
        {
            EXPECT_THAT(reports, ElementsAre(c.report));
        }
    }
}

TEST_F(MasterServerTest, TheQueryPeerShutsDownTwentySecondsAfterTheLastQuery)
{
    client->QueryHostList("Tumblecrest");
    FramesUntil(1, server);
    ASSERT_TRUE(client->IsQueryPeerActive());
    // The clock stood still during FramesUntil, so the steps add up from the query: 15, then 20,
    // then 21 seconds. Only the last is past the limit.
    Frame(15.0);
    EXPECT_TRUE(client->IsQueryPeerActive());
    Frame(5.0);
    EXPECT_TRUE(client->IsQueryPeerActive()) << "exactly 20 seconds is not more than 20";
    Frame(1.0);
    EXPECT_FALSE(client->IsQueryPeerActive());
}

TEST_F(MasterServerTest, WithoutANetworkManagerHostStepsReportOnceAndSendNothing)
{
    // Each call sends its own event to the behaviour, but the report about the network manager
    // appears once for all three steps. SendHostUpdate adds no event.
    client->RegisterHost("Tumblecrest", "castle", "");
    client->RegisterHost("Tumblecrest", "castle", "");
    client->SendHostUpdate();
    EXPECT_EQ(1, ReportCount("Host registration with the master server needs a network manager, which this build "
                             "does not have."));
    EXPECT_THAT(Log(), ElementsAre("lobby:OnMasterServerEvent:2", "lobby:OnMasterServerEvent:2"));
    // Collects anything the client might have sent, so that the empty query list means something.
    server.Serve();
    EXPECT_THAT(server.queries, IsEmpty());
    // An empty game type and an empty game name each give an event of their own, 0 and 1, in place
    // of the 2 seen above.
    client->RegisterHost("", "castle", "");
    client->RegisterHost("Tumblecrest", "", "");
    EXPECT_THAT(Log(), ElementsAre("lobby:OnMasterServerEvent:2", "lobby:OnMasterServerEvent:2",
                                   "lobby:OnMasterServerEvent:0", "lobby:OnMasterServerEvent:1"));
}
} // namespace
} // namespace behtest
