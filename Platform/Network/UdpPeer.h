#pragma once
// The networking kit's peer over one UDP socket: connections by a one-byte handshake (the caller sends a
// connection request, the remote answers "connection accepted"), datagrams that are one message each (the
// first byte its identifier), and the database client's table query. The peer talks only to the addresses
// it connects to: datagrams from any other sender are dropped before the caller sees them.

#include "Platform/Network/MasterServerMessages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace netkit
{
constexpr uint8_t kConnectionRequest = 4;
constexpr uint8_t kDatabaseQueryTable = 76;

struct Packet
{
    NetAddress sender;
    std::vector<uint8_t> data;
};

class UdpPeer
{
  public:
    ~UdpPeer();
    // Opens the socket on any local address with the given port (0: any).
    bool Startup(int maxConnections, uint16_t port = 0);
    bool IsActive() const { return m_Socket >= 0; }
    // Tells every connection the peer goes, then closes the socket.
    void Shutdown(int waitMilliseconds);
    // Sends the connection request; false (nothing sent) when inactive, the text is no IPv4 address or the
    // connection table is full.
    bool Connect(const char* host, uint16_t port);
    // Connected (connections in progress not counted).
    bool IsConnected(const NetAddress& address) const;
    void CloseConnection(const NetAddress& address);
    int GetConnectionCount() const { return static_cast<int>(m_Connections.size()); }
    int GetMaxConnections() const { return m_MaxConnections; }
    bool Send(const std::vector<uint8_t>& bytes, const NetAddress& to);
    // The next waiting message from a connection or a pending connect; false when none waits.
    bool Receive(Packet& packet);
    NetAddress GetOwnAddress() const;

  private:
    struct Connection
    {
        NetAddress address;
        bool accepted = false;
    };
    Connection* Find(const NetAddress& address);
    const Connection* Find(const NetAddress& address) const;

    int m_Socket = -1;
    int m_MaxConnections = 0;
    std::vector<Connection> m_Connections;
};

// The database client's table query: the protocol version bytes, the table name, no password, all columns,
// no filters and no row identifiers.
std::vector<uint8_t> MakeTableQuery(const uint8_t (&version)[3], const std::string& table);
// Reads a table query (the fake master server); false for a malformed one.
bool ReadTableQuery(const uint8_t* packet, size_t length, uint8_t (&version)[3], std::string& table);
// Parses dotted IPv4 text only (no name lookup).
bool ParseIPv4(const char* text, uint32_t& address);
} // namespace netkit
