/*
 * Runs an SNTP exchange as a small state machine and keeps the result as an offset that is added
 * to the device's UTC clock. Start loads the stored values and launches the coroutine, whose
 * MoveNext calls BeginExchange, PollConnected, PollSent and PollSynced in that order, staying on a
 * step while it waits. Socket callbacks write only into the exchange's locked report; the poll
 * steps copy from it into the class-level state on the main thread. A non-null s_NetExchange marks
 * a running exchange, and EndExchange is the one place that clears it and closes the socket. The
 * preferences are written at start and after a successful answer.
 */
#include "Game/Progress/NetworkTime.h"

#include "Game/Progress/ProgressLog.h"
#include "Platform/Network/InProcessTimeService.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace
{
using Tumblecrest::DateTime;
using Tumblecrest::DateTimeKind;
using Tumblecrest::FillText;
using Tumblecrest::LogProgressError;
using Tumblecrest::LogProgressLine;
using Tumblecrest::LogProgressWarning;

// 1900-01-01 00:00, where SNTP time stamps begin.
constexpr int64_t kSntpEpochTicks = Tumblecrest::detail::DaysFromCivil(1900, 1, 1) * DateTime::kTicksPerDay;
// A tick is 100 nanoseconds, so one millisecond holds 10,000 of them.
constexpr int64_t kNetTimeTicksPerMillisecond = 10'000;

// --- Class-level state (main thread, except the offset, which any thread may read through Now) ---
DateTime s_NetLastTime;
// Signed: a device clock 10 seconds ahead of the server gives -100,000,000 ticks, which Now adds
// to pull the time back.
std::atomic<int64_t> s_NetOffset{0};
// Main-thread copy of the report's send time, taken by PollSent and needed later by PollSynced for
// the round trip.
DateTime s_NetSendTime;
// The three flags outlive their exchange; BeginExchange clears them when the next one is
// attempted, and ResetClassState clears them too.
bool s_NetConnected = false;
bool s_NetSent = false;
bool s_NetSynced = false;
// Set only once the host is resolved and a socket exists, so earlier failures leave it null and
// need no clean-up.
std::unique_ptr<NtpExchange> s_NetExchange;
// Atomic because the send and receive callbacks read the device clock on worker threads.
std::atomic<DateTime (*)()> s_NetDeviceClock{nullptr};

scripthost::ManagedString* NetTimeText(std::string_view text)
{
    return scripthost::NewStringFromUtf8(text);
}

float NetTimeRealSeconds()
{
    return ZorvaEngine::Time::get_realtimeSinceStartup();
}

// A preference entry as a number; nothing when it is missing or does not parse.
std::optional<int64_t> ReadNetTimePreference(const char* key, bool& present)
{
    scripthost::ManagedString* name = NetTimeText(key);
    // Tells a missing entry from one that does not parse; both give an empty result, but Start
    // seeds the last network time only for a missing one.
    present = ZorvaEngine::PlayerPrefs::HasKey(name);
    if (!present)
        return std::nullopt;
    return NetworkTime::ParseStoredNumber(scripthost::StringToUtf8(ZorvaEngine::PlayerPrefs::GetString(name)));
}

void StoreNetTimePreference(const char* key, int64_t value)
{
    // A script exception while storing is logged and goes no further, so the caller carries on
    // with the values in memory and still tries the other entry.
    try
    {
        ZorvaEngine::PlayerPrefs::SetString(NetTimeText(key), NetTimeText(std::to_string(value)));
    }
    catch (const scripthost::ScriptExceptionThrow&)
    {
        LogProgressError(FillText("Network time: storing '{}' failed", {key}));
    }
}

// The coroutine body of NetworkTime.Sync: one step a frame while it waits.
class NetworkTimeSync : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(NetworkTimeSync, scripthost::ManagedObject, "", "NetworkTime/Sync")
  public:
    // The other states are 0 begin, 1 wait for the connection, 2 wait for the send and 3 wait for
    // the reply.
    static constexpr int32_t kFinished = -1;

    NetworkTime* owner = nullptr;
    scripthost::ManagedObject* current = nullptr;
    int32_t state = 0;

    bool MoveNext()
    {
        if (state == kFinished || owner == nullptr)
            return false;
        const int32_t from = state;
        // An exception in a step finishes the coroutine.
        state = kFinished;
        bool goesOn = false;
        int32_t next = from;
        switch (from)
        {
        case 0:
            goesOn = owner->BeginExchange();
            next = 1;
            break;
        case 1:
            goesOn = owner->PollConnected();
            // PollConnected starts the send in the same call that first sees the connection, so
            // moving to state 2 at once keeps the request from being sent twice.
            next = NetworkTime::IsConnected() ? 2 : 1;
            break;
        case 2:
            goesOn = owner->PollSent();
            next = NetworkTime::IsSent() ? 3 : 2;
            break;
        case 3:
            // The state stays 3 while waiting, also after an ignored reply. A successful answer
            // returns false as well, since there is nothing left to do.
            goesOn = owner->PollSynced();
            break;
        default:
            break;
        }
        // The state is still kFinished here, so further MoveNext calls do nothing.
        if (!goesOn)
            return false;
        // Yielding null makes the coroutine wait until the next frame.
        current = nullptr;
        state = next;
        return true;
    }
    scripthost::ManagedObject* get_Current() { return current; }
    // A finished body cannot be rewound; another exchange needs a new body from Sync.
    void Reset() { scripthost::RaiseNew<scripthost::NotSupportedException>(""); }
    // Stops only the stepping. The socket belongs to s_NetExchange and is closed through
    // EndExchange.
    void Dispose() { state = kFinished; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<NetworkTimeSync>& c)
    {
        c.Implements<scripthost::corlib::IEnumerator>()
            .Implements<scripthost::corlib::IDisposable>()
            .Field<&NetworkTimeSync::owner>("owner", scripthost::kFieldPrivate)
            .Field<&NetworkTimeSync::current>("current", scripthost::kFieldPrivate)
            .Field<&NetworkTimeSync::state>("state", scripthost::kFieldPrivate)
            .Method<&NetworkTimeSync::MoveNext>("MoveNext")
            .Method<&NetworkTimeSync::get_Current>("get_Current")
            .Method<&NetworkTimeSync::Reset>("Reset")
            .Method<&NetworkTimeSync::Dispose>("Dispose");
    }
};
} // namespace

