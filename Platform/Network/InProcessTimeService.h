#pragma once
// The in-process time service: the datagram back end the game runs on. Its resolver knows one host name
// (the configured time server) and answers it with a documentation address that nothing real listens on;
// its SNTP responder answers every request sent to that address's port 123 from a worker thread, with the
// system clock (shifted by a configured offset) or a fixed stamp. What a test needs to drive each path of
// a client is configuration: a failing look-up, a reply delay, silence, malformed replies or replies from
// another sender, and connect, send and receive errors. The service records the requests it received.
//
// No byte leaves the process. Every completion and reply runs on the service's one worker thread; the
// settings and the records are locked, so a test may change the settings while a client runs.

#include "Platform/Network/DatagramNetwork.h"
#include "Platform/Network/SntpPacket.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace netkit
{
// The host name the game's time client asks for; reserved, so no real resolver ever answers it.
inline constexpr const char* kTimeServiceHost = "time.tumblecrest.invalid";
// 192.0.2.123 (TEST-NET-1), host byte order: the service's address.
inline constexpr uint32_t kTimeServiceAddress = 0xC000027Bu;

// What is wrong with the service's replies (tests of a client's checks).
enum class TimeServiceFault
{
    None,
    TooShort,     // 47 bytes
    ClientMode,   // mode 3
    Version2,     // version 2
    Stratum0,     // stratum 0 ("kiss of death")
    Stratum16,    // stratum 16 (unsynchronised)
    ZeroTransmit, // transmit stamp 0
    OtherSender,  // a good reply, but from another port of the service's address
};

struct TimeServiceSettings
{
    std::string host = kTimeServiceHost;
    bool lookupFails = false;
    // The answer's transmit stamp: the system clock plus this many milliseconds, unless `transmit` is set.
    int64_t clockOffsetMilliseconds = 0;
    std::optional<SntpTimestamp> transmit;
    // Real milliseconds between a request and its reply.
    int replyDelayMilliseconds = 0;
    // Requests get no reply.
    bool silent = false;
    // Replies to each request, one after the other (a faulty one first, then a sound one).
    int repliesPerRequest = 1;
    // The first `faultyReplies` replies (all when negative) carry the fault; later ones are sound.
    TimeServiceFault fault = TimeServiceFault::None;
    int faultyReplies = -1;
    bool connectFails = false; // a connect completes with an error
    bool sendRefused = false;  // BeginSend refuses
    bool sendFails = false;    // a send completes with an error
    bool receiveFails = false; // a receive completes with an error
};

// A datagram the service received.
struct TimeServiceRequest
{
    std::vector<uint8_t> bytes;
    NetAddress from;
    NetAddress to;
};

class InProcessTimeService final : public DatagramNetwork
{
  public:
    explicit InProcessTimeService(TimeServiceSettings settings = {});
    ~InProcessTimeService() override;
    InProcessTimeService(const InProcessTimeService&) = delete;
    InProcessTimeService& operator=(const InProcessTimeService&) = delete;

    void Configure(const TimeServiceSettings& settings);
    TimeServiceSettings GetSettings() const;

    std::vector<TimeServiceRequest> GetRequests() const;
    int GetLookupCount() const;
    int GetSocketsCreated() const;
    int GetOpenSockets() const;
    int GetRepliesSent() const;

    std::vector<uint32_t> ResolveHost(const std::string& host, std::string& error) override;
    std::unique_ptr<DatagramSocket> CreateUdpSocket(std::string& error) override;

    struct Core;

  private:
    // Shared with the sockets, so a socket that outlives the service finds it stopped, not freed.
    std::shared_ptr<Core> m_Core;
};
} // namespace netkit
