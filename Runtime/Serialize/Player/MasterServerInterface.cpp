/*
 * Runs host-list queries as a small state machine driven by NetworkUpdate. QueryHostList either
 * sends the query over an open connection or starts a connection and sets m_PendingQueryConnect.
 * NetworkUpdate later receives the packets and hands them to ProcessPacket, which repeats the
 * query once the connection is accepted. A reply replaces m_HostList and is announced by
 * broadcast, so callers read GetHostList after the event.
 */
#include "Runtime/Serialize/Player/MasterServerInterface.h"

#include "Platform/Clock/Clock.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/SceneQueries.h"
#include "Runtime/Core/Utilities/Word.h"

#include <cmath>

namespace
{
// The default endpoint: this build resolves it to the loopback address, so a client that was never
// given an address never reaches a public server.
constexpr const char* kDefaultMasterServerHost = "127.0.0.1";
// Without a network manager the log functions run at debug level 0: errors only.
constexpr int kDebugLevelWithoutNetworkManager = 0;

// Whole seconds, rounded down, so the time limits below compare integers: 12.9 seconds after
// startup counts as 12.
int64_t NowSeconds()
{
    return static_cast<int64_t>(std::floor(GetTimeSinceStartup()));
}

// Remote text is always an argument, never a format.
void NetworkError(const std::string& text)
{
    ReportMessage(text.c_str(), 0, "", 0, kModeError);
}

void NetworkInfo(const std::string& text)
{
    if (kDebugLevelWithoutNetworkManager >= 1)
        ReportMessage(text.c_str(), 0, "", 0, kModeLog);
}

void ReportError(const char* text)
{
    ReportMessage(text, 0, "", 0, kModeError);
}
} // namespace

void SendNetworkMessageToAll(const MessageIdentifier& message, int32_t value)
{
    MessageData data(kMessageParameterInt, value);
    BroadcastToAllGameObjects(message, data);
}

void MasterServerInterface::RegisterClass()
{
    RegisterObjectClass<MasterServerInterface>();
}

void MasterServerInterface::SetMasterServerAddress(uint32_t ipv4, uint16_t port)
{
    m_MasterServer = {ipv4, port};
}

void MasterServerInterface::ResolveMasterServerAddress()
{
    // A nonzero address is kept, so one set explicitly or taken from a redirect survives. The port
    // is not touched: after SetMasterServerAddress(0, 5000) the default host is used with port
    // 5000.
    if (m_MasterServer.ipv4 != 0)
        return;
    uint32_t address = 0;
    if (netkit::ParseIPv4(kDefaultMasterServerHost, address))
        m_MasterServer.ipv4 = address;
    else
        ReportError("Cannot resolve master server address, you must be connected to the internet before using it or "
                    "set the address to something accessible to you.");
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Stamped before the early returns, so even a call that is dropped or refused restarts the
    // 20-second idle limit in NetworkUpdate.
    m_LastQueryTime = NowSeconds();
    // While a connection is being made, a further call is dropped together with its game type:
    // asking for A and then B before acceptance sends the query for A.
    if (m_PendingQueryConnect)
        return;
    if (gameType.empty())
    {
        ReportError("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    ResolveMasterServerAddress();
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServer))
    {
        m_QueryPeer->Send(netkit::MakeTableQuery(m_Version, m_GameType), m_MasterServer);
        return;
    }
    ConnectForQuery();
    // Nothing has been sent yet: the accepted-connection packet clears this flag and calls
    // QueryHostList again with the stored game type.
    m_PendingQueryConnect = true;
}

void MasterServerInterface::ConnectForQuery()
{
    ResolveMasterServerAddress();
    if (!m_QueryPeer->Startup(1))
        SendNetworkMessageToAll(kFailedToConnectToMasterServer, -2);
    const std::string host = netkit::AddressToText(m_MasterServer);
    if (!m_QueryPeer->Connect(host.c_str(), m_MasterServer.port))
    {
        // Below the connection limit the failure is logged and broadcast; at the limit it is only
        // logged, so game objects hear nothing of it.
        if (m_QueryPeer->GetConnectionCount() < m_QueryPeer->GetMaxConnections())
        {
            ReportError("Internal error while attempting to connect to master server.");
            SendNetworkMessageToAll(kFailedToConnectToMasterServer, -3);
        }
        else
            ReportError("Internal error while connecting to master server. Too many connected peers.");
    }
}

