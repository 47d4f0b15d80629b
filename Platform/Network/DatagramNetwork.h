#pragma once
// The datagram layer the game's clients use: a DNS look-up that gives IPv4 addresses and IPv4 UDP sockets
// whose connect, send and receive are asynchronous, each completing on a worker thread of the back end (never
// the caller's thread). Two back ends: the in-process time service (InProcessTimeService.h), which the game
// uses, and POSIX sockets (PosixDatagramNetwork.h). The program installs one back end (SetDatagramNetwork);
// without one, clients have no network.
//
// A completion gets a result by value and must neither block nor close its socket: it hands what it learnt
// to its owner (a locked record, atomics) and returns. A completion may still run after its socket was closed; it then
// reports an error or is dropped, and its owner must not rely on either.

#include "Platform/Network/MasterServerMessages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace netkit
{
// What one asynchronous operation ended with.
struct DatagramResult
{
    bool ok = false;
    std::string error;          // why it failed (empty when ok)
    std::vector<uint8_t> bytes; // a receive: the datagram, cut to the receive's capacity
    NetAddress sender;          // a receive: who sent it
};

using DatagramCompletion = std::function<void(const DatagramResult&)>;

class DatagramSocket
{
  public:
    virtual ~DatagramSocket() = default;
    // Each Begin... answers false with the reason in `error` when the operation cannot start (the socket is
    // closed, not connected, the back end refuses); the completion is then never called.
    // Connect sets the only peer: sends go to it and receives take only its datagrams.
    virtual bool BeginConnect(const NetAddress& remote, DatagramCompletion done, std::string& error) = 0;
    virtual bool BeginSend(std::vector<uint8_t> bytes, DatagramCompletion done, std::string& error) = 0;
    // Takes the next datagram; one longer than `capacity` bytes is cut to it.
    virtual bool BeginReceive(size_t capacity, DatagramCompletion done, std::string& error) = 0;
    // Both directions: nothing more is sent or received. Close also frees the socket; both may be repeated.
    virtual void Shutdown() = 0;
    virtual void Close() = 0;
    // The peer set by a completed connect (empty before).
    virtual NetAddress GetRemote() const = 0;
};

class DatagramNetwork
{
  public:
    virtual ~DatagramNetwork() = default;
    // The host's IPv4 addresses in the answer's order; empty with the reason in `error` when the look-up
    // fails. Blocks until the answer is there.
    virtual std::vector<uint32_t> ResolveHost(const std::string& host, std::string& error) = 0;
    // A new IPv4 UDP socket; null with the reason in `error`.
    virtual std::unique_ptr<DatagramSocket> CreateUdpSocket(std::string& error) = 0;
};

// The installed back end (null: none). Set on the main thread, before clients run or while none does.
DatagramNetwork* GetDatagramNetwork();
void SetDatagramNetwork(DatagramNetwork* network);
} // namespace netkit
