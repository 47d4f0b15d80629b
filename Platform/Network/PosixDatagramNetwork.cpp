/*
 * Runs UDP traffic through one worker thread per socket. The Begin calls only put a closure on the
 * socket's queue and return; the worker takes closures off in order, makes the system call and
 * then calls the completion on its own thread. One mutex guards the queue, the closed flag and the
 * remote address, and a condition variable wakes the worker. A socket has to be connected before
 * it sends, and closing lets what is already queued finish before the descriptor goes away. The
 * network object resolves names and gives each new socket a copy of its port map.
 */
#include "Platform/Network/PosixDatagramNetwork.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace netkit
{
namespace
{
// How often a waiting receive looks at the closing flag.
constexpr int kPosixReceivePollMilliseconds = 50;

std::string PosixErrorText(const char* what, int code)
{
    return std::string(what) + ": " + std::strerror(code);
}

sockaddr_in PosixAddressOf(const NetAddress& address)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_addr.s_addr = htonl(address.ipv4);
    out.sin_port = htons(address.port);
    return out;
}

class PosixUdpSocket final : public DatagramSocket
{
  public:
    PosixUdpSocket(int fd, std::map<uint16_t, uint16_t> portMap) : m_Fd(fd), m_PortMap(std::move(portMap))
    {
        // Started in the constructor's body, when the members are already built, because Run uses
        // the mutex, the queue and the flags at once.
        m_Worker = std::thread([this] { Run(); });
    }
    ~PosixUdpSocket() override { Close(); }

    bool BeginConnect(const NetAddress& remote, DatagramCompletion done, std::string& error) override
    {
        return Queue(error,
                     [this, remote, done = std::move(done)]
                     {
                         NetAddress target = remote;
                         // The map is keyed by the port the caller asked for. With 123 mapped to
                         // 40123 the kernel connects to 40123, which m_Target records, while
                         // m_Remote keeps 123.
                         if (auto mapped = m_PortMap.find(remote.port); mapped != m_PortMap.end())
                             target.port = mapped->second;
                         const sockaddr_in address = PosixAddressOf(target);
                         DatagramResult result;
                         if (::connect(m_Fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
                         {
                             result.error = PosixErrorText("connect", errno);
                         }
                         else
                         {
                             // Both addresses and the flag change together and before the
                             // completion runs, so a completion that calls BeginSend or GetRemote
                             // already finds the socket connected.
                             std::lock_guard<std::mutex> lock(m_Mutex);
                             m_Remote = remote;
                             m_Target = target;
                             m_Connected = true;
                             result.ok = true;
                         }
                         done(result);
                     });
    }

    bool BeginSend(std::vector<uint8_t> bytes, DatagramCompletion done, std::string& error) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Checked when the send is asked for, not when it runs: a send right after
            // BeginConnect is refused until the worker has made the connection.
            if (!m_Connected)
            {
                error = "The socket is not connected";
                return false;
            }
        }
        return Queue(error,
                     [this, bytes = std::move(bytes), done = std::move(done)]
                     {
                         DatagramResult result;
                         // Sending after Shutdown must come back as an error; without MSG_NOSIGNAL
                         // the broken pipe could raise SIGPIPE, which by default ends the process.
                         const ssize_t sent = ::send(m_Fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                         if (sent < 0)
                             result.error = PosixErrorText("send", errno);
                         else if (static_cast<size_t>(sent) != bytes.size())
                             result.error = "send: the datagram was cut";
                         else
                             result.ok = true;
                         done(result);
                     });
    }

    bool BeginReceive(size_t capacity, DatagramCompletion done, std::string& error) override
    {
        // The worker stays in this operation until a datagram, an error or Shutdown ends it, so
        // operations queued behind it wait that long.
        return Queue(error, [this, capacity, done = std::move(done)] { done(ReceiveOne(capacity)); });
    }

    void Shutdown() override
    {
        {
            // Under the lock, so the worker cannot miss the wake-up between its check and its wait.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Closing.store(true);
        }
        ::shutdown(m_Fd, SHUT_RDWR);
        m_Wake.notify_all();
    }

    void Close() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Closed)
                return;
            m_Closed = true;
        }
        // The order matters: Shutdown makes the worker leave its wait, the join proves it has
        // left, and only then is the descriptor closed, so the worker cannot touch a number the
        // system has given to another file.
        Shutdown();
        // Never from one of the socket's own completions (the worker cannot wait for itself).
        if (m_Worker.joinable())
            m_Worker.join();
        ::close(m_Fd);
    }

    NetAddress GetRemote() const override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Connected ? m_Remote : NetAddress{};
    }

  private:
    bool Queue(std::string& error, std::function<void()> operation)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // m_Closed covers the moment between Close marking the socket and Shutdown setting
        // m_Closing.
        if (m_Closed || m_Closing.load())
        {
            error = "The socket was closed";
            return false;
        }
        m_Queue.push_back(std::move(operation));
        m_Wake.notify_all();
        return true;
    }

    DatagramResult ReceiveOne(size_t capacity)
    {
        DatagramResult result;
        while (!m_Closing.load())
        {
            pollfd entry{m_Fd, POLLIN, 0};
            const int ready = ::poll(&entry, 1, kPosixReceivePollMilliseconds);
            if (ready < 0 && errno != EINTR)
            {
                result.error = PosixErrorText("poll", errno);
                return result;
            }
            // Zero is a poll that timed out and a negative value here is an interrupted call; both
            // go round again, which looks at the closing flag.
            if (ready <= 0 || m_Closing.load())
                continue;
            std::vector<uint8_t> buffer(capacity > 0 ? capacity : 1);
            sockaddr_in from{};
            socklen_t fromLength = sizeof(from);
            const ssize_t got =
                ::recvfrom(m_Fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (got < 0)
            {
                if (errno == EAGAIN || errno == EINTR)
                    continue;
                result.error = PosixErrorText("receive", errno);
                return result;
            }
            // An empty datagram is a valid result: got is 0, ok is true and bytes is empty.
            buffer.resize(static_cast<size_t>(got));
            result.ok = true;
            result.bytes = std::move(buffer);
            result.sender = NetAddress{ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
            // Undoes the port map for the caller: with 123 mapped to 40123, a datagram from the
            // target's port 40123 is reported as coming from port 123. Other senders keep their
            // real address.
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Connected && result.sender == m_Target)
                result.sender = m_Remote;
            return result;
        }
        result.error = "The socket was closed";
        return result;
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (true)
        {
            m_Wake.wait(lock, [this] { return !m_Queue.empty() || m_Closing.load(); });
            // The queue can be empty here only when the socket is closing. Operations accepted
            // earlier still run first, so their completions are called.
            if (m_Queue.empty())
                return;
            std::function<void()> operation = std::move(m_Queue.front());
            m_Queue.pop_front();
            // The operation runs unlocked because connecting and receiving take the same mutex,
            // and so does a completion that queues the next operation.
            lock.unlock();
            operation();
            lock.lock();
        }
    }

    const int m_Fd;
    // Never changes after construction, so the worker reads it without the lock.
    const std::map<uint16_t, uint16_t> m_PortMap;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Queue;
    std::atomic<bool> m_Closing{false};
    bool m_Closed = false;
    bool m_Connected = false;
    NetAddress m_Remote; // as the caller named it
    NetAddress m_Target; // after the port map
    std::thread m_Worker;
};
} // namespace

void PosixDatagramNetwork::MapPort(uint16_t port, uint16_t mappedPort)
{
    // Affects sockets created afterwards; existing ones keep the copy they were given.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_PortMap[port] = mappedPort;
}

std::vector<uint32_t> PosixDatagramNetwork::ResolveHost(const std::string& host, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* answer = nullptr;
    const int code = ::getaddrinfo(host.c_str(), nullptr, &hints, &answer);
    if (code != 0)
    {
        error = std::string("getaddrinfo: ") + ::gai_strerror(code);
        return {};
    }
    std::vector<uint32_t> addresses;
    for (const addrinfo* entry = answer; entry != nullptr; entry = entry->ai_next)
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr)
            addresses.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr));
    ::freeaddrinfo(answer);
    if (addresses.empty())
        error = "getaddrinfo: no IPv4 address";
    return addresses;
}

std::unique_ptr<DatagramSocket> PosixDatagramNetwork::CreateUdpSocket(std::string& error)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0)
    {
        error = PosixErrorText("socket", errno);
        return nullptr;
    }
    std::map<uint16_t, uint16_t> portMap;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        portMap = m_PortMap;
    }
    return std::make_unique<PosixUdpSocket>(fd, std::move(portMap));
}
} // namespace netkit