// --- Clock ---

DateTime NetworkTime::DeviceUtcNow()
{
    // Loaded once into a local, so the null test and the call use the same pointer even if
    // SetDeviceClock runs in between.
    DateTime (*clock)() = s_NetDeviceClock.load();
    return clock != nullptr ? clock() : DateTime::UtcNow();
}

void NetworkTime::SetDeviceClock(DateTime (*clock)())
{
    s_NetDeviceClock.store(clock);
}

DateTime NetworkTime::Now()
{
    DateTime now = DeviceUtcNow();
    // Only the ticks change; the result keeps the kind that the device clock gave it.
    now.ticks += s_NetOffset.load();
    return now;
}

DateTime NetworkTime::LastNetworkTime()
{
    return s_NetLastTime;
}

int64_t NetworkTime::Offset()
{
    return s_NetOffset.load();
}

bool NetworkTime::IsExchangeRunning()
{
    return s_NetExchange != nullptr;
}

bool NetworkTime::IsConnected()
{
    return s_NetConnected;
}

bool NetworkTime::IsSent()
{
    return s_NetSent;
}

bool NetworkTime::IsSynced()
{
    return s_NetSynced;
}

DateTime NetworkTime::TimeOfTransmitStamp(const netkit::SntpTimestamp& stamp)
{
    // Widened to 64 bits first, because seconds times 1000 does not fit in 32. A stamp of 1 second
    // and fraction 0x80000000 gives 1000 + 500 = 1500 ms, or 15,000,000 ticks after the epoch.
    const uint64_t milliseconds =
        uint64_t{stamp.seconds} * 1000u + (uint64_t{stamp.fraction} * 1000u) / 0x1'0000'0000ull;
    return DateTime{kSntpEpochTicks + static_cast<int64_t>(milliseconds) * kNetTimeTicksPerMillisecond,
                    DateTimeKind::Unspecified};
}

std::optional<int64_t> NetworkTime::ParseStoredNumber(const std::string& text)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a minus sign but not a plus, so a leading plus is skipped by hand.
    if (first != last && *first == '+')
        ++first;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Refuses empty text, a lone plus, trailing characters such as in "12x", and numbers beyond 64
    // bits, which from_chars reports as an error.
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

// --- Behaviour hooks ---

