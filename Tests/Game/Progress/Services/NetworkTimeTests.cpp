// The network clock of level 0 through the real player loop: one exchange against the in-process time
// service, pauses and resumes, failures that keep the stored offset, replies that are ignored, the stored
// entries at start, and one exchange over POSIX sockets on loopback.

#include "Platform/Network/PosixDatagramNetwork.h"
#include "Tests/Game/Progress/Services/ServicesTestSupport.h"

#include <arpa/inet.h>
#include <iostream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using Tumblecrest::DateTime;
using Tumblecrest::DateTimeKind;

constexpr int64_t kTicksPerSecond = DateTime::kTicksPerSecond;
// Subtracting this from a date's ticks gives the time since the start of 1900, where SNTP seconds
// begin.
constexpr int64_t kSntpEpochTicks = Tumblecrest::detail::DaysFromCivil(1900, 1, 1) * DateTime::kTicksPerDay;

// The stamp of a date (whole seconds) with a fraction.
netkit::SntpTimestamp StampOf(const DateTime& time, uint32_t fraction)
{
    // The division drops any part of a second held in the ticks, which is why the fraction is a
    // separate argument. It counts in units of 2^-32 seconds. The seconds must fit 32 bits, so a
    // date before 1900 or past the era's end in 2036 would wrap.
    return {static_cast<uint32_t>((time.ticks - kSntpEpochTicks) / kTicksPerSecond), fraction};
}

// 2026-12-16 12:00:00.5: an hour and half a second ahead of the device.
const DateTime kServerTime = DateTime::FromParts(2026, 12, 16, 12, 0, 0);
// Must stay below kServerTime, whose ticks it reads during initialisation. The fraction
// 0x8000'0000 is half of 2^32, so half a second.
const netkit::SntpTimestamp kServerStamp = StampOf(kServerTime, 0x8000'0000u);
// With 10,000,000 ticks to the second this is 36,000,000,000 + 5,000,000 = 36,005,000,000, the
// number the tests look for in the log and in the stored text.
constexpr int64_t kServerOffset = 3600 * kTicksPerSecond + kTicksPerSecond / 2;

// Couples the time service's settings with the clock's state. That state is static, so the
// conditions polled here need no clock object.
class NetworkTimeTest : public ServicesTest
{
  protected:
    // A caller that leaves the transmit stamp unset gets kServerStamp; a stamp it has chosen is
    // kept. The settings should be in place before the frames or the resume that start the
    // exchange.
    void Answer(netkit::TimeServiceSettings settings = {})
    {
        if (!settings.transmit)
            settings.transmit = kServerStamp;
        m_Service.Configure(settings);
    }
    // The result must be checked by the caller, as the run can end without a sync. After an
    // earlier success, a resume has to come first, or the wait concerns the old exchange.
    bool RunUntilSynced()
    {
        return RunUntil([] { return NetworkTime::IsSynced(); });
    }
    bool RunUntilEnded()
    {
        return RunUntil([] { return !NetworkTime::IsExchangeRunning(); });
    }
};
} // namespace

