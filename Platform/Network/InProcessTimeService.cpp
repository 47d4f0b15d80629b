/*
 * Simulates a datagram network inside the process: socket calls take Core's mutex, change shared
 * state and queue work, which one worker thread runs when it is due. A request sent to the
 * service's address is recorded and answered by MakeReply; after the configured delay, Deliver
 * hands the reply to the socket. Completions pass through the same queue and run without the
 * mutex, so they can start another operation. Sockets and service share Core, and once the service
 * has stopped, new operations are refused.
 */
#include "Platform/Network/InProcessTimeService.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace netkit
{
namespace
{
using SteadyTime = std::chrono::steady_clock::time_point;

// The first port the service hands its sockets, and the service's own reply port.
constexpr uint16_t kFirstClientPort = 49152;
constexpr uint16_t kOtherServicePort = 1123;

// A receive waiting for its datagram. The capacity is kept because the cut happens on arrival, not
// when the receive begins.
struct PendingReceive
{
    size_t capacity = 0;
    DatagramCompletion done;
};

struct Datagram
{
    std::vector<uint8_t> bytes;
    NetAddress sender;
};

// One socket's state, guarded by the service's mutex.
struct SocketState
{
    NetAddress local;
    NetAddress remote;
    bool connected = false;
    // Set by Shutdown and Close alike; it ends traffic in both directions for good, as nothing
    // resets it.
    bool shut = false;
    // Tells a repeated Close that this socket has already been taken off the openSockets count.
    bool closed = false;
    // Whenever the mutex is free, a pending receive means an empty inbox: Deliver queues only when
    // no receive waits, and BeginReceive takes a queued datagram at once.
    std::optional<PendingReceive> receive;
    std::deque<Datagram> inbox;
};

DatagramResult Failure(std::string why)
{
    DatagramResult result;
    result.error = std::move(why);
    return result;
}

DatagramResult Success()
{
    DatagramResult result;
    result.ok = true;
    return result;
}
} // namespace

struct InProcessTimeService::Core
{
    // Guards the fields below and each SocketState. It is not recursive, so code that holds it
    // must not run a task or a completion directly.
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::thread worker;
    bool stopping = false;
    // Timed work in due order; equal times in posting order.
    std::multimap<SteadyTime, std::function<void()>> tasks;

    TimeServiceSettings settings;
    std::vector<TimeServiceRequest> requests;
    int lookups = 0;
    int socketsCreated = 0;
    int openSockets = 0;
    // Counts replies when they are posted, so one that later finds its socket closed is included.
    int repliesSent = 0;
    // Compared with settings.faultyReplies to decide when faults end; Configure sets it back to 0.
    int faultyRepliesSent = 0;
    uint16_t nextPort = kFirstClientPort;

    void Start()
    {
        worker = std::thread([this] { Run(); });
    }

    // Ends the worker and waits for it. A task already running finishes first; queued ones are
    // dropped, so their completions are never called. The lock is released before the join because
    // the worker needs it to leave its loop.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            // Queued connects and replies hold a shared_ptr to Core, which itself holds the queue;
            // clearing it breaks that cycle.
            tasks.clear();
        }
        wake.notify_all();
        if (worker.joinable())
            worker.join();
    }

    // Called with the mutex held.
    void Post(std::chrono::milliseconds delay, std::function<void()> task)
    {
        // After Stop no thread is left to run the task, and keeping it could keep Core alive
        // through its own queue.
        if (stopping)
            return;
        // The worker is woken each time because the new task may be due before the one it is
        // waiting for.
        tasks.emplace(std::chrono::steady_clock::now() + delay, std::move(task));
        wake.notify_all();
    }

    // The worker's loop. It holds the mutex except while waiting or running a task, and looks at
    // the flag and the queue afresh after each wait, since a wake may mean a stop, an earlier task
    // or nothing at all.
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping)
        {
            if (tasks.empty())
            {
                wake.wait(lock);
                continue;
            }
            const auto first = tasks.begin();
            if (first->first > std::chrono::steady_clock::now())
            {
                wake.wait_until(lock, first->first);
                continue;
            }
            // The task leaves the queue before the mutex is released, as other threads may then
            // change the queue. It runs unlocked because connect and reply tasks take the mutex
            // themselves.
            std::function<void()> task = std::move(first->second);
            tasks.erase(first);
            lock.unlock();
            task();
            lock.lock();
        }
    }

    // Runs a completion on the worker (the mutex is held when it is posted, never while it runs).
    void Complete(DatagramCompletion done, DatagramResult result)
    {
        // Even with no delay the completion goes through the queue, so it never runs inside the
        // Begin call that caused it, nor on that caller's thread.
        Post(std::chrono::milliseconds(0),
             [done = std::move(done), result = std::move(result)]
             {
                 if (done)
                     done(result);
             });
    }

    // A datagram reaches a socket: its pending receive takes it, else it waits in the inbox. Mutex held.
    void Deliver(const std::shared_ptr<SocketState>& socket, Datagram datagram)
    {
        // A delayed reply may arrive after the socket was shut; it is dropped without a
        // completion, since ShutLocked has already ended the pending receive.
        if (socket->closed || socket->shut)
            return;
        if (!socket->receive)
        {
            socket->inbox.push_back(std::move(datagram));
            return;
        }
        PendingReceive receive = std::move(*socket->receive);
        // The slot is freed before the completion is queued, so that completion can begin the next
        // receive without being told that one is pending.
        socket->receive.reset();
        DatagramResult result = Success();
        result.sender = datagram.sender;
        result.bytes = std::move(datagram.bytes);
        // The excess is lost, not kept for the next receive: 48 bytes into a capacity of 20 give
        // 20 bytes, still with ok set.
        if (result.bytes.size() > receive.capacity)
            result.bytes.resize(receive.capacity);
        Complete(std::move(receive.done), std::move(result));
    }

    // The responder's answer to one request. Mutex held.
    Datagram MakeReply(const std::vector<uint8_t>& request)
    {
        SntpReplyFields fields;
        SntpTimestamp now;
        // A fixed stamp takes precedence over the clock, and the offset is then not applied.
        if (settings.transmit)
        {
            now = *settings.transmit;
        }
        else
        {
            // The offset is scaled from milliseconds to nanoseconds: 1500 becomes 1,500,000,000, a
            // reply 1.5 seconds ahead of the system clock.
            const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
            const int64_t nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() +
                                        settings.clockOffsetMilliseconds * 1'000'000;
            now = SntpTimestampFromUnixNanoseconds(nanoseconds);
        }
        fields.reference = now;
        fields.receive = now;
        fields.transmit = now;
        // Bytes 40 to 47 of an SNTP request hold the client's transmit stamp, big-endian; the
        // reply returns it as the originate stamp, which lets a client match the two. A shorter
        // request is still answered, with the originate stamp left at its default.
        if (request.size() >= kSntpPacketSize)
        {
            fields.originate.seconds = (uint32_t{request[40]} << 24) | (uint32_t{request[41]} << 16) |
                                       (uint32_t{request[42]} << 8) | uint32_t{request[43]};
            fields.originate.fraction = (uint32_t{request[44]} << 24) | (uint32_t{request[45]} << 16) |
                                        (uint32_t{request[46]} << 8) | uint32_t{request[47]};
        }
        Datagram reply;
        reply.sender = NetAddress{kTimeServiceAddress, kSntpPort};
        // A negative limit makes every reply faulty. With faultyReplies 1 and two replies per
        // request, the first sees 0 < 1 and carries the fault, the second sees 1 < 1 and is sound.
        const bool faulty = settings.faultyReplies < 0 || faultyRepliesSent < settings.faultyReplies;
        const TimeServiceFault fault = faulty ? settings.fault : TimeServiceFault::None;
        // Replies sent while no fault is configured do not use up the limit.
        if (fault != TimeServiceFault::None)
            ++faultyRepliesSent;
        // Faults in the header fields must be set before MakeSntpReply turns the fields into
        // bytes; TooShort is applied afterwards because it cuts the finished packet.
        switch (fault)
        {
        case TimeServiceFault::ClientMode:
            fields.mode = kSntpModeClient;
            break;
        case TimeServiceFault::Version2:
            fields.version = 2;
            break;
        case TimeServiceFault::Stratum0:
            fields.stratum = 0;
            break;
        case TimeServiceFault::Stratum16:
            fields.stratum = 16;
            break;
        case TimeServiceFault::ZeroTransmit:
            fields.transmit = SntpTimestamp{};
            break;
        case TimeServiceFault::OtherSender:
            // The packet itself stays sound. Deliver copies the sender into the result, which is
            // where a client can notice the wrong port.
            reply.sender.port = kOtherServicePort;
            break;
        case TimeServiceFault::None:
        case TimeServiceFault::TooShort:
            break;
        }
        const SntpPacket packet = MakeSntpReply(fields);
        reply.bytes.assign(packet.begin(), packet.end());
        if (fault == TimeServiceFault::TooShort)
            reply.bytes.pop_back();
        return reply;
    }
};