bool MasterServerInterface::HostStepWithoutNetworkManager()
{
    // Slot 13 has no class in this build: a host cannot be advertised. Said once; nothing is sent.
    if (!m_ReportedNoNetworkManager)
    {
        m_ReportedNoNetworkManager = true;
        ReportError("Host registration with the master server needs a network manager, which this build does not "
                    "have.");
    }
    return true;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    if (m_PendingHostConnect)
        return;
    if (NowSeconds() - 2 < m_LastUpdateTime && m_LastUpdateTime != 0)
        return;
    // Each refusal logs an error and broadcasts kMasterServerEvent with its own value: 0 for an
    // empty game type, 1 for an empty name, 2 when both are given but no host is running.
    if (gameType.empty())
    {
        ReportError("Empty game type given during host registration, aborting");
        SendNetworkMessageToAll(kMasterServerEvent, 0);
        return;
    }
    if (gameName.empty())
    {
        ReportError("Empty game name given during host registration, aborting");
        SendNetworkMessageToAll(kMasterServerEvent, 1);
        return;
    }
    // The listen port is the network manager's; without one the host is not running.
    HostStepWithoutNetworkManager();
    ReportError("It's not possible to register a host until it is running.");
    SendNetworkMessageToAll(kMasterServerEvent, 2);
}

void MasterServerInterface::SendHostUpdate()
{
    HostStepWithoutNetworkManager();
}

void MasterServerInterface::NetworkUpdate()
{
    if (m_QueryPeer == nullptr)
        return;
    const int64_t now = NowSeconds();
    // A negative value means no time has been taken yet, so the idle limit counts from the first
    // update.
    if (m_LastQueryTime < 0)
        m_LastQueryTime = now;
    if (m_UpdateRate >= 1 && m_Registered && now - m_LastUpdateTime > m_UpdateRate && m_GameName.size() >= 2 &&
        !m_PendingHostConnect)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    // Closes an idle connection. With the last query at second 100 the peer stays up at 120, where
    // the difference is exactly 20, and is shut down at 121.
    if (!m_Registered && !m_PendingHostConnect && now - m_LastQueryTime > 20)
    {
        m_QueryPeer->Shutdown(50);
        return;
    }
    netkit::Packet packet;
    // IsActive is asked again before each Receive because ProcessPacket can shut the peer down, as
    // the redirect case does.
    while (m_QueryPeer->IsActive() && m_QueryPeer->Receive(packet))
        ProcessPacket(packet);
}

