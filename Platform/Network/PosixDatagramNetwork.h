#pragma once
// The datagram layer over POSIX: getaddrinfo for IPv4 addresses and UDP sockets whose operations run one
// after another on a worker thread of each socket, which also calls the completions. The game does not run
// on it (its time client talks to the in-process time service); it shows that the client speaks real UDP,
// on the loopback address only.
//
// A port can be mapped to another: a responder on this machine cannot bind a privileged port such as 123
// without rights, so a test maps the client's port 123 to the responder's own. Replies from the mapped
// port are reported as coming from the port the client asked for.

#include "Platform/Network/DatagramNetwork.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace netkit
{
class PosixDatagramNetwork final : public DatagramNetwork
{
  public:
    // Connects to `port` go to `mappedPort` instead.
    void MapPort(uint16_t port, uint16_t mappedPort);

    std::vector<uint32_t> ResolveHost(const std::string& host, std::string& error) override;
    std::unique_ptr<DatagramSocket> CreateUdpSocket(std::string& error) override;

  private:
    std::mutex m_Mutex;
    std::map<uint16_t, uint16_t> m_PortMap;
};
} // namespace netkit