namespace
{
// The caller's handle to a SocketState. It owns the state, while queued tasks refer to it weakly,
// so work still in the queue does not prolong a destroyed socket's life.
class InProcessSocket final : public DatagramSocket
{
  public:
    InProcessSocket(std::shared_ptr<InProcessTimeService::Core> core, uint16_t port)
        : m_Core(std::move(core)), m_State(std::make_shared<SocketState>())
    {
        m_State->local = NetAddress{0x7F000001u, port};
    }
    // Closing here fails a receive that is still pending and keeps the open-socket count right for
    // owners that never call Close.
    ~InProcessSocket() override { Close(); }

    bool BeginConnect(const NetAddress& remote, DatagramCompletion done, std::string& error) override
    {
        std::lock_guard<std::mutex> lock(m_Core->mutex);
        if (!Usable(error))
            return false;
        // The operation counts as started, so the answer is true and the error reaches the caller
        // only through the completion.
        if (m_Core->settings.connectFails)
        {
            m_Core->Complete(std::move(done), Failure("Connection refused"));
            return true;
        }
        std::weak_ptr<SocketState> state = m_State;
        auto core = m_Core;
        // The socket becomes connected when this task runs, not when BeginConnect returns; a send
        // attempted before then is refused as not connected.
        m_Core->Post(std::chrono::milliseconds(0),
                     [core, state, remote, done = std::move(done)]
                     {
                         // Assumes failure, and is replaced only if the socket still exists and is
                         // open when the task runs.
                         DatagramResult result = Failure("The socket was closed");
                         {
                             std::lock_guard<std::mutex> inner(core->mutex);
                             if (auto socket = state.lock(); socket && !socket->closed && !socket->shut)
                             {
                                 socket->remote = remote;
                                 socket->connected = true;
                                 result = Success();
                             }
                         }
                         // Outside the inner lock's scope, so the completion may use the socket
                         // again without deadlocking.
                         if (done)
                             done(result);
                     });
        return true;
    }