void NetworkTime::Start()
{
    bool present = false;
    if (const std::optional<int64_t> stored = ReadNetTimePreference(kLastNetworkTimeKey, present))
    {
        // A number whose ticks lie beyond the last date counts as not parsing.
        try
        {
            // When this throws, the assignment does not take place and s_NetLastTime keeps its
            // earlier value.
            s_NetLastTime = DateTime::FromBinary(*stored);
        }
        catch (const std::out_of_range&)
        {
            LogProgressWarning(FillText("Network time: the stored time '{}' is out of range", {kLastNetworkTimeKey}));
        }
    }
    else if (!present)
    {
        // Runs only when the entry is missing. An entry that is present but unreadable leaves
        // s_NetLastTime as it was.
        s_NetLastTime = DeviceUtcNow();
    }
    // A missing or unreadable offset leaves the current one in place, which is 0 at a first start.
    if (const std::optional<int64_t> stored = ReadNetTimePreference(kOffsetKey, present))
        s_NetOffset.store(*stored);
    WritePreferences();
    // Comes after the stored offset is loaded, so Now is already corrected while the exchange runs
    // or if it fails.
    StartCoroutine(Sync());
}

void NetworkTime::OnApplicationPause(bool paused)
{
    if (paused)
        return;
    // An exchange whose coroutine could not see its time-out (the object was inactive) is given up here.
    if (s_NetExchange != nullptr && TimedOut())
    {
        LogProgressWarning("Network time: the exchange in progress had no answer and is given up");
        EndExchange();
    }
    // A running exchange still has its own coroutine polling it, so a second one is not started.
    if (s_NetExchange == nullptr)
        StartCoroutine(Sync());
}

void NetworkTime::OnDestroy()
{
    // The coroutine ends with this object; its socket must not stay behind as a running exchange.
    EndExchange();
}

scripthost::ManagedObject* NetworkTime::Sync()
{
    // Only creates the body in state 0; no network work happens until the first MoveNext.
    auto* body = scripthost::Heap::New<NetworkTimeSync>(&scripthost::ClassOf<NetworkTimeSync>());
    body->owner = this;
    return body;
}

// --- The exchange ---

std::string NetworkTime::HostName() const
{
    const std::string host = timeServerHost != nullptr ? scripthost::StringToUtf8(timeServerHost) : std::string();
    return host.empty() ? std::string(netkit::kTimeServiceHost) : host;
}

bool NetworkTime::BeginExchange()
{
    // At most one exchange at a time: a second clock's start leaves the running one alone.
    if (s_NetExchange != nullptr)
        return false;
    // Cleared after the check above, so a refused second start does not disturb the flags that the
    // running coroutine steers by.
    s_NetConnected = false;
    s_NetSent = false;
    s_NetSynced = false;
    netkit::DatagramNetwork* network = netkit::GetDatagramNetwork();
    if (network == nullptr)
    {
        LogProgressLine("Network time: no network");
        return false;
    }
    const std::string host = HostName();
    std::string error;
    const std::vector<uint32_t> addresses = network->ResolveHost(host, error);
    if (addresses.empty())
    {
        LogProgressLine(FillText("Network time: looking up '{}' failed: {}", {host, error}));
        return false;
    }
    std::unique_ptr<netkit::DatagramSocket> socket = network->CreateUdpSocket(error);
    if (socket == nullptr)
    {
        LogProgressError(FillText("Network time: no socket: {}", {error}));
        return false;
    }
    s_NetExchange = std::make_unique<NtpExchange>();
    s_NetExchange->socket = std::move(socket);
    s_NetExchange->report = std::make_shared<NetworkTimeReport>();
    s_NetExchange->endpoint = netkit::NetAddress{addresses.front(), netkit::kSntpPort};
    // The time-out counts from here and covers connecting, sending and receiving together; the
    // host lookup is not included.
    s_NetExchange->startedAt = NetTimeRealSeconds();
    // The callbacks hold the record weakly, so one that arrives after the exchange has been
    // destroyed finds nothing to lock and does nothing.
    std::weak_ptr<NetworkTimeReport> report = s_NetExchange->report;
    const bool begun = s_NetExchange->socket->BeginConnect(
        s_NetExchange->endpoint,
        [report](const netkit::DatagramResult& result)
        {
            if (auto shared = report.lock())
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                if (result.ok)
                    shared->connected = true;
                else
                    shared->connectError = result.error;
            }
        },
        error);
    if (!begun)
    {
        LogProgressLine(FillText("Network time: connecting failed: {}", {error}));
        // s_NetExchange is already set at this point, so it must be ended or later starts would
        // find an exchange running.
        EndExchange();
        return false;
    }
    return true;
}

