// The SNTP packet, the in-process time service and the POSIX datagram layer on loopback.

#include "Platform/Network/InProcessTimeService.h"
#include "Platform/Network/PosixDatagramNetwork.h"
#include "Platform/Network/SntpPacket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
using namespace netkit;

// The results of one socket's completions, waited for on the test's thread.
class Completions
{
  public:
    DatagramCompletion Take()
    {
        return [this](const DatagramResult& result)
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Results.push_back(result);
            m_Changed.notify_all();
        };
    }
    // The n-th result (0-based), waiting up to 5 s for it.
    std::optional<DatagramResult> Wait(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (!m_Changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_Results.size() > n; }))
            return std::nullopt;
        return m_Results[n];
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Results.size();
    }

  private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<DatagramResult> m_Results;
};

// What a wait gives when it got nothing, where the test expects a failure.
DatagramResult OkResult()
{
    DatagramResult result;
    result.ok = true;
    return result;
}

std::vector<uint8_t> RequestBytes()
{
    const SntpPacket request = MakeSntpRequest();
    return std::vector<uint8_t>(request.begin(), request.end());
}

SntpPacket ReplyWith(uint8_t byte0, uint8_t stratum, SntpTimestamp transmit)
{
    SntpReplyFields fields;
    fields.leap = byte0 >> 6;
    fields.version = SntpVersion(byte0);
    fields.mode = SntpMode(byte0);
    fields.stratum = stratum;
    fields.transmit = transmit;
    return MakeSntpReply(fields);
}

// Connect, send the request and receive the reply over one socket of the network.
struct Exchange
{
    std::unique_ptr<DatagramSocket> socket;
    Completions connect, send, receive;
};

std::unique_ptr<Exchange> Begin(DatagramNetwork& network, const NetAddress& remote)
{
    auto exchange = std::make_unique<Exchange>();
    std::string error;
    exchange->socket = network.CreateUdpSocket(error);
    if (exchange->socket == nullptr)
        return nullptr;
    if (!exchange->socket->BeginConnect(remote, exchange->connect.Take(), error))
        return nullptr;
    return exchange;
}
} // namespace

TEST(SntpPacket, TheRequestIsVersion4ClientModeAndOtherwiseZero)
{
    const SntpPacket request = MakeSntpRequest();
    EXPECT_EQ(request[0], 0x23);
    for (size_t i = 1; i < request.size(); ++i)
        EXPECT_EQ(request[i], 0) << i;
}

TEST(SntpPacket, OnlySoundServerRepliesAreAccepted)
{
    const SntpTimestamp stamp{3'900'000'000u, 0x8000'0000u};
    struct Case
    {
        const char* what;
        uint8_t byte0;
        uint8_t stratum;
        SntpTimestamp transmit;
        size_t length;
        SntpReplyCheck expected;
    };
    const Case cases[] = {
        {"version 4 server", 0x24, 2, stamp, 48, SntpReplyCheck::Accepted},
        {"version 3 server", 0x1C, 1, stamp, 48, SntpReplyCheck::Accepted},
        {"stratum 15, leap bits set", 0xE4, 15, stamp, 48, SntpReplyCheck::Accepted},
        {"longer than 48 bytes", 0x24, 2, stamp, 68, SntpReplyCheck::Accepted},
        {"47 bytes", 0x24, 2, stamp, 47, SntpReplyCheck::TooShort},
        {"empty", 0x24, 2, stamp, 0, SntpReplyCheck::TooShort},
        {"client mode", 0x23, 2, stamp, 48, SntpReplyCheck::NotServerMode},
        {"broadcast mode", 0x25, 2, stamp, 48, SntpReplyCheck::NotServerMode},
        {"version 2", 0x14, 2, stamp, 48, SntpReplyCheck::UnsupportedVersion},
        {"version 5", 0x2C, 2, stamp, 48, SntpReplyCheck::UnsupportedVersion},
        {"stratum 0", 0x24, 0, stamp, 48, SntpReplyCheck::BadStratum},
        {"stratum 16", 0x24, 16, stamp, 48, SntpReplyCheck::BadStratum},
        {"no transmit time", 0x24, 2, SntpTimestamp{}, 48, SntpReplyCheck::NoTransmitTime},
        {"only a fraction", 0x24, 2, SntpTimestamp{0, 1}, 48, SntpReplyCheck::Accepted},
    };
    for (const Case& c : cases)
    {
        const SntpPacket packet = ReplyWith(c.byte0, c.stratum, c.transmit);
        std::vector<uint8_t> bytes(packet.begin(), packet.end());
        bytes.resize(c.length, 0);
        SntpTimestamp read{7, 7};
        EXPECT_EQ(ReadSntpReply(bytes, read), c.expected) << c.what;
        if (c.expected == SntpReplyCheck::Accepted)
        {
            EXPECT_EQ(read.seconds, c.transmit.seconds) << c.what;
            EXPECT_EQ(read.fraction, c.transmit.fraction) << c.what;
        }
        else
        {
            EXPECT_EQ(read.seconds, 7u) << c.what << ": a refused reply sets nothing";
        }
        EXPECT_STRNE(DescribeSntpReplyCheck(c.expected), "unknown");
    }
}