    bool BeginSend(std::vector<uint8_t> bytes, DatagramCompletion done, std::string& error) override
    {
        std::lock_guard<std::mutex> lock(m_Core->mutex);
        if (!Usable(error))
            return false;
        if (!m_State->connected)
        {
            error = "The socket is not connected";
            return false;
        }
        // A refusal is reported at once and the completion is never called, whereas sendFails
        // below reports through the completion. Neither leaves a record in requests.
        if (m_Core->settings.sendRefused)
        {
            error = "The send was refused";
            return false;
        }
        if (m_Core->settings.sendFails)
        {
            m_Core->Complete(std::move(done), Failure("Network is unreachable"));
            return true;
        }
        TimeServiceRequest request{bytes, m_State->local, m_State->remote};
        // Recorded before the destination is checked, so datagrams to other peers appear too,
        // though they get no reply.
        m_Core->requests.push_back(request);
        // Posted ahead of the replies: with a reply delay of 0, the send still completes before
        // the receive that its reply satisfies.
        m_Core->Complete(std::move(done), Success());
        const bool toService = m_State->remote.ipv4 == kTimeServiceAddress && m_State->remote.port == kSntpPort;
        for (int i = 0; toService && !m_Core->settings.silent && i < m_Core->settings.repliesPerRequest; ++i)
        {
            // The reply is stamped now, not on delivery, so with a delay of 500 ms its time is
            // about 500 ms old when it arrives.
            Datagram reply = m_Core->MakeReply(bytes);
            ++m_Core->repliesSent;
            std::weak_ptr<SocketState> state = m_State;
            auto core = m_Core;
            m_Core->Post(std::chrono::milliseconds(m_Core->settings.replyDelayMilliseconds),
                         [core, state, reply = std::move(reply)]() mutable
                         {
                             // Run calls tasks unlocked, and Deliver needs the mutex.
                             std::lock_guard<std::mutex> inner(core->mutex);
                             if (auto socket = state.lock())
                                 core->Deliver(socket, std::move(reply));
                         });
        }
        return true;
    }

    bool BeginReceive(size_t capacity, DatagramCompletion done, std::string& error) override
    {
        std::lock_guard<std::mutex> lock(m_Core->mutex);
        if (!Usable(error))
            return false;
        if (m_State->receive)
        {
            error = "A receive is already pending";
            return false;
        }
        // Fails even when a datagram is waiting; the inbox is left as it is.
        if (m_Core->settings.receiveFails)
        {
            m_Core->Complete(std::move(done), Failure("Connection reset by peer"));
            return true;
        }
        // The receive is registered first, then a waiting datagram goes through Deliver like a
        // fresh one, so the cut to capacity is made in one place.
        m_State->receive = PendingReceive{capacity, std::move(done)};
        if (!m_State->inbox.empty())
        {
            Datagram first = std::move(m_State->inbox.front());
            m_State->inbox.pop_front();
            m_Core->Deliver(m_State, std::move(first));
        }
        return true;
    }

