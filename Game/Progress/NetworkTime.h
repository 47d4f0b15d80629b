#pragma once
// NetworkTime: the clock that time-based rewards trust. One SNTP exchange with the time server gives the
// difference between the server's time and the device's UTC clock; `Now` is the device's UTC time plus that
// difference, so a clock the player sets forward gains nothing. The difference and the last network time are
// kept in the player preferences, so the correction holds from the first frame of the next start and while
// the server cannot be reached. All state is class-level.
//
// The exchange is the coroutine `Sync` on the behaviour (started at start and on each resume that finds none
// running): look up the server, connect, send the 48-byte request, wait for the reply, each wait checked once
// a frame. The socket callbacks run on the datagram layer's worker threads and only hand their results to a
// locked record; the coroutine reads it on the main thread, checks the reply and sets the clock there. A
// reply is taken only from the connected endpoint and only when it is a sound server answer (at least 48
// bytes, mode 4, version 3 or 4, stratum 1-15, a transmit stamp); anything else is ignored and the exchange
// waits on. An exchange that has no answer after kExchangeTimeoutSeconds of real time is given up (the socket
// closed, the stored offset kept), so a later resume may start again.

#include "Platform/Network/DatagramNetwork.h"
#include "Platform/Network/SntpPacket.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/UtcDateTime.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// What the socket callbacks learnt, handed to the main thread. Each exchange has its own; a callback that
// comes after its exchange ended writes into a record nobody reads any more.
struct NetworkTimeReport
{
    std::mutex mutex;
    bool connected = false;
    bool sent = false;
    Tumblecrest::DateTime sendTime;
    std::optional<std::string> connectError;
    std::optional<std::string> sendError;
    std::optional<std::string> receiveError;
    bool received = false;
    Tumblecrest::DateTime receiveTime;
    std::vector<uint8_t> reply;
    netkit::NetAddress replySender;
};

// The exchange in progress: its socket and the 48-byte receive buffer, the state of the receive.
struct NtpExchange
{
    std::unique_ptr<netkit::DatagramSocket> socket;
    std::array<uint8_t, netkit::kSntpPacketSize> buffer{};
    std::shared_ptr<NetworkTimeReport> report;
    netkit::NetAddress endpoint;
    float startedAt = 0.0f; // real seconds since start-up
};

class NetworkTime : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(NetworkTime, ZorvaEngine::MonoBehaviour, "", "NetworkTime")
  public:
    using DateTime = Tumblecrest::DateTime;

    // The two preference entries (decimal text of the time's binary form and of the offset in ticks).
    static constexpr const char* kLastNetworkTimeKey = "NetworkTimeLast";
    static constexpr const char* kOffsetKey = "NetworkTimeOffset";
    static constexpr float kExchangeTimeoutSeconds = 10.0f;

    // Serialized: the time server's host name (null or empty: the in-process time service's host).
    scripthost::ManagedString* timeServerHost = nullptr;

    // Device UTC time + Offset.
    static DateTime Now();
    // The last time received from the server (at start the stored value, else the device's UTC time then).
    static DateTime LastNetworkTime();
    // Network time minus device UTC time, in 100-nanosecond ticks; 0 until known.
    static int64_t Offset();
    // A socket is set: an exchange is running.
    static bool IsExchangeRunning();
    // The flags of the exchange in progress or the last one.
    static bool IsConnected();
    static bool IsSent();
    static bool IsSynced();

    // The device's UTC clock; a test may put its own in (a function callable from any thread; null: the
    // system clock).
    static void SetDeviceClock(DateTime (*clock)());
    static DateTime DeviceUtcNow();

    // The time a reply's transmit stamp stands for: 1900-01-01 00:00 + the stamp in whole milliseconds
    // (seconds x 1000 + fraction x 1000 / 2^32, truncated), of the unspecified kind.
    static DateTime TimeOfTransmitStamp(const netkit::SntpTimestamp& stamp);
    // A preference text as a signed 64-bit decimal (the whole text, an optional sign, no spaces).
    static std::optional<int64_t> ParseStoredNumber(const std::string& text);

    // Behaviour hooks.
    void Start();
    void OnApplicationPause(bool paused);
    void OnDestroy();
    // The exchange's coroutine body.
    scripthost::ManagedObject* Sync();

    // The class-level state as at a first start (tests; a new run of the game).
    static void ResetClassState();

    static void DeclareScriptMembers(scripthost::ClassBuilder<NetworkTime>& c);

    // The steps of the exchange, run by its coroutine (main thread). Each answers whether the exchange goes
    // on; one that ends it has closed the socket.
    bool BeginExchange();
    bool PollConnected();
    bool PollSent();
    bool PollSynced();

  private:
    std::string HostName() const;
    static void WritePreferences();
    static void EndExchange();
    static bool TimedOut();
    static bool BeginReceive();
};

void DeclareNetworkTimeScriptClasses(scripthost::ModuleBuilder& m);