bool NetworkTime::PollConnected()
{
    if (s_NetExchange == nullptr)
        return false;
    // The record is read under its lock and acted on after it: closing a socket may wait for a callback
    // that waits for the lock.
    std::optional<std::string> failed;
    {
        NetworkTimeReport& report = *s_NetExchange->report;
        std::lock_guard<std::mutex> lock(report.mutex);
        failed = report.connectError;
        // Copied to the class-level flag because MoveNext reads IsConnected right after this step
        // to choose the next state.
        s_NetConnected = report.connected;
    }
    if (failed)
    {
        LogProgressLine(FillText("Network time: connecting failed: {}", {*failed}));
        EndExchange();
        return false;
    }
    if (!s_NetConnected)
    {
        // Returning true with the flag still false brings the coroutine back to this step on the
        // next frame.
        if (!TimedOut())
            return true;
        LogProgressWarning("Network time: connecting timed out");
        EndExchange();
        return false;
    }
    const netkit::SntpPacket request = netkit::MakeSntpRequest();
    std::weak_ptr<NetworkTimeReport> weak = s_NetExchange->report;
    std::string error;
    const bool begun = s_NetExchange->socket->BeginSend(
        std::vector<uint8_t>(request.begin(), request.end()),
        [weak](const netkit::DatagramResult& result)
        {
            if (auto shared = weak.lock())
            {
                // Read before taking the lock, so time spent waiting for the mutex does not shift
                // the send time.
                const DateTime now = NetworkTime::DeviceUtcNow();
                std::lock_guard<std::mutex> lock(shared->mutex);
                if (result.ok)
                {
                    shared->sendTime = now;
                    shared->sent = true;
                }
                else
                {
                    shared->sendError = result.error;
                }
            }
        },
        error);
    if (!begun)
    {
        LogProgressError(FillText("Network time: sending failed: {}", {error}));
        EndExchange();
        return false;
    }
    return true;
}

bool NetworkTime::PollSent()
{
    if (s_NetExchange == nullptr)
        return false;
    std::optional<std::string> failed;
    {
        NetworkTimeReport& report = *s_NetExchange->report;
        std::lock_guard<std::mutex> lock(report.mutex);
        failed = report.sendError;
        s_NetSent = report.sent;
        // The callback sets the time and the flag under one lock, so a true flag guarantees that
        // the time is filled in.
        if (s_NetSent)
            s_NetSendTime = report.sendTime;
    }
    if (failed)
    {
        LogProgressError(FillText("Network time: sending failed: {}", {*failed}));
        EndExchange();
        return false;
    }
    if (!s_NetSent)
    {
        if (!TimedOut())
            return true;
        LogProgressWarning("Network time: sending timed out");
        EndExchange();
        return false;
    }
    return BeginReceive();
}

// Called from PollSent for the first reply and again from PollSynced after an ignored one. Both
// have checked that s_NetExchange is set, which this function relies on.
bool NetworkTime::BeginReceive()
{
    std::weak_ptr<NetworkTimeReport> weak = s_NetExchange->report;
    std::string error;
    const bool begun = s_NetExchange->socket->BeginReceive(
        s_NetExchange->buffer.size(),
        [weak](const netkit::DatagramResult& result)
        {
            if (auto shared = weak.lock())
            {
                // Read before the lock, as in the send callback, to keep lock waiting out of the
                // measured round trip.
                const DateTime now = NetworkTime::DeviceUtcNow();
                std::lock_guard<std::mutex> lock(shared->mutex);
                if (result.ok)
                {
                    shared->receiveTime = now;
                    shared->reply = result.bytes;
                    shared->replySender = result.sender;
                    shared->received = true;
                }
                else
                {
                    shared->receiveError = result.error;
                }
            }
        },
        error);
    if (!begun)
    {
        LogProgressError(FillText("Network time: receiving failed: {}", {error}));
        EndExchange();
        return false;
    }
    return true;
}

