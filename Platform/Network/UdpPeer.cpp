/*
 * Runs a small connection table over one non-blocking IPv4 UDP socket and packs or reads the table
 * query message. Startup opens the socket, Connect enters an address as pending and sends the
 * request, and Receive must then be polled, because it is what marks the entry accepted when the
 * answer comes in. Receive also removes an entry when the remote ends or refuses the connection.
 * Addresses and ports are held in host byte order and swapped at the socket calls.
 */
#include "Platform/Network/UdpPeer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace netkit
{
namespace
{
sockaddr_in ToSockaddr(const NetAddress& address)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_addr.s_addr = htonl(address.ipv4);
    out.sin_port = htons(address.port);
    return out;
}
} // namespace

bool ParseIPv4(const char* text, uint32_t& address)
{
    in_addr in{};
    if (text == nullptr || inet_pton(AF_INET, text, &in) != 1)
        return false;
    address = ntohl(in.s_addr);
    return true;
}

UdpPeer::~UdpPeer()
{
    Shutdown(0);
}

bool UdpPeer::Startup(int maxConnections, uint16_t port)
{
    // A second call keeps the open socket together with its port and connection limit; the new
    // arguments are ignored.
    if (m_Socket >= 0)
        return true;
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        return false;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = htons(port);
    // Non-blocking mode lets Receive return false when nothing waits instead of stalling its
    // caller. The member is set after both steps succeed, so a failed start leaves the peer
    // inactive.
    if (bind(s, reinterpret_cast<const sockaddr*>(&any), sizeof(any)) != 0 ||
        fcntl(s, F_SETFL, fcntl(s, F_GETFL, 0) | O_NONBLOCK) != 0)
    {
        close(s);
        return false;
    }
    m_Socket = s;
    m_MaxConnections = maxConnections;
    return true;
}

void UdpPeer::Shutdown(int)
{
    if (m_Socket < 0)
        return;
    // The notifications need the open socket and the table, so they go out before both are
    // dropped. Pending entries get none.
    for (const Connection& c : m_Connections)
        if (c.accepted)
            Send({kDisconnectionNotification}, c.address);
    m_Connections.clear();
    close(m_Socket);
    m_Socket = -1;
}

UdpPeer::Connection* UdpPeer::Find(const NetAddress& address)
{
    for (Connection& c : m_Connections)
        if (c.address == address)
            return &c;
    return nullptr;
}

const UdpPeer::Connection* UdpPeer::Find(const NetAddress& address) const
{
    for (const Connection& c : m_Connections)
        if (c.address == address)
            return &c;
    return nullptr;
}

bool UdpPeer::Connect(const char* host, uint16_t port)
{
    NetAddress address;
    if (m_Socket < 0 || !ParseIPv4(host, address.ipv4))
        return false;
    address.port = port;
    // Calling again for a known address repeats the request without a second entry, even when the
    // table is full. Pending entries count towards the limit. Without an entry, Receive would drop
    // the answer.
    if (Find(address) == nullptr)
    {
        if (GetConnectionCount() >= m_MaxConnections)
            return false;
        m_Connections.push_back({address, false});
    }
    return Send({kConnectionRequest}, address);
}

bool UdpPeer::IsConnected(const NetAddress& address) const
{
    const Connection* c = Find(address);
    return c != nullptr && c->accepted;
}

void UdpPeer::CloseConnection(const NetAddress& address)
{
    for (size_t i = 0; i < m_Connections.size(); ++i)
        if (m_Connections[i].address == address)
        {
            if (m_Connections[i].accepted)
                Send({kDisconnectionNotification}, address);
            m_Connections.erase(m_Connections.begin() + static_cast<long>(i));
            return;
        }
}

bool UdpPeer::Send(const std::vector<uint8_t>& bytes, const NetAddress& to)
{
    if (m_Socket < 0 || bytes.empty())
        return false;
    const sockaddr_in target = ToSockaddr(to);
    // True means the system took the whole datagram, not that it arrived.
    return sendto(m_Socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                  sizeof(target)) == static_cast<ssize_t>(bytes.size());
}

bool UdpPeer::Receive(Packet& packet)
{
    // Larger than the biggest UDP payload over IPv4 (65507 bytes), so no message is cut short.
    uint8_t buffer[65536];
    while (m_Socket >= 0)
    {
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t n =
            recvfrom(m_Socket, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n <= 0)
            return false;
        NetAddress sender{ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
        Connection* c = Find(sender);
        if (c == nullptr)
            continue; // not a peer of ours
        if (buffer[0] == kConnectionRequestAccepted)
            c->accepted = true;
        packet.sender = sender;
        packet.data.assign(buffer, buffer + n);
        // The packet is filled first, so the caller still sees the message that ended the
        // connection, while IsConnected is already false for its sender. The erase invalidates c,
        // which must not be used after this.
        if (buffer[0] == kDisconnectionNotification || buffer[0] == kConnectionLost ||
            buffer[0] == kConnectionAttemptFailed || buffer[0] == kConnectionBanned)
            CloseConnection(sender);
        return true;
    }
    return false;
}

NetAddress UdpPeer::GetOwnAddress() const
{
    NetAddress out;
    if (m_Socket < 0)
        return out;
    sockaddr_in own{};
    socklen_t length = sizeof(own);
    if (getsockname(m_Socket, reinterpret_cast<sockaddr*>(&own), &length) == 0)
    {
        // After a start with port 0 this yields the port the system chose. The address part stays
        // 0, since the socket is bound to any local address.
        out.ipv4 = ntohl(own.sin_addr.s_addr);
        out.port = ntohs(own.sin_port);
    }
    return out;
}

std::vector<uint8_t> MakeTableQuery(const uint8_t (&version)[3], const std::string& table)
{
    // The length field has 16 bits, so a longer name is cut to 65535 bytes.
    const size_t n = table.size() < 0xffff ? table.size() : 0xffff;
    // Sized at once: GCC 12 at -O3 misreads pushes after an initializer list as writes past the end
    // (-Wstringop-overflow).
    std::vector<uint8_t> out(6 + n);
    out[0] = kDatabaseQueryTable;
    out[1] = version[0];
    out[2] = version[1];
    out[3] = version[2];
    // High byte first: a name of 300 bytes is written as 1, 44.
    out[4] = static_cast<uint8_t>(n >> 8);
    out[5] = static_cast<uint8_t>(n);
    std::copy(table.begin(), table.begin() + static_cast<long>(n), out.begin() + 6);
    return out;
}

bool ReadTableQuery(const uint8_t* packet, size_t length, uint8_t (&version)[3], std::string& table)
{
    if (packet == nullptr || length < 6 || packet[0] != kDatabaseQueryTable)
        return false;
    const size_t n = (size_t(packet[4]) << 8) | packet[5];
    // The check above guarantees at least 6 bytes, so the subtraction cannot wrap. A 9-byte packet
    // announcing 4 name bytes fails, as 4 > 3; bytes after the name are ignored.
    if (n > length - 6)
        return false;
    std::memcpy(version, packet + 1, 3);
    table.assign(reinterpret_cast<const char*>(packet + 6), n);
    return true;
}
} // namespace netkit