void MasterServerInterface::ProcessPacket(const netkit::Packet& packet)
{
    if (packet.data.empty())
        return;
    const uint8_t* bytes = packet.data.data();
    const size_t length = packet.data.size();
    const std::string sender = netkit::AddressToText(packet.sender);
    switch (bytes[0])
    {
    case netkit::kConnectionRequestAccepted:
        NetworkInfo("Connected to master server at " + sender);
        if (m_PendingHostConnect)
        {
            m_PendingHostConnect = false;
            RegisterHost(m_GameType, m_GameName, m_Comment);
        }
        if (m_PendingQueryConnect)
        {
            // The flag is cleared first because QueryHostList returns at once while it is set; in
            // the other order the waiting query would not be sent.
            m_PendingQueryConnect = false;
            QueryHostList(m_GameType);
        }
        break;
    case netkit::kConnectionAttemptFailed:
        NetworkError("Failed to connect to master server at " + sender);
        SendNetworkMessageToAll(kFailedToConnectToMasterServer, 15);
        m_PendingHostConnect = false;
        m_Registered = false;
        break;
    case netkit::kAlreadyConnected:
        NetworkError("Already connected to the master server, the server probably hasn't cleaned up because of "
                     "an abrupt disconnection.");
        SendNetworkMessageToAll(kFailedToConnectToMasterServer, 16);
        m_PendingQueryConnect = false;
        break;
    case netkit::kDisconnectionNotification:
        NetworkInfo("Disconnected from master server");
        SendNetworkMessageToAll(kDisconnectedFromMasterServer, 19);
        m_PendingQueryConnect = false;
        break;
    case netkit::kConnectionLost:
        NetworkError("Connection with master server lost");
        SendNetworkMessageToAll(kDisconnectedFromMasterServer, 20);
        m_PendingQueryConnect = false;
        break;
    case netkit::kConnectionBanned:
        NetworkError("Temporarily banned from the master server");
        SendNetworkMessageToAll(kFailedToConnectToMasterServer, 22);
        break;
    case netkit::kDatabaseQueryReply:
    {
        NetworkInfo("Incoming host list query response from master server.");
        netkit::Table table;
        const bool read = netkit::ReadTable(bytes + 1, length - 1, table);
        // The old list goes whatever the outcome: an unreadable table leaves an empty list, and
        // event 4 is still broadcast below.
        m_HostList.clear();
        for (const netkit::TableRow& row : read ? table.rows : std::vector<netkit::TableRow>())
        {
            // Null stands for both a column past the row's end and an empty cell. A row of 12
            // cells has indexes 0 to 11, so cell(12) is null and the row is rejected for its
            // missing guid.
            auto cell = [&row](size_t i) -> const netkit::TableCell*
            { return i < row.cells.size() && !row.cells[i].isEmpty ? &row.cells[i] : nullptr; };
            const netkit::TableCell* name = cell(5);
            const netkit::TableCell* ip = cell(9);
            const netkit::TableCell* port = cell(10);
            const netkit::TableCell* guid = cell(12);
            // Name, address, port and guid are required, and a row lacking one is skipped while
            // the other rows are kept. The remaining columns fall back to 0, false or an empty
            // string.
            if (name == nullptr || name->type != netkit::kCellText || ip == nullptr || ip->data.empty() ||
                port == nullptr || port->number == 0 || guid == nullptr || guid->type != netkit::kCellText)
            {
                ReportError("Received malformed data in the host list from the master server\n");
                continue;
            }
            auto number = [&cell](size_t i)
            {
                const netkit::TableCell* c = cell(i);
                const double v = c != nullptr ? c->number : 0;
                // Converting a double outside the int32 range is undefined in C++, so such values,
                // NaN and infinities become 0: 3.9 gives 3, and 2147483648 gives 0.
                return std::isfinite(v) && std::fabs(v) < 2147483648.0 ? static_cast<int32_t>(v) : 0;
            };
            HostData host;
            host.useNat = number(4);
            host.gameType = m_GameType;
            host.gameName = name->text;
            host.connectedPlayers = number(6);
            host.playerLimit = number(7);
            // Unreadable address data is reported but does not drop the row; the host is still
            // added.
            if (!netkit::ReadAddressSlots(ip->data, host.ip))
                ReportError(FormatString("Malformed data inside IP information packet. Size was %f",
                                         static_cast<double>(ip->data.size()))
                                .c_str());
            host.port = number(10);
            host.passwordProtected = number(8) != 0;
            const netkit::TableCell* comment = cell(11);
            host.comment = comment != nullptr ? comment->text : std::string();
            host.guid = guid->text;
            m_HostList.push_back(std::move(host));
        }
        // Sent once the list is complete, so a handler that calls GetHostList sees the new rows.
        SendNetworkMessageToAll(kMasterServerEvent, 4);
        break;
    }
    case netkit::kDatabaseUnknownTable:
        ReportError("Unkown game type");
        break;
    case netkit::kDatabaseIncorrectPassword:
        ReportError("Incorrect master server password");
        break;
    case netkit::kMasterServerRowIdentifier:
    {
        uint32_t identifier = 0;
        if (!netkit::ReadRowIdentifier(bytes, length, identifier))
            break;
        NetworkInfo(FormatString("Received identifier %u from master server", identifier).c_str());
        SendNetworkMessageToAll(kMasterServerEvent, 3);
        // Stored as signed; GetRowIdentifier casts it back, so identifiers above 2147483647 come
        // out unchanged.
        m_RowIdentifier = static_cast<int32_t>(identifier);
        break;
    }
    case netkit::kMasterServerRedirect:
    {
        netkit::NetAddress a, b;
        // Redirects are taken only from the master server this client is connected to.
        if (packet.sender != m_MasterServer || !netkit::ReadRedirect(bytes, length, a, b))
            break;
        // The address has to change and the peer has to shut down before QueryHostList runs: the
        // query then finds no active peer and connects to the new server, using the stored game
        // type again.
        m_MasterServer = a;
        m_PendingHostConnect = false;
        m_Registered = false;
        NetworkInfo("Redirecting master server host list queries to " + netkit::AddressToText(a));
        NetworkInfo("Changing facilitator location to " + netkit::AddressToText(b));
        m_QueryPeer->Shutdown(200);
        QueryHostList(m_GameType);
        break;
    }
    case netkit::kMasterServerMessage:
    {
        std::string text;
        // Reported directly rather than through NetworkInfo, so the server's text is logged
        // whatever the debug level.
        if (netkit::ReadTextMessage(bytes, length, text) && !text.empty())
            ReportMessage(("Message from master server: " + text).c_str(), 0, "", 0, kModeLog);
        break;
    }
    default:
        NetworkError(FormatString("Unknown message from master server (%s) %d", sender.c_str(), bytes[0]).c_str());
        break;
    }
}

void MasterServerInterface::NetworkShutdown()
{
    // The peer object itself is kept, so a later query can start it again. The fields reset below
    // return to their initial values from the class definition, which puts the default endpoint
    // back in use.
    m_QueryPeer->Shutdown(100);
    m_HostList.clear();
    m_MasterServer = {0, kDefaultMasterServerPort};
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingHostConnect = m_PendingQueryConnect = m_Registered = false;
    m_RowIdentifier = -1;
    m_UpdateRate = 10;
    m_DedicatedServer = false;
}