bool NetworkTime::PollSynced()
{
    if (s_NetExchange == nullptr)
        return false;
    std::optional<std::string> failed;
    bool received = false;
    std::vector<uint8_t> reply;
    netkit::NetAddress sender;
    DateTime receiveTime;
    {
        NetworkTimeReport& report = *s_NetExchange->report;
        std::lock_guard<std::mutex> lock(report.mutex);
        failed = report.receiveError;
        received = report.received;
        // Taking the reply also resets the flag under the same lock; otherwise the next frame
        // would handle the old reply again instead of waiting for a new one.
        report.received = false;
        reply = std::move(report.reply);
        sender = report.replySender;
        receiveTime = report.receiveTime;
    }
    if (failed)
    {
        LogProgressError(FillText("Network time: receiving failed: {}", {*failed}));
        EndExchange();
        return false;
    }
    if (!received)
    {
        if (!TimedOut())
            return true;
        LogProgressWarning("Network time: the time server did not answer");
        EndExchange();
        return false;
    }

    // The clock that guards timed rewards takes only a sound answer of the server it asked.
    s_NetExchange->buffer.fill(0);
    // The smaller of the two sizes bounds the copy, and a short reply leaves zeros in the rest of
    // the buffer.
    std::copy_n(reply.begin(), std::min(reply.size(), s_NetExchange->buffer.size()), s_NetExchange->buffer.begin());
    netkit::SntpTimestamp transmit;
    std::string refused;
    // Address and port must both match the endpoint that was asked; only then is the packet
    // parsed.
    if (sender != s_NetExchange->endpoint)
        refused = "from " + netkit::AddressToText(sender) + ":" + std::to_string(sender.port);
    else if (const netkit::SntpReplyCheck check = netkit::ReadSntpReply(reply, transmit);
             check != netkit::SntpReplyCheck::Accepted)
        refused = netkit::DescribeSntpReplyCheck(check);
    if (!refused.empty())
    {
        LogProgressLine(FillText("Network time: ignored a reply ({})", {refused}));
        // startedAt is not renewed by an ignored reply, so a steady run of bad replies still ends
        // after the time-out.
        if (TimedOut())
        {
            LogProgressWarning("Network time: the time server did not answer");
            EndExchange();
            return false;
        }
        return BeginReceive();
    }

    s_NetLastTime = TimeOfTransmitStamp(transmit);
    const int64_t roundTrip = receiveTime.ticks - s_NetSendTime.ticks;
    // The server's stamp is taken to fall midway between sending and receiving. Sent at device
    // tick 1000 and answered at 1400, the round trip is 400 and the midpoint 1200; a server time
    // of 5200 then gives an offset of 4000.
    const int64_t deviceAtAnswer = s_NetSendTime.ticks + roundTrip / 2;
    // Both device times come from DeviceUtcNow and not from Now, so the previous offset does not
    // enter the new one.
    s_NetOffset.store(s_NetLastTime.ticks - deviceAtAnswer);
    s_NetSynced = true;
    EndExchange();
    WritePreferences();
    LogProgressLine(FillText("Network time: offset {} ticks, last network time {}",
                             {std::to_string(s_NetOffset.load()), s_NetLastTime.ToText()}));
    return false;
}

void NetworkTime::EndExchange()
{
    if (s_NetExchange == nullptr)
        return;
    // Moved into a local first, so the class state already shows no exchange while the socket is
    // being closed. Calling this with none running does nothing.
    std::unique_ptr<NtpExchange> exchange = std::move(s_NetExchange);
    if (exchange->socket != nullptr)
    {
        exchange->socket->Shutdown();
        exchange->socket->Close();
    }
}

bool NetworkTime::TimedOut()
{
    // Uses real time since start-up, so changing the device clock neither shortens nor lengthens
    // the wait. False when no exchange is running.
    return s_NetExchange != nullptr && NetTimeRealSeconds() - s_NetExchange->startedAt >= kExchangeTimeoutSeconds;
}

void NetworkTime::WritePreferences()
{
    StoreNetTimePreference(kLastNetworkTimeKey, s_NetLastTime.ToBinary());
    StoreNetTimePreference(kOffsetKey, s_NetOffset.load());
}

void NetworkTime::ResetClassState()
{
    // Done first, so the socket is closed before the state it reports into is cleared.
    EndExchange();
    s_NetLastTime = DateTime{};
    s_NetOffset.store(0);
    s_NetSendTime = DateTime{};
    s_NetConnected = false;
    s_NetSent = false;
    s_NetSynced = false;
    s_NetDeviceClock.store(nullptr);
}

void NetworkTime::DeclareScriptMembers(scripthost::ClassBuilder<NetworkTime>& c)
{
    c.Field<&NetworkTime::timeServerHost>("timeServerHost")
        .Method<&NetworkTime::Start>("Start")
        .Method<&NetworkTime::OnApplicationPause>("OnApplicationPause")
        .Method<&NetworkTime::OnDestroy>("OnDestroy")
        .Method<&NetworkTime::Sync>("Sync");
}

void DeclareNetworkTimeScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<NetworkTime>();
    // The coroutine class is local to this source file, so it has to be registered here beside the
    // behaviour that creates it.
    m.Class<NetworkTimeSync>();
}