TEST(SntpPacket, UnixTimesBecomeStampsSince1900)
{
    EXPECT_EQ(SntpTimestampFromUnixNanoseconds(0).seconds, 2'208'988'800u);
    EXPECT_EQ(SntpTimestampFromUnixNanoseconds(0).fraction, 0u);
    const SntpTimestamp half = SntpTimestampFromUnixNanoseconds(1'500'000'000);
    EXPECT_EQ(half.seconds, 2'208'988'801u);
    EXPECT_EQ(half.fraction, 0x8000'0000u);
    const SntpTimestamp before = SntpTimestampFromUnixNanoseconds(-500'000'000);
    EXPECT_EQ(before.seconds, 2'208'988'799u);
    EXPECT_EQ(before.fraction, 0x8000'0000u);
}

TEST(InProcessTimeService, AnswersItsHostOnlyAndRecordsTheRequest)
{
    InProcessTimeService service;
    std::string error;
    EXPECT_EQ(service.ResolveHost(kTimeServiceHost, error), std::vector<uint32_t>{kTimeServiceAddress});
    EXPECT_TRUE(service.ResolveHost("pool.ntp.org", error).empty());
    EXPECT_NE(error.find("pool.ntp.org"), std::string::npos);

    TimeServiceSettings settings;
    settings.transmit = SntpTimestamp{3'900'000'000u, 0x4000'0000u};
    service.Configure(settings);
    std::unique_ptr<Exchange> exchange = Begin(service, {kTimeServiceAddress, kSntpPort});
    ASSERT_NE(exchange, nullptr);
    ASSERT_TRUE(exchange->connect.Wait(0).value_or(DatagramResult{}).ok);
    EXPECT_EQ(exchange->socket->GetRemote(), (NetAddress{kTimeServiceAddress, kSntpPort}));
    ASSERT_TRUE(exchange->socket->BeginSend(RequestBytes(), exchange->send.Take(), error)) << error;
    ASSERT_TRUE(exchange->send.Wait(0).value_or(DatagramResult{}).ok);
    ASSERT_TRUE(exchange->socket->BeginReceive(kSntpPacketSize, exchange->receive.Take(), error)) << error;
    const std::optional<DatagramResult> reply = exchange->receive.Wait(0);
    ASSERT_TRUE(reply && reply->ok);
    EXPECT_EQ(reply->sender, (NetAddress{kTimeServiceAddress, kSntpPort}));
    SntpTimestamp transmit;
    ASSERT_EQ(ReadSntpReply(reply->bytes, transmit), SntpReplyCheck::Accepted);
    EXPECT_EQ(transmit.seconds, 3'900'000'000u);
    EXPECT_EQ(transmit.fraction, 0x4000'0000u);

    const std::vector<TimeServiceRequest> requests = service.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].bytes, RequestBytes());
    EXPECT_EQ(requests[0].to.port, kSntpPort);
    EXPECT_EQ(service.GetOpenSockets(), 1);
    exchange->socket->Close();
    EXPECT_EQ(service.GetOpenSockets(), 0);
    EXPECT_EQ(service.GetSocketsCreated(), 1);
}

TEST(InProcessTimeService, FaultsOfTheRepliesAndTheSocket)
{
    struct Case
    {
        TimeServiceFault fault;
        SntpReplyCheck check;
        bool otherSender;
    };
    const Case cases[] = {
        {TimeServiceFault::TooShort, SntpReplyCheck::TooShort, false},
        {TimeServiceFault::ClientMode, SntpReplyCheck::NotServerMode, false},
        {TimeServiceFault::Version2, SntpReplyCheck::UnsupportedVersion, false},
        {TimeServiceFault::Stratum0, SntpReplyCheck::BadStratum, false},
        {TimeServiceFault::Stratum16, SntpReplyCheck::BadStratum, false},
        {TimeServiceFault::ZeroTransmit, SntpReplyCheck::NoTransmitTime, false},
        {TimeServiceFault::OtherSender, SntpReplyCheck::Accepted, true},
    };
    InProcessTimeService service;
    for (const Case& c : cases)
    {
        TimeServiceSettings settings;
        settings.fault = c.fault;
        settings.faultyReplies = 1;
        settings.repliesPerRequest = 2;
        service.Configure(settings);
        std::unique_ptr<Exchange> exchange = Begin(service, {kTimeServiceAddress, kSntpPort});
        ASSERT_NE(exchange, nullptr);
        ASSERT_TRUE(exchange->connect.Wait(0));
        std::string error;
        ASSERT_TRUE(exchange->socket->BeginSend(RequestBytes(), exchange->send.Take(), error));
        for (size_t i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(exchange->socket->BeginReceive(kSntpPacketSize, exchange->receive.Take(), error));
            const std::optional<DatagramResult> reply = exchange->receive.Wait(i);
            ASSERT_TRUE(reply && reply->ok) << static_cast<int>(c.fault);
            SntpTimestamp transmit;
            const bool first = i == 0;
            EXPECT_EQ(ReadSntpReply(reply->bytes, transmit), first ? c.check : SntpReplyCheck::Accepted)
                << static_cast<int>(c.fault) << " reply " << i;
            EXPECT_EQ(reply->sender.port != kSntpPort, first && c.otherSender) << static_cast<int>(c.fault);
        }
    }

    TimeServiceSettings failing;
    failing.connectFails = true;
    service.Configure(failing);
    std::unique_ptr<Exchange> refused = Begin(service, {kTimeServiceAddress, kSntpPort});
    ASSERT_NE(refused, nullptr);
    const std::optional<DatagramResult> connect = refused->connect.Wait(0);
    ASSERT_TRUE(connect);
    EXPECT_FALSE(connect->ok);
    EXPECT_FALSE(connect->error.empty());
    std::string error;
    EXPECT_FALSE(refused->socket->BeginSend(RequestBytes(), refused->send.Take(), error)) << "not connected";

    failing = TimeServiceSettings{};
    failing.sendRefused = true;
    service.Configure(failing);
    std::unique_ptr<Exchange> noSend = Begin(service, {kTimeServiceAddress, kSntpPort});
    ASSERT_TRUE(noSend->connect.Wait(0));
    EXPECT_FALSE(noSend->socket->BeginSend(RequestBytes(), noSend->send.Take(), error));
    failing.sendRefused = false;
    failing.sendFails = true;
    service.Configure(failing);
    ASSERT_TRUE(noSend->socket->BeginSend(RequestBytes(), noSend->send.Take(), error));
    EXPECT_FALSE(noSend->send.Wait(0).value_or(OkResult()).ok);
    failing.sendFails = false;
    failing.receiveFails = true;
    service.Configure(failing);
    ASSERT_TRUE(noSend->socket->BeginReceive(kSntpPacketSize, noSend->receive.Take(), error));
    EXPECT_FALSE(noSend->receive.Wait(0).value_or(OkResult()).ok);
}

TEST(InProcessTimeService, SilenceAndClosingEndAPendingReceive)
{
    TimeServiceSettings settings;
    settings.silent = true;
    InProcessTimeService service(settings);
    std::unique_ptr<Exchange> exchange = Begin(service, {kTimeServiceAddress, kSntpPort});
    ASSERT_TRUE(exchange->connect.Wait(0));
    std::string error;
    ASSERT_TRUE(exchange->socket->BeginSend(RequestBytes(), exchange->send.Take(), error));
    ASSERT_TRUE(exchange->socket->BeginReceive(kSntpPacketSize, exchange->receive.Take(), error));
    EXPECT_FALSE(exchange->socket->BeginReceive(kSntpPacketSize, exchange->receive.Take(), error)) << "one at a time";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(exchange->receive.Count(), 0u);
    EXPECT_EQ(service.GetRepliesSent(), 0);
    exchange->socket->Shutdown();
    const std::optional<DatagramResult> ended = exchange->receive.Wait(0);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(ended->ok);
    EXPECT_FALSE(exchange->socket->BeginReceive(kSntpPacketSize, exchange->receive.Take(), error));
}

TEST(InProcessTimeService, ASocketMayOutliveTheService)
{
    std::unique_ptr<DatagramSocket> socket;
    {
        InProcessTimeService service;
        std::string error;
        socket = service.CreateUdpSocket(error);
        ASSERT_NE(socket, nullptr);
    }
    std::string error;
    EXPECT_FALSE(socket->BeginConnect(
        {kTimeServiceAddress, kSntpPort}, [](const DatagramResult&) {}, error));
    socket->Close();
}

TEST(PosixDatagramNetwork, AnExchangeOnLoopbackThroughAMappedPort)
{
    // A responder on a free loopback port stands for port 123.
    const int responder = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(responder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(responder, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::getsockname(responder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<uint8_t> received;
    std::thread answer(
        [&]
        {
            uint8_t buffer[512];
            sockaddr_in from{};
            socklen_t fromLength = sizeof(from);
            const ssize_t got =
                ::recvfrom(responder, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (got <= 0)
                return;
            received.assign(buffer, buffer + got);
            SntpReplyFields fields;
            fields.transmit = SntpTimestamp{3'900'000'000u, 1u};
            const SntpPacket reply = MakeSntpReply(fields);
            ::sendto(responder, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&from), fromLength);
        });

    PosixDatagramNetwork network;
    network.MapPort(kSntpPort, ntohs(address.sin_port));
    std::string error;
    const std::vector<uint32_t> loopback = network.ResolveHost("127.0.0.1", error);
    ASSERT_EQ(loopback, std::vector<uint32_t>{0x7F000001u}) << error;
    std::unique_ptr<Exchange> exchange = Begin(network, {loopback[0], kSntpPort});
    ASSERT_NE(exchange, nullptr);
    ASSERT_TRUE(exchange->connect.Wait(0).value_or(DatagramResult{}).ok);
    ASSERT_TRUE(exchange->socket->BeginSend(RequestBytes(), exchange->send.Take(), error)) << error;
    ASSERT_TRUE(exchange->send.Wait(0).value_or(DatagramResult{}).ok);
    ASSERT_TRUE(exchange->socket->BeginReceive(kSntpPacketSize, exchange->receive.Take(), error)) << error;
    const std::optional<DatagramResult> reply = exchange->receive.Wait(0);
    answer.join();
    ::close(responder);
    ASSERT_TRUE(reply && reply->ok) << (reply ? reply->error : "no reply");
    EXPECT_EQ(reply->sender, (NetAddress{0x7F000001u, kSntpPort})) << "reported as the port asked for";
    SntpTimestamp transmit;
    EXPECT_EQ(ReadSntpReply(reply->bytes, transmit), SntpReplyCheck::Accepted);
    EXPECT_EQ(transmit.fraction, 1u);
    EXPECT_EQ(received, RequestBytes());

    // A receive that waits ends when the socket closes.
    ASSERT_TRUE(exchange->socket->BeginReceive(kSntpPacketSize, exchange->receive.Take(), error));
    exchange->socket->Close();
    const std::optional<DatagramResult> ended = exchange->receive.Wait(1);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(ended->ok);
}