    void Shutdown() override
    {
        std::lock_guard<std::mutex> lock(m_Core->mutex);
        ShutLocked();
    }

    void Close() override
    {
        std::lock_guard<std::mutex> lock(m_Core->mutex);
        // Keeps a second Close, such as the destructor's, from lowering openSockets twice.
        if (m_State->closed)
            return;
        ShutLocked();
        m_State->closed = true;
        --m_Core->openSockets;
    }

    NetAddress GetRemote() const override
    {
        std::lock_guard<std::mutex> lock(m_Core->mutex);
        return m_State->connected ? m_State->remote : NetAddress{};
    }

  private:
    // Called with the mutex held, before an operation changes anything. A stopped service must
    // refuse here, because Post would drop the completion and the caller would wait for it in
    // vain.
    bool Usable(std::string& error) const
    {
        if (m_State->closed || m_State->shut)
        {
            error = "The socket was closed";
            return false;
        }
        if (m_Core->stopping)
        {
            error = "The time service has stopped";
            return false;
        }
        return true;
    }

    // Called with the mutex held. Unread datagrams are discarded, and a pending receive is failed
    // through the queue, since its completion must not run under the lock. Once the service has
    // stopped, Post drops that completion.
    void ShutLocked()
    {
        if (m_State->shut)
            return;
        m_State->shut = true;
        m_State->inbox.clear();
        if (m_State->receive)
        {
            DatagramCompletion done = std::move(m_State->receive->done);
            m_State->receive.reset();
            m_Core->Complete(std::move(done), Failure("The socket was closed"));
        }
    }

    std::shared_ptr<InProcessTimeService::Core> m_Core;
    std::shared_ptr<SocketState> m_State;
};
} // namespace

InProcessTimeService::InProcessTimeService(TimeServiceSettings settings) : m_Core(std::make_shared<Core>())
{
    // Needs no lock, as the worker does not exist yet; the settings must be in place before Start.
    m_Core->settings = std::move(settings);
    m_Core->Start();
}

InProcessTimeService::~InProcessTimeService()
{
    // Joins the worker but may not free Core, which lives on while a socket holds it.
    m_Core->Stop();
}

void InProcessTimeService::Configure(const TimeServiceSettings& settings)
{
    std::lock_guard<std::mutex> lock(m_Core->mutex);
    m_Core->settings = settings;
    // The limit of faulty replies counts from each Configure, so setting the same fault again
    // makes it occur again.
    m_Core->faultyRepliesSent = 0;
}

TimeServiceSettings InProcessTimeService::GetSettings() const
{
    std::lock_guard<std::mutex> lock(m_Core->mutex);
    return m_Core->settings;
}

std::vector<TimeServiceRequest> InProcessTimeService::GetRequests() const
{
    std::lock_guard<std::mutex> lock(m_Core->mutex);
    return m_Core->requests;
}

int InProcessTimeService::GetLookupCount() const
{
    std::lock_guard<std::mutex> lock(m_Core->mutex);
    return m_Core->lookups;
}

int InProcessTimeService::GetSocketsCreated() const
{
    std::lock_guard<std::mutex> lock(m_Core->mutex);
    return m_Core->socketsCreated;
}

int InProcessTimeService::GetOpenSockets() const
{
    std::lock_guard<std::mutex> lock(m_Core->mutex);
    return m_Core->openSockets;
}

int InProcessTimeService::GetRepliesSent() const
{
    std::lock_guard<std::mutex> lock(m_Core->mutex);
    return m_Core->repliesSent;
}

std::vector<uint32_t> InProcessTimeService::ResolveHost(const std::string& host, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_Core->mutex);
    // Counted before the check, so failed look-ups are included.
    ++m_Core->lookups;
    if (m_Core->settings.lookupFails || host != m_Core->settings.host)
    {
        error = "No such host is known: " + host;
        return {};
    }
    return {kTimeServiceAddress};
}

std::unique_ptr<DatagramSocket> InProcessTimeService::CreateUdpSocket(std::string& error)
{
    std::lock_guard<std::mutex> lock(m_Core->mutex);
    if (m_Core->stopping)
    {
        error = "The time service has stopped";
        return nullptr;
    }
    ++m_Core->socketsCreated;
    ++m_Core->openSockets;
    const uint16_t port = m_Core->nextPort;
    // Wraps from 65535 to 49152, where plain 16-bit arithmetic would go on to port 0.
    m_Core->nextPort = m_Core->nextPort == 65535 ? kFirstClientPort : static_cast<uint16_t>(m_Core->nextPort + 1);
    return std::make_unique<InProcessSocket>(m_Core, port);
}
} // namespace netkit