TEST(NetworkTimeStamp, ATransmitStampBecomesWholeMillisecondsAfter1900)
{
    struct Case
    {
        uint32_t seconds;
        uint32_t fraction;
        int64_t millisecondsAfter1900;
    };
    // The fraction is worth fraction * 1000 / 2^32 milliseconds, rounded down. 0x0041'8937 is
    // 4,294,967, and times 1000 that is 4,294,967,000, just below 2^32 = 4,294,967,296, so it
    // gives 0; one unit more would give 1. The last row needs 64-bit arithmetic, since its
    // milliseconds no longer fit 32 bits.
    const Case cases[] = {
        {0, 0, 0},
        {1, 0x8000'0000u, 1500},              // only the top bit: half a second
        {1, 0xFFFF'FFFFu, 1999},              // all ones: 999 ms, truncated
        {0, 0x0041'8937u, 0},                 // just under a millisecond
        {0xFFFF'FFFFu, 0, 4'294'967'295'000}, // the end of the era (2036) stays exact
    };
    for (const Case& c : cases)
    {
        const DateTime time = NetworkTime::TimeOfTransmitStamp({c.seconds, c.fraction});
        // A millisecond is 10,000 ticks. Because the comparison is exact, leftover ticks below a
        // millisecond would fail it.
        EXPECT_EQ(time.ticks - kSntpEpochTicks, c.millisecondsAfter1900 * 10'000) << c.seconds << " " << c.fraction;
        EXPECT_EQ(time.kind, DateTimeKind::Unspecified);
    }
    EXPECT_EQ(NetworkTime::TimeOfTransmitStamp(kServerStamp).ticks, kServerTime.ticks + kTicksPerSecond / 2);
}

TEST(NetworkTimeStamp, StoredNumbersAreWholeSigned64BitDecimals)
{
    // An empty value means that the text is rejected as a whole, which keeps it apart from a
    // stored "0".
    struct Case
    {
        const char* text;
        std::optional<int64_t> value;
    };
    // One sign may precede the digits, and nothing else may surround them, not even a space. Both
    // ends of the 64-bit range are accepted, while the number one above INT64_MAX is rejected and
    // not clamped.
    const Case cases[] = {
        {"0", 0},
        {"-36000000000", -36'000'000'000},
        {"+5", 5},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1e3", std::nullopt},
        {"+", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetworkTime::ParseStoredNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(NetworkTimeTest, OneExchangeThroughThePlayerLoopSetsOffsetAndLastNetworkTime)
{
    Answer();
    NetworkTime* clock = LevelClock();
    ASSERT_TRUE(IsLive(clock));
    ASSERT_TRUE(RunUntilSynced()) << ConsoleText();

    // What the service received: the bare client request, to port 123 of the address its name resolved to.
    const std::vector<netkit::TimeServiceRequest> requests = m_Service.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].bytes.size(), 48u);
    // 0x23 is 00 100 011 in binary: no leap warning, version 4, mode 3 for a client.
    EXPECT_EQ(requests[0].bytes[0], 0x23);
    // The transmit field is among these zero bytes, so the request does not carry the device's
    // time.
    for (size_t i = 1; i < requests[0].bytes.size(); ++i)
        EXPECT_EQ(requests[0].bytes[i], 0) << "byte " << i;
    EXPECT_EQ(requests[0].to.port, 123);
    EXPECT_EQ(requests[0].to.ipv4, netkit::kTimeServiceAddress);

    // The device clock stood still, so the answer is taken as of the send time.
    EXPECT_EQ(NetworkTime::LastNetworkTime().ticks, kServerTime.ticks + kTicksPerSecond / 2);
    EXPECT_EQ(NetworkTime::LastNetworkTime().kind, DateTimeKind::Unspecified);
    EXPECT_EQ(NetworkTime::Offset(), kServerOffset);
    // Now is the device time plus the offset, so it stays right only as long as the offset belongs
    // to the current device clock.
    EXPECT_EQ(NetworkTime::Now().ticks, DeviceNow().ticks + kServerOffset);
    std::cout << "offset " << NetworkTime::Offset() << " ticks, last network time "
              << NetworkTime::LastNetworkTime().ToText() << "\n";
    EXPECT_TRUE(ConsoleHas("Network time: offset 36005000000 ticks, last network time 2026-12-16 12:00:00"))
        << ConsoleText();

    // Stored, and the exchange is over.
    EXPECT_EQ(StoredText(NetworkTime::kOffsetKey), "36005000000");
    // The stored form is the text of ToBinary, not of the bare ticks; whoever reads the entry must
    // undo that.
    EXPECT_EQ(StoredText(NetworkTime::kLastNetworkTimeKey), std::to_string(NetworkTime::LastNetworkTime().ToBinary()));
    EXPECT_FALSE(NetworkTime::IsExchangeRunning());
    // One socket created and none open shows that the exchange closed its own socket after the
    // answer.
    EXPECT_EQ(m_Service.GetOpenSockets(), 0);
    EXPECT_EQ(m_Service.GetSocketsCreated(), 1);

    // A device clock set forward gains nothing: Now follows the network.
    s_DeviceTicks.fetch_add(3 * DateTime::kTicksPerDay);
    EXPECT_EQ(NetworkTime::Now().ticks, DeviceNow().ticks + kServerOffset);
}

TEST_F(NetworkTimeTest, PausingWhileAnExchangeWaitsStartsNoSecondOneAndAResumeAfterItEndedDoes)
{
    // A stored offset of one hour behind holds until an exchange succeeds.
    Store(NetworkTime::kOffsetKey, "-36000000000");
    netkit::TimeServiceSettings silent;
    silent.silent = true;
    m_Service.Configure(silent);
    // Waiting for IsSent puts the pauses below into the phase in which the request is out and no
    // answer has come. Pausing earlier would test another step of the exchange.
    ASSERT_TRUE(RunUntil([] { return NetworkTime::IsSent(); }));
    EXPECT_EQ(NetworkTime::Now().ticks, DeviceNow().ticks - 36'000'000'000);

    PauseAndResume();
    PauseAndResume();
    // Lets the loop go on for a while, so that a second exchange wrongly started by the resumes
    // would show up in the socket and request counts.
    RunRealTime(30);
    EXPECT_TRUE(NetworkTime::IsExchangeRunning());
    EXPECT_EQ(m_Service.GetSocketsCreated(), 1);
    EXPECT_EQ(m_Service.GetRequests().size(), 1u);

    // No answer within the time-out: the socket is closed, the stored offset kept.
    Frame(NetworkTime::kExchangeTimeoutSeconds);
    Frame(0.001);
    EXPECT_FALSE(NetworkTime::IsExchangeRunning());
    EXPECT_EQ(m_Service.GetOpenSockets(), 0);
    EXPECT_TRUE(ConsoleHas("the time server did not answer")) << ConsoleText();
    EXPECT_EQ(NetworkTime::Offset(), -36'000'000'000);
    EXPECT_EQ(StoredText(NetworkTime::kOffsetKey), "-36000000000");

    // The next resume starts a new exchange, which now gets its answer.
    Answer();
    // The service has to be switched from silent to answering before this resume, since the resume
    // is what starts the new exchange.
    PauseAndResume();
    ASSERT_TRUE(RunUntilSynced()) << ConsoleText();
    EXPECT_EQ(m_Service.GetSocketsCreated(), 2);
    EXPECT_EQ(NetworkTime::Offset(), kServerOffset);
    EXPECT_EQ(StoredText(NetworkTime::kOffsetKey), "36005000000");

    // After a finished exchange every resume starts one.
    PauseAndResume();
    // IsSynced alone could still be reporting the second exchange; the third socket ties the
    // condition to the new one.
    ASSERT_TRUE(RunUntil([&] { return m_Service.GetSocketsCreated() == 3 && NetworkTime::IsSynced(); }));
}

TEST_F(NetworkTimeTest, AFailedLookUpEndsBeforeAnySocketExists)
{
    netkit::TimeServiceSettings failing;
    failing.lookupFails = true;
    m_Service.Configure(failing);
    Frame(0.001);
    Frame(0.001);
    EXPECT_EQ(m_Service.GetLookupCount(), 1);
    // With no socket created, the failure must have ended the exchange at the name look-up, which
    // therefore comes before the socket.
    EXPECT_EQ(m_Service.GetSocketsCreated(), 0);
    EXPECT_FALSE(NetworkTime::IsExchangeRunning());
    EXPECT_TRUE(ConsoleHas("Network time: looking up 'time.tumblecrest.invalid' failed")) << ConsoleText();
    // Nothing was stored and no exchange succeeded, so the offset is zero and Now equals the
    // device time.
    EXPECT_EQ(NetworkTime::Offset(), 0);
    EXPECT_EQ(NetworkTime::Now().ticks, DeviceNow().ticks);

    // A later resume looks up again.
    Answer();
    PauseAndResume();
    ASSERT_TRUE(RunUntilSynced());
    EXPECT_EQ(m_Service.GetLookupCount(), 2);
}

TEST_F(NetworkTimeTest, SocketErrorsEndTheExchangeAndKeepThePreviousOffset)
{
    // A first exchange sets the offset that the failing ones must keep.
    Answer();
    ASSERT_TRUE(RunUntilSynced());
    const std::string stored = StoredText(NetworkTime::kOffsetKey);
    // Each case turns on one failure in fresh settings and names the line it must log. The lambdas
    // capture nothing, so they convert to plain function pointers.
    struct Case
    {
        const char* what;
        void (*fail)(netkit::TimeServiceSettings&);
        const char* logged;
    };
    const Case cases[] = {
        {"connect error", [](netkit::TimeServiceSettings& s) { s.connectFails = true; },
         "Network time: connecting failed"},
        {"refused send", [](netkit::TimeServiceSettings& s) { s.sendRefused = true; }, "Network time: sending failed"},
        {"send error", [](netkit::TimeServiceSettings& s) { s.sendFails = true; }, "Network time: sending failed"},
        {"receive error", [](netkit::TimeServiceSettings& s) { s.receiveFails = true; },
         "Network time: receiving failed"},
    };
    // Carries the socket count from case to case, so that each wait can recognise the socket of
    // its own exchange.
    int created = m_Service.GetSocketsCreated();
    for (const Case& c : cases)
    {
        netkit::TimeServiceSettings settings;
        // Without the fraction the offset would become 36,000,000,000 ticks in place of
        // 36,005,000,000, so an answer accepted by mistake shows in the checks below.
        settings.transmit = StampOf(kServerTime, 0); // would move the offset by half a second
        c.fail(settings);
        m_Service.Configure(settings);
        // Two cases log the same "sending failed" line, so the check is on the increase by one and
        // not on the total.
        const size_t loggedBefore = ConsoleCount(c.logged);
        PauseAndResume();
        // Both halves are needed: before the new socket exists, the finished earlier exchange
        // would already satisfy the second half.
        ASSERT_TRUE(
            RunUntil([&] { return m_Service.GetSocketsCreated() > created && !NetworkTime::IsExchangeRunning(); }))
            << c.what;
        created = m_Service.GetSocketsCreated();
        EXPECT_EQ(ConsoleCount(c.logged), loggedBefore + 1) << c.what << "\n" << ConsoleText();
        // The first exchange had succeeded, so the flag speaks for the latest exchange, while the
        // offset outlives a failure.
        EXPECT_FALSE(NetworkTime::IsSynced()) << c.what;
        EXPECT_EQ(NetworkTime::Offset(), kServerOffset) << c.what;
        EXPECT_EQ(StoredText(NetworkTime::kOffsetKey), stored) << c.what;
        EXPECT_EQ(m_Service.GetOpenSockets(), 0) << c.what;
    }
    // The send and receive errors are errors in the log.
    EXPECT_TRUE(ConsoleHas("Network is unreachable")) << ConsoleText();
    // These are the system's usual texts for ENETUNREACH and ECONNRESET. Their presence shows that
    // the log names the cause and not just the step that failed.
    EXPECT_TRUE(ConsoleHas("Connection reset by peer")) << ConsoleText();
}

TEST_F(NetworkTimeTest, UnsoundRepliesAreIgnoredAndASoundOneAfterThemIsTaken)
{
    struct Case
    {
        netkit::TimeServiceFault fault;
        const char* logged;
    };
    const Case cases[] = {
        {netkit::TimeServiceFault::TooShort, "ignored a reply (shorter than 48 bytes)"},
        {netkit::TimeServiceFault::ClientMode, "ignored a reply (not a server's reply)"},
        {netkit::TimeServiceFault::Version2, "ignored a reply (unsupported version)"},
        {netkit::TimeServiceFault::Stratum0, "ignored a reply (stratum outside 1-15)"},
        {netkit::TimeServiceFault::Stratum16, "ignored a reply (stratum outside 1-15)"},
        {netkit::TimeServiceFault::ZeroTransmit, "ignored a reply (no transmit time)"},
        {netkit::TimeServiceFault::OtherSender, "ignored a reply (from 192.0.2.123:1123)"},
    };
    bool first = true;
    for (const Case& c : cases)
    {
        netkit::TimeServiceSettings settings;
        settings.fault = c.fault;
        // Of the two replies to the request the first is faulty and the second sound, so a single
        // exchange has to pass over the one and take the other.
        settings.faultyReplies = 1;
        settings.repliesPerRequest = 2;
        settings.replyDelayMilliseconds = 5;
        // Each case's sound reply moves the offset by a second more.
        settings.transmit = StampOf(
            DateTime{kServerTime.ticks + static_cast<int64_t>(m_Service.GetSocketsCreated()) * kTicksPerSecond}, 0);
        // Answer keeps the stamp chosen above. The first case has no sockets yet and sends the
        // plain server time; the second finds one socket and sends a time one second later.
        Answer(settings);
        const size_t loggedBefore = ConsoleCount(c.logged);
        // The first case uses the exchange that the level's clock starts by itself; the later ones
        // need a resume to begin another.
        if (!first)
            PauseAndResume();
        first = false;
        ASSERT_TRUE(RunUntilSynced()) << static_cast<int>(c.fault) << "\n" << ConsoleText();
        EXPECT_EQ(ConsoleCount(c.logged), loggedBefore + 1) << c.logged << "\n" << ConsoleText();
        // The case's own socket is counted by now, hence the minus one. In the second case two
        // sockets exist, so the offset is 3600 + 1 seconds. A changing offset proves that this
        // case's reply was taken and not an earlier one.
        EXPECT_EQ(NetworkTime::Offset(),
                  3600 * kTicksPerSecond + (static_cast<int64_t>(m_Service.GetSocketsCreated()) - 1) * kTicksPerSecond)
            << c.logged;
    }

    // Nothing but unsound replies: the exchange waits on and is given up at the time-out.
    const int64_t offset = NetworkTime::Offset();
    netkit::TimeServiceSettings unsound;
    unsound.fault = netkit::TimeServiceFault::Stratum0;
    unsound.repliesPerRequest = 3;
    Answer(unsound);
    PauseAndResume();
    // The Stratum0 and Stratum16 cases have each logged this line once, so five lines mean that
    // the three replies of this exchange were turned down too.
    ASSERT_TRUE(RunUntil([&] { return ConsoleCount("ignored a reply (stratum outside 1-15)") >= 5; }));
    // An ignored reply does not end the exchange, which leaves room for a sound one until the
    // time-out.
    EXPECT_TRUE(NetworkTime::IsExchangeRunning());
    Frame(NetworkTime::kExchangeTimeoutSeconds);
    Frame(0.001);
    EXPECT_FALSE(NetworkTime::IsExchangeRunning());
    EXPECT_EQ(NetworkTime::Offset(), offset);
}

TEST_F(NetworkTimeTest, TheStoredEntriesAtStart)
{
    netkit::TimeServiceSettings silent;
    silent.silent = true;
    // With a silent service no answer can replace the values read at start, so the checks see just
    // what came from storage.
    m_Service.Configure(silent);
    const DateTime stored = DateTime::FromParts(2026, 12, 1, 8, 30, 0, DateTimeKind::Utc);
    struct Case
    {
        const char* what;
        std::optional<std::string> last;
        std::optional<std::string> offset;
        int64_t expectedLastTicks;
        int64_t expectedOffset;
    };
    // A missing last time starts at the device's time, but an unreadable one becomes ticks 0. The
    // value 0x3FFF'FFFF'FFFF'FFFF is a valid 64-bit number but lies past the last representable
    // date, so it also gives 0. The two entries are judged separately: the offset 12 beside it is
    // still used.
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, kDeviceStart.ticks, 0},
        {"both stored", std::to_string(stored.ToBinary()), "-36000000000", stored.ticks, -36'000'000'000},
        {"neither is a number", "soon", "abc", 0, 0},
        {"ticks beyond the last date", std::to_string(INT64_C(0x3FFF'FFFF'FFFF'FFFF)), "12", 0, 12},
    };
    for (const Case& c : cases)
    {
        // The clock's values are static and would pass from one case to the next, so each case
        // resets them and then installs the test's device clock again before a new component
        // starts.
        NetworkTime::ResetClassState();
        NetworkTime::SetDeviceClock(&DeviceClock);
        for (const auto& [key, text] :
             {std::pair{NetworkTime::kLastNetworkTimeKey, c.last}, std::pair{NetworkTime::kOffsetKey, c.offset}})
        {
            // The previous case wrote both entries back, so an entry that should be missing has to
            // be deleted; skipping the store would leave the old text in place.
            if (text)
                Store(key, *text);
            else
                ZorvaEngine::PlayerPrefs::DeleteKey(flowtext::Str(key));
        }
        // A new component reads the entries as it starts, which is why they are stored above and
        // the frame follows.
        NewBehaviour<NetworkTime>(c.what);
        Frame(0.001);
        EXPECT_EQ(NetworkTime::LastNetworkTime().ticks, c.expectedLastTicks) << c.what;
        EXPECT_EQ(NetworkTime::Offset(), c.expectedOffset) << c.what;
        EXPECT_EQ(NetworkTime::Now().ticks, DeviceNow().ticks + c.expectedOffset) << c.what;
        // Both entries are written back from the values.
        EXPECT_EQ(StoredText(NetworkTime::kOffsetKey), std::to_string(c.expectedOffset)) << c.what;
        EXPECT_EQ(StoredText(NetworkTime::kLastNetworkTimeKey),
                  std::to_string(NetworkTime::LastNetworkTime().ToBinary()))
            << c.what;
    }
}

TEST_F(NetworkTimeTest, TheSameExchangePassesOverPosixSocketsOnLoopback)
{
    // A responder on a free loopback port stands for the server's port 123.
    const int responder = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(responder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0 from the zero initialisation, which makes bind choose a free one.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(responder, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    // Writes the chosen port back into address, where MapPort picks it up below.
    ASSERT_EQ(::getsockname(responder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // Limits the wait to five seconds. Without it a request that does not arrive would block the
    // thread for good, and the join with it.
    timeval wait{5, 0};
    ::setsockopt(responder, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    std::vector<uint8_t> request;
    // The thread writes request by reference, and the test reads it after the join, so no lock is
    // needed.
    std::thread answer(
        [&]
        {
            uint8_t buffer[512];
            sockaddr_in from{};
            socklen_t fromLength = sizeof(from);
            const ssize_t got =
                ::recvfrom(responder, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            // On an error or the time-out request stays empty and no reply is sent, so the test
            // fails at its sync check.
            if (got <= 0)
                return;
            request.assign(buffer, buffer + got);
            netkit::SntpReplyFields fields;
            // The request announces version 4 and the reply version 3, so this also covers a sound
            // reply of an older version.
            fields.version = 3;
            fields.stratum = 1;
            fields.transmit = kServerStamp;
            const netkit::SntpPacket reply = netkit::MakeSntpReply(fields);
            ::sendto(responder, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&from), fromLength);
        });

    netkit::PosixDatagramNetwork posix;
    // The clock still addresses port 123; the mapping sends its datagrams to the responder's port,
    // so a privileged port need not be bound.
    posix.MapPort(123, ntohs(address.sin_port));
    netkit::SetDatagramNetwork(&posix);
    NetworkTime* clock = LevelClock();
    ASSERT_TRUE(IsLive(clock));
    clock->timeServerHost = flowtext::Str("127.0.0.1");
    // Kept in a variable and asserted after the join: an ASSERT returns from the test, and
    // destroying a thread that can still be joined calls std::terminate.
    const bool synced = RunUntilSynced();
    answer.join();
    ::close(responder);
    ASSERT_TRUE(synced) << ConsoleText();
    ASSERT_EQ(request.size(), 48u);
    EXPECT_EQ(request[0], 0x23);
    EXPECT_EQ(std::count(request.begin(), request.end(), 0), 47);
    EXPECT_EQ(NetworkTime::Offset(), kServerOffset);
    EXPECT_EQ(NetworkTime::LastNetworkTime().ticks, kServerTime.ticks + kTicksPerSecond / 2);
    // The in-process service saw no socket, so the exchange did pass through the POSIX network.
    EXPECT_EQ(m_Service.GetSocketsCreated(), 0);
    // The exchange's state is dropped while the network it used still exists. Then m_Service is
    // put back, because posix is a local object and the global pointer must not outlast it.
    NetworkTime::ResetClassState();
    netkit::SetDatagramNetwork(&m_Service);
}
